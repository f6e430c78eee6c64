// The edit dialog over a real table: the update command with its
// upper-casing and order of assignments, closing with the change pending,
// placement and focus on every showing, and the empty directory.
#include "widgets/BoundTable.h"

#include "forms/Unit2.h"
#include "platform/EditableText.h"
#include "widgets/DBEdit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>

namespace tarvik::testing {
namespace {

// Which fields were assigned, in order ("all" when Edit reloaded every one).
class AssignmentLog : public TableListener {
public:
    // Field numbers as text, in the order the table reported them.
    QStringList heard;
    void recordChanged(std::optional<FieldId> field) override
    {
        heard << (field ? QString::number(int(*field)) : QStringLiteral("all"));
    }
};

// Gives a field the same text that recordChanged logs for it, so an expected list can be written
// with field names instead of numbers.
QString assigned(FieldId field)
{
    return QString::number(int(field));
}

// The dialog bound to a table of three records, each there for a case: lower-case text to convert,
// a blank house number that an update refuses, and text that is upper-case already.
class EditDialog : public ::testing::Test {
protected:
    // The members below depend on this order: the reference needs bound, and the dialog needs both
    // the table and the main window.
    BoundTable bound{{TempStore::row(1, QStringLiteral("иванов ёлкин и.и."), 1001, 5, 7,
                                     QStringLiteral("ул. мира")),
                      TempStore::row(2, QStringLiteral("Smith & Co"), 1002, std::nullopt, 3,
                                     QStringLiteral("Lenin street")),
                      TempStore::row(3, QStringLiteral("ПЕТРОВ"), 1003, 2, 9, QStringLiteral("ЛЕНИНА"))}};
    Table& table = *bound.table;
    QWidget mainWindow;
    // Deleted by mainWindow as its child. mainWindow is declared after bound, so it goes first,
    // and the table is still there when the dialog is destroyed.
    TForm2* dialog = new TForm2(table, &mainWindow);

    void SetUp() override
    {
        mainWindow.setGeometry(100, 80, 690, 413);
        mainWindow.show();
    }
    void TearDown() override { table.Close(); }

    QVariant field(const char* name) const { return table.FieldValues(QLatin1String(name)); }
    // Reads the record as the store has it, while field() reads the table's own copy with the
    // pending changes. Comparing the two shows whether an edit has been posted.
    QVariant stored(FieldId id) const { return (*bound.storedCurrent())[id]; }

    // Replaces the text with key presses instead of setText, so the box handles it as typing and
    // puts the table into edit mode. The new text stays in the box; nothing here moves the focus
    // away.
    void retype(DBEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        pressKey(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }
};

TEST_F(EditDialog, UpdateUpperCasesNameAndStreetAndLeavesTheRecordPending)
{
    struct Case {
        int n;
        QString fio, ul;
    };
    // Record 2 is left out because its blank house number stops the update, which the next test
    // covers. Record 3 is upper-case already and must still end in edit mode with its texts
    // unchanged.
    const Case cases[] = {
        {1, QStringLiteral("ИВАНОВ ЁЛКИН И.И."), QStringLiteral("УЛ. МИРА")},
        {3, QStringLiteral("ПЕТРОВ"), QStringLiteral("ЛЕНИНА")},
    };
    dialog->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        table.First();
        // First followed by MoveBy(n - 1) reaches record n: 0 steps for record 1, 2 steps for
        // record 3.
        table.MoveBy(c.n - 1);
        // A copy, because the update changes the current record and the old values are needed for
        // comparison.
        const Record before = *table.CurrentRecord();
        dialog->Button1Click();

        EXPECT_EQ(table.State(), TableState::Edit);
        EXPECT_EQ(field("FIO"), c.fio);
        EXPECT_EQ(field("Ul"), c.ul);
        EXPECT_EQ(dialog->DBEdit2->text(), c.fio);
        EXPECT_EQ(dialog->DBEdit5->text(), c.ul);
        EXPECT_EQ(field("NT"), before[FieldId::NT]);
        EXPECT_EQ(field("Ndo"), before[FieldId::Ndo]);
        EXPECT_EQ(field("Nko"), before[FieldId::Nko]);
        EXPECT_EQ(stored(FieldId::FIO), before[FieldId::FIO]);  // nothing stored yet
        EXPECT_TRUE(dialog->isVisible());
        // Drops the pending edit so that the next case moves from browse mode and does not post
        // this one.
        table.Cancel();
    }
}

// The update assigns telephone, name, street, house and apartment in that order. The blank house
// number throws, so the three earlier assignments stay in the edit buffer and the apartment keeps
// its old 3 although its box says 99.
TEST_F(EditDialog, UpdateTakesTheBoxTextsAndAssignsThemInOrderStoppingAtTheFirstRefusal)
{
    table.First();
    table.Next();  // Smith & Co: no house number
    // Added once the table stands on the record, so that the log holds what follows from here and
    // not the moves.
    AssignmentLog log;
    table.AddListener(&log);
    dialog->DBEdit1->setText(QStringLiteral("2002"));
    dialog->DBEdit4->setText(QStringLiteral("99"));

    try {
        dialog->Button1Click();
        ADD_FAILURE() << "the empty house number was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid value for field 'Дом'"));
    }
    // The table holds a pointer to this local listener, so it has to be removed before the
    // function ends. Doing it here also keeps the later Cancel out of the log.
    table.RemoveListener(&log);

    // "all" comes from entering edit mode, which reloads every field. The box texts must therefore
    // be read before that, or 2002 would be overwritten by the stored 1002.
    EXPECT_EQ(log.heard, (QStringList{QStringLiteral("all"), assigned(FieldId::NT), assigned(FieldId::FIO),
                                      assigned(FieldId::Ul)}));
    EXPECT_EQ(table.State(), TableState::Edit);
    EXPECT_EQ(field("NT"), 2002);
    EXPECT_EQ(field("FIO"), QStringLiteral("SMITH & CO"));
    EXPECT_EQ(field("Ul"), QStringLiteral("LENIN STREET"));
    EXPECT_EQ(field("Nko"), 3);  // never reached
    EXPECT_EQ(dialog->DBEdit1->text(), QStringLiteral("2002"));
    table.Cancel();
}

// The typed street is only in the box when the button is clicked. The update has to take it from
// there: working from the record would give "УЛ. МИРА" instead of "САДОВАЯ".
TEST_F(EditDialog, AnUpdateWhileEditingUsesTheTextsTakenBeforeIt)
{
    dialog->show();
    table.First();
    retype(dialog->DBEdit5, QStringLiteral("садовая"));  // edit mode, text not yet written
    ASSERT_EQ(table.State(), TableState::Edit);
    dialog->Button1Click();
    EXPECT_EQ(field("Ul"), QStringLiteral("САДОВАЯ"));
    EXPECT_EQ(dialog->DBEdit5->text(), QStringLiteral("САДОВАЯ"));
    table.FinishPendingEdit();
    EXPECT_EQ(stored(FieldId::Ul), QStringLiteral("САДОВАЯ"));
}

// Closing neither posts nor cancels. In the first pass the store still has 1001 after closing and
// gets 3001 from FinishPendingEdit; in the second it still has 3001 and then gets 3002.
TEST_F(EditDialog, ClosingLeavesATypedChangePendingForTheNextFinish)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Закрыть" : "the close box");
        dialog->show();
        // Qt gives a widget real keyboard focus only in the active window, and the box depends on
        // its focus events.
        QApplication::setActiveWindow(dialog);
        table.First();
        const int phone = byButton ? 3001 : 3002;
        retype(dialog->DBEdit1, QString::number(phone));
        if (byButton) {
            // click() does not move the focus by itself, so the box would never lose it as it does
            // under a real mouse click. The close-box pass leaves the focus in the box on purpose.
            dialog->Button2->setFocus(Qt::MouseFocusReason);  // as the click does
            dialog->Button2->click();
        } else {
            dialog->close();
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(table.State(), TableState::Edit);
        EXPECT_EQ(stored(FieldId::NT), byButton ? 1001 : 3001);
        table.FinishPendingEdit();
        EXPECT_EQ(table.State(), TableState::Browse);
        EXPECT_EQ(stored(FieldId::NT), phone);
    }
}

// The first showing starts in the telephone box. A later one returns to the box that had the focus
// at closing, here the street.
TEST_F(EditDialog, EachShowingIsCentredOverTheMainWindowAndFocusesWhereItWasLeft)
{
    dialog->show();
    EXPECT_EQ(dialog->frameGeometry().center(), mainWindow.frameGeometry().center());
    EXPECT_EQ(dialog->focusWidget(), dialog->DBEdit1);
    dialog->DBEdit5->setFocus();
    dialog->close();

    mainWindow.move(300, 200);
    // Moves the hidden dialog away too, so that the second check passes only if showing it
    // computes the position again.
    dialog->move(0, 0);
    dialog->show();
    EXPECT_EQ(dialog->frameGeometry().center(), mainWindow.frameGeometry().center());
    EXPECT_EQ(dialog->focusWidget(), dialog->DBEdit5);
    dialog->close();
}

// A QDialog normally closes on Esc and lets Enter press a button. Both keys are tried from a box
// and from the update button itself. Browse mode afterwards proves that no update ran, since one
// would have left the table in edit mode.
TEST_F(EditDialog, EscAndEnterNeitherCloseNorUpdate)
{
    dialog->show();
    table.First();
    for (QWidget* target : {static_cast<QWidget*>(dialog->DBEdit2), static_cast<QWidget*>(dialog->Button1)}) {
        pressKey(target, Qt::Key_Escape);
        pressKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(field("FIO"), QStringLiteral("иванов ёлкин и.и."));
}

TEST_F(EditDialog, TabGoesPhoneNameHouseApartmentStreetThenTheButtons)
{
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // Ends with the box the walk starts from, so the last step also checks that the tab order
    // closes into a ring.
    const QList<QWidget*> expected = {dialog->DBEdit2, dialog->DBEdit3, dialog->DBEdit4, dialog->DBEdit5,
                                      dialog->Button1, dialog->Button2, dialog->DBEdit1};
    QWidget* at = dialog->DBEdit1;
    for (QWidget* next : expected) {
        at = at->nextInFocusChain();
        // The focus chain holds every widget of the window, including those that take no focus.
        // The Tab key passes over them, so the walk does too.
        while (at->focusPolicy() == Qt::NoFocus || !at->isEnabled())
            at = at->nextInFocusChain();
        EXPECT_EQ(at, next) << at->objectName().toStdString();
    }
}

TEST_F(EditDialog, ARefusedNumberShowsTheErrorBoxAndTheBoxKeepsTheFocus)
{
    // Has to exist before the Tab key is sent: it answers the error box, which would otherwise
    // wait for a user, and keeps the request for the checks.
    BoxAnswers answers;
    dialog->show();
    table.First();
    retype(dialog->DBEdit3, QStringLiteral("1-2"));
    // Tab takes the focus out of the box, and that is when the text is converted. "1-2" is no
    // integer, so the error is shown and the focus goes back to the box.
    pressKey(dialog->DBEdit3, Qt::Key_Tab);
    QApplication::processEvents();

    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].kind, BoxRequest::Kind::Error);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("'1-2' is not a valid integer value for field 'Дом'"));
    EXPECT_TRUE(dialog->DBEdit3->hasFocus());
    table.Cancel();
}

// Stands outside the fixture because that one has records. With none there is nothing to edit, so
// each typed character and the update command are refused with a beep.
TEST(EditDialogOnAnEmptyDirectory, UpdateAndTypingBeepAndBeginNoRecord)
{
    int beeps = 0;
    setBeepListener([&beeps] { ++beeps; });
    // The listener refers to the local counter, so it must be taken off before the counter goes
    // out of scope, also when a check leaves the test early.
    const auto quiet = qScopeGuard([] { setBeepListener({}); });
    BoundTable bound({});
    TForm2 dialog(*bound.table);
    dialog.show();
    typeText(dialog.DBEdit2, QStringLiteral("ИВАНОВ"));
    typeText(dialog.DBEdit1, QStringLiteral("12"));
    // Six letters of the name and two digits of the telephone.
    EXPECT_EQ(beeps, 8);  // one a refused character
    dialog.Button1Click();
    EXPECT_EQ(beeps, 9);
    EXPECT_EQ(bound.table->State(), TableState::Browse);
    EXPECT_EQ(dialog.DBEdit2->text(), QString());
    // If typing or the update had begun a record, this would post it and the count below would be
    // 1.
    bound.table->FinishPendingEdit();
    bound.table->Refresh();
    EXPECT_EQ(bound.storedCount(), 0);
}

}  // namespace
}  // namespace tarvik::testing
