// `phonesdb check` of a server directory: stale keys and a wrong count are
// found, named and, with --repair, put right.
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"

#include <gtest/gtest.h>

namespace tarvik::phonesdb::test {
namespace {

using storetest::EngineKind;

TEST(ServerCheck, FindsAndRepairsStaleKeysAndAWrongCount)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    storetest::EngineStore temp(EngineKind::Server);
    const QString db = temp.location();
    ASSERT_EQ(runPhonesdb({QStringLiteral("sample"), QStringLiteral("--db"), db, QStringLiteral("--count"),
                           QStringLiteral("30")})
                  .exitCode,
              0);
    // Runs the tool as a separate process each time, so every check sees only what the database
    // really holds.
    const auto check = [&](bool repair) {
        QStringList arguments{QStringLiteral("check"), QStringLiteral("--db"), db};
        if (repair)
            arguments << QStringLiteral("--repair");
        return runPhonesdb(arguments);
    };
    // A freshly filled directory must pass first, or the failures below would prove nothing.
    EXPECT_EQ(check(false).exitCode, 0);

    // Keys go stale only in a table without its keys trigger (an older one).
    PgConnection(db).exec(QStringLiteral("UPDATE phones SET fio_key = 'x' WHERE id <= 2"));
    EXPECT_EQ(check(false).exitCode, 0) << "the trigger keyed the rows again";
    // With the trigger disabled the spoiled keys stay, and the count is set to 7 while 30 rows
    // exist.
    PgConnection(db).exec(QStringLiteral("ALTER TABLE phones DISABLE TRIGGER phones_keys; "
                                         "UPDATE phones SET fio_key = 'x' WHERE id <= 2; UPDATE phones_count SET n = 7"));
    const ToolRun broken = check(false);
    EXPECT_EQ(broken.exitCode, 1);
    // One run must report all three faults and not stop at the first. The key message names both
    // key columns although only fio_key was spoiled, and it lists the ids of the affected rows.
    const QString report = QString::fromUtf8(broken.out);
    EXPECT_TRUE(report.contains(QStringLiteral("триггер phones_keys отсутствует или устроен иначе"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("ключевые столбцы FIO_key, Ul_key устарели; записей: 2 (id 1, 2)")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("счёт записей Phones_count: 7 вместо 30"))) << report.toStdString();

    EXPECT_EQ(check(true).exitCode, 0);
    // A second run without --repair shows that the repairs were stored.
    const ToolRun mended = check(false);
    EXPECT_EQ(mended.exitCode, 0);
    EXPECT_TRUE(mended.out.contains("триггер phones_keys в порядке")) << mended.out.toStdString();
    // The repair must correct the count and keys without adding or removing records.
    EXPECT_EQ(temp.open()->count(), 30);
}

}  // namespace
}  // namespace tarvik::phonesdb::test
