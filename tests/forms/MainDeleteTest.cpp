// The delete command: its warnings, its four ways in, the count line it
// rewrites, and the grid's own deletion that Ctrl+Del adds.
#include "tests/forms/MainWindowFixture.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace tarvik {
namespace {

using MainDeleteTest = MainWindowTest;

// The two texts are one character apart, 255 against 254, because A has two blanks before the
// advice where B has one.
TEST_F(MainDeleteTest, WarningTextsDifferOnlyInTheBlanksBeforeTheAdvice)
{
    EXPECT_EQ(DeleteWarningA.size(), 255);
    EXPECT_EQ(DeleteWarningB.size(), 254);
    EXPECT_TRUE(DeleteWarningA.contains(QStringLiteral("программы.  Советую")));
    EXPECT_TRUE(DeleteWarningB.contains(QStringLiteral("программы. Советую")));
    for (const QString& text : {DeleteWarningA, DeleteWarningB}) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("Разработчик этой программы, настоятельно рекомендует Вам")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("эту запись.    Вы действительно хотите удалить активную запись?")));
    }
    QString single = DeleteWarningA;
    // The search text starts with both blanks, so the index points at the first of them; removing
    // that one character must turn A into B exactly.
    single.remove(single.indexOf(QStringLiteral("  Советую")), 1);
    EXPECT_EQ(single, DeleteWarningB);
}

TEST_F(MainDeleteTest, EveryWayInWarnsDeletesOnYesOnlyAndRewritesTheCount)
{
    struct Way {
        const char* name;
        std::function<void(TForm1&)> run;
        // Points to the text expected for this way in: the pop-up menu uses B, the other entries
        // use A.
        const QString* warning;
    };
    const Way ways[] = {
        {"menu", [](TForm1& window) { window.N5->trigger(); }, &DeleteWarningA},
        {"pop-up menu", [](TForm1& window) { window.N17->trigger(); }, &DeleteWarningB},
        {"tool button", [](TForm1& window) { window.SpeedButton4->click(); }, &DeleteWarningA},
        {"Del in the grid", [](TForm1& window) { sendKey(window.DBGrid1, Qt::Key_Delete); }, &DeleteWarningA},
        {"Shift+Del in the grid",
         [](TForm1& window) { sendKey(window.DBGrid1, Qt::Key_Delete, Qt::ShiftModifier); }, &DeleteWarningA},
    };
    // None must act like No: anything other than an explicit Yes keeps the record.
    const std::pair<BoxAnswer, bool> answers[] = {
        {BoxAnswer::Yes, true}, {BoxAnswer::No, false}, {BoxAnswer::None, false}};
    for (const Way& way : ways) {
        for (const auto& [answer, deletes] : answers) {
            SCOPED_TRACE(std::string(way.name) + (deletes ? ", yes" : ", not yes"));
            // A Yes removes record 3 for good, so every combination of way and answer starts from
            // a fresh store with seven records.
            renewStore();
            openTown();
            goTo(3);
            boxes.clear();
            reply(answer);
            way.run(*form);

            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::WarningYesNo);
            EXPECT_EQ(boxes[0].text, *way.warning);
            const int left = deletes ? 6 : 7;
            EXPECT_EQ(table().RecordCount(), left);
            EXPECT_EQ(RecordTotal, left);
            // The line gains its exclamation marks even when the user refuses and the count is
            // still 7, so the command rewrites it after either answer.
            EXPECT_EQ(form->Label1->text(), QString::number(left) + QStringLiteral("  записей!!!"));
            // After a Yes the cursor must have left the deleted record; after a refusal it must
            // still be on it.
            EXPECT_EQ(currentN() == 3, !deletes);
            // Releases the window and its table before the next pass renews the store.
            form.reset();
        }
    }
}

// One key press runs two deletions in turn: the form's command with its warning, then the grid's
// own with a confirmation. The count line is written by the first and not updated by the second.
TEST_F(MainDeleteTest, CtrlDelAddsTheGridsOwnConfirmedDeletion)
{
    struct Case {
        BoxAnswer warning, confirm;
        int left;    // records stored afterwards
        int counted; // the count line
    };
    // With Yes then Ok, the form takes 7 records to 6 and writes 6, then the grid takes them to 5,
    // so 5 are stored and 6 are shown. With No then Ok the line says 7 while 6 remain.
    const Case cases[] = {
        {BoxAnswer::Yes, BoxAnswer::Ok, 5, 6},
        {BoxAnswer::Yes, BoxAnswer::Cancel, 6, 6},
        {BoxAnswer::No, BoxAnswer::Ok, 6, 7},
        {BoxAnswer::No, BoxAnswer::Cancel, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.warning) << "/" << int(c.confirm));
        renewStore();
        openTown();
        form->DBGrid1->setFocus();
        boxes.clear();
        // Replies are used in the order they are queued, so the warning's answer comes before the
        // confirmation's.
        reply(c.warning);
        reply(c.confirm);
        sendKey(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);

        EXPECT_EQ(boxKinds(), (std::vector{BoxRequest::Kind::WarningYesNo, BoxRequest::Kind::ConfirmOkCancel}));
        EXPECT_EQ(boxes.back().text, QStringLiteral("Delete record?"));
        EXPECT_EQ(table().RecordCount(), c.left);
        EXPECT_EQ(RecordTotal, c.counted);
        EXPECT_EQ(form->Label1->text(), QString::number(c.counted) + QStringLiteral("  записей!!!"));
        form.reset();
    }
}

TEST_F(MainDeleteTest, TheLastRecordEmptiesTheTableAndCtrlDelAsksNoMore)
{
    openWith({TempStore::row(1, QStringLiteral("ОДИН"), 11, 1, 1, QStringLiteral("ЛЕСНАЯ"))});
    // One reply is enough: the form's deletion empties the table, and the grid then has no record
    // to ask about.
    reply(BoxAnswer::Yes);
    sendKey(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxKinds(), std::vector{BoxRequest::Kind::WarningYesNo});
    EXPECT_EQ(form->Label1->text(), QStringLiteral("0  записей!!!"));
}

// The warning comes before the empty table is noticed, so the user answers Yes and then gets an
// error. The line keeps the form without exclamation marks, which shows that the rewrite was not
// reached.
TEST_F(MainDeleteTest, YesOnAnEmptyTableIsRefusedAndTheCountLineStays)
{
    openWith({});
    reply(BoxAnswer::Yes);
    form->N5->trigger();
    ASSERT_EQ(boxKinds(), (std::vector{BoxRequest::Kind::WarningYesNo, BoxRequest::Kind::Error}));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Table1: Cannot perform this operation on an empty dataset."));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("0  записей"));
}

}  // namespace
}  // namespace tarvik
