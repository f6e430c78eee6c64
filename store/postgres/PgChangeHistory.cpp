// Reading, pruning and undoing the history of a server store.
#include "store/postgres/PgChangeHistory.h"

#include "errors/Error.h"
#include "store/StoreMessages.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgHistorySchema.h"

namespace tarvik {
namespace {

// readChange() takes these columns by position, 0 to 7, so the two must change together. The time
// is written out in UTC whatever time zone the session has. COALESCE turns a missing before or
// after into empty text, while record keeps its NULL for readChange() to test.
constexpr const char* kColumns =
    "change, to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), op, record, who, desk, "
    "COALESCE(before, ''), COALESCE(after, '')";
// A long listing is read a page at a time, newest first.
constexpr int kPage = 10000;

Change readChange(const PgResult& rows, int row)
{
    Change change;
    change.number = rows.int64(row, 0);
    change.time = rows.text(row, 1);
    change.operation = rows.text(row, 2);
    // The rows for a truncate or a load name no record, and the field then stays unset.
    if (!rows.isNull(row, 3))
        change.record = rows.int64(row, 3);
    change.who = rows.text(row, 4);
    change.desk = rows.text(row, 5);
    change.before = rows.text(row, 6);
    change.after = rows.text(row, 7);
    return change;
}

}  // namespace

PgChangeHistory::PgChangeHistory(const QString& conninfo) : connection_(std::make_unique<PgConnection>(conninfo))
{
    // The query answers with one boolean, which arrives as the text "t" or "f". Refusing here lets
    // the other methods take the history table for granted.
    if (connection_->run(pgHistory::presentSql()).text(0, 0) != u"t") {
        throw Error(storeMessage::keepsNoHistory(connection_->location()));
    }
}

PgChangeHistory::~PgChangeHistory() = default;

// Each page asks for numbers below the last one delivered. Unlike an OFFSET, this repeats no row
// when new changes arrive between two pages.
void PgChangeHistory::list(const ChangeFilter& filter, const std::function<void(const Change&)>& each)
{
    // $1 is the upper bound of the page and stays at params[0]. It starts at the largest 64-bit
    // number, so the first page begins with the newest change.
    QStringList where = {QStringLiteral("change < $1")};
    std::vector<QVariant> params = {qint64(INT64_MAX)};
    if (filter.record) {
        // The value goes in before its condition is worded, so params.size() is already its
        // placeholder number. With only record and who given, they become $2 and $3.
        params.emplace_back(qint64(*filter.record));
        where << QStringLiteral("record = $%1").arg(params.size());
    }
    // The lower bound is inclusive and the upper one exclusive, so two adjoining spans share no
    // change.
    if (filter.since) {
        params.emplace_back(*filter.since);
        where << QStringLiteral("at >= ($%1::timestamp AT TIME ZONE 'UTC')").arg(params.size());
    }
    if (filter.until) {
        params.emplace_back(*filter.until);
        where << QStringLiteral("at < ($%1::timestamp AT TIME ZONE 'UTC')").arg(params.size());
    }
    if (filter.who) {
        params.emplace_back(*filter.who);
        where << QStringLiteral("(who = $%1 OR desk = $%1)").arg(params.size());
    }
    // The text is the same for all pages of a listing, and only $1 moves, so the statement
    // prepared for the first page serves the rest.
    const QString sql = QStringLiteral("SELECT %1 FROM Phones_history WHERE %2 ORDER BY change DESC LIMIT %3")
                            .arg(QLatin1String(kColumns), where.join(QStringLiteral(" AND ")))
                            .arg(kPage);
    // A limit of 15000 takes 10000 rows from the first page and 5000 from the second. A limit of 0
    // sends no query.
    std::int64_t left = filter.limit.value_or(INT64_MAX);
    while (left > 0) {
        // read() may run the query again on a new session. A page reaches the callback only after
        // it has arrived whole, so that delivers nothing twice.
        const PgResult rows = connection_->read(sql, params);
        for (int row = 0; row < rows.rows() && left > 0; ++row, --left)
            each(readChange(rows, row));
        // A page that is not full is the last. This also ends the loop on an empty page, so the
        // line below has a last row to read.
        if (rows.rows() < kPage)
            break;
        params[0] = qint64(rows.int64(rows.rows() - 1, 0));
    }
}

// A change made exactly at the given time stays. The result is the number of rows deleted.
std::int64_t PgChangeHistory::prune(const QString& time)
{
    return connection_->run(QStringLiteral("DELETE FROM Phones_history WHERE at < ($1::timestamp AT TIME ZONE 'UTC')"),
                            {time})
        .affected();
}

// Expects no open transaction: the new BEGIN is sent before the old object is destroyed, and that
// object's rollback would then end the new transaction.
void PgChangeHistory::begin()
{
    transaction_ = std::make_unique<PgTransaction>(*connection_);
}

// Needs a begin() first, since the pointer is used untested. When the commit raises, the pointer
// stays set until rollback() clears it.
void PgChangeHistory::commit()
{
    transaction_->commit();
    transaction_.reset();
}

void PgChangeHistory::rollback()
{
    // Without an open transaction this does nothing, so a caller may roll back after a commit that
    // succeeded.
    if (transaction_)
        transaction_->rollback();
    transaction_.reset();
}

std::optional<Change> PgChangeHistory::change(std::int64_t number)
{
    const PgResult rows = connection_->run(
        QStringLiteral("SELECT %1 FROM Phones_history WHERE change = $1").arg(QLatin1String(kColumns)), {qint64(number)});
    if (rows.rows() == 0)
        return std::nullopt;
    return readChange(rows, 0);
}

// Finds the earliest change of the record after the given one: with changes 5, 8 and 12, number 5
// gives 8 and number 12 gives nothing.
std::optional<std::int64_t> PgChangeHistory::laterChange(std::int64_t record, std::int64_t number)
{
    const PgResult rows = connection_->run(
        QStringLiteral("SELECT change FROM Phones_history WHERE record = $1 AND change > $2 ORDER BY change LIMIT 1"),
        {qint64(record), qint64(number)});
    if (rows.rows() == 0)
        return std::nullopt;
    return rows.int64(0, 0);
}

std::optional<std::int64_t> PgChangeHistory::holderOfNumber(std::int64_t n, std::int64_t except)
{
    const PgResult rows = connection_->run(QStringLiteral("SELECT id FROM Phones WHERE n = $1 AND id <> $2"),
                                           {qint64(n), qint64(except)});
    if (rows.rows() == 0)
        return std::nullopt;
    return rows.int64(0, 0);
}

// The row stays locked until the undo commits, so that no desk changes it
// between the check for later changes and the write.
bool PgChangeHistory::exists(std::int64_t id)
{
    return connection_->run(QStringLiteral("SELECT 1 FROM Phones WHERE id = $1 FOR UPDATE"), {qint64(id)}).rows() > 0;
}

// The values must come in the column order n to ndd. The id follows as $9 in both statements, so
// one parameter list fits either. An UPDATE of an id that is gone touches no row and raises
// nothing, which is why exists() matters beforehand.
void PgChangeHistory::put(const Record& record, bool isNew)
{
    std::vector<QVariant> params(record.values.begin(), record.values.end());
    params.emplace_back(qint64(record.id));
    connection_->run(
        isNew ? QStringLiteral("INSERT INTO Phones(n, fio, nt, ndo, nko, ul, comment, ndd, id) "
                               "VALUES ($1::integer, $2::text, $3::integer, $4::integer, $5::integer, $6::text, "
                               "$7::text, $8::text, $9::bigint)")
              : QStringLiteral("UPDATE Phones SET n = $1::integer, fio = $2::text, nt = $3::integer, ndo = $4::integer, "
                               "nko = $5::integer, ul = $6::text, comment = $7::text, ndd = $8::text "
                               "WHERE id = $9::bigint"),
        params);
}

// A missing id is no error here: the statement then deletes nothing.
void PgChangeHistory::remove(std::int64_t id)
{
    connection_->run(QStringLiteral("DELETE FROM Phones WHERE id = $1"), {qint64(id)});
}

}  // namespace tarvik
