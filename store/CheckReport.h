#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvik {

// What the check of a store (`phonesdb check`, Engine::check) found.
struct CheckReport {
    QStringList lines;            // the report, one finding a line
    int faults = 0;               // findings that make the check fail
    std::int64_t staleKeys = 0;   // records whose FIO_key or Ul_key did not match
    std::int64_t repairedKeys = 0;

    // A finding that makes the check fail.
    void fault(const QString& line)
    {
        lines << line;
        ++faults;
    }
};

// Reports the records `staleIds` (in the order found) whose key columns
// FIO_key and Ul_key do not match the fold of FIO and Ul, naming the first
// of them. Without `repair` they are a fault; with it, `recompute` puts them
// right and the report says how many were.
void reportStaleKeys(CheckReport& report, const std::vector<std::int64_t>& staleIds, bool repair,
                     const std::function<void()>& recompute);

}  // namespace tarvik
