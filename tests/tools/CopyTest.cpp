// `phonesdb copy` between any two stores, file or server: every record with
// its number and every value, all or nothing, never into a store that holds
// records, and never losing a stored value that no field can hold.
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreFiles.h"

#include <gtest/gtest.h>

namespace tarvik::phonesdb::test {
namespace {

using storetest::EngineKind;
using storetest::EngineStore;

// Every record of the store without its id, in the order of N.
std::vector<Record> contents(Store& store)
{
    std::vector<Record> records = store.read(Order::Primary, nullptr, Direction::Forward, nullptr, 100000);
    for (Record& record : records) {
        record.id = 0;
        record.storedKeys.reset();
    }
    return records;
}

ToolRun copy(const EngineStore& from, const EngineStore& to)
{
    return runPhonesdb({QStringLiteral("copy"), QStringLiteral("--from"), from.location(), QStringLiteral("--to"),
                        to.location()});
}

using Route = std::pair<EngineKind, EngineKind>;

class Copy : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(GetParam().first);
        SKIP_WITHOUT_SERVER(GetParam().second);
        source_ = std::make_unique<EngineStore>(GetParam().first);
        target_ = std::make_unique<EngineStore>(GetParam().second);
    }

    std::unique_ptr<EngineStore> source_;
    std::unique_ptr<EngineStore> target_;
};

TEST_P(Copy, CopiesEveryRecordWithItsNumberAndEveryValue)
{
    std::vector<Record> records = {
        TempStore::row(7, QStringLiteral("Ёлкин\tO'Brien\\"), std::nullopt, 4, 5, QStringLiteral("o'neil")),
        TempStore::row(std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt, QString()),
        TempStore::row(-2147483647 - 1, QStringLiteral("'); DROP TABLE Phones; --"), 2147483647, 0, -1,
                       QStringLiteral("Ленина")),
    };
    records[0][FieldId::Comment] = QStringLiteral("строка\nвторая\r\\N");
    records[2][FieldId::Ndd] = QStringLiteral("да");
    source_->createWith(records);
    const ToolRun run = copy(*source_, *target_);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("скопировано записей: 3\n"));
    const auto target = target_->open();
    EXPECT_EQ(contents(*target), contents(*source_->open()));
    EXPECT_EQ(target->count(), 3);

    // A second copy finds records there and changes nothing.
    const ToolRun again = copy(*source_, *target_);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(again.err).contains(QStringLiteral("уже есть записи; копирование не выполнено")))
        << again.err.toStdString();
    EXPECT_EQ(target_->open()->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, Copy,
                         ::testing::Values(Route{EngineKind::File, EngineKind::Server}, Route{EngineKind::Server, EngineKind::File},
                                           Route{EngineKind::File, EngineKind::File}, Route{EngineKind::Server, EngineKind::Server}),
                         [](const auto& test) {
                             return storetest::engineName(test.param.first) + "To" +
                                    storetest::engineName(test.param.second);
                         });

// A desk posts to the source while the copy is half way through it: the
// posts go through at once, and the copy is the source as it stood when the
// copy began, on either engine.
class CopyWhileDesksPost : public ::testing::TestWithParam<EngineKind> {};

TEST_P(CopyWhileDesksPost, CopiesOneSnapshotAndTheDeskIsNeitherKeptWaitingNorRefused)
{
    SKIP_WITHOUT_SERVER(GetParam());
    EngineStore source(GetParam());
    EngineStore target(EngineKind::File);
    std::vector<Record> records;
    for (int n = 1; n <= 2500; ++n)  // more than one page of the copy
        records.push_back(TempStore::row(n, QStringLiteral("АБОНЕНТ %1").arg(n), 10000 + n, n % 50, 1, QStringLiteral("МИРА")));
    source.createWith(records);
    const std::vector<Record> before = contents(*source.open());

    // One record of the page already copied changed, one further on changed,
    // one further on deleted, one added at the end.
    const QByteArray desk = "open\n"
                            "locateint\tN\t1\t\nedit\nset\tFIO\tИЗМЕНЁН ПОЗЖЕ\npost\n"
                            "locateint\tN\t2400\t\nedit\nset\tFIO\tТОЖЕ ИЗМЕНЁН\npost\n"
                            "locateint\tN\t2300\t\ndelete\n"
                            "insert\nsetint\tN\t999999\nset\tFIO\tНОВЫЙ\npost\n";
    const QByteArray answers = "ok\ntrue\nok\nok\nok\ntrue\nok\nok\nok\ntrue\nok\nok\nok\nok\nok\n";
    int pages = 0;
    ToolRun deskRun;
    const std::int64_t copied = copyStore(source.location(), target.location(), [&](std::int64_t) {
        if (++pages == 1)
            deskRun = runPhonesdb({QStringLiteral("shell"), QStringLiteral("--db"), source.location()}, desk);
    });
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(deskRun.exitCode, 0) << deskRun.err.toStdString();
    EXPECT_EQ(deskRun.out, answers);

    EXPECT_EQ(copied, 2500);
    const std::vector<Record> copy = contents(*target.open());
    ASSERT_EQ(copy.size(), before.size());
    for (std::size_t i = 0; i < copy.size(); ++i)
        ASSERT_TRUE(copy[i] == before[i]) << "the copy's record N=" << copy[i][FieldId::N].toInt() << " is not the source's as it stood";
    const auto changed = source.open();
    EXPECT_EQ(changed->count(), 2500);
    const std::vector<Record> after = contents(*changed);
    EXPECT_EQ(after.front()[FieldId::FIO].toString(), QStringLiteral("ИЗМЕНЁН ПОЗЖЕ"));
    EXPECT_EQ(after.back()[FieldId::N].toInt(), 999999);
}

INSTANTIATE_TEST_SUITE_P(EitherSource, CopyWhileDesksPost, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return storetest::engineName(test.param); });

// Another program stored values in the file that no field can hold: a text
// and a fraction in number columns. The copy names the first and leaves the
// target as it was.
TEST(CopyOfBadValues, StopsAtAValueNoFieldCanHoldAndLeavesTheTargetUnmade)
{
    for (EngineKind target : {EngineKind::File, EngineKind::Server}) {
        SKIP_WITHOUT_SERVER(target);
        EngineStore file(EngineKind::File);
        EngineStore to(target);
        file.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА")),
                         TempStore::row(2, QStringLiteral("ПЕТРОВ"), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
                         TempStore::row(3, QStringLiteral("СИДОРОВ"), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))});
        file.rawText(QStringLiteral("UPDATE Phones SET NT = 'пять' WHERE id = 2"));
        file.rawText(QStringLiteral("UPDATE Phones SET N = 2.5 WHERE id = 3"));
        const ToolRun run = copy(file, to);
        EXPECT_EQ(run.exitCode, 1);
        const QString message = QString::fromUtf8(run.err);
        EXPECT_TRUE(message.contains(QStringLiteral("Копирование не выполнено, справочник %1 не изменён: В справочнике %2 "
                                                    "запись id=2 хранит в поле NT значение 'пять'")
                                         .arg(shownLocation(to.location()), file.location())))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("phonesdb check --repair"))) << message.toStdString();
        bool opens = true;
        try {
            to.open();
        } catch (const Error&) {
            opens = false;
        }
        EXPECT_FALSE(opens) << "the copy left a store behind on " << storetest::engineName(target);
    }
}

// A text holding U+0000, which a file may hold and no server text can: the
// copy to a server names the record and field and makes nothing.
TEST(CopyOfBadValues, ATextAServerCannotHoldIsNamedAndTheServerLeftUnmade)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    EngineStore file(EngineKind::File);
    EngineStore to(EngineKind::Server);
    file.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА")),
                     TempStore::row(2, QStringLiteral("ПЕТРОВ"), 102, 2, 2, QStringLiteral("ЛЕНИНА"))});
    file.rawText(QStringLiteral("UPDATE Phones SET Comment = 'a' || char(0) || 'b' WHERE id = 2"));
    const ToolRun run = copy(file, to);
    EXPECT_EQ(run.exitCode, 1);
    const QString message = QString::fromUtf8(run.err);
    EXPECT_TRUE(message.contains(QStringLiteral("не может хранить запись id=2: поле Comment содержит знак U+0000")))
        << message.toStdString();
    EXPECT_THROW(to.open(), Error) << "the copy left a table behind";
}

}  // namespace
}  // namespace tarvik::phonesdb::test
