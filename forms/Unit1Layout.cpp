// The main window's menus and controls: places, sizes, fonts, colours,
// pointers and tooltips.
#include "assets/Assets.h"
#include "forms/DelayedToolTips.h"
#include "forms/EtchedGroupBox.h"
#include "forms/KeyPressEdit.h"
#include "forms/Unit1.h"
#include "platform/Cursors.h"
#include "platform/Fonts.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixed RGB values rather than roles of the system palette, so a control given one of these keeps
// it whatever the desktop's colour scheme.
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Purple(0x80, 0x00, 0x80);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Black(0x00, 0x00, 0x00);
const QColor Navy(0x00, 0x00, 0x80);
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor InactiveBorder(0xD4, 0xD0, 0xC8);
const QColor White(0xFF, 0xFF, 0xFF);

const QString Corsiva = QStringLiteral("Monotype Corsiva");
const QString SansSerif = QStringLiteral("MS Sans Serif");

// Widgets draw their text with different palette roles: labels use WindowText, edit boxes Text and
// buttons ButtonText. Setting all three lets one helper serve each kind of control. The other
// roles stay as they were, since the control's current palette is the starting point.
void setColours(QWidget* control, const QColor& text, const QColor& background = QColor())
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    // A default-constructed QColor is invalid, so a call without a background leaves the present
    // one alone. Edit boxes fill themselves with Base, plain widgets and group boxes with Window,
    // hence both roles.
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
    }
    control->setPalette(palette);
}

// Hands back the pointer with its own type, so a control can be created, placed and assigned in
// one expression. Coordinates are relative to the control's parent, not to the window.
template <class Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = place(new QLabel(parent), name, left, top, width, height);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A widget without a cursor of its own shows its parent's, and the client area has a wait
    // cursor; the helpers for labels, buttons and panels therefore set the arrow explicitly.
    control->setCursor(Qt::ArrowCursor);
    return control;
}

// A null name gives an empty icon, which is how SpeedButton6 is made without a picture.
QIcon glyph(const char* name)
{
    return name ? QIcon(tarvik::assets::glyph(QString::fromLatin1(name))) : QIcon();
}

QToolButton* toolButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                        const char* glyphName)
{
    auto* button = place(new QToolButton(parent), name, left, top, width, height);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(glyph(glyphName));
    // Leaves 3 pixels on each side of the picture: a 33 × 33 button gets a 27 × 27 icon.
    button->setIconSize(QSize(width - 6, height - 6));
    button->setFocusPolicy(Qt::NoFocus);  // tool buttons never take the focus
    button->setCursor(Qt::ArrowCursor);
    return button;
}

QPushButton* bitButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                       const char* glyphName)
{
    auto* button = place(new QPushButton(parent), name, left, top, width, height);
    button->setIcon(glyph(glyphName));
    // A wider margin than on the tool buttons, 5 pixels on each side: the 35 × 36 BitBtn1 gets a
    // 25 × 26 icon.
    button->setIconSize(QSize(width - 10, height - 10));
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The shape argument is a QFrame shape combined with a shadow, such as Box | Plain, as
// setFrameStyle takes it.
QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height, int shape)
{
    auto* frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameStyle(shape);
    frame->setCursor(Qt::ArrowCursor);
    return frame;
}

QLineEdit* readOnlyEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* edit = place(new QLineEdit(parent), name, left, top, width, height);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// Has to run before buildControls, which hands PopupMenu1 to the grid. The actions are only
// created and named here; nothing in this method connects them to a handler.
void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setAccessibleName(QStringLiteral("Главное меню"));
    // The caption "-" stands for a separator. It is returned and named like other items, so N6,
    // N25 and N22 hold real actions too.
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto submenu = [bar](const char* name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    N1 = submenu("N1", QStringLiteral("Данные"));
    N3 = item(N1, "N3", QStringLiteral("Добавить"));
    N4 = item(N1, "N4", QStringLiteral("Редактировать"));
    N5 = item(N1, "N5", QStringLiteral("Удалить"));
    N18 = item(N1, "N18", QStringLiteral("Обновить\\Восстановить"));
    N6 = item(N1, "N6", QStringLiteral("-"));
    N26 = item(N1, "N26", QStringLiteral("Экспорт данных через буфер обмена"));
    N25 = item(N1, "N25", QStringLiteral("-"));
    N7 = item(N1, "N7", QStringLiteral("Выход"));

    N2 = submenu("N2", QStringLiteral("Поиск"));
    N8 = item(N2, "N8", QStringLiteral("По Фамилии \\ Организации"));
    N9 = item(N2, "N9", QStringLiteral("По № телефона"));
    N10 = item(N2, "N10", QStringLiteral("По неполным данным"));

    N12 = submenu("N12", QStringLiteral("Сортировка"));
    N13 = item(N12, "N13", QStringLiteral("По фамилии\\Организации"));
    N14 = item(N12, "N14", QStringLiteral("По № телефона"));
    N15 = item(N12, "N15", QStringLiteral("По адресу"));

    // An action placed directly on the bar, with no menu to drop down. The item helper needs a
    // QMenu, so the object name is set by hand.
    N23 = bar->addAction(QStringLiteral("Помощь"));
    N23->setObjectName(QStringLiteral("N23"));

    N20 = submenu("N20", QStringLiteral("О программе..."));
    N11 = item(N20, "N11", QStringLiteral("Об Авторе..."));
    About1 = item(N20, "About1", QStringLiteral("About..."));
    N21 = item(N20, "N21", QStringLiteral("Лицензионное соглашение"));
    N22 = item(N20, "N22", QStringLiteral("-"));
    N19 = item(N20, "N19", QStringLiteral("Заставка"));

    // Owned by the window and not added to the bar, so it is reached through the grid. N16 and N17
    // repeat the captions of N4 and N5 but are separate actions: disabling or connecting one
    // leaves its twin unchanged.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N16 = item(PopupMenu1, "N16", QStringLiteral("Редактировать"));
    N17 = item(PopupMenu1, "N17", QStringLiteral("Удалить"));
}

// Needs Table1 and PopupMenu1 to exist already, and must itself come before buildToolTips and
// nameControls, which use the controls made here. Records reach the screen along the chain Table1,
// DataSource1, DBGrid1.
void TForm1::buildControls()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("ClientArea"));
    form->setFixedSize(690, 413);
    // A plain child widget does not paint its own background by default; without this the silver
    // set below would not show.
    form->setAutoFillBackground(true);
    // Font, colours and cursor set on the client area pass down to children that set none of their
    // own. Label3, for instance, takes its font and yellow text from here.
    form->setFont(tarvik::namedFont(Corsiva, 19));
    setColours(form, Yellow, Silver);
    form->setCursor(tarvik::sqlWaitCursor());
    setCentralWidget(form);
    setWindowIcon(tarvik::assets::programIcon());

    const QFont countFont = tarvik::namedFont(SansSerif, 11);
    const QFont corsiva19 = tarvik::namedFont(Corsiva, 19);

    // In the order of the window's control list: later controls lie above
    // earlier ones (Bevel1 above Label4).
    Label1 = label(form, "Label1", 128, 392, 0, 13);
    // Created zero pixels wide, so a text set on it becomes visible only once the label is resized
    // as well.
    Label1->setFont(countFont);
    setColours(Label1, Purple);

    Label2 = label(form, "Label2", 8, 392, 112, 13);
    Label2->setFont(countFont);
    setColours(Label2, Purple);
    Label2->setText(QStringLiteral("В базе данных сейчас"));

    SpeedButton1 = toolButton(form, "SpeedButton1", 656, 0, 33, 33, "exit");
    // Must follow the toolButton call, which has just set the arrow.
    SpeedButton1->setCursor(Qt::ForbiddenCursor);
    SpeedButton2 = toolButton(form, "SpeedButton2", 8, 8, 32, 33, "add");
    SpeedButton3 = toolButton(form, "SpeedButton3", 48, 8, 33, 32, "edit");
    SpeedButton4 = toolButton(form, "SpeedButton4", 88, 8, 33, 31, "delete");

    Label3 = label(form, "Label3", 578, 388, 109, 22);
    Label3->setText(tarvik::assets::authorTexts().signature);

    Label4 = label(form, "Label4", 248, 384, 0, 22);
    Label4->setFont(corsiva19);
    setColours(Label4, Red);
    // Comes after the font is set, because setStatusLine measures with it: the empty text gives
    // the label the width of one blank.
    setStatusLine(QString());

    // Lies over Label4, but a QFrame does not fill its background by default, so the status text
    // shows through the frame.
    Bevel1 = panel(form, "Bevel1", 240, 386, 329, 25, QFrame::Panel | QFrame::Raised);

    SpeedButton7 = toolButton(form, "SpeedButton7", 128, 8, 33, 31, "refresh");

    DataSource1 = new tarvik::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Table1);
    DBGrid1 = place(new tarvik::DBGrid(form), "DBGrid1", 0, 104, 689, 281);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->PopupMenu = PopupMenu1;
    DBGrid1->setCursor(Qt::PointingHandCursor);

    // A single black border around the first/last buttons.
    Panel1 = panel(form, "Panel1", 36, 48, 97, 49, QFrame::Box | QFrame::Plain);
    setColours(Panel1, Black);
    BitBtn1 = bitButton(Panel1, "BitBtn1", 7, 4, 35, 36, "first");
    BitBtn2 = bitButton(Panel1, "BitBtn2", 48, 4, 37, 36, "last");

    // Reaches down to row 104, the grid's first row, and covers it there because it is created
    // after DBGrid1.
    Panel2 = panel(form, "Panel2", 456, 61, 126, 44, QFrame::Panel | QFrame::Raised);
    SpeedButton6 = toolButton(Panel2, "SpeedButton6", 100, 7, 20, 30, nullptr);
    // Replaces the icon-only style from toolButton, under which the text would not be drawn.
    SpeedButton6->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton6->setText(QStringLiteral("< "));
    SpeedButton6->setFont(corsiva19);
    setColours(SpeedButton6, Black);
    SpeedButton6->setCursor(Qt::PointingHandCursor);
    Edit2 = readOnlyEdit(Panel2, "Edit2", 5, 7, 89, 30);
    Edit2->setFont(corsiva19);
    setColours(Edit2, Black, InactiveBorder);

    Panel3 = panel(form, "Panel3", 456, 10, 125, 42, QFrame::Panel | QFrame::Raised);
    Edit1 = readOnlyEdit(Panel3, "Edit1", 6, 6, 112, 30);
    Edit1->setFont(tarvik::namedFont(QStringLiteral("Times New Roman"), 19));
    setColours(Edit1, Navy, MoneyGreen);

    GroupBox1 = place(new QGroupBox(QStringLiteral("Поиск"), form), "GroupBox1", 172, 5, 277, 92);
    GroupBox1->setFont(corsiva19);
    setColours(GroupBox1, Red, Silver);
    etchGroupBox(GroupBox1);
    GroupBox1->setCursor(Qt::ArrowCursor);
    Edit3 = place(new KeyPressEdit(GroupBox1), "Edit3", 16, 43, 249, 28);
    // Without its own font and colours the box would inherit those of GroupBox1, red on silver.
    Edit3->setFont(tarvik::namedFont(Corsiva, 17));
    setColours(Edit3, Purple, White);

    // Each call puts its second control right after its first, so the calls must follow the chain
    // from start to end. The tool buttons are absent because they take no focus. The order equals
    // that of creation, but these calls keep it if controls are rearranged for stacking.
    QWidget::setTabOrder(DBGrid1, BitBtn1);
    QWidget::setTabOrder(BitBtn1, BitBtn2);
    QWidget::setTabOrder(BitBtn2, Edit2);
    QWidget::setTabOrder(Edit2, Edit1);
    QWidget::setTabOrder(Edit1, Edit3);

    // Fixed single border: the client area below the menu bar is 690 × 413.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The status line has its own copies of these texts, some worded differently (SpeedButton3,
// DBGrid1), so a new wording has to be entered in both places.
void TForm1::buildToolTips()
{
    toolTips_ = new DelayedToolTips(500, 2500, this);
    toolTips_->add(SpeedButton1, QStringLiteral("Выход"));
    toolTips_->add(SpeedButton2, QStringLiteral("Добавить запись"));
    toolTips_->add(SpeedButton3, QStringLiteral("Редактировать"));
    toolTips_->add(SpeedButton4, QStringLiteral("Удалить активную запись"));
    toolTips_->add(SpeedButton7, QStringLiteral("Обновить\\Восстановить Таблицу"));
    toolTips_->add(DBGrid1, QStringLiteral("Двойной щелчок для редактирования"));
    toolTips_->add(BitBtn1, QStringLiteral("В Начало Таблицы"));
    toolTips_->add(BitBtn2, QStringLiteral("В Конец Таблицы"));
    toolTips_->add(Edit2, QStringLiteral("Сегодня"));
    toolTips_->add(Edit1, QStringLiteral("Текущее время"));
}

// What a screen reader says for the controls that show a picture or a value
// rather than a caption: the tool and picture buttons their tooltips, the
// fields what they are.
void TForm1::nameControls()
{
    // The tooltip is read once, so buildToolTips must have run before; a tooltip changed later
    // does not reach the accessible name.
    const QList<QAbstractButton*> pictureButtons = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                                    SpeedButton7, BitBtn1, BitBtn2};
    for (QAbstractButton* button : pictureButtons)
        button->setAccessibleName(button->toolTip());
    // Not in the list above: it is given no tooltip, and its visible text "< " would tell a
    // listener nothing.
    SpeedButton6->setAccessibleName(QStringLiteral("Календарь"));
    Edit1->setAccessibleName(QStringLiteral("Текущее время"));
    Edit2->setAccessibleName(QStringLiteral("Сегодня"));
    Edit3->setAccessibleName(QStringLiteral("Поиск"));
    DBGrid1->setAccessibleName(QStringLiteral("Абоненты"));
}
