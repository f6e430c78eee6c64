#pragma once

#include <utility>

class QWidget;
class TForm1;

// The windows besides the main one are owned by the main window and modal
// over it. Start-up makes them once the main window's grid has painted; a
// command that comes before that makes its own window then.
// `given` is what the window works on, passed before its owner.
template <class Form, class... Given>
Form* madeOnFirstUse(Form*& window, QWidget* owner, Given&&... given)
{
    if (!window)
        window = new Form(std::forward<Given>(given)..., owner);
    return window;
}

// Every other window not yet made, in start-up order: the splash replay,
// About, the licence, the calendar, the export, then the edit, add, author
// and partial-search dialogs.
void makeEveryWindow(TForm1* main);
