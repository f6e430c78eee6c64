// The server store's plans: pages seek the order's index without sorting,
// lookups seek by their key, and a filter that matches little is found out
// by probing an index, never by walking the table. The statements planned
// once for any values do so with the plan made for no values in particular,
// and the session plans each statement as it asks, a rollback in between.
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgSql.h"
#include "support/EngineStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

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

    // The plan the server makes once for the statement of `query`, for any
    // values (shown for those of `query`).
    QString planForAnyValues(const SqlQuery& query)
    {
        QStringList values;
        for (const QVariant& value : query.params) {
            values << (value.typeId() == QMetaType::QString
                           ? u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\''
                           : value.toString());
        }
        connection_->exec(QStringLiteral("SET plan_cache_mode = force_generic_plan; PREPARE probe AS ") + query.sql);
        const PgResult result =
            connection_->exec(QStringLiteral("EXPLAIN EXECUTE probe(%1)").arg(values.join(QStringLiteral(", "))));
        connection_->exec(QStringLiteral("DEALLOCATE probe; SET plan_cache_mode = force_custom_plan"));
        QString text;
        for (int row = 0; row < result.rows(); ++row)
            text += result.text(row, 0) + u'\n';
        return text;
    }

    QString sessionPlanning()
    {
        return connection_->run(QStringLiteral("SELECT current_setting('plan_cache_mode')")).text(0, 0);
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

// What the store plans once: pages without a filter and lookups of a range
// of the order's leading key keep to the order's index whatever the values.
TEST_F(ServerPlan, WhatIsPlannedOnceKeepsToTheOrdersIndex)
{
    const Record& from = records_[700];
    for (Order order : kOrders) {
        for (Direction direction : {Direction::Forward, Direction::Backward}) {
            for (const Record* start : {static_cast<const Record*>(nullptr), &from}) {
                const QString text = planForAnyValues(pgSql::page(order, start, direction, nullptr, 20));
                const std::string what = std::string(orderName(order)) + "\n" + text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("Index Scan")) && text.contains(pgSql::builder().indexName(order)))
                    << what;
                EXPECT_FALSE(text.contains(QStringLiteral("Sort"))) << what;
                EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << what;
            }
        }
    }
    const struct {
        Order order;
        Condition match;
    } alongTheOrder[] = {
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ив"), true)},
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("Ив"))},
        {Order::Address, textPrefix(FieldId::Ul, QStringLiteral("ЛЕ"))},
        {Order::Address, Condition::all({textPrefix(FieldId::Ul, QStringLiteral("Л"), true),
                                         textPrefix(FieldId::Ul, QStringLiteral("ЛЕ"))})},
    };
    for (const auto& c : alongTheOrder) {
        const std::string what = std::string(orderName(c.order)) + " " + describe(c.match);
        ASSERT_TRUE(pgSql::firstAlongOrder(c.order, c.match)) << what;
        const QString text = planForAnyValues(pgSql::first(c.order, c.match));
        EXPECT_TRUE(text.contains(pgSql::builder().indexName(c.order))) << what << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Sort"))) << what << "\n" << text.toStdString();
    }
    // Elsewhere how many rows the values match decides the plan: another
    // field's index, or the primary key's where the leading key is held equal.
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Address, numberEquals(FieldId::NT, 1000)));
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Address, numberEquals(FieldId::Ndo, 3)));
    EXPECT_FALSE(pgSql::firstAlongOrder(
        Order::Address, Condition::all({textPrefix(FieldId::Ul, QStringLiteral("ЛЕНИНА")), numberEquals(FieldId::Ndo, 3)})));
    EXPECT_FALSE(pgSql::firstAlongOrder(
        Order::Name, Condition::all({textPrefix(FieldId::FIO, QStringLiteral("ив")), numberEquals(FieldId::Ndo, 3)})));
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Phone, numberEquals(FieldId::NT, 1000)));
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Primary, numberEquals(FieldId::N, 5)));
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Name, textEquals(FieldId::FIO, QStringLiteral("ИВАНОВ И."))));
    EXPECT_FALSE(pgSql::firstAlongOrder(Order::Name, textPrefix(FieldId::FIO, QString(30, u'Я'), true)));
}

TEST_F(ServerPlan, TheSessionPlansEachStatementAsItAsks)
{
    const QString echo = QStringLiteral("SELECT $1::int");
    connection_->run(echo, {1}, Planning::Once);
    EXPECT_EQ(sessionPlanning(), u"force_generic_plan");
    connection_->run(echo, {1}, Planning::ForValues);
    EXPECT_EQ(sessionPlanning(), u"force_custom_plan");

    // A failed pipeline rolls back the setting it made: the next statement
    // planned once makes it again.
    EXPECT_THROW(connection_->runPipeline({{echo, {1}, Planning::Once},
                                           {QStringLiteral("SELECT 1 / $1::int"), {0}, Planning::Once}}),
                 PgFailure);
    EXPECT_EQ(sessionPlanning(), u"force_custom_plan");
    connection_->run(echo, {1}, Planning::Once);
    EXPECT_EQ(sessionPlanning(), u"force_generic_plan");

    // So does a transaction rolled back.
    {
        PgTransaction transaction(*connection_);
        connection_->run(echo, {1}, Planning::ForValues);
        transaction.rollback();
    }
    EXPECT_EQ(sessionPlanning(), u"force_generic_plan");
    connection_->run(echo, {1}, Planning::ForValues);
    EXPECT_EQ(sessionPlanning(), u"force_custom_plan");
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

// The statistics of the house and flat numbers hold every number a town has,
// so that one no record holds is known to match nothing: with the server's
// default, at 10^7 records it was taken for 4000 matches and the whole
// order's index was walked to find none.
TEST_F(ServerPlan, HouseAndFlatNumbersKeepTheStatisticsOfEveryNumber)
{
    const auto target = [this](const char* index, int column) {
        return connection_
            ->run(QStringLiteral("SELECT attstattarget FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum = $2"),
                  {QString::fromLatin1(index), column})
            .int64(0, 0);
    };
    EXPECT_EQ(target("ihouse", 1), 1000);
    EXPECT_EQ(target("iflat", 1), 1000);
    EXPECT_EQ(target("iaddr", 2), 1000);
    EXPECT_EQ(target("iaddr", 3), 1000);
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
