// The findings that the checks of both engines word alike.
#include "store/CheckReport.h"

namespace tarvik {
namespace {

constexpr std::size_t kShownExamples = 5;

QString staleKeysFinding(const std::vector<std::int64_t>& staleIds)
{
    // Ids 1 to 7 are shown as "1, 2, 3, 4, 5, …"; with five or fewer the ellipsis is left out.
    QStringList firstIds;
    for (std::size_t i = 0; i < staleIds.size() && i < kShownExamples; ++i)
        firstIds << QString::number(staleIds[i]);
    return QStringLiteral("ключевые столбцы FIO_key, Ul_key устарели; записей: %1 (id %2%3)")
        .arg(staleIds.size())
        .arg(firstIds.join(QStringLiteral(", ")),
             staleIds.size() > std::size_t(firstIds.size()) ? QStringLiteral(", …") : QString());
}

}  // namespace

void reportStaleKeys(CheckReport& report, const std::vector<std::int64_t>& staleIds, bool repair,
                     const std::function<void()>& recompute)
{
    report.staleKeys = std::int64_t(staleIds.size());
    if (staleIds.empty()) {
        report.lines << QStringLiteral("ключевые столбцы FIO_key, Ul_key: в порядке");
        return;
    }
    const QString found = staleKeysFinding(staleIds);
    if (!repair) {
        report.fault(found);
        return;
    }
    // Called only when something is stale, and before the repair is reported: if it throws,
    // repairedKeys keeps its value and no line is added.
    recompute();
    // recompute() returns no count, so it must cover every id in `staleIds` for this number to
    // hold.
    report.repairedKeys = report.staleKeys;
    report.lines << found << QStringLiteral("  пересчитано записей: %1").arg(report.repairedKeys);
}

}  // namespace tarvik
