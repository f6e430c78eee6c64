#pragma once

#include "store/Record.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvik {

// One change of the directory as the store recorded it. Times are UTC, as
// "YYYY-MM-DD HH:MM:SS". `before` and `after` are the record's eight fields
// as a JSON object in storage order (empty where there is none); a load's
// `after` names its source and its record count instead.
struct Change {
    std::int64_t number = 0;
    QString time;
    QString operation;  // insert, update, delete, load, truncate
    std::optional<std::int64_t> record;
    QString who;   // the role (server) or user (file); "другая программа" when unknown
    QString desk;  // the connection's application_name (server) or the host (file)
    QString before;
    QString after;
};

// Which changes a listing shows, newest first.
struct ChangeFilter {
    std::optional<std::int64_t> record;
    std::optional<QString> since;  // inclusive, "YYYY-MM-DD HH:MM:SS" UTC
    std::optional<QString> until;  // exclusive
    std::optional<QString> who;    // the role or user, or the desk
    std::optional<std::int64_t> limit;
};

// The history that the store keeps of every change of its records, whoever
// made it (its own triggers write it in the writing transaction). Reading
// it, reverting one change and forgetting old changes.
class ChangeHistory {
public:
    virtual ~ChangeHistory() = default;

    // Calls `each` for every change that `filter` lets through, newest first.
    virtual void list(const ChangeFilter& filter, const std::function<void(const Change&)>& each) = 0;
    // Removes the changes made before `time`; yields how many.
    virtual std::int64_t prune(const QString& time) = 0;

    // Reverts change `number` in one transaction, itself a recorded change:
    // a deleted record comes back with its values and id, an update's fields
    // go back to their values before it, an inserted record is deleted.
    // Refused when the record changed since (unless `force`), or when
    // another record holds the number N that the record would take back.
    // Yields what was done, for the user.
    QString undo(std::int64_t number, bool force);

protected:
    // The hooks undo() runs inside one write transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual std::optional<Change> change(std::int64_t number) = 0;
    // The first change of `record` after change `number`.
    virtual std::optional<std::int64_t> laterChange(std::int64_t record, std::int64_t number) = 0;
    // The id of a record other than `except` whose N is `n`.
    virtual std::optional<std::int64_t> holderOfNumber(std::int64_t n, std::int64_t except) = 0;
    virtual bool exists(std::int64_t id) = 0;
    // Stores `record` under its id: a new row, or the row's fields replaced.
    virtual void put(const Record& record, bool isNew) = 0;
    virtual void remove(std::int64_t id) = 0;

private:
    QString undoIn(const Change& change, bool force);
};

// The eight fields of a record as the history keeps them, and back.
namespace changeValues {
QString toJson(const std::array<QVariant, kFieldCount>& values);
// A JSON object of the fields (any key order, any spacing) as toJson() writes it.
QString normalised(const QString& json);
std::array<QVariant, kFieldCount> fromJson(const QString& json);
}  // namespace changeValues

}  // namespace tarvik
