// A libpq connection: bound statements prepared once, faults turned into the
// store's messages, reconnection after a broken connection.
#include "store/postgres/PgConnection.h"

#include "store/ChangeAuthor.h"
#include "store/postgres/PgMessages.h"
#include "store/postgres/PgSql.h"
#include "store/postgres/PgTextParams.h"

#include <QStringList>

#include <libpq-fe.h>

#include <memory>

#include <poll.h>

namespace tarvik {

QString PgConnection::shownLocation(const QString& conninfo)
{
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(conninfo.toUtf8().constData(), &error), &PQconninfoFree);
    PQfreemem(error);
    if (!options)
        return QStringLiteral("(строка подключения не разобрана)");
    QStringList parts;
    for (const char* shown : {"service", "host", "hostaddr", "port", "dbname", "user"}) {
        for (PQconninfoOption* option = options.get(); option->keyword; ++option) {
            if (qstrcmp(option->keyword, shown) == 0 && option->val && *option->val)
                parts << QStringLiteral("%1=%2").arg(QLatin1String(shown), QString::fromUtf8(option->val));
        }
    }
    return parts.isEmpty() ? QStringLiteral("(сервер по умолчанию)") : parts.join(u' ');
}

PgConnection::PgConnection(const QString& conninfo)
    : conninfo_(conninfo.toUtf8()), location_(shownLocation(conninfo))
{
    connect();
}

PgConnection::~PgConnection()
{
    if (const Error* kept = keptFailure_.pending())  // closing: no statement is left to raise it
        qWarning("%s", kept->what());
    discard();
}

void PgConnection::connect()
{
    // A string libpq cannot read is refused before libpq quotes a piece of
    // it (a password, maybe) in its message.
    char* parseError = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo_.constData(), &parseError);
    PQfreemem(parseError);
    if (!parsed)
        throw PgFailure({}, pgMessage::unreadableConnectionString());
    PQconninfoFree(parsed);

    // Defaults first, the given string next (it may change them), the text
    // encoding last (the store always speaks UTF-8). The desk's name is
    // user@host, which the store's history records with each change.
    const QByteArray desk = changeDesk().toUtf8();
    const char* const keywords[] = {"connect_timeout", "application_name", "dbname", "client_encoding", nullptr};
    const char* const values[] = {"5", desk.constData(), conninfo_.constData(), "UTF8", nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_)
        throw PgFailure({}, pgMessage::unreachable(location_, QStringLiteral("нехватка памяти")));
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString detail = pgMessage::connectionFault(QString::fromUtf8(PQerrorMessage(conn_)));
        discard();
        throw PgFailure({}, pgMessage::unreachable(location_, detail));
    }
    // The server's notices (NOTICE, WARNING) are no errors; nothing of the
    // data layer writes to the terminal. An error that comes unasked is the
    // server ending the session (FATAL), its socket closing a moment later.
    endedByServer_ = false;
    PQsetNoticeReceiver(
        conn_,
        [](void* connection, const pg_result* notice) {
            const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                static_cast<PgConnection*>(connection)->endedByServer_ = true;
        },
        this);
    const char* hotStandby = PQparameterStatus(conn_, "in_hot_standby");
    standby_ = hotStandby && qstrcmp(hotStandby, "on") == 0;
    startSession();
}

void PgConnection::discard()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
}

// The session's settings go with its first statements, saving a round trip.
void PgConnection::startSession()
{
    ++generation_;
    prepared_.clear();
    setupPending_ = true;
    planning_ = Planning::ForValues;  // as the session's settings make it
}

void PgConnection::ensureConnected()
{
    reconnectIfBroken();
    if (setupPending_) {
        checked(PQexec(conn_, pgSql::sessionSetup(standby_).toUtf8().constData()));
        setupPending_ = false;
    }
}

QByteArray PgConnection::withPendingSetup(const QString& sql, int& setupStatements)
{
    reconnectIfBroken();
    if (!setupPending_) {
        setupStatements = 0;
        return sql.toUtf8();
    }
    const QString setup = pgSql::sessionSetup(standby_);
    setupStatements = int(setup.count(u';')) + 1;
    return (setup + u';' + sql).toUtf8();
}

bool PgConnection::standing()
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return false;
    // Reading what arrived unasked notices a session the server ended (its
    // last message, then the closed socket, which may take a second read)
    // before anything is sent into it. Unasked come only notifications and
    // notices, so a few reads take all there is.
    for (int read = 0; read < 8 && !endedByServer_; ++read) {
        pollfd waiting{PQsocket(conn_), POLLIN, 0};
        if (poll(&waiting, 1, 0) <= 0)
            break;
        if (PQconsumeInput(conn_) != 1 || PQstatus(conn_) != CONNECTION_OK)
            return false;
    }
    return !endedByServer_;
}

void PgConnection::reconnectIfBroken()
{
    if (standing())
        return;
    discard();
    connect();
}

// libpq writes some messages over several lines; the store's are one line.
void PgConnection::fail(const pg_result* result) const
{
    forgetPlanning();
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString detail = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)) : QString();
        throw PgFailure({}, pgMessage::unreachable(location_, pgMessage::connectionFault(detail)));
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QByteArray sqlState(state ? state : "");
    const QString detail = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(conn_)).simplified();
    throw PgFailure(sqlState, pgMessage::serverError(location_, pgMessage::serverFault(sqlState, detail)));
}

PgResult PgConnection::checked(pg_result* raw)
{
    ++statementsSent_;
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
        fail(raw);
    return result;
}

PgResult PgConnection::exec(const QString& sql)
{
    keptFailure_.raise();
    ensureConnected();
    return checked(PQexec(conn_, sql.toUtf8().constData()));
}

PgResult PgConnection::read(const QString& sql, const std::vector<QVariant>& params, Planning planning)
{
    return onLiveSession([&] { return run(sql, params, planning); });
}

PgResult PgConnection::run(const QString& sql, const std::vector<QVariant>& params, Planning planning)
{
    keptFailure_.raise();
    ensureConnected();
    const auto it = prepared_.find(sql);
    // A statement to prepare, or one whose planning the session is to change
    // to, goes with them in one round trip.
    if (it == prepared_.end() || (!params.empty() && planning_ != planning))
        return std::move(runPipeline({PgStep{sql, params, planning}}).front());
    const PgTextParams bound(params);
    return checked(PQexecPrepared(conn_, it->second.constData(), int(bound.values.size()), bound.values.data(),
                                  nullptr, nullptr, 0));
}

std::uint64_t PgConnection::notificationsArrived()
{
    if (!standing())
        return notifications_;
    // This desk's own changes are counted where they are made.
    while (PGnotify* notice = PQnotifies(conn_)) {
        if (notice->be_pid != PQbackendPID(conn_))
            ++notifications_;
        PQfreemem(notice);
    }
    return notifications_;
}

PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection)
{
    connection_.exec(pgSql::begin());
    generation_ = connection_.generation();
}

PgTransaction::~PgTransaction()
{
    if (done_)
        return;
    try {
        rollback();
    } catch (const Error& failure) {
        connection_.keepFailure(failure);
    }
}

void PgTransaction::commit()
{
    done_ = true;
    if (!alive())
        throw PgFailure({}, pgMessage::unreachable(connection_.location(), QStringLiteral("связь прерывалась, изменения не записаны")));
    const PgResult answer = connection_.exec(pgSql::commit());
    // The server ends a transaction that a failed statement spoiled with a
    // rollback, and says so only in the command's tag.
    if (qstrcmp(PQcmdStatus(answer.get()), "COMMIT") != 0) {
        connection_.forgetPlanning();
        throw PgFailure({}, pgMessage::serverError(connection_.location(), QStringLiteral("транзакция отменена сервером, изменения не записаны")));
    }
}

void PgTransaction::rollback()
{
    done_ = true;
    connection_.forgetPlanning();
    if (alive())
        connection_.exec(pgSql::rollback());
}

bool PgTransaction::alive() const
{
    return generation_ == connection_.generation() && connection_.handle() &&
           PQstatus(connection_.handle()) == CONNECTION_OK;
}

}  // namespace tarvik
