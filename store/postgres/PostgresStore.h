#pragma once

#include "store/Store.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class OrderedKeys;
class PgConnection;
class PgResult;

// The directory table on a PostgreSQL server that several desks share.
// Orders are read by keyset on row values through their indexes, one round
// trip a page. The record lock is a session-level advisory lock on the
// record, taken at once or refused, held without an open transaction (the
// desk's session stays idle while the clerk types, so maintenance and
// VACUUM never wait behind it) until the write, the release or the end of
// the session. The write is one short transaction that stores the change
// only while the row is still the version the edit read; a desk whose
// session ended takes the lock again on its new session first. Every change
// on the server is announced to every desk (LISTEN/NOTIFY), which the change
// counter reads without asking the server; a desk on a hot standby, which
// cannot listen, follows the standby's replay instead.
class PostgresStore final : public Store {
public:
    // Connects to the server that `conninfo` names and checks the table
    // "Phones"; never creates or alters it.
    explicit PostgresStore(const QString& conninfo);
    ~PostgresStore() override;

    // Makes the table, its indexes, count and notification on the server
    // that `conninfo` names; refuses when the table exists.
    static void create(const QString& conninfo);

    QString location() const override;
    bool readOnly() const override;
    std::int64_t count() override;
    std::vector<Record> read(Order order, const Record* from, Direction direction, const Condition* filter,
                             int limit) override;
    std::optional<Record> readById(std::int64_t id) override;
    Around readAround(Order order, const Record& anchor, const Condition* filter, int before, int after) override;
    std::optional<Around> readAroundMatch(Order order, const Condition& match, int before, int after) override;
    std::optional<Record> findFirst(Order order, const Condition& match, const Condition* filter) override;
    bool passes(std::int64_t id, const Condition& filter) override;
    void lockRecord(std::int64_t id) override;
    void releaseLock() override;
    std::int64_t insert(const Record& record) override;
    void update(const Record& record) override;
    void updateFields(const Record& record, const std::vector<FieldId>& changed) override;
    void remove(std::int64_t id) override;
    void setWalking(bool walking) override;
    void setValueFaultSink(ValueFaultSink sink) override;
    void beginSnapshot() override;
    void endSnapshot() override;
    std::uint64_t changeCounter() override;
    double estimatePosition(Order order, const Record& at, const Condition* filter) override;
    std::optional<Record> recordNear(Order order, double fraction, const Condition* filter) override;

private:
    // The record lock this desk holds: which record, on which session, the
    // row version its edit read, and the transactions of posts whose session
    // ended before their answer came (each may or may not have been committed).
    struct HeldLock {
        std::int64_t id = 0;
        std::uint64_t session = 0;
        QString version;
        QStringList unansweredWrites;
    };

    std::vector<Record> readRows(const PgResult& result) const;
    void ensureWritable() const;
    void lockAgainOnNewSession();
    void settleUnchangedUpdate(std::int64_t id, const QStringList& unansweredWrites);
    std::uint64_t replayedChanges();
    // Raises when a snapshot is held but its session broke: what was just
    // read came from a new session, not from the snapshot.
    void checkSnapshot() const;
    [[noreturn]] void rethrowWriteFailure(const Record* record);
    OrderedKeys& sampleOf(const Condition* filter);
    void keepJustRead(Record record);
    std::optional<Record> takeJustRead(std::int64_t id);

    std::unique_ptr<PgConnection> connection_;
    std::optional<HeldLock> held_;
    bool readOnly_ = false;
    std::optional<std::uint64_t> snapshot_;  // the session generation that holds the snapshot
    std::uint64_t ownWrites_ = 0;
    // On a standby: the replay position last seen, when, and how often it moved.
    QString replayedTo_;
    std::int64_t replayAskedAt_ = 0;
    std::uint64_t replayMoves_ = 0;
    // The record last read under this desk's lock or written by it, and
    // how many statements the connection had sent then.
    std::optional<Record> justRead_;
    std::uint64_t justReadAt_ = 0;
    // The keys of a sample of the last view asked about, for scroll bar
    // estimates; which filter it was taken for and at what change counter.
    std::unique_ptr<OrderedKeys> sample_;
    QString sampleName_;
    std::uint64_t sampleCounter_ = 0;
};

}  // namespace tarvik
