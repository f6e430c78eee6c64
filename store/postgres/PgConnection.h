#pragma once

#include "errors/Error.h"
#include "store/KeptFailure.h"
#include "store/postgres/PgResult.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

struct pg_conn;

namespace tarvik {

// A refused server call: the store's message plus the server's SQLSTATE
// (empty when the connection itself failed), so that callers can word a
// refused write.
class PgFailure : public Error {
public:
    PgFailure(QByteArray sqlState, QString message) : Error(std::move(message)), sqlState_(std::move(sqlState)) {}
    const QByteArray& sqlState() const noexcept { return sqlState_; }

private:
    QByteArray sqlState_;
};

// How the server plans a statement with bound values. ForValues: anew at
// each run, for the values given, as a filter needs, whose best plan
// depends on how many rows its values pass. Once: one plan, kept by the
// session for any values, for a statement that has only one good plan (a
// page along an order's index, a record by its id), so that no run pays
// for planning it.
enum class Planning { ForValues, Once };

// One statement of a pipeline: SQL text with $1, $2, … and their values.
struct PgStep {
    QString sql;
    std::vector<QVariant> params;
    Planning planning = Planning::ForValues;
};

// A connection to the server directory. Statements run with bound values
// only and are prepared once on the server by their text. A session that
// ended (the server restarted, crashed, failed over or ended it) is noticed
// before the next call sends anything, and that call makes a new connection
// (generation()): nothing of the old one survives, neither its prepared
// statements nor a pipeline left half read, and what its session held, a
// record lock above all, is gone.
class PgConnection {
public:
    // Connects to the libpq URI or keyword string `conninfo`. Passwords come
    // only from libpq's own sources (the string, PGPASSWORD, ~/.pgpass, a
    // service file) and never reach a message.
    explicit PgConnection(const QString& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // The location as messages show it: the parts of the connection string
    // that tell which directory it is, never the password.
    const QString& location() const { return location_; }
    static QString shownLocation(const QString& conninfo);
    std::uint64_t generation() const { return generation_; }
    // How many calls have gone to the server in this connection's life.
    std::uint64_t statementsSent() const { return statementsSent_; }

    // Runs SQL text without parameters (one or more statements).
    PgResult exec(const QString& sql);
    // Runs `sql` with `params` bound ($1, $2, …), prepared on first use.
    PgResult run(const QString& sql, const std::vector<QVariant>& params = {},
                 Planning planning = Planning::ForValues);
    // Runs a statement that only reads, as run() does; when the session
    // ends under it, it runs once more on a new session, so that a read is
    // refused only while the server cannot be reached.
    PgResult read(const QString& sql, const std::vector<QVariant>& params = {},
                  Planning planning = Planning::ForValues);
    // Does `work`, whose statements store nothing (reads, a lock that
    // would die with its session), once more on a new session when the
    // session ends under it; a server that cannot be reached is not asked
    // twice.
    template <typename Work>
    auto onLiveSession(Work work) -> decltype(work())
    {
        const bool wasStanding = standing();
        try {
            return work();
        } catch (const PgFailure&) {
            if (!wasStanding || standing())
                throw;
        }
        return work();
    }

    // Runs `steps` in one round trip (libpq's pipeline) and one transaction,
    // each prepared on first use as run() does; their results in order. The
    // first step that fails raises its error, and the steps after it do not
    // run. With `firstValue`, the server sends the first step's answer as
    // soon as that step has run, before the later steps and the commit, and
    // its first value is set however the rest ends: what a write learns
    // before it is committed survives a session that ends under the commit.
    std::vector<PgResult> runPipeline(const std::vector<PgStep>& steps, QString* firstValue = nullptr);

    // Runs SQL text of several statements without parameters in one round
    // trip: the results of those that ran, in order, the last one failed
    // when a statement failed (the statements after it do not run).
    std::vector<PgResult> execBatch(const QString& sql);
    // Raises the store's error for a failed result.
    void raiseIfFailed(const PgResult& result) const;

    // Counts the change notifications that have arrived, reading what the
    // socket holds without asking the server.
    std::uint64_t notificationsArrived();
    // Whether the session runs on a hot standby, which replays the
    // primary's changes and takes none itself.
    bool onStandby() const { return standby_; }

    pg_conn* handle() const { return conn_; }
    // Raises the store's error for the connection's last failure.
    [[noreturn]] void fail(const pg_result* result = nullptr) const;
    // Makes the connection again when it broke or its session ended, and
    // its session's settings when they are still to be made.
    void ensureConnected();
    // Whether the connection stands as far as the client can tell without
    // asking the server: what the server sent meanwhile (its goodbye when
    // it ended the session) is read first.
    bool standing();

    // Keeps a failure that arose where it could not be raised (a rollback
    // in a destructor); the next statement raises it instead of running.
    void keepFailure(const Error& failure) { keptFailure_.keep(failure); }
    // A rollback undoes the settings made in its transaction, the planning
    // among them: the next statement that cares sets it again.
    void forgetPlanning() const { planning_.reset(); }

private:
    void connect();
    // Drops the connection with all it held; the next call connects anew.
    void discard();
    void startSession();
    void reconnectIfBroken();
    // `sql` preceded by the session's settings when they are still to be
    // made, and how many statements those are.
    QByteArray withPendingSetup(const QString& sql, int& setupStatements);
    PgResult checked(pg_result* result);

    pg_conn* conn_ = nullptr;  // Owned; null once discarded.
    QByteArray conninfo_;
    QString location_;
    bool standby_ = false;
    bool endedByServer_ = false;  // the server said it ends the session
    std::uint64_t generation_ = 0;
    std::uint64_t notifications_ = 0;
    KeptFailure keptFailure_;
    bool setupPending_ = false;  // the session's settings are still to be made
    std::uint64_t statementsSent_ = 0;
    std::unordered_map<QString, QByteArray> prepared_;  // SQL text -> statement name
    // The planning the session's setting gives now; none when a failure
    // may have rolled its last change back. What is known of the server's
    // state, so a failure raised by a const call forgets it too.
    mutable std::optional<Planning> planning_;
};

// One transaction of a server connection. It begins when made and ends by
// commit() or rollback(); dropped while still open, it rolls back. A failure
// to end it is never lost: commit() and rollback() raise it, and the
// destructor, which cannot, leaves it with the connection, whose next
// statement raises it. A session that broke took its transaction with it:
// nothing is left to roll back then.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    // Commits; raises when the session broke or the server rolled the
    // transaction back instead (after a failed statement in it).
    void commit();
    void rollback();
    // Whether the session that began the transaction still stands.
    bool alive() const;

private:
    PgConnection& connection_;  // Not owned.
    std::uint64_t generation_;
    bool done_ = false;
};

}  // namespace tarvik
