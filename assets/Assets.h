#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tarvik::assets {

// The pictures stored with the windows, as JPEG files.
QByteArray splashJpeg();       // 640 x 503, the start-up picture
QByteArray authorPhotoJpeg();  // 774 x 491, the author's photograph
QByteArray aboutJpeg();        // 574 x 337, progressive, the About picture

// What each of those pictures shows, as a screen reader says it.
QString splashPictureName();
QString authorPhotoName();
QString aboutPictureName();

// The window icon, in every size it was painted at.
QIcon programIcon();

// The picture of a tool or push button: "exit", "add", "edit", "delete",
// "refresh", "first", "last". An unknown name gives a null pixmap.
QPixmap glyph(const QString& name);

// The 76 lines of the licence agreement, 20 of them blank.
QStringList licenceLines();

// The twelve lines of the About screen's memo, padded with blanks so that
// the text sits in the right-hand part of the box.
QStringList aboutMemoLines();

// The sentence of the About screen's text panel; its long runs of blanks
// set the wrapped words into centred-looking lines.
QString aboutSentence();

struct AuthorTexts {
    QString fullName;      // the author's full name
    QString studyLine;     // student, university and study group, ending with a colon
    QString email;         // the contact address, the same on every screen
    QString maker;         // the name the author publishes under
    QString rightsNotice;  // the maker's rights for 2004-2006
    QString signature;     // the one-line signature of the main window
};
const AuthorTexts& authorTexts();

}  // namespace tarvik::assets
