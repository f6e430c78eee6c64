// The history that the store keeps of every change of Phones: written by the
// store itself whoever writes, one change for a bulk load, read with
// filters, undone change by change, pruned; on a server only the owner may
// alter it.
#include "store/ChangeAuthor.h"
#include "store/ChangeHistory.h"
#include "store/open/OpenStore.h"
#include "store/postgres/PgConnection.h"
#include "store/sqlite/SqliteConnection.h"
#include "support/EngineStore.h"
#include "StoreFixture.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarvik {
namespace {

using namespace storetest;

// Checks what the store's change history records, lists, undoes and prunes, on a file and on a
// server. Each parameterised test starts from a fresh store of three subscribers, whose bulk load
// is already the oldest entry. Tests write through store_ as the program itself or through
// otherProgram as a foreign one, then read the history back, newest first. A separate server test
// logs in as a role with limited rights and expects the history to be closed to its direct writes.
const QString kOtherProgram = QStringLiteral("другая программа");

// A filter with one of its conditions set.
template <typename Value>
ChangeFilter filterBy(std::optional<Value> ChangeFilter::*condition, Value value)
{
    ChangeFilter filter;
    // Value is deduced from both arguments, which must agree. A literal 1 is an int and would
    // clash with a std::int64_t condition, so such callers name the type themselves.
    filter.*condition = std::move(value);
    return filter;
}

class ChangeHistoryTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        // Comes before any store is made, so a run without a server does not try to create one.
        SKIP_WITHOUT_SERVER(GetParam());
        temp_ = std::make_unique<EngineStore>(GetParam());
        temp_->createWith(threeSubscribers());
        store_ = temp_->open();
    }

    // Every call makes a new history object from the location alone; nothing is shared with
    // store_.
    std::unique_ptr<ChangeHistory> history() const { return engineFor(location()).history(location()); }
    const QString& location() const { return temp_->location(); }
    bool onServer() const { return temp_->onServer(); }

    // SQL run as another program: psql, or the sqlite3 library on the file.
    void otherProgram(const QString& sql) const
    {
        if (onServer()) {
            // The added application_name is what the history shows as the desk, so it must match
            // otherDesk. The connection lasts for this one statement.
            PgConnection(location() + QStringLiteral(" application_name=psql")).exec(sql);
            return;
        }
        // Goes around Store altogether, so such a write reaches the history only if the database
        // records it by itself.
        SqliteConnection(location(), SQLITE_OPEN_READWRITE).exec(sql);
    }

    std::vector<Change> changes(const ChangeFilter& filter = {}) const
    {
        std::vector<Change> found;
        // The list arrives one change at a time through the callback, newest first, and the tests
        // index the vector in that order.
        history()->list(filter, [&](const Change& change) { found.push_back(change); });
        return found;
    }
    // With an empty history at(0) throws, so the test fails instead of reading past the end.
    Change newest() const { return changes(filterBy<std::int64_t>(&ChangeFilter::limit, 1)).at(0); }

    // Who and which desk the history names for the program and for others.
    QString programWho() const { return onServer() ? QStringLiteral("tarvik") : changeUser(); }
    QString programDesk() const { return onServer() ? changeDesk() : changeHost(); }
    // On the server both programs log in under the same role, so only the desk tells them apart.
    // In a file it is the reverse: the foreign writer is marked in who and has no desk.
    QString otherWho() const { return onServer() ? QStringLiteral("tarvik") : kOtherProgram; }
    QString otherDesk() const { return onServer() ? QStringLiteral("psql") : QString(); }

    // Declared before store_ and so destroyed after it: the store is closed before the temporary
    // database behind it goes away.
    std::unique_ptr<EngineStore> temp_;
    std::unique_ptr<Store> store_;
};

QString json(const Record& record)
{
    // Only the values are written, not the id, so a record built by TempStore::row compares equal
    // to a stored one with the same fields.
    return changeValues::toJson(record.values);
}

TEST_P(ChangeHistoryTest, RecordsEveryChangeWithItsValuesAndAuthorWhoeverWrites)
{
    // The quotes, the apostrophe and the line break below must survive both the SQL and the JSON
    // text of the history.
    Record added = TempStore::row(40, QStringLiteral("Ёлкин \"O'Brien\""), 140, 4, std::nullopt, QStringLiteral("МИРА"));
    added[FieldId::Comment] = QStringLiteral("строка\nвторая");
    // The id has to be set before the copy is made, because update and remove find the row by it.
    added.id = store_->insert(added);
    Record changed = added;
    changed[FieldId::NT] = 141;
    store_->update(changed);
    store_->remove(changed.id);
    // Read before the foreign UPDATE, since these are the values expected as its before side.
    const Record two = *store_->readById(2);
    Record twoChanged = two;
    twoChanged[FieldId::FIO] = QStringLiteral("ПЕТРОВА");
    otherProgram(QStringLiteral("INSERT INTO Phones(N, FIO) VALUES (50, 'ЧУЖОЙ')"));
    otherProgram(QStringLiteral("UPDATE Phones SET FIO = 'ПЕТРОВА' WHERE id = 2"));
    otherProgram(QStringLiteral("DELETE FROM Phones WHERE id = 3"));
    const QString three = json(TempStore::row(3, QStringLiteral("СИДОРОВ"), 103, 3, 3, QStringLiteral("ЛЕСНАЯ")));
    const QString fifty = json(TempStore::row(50, QStringLiteral("ЧУЖОЙ"), std::nullopt, std::nullopt, std::nullopt, {}));

    const std::vector<Change> found = changes();
    // Three writes by the program, three by the other one, and the load from SetUp.
    ASSERT_EQ(found.size(), 7u);
    // Newest first, so the rows run against the order of the writes above. The foreign INSERT
    // returns no id, so its row takes the id from the found change; value_or(0) still makes the
    // comparison fail if the change names no record.
    const struct {
        const char* operation;
        std::int64_t record;
        QString before;
        QString after;
        QString who;
        QString desk;
    } expected[] = {
        {"delete", 3, three, {}, otherWho(), otherDesk()},
        {"update", 2, json(two), json(twoChanged), otherWho(), otherDesk()},
        {"insert", found[2].record.value_or(0), {}, fifty, otherWho(), otherDesk()},
        {"delete", added.id, json(changed), {}, programWho(), programDesk()},
        {"update", added.id, json(added), json(changed), programWho(), programDesk()},
        {"insert", added.id, {}, json(added), programWho(), programDesk()},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].operation, QLatin1String(expected[i].operation));
        EXPECT_EQ(found[i].record, expected[i].record);
        // The stored text is brought to one form first, so that differences in how an engine
        // writes JSON do not count.
        EXPECT_EQ(changeValues::normalised(found[i].before), expected[i].before);
        EXPECT_EQ(changeValues::normalised(found[i].after), expected[i].after);
        EXPECT_EQ(found[i].who, expected[i].who);
        EXPECT_EQ(found[i].desk, expected[i].desk);
        // The index i + 1 stays in range because the seventh change, the load, has no row in the
        // table.
        EXPECT_GT(found[i].number, found[i + 1].number);
        // 19 characters is the length of a time written like 2020-01-01 10:00:00.
        EXPECT_EQ(found[i].time.size(), 19) << found[i].time.toStdString();
    }
    EXPECT_EQ(found[6].operation, u"load");
}

TEST_P(ChangeHistoryTest, ABulkLoadIsOneChangeNamingItsSourceAndCount)
{
    {
        // The inner block destroys the load before the history is read.
        const std::unique_ptr<BulkLoad> load = openBulkLoad(location(), false);
        load->setSource(QStringLiteral("import /tmp/города.csv"));
        for (int n = 100; n < 150; ++n)
            load->add(TempStore::row(n, QStringLiteral("ЗАГРУЖЕН"), n, 1, 1, {}));
        load->finish();
    }
    const std::vector<Change> found = changes();
    // Fifty added rows make one entry; the other is the load of three from SetUp.
    ASSERT_EQ(found.size(), 2u);
    for (const Change& load : found) {
        EXPECT_EQ(load.operation, u"load");
        // A load covers many rows, so it names no single record.
        EXPECT_FALSE(load.record);
        EXPECT_EQ(load.who, programWho());
    }
    EXPECT_EQ(changeValues::normalised(found[0].after),
              QStringLiteral("{\"count\":50,\"source\":\"import /tmp/города.csv\"}"));
    EXPECT_EQ(changeValues::normalised(found[1].after), QStringLiteral("{\"count\":3,\"source\":\"\"}"));
    // The history's triggers are back after the load.
    store_->remove(1);
    EXPECT_EQ(newest().operation, u"delete");
}

TEST_P(ChangeHistoryTest, UndoRevertsADeleteAnUpdateAndAnInsertAndIsItselfAChange)
{
    const Record one = *store_->readById(1);
    Record changed = *store_->readById(2);
    changed[FieldId::FIO] = QStringLiteral("ПЕТРОВА");
    changed[FieldId::Ul] = QString();
    // The three changes touch three different records. A later change of the same record would
    // make an unforced undo refuse, so they can be undone here in any order.
    store_->remove(1);
    // Each number is taken straight after its write, because newest moves on with the next one.
    const std::int64_t deleted = newest().number;
    store_->update(changed);
    const std::int64_t updated = newest().number;
    const std::int64_t added = store_->insert(TempStore::row(70, QStringLiteral("НОВЫЙ"), 1, 1, 1, {}));
    const std::int64_t inserted = newest().number;

    EXPECT_EQ(history()->undo(deleted, false), QStringLiteral("изменение %1 отменено: запись id 1 возвращена").arg(deleted));
    // The record returns under its old id, not as a new row with equal values.
    EXPECT_EQ(store_->readById(1)->values, one.values);
    EXPECT_EQ(newest().operation, u"insert");
    EXPECT_EQ(newest().who, programWho());
    // The record comes back in its place in the orders.
    EXPECT_EQ(store_->read(Order::Name, nullptr, Direction::Forward, nullptr, 1).at(0).id, 1);

    history()->undo(updated, false);
    EXPECT_EQ(store_->readById(2)->values[int(FieldId::FIO)], QVariant(QStringLiteral("ПЕТРОВ")));
    // The street was blanked by the update, so this shows that undo also fills a field that is now
    // empty.
    EXPECT_EQ(store_->readById(2)->values[int(FieldId::Ul)], QVariant(QStringLiteral("ЛЕНИНА")));
    EXPECT_EQ(newest().operation, u"update");

    history()->undo(inserted, false);
    EXPECT_FALSE(store_->readById(added));
    EXPECT_EQ(newest().operation, u"delete");
    // Back to the three from the start: one deleted and returned, one added and removed.
    EXPECT_EQ(store_->count(), 3);
}

TEST_P(ChangeHistoryTest, UndoIsRefusedAfterALaterChangeUnlessForced)
{
    Record changed = *store_->readById(2);
    changed[FieldId::NT] = 202;
    store_->update(changed);
    const std::int64_t first = newest().number;
    // Changes a different field than the first change did: the refusal goes by record, not by
    // field.
    otherProgram(QStringLiteral("UPDATE Phones SET Ndd = 'x' WHERE id = 2"));
    const std::int64_t later = newest().number;
    EXPECT_EQ(errorOf([&] { history()->undo(first, false); }),
              QStringLiteral("запись id 2 изменена позже изменения %1: изменение %2; отменить всё же — с --force")
                  .arg(first)
                  .arg(later));
    EXPECT_EQ(store_->readById(2)->values[int(FieldId::NT)], QVariant(202));
    // A refused undo leaves no entry of its own.
    EXPECT_EQ(newest().number, later);

    history()->undo(first, true);
    EXPECT_EQ(store_->readById(2)->values[int(FieldId::NT)], QVariant(102));
    // A forced undo puts back all the values from before the first change, so the later 'x' is
    // lost as well, though the first change never touched that field.
    EXPECT_EQ(store_->readById(2)->values[int(FieldId::Ndd)], QVariant());
}

TEST_P(ChangeHistoryTest, UndoOfADeleteIsRefusedWhileAnotherRecordHoldsItsNumber)
{
    store_->remove(1);
    const std::int64_t deleted = newest().number;
    // The new row takes N 1 under another id. Returning the deleted record would give two rows the
    // same N, so even a forced undo is refused.
    const std::int64_t holder = store_->insert(TempStore::row(1, QStringLiteral("ЗАНЯЛ"), 1, 1, 1, {}));
    EXPECT_EQ(errorOf([&] { history()->undo(deleted, true); }),
              QStringLiteral("номер N 1 занят записью id %1: изменение %2 не отменено").arg(holder).arg(deleted));
    EXPECT_FALSE(store_->readById(1));
    EXPECT_EQ(errorOf([&] { history()->undo(9999, false); }), QStringLiteral("изменения 9999 нет в истории"));
    // The oldest entry is the load, number 1 in a fresh history, and it cannot be undone. Only the
    // first 13 characters are compared, up to the opening bracket.
    EXPECT_EQ(errorOf([&] { history()->undo(changes().back().number, true); }).left(13), QStringLiteral("изменение 1 ("));
}

TEST_P(ChangeHistoryTest, ListsNarrowedByRecordTimeAuthorAndLimit)
{
    store_->remove(1);
    otherProgram(QStringLiteral("DELETE FROM Phones WHERE id = 2"));
    store_->remove(3);
    const auto operationsOf = [&](const ChangeFilter& filter) {
        QStringList found;
        // A load has no record and shows up as load:0.
        for (const Change& change : changes(filter))
            found << QStringLiteral("%1:%2").arg(change.operation).arg(change.record.value_or(0));
        return found.join(u' ');
    };
    const QString first = changes().back().time;
    // On the server the role is the same for both programs, so the who condition is given a desk
    // there and must match it too.
    const QString desk = onServer() ? QStringLiteral("psql") : kOtherProgram;
    // The same time is used for both bounds: since includes it and returns all four, while until
    // excludes it and returns none, even if all the changes fall within one second.
    const struct {
        const char* what;
        ChangeFilter filter;
        QString expected;
    } cases[] = {
        {"everything", {}, QStringLiteral("delete:3 delete:2 delete:1 load:0")},
        {"one record", filterBy<std::int64_t>(&ChangeFilter::record, 2), QStringLiteral("delete:2")},
        {"a limit", filterBy<std::int64_t>(&ChangeFilter::limit, 2), QStringLiteral("delete:3 delete:2")},
        {"since the first", filterBy(&ChangeFilter::since, first), QStringLiteral("delete:3 delete:2 delete:1 load:0")},
        {"until the first", filterBy(&ChangeFilter::until, first), QString()},
        {"since later", filterBy(&ChangeFilter::since, QStringLiteral("2999-01-01 00:00:00")), QString()},
        {"another program's desk", filterBy(&ChangeFilter::who, desk), QStringLiteral("delete:2")},
        {"nobody", filterBy(&ChangeFilter::who, QStringLiteral("никто")), QString()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(operationsOf(test.filter), test.expected) << test.what;
}

TEST_P(ChangeHistoryTest, PruningRemovesTheChangesBeforeATime)
{
    store_->remove(1);
    store_->remove(2);
    // Backdates two entries, the deletion of record 1 and the load, which has no record. The
    // deletion of record 2 keeps its real time. The history table has a different name on each
    // engine.
    otherProgram(QStringLiteral("UPDATE %1 SET at = '2020-01-01 10:00:00' WHERE record = 1 OR record IS NULL")
                     .arg(onServer() ? QStringLiteral("Phones_history") : QStringLiteral("PhonesHistory")));
    // The bound itself is not pruned: entries at exactly this time stay, and a later bound takes
    // both.
    EXPECT_EQ(history()->prune(QStringLiteral("2020-01-01 10:00:00")), 0);
    EXPECT_EQ(history()->prune(QStringLiteral("2020-01-02 00:00:00")), 2);
    const std::vector<Change> left = changes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].record, 2);
    // Numbers are never given twice, even after the newest go.
    const std::int64_t last = left[0].number;
    // Empties the history, so numbering by the highest entry left would start again from the
    // beginning.
    EXPECT_EQ(history()->prune(QStringLiteral("2999-01-01 00:00:00")), 1);
    store_->remove(3);
    EXPECT_GT(newest().number, last);
}

// A desk's role granted what the README grants a desk: its writes are
// recorded under its name, and the history itself is beyond its reach.
TEST(ServerChangeHistory, ADeskAddsRowsOnlyThroughTheTriggersAndOnlyTheOwnerPrunes)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    EngineStore temp(EngineKind::Server);
    temp.createWith(threeSubscribers());
    // Roles belong to the whole server, not to a schema, so the process id keeps parallel runs
    // from colliding.
    const QString desk = QStringLiteral("desk_%1").arg(QCoreApplication::applicationPid());
    // Cuts the schema name out of the connection text: what follows search_path= up to the next
    // single quote, so search_path=abc' gives abc.
    const QString schema = temp.location().section(QStringLiteral("search_path="), 1).section(u'\'', 0, 0);
    PgConnection admin(temp.location());
    // The role may change Phones but only read Phones_history. The sequence grant is needed for
    // inserts, which take their id from it.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1;"
                              "GRANT SELECT, INSERT, UPDATE, DELETE ON Phones TO %1;"
                              "GRANT USAGE ON SEQUENCE phones_id_seq TO %1;"
                              "GRANT SELECT ON Phones_count, Phones_history TO %1;")
                   .arg(desk, schema));
    // Runs on every way out, including a failed ASSERT, and before admin closes because it is
    // declared after it. DROP OWNED comes first, as PostgreSQL will not drop a role that still
    // holds grants.
    const auto dropRole = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(desk));
    });
    const QString asDesk = temp.location() + QStringLiteral(" user=") + desk;

    // The role has no right to insert into the history, yet this deletion must appear there under
    // its name.
    openStore(asDesk)->remove(2);
    const std::unique_ptr<ChangeHistory> history = engineFor(asDesk).history(asDesk);
    std::vector<Change> seen;
    history->list({}, [&](const Change& change) { seen.push_back(change); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].who, desk);
    EXPECT_EQ(seen[0].desk, changeDesk());

    PgConnection deskConnection(asDesk);
    // Direct writes to the table, switching the trigger off and calling the function by hand must
    // each fail for the role.
    const QString attempts[] = {
        QStringLiteral("INSERT INTO Phones_history(op) VALUES ('delete')"),
        QStringLiteral("UPDATE Phones_history SET who = 'никто'"),
        QStringLiteral("DELETE FROM Phones_history"),
        QStringLiteral("TRUNCATE Phones_history"),
        QStringLiteral("ALTER TABLE Phones DISABLE TRIGGER phones_history"),
        QStringLiteral("SELECT phones_historied()"),
    };
    for (const QString& attempt : attempts)
        EXPECT_THROW(deskConnection.exec(attempt), Error) << attempt.toStdString();
    EXPECT_THROW(history->prune(QStringLiteral("2999-01-01 00:00:00")), Error);
    // Still the load and the deletion: none of the refused attempts left a trace.
    EXPECT_EQ(admin.exec(QStringLiteral("SELECT count(*) FROM Phones_history")).text(0, 0), u"2");
    // The same call that failed for the role removes both entries for the owner, which leaves the
    // history empty for the next step.
    EXPECT_EQ(engineFor(temp.location()).history(temp.location())->prune(QStringLiteral("2999-01-01 00:00:00")), 2);

    // PostgreSQL fires no row triggers for TRUNCATE, so it is recorded once for the whole table,
    // and not even a forced undo is accepted.
    admin.exec(QStringLiteral("TRUNCATE Phones"));
    seen.clear();
    history->list({}, [&](const Change& change) { seen.push_back(change); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].operation, u"truncate");
    EXPECT_TRUE(errorOf([&] { history->undo(seen[0].number, true); }).contains(QStringLiteral("(truncate) не отменяется")));
}

// Runs each TEST_P once per engine and puts the engine's name into the test name.
INSTANTIATE_TEST_SUITE_P(BothEngines, ChangeHistoryTest, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return engineName(test.param); });

}  // namespace
}  // namespace tarvik
