#pragma once

#include <QStringList>

namespace tarvik::phonesdb {

// Runs the tool with the arguments after the program name, on the process's
// standard streams. Returns the exit status: 0 done, 1 the work failed (one
// line on standard error), 2 bad arguments.
int runCommandLine(const QStringList& arguments);

}  // namespace tarvik::phonesdb
