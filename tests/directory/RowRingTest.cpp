// The ring that holds a window's rows, against a deque doing the same: the
// slots wrap around and are reused, which a short run of scrolls in one
// direction never shows.
#include "directory/RowRing.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace tarvik {
namespace {

Record rec(std::int64_t id)
{
    Record r;
    r.id = id;
    r[FieldId::FIO] = QStringLiteral("Абонент %1").arg(id);
    return r;
}

std::deque<std::int64_t> idsOf(const RowRing& ring)
{
    std::deque<std::int64_t> ids;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(ring[i][FieldId::FIO].toString(), QStringLiteral("Абонент %1").arg(ring[i].id)) << "row " << i;
        ids.push_back(ring[i].id);
    }
    return ids;
}

TEST(RowRing, KeepsTheRowsADequeWouldThroughScrollsInsertsAndClears)
{
    std::mt19937 random(7);
    RowRing ring;
    std::deque<std::int64_t> model;
    std::int64_t nextId = 1;
    for (int step = 0; step < 20000; ++step) {
        const int op = int(random() % 100);
        if (op < 35 || model.empty()) {
            ring.push_back(rec(nextId));
            model.push_back(nextId++);
        } else if (op < 55) {
            ring.push_front(rec(nextId));
            model.push_front(nextId++);
        } else if (op < 75) {
            ring.pop_front();
            model.pop_front();
        } else if (op < 90) {
            ring.pop_back();
            model.pop_back();
        } else if (op < 99) {
            const std::size_t at = random() % (model.size() + 1);
            ring.insert(at, rec(nextId));
            model.insert(model.begin() + std::ptrdiff_t(at), nextId++);
        } else {
            ring.clear();
            model.clear();
        }
        ASSERT_EQ(idsOf(ring), model) << "after step " << step << ", operation " << op;
        ASSERT_EQ(ring.empty(), model.empty());
    }
}

TEST(RowRing, ADroppedRowLetsGoOfItsValues)
{
    // A row scrolled away must not keep its texts or stored keys alive in
    // a slot waiting for reuse.
    auto keys = std::make_shared<StoredKeys>();
    RowRing ring;
    Record first = rec(1);
    first.storedKeys = keys;
    ring.push_back(std::move(first));
    ring.push_back(rec(2));
    ASSERT_EQ(keys.use_count(), 2);
    ring.pop_front();
    EXPECT_EQ(keys.use_count(), 1);
}

}  // namespace
}  // namespace tarvik
