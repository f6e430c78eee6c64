// The Windows-1251 repertoire that edit boxes and the export rely on.
#include "platform/Cp1251.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvik;

namespace {

TEST(Cp1251, EveryByteRoundTrips)
{
    QByteArray all;
    // The counter is an int because a char cannot reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = fromWindows1251(all);
    // One UTF-16 unit for each byte, including 0x98, to which Windows-1251 assigns no character.
    // If two bytes shared a character, the comparison of the bytes below would fail.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(isWindows1251(text));
    EXPECT_EQ(toWindows1251(text), all);
}

TEST(Cp1251, KnownCharactersAndTheirBytes)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("АЯая"), QByteArray("\xC0\xDF\xE0\xFF")},
        {QStringLiteral("Ёё"), QByteArray("\xA8\xB8")},
        {QStringLiteral("№"), QByteArray("\xB9")},
        {QStringLiteral("€"), QByteArray("\x88")},
        {QStringLiteral("«»—"), QByteArray("\xAB\xBB\x97")},
        {QStringLiteral("Ґґ"), QByteArray("\xA5\xB4")},
        {QStringLiteral("Tab\t"), QByteArray("Tab\t")},
    };
    // Each pair is checked in both directions, so a wrong table entry cannot hide behind an
    // equally wrong inverse.
    for (const auto& [text, bytes] : cases) {
        EXPECT_TRUE(isWindows1251(text)) << text.toStdString();
        EXPECT_EQ(toWindows1251(text), bytes) << text.toStdString();
        EXPECT_EQ(fromWindows1251(bytes), text) << text.toStdString();
    }
}

TEST(Cp1251, CharactersOutsideAreRefusedAndExportedAsQuestionMarks)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("漢"), QByteArray("?")},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QByteArray("?")},  // one emoji, two UTF-16 units
        {QStringLiteral("Ä"), QByteArray("?")},
        {QStringLiteral("ő"), QByteArray("?")},
        {QStringLiteral("ў漢ы"), QByteArray("\xA2?\xFB")},
    };
    // There is no way back to test here, since '?' no longer tells which character it replaced. In
    // the mixed case the neighbours keep their own bytes, A2 and FB.
    for (const auto& [text, bytes] : cases) {
        EXPECT_FALSE(isWindows1251(text)) << text.toStdString();
        EXPECT_EQ(toWindows1251(text), bytes) << text.toStdString();
    }
    EXPECT_FALSE(isWindows1251(QChar(0x6F22)));
    EXPECT_FALSE(isWindows1251(QChar(0xD83D)));  // half of a surrogate pair
    EXPECT_TRUE(isWindows1251(QChar(0x0416)));
    // Empty text holds no character outside the set, so it is accepted.
    EXPECT_TRUE(isWindows1251(QString()));
}

}  // namespace
