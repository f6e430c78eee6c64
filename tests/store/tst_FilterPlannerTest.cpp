// The plan the file store's planner chooses for a filter, given how many
// records match each of its parts and how large the table is: the way of
// reading (few, some, many), and which indexes it reads, in which order, with
// which limits. The records are held in memory and answer as the store's
// indexes would.
#include "store/sqlite/FilterPlanner.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik {
namespace {

using namespace storetest;

// Drives the filter planner against a stand-by source that answers from a vector of records and
// logs what it is asked. A test asks planFor() for a plan, lets decide() read through the source,
// and then compares the plan's kind and size and the logged reads with the expected ones. The same
// source can claim a larger table than it holds, which moves the planner's bounds without more
// records. Further tests cover how long plans are kept and how many rows a walk may read per
// match.
constexpr int kRecords = 10000;
// One record in ten goes into the sample, which makes 1000 sets of keys for the 10000 records.
constexpr int kSampleEvery = 10;

// One read of ids the planner asked for.
struct IdRead {
    // Empty when the planner asked for the table itself rather than an index; describe() prints
    // that as "table".
    std::optional<Order> through;
    int limit = 0;
    bool operator==(const IdRead&) const = default;
};

// Makes a failed comparison readable: a single read of the table with limit 2000 comes out as
// "table/2000 ".
std::string describe(const std::vector<IdRead>& reads)
{
    std::string text;
    for (const IdRead& read : reads)
        text += std::string(read.through ? orderName(*read.through) : "table") + "/" + std::to_string(read.limit) + " ";
    return text;
}

// 10000 records: the first `streets` on a street beginning "ЯБ", the first
// `names` named "ЯК…", the first `comments` with the comment "x"; the house
// runs through 0..49 and the apartment through 0..6. The table reports
// `rows` as its highest id, as a larger table would.
class RecordsSource : public FilterPlanner::Source {
public:
    // The matching streets, names and comments all start at the first record, so the smaller group
    // lies inside the larger. With 100 streets and 5000 names, exactly 100 records match both.
    RecordsSource(int rows, int streets, int names, int comments)
        : rows_(rows)
    {
        for (int i = 0; i < kRecords; ++i) {
            Record r;
            r.id = i + 1;
            r[FieldId::N] = i + 1;
            r[FieldId::FIO] = i < names ? QStringLiteral("ЯКОВЛЕВ") : QStringLiteral("ПЕТРОВ");
            r[FieldId::Ul] = i < streets ? QStringLiteral("ЯБЛОНЕВАЯ") : QStringLiteral("МИРА");
            r[FieldId::Ndo] = i % 50;
            r[FieldId::Nko] = i % 7;
            r[FieldId::Comment] = i < comments ? QStringLiteral("x") : QString();
            records_.push_back(r);
        }
        std::vector<OrderedKeys::Keys> sample;
        // Steps evenly through the whole vector, so the sample holds the matching keys in about
        // the same share as the records do, whatever rows_ claims.
        for (int i = 0; i < kRecords; i += kSampleEvery)
            sample.push_back(OrderedKeys::keysOf(records_[std::size_t(i)]));
        sample_ = std::make_unique<OrderedKeys>(std::move(sample));
    }

    // This is the claimed size, not that of records_: with 1000000 here the planner weighs its
    // costs for a large table while 10000 records answer.
    std::int64_t maxId() override { return rows_; }
    OrderedKeys& tableSample() override { return *sample_; }
    std::vector<std::int64_t> matchIds(const Condition& condition, int limit, std::optional<Order> through) override
    {
        // Logged before the scan, so a read that finds nothing is still counted and the order of
        // the log is the order of the requests.
        reads.push_back({through, limit});
        std::vector<std::int64_t> ids;
        for (const Record& r : records_) {
            // Stops at the limit, so a full result means "at least this many": 3000 matching
            // comments read with limit 2000 give 2000 ids.
            if (int(ids.size()) >= limit)
                break;
            if (condition.test(r))
                ids.push_back(r.id);
        }
        return ids;
    }
    void keepPassing(std::vector<std::int64_t>& ids, const Condition& filter) override
    {
        ++keptPassing;
        // Ids run from 1 without gaps in vector order, so id - 1 is the index. This holds only for
        // ids that came from these records.
        std::erase_if(ids, [&](std::int64_t id) { return !filter.test(records_[std::size_t(id - 1)]); });
    }
    std::optional<OrderedKeys::Keys> keysById(std::int64_t id) override
    {
        return OrderedKeys::keysOf(records_[std::size_t(id - 1)]);
    }

    std::vector<IdRead> reads;
    // Counts the calls, not the ids, which is enough to tell whether the planner tested candidates
    // against a filter at all.
    int keptPassing = 0;

private:
    std::int64_t rows_;
    std::vector<Record> records_;
    std::unique_ptr<OrderedKeys> sample_;
};

TEST(FilterPlanner, ChoosesTheWayOfReadingAndTheIndexesFromTheFilterAndTheTable)
{
    using Kind = FilterPlan::Kind;
    const Condition street = textPrefix(FieldId::Ul, QStringLiteral("ЯБ"));
    const Condition name = textPrefix(FieldId::FIO, QStringLiteral("ЯК"));
    const Condition comment = textEquals(FieldId::Comment, QStringLiteral("x"));
    // At 10^4 rows fewer than 256 matches are few, fewer than 2000 some; at
    // 10^6 the bounds are 2000 and 20000.
    const struct {
        const char* what;
        int rows, streets, names, comments;
        Condition filter;
        Kind kind;
        // For a plan of many the 0 is a filler and is not compared.
        std::size_t matches;  // held by a plan of few or some
        std::vector<IdRead> reads;
        // Cases to trace: house 5 recurs every 50 records, so 1000 streets hold 20 of them.
        // Apartment 3 falls on 1429 of 10000 records, as 10000 = 7 * 1428 + 4 and remainder 3 is
        // among the four that get one more. When both parts are broad, each index read fills its
        // limit of 2000, and so does the third read, since the first 5000 records pass the whole
        // filter.
        bool testsTheRest;  // the parts no index decided, on the matches
    } cases[] = {
        {"a comment on few records", kRecords, 0, 0, 100, comment, Kind::Few, 100, {{std::nullopt, 2000}}, false},
        {"a comment on some records", kRecords, 0, 0, 1000, comment, Kind::Some, 1000, {{std::nullopt, 2000}}, false},
        {"a comment on many records", kRecords, 0, 0, 3000, comment, Kind::Many, 0, {{std::nullopt, 2000}}, false},
        {"the same comment in a table of 10^6", 1000000, 0, 0, 1000, comment, Kind::Few, 1000,
         {{std::nullopt, 20000}}, false},
        {"a name prefix alone, through iName", kRecords, 0, 300, 0, name, Kind::Some, 300, {{Order::Name, 2000}}, false},
        {"an apartment alone, which iAddr cannot seek", kRecords, 0, 0, 0, numberEquals(FieldId::Nko, 3), Kind::Some,
         1429, {{std::nullopt, 2000}}, false},
        {"a street and a house, both through iAddr", kRecords, 1000, 0, 0,
         Condition::all({street, numberEquals(FieldId::Ndo, 5)}), Kind::Few, 20, {{Order::Address, 2000}}, false},
        {"a narrow street and a broad name: iAddr alone, the name tested", kRecords, 100, 5000, 0,
         Condition::all({street, name}), Kind::Few, 100, {{Order::Address, 2000}}, true},
        {"a narrow name and a broad street: iName alone, the street tested", kRecords, 3000, 150, 0,
         Condition::all({street, name}), Kind::Few, 150, {{Order::Name, 2000}}, true},
        {"a name, then a street cheaper read than tested", kRecords, 1000, 300, 0, Condition::all({street, name}),
         Kind::Some, 300, {{Order::Name, 2000}, {Order::Address, 4500}}, false},
        {"both broad: the whole filter along the narrower", kRecords, 6000, 5000, 0, Condition::all({street, name}),
         Kind::Many, 0, {{Order::Name, 2000}, {Order::Address, 2000}, {Order::Name, 2000}}, false},
    };
    for (const auto& c : cases) {
        // A new source and planner for each case keep the log and the plans of one case out of the
        // next.
        RecordsSource source(c.rows, c.streets, c.names, c.comments);
        FilterPlanner planner(source);
        FilterPlan& plan = planner.planFor(c.filter, 1);
        // Asking for a plan does not decide it; the kind stays Unknown until decide() runs.
        ASSERT_EQ(plan.kind, Kind::Unknown) << c.what;
        planner.decide(plan);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_EQ(source.reads, c.reads) << c.what << ": " << describe(source.reads);
        EXPECT_EQ(source.keptPassing > 0, c.testsTheRest) << c.what;
        // The matches are held in a different member for each kind, and few is dereferenced, so it
        // is looked at only after the kind is known to be Few.
        if (c.kind == Kind::Few) {
            EXPECT_EQ(plan.few->size(), c.matches) << c.what;
        }
        if (c.kind == Kind::Some) {
            EXPECT_EQ(plan.some.size(), c.matches) << c.what;
        }
    }
}

TEST(FilterPlanner, KeepsThePlansOfTheLastFewFiltersUntilTheDataChanges)
{
    RecordsSource source(kRecords, 100, 0, 0);
    FilterPlanner planner(source);
    const auto filter = [](int n) { return numberEquals(FieldId::N, n); };
    FilterPlan& first = planner.planFor(filter(1), 1);
    planner.decide(first);
    // Compares addresses: the same filter with the same second argument must return the very plan
    // decided above, not an equal one.
    EXPECT_EQ(&planner.planFor(filter(1), 1), &first) << "a plan made anew for the same filter";
    EXPECT_EQ(planner.planFor(filter(1), 1).kind, FilterPlan::Kind::Few);

    // Asks for kPlansKept other filters, from 2 to kPlansKept + 1, which pushes out the plan for
    // filter 1. The reference first is not used after this point.
    for (int n = 2; n < 2 + int(FilterPlanner::kPlansKept); ++n)
        planner.planFor(filter(n), 1);
    EXPECT_EQ(planner.planFor(filter(1), 1).kind, FilterPlan::Kind::Unknown) << "more plans kept than the few";

    // Decides the plan again, so that the Unknown expected next can come only from the changed
    // second argument.
    planner.decide(planner.planFor(filter(1), 1));
    EXPECT_EQ(planner.planFor(filter(1), 2).kind, FilterPlan::Kind::Unknown) << "a plan outlived a change";
}

TEST(FilterPlanner, AWalkEarnsMoreRowsPerMatchInALargerTable)
{
    // The first three figures equal the square root of rows / limit, rounded down: 10000 / 20 =
    // 500 gives 22, 1000000 / 20 = 50000 gives 223, and 1000000 / 400 = 2500 gives 50. The last
    // row expects kWalkBudget itself.
    const struct {
        int rows;
        int limit;
        int earned;
    } cases[] = {{10000, 20, 22}, {1000000, 20, 223}, {1000000, 400, 50}, {1000000000, 1, FilterPlanner::kWalkBudget}};
    for (const auto& c : cases) {
        RecordsSource source(c.rows, 0, 0, 0);
        FilterPlanner planner(source);
        // The plan is left undecided and the source has no matching streets, names or comments, so
        // only the claimed row count and the page size differ between cases.
        const FilterPlan& plan = planner.planFor(Condition{}, 1);
        EXPECT_EQ(planner.earnedPerMatch(plan, c.limit), c.earned) << c.rows << " rows, pages of " << c.limit;
    }
}

}  // namespace
}  // namespace tarvik
