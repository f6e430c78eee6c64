// The five information screens: how they are laid out, what their clicks
// do, and that they open and close.
#include "assets/Assets.h"
#include "forms/Unit11.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "platform/Cursors.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

namespace tarvik {
namespace {

// Common ground of the screen tests. Message boxes are answered in code and their texts collected
// in "messages", while the helpers send mouse events straight to the control under a point. A test
// can thus click and at once compare what was said and whether the screen is still open.
class InfoScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This runs before the test body creates a form, so the fonts of its labels are already
        // settled when sizes and wrapped lines are measured.
        registerFontSubstitutions();
        // The answer comes at once, so a click that raises a box returns without anyone pressing a
        // button.
        setBoxAnswerer([this](const BoxRequest& request) {
            messages.append(request.text);
            // The information screens are expected to show plain messages only. Another kind of
            // box fails the test but still gets its Ok, so the run goes on.
            EXPECT_EQ(request.kind, BoxRequest::Kind::Message);
            return BoxReply{BoxAnswer::Ok, {}};
        });
    }
    // The answerer holds a pointer to this fixture object, which is destroyed after each test, so
    // it must be taken out here.
    void TearDown() override { setBoxAnswerer({}); }

    // "buttons" is the state after the event: the left button for a press or a move, none for a
    // release. The event is delivered before the call returns, so its effect can be checked on the
    // next line.
    static void send(QWidget* target, QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers,
                     Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }

    // A left click at a point of the window, delivered to the topmost control
    // there; what the control ignores goes on to its parents, as on screen.
    static void clickAt(QWidget* window, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // childAt gives null where no child control lies; the click then belongs to the window
        // itself.
        QWidget* target = window->childAt(point);
        if (!target)
            target = window;
        // The event needs the position in the target's own coordinates, which differ from the
        // window's for nested controls.
        const QPoint local = target->mapFrom(window, point);
        send(target, QEvent::MouseButtonPress, local, modifiers, Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, local, modifiers, Qt::NoButton);
    }

    // The assertion inside leaves only this helper. The calling test goes on, and its own checks
    // then see an unchanged selection.
    static void dragAcross(QWidget* window, QPoint from, QPoint to)
    {
        QWidget* target = window->childAt(from);
        ASSERT_NE(target, nullptr);
        send(target, QEvent::MouseButtonPress, target->mapFrom(window, from), {}, Qt::LeftButton);
        // The pressed control keeps the mouse while it is dragged.
        send(target, QEvent::MouseMove, target->mapFrom(window, to), {}, Qt::LeftButton);
        // The end point may lie outside the pressed control, so its local position can be negative
        // or beyond the control's size. This is how a drag reaches another month's page.
        send(target, QEvent::MouseButtonRelease, target->mapFrom(window, to), {}, Qt::NoButton);
    }

    static void showAndSettle(QDialog& dialog)
    {
        // open() returns at once, unlike ShowModal, so the test can go on working with the visible
        // screen.
        dialog.open();
        // Events queued while the first round is handled, such as those that follow from showing
        // the window, get their turn in the second.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The texts of the boxes in the order they appeared. A test that clicks several times clears
    // the list between clicks.
    QStringList messages;
};

// --- Author screen ------------------------------------------------------------

TEST_F(InfoScreensTest, AuthorScreenHasToolTitleWithoutButtonsAndItsPlaces)
{
    TForm4 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Об Авторе..."));
    const Qt::WindowFlags flags = form.windowFlags();
    // The window type has to be masked out and compared whole, because Qt::Tool shares bits with
    // other window types and a plain bit test would accept those too.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(form.size(), QSize(568, 549));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));

    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 568, 425));
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(774, 491));  // cut off, not scaled
    EXPECT_FALSE(form.Image1->hasScaledContents());
    EXPECT_EQ(form.Image1->cursor().shape(), Qt::ForbiddenCursor);
    // A cursor made from a picture has no telling shape, so its pixels are compared. The photo has
    // a cursor of its own, which hides this one above it.
    EXPECT_EQ(form.cursor().pixmap().toImage(), sqlWaitCursor().pixmap().toImage());

    const assets::AuthorTexts& author = assets::authorTexts();
    // Columns are the label, its top left corner, text and colour, then bold, italic, underline
    // and strike-out. The name and the e-mail come from the asset texts, so these rows follow a
    // change made there.
    const struct { QLabel* label; QPoint place; QString text; QColor colour; bool bold, italic, underline, strikeOut; } labels[] = {
        {form.Label3, {8, 432}, QStringLiteral("Телефонный справочник Тальминска 2006"), QColor(0, 128, 0), true, true, true, false},
        {form.Label2, {304, 464}, author.fullName, QColor(Qt::red), false, true, false, false},
        {form.Label1, {8, 472}, author.studyLine, QColor(Qt::blue), true, false, false, false},
        {form.Label4, {72, 496}, QStringLiteral("Конткатный E-Mail:"), QColor(0, 0, 128), false, false, false, false},
        {form.Label5, {304, 496}, author.email, QColor(Qt::red), false, false, true, false},
        {form.Label6, {16, 528}, QStringLiteral("В соответствие с пожеланиями заказчика, программа может быть улучшена и доработана...."),
         QColor(Qt::black), true, true, false, true},
    };
    for (const auto& expected : labels) {
        const QString name = expected.label->objectName();
        EXPECT_EQ(expected.label->pos(), expected.place) << name.toStdString();
        EXPECT_EQ(expected.label->text(), expected.text) << name.toStdString();
        EXPECT_EQ(expected.label->palette().color(QPalette::WindowText), expected.colour) << name.toStdString();
        const QFont font = expected.label->font();
        EXPECT_EQ(font.bold(), expected.bold) << name.toStdString();
        EXPECT_EQ(font.italic(), expected.italic) << name.toStdString();
        EXPECT_EQ(font.underline(), expected.underline) << name.toStdString();
        EXPECT_EQ(font.strikeOut(), expected.strikeOut) << name.toStdString();
        // Every line stays inside the window.
        EXPECT_LE(expected.label->geometry().right(), 567) << name.toStdString();
        // QRect counts its last pixel in: a window of 568 by 549 ends at column 567 and row 548.
        EXPECT_LE(expected.label->geometry().bottom(), 548) << name.toStdString();
    }
    // The study line ends before the name begins beside it.
    EXPECT_LT(form.Label1->geometry().right(), form.Label2->geometry().left());
}

TEST_F(InfoScreensTest, AuthorScreenAnswersEveryLabelClickAndClosesOnlyOnThePhoto)
{
    TForm4 form;
    showAndSettle(form);
    ASSERT_TRUE(form.isVisible());
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4, form.Label5, form.Label6}) {
        // Without clearing, the message of the previous label would make the comparison below fail
        // from the second label on.
        messages.clear();
        clickAt(&form, label->geometry().center());
        // Comparing the whole list also proves that one click brings exactly one message.
        EXPECT_EQ(messages, QStringList{QStringLiteral("Для выхода попробуй кликнуть на фото. Удачи...")})
            << label->objectName().toStdString();
        EXPECT_TRUE(form.isVisible());
    }
    messages.clear();
    // The point lies below the photo, which ends at row 424. Label widths depend on the font, so
    // the loop confirms first that no label reaches this far.
    const QPoint freeArea(560, 458);  // beside the lines
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4, form.Label5, form.Label6})
        ASSERT_FALSE(label->geometry().contains(freeArea)) << label->objectName().toStdString();
    clickAt(&form, freeArea);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(form.isVisible());

    // This point is on the photo, which covers 568 by 425 pixels from the corner.
    clickAt(&form, QPoint(200, 200));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages.isEmpty());
    // Closing by the photo leaves the same result as closing the window.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// --- Splash replay --------------------------------------------------------------

TEST_F(InfoScreensTest, SplashReplayIsFramelessWithTheSplashPictureAndClosesOnAClick)
{
    TForm7 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Заставка"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(641, 505));
    // The label is one column wider and two rows higher than the picture of 640 by 503, and it
    // covers the whole window, so a click anywhere lands on it.
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 641, 505));
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(640, 503));
    EXPECT_EQ(form.Image1->toolTip(), QStringLiteral("Кликни  на картинке для выхода"));
    // In milliseconds: the tip goes away after two and a half seconds.
    EXPECT_EQ(form.Image1->toolTipDuration(), 2500);

    showAndSettle(form);
    ASSERT_TRUE(form.isVisible());
    clickAt(&form, QPoint(320, 250));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// --- About screen -------------------------------------------------------------------

TEST_F(InfoScreensTest, AboutScreenLayoutMemoAndTextPanel)
{
    TForm8 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About Tarvik"));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(form.size(), QSize(561, 577));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    // The parts overlap by one row: the picture ends with row 336, where the memo starts, and the
    // memo ends with row 472, where the text panel starts. The panel then reaches the lower edge,
    // 472 + 105 = 577.
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 561, 337));
    EXPECT_EQ(form.Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form.Memo1->geometry(), QRect(0, 336, 561, 137));
    EXPECT_TRUE(form.Memo1->isReadOnly());
    // Splitting keeps empty pieces, so the memo's empty lines, the last one included, must be
    // there as well.
    EXPECT_EQ(form.Memo1->toPlainText().split(QLatin1Char('\n')), assets::aboutMemoLines());
    // The mouse is over the viewport of the text field, not the field itself, so the cursor has to
    // be set there.
    EXPECT_EQ(form.Memo1->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(form.Label1->geometry(), QRect(0, 472, 561, 105));
    EXPECT_EQ(form.Label1->text(), assets::aboutSentence());
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_EQ(form.Label1->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(form.Label1->font().pixelSize(), 19);
    EXPECT_EQ(form.Label1->cursor().shape(), Qt::UpArrowCursor);
    // The bevel lies 8 pixels inside the text panel on all four sides: 8 + 545 + 8 = 561 and 8 +
    // 89 + 8 = 105. The click zones of the screen follow from this frame.
    EXPECT_EQ(form.Bevel1->geometry(), QRect(8, 480, 545, 89));
    EXPECT_EQ(form.Bevel1->cursor().shape(), Qt::UpArrowCursor);
    // The bevel covers most of the sentence, so it must not paint a background over it.
    EXPECT_FALSE(form.Bevel1->autoFillBackground());

    showAndSettle(form);
    EXPECT_TRUE(form.Memo1->hasFocus());
    form.close();
}

TEST_F(InfoScreensTest, AboutTextPanelSetsItsWrappedLinesIntoTheMiddle)
{
    TForm8 form;
    const QStringList lines = form.Label1->wrappedLines();
    const QFontMetrics metrics = form.Label1->fontMetrics();
    // The sentence must take at least an empty opening line and two lines of words; fewer ends the
    // test before the lines are used.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().trimmed().isEmpty());  // the 120 blanks open with an empty line
    // All wrapped lines together must fit the panel's height, or the last words would be cut off.
    EXPECT_LE(lines.size() * metrics.lineSpacing(), form.Label1->height());
    // The first line is skipped because it is blank. Another blank line would fail below, since
    // its margins would come out as 0 and the full width.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString body = lines[i].trimmed();
        // The left margin is the width of the blanks that lead the line; the right one is what
        // remains of the panel after the blanks and the words.
        const int left = metrics.horizontalAdvance(lines[i].left(lines[i].indexOf(body)));
        const int right = form.Label1->width() - left - metrics.horizontalAdvance(body);
        EXPECT_GE(right, 0) << i;
        // A difference of 60 pixels means up to 30 pixels off the middle. Margins of 100 and 150
        // pass, 100 and 170 do not.
        EXPECT_LE(std::abs(left - right), 60) << i << ": " << body.toStdString();
    }
    // Every word of the sentence is drawn.
    EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), assets::aboutSentence().simplified());
}

TEST_F(InfoScreensTest, TextPanelCarriesBlanksThatDoNotFitToTheNextLine)
{
    // A fixed-width font makes every character one cell wide, so a width can be given as a number
    // of columns.
    QFont font = namedFont(QStringLiteral("Liberation Mono"), 10);
    const QFontMetrics metrics(font);
    const int cell = metrics.horizontalAdvance(QLatin1Char('x'));
    // Blanks that fit stay on their line, the one at the break is used up, and the rest lead the
    // next line. In the last case, eight blanks at five columns, 5 fill the first line, 1 goes
    // with the break and 2 stand before "ab".
    const struct { const char* text; int columns; QStringList lines; } cases[] = {
        {"abc def", 10, {"abc def"}},
        {"abc defgh", 6, {"abc ", "defgh"}},           // the word moves on, its blank stays behind
        {"ab      cd", 5, {"ab   ", "  cd"}},          // five fit, one ends the line, two lead the next
        {"abcdefghij kl", 5, {"abcdefghij", "kl"}},   // a word wider than the panel stands alone
        {"        ab", 5, {"     ", "  ab"}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& line : c.lines)
            expected.append(line);
        // The width passed is an exact multiple of a cell, so a text that fills the line to the
        // last pixel must still count as fitting.
        EXPECT_EQ(SpacedTextPanel::wrap(QString::fromLatin1(c.text), metrics, c.columns * cell), expected) << c.text;
    }
}

TEST_F(InfoScreensTest, AboutScreenDrawsThePictureScanByScanTheFirstTime)
{
    TForm8 form;
    EXPECT_TRUE(form.Image1->pixmap().isNull());  // nothing until it is shown
    showAndSettle(form);
    // The picture has to be built up in several steps while the screen is being shown, so one
    // drawing of the finished picture is not enough.
    EXPECT_GT(form.pictureScansDrawn(), 1);
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(574, 337));
    form.close();

    // Later showings have the finished picture at once.
    showAndSettle(form);
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(574, 337));
    form.close();
}

TEST_F(InfoScreensTest, AboutScreenClickZones)
{
    // The panel starts at (0, 472) and the bevel at (8, 480), which leaves a band 8 pixels wide
    // around it. Points such as x = 3 or y = 574 hit that band and bring the message. (9, 481) is
    // just inside the bevel, where a click does nothing.
    const struct { const char* where; QPoint point; bool closes; bool message; } zones[] = {
        {"picture", {280, 150}, true, false},
        {"text panel, left band", {3, 520}, false, true},
        {"text panel, top band", {280, 475}, false, true},
        {"text panel, bottom band", {280, 574}, false, true},
        {"text panel, right band", {557, 500}, false, true},
        {"spacer, middle of the text", {280, 524}, false, false},
        {"spacer, corner", {9, 481}, false, false},
    };
    for (const auto& zone : zones) {
        // Each zone gets a new form, because a click on the picture closes it.
        TForm8 form;
        showAndSettle(form);
        messages.clear();
        clickAt(&form, zone.point);
        EXPECT_EQ(!form.isVisible(), zone.closes) << zone.where;
        EXPECT_EQ(messages, zone.message ? QStringList{QStringLiteral("Щёлкни на картинку...")} : QStringList{})
            << zone.where;
        form.close();
    }
}

TEST_F(InfoScreensTest, AboutScreenIsCentredAgainOnEveryShowing)
{
    TForm8 form;
    showAndSettle(form);
    const QPoint centred = form.pos();
    form.close();
    // The closed form is moved off its place, so the next showing has something to put right. The
    // calendar behaves differently and stays where it was left.
    form.move(centred + QPoint(40, 30));
    showAndSettle(form);
    EXPECT_EQ(form.pos(), centred);
    form.close();
}

// The screens centred on the desktop are centred as whole windows, frame
// included, at their first showing and (the About screen) on reopening.
TEST_F(InfoScreensTest, ScreensAreCentredByTheirFrames)
{
    // The available area leaves out space the desktop reserves, such as panels, so the centre can
    // differ from that of the full screen.
    const QPoint desktopCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    TForm4 author;
    TForm8 about;
    TForm9 licence;
    // The type is spelled out because the three addresses have different types, from which no
    // common one could be deduced.
    for (QDialog* screen : std::initializer_list<QDialog*>{&author, &about, &licence}) {
        SCOPED_TRACE(screen->windowTitle().toStdString());
        for (int showing = 0; showing < 2; ++showing) {
            showAndSettle(*screen);
            // Where the display gives windows no frame, both rectangles are equal and the centring
            // could not be told from that of the content, so the test stops here.
            ASSERT_NE(screen->frameGeometry(), screen->geometry()) << "a frame to centre";
            // The second showing is checked for the About screen alone, since it is the one
            // expected to centre itself again.
            if (screen == &about || showing == 0) {
                EXPECT_EQ(screen->frameGeometry().center(), desktopCentre);
            }
            screen->close();
        }
    }
}

// --- Licence ---------------------------------------------------------------------------

TEST_F(InfoScreensTest, LicenceListShows76LinesOf16PixelsEach)
{
    TForm9 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Лицензионное соглашение"));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    showAndSettle(form);
    EXPECT_EQ(form.size(), QSize(681, 345));
    EXPECT_EQ(form.ListBox1->geometry(), QRect(0, 0, 681, 345));

    const QStringList lines = assets::licenceLines();
    ASSERT_EQ(form.ListBox1->count(), 76);
    for (int row = 0; row < form.ListBox1->count(); ++row) {
        QListWidgetItem* item = form.ListBox1->item(row);
        EXPECT_EQ(item->text(), lines[row]) << row;
        // The list is 345 pixels high and shows 21 whole rows of 16, so most of the 76 have to be
        // scrolled into view before they are measured.
        form.ListBox1->scrollToItem(item);
        EXPECT_EQ(form.ListBox1->visualItemRect(item).height(), 16) << row;
    }
    // Base is the palette role that a list uses for the ground behind its rows.
    EXPECT_EQ(form.ListBox1->palette().color(QPalette::Base), QColor(212, 208, 200));

    // Selection and scroll position stay from one showing to the next.
    form.ListBox1->setCurrentRow(70);
    form.close();
    showAndSettle(form);
    // The row chosen before closing must still be current. A list refilled at each showing would
    // lose it.
    EXPECT_EQ(form.ListBox1->currentRow(), 70);
    form.close();
}

TEST_F(InfoScreensTest, EveryLicenceLineFitsTheListWithoutBeingCut)
{
    TForm9 form;
    showAndSettle(form);
    const QFontMetrics metrics(form.ListBox1->font());
    // The viewport is the width left for the rows, without a border or scroll bar. Two pixels are
    // taken off for the gap in front of the text.
    const int room = form.ListBox1->viewport()->width() - 2;
    for (int row = 0; row < form.ListBox1->count(); ++row) {
        const QString text = form.ListBox1->item(row)->text();
        EXPECT_LE(metrics.horizontalAdvance(text), room) << row << ": " << text.toStdString();
    }
    form.close();
}

TEST_F(InfoScreensTest, LicenceLineIsDrawnOnOneLineWithItsAmpersand)
{
    TForm9 form;
    // The licence is replaced by one line, so whatever is drawn below the first 16 pixels counts
    // as a mistake. The text has an ampersand before a letter and one standing alone.
    form.ListBox1->clear();
    form.ListBox1->addItem(QStringLiteral("&Tarvik & Co"));
    showAndSettle(form);
    // The viewport is captured without the list's border, so row 0 of the picture is the top of
    // the first item.
    const QImage shot = form.ListBox1->viewport()->grab().toImage();
    // The text's ink starts two pixels from the left and lies within the 16 pixel row.
    const QColor ground = shot.pixelColor(shot.width() - 2, 8);
    // The starting values lie outside the scanned rows, 0 to 39, so the first ink found replaces
    // them. If nothing is drawn, firstInkColumn stays -1 and the check below fails.
    int firstInkColumn = -1, top = 100, bottom = -1;
    // The columns form the outer loop, so the first pixel that differs from the ground is also the
    // leftmost.
    for (int x = 0; x < 200 && x < shot.width(); ++x) {
        for (int y = 0; y < 40; ++y) {
            if (shot.pixelColor(x, y) == ground)
                continue;
            if (y >= 16) {
                ADD_FAILURE() << "ink below the row at " << x << "," << y;
                continue;
            }
            if (firstInkColumn < 0)
                firstInkColumn = x;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(firstInkColumn, 2);
    EXPECT_LE(firstInkColumn, 4);
    // For a row of pixels 0 to 15, centred ink has top + bottom = 15. Ink from 3 to 13 gives 16, a
    // difference of 1; the limit lets the middle be off by at most two pixels.
    EXPECT_LT(std::abs((top + bottom) - 15), 5);  // roughly centred
    form.close();
}

// --- Calendar -------------------------------------------------------------------------------

TEST_F(InfoScreensTest, CalendarOpensAtItsPlaceWith2April2006SelectedAndSixMonthsShown)
{
    TForm11 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Календарь"));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    showAndSettle(form);
    EXPECT_EQ(form.pos(), QPoint(267, 108));
    // The place is that of the window's frame, not of the content inside it.
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(267, 108));
    EXPECT_EQ(form.size(), QSize(505, 585));
    MonthCalendar* calendar = form.MonthCalendar1;
    EXPECT_EQ(calendar->geometry(), QRect(0, 0, 505, 585));
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 2));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 4, 2));
    // Two columns by three rows make the six months from April to September.
    EXPECT_EQ(calendar->columns(), 2);
    EXPECT_EQ(calendar->rows(), 3);
    EXPECT_EQ(calendar->firstShownMonth(), QDate(2006, 4, 1));
    EXPECT_EQ(calendar->lastShownDay(), QDate(2006, 9, 30));
    // dayCentre answers (-1, -1) for a day that no page shows, so this says that the selected day
    // is in view.
    EXPECT_NE(calendar->dayCentre(QDate(2006, 4, 2)), QPoint(-1, -1));
    for (auto* page : calendar->findChildren<MonthCalendarPage*>()) {
        EXPECT_EQ(page->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        EXPECT_EQ(page->firstDayOfWeek(), QLocale().firstDayOfWeek());
    }
    form.close();
}

TEST_F(InfoScreensTest, CalendarClickShiftClickAndDragSelectDays)
{
    TForm11 form;
    showAndSettle(form);
    MonthCalendar* calendar = form.MonthCalendar1;
    // dayCentre gives a point in the calendar's own coordinates, while the click helpers expect
    // one in the window's.
    const auto at = [&](int month, int day) { return calendar->mapTo(&form, calendar->dayCentre(QDate(2006, month, day))); };

    clickAt(&form, at(5, 10));
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 5, 10));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 5, 10));

    // The plain click on 10 May set the anchor. A click with Shift moves the other end and leaves
    // the anchor in place.
    clickAt(&form, at(5, 12), Qt::ShiftModifier);
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 5, 10));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 5, 12));

    // Backwards from the same anchor.
    clickAt(&form, at(4, 28), Qt::ShiftModifier);
    // The anchor is now the later day, and the selection is still given with the earlier day as
    // its start.
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 28));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 5, 10));

    // A press without Shift sets a new anchor, so nothing of the May selection remains.
    dragAcross(&form, at(6, 5), at(6, 9));
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 6, 5));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 6, 9));

    // Dragging on into the next month's page.
    dragAcross(&form, at(6, 28), at(7, 3));
    // The mouse events go to June's page throughout, although the release lies over July's, so the
    // day must be found across the whole calendar and not on the pressed page alone.
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 6, 28));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 7, 3));
    form.close();
}

TEST_F(InfoScreensTest, CalendarSelectionNeverExceeds31Days)
{
    TForm11 form;
    showAndSettle(form);
    MonthCalendar* calendar = form.MonthCalendar1;
    const auto at = [&](QDate date) { return calendar->mapTo(&form, calendar->dayCentre(date)); };
    // Both end days count. When the range is too long the anchor stays and the far end is cut: 30
    // days after 1 May is 31 May, and 30 days before 20 August is 21 July.
    const struct { QDate anchor, target, start, end; } cases[] = {
        {QDate(2006, 5, 1), QDate(2006, 5, 31), QDate(2006, 5, 1), QDate(2006, 5, 31)},   // exactly 31
        {QDate(2006, 5, 1), QDate(2006, 6, 1), QDate(2006, 5, 1), QDate(2006, 5, 31)},    // 32 cut to 31
        {QDate(2006, 5, 1), QDate(2006, 8, 20), QDate(2006, 5, 1), QDate(2006, 5, 31)},
        {QDate(2006, 8, 20), QDate(2006, 5, 3), QDate(2006, 7, 21), QDate(2006, 8, 20)},  // backwards
    };
    for (const auto& c : cases) {
        clickAt(&form, at(c.anchor));
        clickAt(&form, at(c.target), Qt::ShiftModifier);
        EXPECT_EQ(calendar->selectionStart(), c.start) << c.target.toString().toStdString();
        EXPECT_EQ(calendar->selectionEnd(), c.end) << c.target.toString().toStdString();
        // daysTo does not count the first day: from 1 May to 31 May it gives 30, hence the added
        // 1.
        EXPECT_LE(calendar->selectionStart().daysTo(calendar->selectionEnd()) + 1, MonthCalendar::MaxSelectDays);
    }
    // A drag is cut like a click with Shift: 3 April plus 30 days is 3 May.
    dragAcross(&form, at(QDate(2006, 4, 3)), at(QDate(2006, 9, 1)));
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 3));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 5, 3));

    // The limit also holds for a selection set from code: a whole year is cut to its first 31
    // days.
    calendar->setSelection(QDate(2006, 1, 1), QDate(2006, 12, 31));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 1, 31));
    form.close();
}

TEST_F(InfoScreensTest, CalendarKeysMoveAndShiftKeysExtend)
{
    TForm11 form;
    showAndSettle(form);
    MonthCalendar* calendar = form.MonthCalendar1;
    // The key goes straight to the calendar, so the test does not depend on which control has the
    // focus.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(calendar, &event);
    };
    press(Qt::Key_Right);
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 3));
    // With Shift, Down adds a week and Right a day to the moving end: 3 April becomes the 10th,
    // then the 11th, while the start stays on the 3rd.
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 3));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 4, 11));
    press(Qt::Key_PageUp);
    // The month is counted back from the moving end, 11 April, and not from the start of the
    // range, 3 April.
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 3, 11));
    EXPECT_EQ(calendar->firstShownMonth(), QDate(2006, 3, 1));  // brought into view
    form.close();
}

TEST_F(InfoScreensTest, CalendarKeepsItsSelectionBetweenShowings)
{
    TForm11 form;
    showAndSettle(form);
    MonthCalendar* calendar = form.MonthCalendar1;
    clickAt(&form, calendar->mapTo(&form, calendar->dayCentre(QDate(2006, 5, 10))));
    clickAt(&form, calendar->mapTo(&form, calendar->dayCentre(QDate(2006, 5, 12))), Qt::ShiftModifier);
    // The window is moved away from its opening place, so the next showing can tell whether it
    // goes back there.
    form.move(300, 120);
    form.close();

    showAndSettle(form);
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 5, 10));
    EXPECT_EQ(calendar->selectionEnd(), QDate(2006, 5, 12));
    // The opening place applies to the first showing; later ones must not move the window again.
    EXPECT_EQ(form.pos(), QPoint(300, 120));  // where it was left
    form.close();
}

TEST_F(InfoScreensTest, CalendarPagesShowOnlyTheirOwnDaysExceptAtTheEnds)
{
    TForm11 form;
    showAndSettle(form);
    MonthCalendar* calendar = form.MonthCalendar1;
    // April 2006 begins on a Saturday: March's last days fill the first page's
    // first row; May's page shows no April days; September's last page shows October's first.
    EXPECT_NE(calendar->dayCentre(QDate(2006, 3, 31)), QPoint(-1, -1));
    // September 2006 ends on a Saturday, so 2 October falls in the rows that follow on the last
    // page.
    EXPECT_NE(calendar->dayCentre(QDate(2006, 10, 2)), QPoint(-1, -1));
    EXPECT_EQ(calendar->dayCentre(QDate(2006, 2, 1)), QPoint(-1, -1));
    // A click on a day of a neighbouring month that a page leaves blank selects nothing.
    const MonthCalendarPage* may = nullptr;
    // The calendar may hold pages that are not shown, so the page must be visible as well as set
    // to May.
    for (auto* page : calendar->findChildren<MonthCalendarPage*>())
        if (page->isVisible() && page->month() == QDate(2006, 5, 1))
            may = page;
    ASSERT_NE(may, nullptr);
    // The cell has a place in May's grid although its day is left blank, so there is a real point
    // to click.
    const QRect lateApril = may->cellRect(QDate(2006, 4, 30));
    ASSERT_FALSE(lateApril.isEmpty());
    clickAt(&form, may->grid()->mapTo(&form, lateApril.center()));
    // The selection is still the one the calendar opened with. A click taken for 30 April would
    // have moved it.
    EXPECT_EQ(calendar->selectionStart(), QDate(2006, 4, 2));
    form.close();
}

// --- All five ------------------------------------------------------------------------------------

TEST_F(InfoScreensTest, EachScreenOpensModallyAndClosesWithEverythingAsItWas)
{
    TForm4 author;
    TForm7 splash;
    TForm8 about;
    TForm9 licence;
    TForm11 calendar;
    for (QDialog* screen : std::initializer_list<QDialog*>{&author, &splash, &about, &licence, &calendar}) {
        // This value differs from every dialog result, so a call that brings none back cannot pass
        // for Rejected.
        int result = -1;
        // ShowModal does not return until the screen is closed, so the checks and the closing are
        // queued beforehand and run from its own event loop.
        QTimer::singleShot(0, screen, [&] {
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), screen);
            screen->close();
        });
        // The list holds plain QDialog pointers, so ShowModal is called on the form object itself,
        // picked out by its address.
        if (screen == &author)
            result = author.ShowModal();
        else if (screen == &splash)
            result = splash.ShowModal();
        else if (screen == &about)
            result = about.ShowModal();
        else if (screen == &licence)
            result = licence.ShowModal();
        else
            result = calendar.ShowModal();
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(screen->isVisible());
    }
    // Closing a screen directly must not bring up any of the messages that belong to clicks.
    EXPECT_TRUE(messages.isEmpty());
}

// Esc closes none of the screens: the way out is the picture or the title
// bar, and the author screen's advice to click the photo relies on it.
TEST_F(InfoScreensTest, EscClosesNoScreen)
{
    TForm4 author;
    TForm7 splash;
    TForm8 about;
    TForm9 licence;
    TForm11 calendar;
    const std::pair<const char*, InfoScreen*> screens[] = {
        {"author", &author}, {"splash", &splash}, {"about", &about}, {"licence", &licence}, {"calendar", &calendar}};
    for (const auto& [name, screen] : screens) {
        SCOPED_TRACE(name);
        showAndSettle(*screen);
        // The key is sent to the control with the focus and to the screen itself, since either
        // could react to it. The cast gives both entries of the list the same type.
        for (QWidget* target : {screen->focusWidget(), static_cast<QWidget*>(screen)}) {
            // A screen without a focused control gives null here, and the key then goes to the
            // screen alone.
            if (!target)
                continue;
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &esc);
            // A close that was only queued by the key would take effect here, before the check.
            QApplication::processEvents();
            EXPECT_TRUE(screen->isVisible());
        }
        screen->close();
        EXPECT_FALSE(screen->isVisible());
    }
    EXPECT_TRUE(messages.isEmpty());
}

// The licence and the calendar are sized to their content: neither a drag
// of the border nor the maximise command changes their size.
TEST_F(InfoScreensTest, LicenceAndCalendarKeepTheSizeOfTheirContent)
{
    TForm9 licence;
    TForm11 calendar;
    const std::tuple<const char*, InfoScreen*, QSize> screens[] = {
        {"licence", &licence, QSize(681, 345)}, {"calendar", &calendar, QSize(505, 585)}};
    for (const auto& [name, screen, size] : screens) {
        SCOPED_TRACE(name);
        // The limits are checked before the first showing, so they must be set when the form is
        // built.
        EXPECT_EQ(screen->minimumSize(), size);
        EXPECT_EQ(screen->maximumSize(), size);
        showAndSettle(*screen);
        // The licence is asked for 801 by 425 and must stay at 681 by 345, held by its maximum
        // size.
        screen->resize(size + QSize(120, 80));
        QApplication::processEvents();
        EXPECT_EQ(screen->size(), size);
        screen->showMaximized();
        // The maximise request and its answer may arrive one after the other, so events are
        // handled twice before the state is read.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(screen->isMaximized());
        EXPECT_EQ(screen->size(), size);
        screen->close();
    }
}

}  // namespace
}  // namespace tarvik
