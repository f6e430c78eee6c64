/*
 * Builds a fixed-size white window with a JPEG picture on top and six coloured text lines below,
 * and turns clicks on these plain labels into actions. The constructor makes the controls and sets
 * the window as event filter on them, so eventFilter sees a click before the label does. The
 * picture closes the window; a text line opens a message box that points the user to the picture.
 */
#include "forms/Unit4.h"

#include "forms/InfoScreen.h"

#include "assets/Assets.h"
#include "platform/Cursors.h"
#include "platform/Fonts.h"
#include "platform/Jpeg.h"
#include "platform/MessageBoxes.h"

#include <QLabel>

TForm4* Form4 = nullptr;

namespace {

// Makes a child of `parent` sized to its text. Plain text format keeps QLabel from reading markup
// in it. Nothing wraps, so a line too long for the fixed window is cut at the right edge: one
// placed at left 304 has 568 - 304 = 264 pixels.
QLabel* makeLabel(QWidget* parent, int left, int top, const QString& text, const QFont& font, QColor colour)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(left, top);
    // Must follow setFont: the size is computed from the current font, and no layout corrects it
    // later.
    label->adjustSize();
    return label;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : InfoScreen(parent)
{
    using tarvik::FontStyle;
    using tarvik::namedFont;
    setWindowTitle(QStringLiteral("Об Авторе..."));
    // A thin tool-window title with no buttons at all: the photograph is the way out.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(568, 549);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setCursor(tarvik::sqlWaitCursor());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 568, 425);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // unscaled; the rest is cut off
    Image1->setPixmap(QPixmap::fromImage(tarvik::decodeJpeg(tarvik::assets::authorPhotoJpeg())));
    Image1->setAccessibleName(tarvik::assets::authorPhotoName());
    // A child without a cursor of its own shows the window's, so this replaces the wait cursor
    // over the picture only.
    Image1->setCursor(Qt::ForbiddenCursor);
    Image1->installEventFilter(this);

    const tarvik::assets::AuthorTexts& author = tarvik::assets::authorTexts();
    Label3 = makeLabel(this, 8, 432, QStringLiteral("Телефонный справочник Тальминска 2006"),
                       namedFont(QStringLiteral("Arial Black"), 19, FontStyle{true, true, true, false}), QColor(0, 128, 0));
    Label2 = makeLabel(this, 304, 464, author.fullName,
                       namedFont(QStringLiteral("Monotype Corsiva"), 24, FontStyle{false, true, false, false}), Qt::red);
    Label1 = makeLabel(this, 8, 472, author.studyLine,
                       namedFont(QStringLiteral("Haettenschweiler"), 16, FontStyle{true, false, false, false}), Qt::blue);
    Label4 = makeLabel(this, 72, 496, QStringLiteral("Конткатный E-Mail:"),
                       namedFont(QStringLiteral("New_Zelek"), 19), QColor(0, 0, 128));
    Label5 = makeLabel(this, 304, 496, author.email,
                       namedFont(QStringLiteral("Lucida Calligraphy"), 19, FontStyle{false, false, true, false}), Qt::red);
    Label6 = makeLabel(this, 16, 528,
                       QStringLiteral("В соответствие с пожеланиями заказчика, программа может быть улучшена и доработана...."),
                       namedFont(QStringLiteral("Arial Narrow"), 13, FontStyle{true, true, false, true}), Qt::black);
    // The order here fixes the object names: index 0 becomes "Label1" and index 5 "Label6".
    const QList<QLabel*> labels = {Label1, Label2, Label3, Label4, Label5, Label6};
    for (int i = 0; i < labels.size(); ++i) {
        labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        labels[i]->installEventFilter(this);
    }
}

void TForm4::Image1Click()
{
    close();
}

void TForm4::Label1Click()
{
    tarvik::ShowMessage(QStringLiteral("Для выхода попробуй кликнуть на фото. Удачи..."));
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (isClickOn(watched, event)) {
        if (watched == Image1)
            Image1Click();
        else
            Label1Click();
        // True ends the event here, so the label does not go on to handle a click that has already
        // been acted on.
        return true;
    }
    return InfoScreen::eventFilter(watched, event);
}

void TForm4::showEvent(QShowEvent* event)
{
    // Centred on the desktop the first time; afterwards where the user left it.
    if (!shownBefore_) {
        shownBefore_ = true;
        centreOnDesktop(*this);
    }
    InfoScreen::showEvent(event);
}
