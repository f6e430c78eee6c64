/*
 * Styles a group box through a style sheet whose border starts halfway down the caption's height.
 */
#include "forms/EtchedGroupBox.h"

#include <QFontMetrics>
#include <QGroupBox>

void etchGroupBox(QGroupBox* box)
{
    const int captionMiddle = QFontMetrics(box->font()).height() / 2;
    // The selector goes by object name, so the box needs its name before this call.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 2px groove #a0a0a0; margin-top: %2px; }"
                                      "QGroupBox#%1::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                      " left: 7px; top: 0px; padding: 0px 1px; }")
                           .arg(box->objectName())
                           .arg(captionMiddle));
}
