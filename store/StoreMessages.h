#pragma once

#include <QString>

namespace tarvik {

// The store's own messages, the same for every engine. They name the
// store's location so that the user can tell which directory failed; none
// ends with a full stop (the error box adds it).
namespace storeMessage {
// No store at `path`, and the commands that make one there.
QString notFound(const QString& path);
QString notADatabase(const QString& path);
QString malformedTable(const QString& path, const QString& detail);
QString readOnly(const QString& path);
QString duplicateNumber(qint64 n);
QString recordGone();
QString changedMeanwhile();
// Another program or desk holds the record's lock.
QString lockedElsewhere();
// The record lock could not be taken for a reason of its own (the lock file).
QString lockUnavailable(const QString& lockPath, const QString& detail);
QString alreadyExists(const QString& path);
// A failed write whose rollback failed too: both are said.
QString bothFailed(const QString& failure, const QString& rollbackFailure);
QString invalidValue(const QString& column, const QString& value);
// The store keeps no history of its changes, and how it gets one.
QString keepsNoHistory(const QString& location);
}  // namespace storeMessage

}  // namespace tarvik
