// Temporary directory stores for the test suites.
#include "support/TempStore.h"

#include "store/sqlite/BulkWriter.h"
#include "errors/Error.h"
#include "store/open/OpenStore.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStore.h"

#include <QProcess>
#include <QStringList>

#include <sqlite3.h>
#include <stdexcept>

namespace tarvik {

// Keeps a store file in a folder of its own and fills it empty, from given records, or by running
// the phonesdb tool. The folder goes with the object, so opened stores should be closed before it.
// Pointing the name "phones" at the store changes the environment of the whole process until the
// destructor restores it, so objects that do this must be destroyed in reverse order.
TempStore::TempStore() : path_(dir_.filePath(QStringLiteral("phones.sqlite")))
{
    // QTemporaryDir reports failure only through isValid, so it is turned into an exception here.
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

TempStore::~TempStore()
{
    if (!phonesSet_)
        return;
    // A variable that was set but empty is put back as empty; only one that was not set is
    // removed.
    if (previousPhones_)
        qputenv("TARVIK_DB_PHONES", *previousPhones_);
    else
        qunsetenv("TARVIK_DB_PHONES");
}

void TempStore::damage(const QString& sql) const
{
    SqliteConnection(path_, SQLITE_OPEN_READWRITE).exec(sql);
}

void TempStore::createEmpty()
{
    SqliteStore::create(path_);
}

void TempStore::createWith(const std::vector<Record>& records)
{
    SqliteStore::create(path_);
    BulkWriter writer(path_);
    for (const Record& record : records)
        writer.add(record);
    writer.finish();
}

void TempStore::createSample(int count, int seed)
{
    QProcess tool;
    tool.start(QStringLiteral(PHONESDB_PATH),
               {QStringLiteral("sample"), QStringLiteral("--db"), path_, QStringLiteral("--count"),
                QString::number(count), QStringLiteral("--seed"), QString::number(seed)});
    // Allows ten minutes. The exit code is looked at last, since it means nothing after a crash.
    if (!tool.waitForFinished(600000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        throw std::runtime_error("phonesdb sample failed: " + tool.readAllStandardError().toStdString());
    }
}

void TempStore::setAsPhones()
{
    // Saves the outer value on the first call only; a second call would otherwise save this
    // store's own path as the one to restore.
    if (!phonesSet_) {
        if (qEnvironmentVariableIsSet("TARVIK_DB_PHONES"))
            previousPhones_ = qgetenv("TARVIK_DB_PHONES");
        phonesSet_ = true;
    }
    qputenv("TARVIK_DB_PHONES", path_.toUtf8());
}

std::unique_ptr<Store> TempStore::open() const
{
    return openStore(path_);
}

Record TempStore::row(std::optional<int> n, const QString& fio, std::optional<int> nt, std::optional<int> ndo,
                      std::optional<int> nko, const QString& ul)
{
    Record record;
    // A missing number and an empty text both become an invalid QVariant, the blank of a Record.
    const auto number = [](std::optional<int> value) { return value ? QVariant(*value) : QVariant(); };
    const auto text = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
    record[FieldId::N] = number(n);
    record[FieldId::FIO] = text(fio);
    record[FieldId::NT] = number(nt);
    record[FieldId::Ndo] = number(ndo);
    record[FieldId::Nko] = number(nko);
    record[FieldId::Ul] = text(ul);
    return record;
}

}  // namespace tarvik
