// The add dialog over the main window's table: the record stored in each of
// the eight cases, its number and the count line, refusals, numbers the
// table refuses and record numbers already in use (nothing half-filled is
// ever stored), a change left pending by the edit dialog, and hostile input.
#include "support/FocusChain.h"
#include "forms/Unit3.h"
#include "platform/QtPrinting.h"
#include "support/ControlCharacters.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/BoundTable.h"
#include "widgets/Cp1251LineEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include <limits>

namespace tarvik {
namespace {

const QString NameAndPhoneNeeded =
    QStringLiteral("Необходимо обязательно заполнить поля - \"Фамилия\" и \"№ телефона\"");

// Each test calls openDialog first, then types through fill or add and compares three views of the
// outcome: the records in the store, the state of the main window's table and the count line.
// Message and error boxes do not open on screen but are gathered in `boxes`, which a test clears
// before the step it wants to judge.
class AddDialogTest : public MainWindowTest {
protected:
    // Without an argument the table starts with the seven records of town(), numbered 1 to 7, on
    // which the expected numbers in the tests are built.
    void openDialog(const std::vector<Record>& records = town())
    {
        openWith(records);
        form->setGeometry(120, 90, 690, 413);
        showWindow();
        // Owned by the main window, and rewriting its count line.
        dialog = new TForm3(
            *form->Table1, [this](int count, const QString& suffix) { form->ShowCountLine(count, suffix); },
            form.get());
        dialog->show();
    }

    // setText() sends no key events, so texts that the boxes would refuse from the keyboard can
    // still be put in. The tests of the keyboard use type and sendKey instead.
    void fill(const QString& name, const QString& phone, const QString& street, const QString& house,
              const QString& apartment)
    {
        dialog->Edit1->setText(name);
        dialog->Edit2->setText(phone);
        dialog->Edit3->setText(street);
        dialog->Edit4->setText(house);
        dialog->Edit5->setText(apartment);
    }

    // All five boxes are written each time, so nothing typed for an earlier case is left over. The
    // click runs the whole add before it returns, and the outcome can be checked at once.
    void add(const QString& name, const QString& phone, const QString& street, const QString& house,
             const QString& apartment)
    {
        fill(name, phone, street, house, apartment);
        dialog->Button1->click();
    }

    // Reads through a newly opened store and not through the table, so a change still pending in
    // the table does not show up here. Records come in primary order, where a new record is last
    // as long as its number is the largest.
    std::vector<Record> stored() const
    {
        return store->open()->read(Order::Primary, nullptr, Direction::Forward, nullptr, 100000);
    }

    // Nothing was stored, nothing is pending, and no later operation that
    // finishes pending changes stores anything.
    void expectNothingAdded(const std::vector<Record>& before)
    {
        // Checked before the calls below, because those would finish a pending change and hide
        // that there had been one.
        EXPECT_EQ(table().State(), TableState::Browse);
        EXPECT_EQ(stored(), before);
        // Reloading, moving and changing the order each make the table deal with a pending record.
        // A half-made one would therefore turn up in the second reading of the store even if the
        // first had not shown it.
        table().Refresh();
        table().First();
        table().Last();
        table().SetIndexFieldNames(QStringLiteral("FIO"));
        table().SetIndexFieldNames(QStringLiteral("N"));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(table().RecordCount(), int(before.size()));
    }

    QString countLine() const { return form->Label1->text(); }

    // Null until openDialog has run, and pointing at the newest dialog when a test calls it more
    // than once. The fixture does not delete it.
    TForm3* dialog = nullptr;
};

TEST_F(AddDialogTest, EachOfTheEightCasesStoresItsRecord)
{
    openDialog();
    const QString street = QStringLiteral("садовая");
    const QString defaultStreet = QStringLiteral("УЛ. 0");
    // The first three texts are what is typed, the rest what must be stored. House, apartment and
    // street are each given or left empty, which makes the eight cases.
    struct Case {
        QString house, apartment, street;
        int ndo, nko;
        QString ul;
    };
    const Case cases[] = {
        {QStringLiteral("5"), QStringLiteral("12"), street, 5, 12, QStringLiteral("САДОВАЯ")},
        {QString(), QStringLiteral("12"), street, 0, 12, QStringLiteral("САДОВАЯ")},
        {QStringLiteral("5"), QString(), street, 5, 0, QStringLiteral("САДОВАЯ")},
        {QString(), QString(), street, 0, 0, QStringLiteral("САДОВАЯ")},
        {QStringLiteral("5"), QStringLiteral("12"), QString(), 5, 12, defaultStreet},
        {QString(), QStringLiteral("12"), QString(), 0, 12, defaultStreet},
        {QStringLiteral("5"), QString(), QString(), 5, 0, defaultStreet},
        {QString(), QString(), QString(), 0, 0, defaultStreet},
    };
    // The number of records before each add. It grows with the loop because the cases all add to
    // the same table.
    int count = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house.toStdString() + "/" + c.apartment.toStdString() + "/" + c.street.toStdString());
        boxes.clear();
        add(QStringLiteral("петров-Водкин ё"), QStringLiteral("0042"), c.street, c.house, c.apartment);

        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(table().State(), TableState::Browse);
        // The table stands on the new record, whose number is the old count plus two: 7 records
        // give number 9, and the eighth case, starting from 14, gives 16.
        EXPECT_EQ(currentN(), count + 2);
        const std::vector<Record> now = stored();
        ASSERT_EQ(int(now.size()), count + 1);
        const Record& added = now.back();
        EXPECT_EQ(added[FieldId::N], QVariant(count + 2));
        EXPECT_EQ(added[FieldId::FIO], QVariant(QStringLiteral("ПЕТРОВ-ВОДКИН Ё")));
        // The telephone is stored as a number, so "0042" becomes 42 while the box keeps its zeros.
        EXPECT_EQ(added[FieldId::NT], QVariant(42));
        EXPECT_EQ(added[FieldId::Ndo], QVariant(c.ndo));
        EXPECT_EQ(added[FieldId::Nko], QVariant(c.nko));
        EXPECT_EQ(added[FieldId::Ul], QVariant(c.ul));
        // The dialog has no box for these two fields, and they must stay null instead of getting a
        // zero or an empty text.
        EXPECT_TRUE(added[FieldId::Comment].isNull());
        EXPECT_TRUE(added[FieldId::Ndd].isNull());
        // The two spaces belong to the suffix the dialog passes along, so the first add shows "8
        // записей".
        EXPECT_EQ(countLine(), QStringLiteral("%1  записей").arg(count + 1));

        // The dialog stays open with what was typed, capitalised.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("ПЕТРОВ-ВОДКИН Ё"));
        EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("0042"));
        // The default street goes into the record only; the box the user left empty stays empty.
        EXPECT_EQ(dialog->Edit3->text(), c.street.isEmpty() ? QString() : QStringLiteral("САДОВАЯ"));
        EXPECT_EQ(dialog->Edit4->text(), c.house);
        ++count;
    }
    EXPECT_EQ(RecordTotal, 7);  // the add command leaves it alone
}

TEST_F(AddDialogTest, ANameAndATelephoneAreRequired)
{
    openDialog();
    const std::vector<Record> before = stored();
    struct Case {
        QString name, phone, street;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("123"), QStringLiteral("мира")},
        {QStringLiteral("иванов"), QString(), QStringLiteral("мира")},
        {QString(), QString(), QStringLiteral("мира")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.phone.toStdString());
        boxes.clear();
        // The house is filled in every case, to show that other fields do not make up for a
        // missing name or telephone.
        add(c.name, c.phone, c.street, QStringLiteral("1"), QString());

        // Asserted, not just expected, because the next line reads the first box and there has to
        // be one.
        ASSERT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Message});
        EXPECT_EQ(boxes[0].text, NameAndPhoneNeeded);
        EXPECT_EQ(dialog->Edit1->text(), c.name);  // not capitalised
        // A refused add has already put the street in capitals, although the name is still as
        // typed.
        EXPECT_EQ(dialog->Edit3->text(), c.street.isEmpty() ? QString() : QStringLiteral("МИРА"));
        EXPECT_EQ(countLine(), QStringLiteral("7  записей"));
        EXPECT_TRUE(dialog->isVisible());
        expectNothingAdded(before);
    }
}

TEST_F(AddDialogTest, ANumberTheTableRefusesEndsTheAddWithNothingStored)
{
    openDialog();
    const std::vector<Record> before = stored();
    struct Case {
        QString phone, house, apartment;
        QString message;
    };
    // A letter, an inner space and a value beyond a 32-bit integer are refused as a telephone. A
    // single space as the house is not taken as empty, so it is an error instead of 0. In the last
    // case telephone and house are good and only the apartment fails, so the record is already
    // partly filled when the add is given up.
    const Case cases[] = {
        {QStringLiteral("12a"), QString(), QString(), QStringLiteral("Invalid value for field 'Телефон'")},
        {QStringLiteral("1 2"), QString(), QString(), QStringLiteral("Invalid value for field 'Телефон'")},
        {QStringLiteral("99999999999"), QString(), QString(),
         QStringLiteral("Invalid value for field 'Телефон'")},
        {QStringLiteral("5"), QStringLiteral(" "), QString(), QStringLiteral("Invalid value for field 'Дом'")},
        {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("кв. 3"),
         QStringLiteral("Invalid value for field 'Квартира'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Puts the table on a stored record first, so that values of the failed add landing in the
        // current record would show up in the comparison with `before`.
        goTo(3);
        boxes.clear();
        add(QStringLiteral("новиков"), c.phone, QStringLiteral("мира"), c.house, c.apartment);

        ASSERT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
        EXPECT_EQ(boxes[0].text.toStdString(), c.message.toStdString());
        EXPECT_EQ(countLine(), QStringLiteral("7  записей"));
        EXPECT_TRUE(dialog->isVisible());
        // Here the name is in capitals, unlike after a missing name or telephone: the add got past
        // that check before the table refused the number.
        EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("НОВИКОВ"));
        EXPECT_EQ(dialog->Edit2->text(), c.phone);
        expectNothingAdded(before);
    }
}

// After deletions count + 2 may be a number still stored: the new record
// then takes the number after the largest; a free count + 2 is kept.
TEST_F(AddDialogTest, ANumberInUseGivesWayToTheOneAfterTheLargest)
{
    // Deleting 1 and 2 leaves five records up to 7: 5 + 2 = 7 is taken, so 8 is used, and then 6 +
    // 2 = 8 is taken, so 9. Deleting 1, 2 and 3 gives 4 + 2 = 6, held in the middle, so again 8,
    // then 9. Deleting 1 and 7 leaves 5 + 2 = 7 free, and then 6 + 2 = 8. With nothing deleted the
    // numbers are 9 and 10.
    const struct {
        const char* what;
        std::vector<int> deleted;
        std::vector<int> added;  // the numbers of two adds in a row
    } cases[] = {
        {"count + 2 held by the last record", {1, 2}, {8, 9}},
        {"count + 2 held by a record in the middle", {1, 2, 3}, {8, 9}},
        {"count + 2 freed by the deletions", {1, 7}, {7, 8}},
        {"nothing deleted", {}, {9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs the full seven records again, and the deletions and adds of the one
        // before would upset its counts.
        renewStore();
        openDialog();
        // Delete() removes the current record, so the table is moved first. The move goes by
        // record number and not by position: with 1 deleted, 7 still finds the last record.
        for (const int n : c.deleted) {
            goTo(n);
            table().Delete();
        }
        const int count = 7 - int(c.deleted.size());
        boxes.clear();
        for (size_t i = 0; i < c.added.size(); ++i) {
            add(QStringLiteral("новиков"), QStringLiteral("777"), QString(), QString(), QString());
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(currentN(), c.added[i]);
            EXPECT_EQ(stored().back()[FieldId::N], QVariant(c.added[i]));
            EXPECT_EQ(countLine(), QStringLiteral("%1  записей").arg(count + int(i) + 1));
        }
        EXPECT_EQ(int(stored().size()), count + int(c.added.size()));
    }
}

// With the largest number possible already stored there is no number after
// it: count + 2, held by a record, is refused, and the half-made record is
// never stored later.
TEST_F(AddDialogTest, ARecordNumberThatCannotBeAvoidedIsRefusedAndNeverStoredLater)
{
    std::vector<Record> records = town();
    // The numbers are now 1 to 5, 9 and 2147483647. Seven records ask for 7 + 2 = 9, which is
    // held, and the number after the largest does not fit in an int, so neither way is left.
    records[5][FieldId::N] = 9;
    records[6][FieldId::N] = std::numeric_limits<int>::max();
    openDialog(records);
    const std::vector<Record> before = stored();

    add(QStringLiteral("новиков"), QStringLiteral("777"), QString(), QString(), QString());
    ASSERT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
    // Only the beginning is compared, since the message may go on after it.
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Запись с номером N=9 уже есть в справочнике")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(countLine(), QStringLiteral("7  записей"));
    expectNothingAdded(before);

    // The same again stays refused; the dialog is still usable.
    boxes.clear();
    // The boxes still hold what was typed, so a bare click repeats the same add.
    dialog->Button1->click();
    EXPECT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
    expectNothingAdded(before);
}

TEST_F(AddDialogTest, AddingTwiceStoresTwoRecordsAndCountsBoth)
{
    openDialog();
    add(QStringLiteral("Smith & Co"), QStringLiteral("100"), QStringLiteral("lenin st"), QStringLiteral("3"),
        QString());
    // Clicked without typing anew: the boxes keep their texts after an add, and a second record
    // with the same name and telephone is accepted.
    dialog->Button1->click();

    const std::vector<Record> now = stored();
    ASSERT_EQ(now.size(), 9u);
    // Positions count from 0 and the seven old records fill 0 to 6, so positions 7 and 8 hold
    // numbers 9 and 10.
    for (const int i : {7, 8}) {
        EXPECT_EQ(now[size_t(i)][FieldId::N], QVariant(i + 2));
        EXPECT_EQ(now[size_t(i)][FieldId::FIO], QVariant(QStringLiteral("SMITH & CO")));
        EXPECT_EQ(now[size_t(i)][FieldId::Ul], QVariant(QStringLiteral("LENIN ST")));
    }
    EXPECT_EQ(countLine(), QStringLiteral("9  записей"));
    EXPECT_EQ(currentN(), 10);
}

TEST_F(AddDialogTest, TheFirstRecordOfAnEmptyDirectoryGetsNumberTwo)
{
    // The rule of count plus two holds for no records as well: 0 + 2 = 2, and number 1 is left
    // unused.
    openDialog({});
    add(QStringLiteral("первый"), QStringLiteral("1"), QString(), QString(), QString());
    const std::vector<Record> now = stored();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0][FieldId::N], QVariant(2));
    EXPECT_EQ(countLine(), QStringLiteral("1  записей"));
    EXPECT_EQ(currentN(), 2);
}

TEST_F(AddDialogTest, AChangeLeftPendingIsStoredBeforeTheNewRecordIsBegun)
{
    openDialog();
    goTo(3);
    // The change is made in the table but not posted, as when the edit dialog is left in the
    // middle. Beginning a new record must neither drop it nor mix it into that record.
    table().Edit();
    table().SetFieldValues(QStringLiteral("FIO"), QStringLiteral("АБРАМОВА А А"));
    add(QStringLiteral("новиков"), QStringLiteral("777"), QString(), QString(), QString());

    const std::vector<Record> now = stored();
    ASSERT_EQ(now.size(), 8u);
    // Position 2 is record 3, with the pending name now stored; the new record follows with 7 + 2
    // = 9.
    EXPECT_EQ(now[2][FieldId::FIO], QVariant(QStringLiteral("АБРАМОВА А А")));
    EXPECT_EQ(now[7][FieldId::N], QVariant(9));
}

TEST_F(AddDialogTest, LongTextsAreCutByTheTableAndKeptWholeInTheBoxes)
{
    openDialog();
    // One letter more than the field holds, with two different letters at the end: the stored name
    // must end in Б and lose only В, which fixes the cut at exactly 30 characters. The street does
    // the same with 41 characters for a field of 40.
    const QString name = QString(29, QChar(0x0430)) + QStringLiteral("бв");  // 31 letters
    const QString street = QString(41, QLatin1Char('s'));
    add(name, QStringLiteral("5"), street, QString(), QString());

    const Record added = stored().back();
    EXPECT_EQ(added[FieldId::FIO], QVariant(QString(29, QChar(0x0410)) + QStringLiteral("Б")));
    EXPECT_EQ(added[FieldId::Ul], QVariant(QString(40, QLatin1Char('S'))));
    EXPECT_EQ(dialog->Edit1->text(), QString(29, QChar(0x0410)) + QStringLiteral("БВ"));
    EXPECT_EQ(dialog->Edit3->text(), QString(41, QLatin1Char('S')));
}

TEST_F(AddDialogTest, HostileTextsStoreOnlyTheRecordMeant)
{
    openDialog();
    // Quotes, pieces of filter and SQL syntax, and texts far longer than any field. They must be
    // stored as plain text or refused, never acted on.
    const QString hostile[] = {
        QStringLiteral("'"),
        QStringLiteral("\"\"; ''"),
        QStringLiteral("') or (FIO='*"),
        QStringLiteral("[N] = 1 and ("),
        QStringLiteral("'; DROP TABLE Phones; --"),
        QStringLiteral("1 OR 1=1"),
        QString(10000, QLatin1Char('\'')),
        QString(10000, QChar(0x0436)),
    };
    std::vector<Record> expected = stored();
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.left(40).toStdString());
        // Each text is tried in each of the five boxes in turn, while the name and the telephone
        // get valid values whenever they are not the box under test.
        for (int box = 0; box < 5; ++box) {
            SCOPED_TRACE(box);
            boxes.clear();
            add(box == 0 ? text : QStringLiteral("ИМЯ"), box == 1 ? text : QStringLiteral("5"),
                box == 2 ? text : QString(), box == 3 ? text : QString(), box == 4 ? text : QString());
            // Boxes 0 and 2 are the name and the street, which take any text. The other three are
            // numbers, where even "1 OR 1=1" is refused as a whole and not read as 1.
            if (box == 0 || box == 2) {
                EXPECT_TRUE(boxes.empty());
                Record meant;
                // The number follows from the records stored so far: 7 + 2 = 9 for the first, then
                // one more with each successful add.
                meant[FieldId::N] = int(expected.size()) + 2;
                meant[FieldId::FIO] = box == 0 ? upperCased(text).left(30) : QStringLiteral("ИМЯ");
                meant[FieldId::NT] = 5;
                meant[FieldId::Ndo] = 0;
                meant[FieldId::Nko] = 0;
                meant[FieldId::Ul] = box == 2 ? upperCased(text).left(40) : QStringLiteral("УЛ. 0");
                std::vector<Record> now = stored();
                ASSERT_EQ(now.size(), expected.size() + 1);
                // The id is assigned by the store and cannot be foretold, so it is copied over to
                // let the comparison judge the fields alone.
                meant.id = now.back().id;
                EXPECT_EQ(now.back(), meant);
                // The new record joins the expected ones, so a later refusal is also checked
                // against everything added before it.
                expected = now;
            } else {
                EXPECT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
                expectNothingAdded(expected);
            }
        }
    }
}

TEST_F(AddDialogTest, LayoutTabOrderAndNoDefaultOrCancelButton)
{
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Добавление новой записи"));
    EXPECT_EQ(dialog->size(), QSize(289, 228));
    // Equal limits mean that the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->font().pixelSize(), 11);
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Positions count from the control's own parent, so those inside the group box are relative to
    // the box. The text is compared in the loop for labels only; the group box and the two buttons
    // are checked after it.
    struct Place {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
        QString text;
    };
    const Place places[] = {
        {dialog->Label1, dialog, QRect(72, 8, 143, 13), QStringLiteral("Фамилия И О\\Организация")},
        {dialog->Edit1, dialog, QRect(32, 24, 233, 21), {}},
        {dialog->Label3, dialog, QRect(72, 64, 63, 13), QStringLiteral("№ телефона")},
        {dialog->Edit2, dialog, QRect(144, 56, 121, 21), {}},
        {dialog->GroupBox1, dialog, QRect(8, 88, 273, 97), QStringLiteral("Адрес")},
        {dialog->Label5, dialog->GroupBox1, QRect(16, 29, 17, 13), QStringLiteral("Ул.")},
        {dialog->Edit3, dialog->GroupBox1, QRect(40, 24, 209, 21), {}},
        {dialog->Label2, dialog->GroupBox1, QRect(9, 67, 23, 13), QStringLiteral("Дом")},
        {dialog->Edit4, dialog->GroupBox1, QRect(40, 64, 49, 21), {}},
        {dialog->Label4, dialog->GroupBox1, QRect(122, 66, 48, 13), QStringLiteral("Квартира")},
        {dialog->Edit5, dialog->GroupBox1, QRect(184, 64, 65, 21), {}},
        {dialog->Button1, dialog, QRect(16, 192, 75, 25), QStringLiteral("Добавить")},
        {dialog->Button2, dialog, QRect(200, 192, 75, 25), QStringLiteral("Закрыть")},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(p.control->parentWidget(), p.parent);
        EXPECT_EQ(p.control->pos(), p.geometry.topLeft());
        EXPECT_EQ(p.control->height(), p.geometry.height());
        // Captions may grow to their text in a wider face; nothing else does.
        if (qobject_cast<QLabel*>(p.control)) {
            EXPECT_GE(p.control->width(), p.geometry.width());
            EXPECT_EQ(qobject_cast<QLabel*>(p.control)->text(), p.text);
        } else {
            EXPECT_EQ(p.control->width(), p.geometry.width());
        }
    }
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("Адрес"));
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Закрыть"));

    // The order starts at the add button and puts the street last, after house and apartment,
    // although the street stands above them on the dialog.
    EXPECT_EQ(tabOrder(dialog->Button1), (std::vector<QWidget*>{dialog->Button1, dialog->Edit1, dialog->Edit2,
                                                                 dialog->Button2, dialog->Edit4, dialog->Edit5,
                                                                 dialog->Edit3}));

    // With a name and a telephone filled in, an add set off by a key would succeed and show as an
    // eighth record instead of being refused unnoticed.
    fill(QStringLiteral("иванов"), QStringLiteral("5"), QString(), QString(), QString());
    // A text box and the close button are both tried: Return in the box must not press a default
    // button, Return on the focused button must not close the dialog, and Escape must do nothing
    // in either.
    for (QWidget* target : {static_cast<QWidget*>(dialog->Edit2), static_cast<QWidget*>(dialog->Button2)}) {
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            target->setFocus();
            sendKey(target, key);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(table().RecordCount(), 7);
        }
    }
}

TEST_F(AddDialogTest, BoxesRefuseCharactersOutsideWindows1251WithABeep)
{
    openDialog();
    int beeps = 0;
    setBeepListener([&beeps] { ++beeps; });
    // The listener refers to a local counter, so it has to be removed before that counter goes.
    // The guard is declared after it and runs first, also when the test is left early.
    const auto quiet = qScopeGuard([] { setBeepListener({}); });
    for (QLineEdit* box : {dialog->Edit1, dialog->Edit2, dialog->Edit3, dialog->Edit4, dialog->Edit5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        beeps = 0;
        box->setFocus();
        type(box, QStringLiteral("Ёж"));
        type(box, QString(QChar(0x20AC)));  // the euro sign has a place in Windows-1251
        type(box, QString(QChar(0x0101)));  // a Latin a with macron has none
        // Sent as one key press: the character takes two UTF-16 units, yet it must be refused
        // whole and with a single beep.
        sendKey(box, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));
        // The same holds for the telephone, house and apartment boxes: they accept letters while
        // typing, and it is the table that refuses them later.
        EXPECT_EQ(box->text(), QStringLiteral("Ёж€"));
        EXPECT_EQ(beeps, 2);
    }
}

TEST_F(AddDialogTest, BoxesRefuseControlCharacters)
{
    openDialog();
    for (QLineEdit* box : {dialog->Edit1, dialog->Edit2, dialog->Edit3, dialog->Edit4, dialog->Edit5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Run on every box, the number boxes included, since each of them does its own refusing.
        expectControlCharactersRefused(box);
    }
}

// The dialog adds to the table it is given and tells the new count through
// the line it is given, with no main window at all.
TEST(AddDialogOnAGivenTable, AddsThereAndTellsTheCountLine)
{
    // Three numbered records, so one successful add must make four.
    testing::BoundTable bound(testing::numberedSubscribers(3));
    // Declared before the dialog, so that both the table and this list outlive the dialog that
    // refers to them.
    std::vector<std::pair<int, QString>> told;
    TForm3 dialog(*bound.table, [&told](int count, const QString& suffix) { told.emplace_back(count, suffix); });
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("сидоров"));
    dialog.Edit2->setText(QStringLiteral("77"));
    dialog.Button1->click();
    EXPECT_EQ(bound.storedCount(), 4);
    EXPECT_EQ(bound.table->FieldValues(QStringLiteral("FIO")), QVariant(QStringLiteral("СИДОРОВ")));
    // Comparing the whole list also proves that the count is told exactly once, with the suffix
    // and its two leading spaces as the main window's line gets it.
    EXPECT_EQ(told, (std::vector<std::pair<int, QString>>{{4, QStringLiteral("  записей")}}));
}

}  // namespace
}  // namespace tarvik
