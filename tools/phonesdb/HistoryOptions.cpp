/*
 * Turns the text of history options into HistoryOptions values. readHistoryOption picks the field
 * by name and sends numbers through positiveArgument and times through timeArgument, which raise
 * UsageError for bad text. Times come out of historyTime as "yyyy-MM-dd HH:mm:ss", a form whose
 * alphabetical order is also the order in time.
 */
#include "tools/phonesdb/HistoryOptions.h"

#include "tools/phonesdb/CommandLine.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace tarvik::phonesdb {
namespace {

std::int64_t positiveArgument(const QString& name, const QString& text)
{
    bool ok = false;
    // `ok` is also false for empty text and for numbers beyond 64 bits.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1)
        throw UsageError(QStringLiteral("%1: нужно целое положительное число, а не «%2»").arg(name, text));
    return value;
}

QString timeArgument(const QString& name, const QString& text, bool endOfDay)
{
    const std::optional<QString> time = historyTime(text, endOfDay);
    if (!time) {
        throw UsageError(QStringLiteral("%1: нужна дата ГГГГ-ММ-ДД или дата и время «ГГГГ-ММ-ДД ЧЧ:ММ[:СС]» "
                                        "(UTC), а не «%2»")
                             .arg(name, text));
    }
    return *time;
}

}  // namespace

std::optional<QString> historyTime(const QString& text, bool endOfDay)
{
    // A 'T' between date and time is treated as a blank, so both spellings split into the same two
    // parts.
    const QStringList parts = text.trimmed().replace(u'T', u' ').split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    QTime time(0, 0);
    if (parts.size() == 2) {
        time = QTime::fromString(parts[1], QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
    } else if (endOfDay) {
        // The last day of a month moves on to the first of the next. An invalid date stays invalid
        // when days are added, so the check below still catches it.
        date = date.addDays(1);
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

bool readHistoryOption(const QString& name, const QString& value, HistoryOptions& options)
{
    // A repeated option overwrites its earlier value. A date alone after --until means the start
    // of the next day, after --since the start of that day.
    if (name == u"--record")
        options.filter.record = positiveArgument(name, value);
    else if (name == u"--limit")
        options.filter.limit = positiveArgument(name, value);
    else if (name == u"--since")
        options.filter.since = timeArgument(name, value, false);
    else if (name == u"--until")
        options.filter.until = timeArgument(name, value, true);
    else if (name == u"--prune-before")
        options.pruneBefore = timeArgument(name, value, false);
    else if (name == u"--who")
        options.filter.who = value;
    else
        return false;
    return true;
}

}  // namespace tarvik::phonesdb
