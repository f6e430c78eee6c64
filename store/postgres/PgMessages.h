#pragma once

#include <QString>

namespace tarvik {

// The server store's own messages. Each names the directory by its
// location without a password; none ends with a full stop (the error box
// adds it).
namespace pgMessage {
QString unreachable(const QString& location, const QString& detail);
QString serverError(const QString& location, const QString& detail);
QString lockedElsewhere();
QString lockLost(const QString& location);
QString snapshotLost(const QString& location);
QString tableExists(const QString& location);
QString libraryMissing(const QString& detail);
}  // namespace pgMessage

}  // namespace tarvik
