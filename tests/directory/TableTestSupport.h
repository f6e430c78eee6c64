#pragma once

// Shared by the table's tests: a directory in a temporary SQLite store, the
// table opened on it, a listener that records what it hears, and reads of
// the stored records that bypass the table.
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "errors/Error.h"
#include "store/Store.h"
#include "support/TempStore.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik::testing {

inline Record subscriber(std::optional<int> n, const QString& fio, std::optional<int> nt, std::optional<int> ndo,
                         std::optional<int> nko, const QString& ul)
{
    return TempStore::row(n, fio, nt, ndo, nko, ul);
}

// Records numbered 1..count, N ascending with the row identity.
inline std::vector<Record> numbered(int count)
{
    std::vector<Record> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back(subscriber(n, QStringLiteral("АБОНЕНТ %1").arg(n, 3, 10, QLatin1Char('0')), 1000 + n, n,
                                  1, QStringLiteral("УЛИЦА")));
    return rows;
}

// Records with names, numbers and addresses in mixed orders (deterministic).
inline std::vector<Record> varied(int count)
{
    const QStringList names = {QStringLiteral("иванов"), QStringLiteral("ПЕТРОВ"), QStringLiteral("Сидорова"),
                               QStringLiteral("АПТЕКА"), QStringLiteral("ёлкин"), QStringLiteral("Zeta"),
                               QStringLiteral("alpha"), QStringLiteral("ЯКОВЛЕВ")};
    const QStringList streets = {QStringLiteral("МИРА"), QStringLiteral("ЛЕНИНА"), QStringLiteral("абая"),
                                 QStringLiteral("Зелёная")};
    std::vector<Record> rows;
    unsigned seed = 12345;
    auto next = [&seed](unsigned mod) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % mod);
    };
    for (int n = 1; n <= count; ++n) {
        const QString name = names[next(unsigned(names.size()))] + QStringLiteral(" %1").arg(next(100));
        rows.push_back(subscriber(n, name, 100 + next(900), 1 + next(30), next(50),
                                  streets[next(unsigned(streets.size()))]));
    }
    return rows;
}

// What a bound view hears, one word per notification.
class RecordingListener : public TableListener {
public:
    QStringList events;
    void stateChanged() override { events << QStringLiteral("state"); }
    void viewChanged() override { events << QStringLiteral("view"); }
    void scrolled() override { events << QStringLiteral("scrolled"); }
    void recordChanged(std::optional<FieldId> field) override
    {
        events << (field ? QStringLiteral("record:%1").arg(int(*field)) : QStringLiteral("record:all"));
    }
    void writePendingText() override { events << QStringLiteral("write"); }
};

// A directory on disk and `Table1` opened on it. Each openWith starts
// afresh, so one test may try several directories.
class TableFixture : public ::testing::Test {
protected:
    std::unique_ptr<TempStore> temp;
    std::unique_ptr<Table> table;

    void openWith(const std::vector<Record>& rows, int windowRows = 1)
    {
        table.reset();
        temp = std::make_unique<TempStore>();
        temp->createWith(rows);
        table = std::make_unique<Table>(openStore);
        table->SetWindowSize(windowRows);
        table->SetDatabasePath(temp->path());
        table->Open();
    }

    // A second connection, as another program would have.
    std::unique_ptr<Store> otherConnection() { return temp->open(); }

    std::optional<Record> storedByN(int n)
    {
        Comparison c;
        c.field = FieldId::N;
        c.value = n;
        return otherConnection()->findFirst(Order::Primary, Condition::compare(c), nullptr);
    }

    QVariant current(const char* field) const { return table->FieldValues(QString::fromLatin1(field)); }
    int currentN() const { return current("N").toInt(); }

    // The N of every record of the view, walked the way the program walks it.
    std::vector<int> walk()
    {
        std::vector<int> seen;
        table->First();
        while (!table->Eof()) {
            seen.push_back(currentN());
            table->Next();
        }
        return seen;
    }

    std::vector<int> windowNs() const
    {
        std::vector<int> ns;
        for (int i = 0; i < table->WindowRowCount(); ++i)
            ns.push_back(table->WindowRow(i)[FieldId::N].toInt());
        return ns;
    }
};

// Runs `action` and gives the message it failed with; empty when it did not fail.
template <typename Action>
QString failureOf(Action&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace tarvik::testing
