// Telling a server directory's connection string from a file path.
#include "store/StoreName.h"

#include <QRegularExpression>

namespace tarvik {

bool namesServerStore(const QString& location)
{
    if (location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://")))
        return true;
    // A keyword string begins with "keyword=" (spaces allowed around "=");
    // a file path never holds a name of letters and underscores alone
    // followed by "=" at its start.
    static const QRegularExpression keyword(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return keyword.match(location).hasMatch();
}

}  // namespace tarvik
