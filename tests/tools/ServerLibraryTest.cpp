// The PostgreSQL client library is loaded only by a process that opens a
// server directory: a desk working on a file never maps it, nor the TLS,
// Kerberos and LDAP libraries it brings.
#include "support/TempStore.h"
#include "tools/ToolProcess.h"

#include <QFile>
#include <QProcess>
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

    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
}

}  // namespace
}  // namespace tarvik::phonesdb
