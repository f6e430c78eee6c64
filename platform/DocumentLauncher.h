#pragma once

#include <QString>

namespace tarvik {

// Opens a document with the desktop's default action; fire and forget, the
// result is ignored and nothing is reported.
void openDocument(const QString& path);

}  // namespace tarvik
