#pragma once

// A primary server and its synchronous hot standby of the test's own
// (scripts/test-postgres-pair around a process that waits for its input to
// close), so that crashing, restarting or failing them over disturbs no
// other test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvik::storetest {

class ServerPair {
public:
    ServerPair()
    {
        const QStringList names = {QStringLiteral("TARVIK_TEST_PRIMARY"),       QStringLiteral("TARVIK_TEST_STANDBY"),
                                   QStringLiteral("TARVIK_TEST_FAILOVER"),      QStringLiteral("TARVIK_TEST_CRASH_PRIMARY"),
                                   QStringLiteral("TARVIK_TEST_START_PRIMARY"), QStringLiteral("TARVIK_TEST_PROMOTE"),
                                   QStringLiteral("TARVIK_TEST_RESTART_PRIMARY")};
        QString print = QStringLiteral("printf '%s\\n'");
        for (const QString& name : names)
            print += QStringLiteral(" \"$%1\"").arg(name);
        servers_.start(QStringLiteral("bash"), {QStringLiteral(TARVIK_SOURCE_DIR "/scripts/test-postgres-pair"),
                                                QStringLiteral("sh"), QStringLiteral("-c"),
                                                print + QStringLiteral("; cat >/dev/null")});
        QStringList lines;
        while (lines.size() < names.size()) {
            while (!servers_.canReadLine() && servers_.waitForReadyRead(120000)) {
            }
            if (!servers_.canReadLine())
                break;
            lines << QString::fromUtf8(servers_.readLine()).trimmed();
        }
        if (lines.size() < names.size())
            return;
        primary = lines[0];
        standby = lines[1];
        failover = lines[2];
        crashPrimary_ = lines[3];
        startPrimary_ = lines[4];
        promote_ = lines[5];
        restartPrimary_ = lines[6];
    }
    ~ServerPair()
    {
        servers_.closeWriteChannel();
        if (!servers_.waitForFinished(60000))
            servers_.kill();
    }
    ServerPair(const ServerPair&) = delete;
    ServerPair& operator=(const ServerPair&) = delete;

    bool started() const { return !primary.isEmpty(); }
    // The server's output when it did not start, for the failure message.
    QString startFailure() { return QString::fromUtf8(servers_.readAllStandardError()); }

    bool crashPrimary() const { return shell(crashPrimary_); }
    bool startPrimary() const { return shell(startPrimary_); }
    bool restartPrimary() const { return shell(restartPrimary_); }
    bool promoteStandby() const { return shell(promote_); }

    QString primary;   // connection strings
    QString standby;
    QString failover;  // both, the writable one chosen

private:
    static bool shell(const QString& command)
    {
        return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
    }

    QProcess servers_;
    QString crashPrimary_;
    QString startPrimary_;
    QString promote_;
    QString restartPrimary_;
};

}  // namespace tarvik::storetest
