// The partial-data search over the main window's table: the filter texts
// for every way of filling the boxes, capitals, refusals, numbers the table
// refuses, closing that brings a filter back, and hostile input.
#include "support/FocusChain.h"
#include "forms/Unit5.h"
#include "support/ControlCharacters.h"
#include "platform/QtPrinting.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/Cp1251LineEdit.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tarvik {
namespace {

// Compared letter for letter with the program's message, including its spelling and the three
// exclamation marks.
const QString EmptyBoxes = QStringLiteral("Необходимо заполнить хотябы одно поле!!!");

// Puts the search dialog over a real main window, so the tests can watch what a search does to the
// shared table: its filter text, whether filtering is on, and the current record. Filter text and
// filtering are separate states, and many checks rest on one changing without the other.
class PartialSearchTest : public MainWindowTest {
protected:
    // openWith has to come first, as it makes the window and the table that the dialog is given.
    void openDialog(const std::vector<Record>& records = town())
    {
        openWith(records);
        form->setGeometry(120, 90, 690, 413);
        showWindow();
        dialog = new TForm5(*form->Table1, form.get());  // Owned by the main window.
        dialog->show();
    }

    // Sets all four boxes each time, so nothing remains from an earlier search.
    void fill(const QString& name, const QString& street, const QString& house, const QString& apartment)
    {
        dialog->Edit1->setText(name);
        dialog->Edit2->setText(street);
        dialog->Edit4->setText(house);
        dialog->Edit5->setText(apartment);
    }

    // click() runs the handler before it returns, so the filter and the recorded boxes can be
    // checked right after this call.
    void search(const QString& name, const QString& street, const QString& house, const QString& apartment)
    {
        fill(name, street, house, apartment);
        dialog->Button1->click();
    }

    // Reads through the store and not through the window's table, so a filter in force there hides
    // nothing from the comparison.
    std::vector<Record> stored() const
    {
        return store->open()->read(Order::Primary, nullptr, Direction::Forward, nullptr, 100000);
    }

    // Dies with the main window, so renewStore leaves it dangling until openDialog sets it again.
    TForm5* dialog = nullptr;
};

TEST_F(PartialSearchTest, EveryWayOfFillingTheBoxesGivesItsFilterText)
{
    openDialog();
    // Name "ив" (2, 4), street "лен" (2, 4, 6), house "01" (4, 7: leading
    // zeros read as the number), apartment "1" (1, 4).
    struct Case {
        bool name, street, house, apartment;
        QString text;
        std::vector<int> shown;
    };
    // The 15 non-empty choices of four boxes. A single condition stands bare; two or more are each
    // put in brackets and joined by "and", in the order name, street, house, apartment. Name and
    // street together leave {2, 4}; adding house 1, which records 4 and 7 have, leaves 4.
    const Case cases[] = {
        {true, false, false, false, QStringLiteral("FIO='ИВ*'"), {2, 4}},
        {false, true, false, false, QStringLiteral("Ul='ЛЕН*'"), {2, 4, 6}},
        {false, false, true, false, QStringLiteral("Ndo='01'"), {4, 7}},
        {false, false, false, true, QStringLiteral("Nko='1'"), {1, 4}},
        {true, true, false, false, QStringLiteral("(FIO='ИВ*') and (Ul='ЛЕН*')"), {2, 4}},
        {true, false, true, false, QStringLiteral("(FIO='ИВ*') and (Ndo='01')"), {4}},
        {true, false, false, true, QStringLiteral("(FIO='ИВ*') and (Nko='1')"), {4}},
        {false, true, true, false, QStringLiteral("(Ul='ЛЕН*') and (Ndo='01')"), {4}},
        {false, true, false, true, QStringLiteral("(Ul='ЛЕН*') and (Nko='1')"), {4}},
        {false, false, true, true, QStringLiteral("(Ndo='01') and (Nko='1')"), {4}},
        {true, true, true, false, QStringLiteral("(FIO='ИВ*') and (Ul='ЛЕН*') and (Ndo='01')"), {4}},
        {true, true, false, true, QStringLiteral("(FIO='ИВ*') and (Ul='ЛЕН*') and (Nko='1')"), {4}},
        {true, false, true, true, QStringLiteral("(FIO='ИВ*') and (Ndo='01') and (Nko='1')"), {4}},
        {false, true, true, true, QStringLiteral("(Ul='ЛЕН*') and (Ndo='01') and (Nko='1')"), {4}},
        {true, true, true, true, QStringLiteral("(FIO='ИВ*') and (Ul='ЛЕН*') and (Ndo='01') and (Nko='1')"), {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Turns off the filter of the previous case, so that goTo(7) works on the whole directory.
        form->N18Click();
        // Record 7 heads none of the expected views, so the search itself must move to the first
        // match. With the house alone, 7 is even in the view and yet 4 must become current.
        goTo(7);
        search(c.name ? QStringLiteral("ив") : QString(), c.street ? QStringLiteral("лен") : QString(),
               c.house ? QStringLiteral("01") : QString(), c.apartment ? QStringLiteral("1") : QString());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(table().Filter(), c.text);
        EXPECT_TRUE(table().Filtered());
        // Has to precede viewNumbers, which moves the current record to the end of the view.
        EXPECT_EQ(currentN(), c.shown.front());  // the first of the view
        EXPECT_EQ(viewNumbers(), c.shown);
        // The search also rewrites the boxes in capitals, so the user sees the text that was used.
        EXPECT_EQ(dialog->Edit1->text(), c.name ? QStringLiteral("ИВ") : QString());
        EXPECT_EQ(dialog->Edit2->text(), c.street ? QStringLiteral("ЛЕН") : QString());
        EXPECT_TRUE(dialog->isVisible());
    }
    // The filter was never combined: the last search alone is in force.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("7  записей"));
}

TEST_F(PartialSearchTest, FourEmptyBoxesAreRefusedAndTheFilterStaysAsItWas)
{
    openDialog();
    // The refusal must change neither state, so it is tried with the filter "Я*" in force and
    // again with it switched off but its text kept.
    for (const bool filterOn : {true, false}) {
        SCOPED_TRACE(filterOn);
        search(QStringLiteral("я"), QString(), QString(), QString());
        if (!filterOn)
            form->N18Click();
        // The filter "Я*" shows 6 and 7, and 7 is its second record; 5 is likewise not the first
        // of the full table. A search that ran after all, or a return to the top, would show as a
        // move.
        goTo(filterOn ? 7 : 5);
        boxes.clear();
        search(QString(), QString(), QString(), QString());

        ASSERT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Message});
        EXPECT_EQ(boxes[0].text, EmptyBoxes);
        EXPECT_EQ(table().Filter(), QStringLiteral("FIO='Я*'"));
        EXPECT_EQ(table().Filtered(), filterOn);
        EXPECT_EQ(currentN(), filterOn ? 7 : 5);
    }
}

TEST_F(PartialSearchTest, BlanksAreFilledBoxesAndSmallLettersMatchOnlyCapitals)
{
    // Three records added to the town hold small letters or leading blanks, which the typed
    // capitals either miss or match.
    std::vector<Record> records = town();
    records.push_back(TempStore::row(8, QStringLiteral("иванов малый"), 600, 1, 1, QStringLiteral("ленина")));
    records.push_back(TempStore::row(9, QStringLiteral("  ПРОБЕЛ"), 601, 1, 1, QStringLiteral(" ЛЕНИНА")));
    records.push_back(TempStore::row(10, QStringLiteral("ёЛКИН"), 602, 1, 1, QStringLiteral("Ёлочная")));
    openDialog(records);
    struct Case {
        QString name, street;
        QString text;
        std::vector<int> shown;
    };
    // Capitals are put into the typed text, not into the stored one: "иванов" becomes ИВАНОВ* and
    // passes over record 8, stored in small letters. A blank counts as text, so one or two blanks
    // find record 9 and are not taken for an empty box.
    const Case cases[] = {
        {QStringLiteral("иванов"), QString(), QStringLiteral("FIO='ИВАНОВ*'"), {2, 4}},
        {QStringLiteral("  "), QString(), QStringLiteral("FIO='  *'"), {9}},
        {QString(), QStringLiteral(" "), QStringLiteral("Ul=' *'"), {9}},
        {QStringLiteral("ё"), QString(), QStringLiteral("FIO='Ё*'"), {}},
        {QString(), QStringLiteral("ёлочная"), QStringLiteral("Ul='ЁЛОЧНАЯ*'"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        search(c.name, c.street, QString(), QString());
        EXPECT_EQ(table().Filter(), c.text);
        EXPECT_EQ(viewNumbers(), c.shown);
        EXPECT_TRUE(table().Eof());
    }
}

TEST_F(PartialSearchTest, ANameWithAnApostropheIsSearchedWithItDoubled)
{
    std::vector<Record> records = town();
    // The three names differ only in what follows the О: one apostrophe with a longer name, a
    // blank, and two apostrophes.
    records.push_back(TempStore::row(8, QStringLiteral("О'НИЛ ШОН"), 700, 4, 4, QStringLiteral("МИРА")));
    records.push_back(TempStore::row(9, QStringLiteral("О НИЛ"), 701, 4, 4, QStringLiteral("МИРА")));
    records.push_back(TempStore::row(10, QStringLiteral("О''НИЛ"), 702, 4, 4, QStringLiteral("МИРА")));
    openDialog(records);

    search(QStringLiteral("о'нил"), QString(), QString(), QString());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("О'НИЛ"));
    // Inside the quoted constant an apostrophe is written twice and read as one. The filter
    // therefore matches О'НИЛ (8) but not О''НИЛ (10), while the box keeps the single apostrophe.
    EXPECT_EQ(table().Filter(), QStringLiteral("FIO='О''НИЛ*'"));
    EXPECT_EQ(viewNumbers(), std::vector{8});

    // No town record has house 4, so this finds exactly the three added ones. It also shows that
    // the name condition of the search before is gone.
    search(QString(), QString(), QStringLiteral("4"), QStringLiteral("4"));
    EXPECT_EQ(table().Filter(), QStringLiteral("(Ndo='4') and (Nko='4')"));
    EXPECT_EQ(viewNumbers(), (std::vector{8, 9, 10}));
}

TEST_F(PartialSearchTest, AHouseOrApartmentThatIsNoNumberFailsWithFilteringOffUntilClosing)
{
    struct Case {
        const char* what;
        QString house, apartment, constant;
    };
    // A leading zero is accepted elsewhere ("01" finds house 1), but a trailing blank is not. The
    // last case consists of digits alone and fails by its size: a signed 32-bit integer ends at
    // 2147483647.
    const Case cases[] = {
        {"blanks in the house box", QStringLiteral("  "), QString(), QStringLiteral("  ")},
        {"letters in the house box", QStringLiteral("1а"), QString(), QStringLiteral("1а")},
        {"a blank after the number", QStringLiteral("1 "), QString(), QStringLiteral("1 ")},
        {"letters in the apartment box", QString(), QStringLiteral("кв"), QStringLiteral("кв")},
        {"a number beyond 32 bits", QString(), QStringLiteral("99999999999"), QStringLiteral("99999999999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and window for each case, because the one before ends with filtering turned
        // on.
        renewStore();
        openDialog();
        search(QStringLiteral("ив"), QString(), QString(), QString());  // the previous filter
        boxes.clear();
        // Name and street are good and would find record 1, so the failure comes from the number
        // alone. It must stop the whole search and not just drop one condition.
        search(QStringLiteral("пет"), QStringLiteral("мира"), c.house, c.apartment);

        ASSERT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
        EXPECT_EQ(boxes[0].text.toStdString(),
                  QStringLiteral("'%1' is not a valid integer value.").arg(c.constant).toStdString());
        // Filtering is already off when the error appears, but the new text was not taken over:
        // the filter still holds the text of the search before.
        EXPECT_FALSE(table().Filtered());
        EXPECT_EQ(table().Filter(), QStringLiteral("FIO='ИВ*'"));
        EXPECT_EQ(currentN(), 1);
        // The boxes were put in capitals before the number failed.
        EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("ПЕТ"));
        EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("МИРА"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(viewNumbers(), (std::vector{1, 2, 3, 4, 5, 6, 7}));

        // Record 6 is outside the earlier filter ИВ*, so when closing turns that filter on again,
        // the current record has to move to 2.
        goTo(6);
        dialog->Button2->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(table().Filtered());
        EXPECT_EQ(currentN(), 2);
        EXPECT_EQ(viewNumbers(), (std::vector{2, 4}));
    }
}

TEST_F(PartialSearchTest, EveryWayOfClosingTurnsTheFilterTextOn)
{
    struct Case {
        const char* what;
        bool earlierSearch;
        std::function<void(TForm5&)> close;
        std::vector<int> shown;
    };
    // The restore command switches filtering off but keeps the text "Я*", so closing brings back
    // the view {6, 7}. Before any search the text is empty: filtering is then on as well, yet all
    // seven records show.
    const Case cases[] = {
        {"the button, after the restore command", true, [](TForm5& d) { d.Button2->click(); }, {6, 7}},
        {"the close box, after the restore command", true, [](TForm5& d) { d.close(); }, {6, 7}},
        {"reject, after the restore command", true, [](TForm5& d) { d.reject(); }, {6, 7}},
        {"the button, before any search", false, [](TForm5& d) { d.Button2->click(); },
         {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renewStore();
        openDialog();
        if (c.earlierSearch) {
            search(QStringLiteral("я"), QString(), QString(), QString());
            dialog->close();
            form->N18Click();  // "Обновить\Восстановить"
            ASSERT_FALSE(table().Filtered());
            // The dialog outlives its closing and is shown again, so the way of closing under test
            // acts on the same object.
            dialog->show();
        }
        // Record 5 is neither in {6, 7} nor first of the full table, so the move to the front of
        // the view is visible in all four cases.
        goTo(5);
        c.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(table().Filtered());
        EXPECT_EQ(currentN(), c.shown.front());
        EXPECT_EQ(viewNumbers(), c.shown);
    }
}

TEST_F(PartialSearchTest, LayoutTabOrderAndNoDefaultOrCancelButton)
{
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Поиск по неполным данным"));
    EXPECT_EQ(dialog->size(), QSize(292, 192));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    struct Place {
        QWidget* control;
        QWidget* parent;
        QRect geometry;  // an empty size: the caption sizes itself
    };
    // Positions count from the parent named in the row, so the controls inside GroupBox1 are
    // measured from the group and not from the dialog.
    const Place places[] = {
        {dialog->Label1, dialog, QRect(67, 8, 0, 0)},
        {dialog->Edit1, dialog, QRect(16, 24, 257, 21)},
        {dialog->GroupBox1, dialog, QRect(8, 56, 273, 97)},
        {dialog->Label3, dialog->GroupBox1, QRect(24, 30, 0, 0)},
        {dialog->Edit2, dialog->GroupBox1, QRect(48, 24, 217, 21)},
        {dialog->Label2, dialog->GroupBox1, QRect(16, 67, 0, 0)},
        {dialog->Edit4, dialog->GroupBox1, QRect(48, 64, 49, 21)},
        {dialog->Label4, dialog->GroupBox1, QRect(144, 67, 0, 0)},
        {dialog->Edit5, dialog->GroupBox1, QRect(200, 64, 65, 21)},
        {dialog->Button1, dialog, QRect(16, 160, 75, 25)},
        {dialog->Button2, dialog, QRect(200, 160, 75, 25)},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(p.control->parentWidget(), p.parent);
        EXPECT_EQ(p.control->pos(), p.geometry.topLeft());
        // Captions take their size from the font, so only their position is compared.
        if (!p.geometry.size().isEmpty()) {
            EXPECT_EQ(p.control->size(), p.geometry.size());
        }
    }
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Фамилия И О\\Организация"));
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("Адрес"));
    EXPECT_EQ(dialog->Label3->text(), QStringLiteral("Ул."));
    EXPECT_EQ(dialog->Label2->text(), QStringLiteral("Дом"));
    EXPECT_EQ(dialog->Label4->text(), QStringLiteral("Квартира"));
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Найти"));
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Закрыть"));

    // The chain starts at the search button and visits Edit4 and Edit5 before Edit2, which differs
    // from the order on the screen.
    const std::vector<QWidget*> order = {dialog->Button1, dialog->Edit1, dialog->Edit4,
                                         dialog->Edit5,   dialog->Edit2, dialog->Button2};
    EXPECT_EQ(tabOrder(dialog->Button1), order);

    // Fills a box without searching. If a key set off Button1, the filter would become FIO='ИВ*',
    // so an empty filter proves that no search ran.
    fill(QStringLiteral("ив"), QString(), QString(), QString());
    // Tried from a text box and from a button, because QDialog treats these keys specially: by
    // default Escape rejects it and Return or Enter clicks its default button.
    for (QWidget* target : {static_cast<QWidget*>(dialog->Edit1), static_cast<QWidget*>(dialog->Button2)}) {
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            target->setFocus();
            sendKey(target, key);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(table().Filter().isEmpty());
        }
    }
}

TEST_F(PartialSearchTest, HostileTextsNeitherCrashNorChangeTheStore)
{
    openDialog();
    // Taken before the first search, as the state that the store must still have at the end.
    const std::vector<Record> before = stored();
    // Quotes, brackets, wildcards, field names and statements that mean something to a filter or
    // query language, and two texts of 10000 characters. The one of apostrophes doubles in length
    // when it is quoted.
    const QString hostile[] = {
        QStringLiteral("'"),
        QStringLiteral("\"; '' \""),
        QStringLiteral("') or (FIO='"),
        QStringLiteral("*"),
        QStringLiteral("[FIO] = ' and ( ) ]["),
        QStringLiteral("'; DROP TABLE Phones; --"),
        QStringLiteral("1 OR 1=1"),
        QStringLiteral("DELETE FROM Phones"),
        QString(10000, QLatin1Char('\'')),
        QString(10000, QChar(0x0416)),
    };
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.left(40).toStdString());
        // Puts the text into one box at a time and leaves the other three empty, so a failure
        // points to a single condition.
        for (int box = 0; box < 4; ++box) {
            SCOPED_TRACE(box);
            boxes.clear();
            search(box == 0 ? text : QString(), box == 1 ? text : QString(), box == 2 ? text : QString(),
                   box == 3 ? text : QString());
            // Name and street take any text as a constant and filter by it. House and apartment
            // need a number, which none of the texts is, not even "1 OR 1=1"; they end in the
            // conversion error with filtering off.
            if (box < 2) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_TRUE(table().Filtered());
            } else {
                EXPECT_EQ(boxKinds(), std::vector{BoxRequest::Kind::Error});
                EXPECT_FALSE(table().Filtered());
            }
        }
    }
    // Closing turns filtering on once more, with the text of the last search that succeeded.
    dialog->close();
    EXPECT_EQ(stored(), before);
    // Counts the whole table, although the filter now in force asks for a street of 10000 letters.
    EXPECT_EQ(table().RecordCount(), 7);
}

TEST_F(PartialSearchTest, BoxesRefuseCharactersOutsideWindows1251)
{
    openDialog();
    for (QLineEdit* box : {dialog->Edit1, dialog->Edit2, dialog->Edit4, dialog->Edit5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        // Ё lies outside the main run of Cyrillic letters but belongs to Windows-1251. The small ж
        // stays small, as capitals are made by the search and not while typing.
        type(box, QStringLiteral("Ёж"));
        type(box, QString(QChar(0x2713)));                        // a check mark
        // Sent as one key event because the character takes two QChars; type() would split it into
        // two keystrokes with half a character each.
        sendKey(box, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));  // beyond the basic plane
        type(box, QStringLiteral("№1"));
        EXPECT_EQ(box->text(), QStringLiteral("Ёж№1"));

        // Pasting does not pass through key events, so the refusal is checked on this way in as
        // well.
        QGuiApplication::clipboard()->setText(QStringLiteral("日本"));
        box->paste();
        EXPECT_EQ(box->text(), QStringLiteral("Ёж№1"));
        // Quotation marks and the euro sign are in Windows-1251, so this paste goes in at the
        // cursor, after the typed text.
        QGuiApplication::clipboard()->setText(QStringLiteral("«€»"));
        box->paste();
        EXPECT_EQ(box->text(), QStringLiteral("Ёж№1«€»"));
    }
}

TEST(PartialSearchUpperCase, CapitalsStayInsideTheRepertoire)
{
    struct Case {
        QString typed, upper;
    };
    // Unicode's capital of the micro sign is the Greek letter Mu, which Windows-1251 lacks, so the
    // sign stays as it is. The Belarusian and Ukrainian letters have their capitals in the set,
    // and digits and punctuation do not change.
    const Case cases[] = {
        {QStringLiteral("ёлка Smith"), QStringLiteral("ЁЛКА SMITH")},
        {QStringLiteral("ўіїєґ"), QStringLiteral("ЎІЇЄҐ")},
        {QStringLiteral("µ"), QStringLiteral("µ")},
        {QStringLiteral("o'neil 5-й"), QStringLiteral("O'NEIL 5-Й")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(upperCased(c.typed), c.upper);
    }
}

TEST_F(PartialSearchTest, BoxesRefuseControlCharacters)
{
    openDialog();
    // The four boxes are separate controls, so each one is put through the shared check and named
    // in the trace.
    for (QLineEdit* box : {dialog->Edit1, dialog->Edit2, dialog->Edit4, dialog->Edit5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        expectControlCharactersRefused(box);
    }
}

}  // namespace
}  // namespace tarvik
