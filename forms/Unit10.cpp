#include "forms/Unit10.h"

#include "forms/Unit1.h"

#include "directory/Field.h"
#include "directory/Table.h"
#include "platform/Clipboard.h"
#include "platform/KeyboardLayouts.h"
#include "platform/MessageBoxes.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <vector>

TForm10* Form10 = nullptr;

namespace {

const QColor kLightGrey(0xD3, 0xD3, 0xD3);
const QString kRussianLayout = QStringLiteral("00000419");
const QString kLineEnd = QStringLiteral("\r\n");

// A layout service that never shows the identifier looked for would keep the
// stepping loops going for ever; no session has this many layouts.
constexpr int kMostLayouts = 256;

// After this many lines the text's final size is estimated and reserved, so
// that a million lines are written without growing the text again and again.
constexpr int kLinesBeforeReserving = 64;

// Makes the Russian layout active; returns the layout that was active. With
// no Russian layout, every layout is tried once and the starting one is
// active again.
QString switchToRussianLayout(tarvik::KeyboardLayouts& layouts)
{
    const QString start = layouts.activeLayoutName();
    QString active = start;
    for (int step = 0; active != kRussianLayout && step < kMostLayouts; ++step) {
        layouts.activateNext();
        active = layouts.activeLayoutName();
        if (active == start)
            break;
    }
    return start;
}

void switchBackTo(tarvik::KeyboardLayouts& layouts, const QString& start)
{
    for (int step = 0; layouts.activeLayoutName() != start && step < kMostLayouts; ++step)
        layouts.activateNext();
}

// A control character (Unicode's Cc: U+0000–U+001F, U+007F–U+009F) that
// another tool stored, a TAB or a line break, would split the record's line
// or shift its columns: it is written as a blank.
void appendValue(QString& line, QStringView value)
{
    const qsizetype start = line.size();
    line += value;
    for (qsizetype i = start; i < line.size(); ++i) {
        const char16_t unit = line.at(i).unicode();
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            line[i] = u' ';
    }
}

// A field's text as the grid shows it, read without a copy: a whole number
// in decimal digits, a text as it is.
void appendField(QString& line, const QVariant& value)
{
    if (value.isNull())
        return;
    if (value.typeId() == QMetaType::Int) {
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, value.toInt());
        line += QLatin1StringView(digits, written.ptr - digits);
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        appendValue(line, *static_cast<const QString*>(value.constData()));
        return;
    }
    appendValue(line, tarvik::textOf(value));
}

// The text is built as UTF-8, the form the clipboard keeps, a line at a
// time through `line`, encoded straight onto its end: half the memory of a
// QString, and no second copy.
void appendLine(QByteArray& text, QString& line, QStringEncoder& utf8, const tarvik::Record& record,
                const std::vector<tarvik::FieldId>& columns)
{
    line.clear();
    for (const tarvik::FieldId field : columns) {
        appendField(line, record[field]);
        line += QLatin1Char('\t');
    }
    line += kLineEnd;
    const qsizetype at = text.size();
    text.resize(at + utf8.requiredSpace(line.size()));
    const char* end = utf8.appendToBuffer(text.data() + at, line);
    text.truncate(end - text.constData());
}

// Moves the bar only when its percentage changes: a repaint per record would
// cost more than the walk.
class ProgressSteps {
public:
    ProgressSteps(QProgressBar& bar, int total) : bar_(bar), total_(std::max(total, 0)) {}

    void written(int records)
    {
        const int position = std::min(records, total_);
        const int percent = total_ > 0 ? int(qint64(position) * 100 / total_) : 0;
        if (percent != percent_ || position == total_) {
            percent_ = percent;
            if (bar_.value() != position)
                bar_.setValue(position);
        }
    }

private:
    QProgressBar& bar_;
    int total_;
    int percent_ = -1;
};

// Each column's title then a TAB, then CR LF.
QString titleLine(const tarvik::DBGrid& grid)
{
    QString line;
    for (int column = 0; column < grid.columnCount(); ++column) {
        line += grid.columnTitle(column);
        line += QLatin1Char('\t');
    }
    return line + kLineEnd;
}

}  // namespace

TForm10::TForm10(tarvik::DBGrid& grid, QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form10"), QStringLiteral("Экспорт данных в другие приложения"), {346, 153}),
      grid_(grid)
{
    createControls();
    FormCreate();
}

TForm10::~TForm10()
{
    if (Form10 == this)
        Form10 = nullptr;
}

void TForm10::createControls()
{
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 0, 0, 345, 73);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);  // the lines are laid out with blanks
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, kLightGrey);
    Memo1->setPalette(memo);
    Memo1->setPlainText(QStringLiteral("            Данная операция копирует все записи,  отображаемые\n"
                                       "        в таблице, в  буфер обмена. По ее  завершении,  эти  дан-\n"
                                       "        ные  можно вставить    в    любой   текстовый   редактор  -\n"
                                       "        ( MSExcel,  MSWord, notepad или любой аналогичный )."));

    Memo1->setAccessibleName(QStringLiteral("Что делает экспорт"));

    pb = place(new QProgressBar(this), "pb", 8, 80, 329, 33);
    pb->setTextVisible(false);
    pb->setAccessibleName(QStringLiteral("Ход копирования"));
    setProgressMaximum(0);

    Button1 = pushButton(this, "Button1", QStringLiteral("Выполнить"), 8, 120, 75, 25, [this] { Button1Click(); });
    Button2 = pushButton(this, "Button2", QStringLiteral("Отмена"), 260, 120, 75, 25, [this] { Button2Click(); });
    QWidget::setTabOrder(Memo1, Button1);
    QWidget::setTabOrder(Button1, Button2);
}

// A bar whose maximum is 0 would turn into a busy indicator; an empty
// directory shows an empty bar instead.
void TForm10::setProgressMaximum(int maximum)
{
    pb->setRange(0, std::max(maximum, 1));
}

void TForm10::FormCreate()
{
    pb->setValue(0);
}

void TForm10::FormClose()
{
    pb->setValue(0);
}

// Centred over the main window at the first showing; later showings open
// where the dialog was left.
void TForm10::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    centreOverMainWindow();
}

// "Выполнить".
void TForm10::Button1Click()
{
    if (tarvik::MessageDlgWarningYesNo(QStringLiteral("Вы действительно хотите поместить данные в буфер обмена?"))
        != tarvik::BoxAnswer::Yes)
        return;
    showAnsweredQuestionGone();
    setProgressMaximum(RecordTotal);
    pb->setValue(0);
    tarvik::DBGrid& grid = grid_;
    QByteArray text = titleLine(grid).toUtf8();

    tarvik::Table* table = grid.GetDataSource() ? grid.GetDataSource()->DataSet() : nullptr;
    if (!table || !table->Active()) {
        tarvik::ShowMessage(QStringLiteral("Нет выборки!!!"));
        return;
    }

    // However the copy ends, the grid comes back and the dialog closes before
    // a failure is reported.
    grid.hide();
    try {
        copyView(*table, grid, text);
    } catch (...) {
        grid.show();
        close();
        throw;
    }
    grid.show();
    close();
}

// The walk takes no input and draws only its bar, so what the closed
// question box uncovered is drawn now: first what the desktop asks for,
// then the dialog itself. Input waits until the export is done.
void TForm10::showAnsweredQuestionGone()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TForm10::copyView(tarvik::Table& table, const tarvik::DBGrid& grid, QByteArray& text)
{
    std::vector<tarvik::FieldId> columns;
    for (int column = 0; column < grid.columnCount(); ++column)
        columns.push_back(grid.columnField(column).id);

    const std::optional<tarvik::Bookmark> current = table.GetBookmark();

    const int total = RecordTotal;
    const qsizetype titleLength = text.size();
    ProgressSteps progress(*pb, total);
    int written = 0;
    // First, then Next until Eof, a page of records per read.
    QString line;
    QStringEncoder utf8(QStringEncoder::Utf8);
    table.ForEachRecord([&](const tarvik::Record& record) {
        appendLine(text, line, utf8, record, columns);
        ++written;
        progress.written(written);
        if (written == kLinesBeforeReserving && total > written) {
            const qsizetype perLine = (text.size() - titleLength) / written + 1;
            text.reserve(text.size() + perLine * (qsizetype(total - written) * 21 / 20 + 1));
        }
    });

    tarvik::KeyboardLayouts& layouts = tarvik::KeyboardLayouts::current();
    const QString startLayout = switchToRussianLayout(layouts);
    tarvik::placeClipboardUtf8(std::move(text));
    switchBackTo(layouts, startLayout);

    table.GotoBookmark(current);
    pb->setValue(total);
    tarvik::ShowMessage(QStringLiteral("Данные успешно скопированы в буфер обмена."));
}

void TForm10::Button2Click()
{
    close();
}
