#include "forms/Unit1.h"

#include "directory/Table.h"
#include "forms/FramePlacement.h"
#include "forms/KeyPressEdit.h"
#include "platform/Application.h"
#include "platform/DocumentLauncher.h"
#include "platform/KeyboardLayouts.h"
#include "platform/MessageBoxes.h"
#include "widgets/DataSource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

TForm1* Form1 = nullptr;
int RecordTotal = 0;
const QString QuitWithoutChangeQuestion =
    QStringLiteral("Изменения текущей записи не удалось сохранить. Выйти из программы без них?");

namespace {

const int ClockInterval = 1000;

}  // namespace

TForm1::TForm1(tarvik::Table& table, QWidget* parent) : QMainWindow(parent), Table1(&table)
{
    // A stored value the table cannot hold is met while the grid is being
    // shown or painted: it is told once the window stands.
    Table1->SetValueFaultReporter([](const QString& message) { tarvik::reportLater(message); });
    // The window's stored settings mark the table active, so it opens while
    // they are applied, before FormCreate.
    Table1->SetActive(true);

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Телефонный справочник Тальминска 2006"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildMenus();
    buildControls();
    buildToolTips();
    nameControls();
    wireCommands();
    registerStatusLine();

    ClockTimer = new QTimer(this);
    ClockTimer->setInterval(ClockInterval);
    connect(ClockTimer, &QTimer::timeout, this, [this] {
        if (!Table1->Active()) {
            ClockTimer->stop();
            return;
        }
        showTime();
        Table1->RefreshIfChanged();  // another desk's changes show in the grid
    });

    FormCreate();
    Form1 = this;
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

QWidget* TForm1::Central() const
{
    return centralWidget();
}

void TForm1::FormCreate()
{
    Table1->SetActive(true);
    // Text typed into the program is Cyrillic from the start; a layout that
    // cannot be loaded leaves the current one.
    tarvik::KeyboardLayouts::current().loadAndActivate(QStringLiteral("00000419"));
    RecordTotal = Table1->RecordCount();
    ShowCountLine(RecordTotal, QStringLiteral("  записей"));
}

bool TForm1::FinishPendingChangeBeforeClose()
{
    // The grid shows a pending change as if it were stored, so closing
    // stores it as any other table operation would. When the store refuses
    // it, the user has seen why and decides whether to lose it.
    const bool finished = tarvik::reportFailures([this] {
        if (Table1->Active())
            Table1->FinishPendingEdit();
    });
    return finished || tarvik::MessageDlgWarningYesNo(QuitWithoutChangeQuestion) == tarvik::BoxAnswer::Yes;
}

void TForm1::FormClose()
{
    ClockTimer->stop();
    // Closing the table stores nothing: a change still pending here is one
    // the user chose to lose.
    Table1->Close();
}

void TForm1::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    Edit3->setFocus();
    const QDate today = now().date();
    Edit2->setText(QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year()));
    showTime();
    if (Table1->Active())
        ClockTimer->start();
}

void TForm1::showTime()
{
    const QTime time = now().time();
    Edit1->setText(QStringLiteral("%1 : %2 : %3").arg(time.hour()).arg(time.minute()).arg(time.second()));
}

void TForm1::ShowCountLine(int count, const QString& suffix)
{
    Label1->setText(QString::number(count) + suffix);
    Label1->resize(Label1->sizeHint().width(), Label1->height());
}

void TForm1::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        N23Click();
}

void TForm1::DBGrid1KeyDown(QKeyEvent* event)
{
    // The key is never consumed: after Ctrl+Del the grid goes on to its own
    // confirmed deletion.
    if (event->key() == Qt::Key_F1)
        N23Click();
    else if (event->key() == Qt::Key_Delete)
        SpeedButton4Click();
}

void TForm1::N23Click()
{
    tarvik::openDocument(QStringLiteral(TARVIK_HELP_PAGE));
}

void TForm1::FormDblClick()
{
    tarvik::ShowMessage(QStringLiteral("Не балуйся..."));
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        run(&TForm1::FormActivate);
    return QMainWindow::event(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        if (const QScreen* desktop = screen())
            centreFrame(*this, desktop->availableGeometry());
    }
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FinishPendingChangeBeforeClose()) {
        event->ignore();
        return;
    }
    run(&TForm1::FormClose);
    event->accept();
    Q_EMIT closed();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the window itself: with no control focused. Keys that
    // other controls let through are not the window's.
    const QWidget* focused = focusWidget();
    if (!focused || focused == this || focused == Central()) {
        if (event->key() == Qt::Key_F1) {
            tarvik::reportFailures([&] { FormKeyDown(event); });
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        handleStatusLine(watched);
        break;
    case QEvent::KeyPress:
        if ((watched == Edit1 || watched == Edit2 || watched == Edit3)
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            tarvik::reportFailures([&] { FormKeyDown(static_cast<QKeyEvent*>(event)); });
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Central() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            run(&TForm1::FormDblClick);
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::run(Handler handler)
{
    tarvik::reportFailures([this, handler] { (this->*handler)(); });
}
