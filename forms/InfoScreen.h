#pragma once

#include <QDialog>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// What the information screens (author, splash replay, About, licence,
// calendar) share: each is shown modally and closes only by a click on its
// picture or by its title bar's close button, where it has one. Esc does
// not close it: the author screen's advice to click the photo depends on it.
class InfoScreen : public QDialog {
public:
    using QDialog::QDialog;

    int ShowModal() { return exec(); }

protected:
    // The screen sizes itself to its content: the user can neither resize
    // nor maximise it, whatever buttons its title bar shows.
    void fitToContent(QSize clientSize);

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool fitted_ = false;
};

// Moves the screen so that the whole window, frame included, stands in the
// middle of the desktop's available area.
void centreOnDesktop(QWidget& screen);

// A click is a left-button release over the control that was pressed:
// true when `event`, sent to `control`, is one.
bool isClickOn(const QObject* control, const QEvent* event);
