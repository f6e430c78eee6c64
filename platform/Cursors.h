#pragma once

#include <QCursor>

namespace tarvik {

// The database-busy pointer: an hourglass with the letters SQL.
QCursor sqlWaitCursor();

}  // namespace tarvik
