#pragma once

class QWidget;
class TForm1;

// The windows besides the main one are made on their first use, owned by the
// main window and modal over it: start-up makes the main window alone, so
// its grid shows sooner, and a window never opened costs nothing.
template <class Form>
Form* madeOnFirstUse(Form*& window, QWidget* owner)
{
    if (!window)
        window = new Form(owner);
    return window;
}

// Every other window at once, in the order the program made them at
// start-up before it made them on first use (for code that drives them
// directly, without the main window's commands).
void makeEveryWindow(TForm1* main);
