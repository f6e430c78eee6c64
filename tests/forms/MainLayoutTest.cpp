// The main window as it is built: caption and frame, menus, controls with
// their places, tooltips and pointers, and the count line after creation.
#include "forms/DelayedToolTips.h"
#include "forms/KeyPressEdit.h"
#include "platform/Cursors.h"
#include "errors/Error.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace tarvik {
namespace {

using MainLayoutTest = MainWindowTest;

// Searches all levels below the window by object name and returns null when nothing matches, so a
// caller that is unsure of the name must check before using the result.
QWidget* control(QWidget* window, const char* name)
{
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

TEST_F(MainLayoutTest, WindowHasItsCaptionFixedClientAreaAndNoMaximiseButton)
{
    openTown();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Телефонный справочник Тальминска 2006"));
    // The client size is checked both before and after showing, because the frame is added on
    // display and must not eat into the 690 by 413 area.
    EXPECT_EQ(form->centralWidget()->size(), QSize(690, 413));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    showWindow();
    // Available geometry leaves out space reserved by the desktop, such as a task bar, so the
    // centre is that of the usable area and not of the full screen.
    EXPECT_EQ(form->frameGeometry().center(), form->screen()->availableGeometry().center())
        << "the whole window, frame included, is centred";
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->centralWidget()->size(), QSize(690, 413));
    EXPECT_EQ(form->centralWidget()->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(MainLayoutTest, MenusHoldEveryItemInOrderWithoutShortcuts)
{
    openTown();
    struct Menu {
        const char* name;
        QString caption;
        // Each pair is an object name and its text. An empty text marks a separator, as with N6,
        // for which the text check is skipped.
        std::vector<std::pair<const char*, QString>> items;
    };
    const std::vector<Menu> menus = {
        {"N1", QStringLiteral("Данные"),
         {{"N3", QStringLiteral("Добавить")}, {"N4", QStringLiteral("Редактировать")},
          {"N5", QStringLiteral("Удалить")}, {"N18", QStringLiteral("Обновить\\Восстановить")}, {"N6", {}},
          {"N26", QStringLiteral("Экспорт данных через буфер обмена")}, {"N25", {}}, {"N7", QStringLiteral("Выход")}}},
        {"N2", QStringLiteral("Поиск"),
         {{"N8", QStringLiteral("По Фамилии \\ Организации")}, {"N9", QStringLiteral("По № телефона")},
          {"N10", QStringLiteral("По неполным данным")}}},
        {"N12", QStringLiteral("Сортировка"),
         {{"N13", QStringLiteral("По фамилии\\Организации")}, {"N14", QStringLiteral("По № телефона")},
          {"N15", QStringLiteral("По адресу")}}},
        {"N20", QStringLiteral("О программе..."),
         {{"N11", QStringLiteral("Об Авторе...")}, {"About1", QStringLiteral("About...")},
          {"N21", QStringLiteral("Лицензионное соглашение")}, {"N22", {}}, {"N19", QStringLiteral("Заставка")}}},
        {"PopupMenu1", QString(), {{"N16", QStringLiteral("Редактировать")}, {"N17", QStringLiteral("Удалить")}}},
    };
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.name);
        auto* found = form->findChild<QMenu*>(QString::fromLatin1(menu.name));
        ASSERT_NE(found, nullptr);
        // The pop-up menu is listed with an empty caption, meaning that its title is not compared.
        if (!menu.caption.isEmpty()) {
            EXPECT_EQ(found->title(), menu.caption);
        }
        const QList<QAction*> actions = found->actions();
        // Stops the test on a different number of items, since the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(actions.size(), qsizetype(menu.items.size()));
        for (size_t i = 0; i < menu.items.size(); ++i) {
            EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(menu.items[i].first));
            EXPECT_EQ(actions[i]->isSeparator(), menu.items[i].second.isEmpty());
            if (!menu.items[i].second.isEmpty()) {
                EXPECT_EQ(actions[i]->text(), menu.items[i].second);
            }
            // No item may bring a shortcut of its own; an added one could compete with the keys
            // that the window and the grid already handle, such as F1 and Del.
            EXPECT_TRUE(actions[i]->shortcut().isEmpty());
        }
    }

    // The bar: four submenus and "Помощь", a command of its own, before the last.
    QStringList bar;
    // An entry with a submenu is named after that menu and a plain command after its action, so
    // both kinds can be compared in one list.
    for (QAction* action : form->menuBar()->actions())
        bar << (action->menu() ? action->menu()->objectName() : action->objectName());
    EXPECT_EQ(bar, QStringList({"N1", "N2", "N12", "N23", "N20"}));
    EXPECT_EQ(form->N23->text(), QStringLiteral("Помощь"));
    // The grid must hold this very menu object, since its right button opens whatever PopupMenu
    // points to.
    EXPECT_EQ(form->DBGrid1->PopupMenu, form->PopupMenu1);
}

TEST_F(MainLayoutTest, ControlsSitAtTheirPlaces)
{
    openTown();
    struct Place {
        const char* name;
        const char* parent;
        QRect rect;
    };
    // Positions are relative to the parent named in the same row. BitBtn2 at 48, 4 inside Panel1
    // at 36, 48 therefore lies at about 84, 52 in the client area.
    const Place places[] = {
        {"Label2", "ClientArea", {8, 392, 112, 13}},
        {"SpeedButton1", "ClientArea", {656, 0, 33, 33}},
        {"SpeedButton2", "ClientArea", {8, 8, 32, 33}},
        {"SpeedButton3", "ClientArea", {48, 8, 33, 32}},
        {"SpeedButton4", "ClientArea", {88, 8, 33, 31}},
        {"Label3", "ClientArea", {578, 388, 109, 22}},
        {"Bevel1", "ClientArea", {240, 386, 329, 25}},
        {"SpeedButton7", "ClientArea", {128, 8, 33, 31}},
        {"DBGrid1", "ClientArea", {0, 104, 689, 281}},
        {"Panel1", "ClientArea", {36, 48, 97, 49}},
        {"BitBtn1", "Panel1", {7, 4, 35, 36}},
        {"BitBtn2", "Panel1", {48, 4, 37, 36}},
        {"Panel2", "ClientArea", {456, 61, 126, 44}},
        {"SpeedButton6", "Panel2", {100, 7, 20, 30}},
        {"Edit2", "Panel2", {5, 7, 89, 30}},
        {"Panel3", "ClientArea", {456, 10, 125, 42}},
        {"Edit1", "Panel3", {6, 6, 112, 30}},
        {"GroupBox1", "ClientArea", {172, 5, 277, 92}},
        {"Edit3", "GroupBox1", {16, 43, 249, 28}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        QWidget* widget = control(form.get(), place.name);
        // Stops here on a missing control, before its parent and geometry are read through the
        // pointer.
        ASSERT_NE(widget, nullptr);
        // The parent is checked as well, because the same rectangle under another parent would be
        // a different place on the screen.
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(place.parent));
        EXPECT_EQ(widget->geometry(), place.rect);
    }
    // The two labels that size themselves keep their corner and height.
    EXPECT_EQ(form->Label1->pos(), QPoint(128, 392));
    EXPECT_EQ(form->Label1->height(), 13);
    EXPECT_EQ(form->Label4->pos(), QPoint(248, 384));
    EXPECT_EQ(form->Label4->height(), 22);
    // Bevel1 lies above the status line.
    EXPECT_EQ(form->centralWidget()->childAt(QPoint(300, 390)), form->Bevel1);

    EXPECT_EQ(form->Label2->text(), QStringLiteral("В базе данных сейчас"));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Поиск"));
    EXPECT_EQ(form->SpeedButton6->text(), QStringLiteral("< "));
    EXPECT_FALSE(form->Label3->text().isEmpty());
    EXPECT_TRUE(form->Label4->text().isEmpty());
    EXPECT_TRUE(form->Edit1->isReadOnly());
    EXPECT_TRUE(form->Edit2->isReadOnly());
    // These buttons show a picture alone, so a missing icon would leave them blank.
    for (QToolButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4,
                                form->SpeedButton7}) {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    }
    // The same holds for the two push buttons, which have no icon-only style here and must simply
    // have an empty text.
    for (QPushButton* button : {form->BitBtn1, form->BitBtn2}) {
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    }
}

TEST_F(MainLayoutTest, TenControlsShowTooltipsForTwoAndAHalfSeconds)
{
    openTown();
    const std::pair<const char*, QString> tips[] = {
        {"SpeedButton1", QStringLiteral("Выход")},
        {"SpeedButton2", QStringLiteral("Добавить запись")},
        {"SpeedButton3", QStringLiteral("Редактировать")},
        {"SpeedButton4", QStringLiteral("Удалить активную запись")},
        {"SpeedButton7", QStringLiteral("Обновить\\Восстановить Таблицу")},
        {"DBGrid1", QStringLiteral("Двойной щелчок для редактирования")},
        {"BitBtn1", QStringLiteral("В Начало Таблицы")},
        {"BitBtn2", QStringLiteral("В Конец Таблицы")},
        {"Edit2", QStringLiteral("Сегодня")},
        {"Edit1", QStringLiteral("Текущее время")},
    };
    int withTip = 0;
    // Counting every widget below the client area catches an extra tooltip, which the table of ten
    // expected texts alone would miss.
    for (QWidget* widget : form->centralWidget()->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            ++withTip;
    }
    EXPECT_EQ(withTip, 10);
    for (const auto& [name, text] : tips) {
        SCOPED_TRACE(name);
        QWidget* widget = control(form.get(), name);
        EXPECT_EQ(widget->toolTip(), text);
        // The duration is in milliseconds. Without an explicit value Qt derives the time from the
        // length of the text, so the ten would differ.
        EXPECT_EQ(widget->toolTipDuration(), 2500);
    }
}

// The pointer rests on a row and the right button opens the pop-up menu
// before the tooltip's time has come: the tooltip must not come up over the
// menu, nor stay over a dialog the menu opens.
TEST_F(MainLayoutTest, TheGridsTooltipNeverCoversItsMenuOrADialog)
{
    openTown();
    showWindow();
    form->activateWindow();
    QApplication::processEvents();
    // The pointer comes to rest on the grid.
    const QPoint onARow = form->DBGrid1->geometry().topLeft() + QPoint(100, 60);
    // The hover is imitated by this attribute and the enter event below, so the test does not
    // depend on where the real pointer is.
    form->DBGrid1->setAttribute(Qt::WA_UnderMouse);
    QEnterEvent enter(QPointF(100, 60), QPointF(100, 60), QPointF(form->DBGrid1->mapToGlobal(QPoint(100, 60))));
    QApplication::sendEvent(form->DBGrid1, &enter);

    // Both flags start with the failing value, so the test cannot pass if the timer callback did
    // not run while the menu was up.
    bool menuOpen = false;
    bool tipOverMenu = true;
    // The results are checked straight after the mouse events are sent, so the look at the menu
    // has to happen from a timer that fires while the menu is still open.
    QTimer::singleShot(900, form.get(), [&] {
        QWidget* menu = QApplication::activePopupWidget();
        menuOpen = menu == form->PopupMenu1;
        tipOverMenu = QToolTip::isVisible();
        // Closing the menu lets the mouse event that opened it return; without this the test would
        // wait for a user.
        if (menu)
            menu->close();
    });
    sendPointer(QEvent::MouseButtonPress, onARow, Qt::RightButton);
    sendPointer(QEvent::MouseButtonRelease, onARow, Qt::RightButton);
    EXPECT_TRUE(menuOpen);
    EXPECT_FALSE(tipOverMenu);

    // A tooltip already shown goes away when a dialog opens.
    QToolTip::showText(form->DBGrid1->mapToGlobal(QPoint(100, 60)), form->DBGrid1->toolTip(), form->DBGrid1);
    // Makes sure there is a tooltip to hide; otherwise the check after the dialog opens would pass
    // without proving anything.
    ASSERT_TRUE(QToolTip::isVisible());
    QDialog dialog(form.get());
    // Shown without its own event loop, so the call returns and the tooltip can be checked while
    // the dialog is open.
    dialog.show();
    EXPECT_FALSE(QToolTip::isVisible());
    dialog.close();
}

TEST_F(MainLayoutTest, PointerShapesFollowTheControlUnderIt)
{
    openTown();
    // A Qt widget with no pointer of its own takes its parent's, so the arrows expected below must
    // be set on the controls or on a parent between them and this area.
    EXPECT_EQ(form->centralWidget()->cursor().shape(), sqlWaitCursor().shape());
    const std::pair<const char*, Qt::CursorShape> shapes[] = {
        {"DBGrid1", Qt::PointingHandCursor},  {"SpeedButton6", Qt::PointingHandCursor},
        {"SpeedButton1", Qt::ForbiddenCursor}, {"SpeedButton2", Qt::ArrowCursor},
        {"SpeedButton3", Qt::ArrowCursor},     {"SpeedButton4", Qt::ArrowCursor},
        {"SpeedButton7", Qt::ArrowCursor},     {"Label3", Qt::ArrowCursor},
        {"Panel1", Qt::ArrowCursor},           {"GroupBox1", Qt::ArrowCursor},
    };
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control(form.get(), name)->cursor().shape(), shape);
    }
}

// Covers what construction alone does, before any activation: the table is open and counted, while
// the date and time boxes are still empty.
TEST_F(MainLayoutTest, CreationOpensTheTableCountsAndSwitchesToRussian)
{
    openTown();
    EXPECT_TRUE(table().Active());
    // The global pointer is set during creation and must be null again once the form is destroyed,
    // as the last check shows.
    EXPECT_EQ(Form1, form.get());
    EXPECT_EQ(RecordTotal, 7);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("7  записей"));
    // The label must be exactly as wide as its text needs, so its width has to be adjusted after
    // the count is written.
    EXPECT_EQ(form->Label1->width(), form->Label1->sizeHint().width());
    EXPECT_EQ(KeyboardLayouts::current().activeLayoutName(), QStringLiteral("00000419"));
    // No sort has been chosen yet, so the records appear in the order of their numbers.
    EXPECT_EQ(viewNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    form.reset();
    EXPECT_EQ(Form1, nullptr);
}

// A table without records is a valid start: the window opens and shows 0 without an error.
TEST_F(MainLayoutTest, EmptyDirectoryCountsZero)
{
    openWith({});
    EXPECT_EQ(RecordTotal, 0);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("0  записей"));
}

TEST_F(MainLayoutTest, MissingDirectoryMakesNoWindow)
{
    store->setAsPhones();  // no file made
    // Clears any earlier value, so the null check after the throw speaks about this attempt alone.
    Form1 = nullptr;
    // The error must leave makeWindow so the caller learns of it, with no half-built form left in
    // the global pointer and no table left open.
    EXPECT_THROW(makeWindow(), Error);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(directory->Active());
}

}  // namespace
}  // namespace tarvik
