// Where a record stands in a view, and which record stands at a fraction of
// it: estimates for a scroll bar from a sample of the view's keys taken in
// one round trip, never a count over the table.
#include "store/postgres/PostgresStore.h"

#include "store/OrderedKeys.h"
#include "store/PositionSample.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgSql.h"

namespace tarvik {
namespace {

std::vector<StoredKeys> keysOf(const PgResult& result)
{
    std::vector<StoredKeys> rows;
    rows.reserve(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        StoredKeys keys;
        keys.id = result.int64(row, 0);
        keys.n = StoredKey::integer(result.int64(row, 1));
        keys.fio = StoredKey::text(result.text(row, 2).toUtf8());
        keys.nt = StoredKey::integer(result.int64(row, 3));
        keys.ul = StoredKey::text(result.text(row, 4).toUtf8());
        keys.ndo = StoredKey::integer(result.int64(row, 5));
        keys.nko = StoredKey::integer(result.int64(row, 6));
        rows.push_back(std::move(keys));
    }
    return rows;
}

// What tells one filter's sample from another's: its statement and values.
QString sampleName(const SqlQuery& query)
{
    QString name = query.sql;
    for (const QVariant& value : query.params)
        name += u'\x1f' + value.toString();
    return name;
}

}  // namespace

// A view of few records is sampled whole; a larger one by the first record
// of each of a few hundred slices of the ids. Kept until the data or the
// filter changes.
OrderedKeys& PostgresStore::sampleOf(const Condition* filter)
{
    const SqlQuery whole = pgSql::keySample(filter, kExactSampleLimit + 1);
    const QString name = sampleName(whole);
    const std::uint64_t counter = changeCounter();
    if (sample_ && sampleName_ == name && sampleCounter_ == counter)
        return *sample_;
    std::vector<StoredKeys> rows = keysOf(connection_->read(whole.sql, whole.params));
    if (rows.size() > std::size_t(kExactSampleLimit)) {
        const SqlQuery slices = pgSql::keySlices(filter, kSampleSlices);
        rows = keysOf(connection_->read(slices.sql, slices.params));
    }
    sample_ = std::make_unique<OrderedKeys>(std::move(rows));
    sampleName_ = name;
    sampleCounter_ = counter;
    return *sample_;
}

double PostgresStore::estimatePosition(Order order, const Record& at, const Condition* filter)
{
    return sampleOf(filter).fractionOf(order, at);
}

std::optional<Record> PostgresStore::recordNear(Order order, double fraction, const Condition* filter)
{
    return recordAtFraction(*this, [&]() -> OrderedKeys& { return sampleOf(filter); }, order, fraction, filter);
}

}  // namespace tarvik
