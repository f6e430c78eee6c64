// The server engine's module, and with it the PostgreSQL client library, is
// loaded only by a process that opens a server directory: a desk working on
// a file never maps them, nor the TLS, Kerberos and LDAP libraries libpq
// brings. A module or a libpq that cannot be loaded is told in the store's
// words, and the next server open tries again.
#include "errors/Error.h"
#include "store/open/ServerModule.h"
#include "support/EngineStore.h"
#include "support/TempStore.h"
#include "tools/ToolProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

using test::answerTo;

TEST(ServerLibrary, AFileDirectoryNeverLoadsIt)
{
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 5, 1, 2, QString())});
    QProcess shell;
    shell.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("shell"), QStringLiteral("--db"), store.path()});
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_EQ(answerTo(shell, "open\n"), "ok\n");
    ASSERT_EQ(answerTo(shell, "get\tFIO\n"), "ИВАНОВ\n");

    QFile maps(QStringLiteral("/proc/%1/maps").arg(shell.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libsqlite3")) << "the maps were read while the file was open";
    EXPECT_FALSE(mapped.contains("libpq")) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains("libtarvik-postgres")) << mapped.toStdString();

    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
}

const QString kUnloaded =
    QStringLiteral("Справочник на сервере недоступен: не загружается библиотека PostgreSQL (пакет libpq5): ");

TEST(ServerLibrary, AMissingModuleIsToldAndLookedForAgain)
{
    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("libtarvik-postgres.so"));
    ServerModule module(QFile::encodeName(place));
    try {
        module.engine();
        ADD_FAILURE() << "an empty folder gave an engine";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(kUnloaded + place)) << error.what();
    }

    ASSERT_TRUE(QFile::link(QStringLiteral(TARVIK_SERVER_MODULE_PATH), place));
    Engine& engine = module.engine();
    // A failure raised inside the module reaches the program as the store's error.
    try {
        engine.open(QStringLiteral("host=%1 dbname=phones").arg(folder.path()));
        ADD_FAILURE() << "a server without a socket was opened";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Нет связи с сервером справочника"))) << error.what();
    }
    if (storetest::testServer().isEmpty())
        return;
    storetest::EngineStore server(storetest::EngineKind::Server);
    server.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 5, 1, 2, QString())});
    EXPECT_EQ(engine.open(server.location())->count(), 1);
}

TEST(ServerLibrary, ALibpqThatWillNotLoadIsToldAtTheServerOpen)
{
    // A libpq.so.5 that is no library, found before the system's.
    QTemporaryDir folder;
    QFile fake(folder.filePath(QStringLiteral("libpq.so.5")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());

    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("check"), QStringLiteral("--db"),
                                               QStringLiteral("host=%1 dbname=phones").arg(folder.path())});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(said.contains(kUnloaded + fake.fileName())) << said.toStdString();
}

}  // namespace
}  // namespace tarvik::phonesdb
