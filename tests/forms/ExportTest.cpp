// The clipboard export over the main window's grid and table: the text in
// both encodings for the view as the other commands left it (order, filter,
// moved columns, blanks, empty views, views longer than a read page), the
// question and its answers, the closed table, the keyboard layouts stepped
// around placing the text, the progress bar, the record made current again,
// and a failure on the way that still brings the grid back.
#include "forms/Unit10.h"
#include "platform/Cp1251.h"
#include "platform/QtPrinting.h"
#include "errors/Error.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/DBGrid.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tarvik {
namespace {

const QString Question = QStringLiteral("Вы действительно хотите поместить данные в буфер обмена?");
const QString Done = QStringLiteral("Данные успешно скопированы в буфер обмена.");
// A TAB follows each title, the last one included, and the line ends in CR LF. Record lines have
// the same form.
const QString Titles =
    QStringLiteral("Телефон\tФамилия И О \\ Организация\tАдрес\tДом\tКвартира\t\r\n");

// Builds one exported line: join puts TABs between the values and the ending adds the one after
// the last. Five empty values therefore give five TABs and CR LF.
QString line(const QStringList& values)
{
    return values.join(QLatin1Char('\t')) + QStringLiteral("\t\r\n");
}

// The lines of the town's records in the grid's default columns.
QString townLine(int n)
{
    // Indexed by record number, so entry 0 is only a filler. The values stand in the order of the
    // grid's columns, with the street before the house, and not in the order TempStore::row takes
    // them.
    static const QStringList lines[] = {
        {},
        {QStringLiteral("517"), QStringLiteral("ПЕТРОВ П П"), QStringLiteral("МИРА"), QStringLiteral("3"), QStringLiteral("1")},
        {QStringLiteral("51"), QStringLiteral("ИВАНОВ И И"), QStringLiteral("ЛЕНИНА"), QStringLiteral("10"), QStringLiteral("5")},
        {QStringLiteral("2222"), QStringLiteral("АБРАМОВ А А"), QStringLiteral("САДОВАЯ"), QStringLiteral("7"), QStringLiteral("2")},
        {QStringLiteral("5"), QStringLiteral("ИВАНОВА Е В"), QStringLiteral("ЛЕНИНА"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("3333"), QStringLiteral("СИДОРОВ С С"), QStringLiteral("АВИАТОРОВ"), QStringLiteral("2"), QStringLiteral("9")},
        {QStringLiteral("4444"), QStringLiteral("ЯКОВЛЕВА Т Н"), QStringLiteral("ЛЕНИНА"), QStringLiteral("5"), QStringLiteral("3")},
        {QStringLiteral("5555"), QStringLiteral("ЯСЛИ-САД СОЛНЫШКО ОКТЯБРЬСКОГО"), QStringLiteral("ЯБЛОНЕВАЯ"),
         QStringLiteral("1"), QStringLiteral("0")},
    };
    return line(lines[n]);
}

// The text expected for a view that shows these records in this order. An empty list gives the
// title line alone.
QString townText(const std::vector<int>& numbers)
{
    QString text = Titles;
    for (const int n : numbers)
        text += townLine(n);
    return text;
}

// What a box saw of the program when it came up.
struct Seen {
    BoxRequest::Kind kind;
    QString text;
    bool dialogVisible;
    bool gridVisible;
    // The position of the progress bar, or -1 when there was no dialog yet.
    int bar;
};

// Runs the export without a user. A box answerer notes the state of the dialog, grid and bar each
// time a box comes up, then replies. A test opens the dialog with openDialog, runs exportView and
// compares what was seen with what is on the clipboard.
class ExportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Takes the snapshot before it replies, because the export goes on as soon as the box has
        // its answer. The null checks cover boxes that come up before the dialog or the main
        // window exists.
        setBoxAnswerer([this](const BoxRequest& request) {
            boxes.push_back(request);
            seen.push_back({request.kind, request.text, dialog && dialog->isVisible(),
                            form && form->DBGrid1->isVisible(), dialog ? dialog->pb->value() : -1});
            // With no reply queued, the question is answered Yes and other boxes Ok, so a test
            // queues replies only for a different course.
            if (replies.empty())
                return BoxReply{request.kind == BoxRequest::Kind::WarningYesNo ? BoxAnswer::Yes : BoxAnswer::Ok, {}};
            BoxReply reply = replies.front();
            replies.pop_front();
            return reply;
        });
        // A known text, so that a test can tell an untouched clipboard from one that was written.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    }

    void TearDown() override
    {
        // The main window owns the dialog and may delete it in the base class's TearDown. Clearing
        // the pointer first keeps the answerer from reading a dead dialog if a box comes up then.
        dialog = nullptr;
        MainWindowTest::TearDown();
        // The current layouts are shared by the whole program. Without this, a test's own service,
        // even the failing one, would stay in place for the next test.
        KeyboardLayouts::setCurrent(std::make_unique<InProcessLayouts>());
    }

    void openDialog(const std::vector<Record>& records = town())
    {
        openWith(records);
        form->setGeometry(120, 90, 690, 413);
        showWindow();
        dialog = new TForm10(*form->DBGrid1, form.get());  // Owned by the main window.
        dialog->show();
        QApplication::processEvents();
    }

    // Forgets the boxes of earlier runs, then clicks. The click returns only after the export has
    // ended and its boxes are answered, so results can be checked right after it. Queued replies
    // are kept.
    void exportView()
    {
        seen.clear();
        boxes.clear();
        dialog->Button1->click();
    }

    // Reads the raw bytes of the plain-text format and decodes them as UTF-8, so the encoding of
    // that format is checked along with the text.
    static QString clipboardText()
    {
        return QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")));
    }
    static QByteArray clipboard1251()
    {
        return QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain;charset=windows-1251"));
    }

    std::vector<BoxRequest::Kind> seenKinds() const
    {
        std::vector<BoxRequest::Kind> kinds;
        for (const Seen& s : seen)
            kinds.push_back(s.kind);
        return kinds;
    }

    // The question answered Yes, then the success message.
    void expectSuccess(const QString& text)
    {
        // Guards the indexing below. A failed ASSERT leaves only this function, so the calling
        // test still goes on.
        ASSERT_EQ(seenKinds(), (std::vector{BoxRequest::Kind::WarningYesNo, BoxRequest::Kind::Message}));
        EXPECT_EQ(seen[0].text, Question);
        EXPECT_EQ(seen[1].text, Done);
        EXPECT_FALSE(seen[1].gridVisible);  // hidden while the message shows
        EXPECT_TRUE(seen[1].dialogVisible);
        // The bar is full when the message shows, even if the view had fewer records than the
        // total or none.
        EXPECT_EQ(seen[1].bar, RecordTotal);
        EXPECT_EQ(clipboardText().toStdString(), text.toStdString());
        EXPECT_EQ(fromWindows1251(clipboard1251()), text);
        // Windows-1251 takes one byte a character, so the byte count must equal the text length.
        // UTF-8 would need two for each Cyrillic letter.
        EXPECT_EQ(clipboard1251().size(), text.size());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(form->DBGrid1->isVisible());
        EXPECT_EQ(dialog->pb->value(), 0);
    }

    // Null until openDialog. The object belongs to the main window, so it is not deleted here.
    TForm10* dialog = nullptr;
    std::vector<Seen> seen;
};

// Starts from record 4 because the walk ends on record 7: finding 4 current afterwards shows that
// the export went back to it.
TEST_F(ExportTest, TheViewGoesToTheClipboardInBothEncodingsAndTheRecordComesBack)
{
    openDialog();
    goTo(4);
    exportView();
    expectSuccess(townText({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(currentN(), 4);
    EXPECT_FALSE(table().Eof());
    // Windows-1251 bytes, not UTF-8: "Т" is one byte, 0xD2.
    EXPECT_EQ(clipboard1251().left(1), QByteArray("\xD2"));
    EXPECT_TRUE(clipboardText().endsWith(QStringLiteral("\t\r\n")));
}

// Any other answer has to leave everything as it was: the dialog open, the bar at 0, the grid
// shown, the old clipboard text and the current record.
TEST_F(ExportTest, OnlyYesStartsTheExport)
{
    openDialog();
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::None}) {
        SCOPED_TRACE(int(answer));
        goTo(3);
        reply(answer);
        exportView();
        EXPECT_EQ(seenKinds(), std::vector{BoxRequest::Kind::WarningYesNo});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->pb->value(), 0);
        EXPECT_EQ(clipboardText(), QStringLiteral("прежний текст"));
        EXPECT_TRUE(form->DBGrid1->isVisible());
        EXPECT_EQ(currentN(), 3);
    }
}

// The question still comes first; only after Yes is the closed table noticed. The grid was not
// hidden by then and the dialog stays open, unlike after a successful export.
TEST_F(ExportTest, AClosedTableHasNothingToCopy)
{
    openDialog();
    table().Close();
    exportView();
    ASSERT_EQ(seenKinds(), (std::vector{BoxRequest::Kind::WarningYesNo, BoxRequest::Kind::Message}));
    EXPECT_EQ(seen[1].text, QStringLiteral("Нет выборки!!!"));
    EXPECT_TRUE(seen[1].gridVisible);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_EQ(clipboardText(), QStringLiteral("прежний текст"));
}

TEST_F(ExportTest, TheViewIsTheOneTheOtherCommandsLeft)
{
    struct Case {
        const char* what;
        QString order, filter;
        std::vector<int> numbers;
        // 0 stands for a view without records, where there is none to go to.
        int current;  // before and after
    };
    // The expected numbers follow from the town. In address order, for example, "АВИАТОРОВ" (5)
    // comes first, then "ЛЕНИНА" by house as a number: 1 (4), 5 (6) and 10 (2). Compared as text,
    // 10 would come before 5.
    const Case cases[] = {
        {"a street filter in name order", QStringLiteral("FIO"), QStringLiteral("Ul='ЛЕНИНА*'"), {2, 4, 6}, 4},
        {"the address order", QStringLiteral("Ul;Ndo;Nko"), QString(), {5, 4, 6, 2, 1, 3, 7}, 1},
        {"the telephone order with a house filter", QStringLiteral("NT"), QStringLiteral("Ndo='1'"), {4, 7}, 7},
        {"a filter that nothing passes", QStringLiteral("N"), QStringLiteral("FIO='Ж*'"), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins each case with a new store and dialog, so the order and filter of the case before
        // cannot affect it.
        renewStore();
        openDialog();
        table().SetIndexFieldNames(c.order);
        table().SetFilter(c.filter);
        table().SetFiltered(true);
        if (c.current)
            goTo(c.current);
        exportView();
        expectSuccess(townText(c.numbers));
        if (c.current) {
            EXPECT_EQ(currentN(), c.current);
        } else {
            EXPECT_TRUE(table().IsEmpty());
        }
        // The export may only read the view. Order, filter and the filtered state must be as they
        // were before the click.
        EXPECT_EQ(table().IndexFieldNames(), c.order);
        EXPECT_EQ(table().Filter(), c.filter);
        EXPECT_TRUE(table().Filtered());
    }
}

// The export follows the columns as they are shown, for titles and values alike. Moving the third
// column to the front pushes telephone and name one place to the right.
TEST_F(ExportTest, AMovedColumnIsExportedInItsNewPlace)
{
    openDialog();
    form->DBGrid1->moveColumn(2, 0);  // "Адрес" to the front
    exportView();
    QString text = QStringLiteral("Адрес\tТелефон\tФамилия И О \\ Организация\tДом\tКвартира\t\r\n");
    text += line({QStringLiteral("МИРА"), QStringLiteral("517"), QStringLiteral("ПЕТРОВ П П"), QStringLiteral("3"),
                  QStringLiteral("1")});
    EXPECT_TRUE(clipboardText().startsWith(text)) << clipboardText().left(200).toStdString();
    // Given the clipboard's own text, this adds the checks of the Windows-1251 copy, the boxes and
    // the dialog. The column order was settled by the comparison above.
    expectSuccess(clipboardText());
}

TEST_F(ExportTest, BlankValuesLeaveNothingBetweenTheirTabs)
{
    // Record 1 lacks only the apartment, record 2 has no values apart from its number, and record
    // 3 has zeros. A zero is written as "0", while a missing number leaves nothing, so the two
    // stay distinct.
    openDialog({TempStore::row(1, QStringLiteral("БЕЗ КВАРТИРЫ"), 100, 7, std::nullopt, QStringLiteral("МИРА")),
                TempStore::row(2, QString(), std::nullopt, std::nullopt, std::nullopt, QString()),
                TempStore::row(3, QStringLiteral("A\"B'C;D"), 300, 0, 0, QStringLiteral("X\tY"))});
    exportView();
    expectSuccess(Titles + QStringLiteral("100\tБЕЗ КВАРТИРЫ\tМИРА\t7\t\t\r\n") + QStringLiteral("\t\t\t\t\t\r\n")
                  + QStringLiteral("300\tA\"B'C;D\tX Y\t0\t0\t\r\n"));  // quotes kept, the TAB blanked
}

TEST_F(ExportTest, ViewsLongerThanAReadPageComeWhole)
{
    constexpr int page = Table::WalkPageRows;
    // Lengths on both sides of a page boundary. Exact multiples end with a full page, where a walk
    // could lose the last record or read one too many; 3 * page + 1 leaves one record on a fourth
    // page.
    for (const int count : {page - 1, page, page + 1, 2 * page, 3 * page + 1}) {
        SCOPED_TRACE(count);
        std::vector<Record> records;
        QString text = Titles;
        for (int n = 1; n <= count; ++n) {
            records.push_back(TempStore::row(n, QStringLiteral("АБОНЕНТ %1").arg(n), 1000 + n, n % 50, n % 7,
                                             QStringLiteral("УЛИЦА")));
            text += line({QString::number(1000 + n), QStringLiteral("АБОНЕНТ %1").arg(n), QStringLiteral("УЛИЦА"),
                          QString::number(n % 50), QString::number(n % 7)});
        }
        renewStore();
        openDialog(records);
        // A record away from both ends, so neither a walk left at the last record nor a jump to
        // the first would pass for a return.
        goTo(count / 2);
        exportView();
        expectSuccess(text);
        EXPECT_EQ(currentN(), count / 2);
    }
}

TEST_F(ExportTest, TheRussianLayoutIsActiveWhileTheTextIsPlaced)
{
    const QString us = QStringLiteral("00000409"), ru = QStringLiteral("00000419"),
                  de = QStringLiteral("00000407"), fr = QStringLiteral("0000040C");
    struct Case {
        const char* what;
        QStringList ids;
        int active;
        QString whilePlacing;
        // Activations in all, there and back. With us, de, ru and us active, two lead to ru and a
        // third comes round to us. Without a Russian layout three activations complete the circle,
        // so the text is placed under the layout that was active.
        int steps;
    };
    const Case cases[] = {
        {"Russian active", {us, ru}, 1, ru, 0},
        {"English active, Russian next", {us, ru}, 0, ru, 2},
        {"English active, Russian two further", {us, de, ru}, 0, ru, 3},
        {"Russian before the active one", {ru, us, de}, 1, ru, 3},
        {"no Russian layout", {us, de, fr}, 1, de, 3},
        {"one layout only", {us}, 0, us, 1},
    };
    openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layouts = std::make_unique<InProcessLayouts>(c.ids, c.active);
        // Kept because ownership passes to KeyboardLayouts in the next line. The pointer is good
        // only until another service is set.
        InProcessLayouts* service = layouts.get();
        KeyboardLayouts::setCurrent(std::move(layouts));
        QStringList placedUnder;
        // dataChanged is emitted as the text is placed, so this catches the layout in force at
        // that moment and not the one restored later.
        const QMetaObject::Connection watch =
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                             [&] { placedUnder << KeyboardLayouts::current().activeLayoutName(); });
        // A successful export closes the dialog, so every case has to show it again.
        dialog->show();
        exportView();
        // The handler refers to a list that ends with this pass, so it may not stay connected.
        QObject::disconnect(watch);

        // One entry also means one clipboard change: both encodings are placed together.
        EXPECT_EQ(placedUnder, QStringList{c.whilePlacing});
        EXPECT_EQ(service->activeLayoutName(), c.ids.at(c.active));
        EXPECT_EQ(service->activations(), c.steps);
        expectSuccess(townText({1, 2, 3, 4, 5, 6, 7}));
    }
}

TEST_F(ExportTest, TheBarCountsTheRecordsWrittenUpToTheRecordTotal)
{
    struct Case {
        const char* what;
        int recordTotal;
        QString filter;
        std::vector<int> positions;  // every position the bar took
    };
    // valueChanged reports only real changes. With a total of 3 the bar stops at 3 while records 4
    // to 7 are written. With two records of 7 it goes 1, 2, then jumps to 7 for the message. The
    // final 0 is the reset.
    const Case cases[] = {
        {"the whole directory", 7, QString(), {1, 2, 3, 4, 5, 6, 7, 0}},
        {"more records than the total", 3, QString(), {1, 2, 3, 0}},
        {"fewer records under a filter", 7, QStringLiteral("FIO='ИВ*'"), {1, 2, 7, 0}},
        {"an empty view", 7, QStringLiteral("FIO='Ж*'"), {7, 0}},
    };
    openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table().SetFilter(c.filter);
        table().SetFiltered(!c.filter.isEmpty());
        // Set by hand after opening, so that the total can differ from the number of records
        // actually in the table.
        RecordTotal = c.recordTotal;
        dialog->show();
        std::vector<int> positions;
        const QMetaObject::Connection watch = QObject::connect(dialog->pb, &QProgressBar::valueChanged,
                                                               [&](int value) { positions.push_back(value); });
        exportView();
        QObject::disconnect(watch);
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(dialog->pb->maximum(), c.recordTotal);
        expectSuccess(clipboardText());
    }
}

// Fails when asked which layout is active: an error after the walk.
class FailingLayouts : public KeyboardLayouts {
public:
    QString activeLayoutName() override { throw Error(QStringLiteral("Раскладки клавиатуры недоступны")); }
    bool loadAndActivate(const QString&) override { return false; }
    void activateNext() override {}
};

// The error comes after the walk and before the text is placed. By the time its box shows, the
// dialog is closed, the bar reset and the grid visible again, and the old clipboard text is still
// there.
TEST_F(ExportTest, AFailureOnTheWayStillBringsTheGridBackAndClosesFirst)
{
    openDialog();
    goTo(3);
    KeyboardLayouts::setCurrent(std::make_unique<FailingLayouts>());
    exportView();

    ASSERT_EQ(seenKinds(), (std::vector{BoxRequest::Kind::WarningYesNo, BoxRequest::Kind::Error}));
    // The thrown message has no full stop; the error box adds it.
    EXPECT_EQ(seen[1].text, QStringLiteral("Раскладки клавиатуры недоступны."));
    EXPECT_TRUE(seen[1].gridVisible);
    EXPECT_FALSE(seen[1].dialogVisible);
    EXPECT_EQ(seen[1].bar, 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_EQ(clipboardText(), QStringLiteral("прежний текст"));
    // The steps after the failing one did not run: the walk left the table
    // at its last record.
    EXPECT_EQ(currentN(), 7);
    EXPECT_TRUE(table().Eof());
}

// The total is 0 here, so the bar is expected at 0 both while the message shows and after it.
TEST_F(ExportTest, AnEmptyDirectoryGivesTheTitleLine)
{
    openDialog({});
    ASSERT_EQ(RecordTotal, 0);
    exportView();
    expectSuccess(Titles);
}

TEST_F(ExportTest, LayoutAndPlacement)
{
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Экспорт данных в другие приложения"));
    EXPECT_EQ(dialog->size(), QSize(346, 153));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->Memo1->geometry(), QRect(0, 0, 345, 73));
    EXPECT_EQ(dialog->pb->geometry(), QRect(8, 80, 329, 33));
    EXPECT_EQ(dialog->Button1->geometry(), QRect(8, 120, 75, 25));
    EXPECT_EQ(dialog->Button2->geometry(), QRect(260, 120, 75, 25));
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Выполнить"));
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(dialog->Memo1->isReadOnly());
    EXPECT_EQ(dialog->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("            Данная операция копирует все записи,  отображаемые"),
                           QStringLiteral("        в таблице, в  буфер обмена. По ее  завершении,  эти  дан-"),
                           QStringLiteral("        ные  можно вставить    в    любой   текстовый   редактор  -"),
                           QStringLiteral("        ( MSExcel,  MSWord, notepad или любой аналогичный ).")}));
    EXPECT_EQ(dialog->pb->minimum(), 0);
    EXPECT_EQ(dialog->pb->value(), 0);

    // Centred over the main window when first shown; later showings open
    // where the dialog was left.
    const QPoint offset = dialog->frameGeometry().center() - form->frameGeometry().center();
    // Allows a small difference, since the centre of an odd-sized frame is rounded to a whole
    // pixel.
    EXPECT_LE(offset.manhattanLength(), 2);
    dialog->Button2->click();
    EXPECT_FALSE(dialog->isVisible());
    // Moves both windows, so that a dialog centred again on showing would not be found at (10,
    // 20).
    dialog->move(10, 20);
    form->move(400, 300);
    dialog->show();
    EXPECT_EQ(dialog->pos(), QPoint(10, 20));

    // Enter must not press the focused cancel button, and Esc must not close the dialog as it does
    // in a plain QDialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        sendKey(dialog->Button2, key);
        EXPECT_TRUE(dialog->isVisible());
    }
    // Nothing in this test clicks the export button, so an entry here would mean that showing the
    // dialog or pressing a key had brought up a box.
    EXPECT_TRUE(seen.empty());
}

// Another tool may have stored a TAB or a line break inside a text: each
// is written as a blank, so one record stays one line of its columns.
TEST_F(ExportTest, ControlCharactersStoredByAnotherToolAreWrittenAsBlanks)
{
    // Covers a TAB, a CR LF pair, line breaks at either end of a text, and the control characters
    // 0x01, 0x1F and 0x7F, the last of which lies outside the range below the space.
    openDialog({TempStore::row(1, QStringLiteral("ООО\tРОМАШКА"), 11, 2, 3, QStringLiteral("МИРА\r\nПР.")),
                TempStore::row(2, QStringLiteral("\x01НОЛЬ\x1f\x7f"), 12, 4, std::nullopt,
                               QStringLiteral("\nЛЕНИНА\r"))});
    exportView();
    // Each character is replaced by itself, so CR LF gives two blanks, and blanks at the ends are
    // not trimmed.
    expectSuccess(Titles + line({QStringLiteral("11"), QStringLiteral("ООО РОМАШКА"), QStringLiteral("МИРА  ПР."),
                                 QStringLiteral("2"), QStringLiteral("3")})
                  + line({QStringLiteral("12"), QStringLiteral(" НОЛЬ  "), QStringLiteral(" ЛЕНИНА "),
                          QStringLiteral("4"), QString()}));
}

// Once the question is answered Yes its box is gone, and the dialog is drawn
// again before the walk begins: the walk takes no input and draws nothing
// but the bar.
TEST_F(ExportTest, TheDialogIsDrawnAgainBeforeTheWalkBegins)
{
    openDialog();
    // An event filter on both the dialog and the grid. Hiding the grid is the export's first
    // visible step of the walk, so the paint count is saved at that moment. It stays -1 if the
    // grid is never hidden.
    struct PaintCounter : QObject {
        int paints = 0;
        int paintsWhenTheWalkBegan = -1;
        QWidget* grid = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Counts only paint events sent to the dialog itself: the filter does not see those of
            // its child widgets, and the grid's are left out.
            if (event->type() == QEvent::Paint && watched != grid)
                ++paints;
            if (event->type() == QEvent::Hide && watched == grid && paintsWhenTheWalkBegan < 0)
                paintsWhenTheWalkBegan = paints;
            // Lets every event go on to its widget, so watching changes nothing.
            return false;
        }
    } counter;
    counter.grid = form->DBGrid1;
    dialog->installEventFilter(&counter);
    form->DBGrid1->installEventFilter(&counter);
    // Replaces the fixture's answerer, so this run leaves no entries in seen.
    setBoxAnswerer([&](const BoxRequest& request) {
        if (request.kind == BoxRequest::Kind::WarningYesNo) {
            // What the closing box leaves behind: a part of the dialog to draw.
            dialog->update();
            // update() only queues a paint. Counting from zero here means that the paint can be
            // counted only if events are handled between the answer and the hiding of the grid.
            counter.paints = 0;
            return BoxReply{BoxAnswer::Yes, {}};
        }
        return BoxReply{BoxAnswer::Ok, {}};
    });
    exportView();
    // Fails with 0 if the walk began before the dialog was painted, and with -1 if it never began.
    EXPECT_GE(counter.paintsWhenTheWalkBegan, 1);
}

}  // namespace
}  // namespace tarvik
