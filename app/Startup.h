#pragma once

#include <functional>
#include <memory>

class TForm1;
class TForm6;

namespace tarvik {

class Table;

// Knobs for code that runs the program in-process (tests, benchmarks); the
// program itself takes no arguments and always uses the defaults.
struct StartupOptions {
    // Wait while the splash timer runs (3000 ms unless the picture is clicked).
    bool waitForSplash = true;
    // Called once the splash is shown and painted, before the wait.
    std::function<void(TForm6&)> splashShown;
    // Called from the event loop once the main window is shown.
    std::function<void(TForm1&)> mainWindowShown;
};

// The program unit on a running application object: splash, windows, event
// loop, end. Returns the exit code: 0 after the main window was closed,
// 1 when the directory could not be opened.
int runProgram(const StartupOptions& options = {});

// The program's directory table `Table1`, set to the table "Phones" of the
// database "phones" and not yet open (the main window opens it). It is made
// before the windows and outlives them all.
std::unique_ptr<Table> makeDirectoryTable();

// Clears the window globals once their windows are gone.
void forgetWindows();

// The whole program: makes the application object and runs it.
int startProgram(int& argc, char** argv);

}  // namespace tarvik
