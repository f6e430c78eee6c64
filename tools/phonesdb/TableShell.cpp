/*
 * Runs a line-based command language over a Table: the text up to the first tab is the command
 * word, and the tab-separated texts after it are its arguments. run() feeds each input line to
 * execute(), which finds the word in a static table, checks the argument count and calls the
 * handler. The handlers drive table_ and answer through say(), with ok, a value, or a list closed
 * by end. A failure travels as an exception back to execute(), which prints it as an error line,
 * so the script goes on with its next line. Between commands the shell keeps only named bookmarks
 * and whether the last open failed.
 */
#include "tools/phonesdb/TableShell.h"

#include "directory/Field.h"
#include "errors/Error.h"
#include "store/TextEscape.h"

#include <QTextStream>
#include <algorithm>
#include <array>
#include <charconv>

namespace tarvik::phonesdb {
namespace {

// The shell's own complaints, printed like the table's errors.
class ShellError : public std::exception {
public:
    explicit ShellError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// These fields and their order are the output format of current, rows and view; the text for
// current in commandList() names the same six. Other fields are reached one at a time with get.
constexpr std::array kShownFields = {FieldId::N, FieldId::FIO, FieldId::NT, FieldId::Ndo, FieldId::Nko, FieldId::Ul};

QString shownValue(const QVariant& value)
{
    return escapedText(textOf(value));
}

// shownValue() appended to `line`, without a text of its own for the usual
// value: a script reads records by the thousand.
void appendShown(QString& line, const QVariant& value)
{
    // A blank adds nothing, but appendRecord() still writes the tabs around it, so the later
    // columns keep their places.
    if (value.isNull())
        return;
    if (value.typeId() == QMetaType::Int) {
        // The longest value, -2147483648, takes 11 characters, so the conversion always fits and
        // its error code needs no check.
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value.toInt()).ptr;
        line += QLatin1StringView(digits, end);
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        // The type test above makes this cast valid; the reference reads the text inside the
        // variant without copying it.
        const QString& text = *static_cast<const QString*>(value.constData());
        // Only a text with a control character takes the slower escaped path: a raw tab or line
        // break would look like the end of a column or of the answer.
        if (std::none_of(text.cbegin(), text.cend(), isControlCharacter)) {
            line += text;
            return;
        }
    }
    line += shownValue(value);
}

int integerArgument(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Refuses an empty text, trailing letters and numbers out of range alike: 2147483647 passes,
    // 2147483648 does not.
    if (!ok)
        throw ShellError(QStringLiteral("'%1' is not a 32-bit integer").arg(text));
    return value;
}

LocateOptions locateOptions(const QString& text)
{
    LocateOptions options;
    // Empty parts are skipped, so an empty text means no options. The argument itself must still
    // be there: a plain search is written locate, FIO, the text, and then a final tab with nothing
    // after it.
    for (const QString& option : text.split(u',', Qt::SkipEmptyParts)) {
        if (option == u"ci")
            options.caseInsensitive = true;
        else if (option == u"pk")
            options.partialKey = true;
        else
            throw ShellError(QStringLiteral("unknown locate option '%1' (use ci, pk or ci,pk)").arg(option));
    }
    return options;
}

}  // namespace

TableShell::TableShell(Table& table, QTextStream& out) : table_(table), out_(out) {}

// Every command in the order `help` lists them: its word, its arguments and
// what it does.
const std::vector<TableShell::Command>& TableShell::commandList()
{
    // The number in each row is the argument count that execute() enforces, which is why handlers
    // index their arguments without checking the size. commands() keeps pointers to these
    // elements, so the list must not change once built.
    static const std::vector<Command> list = {
        {"open", "", "open the table", 0, &TableShell::open},
        {"close", "", "close the table; a change not posted is dropped", 0, &TableShell::close},
        {"count", "", "the number of records stored, whatever the filter", 0, &TableShell::count},
        {"first", "", "go to the first record of the view", 0, &TableShell::first},
        {"last", "", "go to the last record of the view", 0, &TableShell::last},
        {"next", "", "go to the next record", 0, &TableShell::next},
        {"refresh", "", "read the records around the current one again", 0, &TableShell::refresh},
        {"insert", "", "start a new record", 0, &TableShell::insert},
        {"edit", "", "start changing the current record (takes its lock)", 0, &TableShell::edit},
        {"post", "", "store the record being changed or added", 0, &TableShell::post},
        {"cancel", "", "drop the change under way", 0, &TableShell::cancel},
        {"delete", "", "delete the current record", 0, &TableShell::remove},
        {"eof", "", "true when a move went past the last record", 0, &TableShell::eof},
        {"state", "", "inactive, browse, edit or insert", 0, &TableShell::state},
        {"current", "", "the current record: N, FIO, NT, Ndo, Nko, Ul", 0, &TableShell::current},
        {"get", "FIELD", "the value of a field of the current record", 1, &TableShell::get},
        {"set", "FIELD\tTEXT", "assign a text to a field (read as the field's type)", 2, &TableShell::set},
        {"setint", "FIELD\tNUMBER", "assign a 32-bit integer to a field", 2, &TableShell::setInteger},
        {"mark", "NAME", "remember the current record under a name", 1, &TableShell::mark},
        {"goto", "NAME", "go back to a remembered record", 1, &TableShell::gotoMark},
        {"window", "ROWS", "how many rows the view keeps around the current one", 1, &TableShell::window},
        {"rows", "", "the rows kept, the current one marked with >, then end", 0, &TableShell::rows},
        {"view", "", "every record of the view in its order, then end", 0, &TableShell::view},
        {"order", "FIELDS", "sort by fields (IndexFieldNames: N, FIO, NT, Ul;Ndo;Nko)", 1, &TableShell::order},
        {"getorder", "", "the fields the view is sorted by", 0, &TableShell::getOrder},
        {"locate", "FIELDS\tTEXT\tOPTIONS", "find a record by text; options ci, pk or ci,pk; true or false", 3,
         &TableShell::locate},
        {"locateint", "FIELDS\tNUMBER\tOPTIONS", "find a record by a number; true or false", 3,
         &TableShell::locateInteger},
        {"filter", "EXPRESSION", "set the filter expression", 1, &TableShell::filter},
        {"getfilter", "", "the filter expression", 0, &TableShell::getFilter},
        {"filtered", "on|off", "switch the filter on or off", 1, &TableShell::filtered},
        {"help", "", "this list, then end", 0, &TableShell::help},
    };
    return list;
}

const QHash<QStringView, const TableShell::Command*>& TableShell::commands()
{
    // The words live as long as the table that points into them.
    static const QStringList words = [] {
        QStringList all;
        for (const Command& command : commandList())
            all << QString::fromLatin1(command.word);
        return all;
    }();
    static const QHash<QStringView, const Command*> table = [] {
        QHash<QStringView, const Command*> byWord;
        // Words and commands are paired by index, so both must follow the order of commandList().
        // The keys are views into `words`, not copies.
        for (std::size_t i = 0; i < commandList().size(); ++i)
            byWord.insert(QStringView(words[qsizetype(i)]), &commandList()[i]);
        return byWord;
    }();
    return table;
}

void TableShell::run(QTextStream& in)
{
    QString line;
    while (in.readLineInto(&line))
        execute(line);
    // say() ends its lines without flushing, so the last answers may wait in the stream's buffer
    // until this call.
    out_.flush();
}

void TableShell::execute(const QString& line)
{
    // Blank lines and comments get no answer at all, not even ok.
    if (line.isEmpty() || line.startsWith(u'#'))
        return;
    // The word is looked up where it stands, and only a command that takes
    // arguments has the rest split: most lines of a script are a bare word.
    const qsizetype tab = line.indexOf(u'\t');
    const QStringView word = QStringView(line).left(tab < 0 ? line.size() : tab);
    try {
        // An unknown word yields a null pointer. The match is exact, so Open is not open.
        const Command* command = commands().value(word);
        if (!command)
            throw ShellError(QStringLiteral("unknown command '%1' (help lists the commands)").arg(word));
        QStringList arguments;
        // Empty parts are kept here: set, FIO and a final tab give the two arguments FIO and an
        // empty text. For the same reason a tab after a bare word counts as one empty argument, so
        // open followed by a tab is refused.
        if (tab >= 0)
            arguments = line.mid(tab + 1).split(u'\t');
        if (arguments.size() != command->argumentCount) {
            throw ShellError(QStringLiteral("'%1' takes %2 argument(s), got %3")
                                 .arg(word)
                                 .arg(command->argumentCount)
                                 .arg(arguments.size()));
        }
        (this->*command->handler)(arguments);
    } catch (const Error& error) {
        say(QStringLiteral("error: ") + error.message());
    } catch (const ShellError& error) {
        // ShellError does not override what(), so this handler must stand before the one for
        // std::exception, or the message would be lost.
        say(QStringLiteral("error: ") + error.message());
    } catch (const std::exception& error) {
        say(QStringLiteral("error: ") + QString::fromUtf8(error.what()));
    }
}

void TableShell::say(const QString& line)
{
    out_ << line << '\n';
}

void TableShell::ok()
{
    say(QStringLiteral("ok"));
}

// Appends without clearing the line, which lets rows() put its marker in front.
void TableShell::appendRecord(QString& line, const Record& record)
{
    bool first = true;
    for (FieldId field : kShownFields) {
        if (!first)
            line += u'\t';
        first = false;
        appendShown(line, record[field]);
    }
}

QString TableShell::recordLine(const Record& record) const
{
    QString line;
    appendRecord(line, record);
    return line;
}

QString TableShell::currentLine() const
{
    const Record* record = table_.CurrentRecord();
    return record ? recordLine(*record) : QStringLiteral("none");
}

void TableShell::open(const QStringList&)
{
    try {
        table_.Open();
    } catch (...) {
        // The failure is noted and then passed on, so execute() still prints it. Only a later open
        // that succeeds clears the flag; close leaves it set.
        openFailed_ = true;
        throw;
    }
    openFailed_ = false;
    ok();
}

// An edit or insert that has been started but not modified does not count as pending.
bool TableShell::changePending() const
{
    const TableState state = table_.State();
    return (state == TableState::Edit || state == TableState::Insert) && table_.Modified();
}
// In these one-line commands ok() comes after the table call, so a call that throws is answered by
// the error line alone.
void TableShell::close(const QStringList&) { table_.Close(); ok(); }
void TableShell::count(const QStringList&) { say(QString::number(table_.RecordCount())); }
void TableShell::first(const QStringList&) { table_.First(); ok(); }
void TableShell::last(const QStringList&) { table_.Last(); ok(); }
void TableShell::next(const QStringList&) { table_.Next(); ok(); }
void TableShell::refresh(const QStringList&) { table_.Refresh(); ok(); }
void TableShell::insert(const QStringList&) { table_.Insert(); ok(); }
void TableShell::edit(const QStringList&) { table_.Edit(); ok(); }
void TableShell::post(const QStringList&) { table_.Post(); ok(); }
void TableShell::cancel(const QStringList&) { table_.Cancel(); ok(); }
void TableShell::remove(const QStringList&) { table_.Delete(); ok(); }
void TableShell::eof(const QStringList&) { say(table_.Eof() ? QStringLiteral("true") : QStringLiteral("false")); }

void TableShell::state(const QStringList&)
{
    switch (table_.State()) {
    case TableState::Inactive: say(QStringLiteral("inactive")); return;
    case TableState::Browse: say(QStringLiteral("browse")); return;
    case TableState::Edit: say(QStringLiteral("edit")); return;
    case TableState::Insert: say(QStringLiteral("insert")); return;
    }
}

void TableShell::current(const QStringList&) { say(currentLine()); }

void TableShell::get(const QStringList& arguments) { say(shownValue(table_.FieldValues(arguments[0]))); }

void TableShell::set(const QStringList& arguments)
{
    table_.SetFieldValues(arguments[0], arguments[1]);
    ok();
}

void TableShell::setInteger(const QStringList& arguments)
{
    // The text is parsed before the table is touched, so a bad number leaves the field as it was.
    // set instead hands over the text itself and leaves reading it to the table.
    table_.SetFieldValues(arguments[0], integerArgument(arguments[1]));
    ok();
}

void TableShell::mark(const QStringList& arguments)
{
    // Marking under a name already in use replaces the earlier bookmark. Closing the table or
    // changing the order does not clear the names here.
    bookmarks_.insert(arguments[0], table_.GetBookmark());
    ok();
}

void TableShell::gotoMark(const QStringList& arguments)
{
    const auto found = bookmarks_.constFind(arguments[0]);
    if (found == bookmarks_.cend())
        throw ShellError(QStringLiteral("no bookmark named '%1'").arg(arguments[0]));
    table_.GotoBookmark(found.value());
    ok();
}

void TableShell::window(const QStringList& arguments)
{
    const int rows = integerArgument(arguments[0]);
    // Zero is let through to the table; only negative counts stop here.
    if (rows < 0)
        throw ShellError(QStringLiteral("a window has no negative row count"));
    table_.SetWindowSize(rows);
    ok();
}

void TableShell::rows(const QStringList&)
{
    // Reads the window as it stands, without moving the current record, whereas view walks the
    // whole view.
    const int current = table_.CurrentRow();
    const int count = table_.WindowRowCount();
    QString line;
    for (int row = 0; row < count; ++row) {
        line.resize(0);  // keeps the room of the row before
        line += row == current ? u'>' : u' ';
        line += u'\t';
        appendRecord(line, table_.WindowRow(row));
        say(line);
    }
    say(QStringLiteral("end"));
}

void TableShell::view(const QStringList&)
{
    // The walk moves the table's own current record, so the position is taken first and restored
    // before end is printed.
    const std::optional<Bookmark> remembered = table_.GetBookmark();
    table_.First();
    // Eof turns true only when Next goes past the last record, so the last one is printed before
    // the loop stops.
    while (!table_.Eof()) {
        say(currentLine());
        table_.Next();
    }
    table_.GotoBookmark(remembered);
    say(QStringLiteral("end"));
}

void TableShell::order(const QStringList& arguments)
{
    table_.SetIndexFieldNames(arguments[0]);
    ok();
}

void TableShell::getOrder(const QStringList&) { say(table_.IndexFieldNames()); }

void TableShell::locate(const QStringList& arguments)
{
    // Options are read first, so a misspelt one is an error and no search starts. Finding nothing
    // is not an error: the answer is false.
    const LocateOptions options = locateOptions(arguments[2]);
    say(table_.Locate(arguments[0], arguments[1], options) ? QStringLiteral("true") : QStringLiteral("false"));
}

void TableShell::locateInteger(const QStringList& arguments)
{
    const LocateOptions options = locateOptions(arguments[2]);
    const int value = integerArgument(arguments[1]);
    // The value goes in as an int, not as text, which is the whole difference from locate.
    say(table_.Locate(arguments[0], value, options) ? QStringLiteral("true") : QStringLiteral("false"));
}

void TableShell::filter(const QStringList& arguments)
{
    // Sets the expression only; switching the filter on or off is left to filtered.
    table_.SetFilter(arguments[0]);
    ok();
}

void TableShell::getFilter(const QStringList&) { say(table_.Filter()); }

void TableShell::help(const QStringList&)
{
    for (const Command& command : commandList()) {
        QString words = QString::fromLatin1(command.word);
        // The argument names carry their own tabs, so set prints as set, FIELD, TEXT and then the
        // summary after a # sign, laid out as the command would be typed.
        if (*command.arguments)
            words += u'\t' + QString::fromLatin1(command.arguments);
        say(QStringLiteral("%1\t# %2").arg(words, QString::fromLatin1(command.summary)));
    }
    say(QStringLiteral("end"));
}

void TableShell::filtered(const QStringList& arguments)
{
    // Checked before the table is called, so a word such as On or true leaves the filter as it
    // was.
    if (arguments[0] != u"on" && arguments[0] != u"off")
        throw ShellError(QStringLiteral("filtered takes on or off, not '%1'").arg(arguments[0]));
    table_.SetFiltered(arguments[0] == u"on");
    ok();
}

}  // namespace tarvik::phonesdb
