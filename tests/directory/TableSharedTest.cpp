// Two desks' tables on one store: a change posted at one shows at the other
// when it next looks (the main window's clock asks every second), with the
// current record kept where it still is; a record being changed at one desk
// is refused to the other with a clear message, on a file as on a server.
#include "TableTestSupport.h"
#include "support/EngineStore.h"
#include "store/open/OpenStore.h"

#include <QElapsedTimer>
#include <QThread>

namespace tarvik::testing {
namespace {

using storetest::EngineKind;

class TableShared : public ::testing::TestWithParam<EngineKind> {};

TEST_P(TableShared, ADeskSeesAnotherDesksPostAndKeepsItsCurrentRecord)
{
    SKIP_WITHOUT_SERVER(GetParam());
    // Its own database: no other suite's change reaches these desks.
    storetest::EngineStore temp(GetParam(), storetest::ServerPlace::Database);
    temp.createWith(numbered(30));
    Table first(openStore);
    Table second(openStore);
    for (Table* table : {&first, &second}) {
        table->SetDatabasePath(temp.location());
        table->SetWindowSize(10);
        table->Open();
    }
    second.MoveBy(4);
    ASSERT_EQ(second.FieldValues(QStringLiteral("N")), QVariant(5));
    second.RefreshIfChanged();  // settles what it has seen so far

    first.MoveBy(4);
    first.Edit();
    first.SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ИЗМЕНЁН НА ДРУГОМ МЕСТЕ"));
    first.Post();

    QElapsedTimer clock;
    clock.start();
    bool refreshed = false;
    while (!refreshed && clock.elapsed() < 1000) {
        refreshed = second.RefreshIfChanged();
        if (!refreshed)
            QThread::msleep(20);
    }
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(second.FieldValues(QStringLiteral("N")), QVariant(5));
    EXPECT_EQ(second.FieldValues(QStringLiteral("FIO")), QVariant(QStringLiteral("ИЗМЕНЁН НА ДРУГОМ МЕСТЕ")));
    EXPECT_FALSE(second.RefreshIfChanged()) << "nothing changed since";
}

TEST_P(TableShared, ARecordBeingChangedAtAnotherDeskIsRefusedAndTheViewStaysUsable)
{
    SKIP_WITHOUT_SERVER(GetParam());
    storetest::EngineStore temp(GetParam());
    temp.createWith(numbered(5));
    Table first(openStore);
    Table second(openStore);
    for (Table* table : {&first, &second}) {
        table->SetDatabasePath(temp.location());
        table->Open();
    }
    first.Edit();
    try {
        second.Edit();
        ADD_FAILURE() << "the second desk was let edit a locked record";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже"));
    }
    EXPECT_EQ(second.State(), TableState::Browse);
    second.Next();
    second.Edit();  // another record: no waiting
    second.SetFieldValues(QStringLiteral("Comment"), QStringLiteral("второе место"));
    second.Post();
    first.SetFieldValues(QStringLiteral("Comment"), QStringLiteral("первое место"));
    first.Post();
    EXPECT_EQ(temp.open()->count(), 5);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TableShared, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return storetest::engineName(test.param); });

}  // namespace
}  // namespace tarvik::testing
