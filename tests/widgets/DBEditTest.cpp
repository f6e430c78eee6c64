// The bound edit box over a real table: what it shows, typing into edit
// mode, the characters it refuses, its limits, Esc, and writing its text on
// leaving and before a Post.
#include "BoundTable.h"

#include "support/ControlCharacters.h"
#include "widgets/DBEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

namespace tarvik::testing {
namespace {

// Drives bound edit boxes with key events and compares three things: the text shown, the state of
// the table, and the record as stored. The fixture opens a five-record directory and binds four
// boxes to fields of its current record through one data source; a plain line edit serves as a
// place to move the focus to. A key that changes the text puts the table into edit mode, and the
// text reaches the field when the focus leaves the box or when the table finishes the edit. Tests
// cancel a change they do not mean to store.
class BoundEdit : public ::testing::Test {
protected:
    // Record n has NT 1000 + n, Ndo n and the street "УЛИЦА". The first record is current at the
    // start, which is where 1001 and "АБОНЕНТ 001" come from.
    BoundTable bound{numberedSubscribers(5)};
    Table& table = *bound.table;
    // Must stand after `bound` and before the boxes: their initialisers call bind(), which uses
    // both. On destruction the window goes first and deletes the boxes while their data source
    // still exists.
    QWidget window;
    DBEdit* phone = bind("NT", 0);
    DBEdit* name = bind("FIO", 30);
    DBEdit* street = bind("Ul", 60);
    DBEdit* house = bind("Ndo", 90);
    // Bound to nothing, so moving the focus here has no effect on the table beyond leaving the
    // other box.
    QLineEdit* other = new QLineEdit(&window);

    DBEdit* bind(const char* field, int top)
    {
        // Owned by the window. The boxes are 22 high and 30 apart, so they do not overlap.
        auto* edit = new DBEdit(&window);
        edit->setGeometry(0, top, 250, 22);
        edit->SetDataSource(&bound.source);
        edit->SetDataField(QLatin1String(field));
        return edit;
    }

    void SetUp() override
    {
        other->setGeometry(0, 120, 100, 22);
        window.show();
        // A widget has the focus only in an active window, and the tests of leaving a box depend
        // on real focus changes.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    // Replaces the box's text by typing, as the user would.
    void retype(DBEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // For an empty text this key is the whole change; it also puts the record into edit mode
        // before any typing.
        pressKey(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }
};

TEST_F(BoundEdit, ShowsItsFieldOfTheCurrentRecordAndFollowsIt)
{
    EXPECT_EQ(phone->text(), QStringLiteral("1001"));
    EXPECT_EQ(name->text(), QStringLiteral("АБОНЕНТ 001"));
    table.Next();
    EXPECT_EQ(phone->text(), QStringLiteral("1002"));
    table.Last();
    EXPECT_EQ(name->text(), QStringLiteral("АБОНЕНТ 005"));
    table.Edit();
    // The box shows the field's value and not the text assigned: "0042" is kept as the number 42.
    table.SetFieldValues(QStringLiteral("NT"), QStringLiteral("0042"));
    EXPECT_EQ(phone->text(), QStringLiteral("42"));
    table.SetFieldValues(QStringLiteral("Ul"), QString());
    EXPECT_EQ(street->text(), QString());
    // Cancel restores the fifth record, so the box goes back to 1005 without any call to it.
    table.Cancel();
    EXPECT_EQ(phone->text(), QStringLiteral("1005"));
}

TEST_F(BoundEdit, KeysThatChangeTheTextPutTheRecordIntoEditModeFirst)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool edits;
    };
    // Gives the paste keys something to insert.
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    // The Ctrl rows carry the control character that a real key press brings as its text, so a box
    // that judged by text alone would get these wrong.
    const Case cases[] = {
        {"a digit", Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {}, true},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, {}, true},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"), true},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), true},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {}, true},
        {"Left", Qt::Key_Left, Qt::NoModifier, {}, false},
        {"End", Qt::Key_End, Qt::NoModifier, {}, false},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), false},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), false},
        {"F2", Qt::Key_F2, Qt::NoModifier, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancel comes before First, because a move would store the pending change of the previous
        // case.
        table.Cancel();
        table.First();
        phone->setFocus();
        // With the text selected, Delete and Ctrl+X have something to remove; with the cursor at
        // the end Delete would have nothing.
        phone->selectAll();
        pressKey(phone, c.key, c.modifiers, c.text);
        EXPECT_EQ(table.State(), c.edits ? TableState::Edit : TableState::Browse);
    }
    table.Cancel();
}

TEST_F(BoundEdit, EnteringEditModeShowsEveryBoxAfreshBeforeTheKeyActs)
{
    // Another program changed the record since it was read.
    Record changed = *bound.storedCurrent();
    changed[FieldId::FIO] = QStringLiteral("ПЕТРОВ");
    changed[FieldId::NT] = 5555;
    // Written through a separate store handle, so the table still holds the old copy of the
    // record.
    bound.temp.open()->update(changed);

    phone->setFocus();
    phone->end(false);
    typeText(phone, QStringLiteral("9"));
    EXPECT_EQ(table.State(), TableState::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("ПЕТРОВ"));
    // The box first changes from 1001 to the stored 5555, and then the key adds its 9 at the end.
    // Had the key acted first, the refresh would have wiped it out.
    EXPECT_EQ(phone->text(), QStringLiteral("55559"));
    table.Cancel();
}

TEST_F(BoundEdit, RefusesCharactersOutsideTheFieldsRepertoireWithoutEditing)
{
    struct Case {
        QString typed;
        bool intoNumber;
        bool intoText;
    };
    // A number box takes digits and signs, a text box what Windows-1251 can encode. The last entry
    // is one character outside the basic plane, so a single key event brings two UTF-16 units.
    const Case cases[] = {
        {QStringLiteral("5"), true, true},
        {QStringLiteral("+"), true, true},
        {QStringLiteral("-"), true, true},
        {QStringLiteral("a"), false, true},
        {QStringLiteral("я"), false, true},
        {QStringLiteral("Ё"), false, true},
        {QStringLiteral(" "), false, true},
        {QStringLiteral("."), false, true},
        {QStringLiteral("€"), false, true},    // in Windows-1251
        {QStringLiteral("中"), false, false},  // not in it
        {QStringLiteral("ß"), false, false},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), false, false},
    };
    for (const Case& c : cases) {
        for (DBEdit* edit : {phone, name}) {
            const bool accepted = edit == phone ? c.intoNumber : c.intoText;
            SCOPED_TRACE((c.typed + (edit == phone ? " into NT" : " into FIO")).toStdString());
            // Returns the box to the stored text and the table to browsing, so that accepted
            // characters do not pile up and a wrongly begun edit shows.
            table.Cancel();
            edit->setFocus();
            edit->end(false);
            const QString before = edit->text();
            // The key code is 0, so the text alone decides.
            pressKey(edit, 0, Qt::NoModifier, c.typed);
            EXPECT_EQ(edit->text(), accepted ? before + c.typed : before);
            EXPECT_EQ(table.State(), accepted ? TableState::Edit : TableState::Browse);
        }
    }
    table.Cancel();
}

TEST_F(BoundEdit, PastedTextIsNotFilteredForDigitsButMustBeWindows1251)
{
    phone->setFocus();
    phone->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    pressKey(phone, Qt::Key_V, Qt::ControlModifier);
    // The letter gets in by pasting although typing it is refused; whether the text is a number is
    // decided when it is written to the field.
    EXPECT_EQ(phone->text(), QStringLiteral("12a"));

    QGuiApplication::clipboard()->setText(QStringLiteral("中"));
    name->setFocus();
    const QString before = name->text();
    // The event goes straight to the box, whether or not the focus has moved there.
    pressKey(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), before);
    // "12a" cannot become an integer, so the paste is undone before the record is cancelled.
    phone->undo();
    table.Cancel();
}

// A TAB or a line break in a stored name would split its line in the
// export: no box lets one in, and the record is not put into edit mode.
TEST_F(BoundEdit, RefusesControlCharactersHoweverTheyCome)
{
    for (DBEdit* edit : {name, street, phone}) {
        SCOPED_TRACE(edit == phone ? "NT" : edit == name ? "FIO" : "Ul");
        expectControlCharactersRefused(edit, [this] { EXPECT_EQ(table.State(), TableState::Browse); });
    }
}

TEST_F(BoundEdit, TextBoxesStopAtTheFieldsWidthNumberBoxesDoNot)
{
    // 0x0416 is a Cyrillic letter that Windows-1251 has, so nothing but the width can stop it: 30
    // of 35 stay.
    retype(name, QString(35, QChar(0x0416)));
    EXPECT_EQ(name->text(), QString(30, QChar(0x0416)));
    retype(street, QString(45, QLatin1Char('U')));
    EXPECT_EQ(street->text(), QString(40, QLatin1Char('U')));
    // Comes last because leaving this box would try to write 45 digits into a 32-bit field; Cancel
    // drops them first.
    retype(phone, QString(45, QLatin1Char('1')));
    EXPECT_EQ(phone->text().size(), 45);
    table.Cancel();
}

TEST_F(BoundEdit, EscShowsTheFieldAgainSelectedAndIsConsumed)
{
    retype(street, QStringLiteral("НОВАЯ"));
    ASSERT_EQ(street->text(), QStringLiteral("НОВАЯ"));
    // Built by hand because its accepted flag is read afterwards. An accepted key does not travel
    // on to the parent widget.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(street, &esc);
    EXPECT_TRUE(esc.isAccepted());
    EXPECT_EQ(street->text(), QStringLiteral("УЛИЦА"));
    EXPECT_EQ(street->selectedText(), QStringLiteral("УЛИЦА"));
    EXPECT_FALSE(street->isModified());
    EXPECT_EQ(table.State(), TableState::Edit);  // Esc leaves the record in edit mode
    table.Cancel();
}

TEST_F(BoundEdit, LeavingTheBoxWritesItsTextIntoTheField)
{
    // The sign and leading zeros are dropped, so "+0777" becomes 777. An empty box writes a null
    // value, for a number and a name alike.
    const std::vector<std::tuple<DBEdit*, const char*, QString, QVariant>> cases = {
        {phone, "NT", QStringLiteral("+0777"), 777},
        {phone, "NT", QString(), QVariant()},
        {house, "Ndo", QStringLiteral("-3"), -3},
        {name, "FIO", QStringLiteral("сидоров"), QStringLiteral("сидоров")},
        {name, "FIO", QString(), QVariant()},
    };
    for (const auto& [edit, field, typed, value] : cases) {
        SCOPED_TRACE(typed.toStdString());
        retype(edit, typed);
        other->setFocus();
        EXPECT_EQ(table.FieldValues(QLatin1String(field)), value);
        // The box is filled again from the stored value, so it shows "777" and no longer what was
        // typed.
        EXPECT_EQ(edit->text(), textOf(value));
        EXPECT_FALSE(edit->isModified());
        table.Cancel();
    }
}

TEST_F(BoundEdit, ARefusedNumberKeepsTheFocusSelectsTheTextAndTellsTheFormShowingNoBoxItself)
{
    // Catches any message box, so that one would be recorded in `asked` instead of being shown.
    BoxAnswers answers;
    std::vector<QString> refusals;
    house->OnRefused = [&](const QString& message) { refusals.push_back(message); };
    // Each of these characters may be typed into a number box; just the whole is no number, so the
    // refusal comes on leaving.
    retype(house, QStringLiteral("1-2"));
    other->setFocus();
    // Queued events run first, as one of them could still move the focus.
    QApplication::processEvents();

    EXPECT_EQ(refusals, std::vector<QString>{QStringLiteral("'1-2' is not a valid integer value for field 'Дом'")});
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_TRUE(house->hasFocus());
    EXPECT_EQ(house->selectedText(), QStringLiteral("1-2"));
    EXPECT_EQ(table.FieldValues(QStringLiteral("Ndo")), 1);  // the field kept its value

    // Tab is refused the same way and stays in the box.
    refusals.clear();
    pressKey(house, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(house->hasFocus());
    table.Cancel();
}

TEST_F(BoundEdit, PendingTextIsWrittenBeforeAPostAndARefusedOneStopsIt)
{
    retype(phone, QStringLiteral("4321"));
    // The focus has not left the box, so Post itself must fetch the text.
    table.Post();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ((*bound.storedCurrent())[FieldId::NT], 4321);

    // The next move finishes the pending change the same way.
    retype(name, QStringLiteral("КУЗНЕЦОВ"));
    table.Next();
    // Goes back to the first record, because storedCurrent() reads whichever record is current.
    table.First();
    EXPECT_EQ((*bound.storedCurrent())[FieldId::FIO], QStringLiteral("КУЗНЕЦОВ"));

    // Typing leaves just "7", since the box refuses the letter; pasting over it brings in the
    // whole "7x".
    retype(house, QStringLiteral("7x"));
    house->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("7x"));
    pressKey(house, Qt::Key_V, Qt::ControlModifier);
    try {
        table.Post();
        ADD_FAILURE() << "the Post went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'7x' is not a valid integer value for field 'Дом'"));
    }
    // The failed Post leaves the record in edit mode and the stored house number at 1.
    EXPECT_EQ(table.State(), TableState::Edit);
    EXPECT_EQ((*bound.storedCurrent())[FieldId::Ndo], 1);
    table.Cancel();
}

TEST_F(BoundEdit, ClosingTheWindowIsNotLeavingTheBox)
{
    retype(phone, QStringLiteral("8888"));
    // Hiding the window takes the focus away too, but must not write the text: the field still has
    // 1001 and the box stays modified.
    window.hide();
    EXPECT_EQ(table.FieldValues(QStringLiteral("NT")), 1001);
    EXPECT_TRUE(phone->isModified());
    // Does both steps at once: the text goes into the field and the record into the store.
    table.FinishPendingEdit();
    EXPECT_EQ((*bound.storedCurrent())[FieldId::NT], 8888);
}

TEST(BoundEditOnAnEmptyDirectory, TypingBeepsAndBeginsNoRecord)
{
    int beeps = 0;
    setBeepListener([&beeps] { ++beeps; });
    // The listener refers to the local counter, so it is removed before the counter goes. Being
    // declared ahead of the table and the box, the guard outlasts both.
    const auto quiet = qScopeGuard([] { setBeepListener({}); });
    BoundTable bound({});
    DBEdit edit;
    edit.SetDataSource(&bound.source);
    edit.SetDataField(QStringLiteral("FIO"));
    edit.show();
    for (const int key : {int(Qt::Key_A), int(Qt::Key_Backspace), int(Qt::Key_Delete)})
        pressKey(&edit, key, Qt::NoModifier, key == Qt::Key_A ? QStringLiteral("a") : QString());
    EXPECT_EQ(edit.text(), QString());
    // One beep for each of the three keys, the deleting ones included, though there is nothing to
    // delete.
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(bound.table->State(), TableState::Browse);
    // With no edit begun there is nothing to store, so the count stays at 0.
    bound.table->FinishPendingEdit();
    EXPECT_EQ(bound.storedCount(), 0);
}

TEST(BoundEditUnbound, ShowsNothingAndRefusesTyping)
{
    // It has a field name but no data source, so there is no record that typing could change.
    DBEdit edit;
    edit.SetDataField(QStringLiteral("FIO"));
    pressKey(&edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QString());
}

}  // namespace
}  // namespace tarvik::testing
