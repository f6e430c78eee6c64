#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/ValueFault.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

enum class Direction { Forward, Backward };

// The directory table as stored: index-ordered reads by keyset, seeks, counts
// and single-record writes. Every failure is a tarvik::Error carrying the
// store's own message; a write either commits whole or changes nothing.
// An interface only: each engine holds what it needs.
class Store {
public:
    virtual ~Store() = default;

    // Where the store lives (a file path), for messages.
    virtual QString location() const = 0;
    // True when the store allows no changes (read-only file or medium).
    virtual bool readOnly() const = 0;

    // Every stored record, whatever the filter; -1 when the store cannot count.
    virtual std::int64_t count() = 0;

    // Records of `order` that satisfy `filter` (null: every record), nearest
    // first: strictly after `from` going Forward, strictly before it going
    // Backward. A null `from` starts at the first (Forward) or the last
    // (Backward) record. `from` needs only the key fields and id of `order`.
    virtual std::vector<Record> read(Order order, const Record* from, Direction direction,
                                     const Condition* filter, int limit) = 0;

    // The records of `order` that satisfy `filter` around `anchor`: up to
    // `before` of them before it and up to `after` after it, each side
    // nearest first, as the two reads give them. A server is asked for both
    // in one round trip.
    struct Around {
        std::vector<Record> before;
        std::vector<Record> after;
    };
    virtual Around readAround(Order order, const Record& anchor, const Condition* filter, int before,
                              int after) = 0;
    // A lookup's window in one go where the store can: the first record of
    // `order` satisfying `match`, first in `after` with up to `after - 1`
    // records following it, and up to `before` records before it. None when
    // `match` is not one comparison of the order's first field, or when the
    // first record from its least key does not satisfy it (a prefix longer
    // than the server's key, say): the caller then finds it with findFirst().
    virtual std::optional<Around> readAroundMatch(Order order, const Condition& match, int before, int after) = 0;

    virtual std::optional<Record> readById(std::int64_t id) = 0;

    // The first record in `order` that satisfies `match` and `filter`,
    // found through an index wherever one serves the condition.
    virtual std::optional<Record> findFirst(Order order, const Condition& match,
                                            const Condition* filter) = 0;

    // Whether the stored record `id` satisfies `filter`.
    virtual bool passes(std::int64_t id, const Condition& filter) = 0;

    // Holds a write lock for the record `id` until update(), remove() or
    // releaseLock(); fails with the store's message when another writer holds it.
    virtual void lockRecord(std::int64_t id) = 0;
    virtual void releaseLock() = 0;

    // Each write is one committed transaction: durable when it returns.
    virtual std::int64_t insert(const Record& record) = 0;  // returns the new id
    virtual void update(const Record& record) = 0;          // by record.id
    // Writes only the fields `changed` of the stored record `record.id`; its
    // other stored values stay as they are, byte for byte (a value another
    // program stored that no field can hold is not rewritten by an edit that
    // did not touch it).
    virtual void updateFields(const Record& record, const std::vector<FieldId>& changed) = 0;
    virtual void remove(std::int64_t id) = 0;

    // Whether a walk over the whole view is under way: it reads each record
    // once, so the store then keeps little of what it read.
    virtual void setWalking(bool walking) = 0;

    // Holds one view of the store for a long read such as a copy: from
    // beginSnapshot() until endSnapshot() every read sees the records as they
    // stood when it began, while other programs go on writing without waiting
    // for it. Nothing is written through the store meanwhile. A read that can
    // no longer see that view (the connection broke) raises.
    virtual void beginSnapshot() = 0;
    virtual void endSnapshot() = 0;

    // Changes whenever the stored data changed, by this or another process.
    virtual std::uint64_t changeCounter() = 0;

    // Where `at` stands in `order` among the records passing `filter`, as a
    // fraction from 0 to 1; an estimate for a scroll bar, costing a few probes.
    virtual double estimatePosition(Order order, const Record& at, const Condition* filter) = 0;

    // Where reads report the stored values that their fields cannot hold
    // (the records read show them blank or decoded as far as they go), each
    // as it is met; without a sink they are read so and not reported.
    virtual void setValueFaultSink(ValueFaultSink sink) = 0;

    // The record standing at about `fraction` (0 to 1) of `order` among the
    // records passing `filter`, for a dragged scroll bar thumb; an estimate
    // costing a few probes. None: the store cannot tell (the caller then
    // stays at an end).
    virtual std::optional<Record> recordNear(Order order, double fraction, const Condition* filter) = 0;
};

// Where the database name resolves to: $TARVIK_DB_<NAME> when set,
// else ${XDG_DATA_HOME:-~/.local/share}/tarvik/<name>.sqlite.
QString resolveDatabaseLocation(const QString& databaseName);

}  // namespace tarvik
