// The Windows faces the windows name resolve to Debian faces that read Cyrillic.
#include "platform/Fonts.h"
#include "QtPrinting.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <vector>

using namespace tarvik;

namespace {

// Checks the fonts at two depths. The first test registers the substitutions and asks Qt which
// installed family each Windows name ends up with, so its result depends on the fonts of the
// machine. The second reads back only what namedFont requested on the QFont.
TEST(Fonts, NamedFacesResolveToReadableStandIns)
{
    registerFontSubstitutions();
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Monotype Corsiva"), QStringLiteral("Z003")},
        {QStringLiteral("Lucida Calligraphy"), QStringLiteral("Z003")},
        {QStringLiteral("Haettenschweiler"), QStringLiteral("Yanone Kaffeesatz")},
        {QStringLiteral("Arial Black"), QStringLiteral("Inter")},
        {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("New_Zelek"), QStringLiteral("URW Bookman")},
    };
    for (const auto& [name, standIn] : cases) {
        const QFontInfo info(namedFont(name, 19));
        // QFontInfo reports the face that was matched, where QFont::family would just repeat the
        // requested name. The prefix match lets a family with a longer name pass.
        EXPECT_TRUE(info.family().startsWith(standIn)) << name.toStdString() << " -> " << info.family().toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Cyrillic))
            << info.family().toStdString();
    }
}

TEST(Fonts, NamedFontCarriesSizeStyleAndTheFacesOwnWeight)
{
    // The flags stand for bold, italic, underline and strike-out in that order: {true, true,
    // false, true} gives everything but the underline.
    const QFont label = namedFont(QStringLiteral("Arial Narrow"), 13, {true, true, false, true});
    EXPECT_EQ(label.pixelSize(), 13);
    EXPECT_EQ(label.weight(), QFont::Bold);
    EXPECT_TRUE(label.italic());
    EXPECT_FALSE(label.underline());
    EXPECT_TRUE(label.strikeOut());

    const QFont plain = namedFont(QStringLiteral("Monotype Corsiva"), 24, {false, true, false, false});
    EXPECT_EQ(plain.weight(), QFont::Normal);
    EXPECT_TRUE(plain.italic());

    // Arial Black is black whether or not the window also asks for bold.
    for (const bool bold : {false, true})
        EXPECT_EQ(namedFont(QStringLiteral("Arial Black"), 19, {bold, true, true, false}).weight(), QFont::Black);
}

}  // namespace
