#pragma once

#include "directory/Field.h"
#include "directory/TableListener.h"
#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class Store;

enum class TableState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Identifies a record for GotoBookmark.
struct Bookmark {
    std::int64_t id = 0;
    bool operator==(const Bookmark&) const = default;
};

// The directory table (`Table1`): a cursor over the stored table "Phones".
// It never loads the whole table: it keeps the window of rows that bound grids
// show around the current record, plus the pending record, and moves by
// keyset reads in the current order. Every failure is a tarvik::Error with
// the exact message; named messages start with the table's name and ": ".
class Table {
public:
    // Opens the store that a location names (a file path, a server's
    // connection string). Whoever makes the table gives it, choosing the
    // engines the program knows; the table itself knows none.
    using StoreOpener = std::function<std::unique_ptr<Store>(const QString& location)>;

    explicit Table(StoreOpener openStore, QString name = QStringLiteral("Table1"));
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString Name() const;

    // Definition: database "phones", table "Phones". A path set here is used
    // instead of resolving the database name (tools, tests). Open() opens the
    // location through the table's StoreOpener.
    QString DatabaseName() const;
    void SetDatabaseName(const QString& name);
    QString TableName() const;
    void SetTableName(const QString& name);
    void SetDatabasePath(const QString& path);

    // Opening, closing, counting.
    bool Active() const;
    void SetActive(bool active);
    void Open();
    // Opens on a store the caller has already opened (a tool reading only,
    // tests); does nothing when the table is open.
    void OpenOn(std::unique_ptr<Store> store);
    void Close();
    int RecordCount();

    // Fields, in the table's field order (bound grids build columns from it).
    int FieldCount() const;
    Field& Fields(int index);
    const Field& Fields(int index) const;
    Field* FindField(const QString& name);             // letter case ignored
    Field& FieldByName(const QString& name);           // named "Field '%s' not found"
    Field& FieldById(FieldId id);
    void MoveField(int from, int to);                  // a grid column was moved

    // Cursor.
    TableState State() const;
    bool Eof() const;
    bool IsEmpty() const;  // the view has no record
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);  // the grid's moves; never past either end
    std::optional<Bookmark> GetBookmark() const;
    void GotoBookmark(const std::optional<Bookmark>& bookmark);
    void Refresh();
    // Refreshes while browsing when the stored data changed since it last
    // looked (another desk's or program's write), keeping the current record
    // where it still is. Polled by the main window's clock; a failure is
    // left for the user's next action to report, so it returns false.
    bool RefreshIfChanged();
    // Visits every record of the view in its order, reading the store a page
    // at a time (an export of a million records), and leaves the table as
    // First and Next until Eof would: at the last record with Eof set.
    // Finishes the pending change first.
    void ForEachRecord(const std::function<void(const Record&)>& visit);
    // The records ForEachRecord reads from the store at a time.
    static constexpr int WalkPageRows = 512;

    // Editing.
    void Insert();
    void Edit();
    void Post();
    void Cancel();  // drops the pending change (the grid's cancel on exit)
    void Delete();
    void FinishPendingEdit();
    bool Modified() const;
    // `wanted` when no stored record has that number `N` (whatever the
    // filter), else the number after the largest stored one.
    int UnusedRecordNumber(int wanted);

    // FieldValues: reading gives the current record's value (pending values
    // while editing); assigning takes a text (QString) or an integer (int).
    QVariant FieldValues(const QString& field) const;
    void SetFieldValues(const QString& field, const QVariant& value);
    // A bound edit box writing its text (whole-number rule for integers).
    void SetEditText(FieldId field, const QString& text);
    // The text form of a field of the current record; empty with none.
    QString FieldText(FieldId field) const;
    // The current record with pending values; null on an empty view.
    const Record* CurrentRecord() const;

    // The window of rows for a bound grid.
    void SetWindowSize(int rows);
    int WindowSize() const;
    int WindowRowCount() const;                 // rows actually filled
    const Record& WindowRow(int row) const;     // pending values for the current row
    int CurrentRow() const;                     // index of the current record in the window; -1 when empty
    void SetCurrentRow(int row);                // a click on a row shown; finishes the pending change
    double ApproximatePosition();               // 0..1, for a scroll bar thumb
    void MoveToApproximatePosition(double fraction);

    // Orders and lookups.
    QString IndexFieldNames() const;
    void SetIndexFieldNames(const QString& fields);
    Order CurrentOrder() const;
    bool Locate(const QString& fields, const QVariant& value, LocateOptions options);

    // Filters. On a closed table both assignments only store the value; the
    // text is compiled when the table opens filtered or the filter is
    // switched on, and its faults are raised then.
    QString Filter() const;
    void SetFilter(const QString& text);
    bool Filtered() const;
    void SetFiltered(bool on);

    // Bound views.
    void AddListener(TableListener* listener);
    void RemoveListener(TableListener* listener);

    // Where the table says, once per record and field, that a stored value
    // could not be read as its field (the record is shown all the same: the
    // field blank or its text decoded as far as it goes). The owner of the
    // table (the program's main window) passes the message to the error box;
    // unset, nothing is said.
    using ValueFaultReporter = std::function<void(const QString& message)>;
    void SetValueFaultReporter(ValueFaultReporter reporter);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tarvik
