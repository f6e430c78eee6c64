#pragma once

#include <QString>

namespace tarvik {

// The server store's own messages. Each names the directory by its
// location without a password; none ends with a full stop (the error box
// adds it).
namespace pgMessage {
QString unreachable(const QString& location, const QString& detail);
QString serverError(const QString& location, const QString& detail);
QString unreadableConnectionString();
// What libpq said of a connection that failed or broke, in the clerk's
// words (the commonest causes by name), libpq's own text after them in
// parentheses.
QString connectionFault(const QString& libpqMessage);
// What the server said of a refused statement (its SQLSTATE and primary
// message), the same way.
QString serverFault(const QByteArray& sqlState, const QString& serverMessage);
QString snapshotLost(const QString& location);
QString tableExists(const QString& location);
// A record's text holding U+0000, which no server text can hold.
QString unstorableText(const QString& location, qint64 id, const QString& column);
}  // namespace pgMessage

}  // namespace tarvik
