#pragma once

#include "store/ChangeHistory.h"

#include <QString>
#include <optional>

namespace tarvik::phonesdb {

// What `history` and `undo` are asked: the changes to list, the time to
// prune before, whether an undo goes ahead over later changes.
struct HistoryOptions {
    ChangeFilter filter;
    std::optional<QString> pruneBefore;  // "YYYY-MM-DD HH:MM:SS" UTC
    bool force = false;
};

// Takes one option of `history` (--record, --since, --until, --who,
// --limit, --prune-before) into `options`; false for a name that is none of
// them. Raises UsageError for a value it cannot read.
bool readHistoryOption(const QString& name, const QString& value, HistoryOptions& options);

// A date, or a date and a time, as the history compares them (UTC); a date
// alone means its first second, or with `endOfDay` the first second after it.
std::optional<QString> historyTime(const QString& text, bool endOfDay);

}  // namespace tarvik::phonesdb
