#pragma once

#include "directory/Table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

class QTextStream;

namespace tarvik::phonesdb {

// Drives the directory table from text: one command a line, the command
// word and its arguments separated by single TABs (an argument may hold
// blanks or be empty). Each command prints one line ("ok", a value, or
// "error: " and the raw message), `rows` and `view` several ending with
// "end". Empty lines and lines beginning with "#" are skipped. Control
// characters inside printed values are written out (\t, \r, \n, \0, \x01)
// so that a record stays on one line.
class TableShell {
public:
    TableShell(Table& table, QTextStream& out);

    // Runs every line of `in` until its end. Answers are flushed at the end
    // and whenever the input's device flushes them before it waits
    // (WaitingInput).
    void run(QTextStream& in);
    // Runs one line; its answer stays in `out` until flushed.
    void execute(const QString& line);

    // The last `open` failed and none succeeded after it: the table could
    // not be opened.
    bool openFailed() const { return openFailed_; }
    // The table holds a change that was never stored, which closing it drops.
    bool changePending() const;

private:
    using Handler = void (TableShell::*)(const QStringList& arguments);
    struct Command {
        const char* word;
        const char* arguments;  // as `help` shows them
        const char* summary;
        int argumentCount;
        Handler handler;
    };
    static const std::vector<Command>& commandList();
    static const QHash<QStringView, const Command*>& commands();

    void say(const QString& line);
    void ok();
    QString recordLine(const Record& record) const;
    static void appendRecord(QString& line, const Record& record);
    QString currentLine() const;

    void open(const QStringList&);
    void close(const QStringList&);
    void count(const QStringList&);
    void first(const QStringList&);
    void last(const QStringList&);
    void next(const QStringList&);
    void refresh(const QStringList&);
    void insert(const QStringList&);
    void edit(const QStringList&);
    void post(const QStringList&);
    void cancel(const QStringList&);
    void remove(const QStringList&);
    void eof(const QStringList&);
    void state(const QStringList&);
    void current(const QStringList&);
    void get(const QStringList&);
    void set(const QStringList&);
    void setInteger(const QStringList&);
    void mark(const QStringList&);
    void gotoMark(const QStringList&);
    void window(const QStringList&);
    void rows(const QStringList&);
    void view(const QStringList&);
    void order(const QStringList&);
    void getOrder(const QStringList&);
    void locate(const QStringList&);
    void locateInteger(const QStringList&);
    void filter(const QStringList&);
    void getFilter(const QStringList&);
    void filtered(const QStringList&);
    void help(const QStringList&);

    Table& table_;     // Not owned.
    QTextStream& out_; // Not owned.
    QHash<QString, std::optional<Bookmark>> bookmarks_;
    bool openFailed_ = false;
};

}  // namespace tarvik::phonesdb
