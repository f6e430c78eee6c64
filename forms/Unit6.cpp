/*
 * Shows a frameless picture window and runs a one-shot timer beside it. The two ways the timer
 * ends differ: a timeout leaves the window on screen, so the owner must hide it, while a click on
 * the picture stops the timer and hides the window as well.
 */
#include "forms/Unit6.h"

#include "assets/Assets.h"
#include "forms/InfoScreen.h"
#include "platform/Jpeg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TForm6* Form6 = nullptr;

namespace {

const QSize PictureSize(633, 497);
const int SplashInterval = 3000;

}  // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Form6"));
    setFixedSize(PictureSize);

    // The 640 × 503 picture is drawn unscaled from the top-left corner; the
    // control is smaller, so its right and bottom edges are cut off.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), PictureSize));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(tarvik::decodeJpeg(tarvik::assets::splashJpeg())));
    Image1->setAccessibleName(tarvik::assets::splashPictureName());
    Image1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(SplashInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm6::Timer1Timer);
    // The interval counts from construction, not from showPainted, and the timeout is delivered
    // only while events are processed.
    Timer1->start();

    if (const QScreen* desktop = screen()) {
        QRect place(QPoint(), PictureSize);
        // In an available area of 1920 by 1040 at the origin the centre is (959, 519), which puts
        // the top-left corner at (643, 271).
        place.moveCenter(desktop->availableGeometry().center());
        move(place.topLeft());
    }
}

void TForm6::Timer1Timer()
{
    Timer1->stop();
}

void TForm6::Image1Click()
{
    Timer1->stop();
    hide();
}

void TForm6::showPainted()
{
    show();
    raise();
    repaint();
    // Timer and mouse events are delivered here too, so Image1Click can run before this call
    // returns.
    QCoreApplication::processEvents();
}

bool TForm6::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && isClickOn(watched, event)) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
