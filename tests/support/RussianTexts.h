#pragma once

// Whether what a window says is Russian: each text has a Cyrillic letter and
// no Latin one (a shortcut after a TAB, "Ctrl+Z", is the keyboard's, not text).
#include <QAction>
#include <QMenu>
#include <QStringList>
#include <memory>

namespace tarvik::testing {

inline bool readsRussian(const QString& text)
{
    const QString words = text.section(u'\t', 0, 0);
    bool cyrillic = false;
    for (const QChar c : words) {
        if (c.script() == QChar::Script_Latin)
            return false;
        cyrillic = cyrillic || c.script() == QChar::Script_Cyrillic;
    }
    return cyrillic;
}

// The item texts of `menu` that are not Russian; none when every one is.
inline QStringList notRussianItems(const std::unique_ptr<QMenu>& menu)
{
    QStringList faults;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator() && !readsRussian(action->text()))
            faults << action->text();
    }
    return faults;
}

}  // namespace tarvik::testing
