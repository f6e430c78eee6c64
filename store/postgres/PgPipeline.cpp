// Several statements in one round trip: a pipeline of bound statements
// (prepared on first use in the same trip), or a batch of SQL text.
#include "store/postgres/PgConnection.h"

#include "store/postgres/PgMessages.h"
#include "store/postgres/PgSql.h"
#include "store/postgres/PgTextParams.h"

#include <libpq-fe.h>

namespace tarvik {
namespace {

bool failed(const PgResult& result)
{
    const ExecStatusType status = result.get() ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

}  // namespace

void PgConnection::raiseIfFailed(const PgResult& result) const
{
    if (failed(result))
        fail(result.get());
}

std::vector<PgResult> PgConnection::runPipeline(const std::vector<PgStep>& steps, QString* firstValue)
{
    keptFailure_.raise();
    ensureConnected();
    ++statementsSent_;
    if (PQenterPipelineMode(conn_) != 1)
        fail();
    // What each command sent will answer: a preparation (its statement's
    // text), a change of the planning, or an execution.
    struct Answer {
        enum class Kind { Preparation, Planning, Execution } kind;
        QString sql;  // a preparation's
    };
    std::vector<Answer> answers;
    bool sent = true;
    // Set where a step's planning is not the session's; a statement without
    // values has one plan anyway.
    std::optional<Planning> planning = planning_;
    bool executed = false;
    bool preparedFirst = false;  // the first step is prepared in this trip
    for (const PgStep& step : steps) {
        if (!step.params.empty() && planning != step.planning) {
            planning = step.planning;
            const QByteArray setting = pgSql::planning(step.planning == Planning::Once).toUtf8();
            sent = sent && PQsendQueryParams(conn_, setting.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            answers.push_back({Answer::Kind::Planning, {}});
        }
        auto it = prepared_.find(step.sql);
        if (it == prepared_.end()) {
            const QByteArray name = "tarvik_" + QByteArray::number(qulonglong(prepared_.size() + 1));
            it = prepared_.emplace(step.sql, name).first;
            sent = sent && PQsendPrepare(conn_, name.constData(), step.sql.toUtf8().constData(), 0, nullptr) == 1;
            answers.push_back({Answer::Kind::Preparation, step.sql});
            preparedFirst = preparedFirst || !executed;
        }
        const PgTextParams bound(step.params);
        sent = sent && PQsendQueryPrepared(conn_, it->second.constData(), int(bound.values.size()),
                                           bound.values.data(), nullptr, nullptr, 0) == 1;
        if (firstValue && !executed && !preparedFirst)
            sent = sent && PQsendFlushRequest(conn_) == 1;
        answers.push_back({Answer::Kind::Execution, {}});
        executed = true;
    }
    sent = sent && PQpipelineSync(conn_) == 1 && PQflush(conn_) == 0;

    // Every answer is read up to the sync, whatever failed, so that the
    // connection leaves the pipeline ready for the next call.
    std::vector<PgResult> results;
    PgResult failure;
    bool answered = sent;
    for (const Answer& answer : answers) {
        PgResult result(answered ? PQgetResult(conn_) : nullptr);
        if (result.get())
            PQclear(PQgetResult(conn_));  // the end of this command's answer
        else
            answered = false;
        const bool bad = failed(result);
        const bool execution = answer.kind == Answer::Kind::Execution;
        if (bad && answer.kind == Answer::Kind::Preparation)
            prepared_.erase(answer.sql);
        if (firstValue && results.empty() && !bad && execution && result.rows() > 0)
            *firstValue = result.text(0, 0);
        if (bad && !failure.get() && result.get() && PQresultStatus(result.get()) != PGRES_PIPELINE_ABORTED)
            failure = std::move(result);
        else if (execution)
            results.push_back(std::move(result));
    }
    if (answered) {
        // What comes before the sync is the commit's own failure, if any,
        // which ends, as every answer does, with a null result.
        for (int ends = 0; ends < 2;) {
            PGresult* rest = PQgetResult(conn_);
            if (!rest) {
                ++ends;
                continue;
            }
            const ExecStatusType status = PQresultStatus(rest);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(rest);
                break;
            }
            if (status == PGRES_FATAL_ERROR && !failure.get())
                failure = PgResult(rest);
            else
                PQclear(rest);
        }
    }
    // A pipeline that could not be sent or read to its end (the session
    // ended under it) cannot be left: the connection goes with it.
    if (PQexitPipelineMode(conn_) != 1 || !answered || PQstatus(conn_) != CONNECTION_OK) {
        const QString detail = pgMessage::connectionFault(QString::fromUtf8(PQerrorMessage(conn_)));
        discard();
        throw PgFailure({}, pgMessage::unreachable(location_, detail));
    }
    if (failure.get())
        fail(failure.get());  // forgets the planning: the pipeline's settings were rolled back with it
    planning_ = planning;
    return results;
}

std::vector<PgResult> PgConnection::execBatch(const QString& sql)
{
    keptFailure_.raise();
    int setupStatements = 0;
    const QByteArray text = withPendingSetup(sql, setupStatements);
    ++statementsSent_;
    if (PQsendQuery(conn_, text.constData()) != 1)
        fail();
    std::vector<PgResult> results;
    while (PGresult* raw = PQgetResult(conn_))
        results.emplace_back(raw);
    if (results.empty())
        fail();
    // A setting that failed is the connection's fault, not the batch's.
    for (int i = 0; i < setupStatements && i < int(results.size()); ++i)
        raiseIfFailed(results[std::size_t(i)]);
    setupPending_ = false;
    results.erase(results.begin(), results.begin() + std::min<std::ptrdiff_t>(setupStatements, std::ptrdiff_t(results.size())));
    return results;
}

}  // namespace tarvik
