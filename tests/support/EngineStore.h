#pragma once

// A temporary directory store on either engine, for the suites that run the
// same cases against both: a file in a temporary folder, or a schema of its
// own on the private test server that scripts/test-postgres starts and names
// in TARVIK_TEST_POSTGRES.

#include "errors/Error.h"
#include "store/open/OpenStore.h"
#include "store/postgres/PgConnection.h"
#include "store/sqlite/SqliteConnection.h"
#include "support/TempStore.h"

#include <QCoreApplication>
#include <sqlite3.h>
#include <string>

namespace tarvik::storetest {

enum class EngineKind { File, Server };

inline std::string engineName(EngineKind engine)
{
    return engine == EngineKind::File ? "File" : "Server";
}

inline QString testServer()
{
    return qEnvironmentVariable("TARVIK_TEST_POSTGRES");
}

// Where a server store lives: a schema of its own in the test server's
// database, or a database of its own. The desks of a database hear every
// change made in it, the other suites' too, so a case that asserts that
// nothing changed takes a database.
enum class ServerPlace { Schema, Database };

class EngineStore {
public:
    explicit EngineStore(EngineKind engine, ServerPlace place = ServerPlace::Schema) : location_(file_.path())
    {
        if (engine == EngineKind::File)
            return;
        static int made = 0;
        schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        if (place == ServerPlace::Database) {
            database_ = schema_;
            PgConnection(testServer()).exec(QStringLiteral("CREATE DATABASE %1").arg(database_));
            PgConnection(testServer() + QStringLiteral(" dbname=%1").arg(database_))
                .exec(QStringLiteral("CREATE SCHEMA %1").arg(schema_));
            location_ = testServer() + QStringLiteral(" dbname=%1 options='-csearch_path=%2'").arg(database_, schema_);
            return;
        }
        PgConnection(testServer()).exec(QStringLiteral("CREATE SCHEMA %1").arg(schema_));
        location_ = testServer() + QStringLiteral(" options='-csearch_path=%1'").arg(schema_);
    }
    ~EngineStore()
    {
        if (schema_.isEmpty())
            return;
        try {
            if (!database_.isEmpty())
                PgConnection(testServer()).exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database_));
            else
                PgConnection(testServer()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_));
        } catch (const Error&) {
            // The server and all it holds go with the test run.
        }
    }
    EngineStore(const EngineStore&) = delete;
    EngineStore& operator=(const EngineStore&) = delete;

    const QString& location() const { return location_; }
    bool onServer() const { return !schema_.isEmpty(); }

    void createWith(const std::vector<Record>& records)
    {
        const std::unique_ptr<BulkLoad> load = openBulkLoad(location_, true);
        for (const Record& record : records)
            load->add(record);
        load->finish();
    }
    std::unique_ptr<Store> open() const { return openStore(location_); }

    // Runs `sql` on the store's table as another program would, bypassing
    // the store, and gives the first value of its first row as text (empty
    // when it yields none). The SQL must mean the same to both engines.
    QString rawText(const QString& sql) const
    {
        if (onServer()) {
            const PgResult result = PgConnection(location_).exec(sql);
            return result.rows() > 0 ? result.text(0, 0) : QString();
        }
        SqliteConnection connection(location_, SQLITE_OPEN_READWRITE);
        SqliteStatement statement = connection.prepareOnce(sql);
        return statement.step() ? statement.text(0) : QString();
    }

private:
    TempStore file_;
    QString location_;
    QString schema_;
    QString database_;  // empty: the schema is in the test server's database
};

// Skips a server case, saying why, when no test server runs.
#define SKIP_WITHOUT_SERVER(engine)                                                                    \
    if ((engine) == ::tarvik::storetest::EngineKind::Server && ::tarvik::storetest::testServer().isEmpty()) \
    GTEST_SKIP() << "no test server (TARVIK_TEST_POSTGRES is unset; ./test starts one)"

}  // namespace tarvik::storetest
