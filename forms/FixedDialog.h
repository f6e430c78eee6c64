#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QPushButton;

// What the fixed dialogs over the main window share (the edit, add,
// partial-data search and export dialogs): a title bar with the close box
// only, a client area of fixed size in silver with MS Sans Serif, centring
// over the main window, no cancel button, so Esc does not close them, and
// one closing handler that every way of closing runs.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QWidget* parent, const QString& name, const QString& caption, QSize clientSize);

    int ShowModal() { return exec(); }

    // Every way of closing (a button, the close box, done()) runs FormClose;
    // the dialog closes even when that fails, and the failure is shown.
    void done(int result) override;

    // Names a control and sets it at its place in its parent.
    template <typename Widget>
    static Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
    {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(left, top, width, height);
        return widget;
    }
    // A button that runs `onClick` when clicked, showing a failure in the
    // error box. It does not answer Enter: none of these dialogs has a
    // default button.
    static QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, int left, int top,
                                   int width, int height, std::function<void()> onClick);
    // An etched frame with its caption set into the top line.
    static QGroupBox* etchedGroupBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                                     int width, int height);

protected:
    // The dialog's own closing handler; most dialogs have none.
    virtual void FormClose() {}

    // Moves the dialog so that its frame's centre is that of the main
    // window's frame, wherever the main window stands.
    void centreOverMainWindow();

    void keyPressEvent(QKeyEvent* event) override;
};
