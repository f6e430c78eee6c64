#pragma once

// Shared by the tests of the bound controls and the edit dialog: a directory
// in a temporary SQLite store with `Table1` open on it, a data source bound
// to it, answers for the message boxes, and plain key and mouse events.
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "platform/MessageBoxes.h"
#include "errors/Error.h"
#include "store/Store.h"
#include "support/TempStore.h"
#include "widgets/DataSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik::testing {

// Subscribers numbered 1..count: N = n, NT = 1000 + n, name "АБОНЕНТ 00n".
inline std::vector<Record> numberedSubscribers(int count)
{
    std::vector<Record> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back(TempStore::row(n, QStringLiteral("АБОНЕНТ %1").arg(n, 3, 10, QLatin1Char('0')), 1000 + n,
                                      n, 1, QStringLiteral("УЛИЦА")));
    return rows;
}

class BoundTable {
public:
    TempStore temp;
    std::unique_ptr<Table> table;
    DataSource source;

    explicit BoundTable(const std::vector<Record>& rows)
    {
        if (rows.empty())
            temp.createEmpty();
        else
            temp.createWith(rows);
        table = std::make_unique<Table>(openStore);
        table->SetDatabasePath(temp.path());
        table->Open();
        source.SetDataSet(table.get());
    }
    ~BoundTable() { source.SetDataSet(nullptr); }

    int currentN() const { return table->FieldValues(QStringLiteral("N")).toInt(); }
    // The current record as stored, read past the table.
    std::optional<Record> storedCurrent() const
    {
        const Record* current = table->CurrentRecord();
        return current ? temp.open()->readById(current->id) : std::nullopt;
    }
    int storedCount() const { return int(temp.open()->count()); }
};

// Answers every message box and keeps what was asked.
class BoxAnswers {
public:
    std::vector<BoxRequest> asked;
    BoxAnswer answer = BoxAnswer::Ok;

    BoxAnswers()
    {
        setBoxAnswerer([this](const BoxRequest& request) {
            asked.push_back(request);
            return BoxReply{answer, {}};
        });
    }
    ~BoxAnswers() { setBoxAnswerer({}); }
};

inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Types each character as a key press carrying it as text.
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : c.unicode();
        pressKey(target, key, Qt::NoModifier, QString(c));
    }
}

inline void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(target, QEvent::MouseButtonPress, at, button, button);
    sendMouse(target, QEvent::MouseButtonRelease, at, button);
}

}  // namespace tarvik::testing
