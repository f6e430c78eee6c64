// The server store's plans: pages seek the order's index without sorting,
// lookups seek by their key, and a filter that matches little is found out
// by probing an index, never by walking the table.
#include "store/postgres/PgSql.h"
#include "support/EngineStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

class ServerPlan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (testServer().isEmpty())
            return;
        temp_ = new EngineStore(EngineKind::Server);
        records_ = withIds(fixtureRecords(20000, 3));
        temp_->createWith(records_);
    }
    static void TearDownTestSuite()
    {
        delete temp_;
        temp_ = nullptr;
    }

    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(EngineKind::Server);
        connection_ = std::make_unique<PgConnection>(temp_->location());
    }

    // The plan the server makes for `query`, one node a line.
    QString plan(const SqlQuery& query)
    {
        const PgResult result = connection_->run(QStringLiteral("EXPLAIN ") + query.sql, query.params);
        QString text;
        for (int row = 0; row < result.rows(); ++row)
            text += result.text(row, 0) + u'\n';
        return text;
    }

    static EngineStore* temp_;
    static std::vector<Record> records_;
    std::unique_ptr<PgConnection> connection_;
};

EngineStore* ServerPlan::temp_ = nullptr;
std::vector<Record> ServerPlan::records_;

TEST_F(ServerPlan, PagesSeekTheOrdersIndexWithoutSorting)
{
    const Record& from = records_[700];
    for (Order order : kOrders) {
        for (Direction direction : {Direction::Forward, Direction::Backward}) {
            for (const Record* start : {static_cast<const Record*>(nullptr), &from}) {
                const QString text = plan(pgSql::page(order, start, direction, nullptr, 20));
                const std::string what = std::string(orderName(order)) + "\n" + text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("Index Scan")) && text.contains(pgSql::builder().indexName(order)))
                    << what;
                EXPECT_FALSE(text.contains(QStringLiteral("Sort"))) << what;
                EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << what;
            }
        }
    }
}

// A lookup that finds nothing must find that out from the index of its key,
// not by walking the order's index to the end.
TEST_F(ServerPlan, LookupsSeekByTheirKey)
{
    const struct {
        Order order;
        Condition match;
        QString index;
    } cases[] = {
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ив"), true), QStringLiteral("iname")},
        {Order::Phone, numberEquals(FieldId::NT, 1000), QStringLiteral("iphone")},
        {Order::Address, numberEquals(FieldId::NT, 1000), QStringLiteral("iphone")},
        {Order::Primary, numberEquals(FieldId::N, 5), QStringLiteral("iprimary")},
        {Order::Address, textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")), QStringLiteral("iaddr")},
    };
    for (const auto& c : cases) {
        const QString text = plan(pgSql::first(c.order, c.match));
        const std::string what = std::string(orderName(c.order)) + " " + describe(c.match) + "\n" + text.toStdString();
        EXPECT_TRUE(text.contains(c.index)) << what;
        EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << what;
    }
}

// A prefix kept in letter case is met by its key's range and then by the text
// itself: the planner must not take the two for narrower than the range, and
// gather and sort a common prefix's rows instead of walking to a window.
TEST_F(ServerPlan, ACommonPrefixInLetterCaseWalksTheOrdersIndex)
{
    const Condition common = textPrefix(FieldId::FIO, QStringLiteral("ПЕ"));  // a twentieth of the rows
    for (Order order : {Order::Primary, Order::Phone, Order::Address}) {
        const QString text = plan(pgSql::page(order, nullptr, Direction::Forward, &common, 20));
        const std::string what = std::string(orderName(order)) + "\n" + text.toStdString();
        EXPECT_TRUE(text.contains(pgSql::builder().indexName(order))) << what;
        EXPECT_FALSE(text.contains(QStringLiteral("Sort"))) << what;
    }
}

// A filter that matches little must be found out by probing an index, not by
// walking one order's index (or the table) testing every row.
TEST_F(ServerPlan, NarrowFiltersInAnyOrderProbeAnIndex)
{
    struct Case {
        Condition filter;
        QString probed;  // the index a filter matching nothing is found out through
    };
    const Case cases[] = {
        {textPrefix(FieldId::FIO, QStringLiteral("ЯКОВ"), true), QString()},
        {textPrefix(FieldId::FIO, QStringLiteral("НИКОГО"), true), QStringLiteral("iname")},
        {textPrefix(FieldId::Ul, QStringLiteral("НИКАКАЯ")), QStringLiteral("iaddr")},
        {numberEquals(FieldId::Ndo, 999), QStringLiteral("ihouse")},
        {numberEquals(FieldId::Nko, 999), QStringLiteral("iflat")},
    };
    for (const Case& c : cases) {
        for (Order order : kOrders) {
            const QString text = plan(pgSql::page(order, nullptr, Direction::Forward, &c.filter, 20));
            const std::string what = describe(c.filter) + " in " + orderName(order) + "\n" + text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << what;
            if (!c.probed.isEmpty()) {
                EXPECT_TRUE(text.contains(c.probed)) << what;
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
