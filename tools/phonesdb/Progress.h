#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

namespace tarvik::phonesdb {

// Progress of a long job on standard error: every `step` rows, once the job
// has run for more than a second, so short jobs stay silent.
class Progress {
public:
    Progress(QString what, std::int64_t total, std::int64_t step = 100000);

    void advance(std::int64_t done);  // rows done so far
    // Announces a step that follows the rows (building indexes), when the
    // job is big enough for the step to take a while.
    void stage(const QString& text);

private:
    QString what_;
    std::int64_t total_;
    std::int64_t step_;
    std::int64_t nextReport_;
    QElapsedTimer clock_;
};

}  // namespace tarvik::phonesdb
