// Every window as a screen reader reads it through Qt's accessibility
// interfaces: each control shown has a role and a name, the controls that
// show a picture or a value instead of a caption included, and the message
// boxes are alerts that carry their text.
#include "forms/KeyPressEdit.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "platform/QtPrinting.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/Cp1251LineEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace tarvik {
namespace {

// Parts that only hold or frame others: a screen reader passes over them
// (a group without a caption among them).
bool framesOnly(QAccessible::Role role)
{
    // A control whose role is listed here may go without a name, so a role added to the list
    // exempts all controls of that role. Any role that is not listed falls through to false and
    // needs a name.
    switch (role) {
    case QAccessible::Grouping:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Border:
    case QAccessible::Separator:
        return true;
    default:
        return false;
    }
}

// Parts whose name is the text they show: showing none, there is nothing to read.
bool showsItsText(QAccessible::Role role)
{
    return role == QAccessible::StaticText || role == QAccessible::Cell || role == QAccessible::ListItem;
}

// Every control shown under `iface` without a role or a name, as
// "path: role" lines.
void collectUnnamed(QAccessibleInterface* iface, const QString& path, QStringList& unnamed, int depth = 0)
{
    // A null, invalid or invisible interface ends the walk there together with everything below
    // it, so the children of a hidden panel are not reported. The depth limit of 30 keeps the
    // recursion finite even if an interface should lead back to one of its ancestors.
    if (!iface || !iface->isValid() || iface->state().invisible || depth > 30)
        return;
    const QAccessible::Role role = iface->role();
    // Trimmed, so a name made only of spaces counts as no name.
    const QString name = iface->text(QAccessible::Name).trimmed();
    QString here = path;
    // The root's name is both the starting path and added here, so child 2 called Edit1 in a
    // window W reads "W/W[2]/Edit1". A part without an object name adds nothing and is told apart
    // by its index alone.
    if (QObject* object = iface->object(); object && !object->objectName().isEmpty())
        here += u'/' + object->objectName();
    // A missing role is reported first and by itself, so a part adds at most one line to the list.
    if (role == QAccessible::NoRole)
        unnamed.append(here + QStringLiteral(": no role"));
    else if (name.isEmpty() && !framesOnly(role) && !showsItsText(role))
        unnamed.append(here + QStringLiteral(": role 0x") + QString::number(role, 16));
    // The child may be null; the check at the top of the next call covers that.
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), here + u'[' + QString::number(i) + u']', unnamed, depth + 1);
}

// Returns the lines instead of a count, so that comparing them with an empty list prints the path
// of each offending control when a test fails.
QStringList unnamedIn(QWidget* window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), unnamed);
    return unnamed;
}

// The control must have an accessible interface, because the result is used unchecked. Visibility
// plays no part here, unlike in collectUnnamed.
QString nameOf(QObject* control)
{
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

class AccessibleNamesTest : public MainWindowTest {};

TEST_F(AccessibleNamesTest, EveryControlOfTheMainWindowHasARoleAndAName)
{
    // The window has to be on screen before the walk: collectUnnamed skips whatever is invisible,
    // and a window not yet shown would pass without being examined.
    openTown();
    showWindow();
    form->FormActivate();
    QApplication::processEvents();

    EXPECT_EQ(unnamedIn(form.get()), QStringList());

    // The controls that show a picture or a value read as the tooltip or the
    // field they are.
    const std::vector<std::pair<QObject*, QString>> names = {
        {form->SpeedButton1, QStringLiteral("Выход")},
        {form->SpeedButton2, QStringLiteral("Добавить запись")},
        {form->SpeedButton3, QStringLiteral("Редактировать")},
        {form->SpeedButton4, QStringLiteral("Удалить активную запись")},
        {form->SpeedButton7, QStringLiteral("Обновить\\Восстановить Таблицу")},
        {form->BitBtn1, QStringLiteral("В Начало Таблицы")},
        {form->BitBtn2, QStringLiteral("В Конец Таблицы")},
        {form->Edit1, QStringLiteral("Текущее время")},
        {form->Edit2, QStringLiteral("Сегодня")},
        {form->Edit3, QStringLiteral("Поиск")},
    };
    // The control's object name is added to the failure text, since the two captions compared do
    // not tell which member they came from.
    for (const auto& [control, name] : names)
        EXPECT_EQ(nameOf(control), name) << control->objectName().toStdString();

    // The fields still read their values, the grid its records.
    QAccessibleInterface* clock = QAccessible::queryAccessibleInterface(form->Edit1);
    // Name and value are separate texts: the name stays the fixed caption checked above, while the
    // value follows what the field shows.
    EXPECT_EQ(clock->text(QAccessible::Value), form->Edit1->text());
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->DBGrid1);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Description),
              QStringLiteral("Записей: 7. Двойной щелчок для редактирования"));
}

TEST_F(AccessibleNamesTest, EveryControlOfEveryOtherWindowHasARoleAndAName)
{
    openTown();
    showWindow();
    // Holds a function that makes the window, not the window itself, so that each one is built
    // inside the loop and is gone before the next is made.
    struct Window {
        const char* what;
        std::function<QWidget*(TForm1* owner)> make;
    };
    const std::vector<Window> windows = {
        {"edit dialog", [](TForm1* owner) { return new TForm2(*owner->Table1, owner); }},
        {"add dialog", [](TForm1* owner) { return new TForm3(*owner->Table1, {}, owner); }},
        {"author screen", [](TForm1* owner) { return new TForm4(owner); }},
        {"partial-data search", [](TForm1* owner) { return new TForm5(*owner->Table1, owner); }},
        {"splash", [](TForm1*) { return new TForm6(); }},
        {"splash replay", [](TForm1* owner) { return new TForm7(owner); }},
        {"About screen", [](TForm1* owner) { return new TForm8(owner); }},
        {"licence", [](TForm1* owner) { return new TForm9(owner); }},
        {"clipboard export", [](TForm1* owner) { return new TForm10(*owner->DBGrid1, owner); }},
        {"calendar", [](TForm1* owner) { return new TForm11(owner); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        // Most of these windows have the main window as their parent. Deleting one here also takes
        // it off the parent's list of children, so it is not deleted a second time with the main
        // window.
        std::unique_ptr<QWidget> window(w.make(form.get()));
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(unnamedIn(window.get()), QStringList());
        window->hide();
    }
}

TEST_F(AccessibleNamesTest, DialogBoxesAreNamedByTheirLabels)
{
    openTown();
    // These dialogs are never shown, which is enough for nameOf. As locals they are destroyed
    // before the main window that is their parent.
    TForm2 edit(*form->Table1, form.get());
    TForm3 add(*form->Table1, {}, form.get());
    TForm5 search(*form->Table1, form.get());
    const std::vector<std::pair<QObject*, QString>> names = {
        {edit.DBEdit2, QStringLiteral("Фамилия\\Организация")},
        {edit.DBEdit1, QStringLiteral("№ телефона")},
        {edit.DBEdit5, QStringLiteral("Адрес")},
        {edit.DBEdit3, QStringLiteral("Дом")},
        {edit.DBEdit4, QStringLiteral("Квартира")},
        {add.Edit1, QStringLiteral("Фамилия И О\\Организация")},
        {add.Edit2, QStringLiteral("№ телефона")},
        {add.Edit3, QStringLiteral("Ул.")},
        {add.Edit4, QStringLiteral("Дом")},
        {add.Edit5, QStringLiteral("Квартира")},
        {search.Edit1, QStringLiteral("Фамилия И О\\Организация")},
        {search.Edit2, QStringLiteral("Ул.")},
        {search.Edit4, QStringLiteral("Дом")},
        {search.Edit5, QStringLiteral("Квартира")},
    };
    // The parent's name is printed as well because the add and search dialogs both have an Edit1,
    // an Edit2 and so on.
    for (const auto& [control, name] : names)
        EXPECT_EQ(nameOf(control), name) << control->parent()->objectName().toStdString() << "/"
                                         << control->objectName().toStdString();
}

// The boxes are shown for real here: each is read while it is open, then closed.
TEST_F(AccessibleNamesTest, MessageBoxesAreAlertsThatCarryTheirText)
{
    // With no answerer set the boxes open as real modal windows, which is what the timer below
    // looks for.
    setBoxAnswerer({});
    // The text is what the box is expected to carry, which can differ from what was passed in: the
    // error box ends "Table1: Нет записи" with a full stop, while the other boxes leave their text
    // as it was.
    struct Box {
        const char* what;
        std::function<void()> show;
        QString text;
    };
    const std::vector<Box> shownBoxes = {
        {"ShowMessage", [] { ShowMessage(QStringLiteral("Не балуйся...")); }, QStringLiteral("Не балуйся...")},
        {"warning", [] { MessageDlgWarningYesNo(QStringLiteral("Удалить?")); }, QStringLiteral("Удалить?")},
        {"grid's confirmation", [] { ConfirmDelete(QStringLiteral("Delete record?")); },
         QStringLiteral("Delete record?")},
        {"error box", [] { ShowErrorBox(QStringLiteral("Table1: Нет записи")); }, QStringLiteral("Table1: Нет записи.")},
        {"start-up failure", [] { ShowApplicationError(QStringLiteral("Нет файла")); }, QStringLiteral("Нет файла")},
    };
    for (const Box& box : shownBoxes) {
        SCOPED_TRACE(box.what);
        QAccessible::Role role = QAccessible::NoRole;
        QString description;
        QStringList unnamed;
        // The timer has to be started before the box is opened, because the call that opens it
        // returns only once the box is closed. The timer fires inside the box's own event loop,
        // while the captured locals are still alive.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* shown = qobject_cast<QMessageBox*>(modal);
            // Some other modal window is closed before giving up; left open, it would keep
            // box.show() from returning and the test would hang.
            if (!shown) {
                ADD_FAILURE() << "no message box is open";
                if (modal)
                    modal->close();
                return;
            }
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(shown);
            role = iface->role();
            description = iface->text(QAccessible::Description);
            unnamed = unnamedIn(shown);
            // Comes last, since the click ends the box and everything about it must have been read
            // by then. Which button it is does not matter: the answer is not used.
            shown->buttons().back()->click();
        });
        box.show();
        EXPECT_EQ(role, QAccessible::AlertMessage);
        EXPECT_EQ(description, box.text);
        EXPECT_EQ(unnamed, QStringList());
    }
}

TEST_F(AccessibleNamesTest, TheInputBoxLineIsNamedByItsPrompt)
{
    setBoxAnswerer({});
    QString lineName;
    QStringList unnamed;
    // Started ahead of InputBox for the same reason as with the message boxes: the call blocks
    // until the dialog is closed from in here.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* line = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        if (!line) {
            ADD_FAILURE() << "no input box is open";
            if (dialog)
                dialog->close();
            return;
        }
        lineName = nameOf(line);
        unnamed = unnamedIn(dialog);
        // The line and the dialog are read before this; afterwards only the copied strings are
        // used.
        dialog->close();
    });
    InputBox(QStringLiteral("Поиск по Фамилии\\Организации"), QStringLiteral("Введите фамилию"), QString());
    EXPECT_EQ(lineName, QStringLiteral("Введите фамилию"));
    EXPECT_EQ(unnamed, QStringList());
}

}  // namespace
}  // namespace tarvik
