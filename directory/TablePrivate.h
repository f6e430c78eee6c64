#pragma once

#include "directory/LocatePath.h"
#include "directory/OrderDefinitions.h"
#include "directory/ReadAhead.h"
#include "directory/Table.h"
#include "directory/WindowOfRows.h"
#include "errors/Error.h"
#include "store/Store.h"

#include <QSet>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

// The table's inner state, shared by the files that implement its parts:
// Table.cpp (definition, opening, fields, listeners), TableCursor.cpp (moves
// and the window), TableEditing.cpp (pending changes), TableLookup.cpp
// (orders, Locate, filters).
struct Table::Private {
    QString name;
    QString databaseName = QStringLiteral("phones");
    QString tableName = QStringLiteral("Phones");
    QString databasePath;

    StoreOpener openStore;
    std::unique_ptr<Store> store;  // Owned; null while closed.
    std::vector<Field> fields;     // in the table's field order
    TableState state = TableState::Inactive;
    bool eof = true;

    WindowOfRows window;
    // Records past the window's last row that Next serves from; dropped
    // whenever the window is rebuilt.
    ReadAhead readAhead;
    std::uint64_t seenChanges = 0;  // the store's change counter when the view was last brought up to date
    // The record being edited or inserted, with the values assigned so far.
    std::optional<Record> pending;
    // The record being edited as it was read when the edit began: Post writes
    // only the fields whose values differ from it.
    std::optional<Record> editedFrom;
    // The record that was current when an insertion began (none on an empty view).
    std::optional<Record> insertedBefore;
    bool modified = false;

    QString indexFieldNames = QStringLiteral("N");
    const IndexDefinition* index = &indexFor(Order::Primary);

    QString filterText;
    std::optional<Condition> filterCondition;
    // A text assigned while the table was closed is compiled only when it is
    // first needed, so its messages come then.
    bool filterCompiled = true;
    bool filtered = false;
    SecondAccessPath lookupPath;

    std::vector<TableListener*> listeners;  // Not owned.
    ValueFaultReporter faultReporter;
    // The bad stored values that the open store's reads met and the next
    // notification passes on.
    std::vector<ValueFault> metFaults;
    // The records and fields whose bad stored values were already reported.
    QSet<std::pair<std::int64_t, int>> reportedFaults;

    // Messages.
    Error named(const QString& message) const { return Error(name + QStringLiteral(": ") + message); }
    void requireOpen() const;
    void requireWritable() const;
    Field* findField(const QString& name);
    Field& fieldByName(const QString& name);
    const Field& fieldById(FieldId id) const;

    // The condition of a stored but not yet compiled text; throws its message.
    std::optional<Condition> compileFilter(const QString& text);
    void compileStoredFilter();

    // Reads in the view's order and filter.
    const Condition* activeFilter() const;
    bool inView(const Record& record) const;
    std::vector<Record> readAfter(const Record* from, int limit);
    std::vector<Record> readBefore(const Record* from, int limit);
    // The record after `last` in the view for Next, from the read-ahead.
    Record* readNext(const Record& last);

    // Window building.
    void showFirst();
    void showLast();
    // `anchor` current on `wantedRow` as far as the view allows, the rows
    // around it read both ways at once.
    void arrangeAround(Record anchor, int wantedRow);
    // The same from rows read around `anchor` already (nearest first each
    // side, as many as the rows above and below `wantedRow`).
    void arrangeWith(Record anchor, Store::Around around, int wantedRow);
    // `record` current when it is in the view, else the record after its
    // place, else the one before, else an empty view.
    void placeAt(Record record, bool stillInView, int wantedRow);
    // Whether an edit posted as `written` left its record where it stood in
    // the view: the same keys of the view's order as the store held before,
    // and still passing the filter. The rows around it are then its
    // neighbours still.
    bool keptItsPlace(const Record& written) const;
    void fillWindow();
    int centreRow() const { return (window.capacity() - 1) / 2; }

    // Pending changes.
    void finishPendingEdit();
    void post();
    // The fields of the pending edit whose values differ from what was read.
    std::vector<FieldId> changedFields() const;
    void dropPending();
    void setState(TableState next);

    // Passes on the stored values that the reads so far could not hold, each
    // record and field once; every notification does it first.
    void reportValueFaults();
    // Lets go of the store; what its reads met goes with it.
    void dropStore();

    // Notifications to bound views.
    void notifyState();
    void notifyView();
    void notifyScrolled();
    void notifyRecord(std::optional<FieldId> field);
    void notifyWritePendingText();
};

}  // namespace tarvik
