#pragma once

#include <QObject>

namespace tarvik {

// The application-wide hook that turns every vertical wheel step into one
// Up (delta > 0) or Down (otherwise) arrow key press for the focused widget.
// Horizontal wheel events are left alone.
class WheelMessage : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the hook on the running application; call before any window exists.
void installWheelMessage();

}  // namespace tarvik
