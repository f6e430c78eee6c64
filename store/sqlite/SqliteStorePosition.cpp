// Where a record stands in a view, and which record stands at a fraction of
// it: estimates for a scroll bar from a sample of the view's keys, never a
// count over the table.
#include "store/sqlite/SqliteStore.h"

#include "store/PositionSample.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"

#include <algorithm>

namespace tarvik {

std::unique_ptr<OrderedKeys> SqliteStore::probeSample(const Condition* filter)
{
    // The first record passing in each of evenly spread slices of the row
    // identities: a sample of the view as random as the ids are to its
    // order, and never more than one pass over the table to gather.
    std::vector<OrderedKeys::Keys> rows;
    const qint64 low = connection_->queryInt64(sqlText::minId());
    const qint64 high = connection_->queryInt64(sqlText::maxId()) + 1;
    const SqlQuery probe = sqlText::keysInIdRange(filter);
    qint64 sliceStart = low;
    for (int i = 1; i <= kSampleSlices && sliceStart < high; ++i) {
        const qint64 sliceEnd = std::max(sliceStart + 1, low + qint64(double(i) * double(high - low) / kSampleSlices));
        SqliteStatement statement = connection_->prepare(probe.sql);
        statement.bindInt64(1, sliceStart);
        statement.bindInt64(2, sliceEnd);
        statement.bindAll(probe.params, 3);
        if (statement.step())
            rows.push_back(readKeys(statement));
        sliceStart = sliceEnd;
    }
    return std::make_unique<OrderedKeys>(std::move(rows));
}

OrderedKeys& SqliteStore::sampleOf(const Condition* filter)
{
    if (filter && !sqlText::alwaysTrue(*filter)) {
        FilterPlan& plan = planFor(*filter);
        if (plan.kind == FilterPlan::Kind::Unknown)
            planner_.decide(plan);
        if (plan.kind == FilterPlan::Kind::Few)
            return *plan.few;
        if (!plan.sample && plan.kind == FilterPlan::Kind::Some) {
            std::vector<OrderedKeys::Keys> rows;
            const std::size_t step = std::max<std::size_t>(1, plan.some.size() / kSampleSlices);
            for (std::size_t i = step / 2; i < plan.some.size(); i += step) {
                if (std::optional<OrderedKeys::Keys> keys = keysById(plan.some[i]))
                    rows.push_back(std::move(*keys));
            }
            plan.sample = std::make_unique<OrderedKeys>(std::move(rows));
        }
        if (!plan.sample)
            plan.sample = probeSample(filter);
        return *plan.sample;
    }

    const std::uint64_t counter = changeCounter();
    if (sample_ && sampleCounter_ == counter)
        return *sample_;
    std::vector<OrderedKeys::Keys> rows;
    {
        const SqlQuery all = sqlText::matchKeys(Condition{}, kExactSampleLimit);
        SqliteStatement statement = connection_->prepare(all.sql);
        statement.bindAll(all.params);
        while (statement.step())
            rows.push_back(readKeys(statement));
    }
    sample_ = rows.size() < std::size_t(kExactSampleLimit) ? std::make_unique<OrderedKeys>(std::move(rows))
                                                           : probeSample(nullptr);
    sampleCounter_ = counter;
    return *sample_;
}

double SqliteStore::estimatePosition(Order order, const Record& record, const Condition* filter)
{
    std::optional<Record> completed;
    const Record& at = withKeysFor(order, record, completed);
    if (filter && !sqlText::alwaysTrue(*filter)) {
        if (const std::optional<double> position = positionBySpread(order, at, *filter))
            return *position;
    }
    return sampleOf(filter).fractionOf(order, at);
}

std::optional<double> SqliteStore::positionBySpread(Order order, const Record& at, const Condition& filter)
{
    // While a filter's pages come from walks that find their matches as they
    // go, and no part of it is decided inside the order's index, its matches
    // lie along the order much as the table's records do: the table's own
    // sample places a record between the view's first and last, which cost
    // a row each, where a sample of the matches would gather them all (a
    // small street at 10^7: 20 ms for a scroll bar's thumb).
    if (planFor(filter).kind != FilterPlan::Kind::Unknown || sqlText::indexPart(order, filter))
        return std::nullopt;
    std::optional<std::pair<double, double>> span = planFor(filter).spans[std::size_t(order)];
    if (!span) {
        const std::vector<Record> first = read(order, nullptr, Direction::Forward, &filter, 1);
        const std::vector<Record> last = read(order, nullptr, Direction::Backward, &filter, 1);
        // A read may have planned the filter, or found the file changed.
        if (first.empty() || last.empty() || planFor(filter).kind != FilterPlan::Kind::Unknown)
            return std::nullopt;
        OrderedKeys& table = sampleOf(nullptr);
        span = std::pair(table.fractionOf(order, first.front()), table.fractionOf(order, last.front()));
        planFor(filter).spans[std::size_t(order)] = span;
    }
    // Matches held in part of the order are not spread as the table is.
    constexpr double kLeastSpread = 0.5;
    const auto [low, high] = *span;
    if (high - low < kLeastSpread)
        return std::nullopt;
    return std::clamp((sampleOf(nullptr).fractionOf(order, at) - low) / (high - low), 0.0, 1.0);
}

std::optional<Record> SqliteStore::recordNear(Order order, double fraction, const Condition* filter)
{
    if (filter && sqlText::alwaysTrue(*filter))
        filter = nullptr;
    return recordAtFraction(*this, [&]() -> OrderedKeys& { return sampleOf(filter); }, order, fraction, filter);
}

}  // namespace tarvik
