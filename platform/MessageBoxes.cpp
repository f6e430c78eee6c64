// The program's message boxes: the fixed captions, icons and buttons every
// window relies on, and the seam through which tests answer them.
#include "platform/MessageBoxes.h"

#include "platform/EditableText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <initializer_list>
#include <utility>
#include <vector>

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

// What a box's icon means, as a screen reader says it.
QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning:
        return QStringLiteral("Предупреждение");
    case QMessageBox::Critical:
        return QStringLiteral("Ошибка");
    case QMessageBox::Question:
        return QStringLiteral("Вопрос");
    case QMessageBox::Information:
        return QStringLiteral("Сообщение");
    case QMessageBox::NoIcon:
        break;
    }
    return QString();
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
        // Qt reads the box as an alert; a screen reader announcing it finds
        // the message on the alert itself.
        setAccessibleDescription(text);
        if (auto* picture = findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            picture->setAccessibleName(iconName(icon));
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

BoxReply ask(BoxRequest::Kind kind, const QString& caption, const QString& text, const QString& defaultText = {})
{
    BoxRequest request;
    request.kind = kind;
    request.caption = caption;
    request.text = text;
    request.defaultText = defaultText;
    return installedAnswerer()(request);
}

struct BoxButton {
    QString text;
    QMessageBox::ButtonRole role;
    BoxAnswer answer;
};

// Asks the installed answerer, or shows a box whose first button is the
// default and whose last answers Esc. The answer of the button clicked;
// `closed` when the box was closed through its title bar.
BoxAnswer showBox(BoxRequest::Kind kind, QMessageBox::Icon icon, const QString& caption, const QString& text,
                  std::initializer_list<BoxButton> buttons, BoxAnswer closed = BoxAnswer::None)
{
    if (installedAnswerer())
        return ask(kind, caption, text).answer;

    MessageBox box(icon, caption, text);
    std::vector<std::pair<QPushButton*, BoxAnswer>> added;
    for (const BoxButton& button : buttons)
        added.emplace_back(box.addButton(button.text, button.role), button.answer);
    box.setDefaultButton(added.front().first);
    box.setEscapeButton(added.back().first);
    box.exec();
    if (box.closedByTitleBar())
        return closed;
    for (const auto& [button, answer] : added) {
        if (box.clickedButton() == button)
            return answer;
    }
    return closed;
}

// A box with a single "OK" button.
void showOkBox(BoxRequest::Kind kind, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    showBox(kind, icon, caption, text, {{QStringLiteral("OK"), QMessageBox::AcceptRole, BoxAnswer::Ok}});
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
    return showBox(BoxRequest::Kind::WarningYesNo, QMessageBox::Warning, QStringLiteral("Warning"), text,
                   {{QStringLiteral("&Yes"), QMessageBox::YesRole, BoxAnswer::Yes},
                    {QStringLiteral("&No"), QMessageBox::NoRole, BoxAnswer::No}});
}

BoxAnswer ConfirmDelete(const QString& text)
{
    // A close through the title bar answers Cancel as well.
    return showBox(BoxRequest::Kind::ConfirmOkCancel, QMessageBox::Question, QStringLiteral("Confirm"), text,
                   {{QStringLiteral("OK"), QMessageBox::AcceptRole, BoxAnswer::Ok},
                    {QStringLiteral("Cancel"), QMessageBox::RejectRole, BoxAnswer::Cancel}},
                   BoxAnswer::Cancel);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    if (installedAnswerer()) {
        const BoxReply reply = ask(BoxRequest::Kind::Input, caption, prompt, defaultText);
        return reply.answer == BoxAnswer::Ok ? reply.input : QString();
    }

    QInputDialog dialog(boxParent());
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (auto* line = dialog.findChild<QLineEdit*>())
        line->setValidator(new EditableTextValidator(line));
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
