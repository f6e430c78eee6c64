#pragma once

#include <QString>
#include <functional>

namespace tarvik {

// The program's message boxes. Every box is modal and answered before the
// call returns. Tests install a BoxAnswerer that answers instead of showing.
enum class BoxAnswer { None, Ok, Cancel, Yes, No };

struct BoxRequest {
    enum class Kind {
        Message,           // ShowMessage: caption "Tarvik", no icon, OK
        WarningYesNo,      // MessageDlg: caption "Warning", warning icon, &Yes (default) / &No
        ConfirmOkCancel,   // the grid's "Delete record?": caption "Confirm", question icon
        Input,             // InputBox: caption, prompt, one line, OK / Cancel
        Error,             // the error box: caption "Tarvik", error icon, OK
        ApplicationError,  // start-up failure: "Application Error", stop icon, OK
    };
    Kind kind = Kind::Message;
    QString caption;
    QString text;  // the message, or the prompt of an InputBox
    QString defaultText;  // the edit line's starting text of an InputBox
};

struct BoxReply {
    BoxAnswer answer = BoxAnswer::None;
    QString input;  // the text typed into an InputBox
};

using BoxAnswerer = std::function<BoxReply(const BoxRequest&)>;
// Installs the answerer (an empty one brings back the real boxes).
void setBoxAnswerer(BoxAnswerer answerer);

void ShowMessage(const QString& text);
// MessageDlg of the warning kind with Yes and No; None when closed otherwise.
BoxAnswer MessageDlgWarningYesNo(const QString& text);
// The grid's own delete confirmation: Ok or Cancel.
BoxAnswer ConfirmDelete(const QString& text);
// Cancel gives the empty text.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);
void ShowErrorBox(const QString& message);
void ShowApplicationError(const QString& message);

// The text the error box shows: a full stop is appended when the message is
// not empty and its last character's code is above the full stop's.
QString errorBoxText(const QString& message);

}  // namespace tarvik
