#pragma once

#include <QString>

namespace tarvik {

// Whether a store location names a PostgreSQL server directory (a libpq
// connection URI "postgresql://…", "postgres://…" or a keyword string
// "host=… dbname=…") rather than a file path.
bool namesServerStore(const QString& location);

}  // namespace tarvik
