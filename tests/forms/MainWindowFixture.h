#pragma once
// The main window over a small directory whose orders are easy to follow;
// message boxes are answered from a script and recorded.

#include "app/Startup.h"
#include "directory/Table.h"
#include "forms/Unit1.h"
#include "platform/KeyboardLayouts.h"
#include "platform/MessageBoxes.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <vector>

namespace tarvik {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayouts::setCurrent(std::make_unique<InProcessLayouts>());
        setBoxAnswerer([this](const BoxRequest& request) {
            boxes.push_back(request);
            if (replies.empty())
                return BoxReply{BoxAnswer::Ok, {}};
            BoxReply reply = replies.front();
            replies.pop_front();
            return reply;
        });
    }

    void TearDown() override
    {
        form.reset();
        setBoxAnswerer({});
    }

    // N, FIO, NT, Ndo, Nko, Ul. Name order: 3 2 4 1 5 6 7; phone order:
    // 4 2 1 3 5 6 7; address order: 5 4 6 2 1 3 7.
    static std::vector<Record> town()
    {
        return {
            TempStore::row(1, QStringLiteral("ПЕТРОВ П П"), 517, 3, 1, QStringLiteral("МИРА")),
            TempStore::row(2, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА")),
            TempStore::row(3, QStringLiteral("АБРАМОВ А А"), 2222, 7, 2, QStringLiteral("САДОВАЯ")),
            TempStore::row(4, QStringLiteral("ИВАНОВА Е В"), 5, 1, 1, QStringLiteral("ЛЕНИНА")),
            TempStore::row(5, QStringLiteral("СИДОРОВ С С"), 3333, 2, 9, QStringLiteral("АВИАТОРОВ")),
            TempStore::row(6, QStringLiteral("ЯКОВЛЕВА Т Н"), 4444, 5, 3, QStringLiteral("ЛЕНИНА")),
            // Exactly 30 characters, the width of FIO.
            TempStore::row(7, QStringLiteral("ЯСЛИ-САД СОЛНЫШКО ОКТЯБРЬСКОГО"), 5555, 1, 0, QStringLiteral("ЯБЛОНЕВАЯ")),
        };
    }

    void openWith(const std::vector<Record>& records)
    {
        store->createWith(records);
        store->setAsPhones();
        makeWindow();
    }

    // A main window over a new directory table, as the program makes them.
    void makeWindow()
    {
        form.reset();
        directory = makeDirectoryTable();
        form = std::make_unique<TForm1>(*directory);
    }

    void openTown() { openWith(town()); }

    // A new empty folder for the next store, for tests that open several.
    void renewStore()
    {
        form.reset();
        store.reset();
        store = std::make_unique<TempStore>();
    }

    void reply(BoxAnswer answer, const QString& input = {}) { replies.push_back(BoxReply{answer, input}); }

    Table& table() const { return *form->Table1; }
    int currentN() const { return table().FieldValues(QStringLiteral("N")).toInt(); }
    void goTo(int n) const { ASSERT_TRUE(table().Locate(QStringLiteral("N"), n, {})); }

    // The record numbers of the whole view, in its order; the current record
    // moves to the last one.
    std::vector<int> viewNumbers() const
    {
        std::vector<int> numbers;
        for (table().First(); !table().Eof(); table().Next())
            numbers.push_back(currentN());
        return numbers;
    }

    std::vector<BoxRequest::Kind> boxKinds() const
    {
        std::vector<BoxRequest::Kind> kinds;
        for (const BoxRequest& box : boxes)
            kinds.push_back(box.kind);
        return kinds;
    }

    static void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }

    // Types characters into a box one keystroke at a time.
    static void type(QWidget* target, const QString& characters)
    {
        for (const QChar c : characters)
            sendKey(target, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }

    // A pointer event delivered by the window, so that it reaches the
    // topmost control under `inClientArea` as a real one would.
    void sendPointer(QEvent::Type type, QPoint inClientArea, Qt::MouseButton button = Qt::NoButton)
    {
        QWidget* client = form->centralWidget();
        const QPoint inWindow = client->mapTo(form.get(), inClientArea);
        const Qt::MouseButtons buttons = type == QEvent::MouseMove || type == QEvent::MouseButtonRelease
                                             ? Qt::MouseButtons()
                                             : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(inWindow), QPointF(inWindow), QPointF(form->mapToGlobal(inWindow)),
                          button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->windowHandle(), &event);
    }

    void showWindow()
    {
        form->show();
        QApplication::processEvents();
    }

    std::unique_ptr<TempStore> store = std::make_unique<TempStore>();
    std::unique_ptr<Table> directory;  // outlives the window, as in the program
    std::unique_ptr<TForm1> form;
    std::vector<BoxRequest> boxes;
    std::deque<BoxReply> replies;
};

}  // namespace tarvik
