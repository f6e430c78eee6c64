#pragma once
// Control characters fed into an edit box by each way a user has: typed as
// a key, composed by an input method, pasted. Every one must be refused
// with a beep and leave the text as it was.

#include "platform/EditableText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace tarvik {

// `afterEach` checks what else must not have happened (a record put into
// edit mode, a lookup).
inline void expectControlCharactersRefused(QLineEdit* box, const std::function<void()>& afterEach = {})
{
    int beeps = 0;
    setBeepListener([&beeps] { ++beeps; });
    box->setFocus();
    const QString before = box->text();
    const QChar controls[] = {u'\t', u'\r', u'\n', QChar(0), QChar(0x01), QChar(0x1B), QChar(0x1F), QChar(0x7F)};
    for (const QChar c : controls) {
        const QString holding = QStringLiteral("A") + c + QStringLiteral("B");
        const std::pair<const char*, std::function<void()>> routes[] = {
            {"typed",
             [&] {
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                 QApplication::sendEvent(box, &press);
             }},
            {"composed",
             [&] {
                 QInputMethodEvent compose;
                 compose.setCommitString(holding);
                 QApplication::sendEvent(box, &compose);
             }},
            {"pasted",
             [&] {
                 QGuiApplication::clipboard()->setText(holding);
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                 QApplication::sendEvent(box, &press);
             }},
        };
        for (const auto& [route, feed] : routes) {
            SCOPED_TRACE(std::string(route) + " code " + std::to_string(c.unicode()));
            beeps = 0;
            box->end(false);
            feed();
            EXPECT_EQ(box->text(), before);
            EXPECT_GE(beeps, 1);
            if (afterEach)
                afterEach();
        }
    }
    setBeepListener({});
}

}  // namespace tarvik
