/*
 * Puts the SQLite classes behind the Engine interface, where a location is simply the path of the
 * file. The engine keeps no state: each call works from the path it is given, so one shared object
 * serves all callers. prepareCreate has its place before create, since it refuses a path that
 * already exists, and discardFailedCreate deletes what an attempt left behind.
 */
#include "store/sqlite/SqliteEngine.h"

#include "errors/Error.h"
#include "store/StoreMessages.h"
#include "store/sqlite/BulkWriter.h"
#include "store/sqlite/SqliteChangeHistory.h"
#include "store/sqlite/SqliteCheck.h"
#include "store/sqlite/SqliteStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvik {

namespace {

class SqliteEngine final : public Engine {
public:
    std::unique_ptr<Store> open(const QString& location) override
    {
        return std::make_unique<SqliteStore>(location);
    }

    void create(const QString& location) override { SqliteStore::create(location); }

    std::unique_ptr<BulkLoad> bulkLoad(const QString& location, bool create) override
    {
        if (create)
            SqliteStore::create(location);
        return std::make_unique<BulkWriter>(location);
    }

    std::unique_ptr<ChangeHistory> history(const QString& location) override
    {
        return std::make_unique<SqliteChangeHistory>(location);
    }

    QString shownLocation(const QString& location) const override { return location; }

    CheckReport check(const QString& location, bool repair) override { return checkSqliteStore(location, repair); }

    void prepareCreate(const QString& location) override
    {
        if (QFileInfo::exists(location))
            throw Error(storeMessage::alreadyExists(location));
        const QString folder = QFileInfo(location).absolutePath();
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("не удалось создать папку %1").arg(folder));
    }

    bool mayBeAbsent(const QString& location) override { return !QFileInfo::exists(location); }

    void discardFailedCreate(const QString& location) override
    {
        // Removes the store itself along with SQLite's side files, since a leftover journal could
        // be applied to a new file of the same name. Files that are absent are passed over.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(location + QLatin1String(suffix));
    }
};

}  // namespace

Engine& sqliteEngine()
{
    static SqliteEngine engine;
    return engine;
}

}  // namespace tarvik
