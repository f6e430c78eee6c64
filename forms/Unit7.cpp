/*
 * Shows the splash picture in a frameless dialog that closes on a click. The constructor fills the
 * one label and makes the window its event filter; eventFilter passes a click to Image1Click and
 * leaves other events to the base class.
 */
#include "forms/Unit7.h"

#include "assets/Assets.h"
#include "forms/DelayedToolTips.h"
#include "forms/InfoScreen.h"
#include "platform/Jpeg.h"

#include <QLabel>

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : InfoScreen(parent)
{
    setWindowTitle(QStringLiteral("Заставка"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(641, 505);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 641, 505);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(tarvik::decodeJpeg(tarvik::assets::splashJpeg())));
    Image1->setAccessibleName(tarvik::assets::splashPictureName());
    // QLabel has no click signal, so the click is caught as an event. Without this filter the
    // frameless window would have neither a button nor a picture click to close it.
    Image1->installEventFilter(this);

    toolTips_ = new DelayedToolTips(500, 2500, this);
    toolTips_->add(Image1, QStringLiteral("Кликни  на картинке для выхода"));
}

void TForm7::Image1Click()
{
    close();
}

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && isClickOn(watched, event)) {
        Image1Click();
        return true;
    }
    return InfoScreen::eventFilter(watched, event);
}

void TForm7::showEvent(QShowEvent* event)
{
    // Without a frame it cannot be moved, so centring once keeps it centred.
    if (!shownBefore_) {
        shownBefore_ = true;
        centreOnDesktop(*this);
    }
    InfoScreen::showEvent(event);
}
