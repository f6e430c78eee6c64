// Rows that another program writes (psql on the server, the sqlite3 shell on
// the file), which know nothing of the key columns: the store keys them
// itself, so every order walked whole either way, every name and street
// filter and every lookup finds them, with no repair step.
#include "StoreFixture.h"
#include "support/EngineStore.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

// Short pages, so that each read goes on from a record read before.
constexpr int kPage = 3;

class ForeignRows : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(GetParam());
        temp_ = std::make_unique<EngineStore>(GetParam());
        std::vector<Record> records;
        for (int i = 1; i <= 30; ++i) {
            records.push_back(TempStore::row(i, QStringLiteral("ЖУКОВ %1").arg(i, 2, 10, QLatin1Char('0')), 1000 + i,
                                             i, 1, QStringLiteral("УЛ. МИРА")));
        }
        temp_->createWith(records);
        // Written past the program: inserted without keys, a name and a
        // street changed in place (also only in letter case), a name blanked.
        for (const char* sql :
             {"INSERT INTO phones (n, fio, nt, ndo, nko, ul) VALUES (101, 'Ёлкина Ё.', 5001, 7, 2, 'ул. Ясная')",
              "INSERT INTO phones (n, fio, nt, ul) VALUES (102, 'ABBOTT & ÉCOLE', 5002, 'ПР. ÄÖÜ')",
              "UPDATE phones SET fio = 'АНДРЕЕВ А.', ul = 'Б-Р МАЯКОВСКОГО' WHERE n = 5",
              "UPDATE phones SET fio = 'Жуков 06' WHERE n = 6",
              "UPDATE phones SET fio = NULL WHERE n = 7"}) {
            temp_->rawText(QString::fromUtf8(sql));
        }
        // A name far wider than any index entry may be.
        temp_->rawText(QStringLiteral("INSERT INTO phones (n, fio, nt) VALUES (103, '%1', 5003)").arg(longName()));
        store_ = temp_->open();
        records_ = readAllRecords();
    }

    // Capital letters in no repeating pattern, so that no compression makes
    // them small: 20,000 of them, far beyond what a server's index entry holds.
    static QString longName()
    {
        QString name = QString(3, QChar(0x042F));
        std::uint32_t state = 12345;
        while (name.size() < 20000) {
            state = state * 1103515245u + 12345u;
            name += QChar(char16_t(0x0410 + (state >> 16) % 32));
        }
        return name;
    }

    std::vector<Record> readAllRecords()
    {
        std::vector<Record> all;
        for (const std::int64_t id : readAll(*store_, Order::Primary, Direction::Forward, nullptr, kPage))
            all.push_back(*store_->readById(id));
        return all;
    }

    std::unique_ptr<EngineStore> temp_;
    std::unique_ptr<Store> store_;
    std::vector<Record> records_;
};

TEST_P(ForeignRows, EveryOrderFindsThemInTheirPlaceEitherWay)
{
    ASSERT_EQ(records_.size(), 33u);
    for (const Order order : kOrders) {
        const std::vector<std::int64_t> expected = idsOf(referenceView(records_, order, nullptr));
        EXPECT_EQ(readAll(*store_, order, Direction::Forward, nullptr, kPage), expected) << orderName(order);
        EXPECT_EQ(readAll(*store_, order, Direction::Backward, nullptr, kPage), reversed(expected)) << orderName(order);
    }
}

TEST_P(ForeignRows, FiltersAndLookupsFindThem)
{
    const struct {
        const char* what;
        Condition condition;
        std::vector<int> numbers;  // N of the records it must find
    } cases[] = {
        {"name prefix, any case", textPrefix(FieldId::FIO, QStringLiteral("ёлк"), true), {101}},
        {"name prefix of a changed name", textPrefix(FieldId::FIO, QStringLiteral("андр"), true), {5}},
        {"Latin beyond ASCII", textPrefix(FieldId::FIO, QStringLiteral("abbott & é"), true), {102}},
        {"street prefix", textPrefix(FieldId::Ul, QStringLiteral("Б-Р МА"), true), {5}},
        {"street beyond ASCII", textPrefix(FieldId::Ul, QStringLiteral("пр. äö"), true), {102}},
        {"a name changed in case only", textEquals(FieldId::FIO, QStringLiteral("ЖУКОВ 06"), true), {6}},
        {"the start of the wide name", textPrefix(FieldId::FIO, QStringLiteral("яяя"), true), {103}},
        {"more of the wide name than a key holds", textPrefix(FieldId::FIO, longName().left(35).toLower(), true), {103}},
        {"the wide name whole", textEquals(FieldId::FIO, longName(), true), {103}},
        {"as much of the wide name as a key holds, not the name", textEquals(FieldId::FIO, longName().left(30), true), {}},
    };
    for (const auto& c : cases) {
        for (const Order order : kOrders) {
            std::vector<int> found;
            for (const std::int64_t id : readAll(*store_, order, Direction::Forward, &c.condition, kPage))
                found.push_back(store_->readById(id)->values[int(FieldId::N)].toInt());
            EXPECT_EQ(found, c.numbers) << c.what << ", " << orderName(order);
        }
        const std::optional<Record> first = store_->findFirst(Order::Name, c.condition, nullptr);
        EXPECT_EQ(first ? first->values[int(FieldId::N)].toInt() : 0, c.numbers.empty() ? 0 : c.numbers.front())
            << c.what;
    }
}

// The record with the wide name is edited, and checked, like any other.
TEST_P(ForeignRows, ARecordWithATextWiderThanAnyIndexEntryIsEditedLikeAnyOther)
{
    const std::int64_t id = records_.back().id;
    store_->lockRecord(id);
    Record edited = *store_->readById(id);
    ASSERT_EQ(edited[FieldId::N].toInt(), 103);
    edited[FieldId::NT] = 777;
    store_->updateFields(edited, {FieldId::NT});
    EXPECT_EQ(temp_->open()->readById(id)->values[int(FieldId::NT)], QVariant(777));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ForeignRows, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return engineName(test.param); });

}  // namespace
}  // namespace tarvik
