#pragma once

namespace tarvik {

// The program takes nothing on its command line but the two questions every
// program answers without a display: --help (-h) and --version. Answers them
// on standard output and gives the exit code; -1 when neither was asked, and
// the program starts as it always does, whatever else the line holds.
int answerCommandLine(int argc, char** argv);

}  // namespace tarvik
