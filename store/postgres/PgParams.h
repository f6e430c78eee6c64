#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace tarvik {

// A value bound to a statement, in libpq's text form; none for SQL NULL.
// Besides plain numbers and texts this takes the stored keys that records
// carry (StoredKey): a record read from a file store can stand as a read
// position on the server.
std::optional<QByteArray> pgParamText(const QVariant& value);

}  // namespace tarvik
