/*
 * Builds the common look of the fixed dialogs and routes their closing and button clicks through
 * tarvik::reportFailures. The constructor sets font and colours before a derived dialog adds its
 * controls, which take them over from their parent. The static helpers create each control inside
 * its parent, which then owns it, and name and place it in one step.
 */
#include "forms/FixedDialog.h"

#include "forms/EtchedGroupBox.h"
#include "forms/FramePlacement.h"

#include "forms/Unit1.h"

#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

}  // namespace

FixedDialog::FixedDialog(QWidget* parent, const QString& name, const QString& caption, QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    pal.setColor(QPalette::Button, kSilver);
    setPalette(pal);
    setAutoFillBackground(true);
}

void FixedDialog::done(int result)
{
    // The handler runs while the dialog is still open, since QDialog::done is what hides it and
    // ends exec(). Closing by the close box arrives here too, through QDialog's reject().
    tarvik::reportFailures([this] { FormClose(); });
    QDialog::done(result);
}

void FixedDialog::centreOverMainWindow()
{
    // A dialog without a parent is centred over Form1; with neither window to go by, it stays
    // where it is.
    QWidget* main = parentWidget() ? parentWidget()->window() : static_cast<QWidget*>(Form1);
    if (!main || main == this)
        return;
    centreFrame(*this, main->frameGeometry());
}

void FixedDialog::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* FixedDialog::pushButton(QWidget* parent, const char* name, const QString& text, int left, int top,
                                     int width, int height, std::function<void()> onClick)
{
    QPushButton* button = place(new QPushButton(text, parent), name, left, top, width, height);
    // QDialog makes its push buttons auto-default, so Enter would click one unless this is turned
    // off.
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] { tarvik::reportFailures(onClick); });
    return button;
}

QGroupBox* FixedDialog::etchedGroupBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                                       int width, int height)
{
    QGroupBox* box = place(new QGroupBox(caption, parent), name, left, top, width, height);
    // Styling comes after place and not before, because the style sheet finds the box by the
    // object name that place sets.
    etchGroupBox(box);
    return box;
}
