// The program's order of stored keys (StoredKey), which pages read from
// memory follow, and the order of the file store's indexes over the same
// values: any value another program may have put in a key column.
#include "store/StoredKey.h"
#include "store/sqlite/SqliteConnection.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>

namespace tarvik {
namespace {

TEST(StoredKeyOrder, TheFileIndexOrdersEveryKindOfValueAsTheProgramsRuleDoes)
{
    TempStore temp;
    SqliteConnection connection(temp.path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    connection.exec(QStringLiteral(
        "CREATE TABLE Keys(k); CREATE INDEX iKeys ON Keys(k);"
        "INSERT INTO Keys VALUES (NULL), (-4294967296), (-1), (-0.5), (0), (0.0), (1), (1.5), (2),"
        "(9223372036854775807), (9.3e18), (-9.3e18), (''), ('a'), ('B'), ('é'), ('ё'), ('ab'), (X''), (X'00'),"
        "(X'ff'), (X'61');"));
    SqliteStatement statement = connection.prepareOnce(QStringLiteral("SELECT k FROM Keys INDEXED BY iKeys ORDER BY k"));
    std::vector<StoredKey> byIndex;
    while (statement.step())
        byIndex.push_back(statement.storedKey(0));
    ASSERT_EQ(byIndex.size(), 22u);

    std::vector<StoredKey> byRule = byIndex;
    std::shuffle(byRule.begin(), byRule.end(), std::mt19937(7));
    std::stable_sort(byRule.begin(), byRule.end());
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        EXPECT_TRUE((byRule[i] <=> byIndex[i]) == 0)
            << "#" << i << ": type " << int(byRule[i].type()) << " by the rule, " << int(byIndex[i].type())
            << " by the index";
    }
    EXPECT_TRUE(std::is_sorted(byIndex.begin(), byIndex.end()));
}

}  // namespace
}  // namespace tarvik
