// The main window's commands: browsing, sort orders, searches, deleting and
// opening the other windows.
#include "directory/Table.h"
#include "forms/KeyPressEdit.h"
#include "forms/OtherWindows.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "platform/MessageBoxes.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// The last texts searched for, by name and by number. Both the find commands and the search box
// write them, so a search made one way replaces the text left by the other.
QString NameSearchText;
QString PhoneSearchText;

const QString DeleteWarningA = QStringLiteral(
    "Разработчик этой программы, настоятельно рекомендует Вам не удалять записи, т.к. это может нарушить "
    "целостность БД и привести к некорректной работе программы.  Советую, просто отредактировать эту запись.    "
    "Вы действительно хотите удалить активную запись?");
// Differs from DeleteWarningA by one space less before the last advice; N17Click shows this one,
// N5Click and SpeedButton4Click the other.
const QString DeleteWarningB = QStringLiteral(
    "Разработчик этой программы, настоятельно рекомендует Вам не удалять записи, т.к. это может нарушить "
    "целостность БД и привести к некорректной работе программы. Советую, просто отредактировать эту запись.    "
    "Вы действительно хотите удалить активную запись?");

namespace {

// The name field holds 30 characters; a longer search text is cut to them.
const int NameWidth = 30;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

template <class Form>
void showModal(Form* form)
{
    form->ShowModal();
}

}  // namespace

// The handler is called through run, not directly. With this window as the connection's context,
// Qt drops the connection when the window is destroyed.
QAction* TForm1::command(QAction* action, Handler handler)
{
    connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    return action;
}

void TForm1::connectClick(QToolButton* button, Handler handler)
{
    connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
}

void TForm1::connectClick(QPushButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this, [this, handler] { run(handler); });
}

// To be called once, after the actions and buttons exist: each call adds new connections, so a
// second one would run every command twice per click.
void TForm1::wireCommands()
{
    command(N3, &TForm1::N3Click);
    command(N4, &TForm1::N4Click);
    command(N5, &TForm1::N5Click);
    command(N18, &TForm1::N18Click);
    command(N26, &TForm1::N26Click);
    command(N7, &TForm1::N7Click);
    command(N8, &TForm1::N8Click);
    command(N9, &TForm1::N9Click);
    command(N10, &TForm1::N10Click);
    command(N13, &TForm1::N13Click);
    command(N14, &TForm1::N14Click);
    command(N15, &TForm1::N15Click);
    command(N23, &TForm1::N23Click);
    command(N11, &TForm1::N11Click);
    command(About1, &TForm1::About1Click);
    command(N21, &TForm1::N21Click);
    command(N19, &TForm1::N19Click);
    command(N16, &TForm1::N16Click);
    command(N17, &TForm1::N17Click);

    connectClick(SpeedButton1, &TForm1::SpeedButton1Click);
    connectClick(SpeedButton2, &TForm1::SpeedButton2Click);
    connectClick(SpeedButton3, &TForm1::SpeedButton3Click);
    connectClick(SpeedButton4, &TForm1::SpeedButton4Click);
    connectClick(SpeedButton6, &TForm1::SpeedButton6Click);
    connectClick(SpeedButton7, &TForm1::SpeedButton7Click);
    connectClick(BitBtn1, &TForm1::BitBtn1Click);
    connectClick(BitBtn2, &TForm1::BitBtn2Click);

    // The search box's character event runs before the box takes the
    // character; a failure keeps the character out of the box.
    Edit3->OnKeyPress = [this](QChar key) { Edit3KeyPress(key); };

    // Failures of the grid's key handler are not caught here: a failed delete
    // command must stop the grid's own deletion that follows it.
    DBGrid1->OnKeyDown = [this](QKeyEvent* event) { DBGrid1KeyDown(event); };
    // Unlike the two key handlers above, the double click goes through run, the way menu and
    // button commands do.
    DBGrid1->OnDblClick = [this] { run(&TForm1::DBGrid1DblClick); };
    // Asked for the grid's own deletion; an answer other than Ok refuses it. The warnings of
    // deleteCurrentRecord are a separate question.
    DBGrid1->OnConfirmDelete = [] {
        return tarvik::ConfirmDelete(QStringLiteral("Delete record?")) == tarvik::BoxAnswer::Ok;
    };
}

// Browsing.

void TForm1::BitBtn1Click()
{
    Table1->First();
}

void TForm1::BitBtn2Click()
{
    Table1->Last();
}

void TForm1::N13Click()
{
    Table1->SetIndexFieldNames(QStringLiteral("FIO"));
    Table1->Refresh();
}

void TForm1::N14Click()
{
    Table1->SetIndexFieldNames(QStringLiteral("NT"));
    Table1->Refresh();
}

void TForm1::N15Click()
{
    Table1->SetIndexFieldNames(QStringLiteral("Ul;Ndo;Nko"));
    Table1->Refresh();
}

void TForm1::N18Click()
{
    // Switching the filter off also makes the first record current.
    Table1->Refresh();
    Table1->SetFiltered(false);
}

void TForm1::SpeedButton7Click()
{
    N18Click();
}

void TForm1::N7Click()
{
    close();
}

void TForm1::SpeedButton1Click()
{
    close();
}

// Searching.

void TForm1::N8Click()
{
    // Cut before the lookup, as no stored name can be longer than the field: a text of 35
    // characters is searched by its first 30.
    NameSearchText = tarvik::InputBox(QStringLiteral("Поиск по Фамилии\\Организации"),
                                      QStringLiteral("Укажите фамилию или организацию"), QString())
                         .left(NameWidth);
    // An empty answer makes no lookup and no message. Otherwise the start of a name is enough, in
    // capitals or not: "поч" finds "Почта".
    if (!NameSearchText.isEmpty()
        && !Table1->Locate(QStringLiteral("FIO"), NameSearchText, {.caseInsensitive = true, .partialKey = true}))
        tarvik::ShowMessage(QStringLiteral("Запись не сушествует"));
    // Done whatever the answer and the result, so even an empty answer leaves the list sorted by
    // name.
    Table1->SetIndexFieldNames(QStringLiteral("FIO"));
}

void TForm1::N9Click()
{
    PhoneSearchText = tarvik::InputBox(QStringLiteral("Поиск по по номеру телефона"),
                                       QStringLiteral("Введите номер телефона"), QString());
    // No options here: the entered number is looked up as it stands, while the search box also
    // accepts its beginning. The sort order stays as it was.
    if (!PhoneSearchText.isEmpty() && !Table1->Locate(QStringLiteral("NT"), PhoneSearchText, {}))
        tarvik::ShowMessage(QStringLiteral("Нет такого Номера телефона"));
}

void TForm1::Edit3KeyPress(QChar Key)
{
    // The search text is what the box will show once it takes the character.
    // Control characters (Backspace, Enter, Esc, Ctrl+letter) make no lookup.
    const QString searchText = Edit3->textAfterKey(Key);
    const bool lookup = Key.category() != QChar::Other_Control;
    // The key just typed, not the whole text, chooses the field: with 12 in the box, 3 looks up NT
    // for a number that starts with 123, while a letter starts a lookup in FIO.
    if (isDigit(Key)) {
        Table1->SetIndexFieldNames(QString());
        PhoneSearchText = searchText;
        // The result is ignored in both branches: while the user is still typing, a miss calls for
        // no message.
        Table1->Locate(QStringLiteral("NT"), PhoneSearchText, {.partialKey = true});
    } else {
        // Backspace and the other control characters come here too, as they are not digits: they
        // skip the lookup and leave NameSearchText alone, but still sort by FIO.
        if (lookup) {
            NameSearchText = searchText.left(NameWidth);
            Table1->Locate(QStringLiteral("FIO"), NameSearchText, {.caseInsensitive = true, .partialKey = true});
        }
        Table1->SetIndexFieldNames(QStringLiteral("FIO"));
    }
}

// Deleting.

void TForm1::deleteCurrentRecord(const QString& warning)
{
    // Just the deletion depends on the answer. The lines after it run for No as well, so the count
    // shown is read anew from the table each time.
    if (tarvik::MessageDlgWarningYesNo(warning) == tarvik::BoxAnswer::Yes)
        Table1->Delete();
    Table1->Refresh();
    RecordTotal = Table1->RecordCount();
    ShowCountLine(RecordTotal, QStringLiteral("  записей!!!"));
}

void TForm1::N5Click()
{
    deleteCurrentRecord(DeleteWarningA);
}

void TForm1::N17Click()
{
    deleteCurrentRecord(DeleteWarningB);
}

void TForm1::SpeedButton4Click()
{
    deleteCurrentRecord(DeleteWarningA);
}

// Opening the other windows (made at start-up, or here if the command comes
// first); each is modal and the command ends when it closes.

void TForm1::N3Click()
{
    showModal(AddDialog());
}

void TForm1::SpeedButton2Click()
{
    showModal(AddDialog());
}

void TForm1::N4Click()
{
    showModal(EditDialog());
}

void TForm1::N16Click()
{
    showModal(EditDialog());
}

void TForm1::SpeedButton3Click()
{
    showModal(EditDialog());
}

void TForm1::DBGrid1DblClick()
{
    showModal(EditDialog());
}

void TForm1::N10Click()
{
    showModal(SearchDialog());
}

void TForm1::N26Click()
{
    showModal(ExportDialog());
}

void TForm1::N11Click()
{
    showModal(madeOnFirstUse(Form4, this));
}

void TForm1::About1Click()
{
    showModal(madeOnFirstUse(Form8, this));
}

void TForm1::N21Click()
{
    showModal(madeOnFirstUse(Form9, this));
}

void TForm1::N19Click()
{
    showModal(madeOnFirstUse(Form7, this));
}

void TForm1::SpeedButton6Click()
{
    // The calendar window is kept between openings, which TForm11::showEvent counts on: only its
    // first showing sets the place, and the selection stays as the user left it.
    showModal(madeOnFirstUse(Form11, this));
}
