#include "forms/Unit8.h"

#include "forms/InfoScreen.h"

#include "assets/Assets.h"
#include "platform/Fonts.h"
#include "platform/Jpeg.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

TForm8* Form8 = nullptr;

namespace {

// The classic desktop colours the screen was designed in.
const QColor windowFrameColour(0, 0, 0);
const QColor scrollBarColour(212, 208, 200);
const QColor silver(192, 192, 192);

void paint(QWidget* widget, QPalette::ColorRole role, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

// --- SpacedTextPanel ----------------------------------------------------------

QStringList SpacedTextPanel::wrap(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char(' ')) {
            // A blank that no longer fits ends the line; the blanks after it lead the next.
            if (metrics.horizontalAdvance(line + QLatin1Char(' ')) <= width)
                line += QLatin1Char(' ');
            else {
                lines.append(line);
                line.clear();
            }
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(QLatin1Char(' '), i);
        if (end < 0)
            end = text.size();
        const QString word = text.mid(i, end - i);
        if (line.isEmpty() || metrics.horizontalAdvance(line + word) <= width) {
            line += word;  // a word wider than the panel stands alone, cut at the edge
            i = end;
        } else {
            lines.append(line);  // the blanks before the word stay behind, unseen
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QStringList SpacedTextPanel::wrappedLines() const
{
    return wrap(text(), fontMetrics(), contentsRect().width());
}

void SpacedTextPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    int baseline = contentsRect().top() + metrics.ascent();
    for (const QString& line : wrappedLines()) {
        painter.drawText(QPoint(contentsRect().left(), baseline), line);
        baseline += metrics.lineSpacing();
    }
}

// --- TForm8 -------------------------------------------------------------------

TForm8::TForm8(QWidget* parent) : InfoScreen(parent)
{
    setWindowTitle(QStringLiteral("About Tarvik"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(561, 577);
    setAutoFillBackground(true);
    paint(this, QPalette::Window, windowFrameColour);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 561, 337);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // the picture is 574 wide: its right edge is cut
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(tarvik::assets::aboutPictureName());
    Image1->installEventFilter(this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 336, 561, 137);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Сведения о версии"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setPlainText(tarvik::assets::aboutMemoLines().join(QLatin1Char('\n')));
    Memo1->setAutoFillBackground(true);
    paint(Memo1, QPalette::Base, scrollBarColour);
    paint(Memo1->viewport(), QPalette::Base, scrollBarColour);

    Label1 = new SpacedTextPanel(tarvik::assets::aboutSentence(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(0, 472, 561, 105);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(tarvik::namedFont(QStringLiteral("Times New Roman"), 19));
    Label1->setAutoFillBackground(true);
    paint(Label1, QPalette::Window, silver);
    paint(Label1, QPalette::WindowText, Qt::black);
    Label1->setCursor(Qt::UpArrowCursor);
    Label1->installEventFilter(this);

    // Created after the panel, so it lies above it. A plain widget lets its
    // clicks go to the window, which does nothing with them.
    Bevel1 = new QWidget(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(8, 480, 545, 89);
    Bevel1->setCursor(Qt::UpArrowCursor);

    Memo1->setFocus();
}

void TForm8::Image1Click()
{
    close();
}

void TForm8::Label1Click()
{
    tarvik::ShowMessage(QStringLiteral("Щёлкни на картинку..."));
}

void TForm8::FormActivate()
{
    // Centred on the desktop at every showing, wherever it was moved to before.
    centreOnDesktop(*this);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Image1 || watched == Label1) && isClickOn(watched, event)) {
        if (watched == Image1)
            Image1Click();
        else
            Label1Click();
        return true;
    }
    return InfoScreen::eventFilter(watched, event);
}

void TForm8::showEvent(QShowEvent* event)
{
    FormActivate();
    InfoScreen::showEvent(event);
    Memo1->setFocus();
    // The picture is decoded once, after the window is up, so that the user
    // sees it come in scan by scan.
    if (Image1->pixmap().isNull())
        QTimer::singleShot(0, this, &TForm8::drawPictureProgressively);
}

void TForm8::drawPictureProgressively()
{
    if (decoding_ || !Image1->pixmap().isNull())
        return;
    decoding_ = true;
    scansDrawn_ = 0;
    tarvik::decodeJpegProgressively(tarvik::assets::aboutJpeg(), [this](const QImage& picture) {
        Image1->setPixmap(QPixmap::fromImage(picture));
        ++scansDrawn_;
        if (isVisible()) {
            Image1->repaint();
            // Let the screen show this scan; input waits until the picture is complete.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    decoding_ = false;
}
