#pragma once

#include "tools/phonesdb/HistoryOptions.h"
#include "tools/phonesdb/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tarvik::phonesdb {

// Bad arguments: the tool prints the message and exits with status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

inline constexpr std::int64_t kDefaultSampleCount = 812;
inline constexpr std::uint64_t kDefaultSampleSeed = 2006;

// What one run of the tool is asked to do.
struct Invocation {
    QString command;             // create, sample, import, export, check, copy, history, undo, shell; empty: none given
    bool help = false;           // --help: print the usage and do nothing else
    std::optional<QString> db;   // --db PATH; none: the database "phones"
    std::optional<QString> from; // copy
    std::optional<QString> to;   // copy
    QString file;                // import; the change's number for undo
    Encoding encoding = Encoding::Utf8;
    std::int64_t count = kDefaultSampleCount;
    std::uint64_t seed = kDefaultSampleSeed;
    bool repair = false;
    HistoryOptions history;      // history, undo
};

// Reads the arguments after the program name. Options take "--name VALUE"
// or "--name=VALUE"; each command accepts only its own. Raises UsageError.
Invocation parseCommandLine(const QStringList& arguments);

// The usage of one command, or of the whole tool for an empty name.
QString usageText(const QString& command);

}  // namespace tarvik::phonesdb
