// The keyboard-layout service as the program steps through it.
#include "platform/KeyboardLayouts.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvik;

namespace {

// Drives the in-process layout list and the service that hands it out. The list takes identifiers
// and a start index, moves its active entry by stepping or by identifier, and counts activations.
// The service is shared by the whole process, so its test sets it back to null at the end. The
// last test covers the separate mapping from XKB layout names to identifiers.
const QString us = QStringLiteral("00000409");
const QString ru = QStringLiteral("00000419");
const QString ua = QStringLiteral("00000422");

TEST(InProcessLayouts, StartsWithUsEnglishAndStepsRoundTheList)
{
    InProcessLayouts layouts;
    EXPECT_EQ(layouts.ids(), (QStringList{us, ru}));
    // Two rounds of a two-entry list: the step after ru wraps to us, and all four steps count.
    const std::vector<QString> seen = {us, ru, us, ru};
    for (const QString& expected : seen) {
        EXPECT_EQ(layouts.activeLayoutName(), expected);
        layouts.activateNext();
    }
    EXPECT_EQ(layouts.activations(), 4);
}

TEST(InProcessLayouts, LoadAndActivateOnlyWhatIsInstalled)
{
    InProcessLayouts layouts({us, ua, ru}, 0);
    EXPECT_TRUE(layouts.loadAndActivate(ru));
    EXPECT_EQ(layouts.activeLayoutName(), ru);
    EXPECT_FALSE(layouts.loadAndActivate(QStringLiteral("00000407")));
    EXPECT_EQ(layouts.activeLayoutName(), ru);
    EXPECT_FALSE(layouts.loadAndActivate(QStringLiteral("419")));  // identifiers compare as exact texts
    // The two refused loads neither moved the active layout nor counted.
    EXPECT_EQ(layouts.activations(), 1);
    layouts.activateNext();
    EXPECT_EQ(layouts.activeLayoutName(), us);
}

TEST(InProcessLayouts, OddListsStayUsable)
{
    InProcessLayouts single({ru}, 0);
    single.activateNext();
    EXPECT_EQ(single.activeLayoutName(), ru);

    // An empty list still answers with us, and so does start index 7 in a list of two.
    InProcessLayouts none({}, 0);
    EXPECT_EQ(none.activeLayoutName(), us);
    none.activateNext();
    EXPECT_EQ(none.activeLayoutName(), us);

    InProcessLayouts outOfRange({us, ru}, 7);
    EXPECT_EQ(outOfRange.activeLayoutName(), us);
}

TEST(KeyboardLayoutsService, WithoutAnXDisplayTheListIsKeptInProcessAndCanBeReplaced)
{
    KeyboardLayouts::setCurrent(nullptr);
    auto* fallback = dynamic_cast<InProcessLayouts*>(&KeyboardLayouts::current());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->activeLayoutName(), us);

    auto replacement = std::make_unique<InProcessLayouts>(QStringList{ru, ua}, 1);
    // Taken before the move, since replacement is null afterwards while the object stays at the
    // same address.
    KeyboardLayouts* installed = replacement.get();
    KeyboardLayouts::setCurrent(std::move(replacement));
    EXPECT_EQ(&KeyboardLayouts::current(), installed);
    EXPECT_EQ(KeyboardLayouts::current().activeLayoutName(), ua);
    KeyboardLayouts::setCurrent(nullptr);
}

TEST(XkbLayoutIdentifiers, EveryGroupGetsItsOwnIdentifier)
{
    // A repeated layout gets a rising prefix: the second us is 00010409, the third 00020409.
    // Unknown names are numbered among themselves, so zz and qq become A0000001 and A0000002
    // although they stand second and fourth.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("us,ru"), {us, ru}},
        {QStringLiteral("ru"), {ru}},
        {QStringLiteral("gb,ua,by,de,fr"),
         {QStringLiteral("00000809"), ua, QStringLiteral("00000423"), QStringLiteral("00000407"),
          QStringLiteral("0000040C")}},
        {QStringLiteral("us,us,ru,us"), {us, QStringLiteral("00010409"), ru, QStringLiteral("00020409")}},
        {QStringLiteral("us,zz,ru,qq"), {us, QStringLiteral("A0000001"), ru, QStringLiteral("A0000002")}},
        {QStringLiteral(" us , ru "), {us, ru}},
    };
    for (const auto& [layouts, ids] : cases)
        EXPECT_EQ(identifiersOfXkbLayouts(layouts.split(u',')), ids) << layouts.toStdString();
}

}  // namespace
