#pragma once

#include "errors/Error.h"
#include "store/KeptFailure.h"
#include "store/postgres/PgResult.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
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

// A connection to the server directory. Statements run with bound values
// only and are prepared once on the server by their text; a connection that
// broke is made again by the next call, which then starts a new session
// (generation()): what the old session held, its record lock above all, is
// gone.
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

    // Runs SQL text without parameters (one or more statements).
    PgResult exec(const QString& sql);
    // Runs `sql` with `params` bound ($1, $2, …), prepared on first use.
    PgResult run(const QString& sql, const std::vector<QVariant>& params = {});

    // Runs `sql` once, unprepared: one round trip for a statement that
    // is not run again (the structure check at opening).
    PgResult runOnce(const QString& sql, const std::vector<QVariant>& params = {});

    // Counts the change notifications that have arrived, reading what the
    // socket holds without asking the server.
    std::uint64_t notificationsArrived();

    pg_conn* handle() const { return conn_; }
    // Raises the store's error for the connection's last failure.
    [[noreturn]] void fail(const pg_result* result = nullptr) const;
    // Makes the connection again when it broke.
    void ensureConnected();

    // Keeps a failure that arose where it could not be raised (a rollback
    // in a destructor); the next statement raises it instead of running.
    void keepFailure(const Error& failure) { keptFailure_.keep(failure); }

private:
    void startSession();
    PgResult checked(pg_result* result);

    pg_conn* conn_ = nullptr;  // Owned.
    QString location_;
    std::uint64_t generation_ = 0;
    std::uint64_t notifications_ = 0;
    KeptFailure keptFailure_;
    std::unordered_map<QString, QByteArray> prepared_;  // SQL text -> statement name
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
