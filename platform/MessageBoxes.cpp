// The program's message boxes: the fixed captions, icons and buttons every
// window relies on, and the seam through which tests answer them.
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tarvik {

namespace {

BoxAnswerer& installedAnswerer()
{
    static BoxAnswerer answerer;
    return answerer;
}

// Boxes open over whatever the user is looking at, so they are centred there.
QWidget* boxParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A message box that tells a close through the title bar apart from its
// escape button: Qt treats both alike, the program does not.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, NoButton, boxParent())
    {
        // The text is shown as written: no markup, blanks kept.
        setTextFormat(Qt::PlainText);
    }

    bool closedByTitleBar() const { return closedByTitleBar_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!clickedButton())
            closedByTitleBar_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool closedByTitleBar_ = false;
};

BoxReply ask(BoxRequest::Kind kind, const QString& caption, const QString& text)
{
    BoxRequest request;
    request.kind = kind;
    request.caption = caption;
    request.text = text;
    return installedAnswerer()(request);
}

// A box with a single "OK" button.
void showOkBox(BoxRequest::Kind kind, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    if (installedAnswerer()) {
        ask(kind, caption, text);
        return;
    }
    MessageBox box(icon, caption, text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

// A function, not a global: boxes may be asked for before this file's
// globals are constructed.
QString applicationTitle()
{
    return QStringLiteral("Tarvik");
}

}  // namespace

void setBoxAnswerer(BoxAnswerer answerer)
{
    installedAnswerer() = std::move(answerer);
}

void ShowMessage(const QString& text)
{
    showOkBox(BoxRequest::Kind::Message, QMessageBox::NoIcon, applicationTitle(), text);
}

BoxAnswer MessageDlgWarningYesNo(const QString& text)
{
    const QString caption = QStringLiteral("Warning");
    if (installedAnswerer())
        return ask(BoxRequest::Kind::WarningYesNo, caption, text).answer;

    MessageBox box(QMessageBox::Warning, caption, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.closedByTitleBar())
        return BoxAnswer::None;
    if (box.clickedButton() == yes)
        return BoxAnswer::Yes;
    if (box.clickedButton() == no)
        return BoxAnswer::No;
    return BoxAnswer::None;
}

BoxAnswer ConfirmDelete(const QString& text)
{
    const QString caption = QStringLiteral("Confirm");
    if (installedAnswerer())
        return ask(BoxRequest::Kind::ConfirmOkCancel, caption, text).answer;

    MessageBox box(QMessageBox::Question, caption, text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);  // a close through the title bar answers Cancel as well
    box.exec();
    return box.clickedButton() == ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    if (installedAnswerer()) {
        BoxRequest request;
        request.kind = BoxRequest::Kind::Input;
        request.caption = caption;
        request.text = prompt;
        request.defaultText = defaultText;
        const BoxReply reply = installedAnswerer()(request);
        return reply.answer == BoxAnswer::Ok ? reply.input : QString();
    }

    QInputDialog dialog(boxParent());
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void ShowErrorBox(const QString& message)
{
    showOkBox(BoxRequest::Kind::Error, QMessageBox::Critical, applicationTitle(), errorBoxText(message));
}

void ShowApplicationError(const QString& message)
{
    showOkBox(BoxRequest::Kind::ApplicationError, QMessageBox::Critical, QStringLiteral("Application Error"), message);
}

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

}  // namespace tarvik
