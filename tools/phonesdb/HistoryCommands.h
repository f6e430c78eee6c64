#pragma once

#include "tools/phonesdb/HistoryOptions.h"
#include "tools/phonesdb/TextEncoding.h"

#include <QIODevice>
#include <QString>

namespace tarvik::phonesdb {

// `phonesdb history`: writes the changes that `options` select to `out` as
// CSV with a header line, newest first; with --prune-before, removes the
// older changes instead and yields the line that says how many.
QString listOrPruneHistory(const QString& location, const HistoryOptions& options, Encoding encoding, QIODevice& out);

// `phonesdb undo CHANGE`: reverts the change numbered `change` (the
// argument's text, a number the command line checked); yields what was done.
QString undoChange(const QString& location, const QString& change, bool force);

}  // namespace tarvik::phonesdb
