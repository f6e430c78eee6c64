// Where a database name lives: outside the program, in the environment.
#include "store/Store.h"

#include <QDir>

namespace tarvik {

QString resolveDatabaseLocation(const QString& databaseName)
{
    const QByteArray variable = "TARVIK_DB_" + databaseName.toUpper().toUtf8();
    const QString configured = qEnvironmentVariable(variable.constData());
    if (!configured.isEmpty())
        return configured;

    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/tarvik/") + databaseName + QStringLiteral(".sqlite");
}

}  // namespace tarvik
