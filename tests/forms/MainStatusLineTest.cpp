// The status line names what the pointer rests on; double clicks on the free
// area tease.
#include "forms/KeyPressEdit.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/DBGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarvik {
namespace {

// Pointer tests need a shown window: sendPointer hands its events to the window handle, which Qt
// creates no later than the first show. The base SetUp comes first so that the box answerer is in
// place before a window exists.
class MainStatusLineTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        openTown();
        showWindow();
    }

    // The points are given in the coordinates of the central widget, as sendPointer expects, even
    // for controls nested in a panel or group.
    QPoint centreOf(QWidget* widget) const
    {
        return widget->mapTo(form->centralWidget(), widget->rect().center());
    }
    QPoint inside(QWidget* widget, QPoint at) const { return widget->mapTo(form->centralWidget(), at); }

    // The event is handled before sendEvent returns, so the label can be read at once.
    QString statusAfterMove(QPoint at)
    {
        sendPointer(QEvent::MouseMove, at);
        return form->Label4->text();
    }
};

// A text that none of the controls writes. It tells a control that leaves the line alone from one
// that clears it, which an empty starting text could not do.
const QString Unchanged = QStringLiteral("прежний текст");
const QPoint FreeArea(620, 60);

TEST_F(MainStatusLineTest, EachControlWritesItsTextOrLeavesTheLineAlone)
{
    const QString search = QStringLiteral("Поиск по фамилии или по № телефона");
    struct Row {
        const char* what;
        QPoint at;
        QString expected;
    };
    // There are three outcomes: a control writes its own text, clears the line (an empty expected
    // text) or leaves it as it was (Unchanged). Margin points are picked by hand because the
    // centre of a panel may lie under one of its children.
    const Row rows[] = {
        {"free area", FreeArea, QString()},
        {"Panel1 margin", inside(form->Panel1, QPoint(92, 45)), QString()},
        {"Label3", centreOf(form->Label3), QString()},
        {"SpeedButton1", centreOf(form->SpeedButton1), QStringLiteral("Выход")},
        {"SpeedButton2", centreOf(form->SpeedButton2), QStringLiteral("Добавить запись")},
        {"SpeedButton3", centreOf(form->SpeedButton3), QStringLiteral("Редактировать активную запись")},
        {"SpeedButton4", centreOf(form->SpeedButton4), QStringLiteral("Удалить активную запись")},
        {"SpeedButton7", centreOf(form->SpeedButton7), QStringLiteral("Обновить\\Восстановить Таблицу")},
        {"BitBtn1", centreOf(form->BitBtn1), QStringLiteral("В Начало Таблицы")},
        {"BitBtn2", centreOf(form->BitBtn2), QStringLiteral("В Конец Таблицы")},
        {"DBGrid1 rows", centreOf(form->DBGrid1), QStringLiteral("Двойной клик для редактирования")},
        {"DBGrid1 titles", inside(form->DBGrid1, QPoint(40, 8)), QStringLiteral("Двойной клик для редактирования")},
        {"Panel2 margin", inside(form->Panel2, QPoint(2, 2)), QStringLiteral("Календарь")},
        {"Edit1", centreOf(form->Edit1), QStringLiteral("Текущее местное время")},
        {"GroupBox1 frame", inside(form->GroupBox1, QPoint(8, 80)), search},
        {"Edit3", centreOf(form->Edit3), search},
        {"Edit2", centreOf(form->Edit2), Unchanged},
        {"SpeedButton6", centreOf(form->SpeedButton6), Unchanged},
        {"Panel3 margin", inside(form->Panel3, QPoint(2, 2)), Unchanged},
        {"Label1", inside(form->Label1, QPoint(2, 6)), Unchanged},
        {"Label2", centreOf(form->Label2), Unchanged},
        {"Bevel1", inside(form->Bevel1, QPoint(300, 12)), Unchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set afresh for each row, so the result does not depend on the control visited before.
        form->Label4->setText(Unchanged);
        EXPECT_EQ(statusAfterMove(row.at), row.expected);
    }
}

TEST_F(MainStatusLineTest, TheFrameCoversTheStatusLineButForItsTopRows)
{
    ASSERT_EQ(statusAfterMove(centreOf(form->SpeedButton4)), QStringLiteral("Удалить активную запись"));
    // Makes sure that the point 10 pixels from the label's left edge still lies on the label.
    ASSERT_GT(form->Label4->width(), 20);
    const int left = form->Label4->x() + 10;
    // Row 384 is also the grid's last row, and the grid lies above the label.
    const std::pair<int, QString> rows[] = {{384, QStringLiteral("Двойной клик для редактирования")},
                                            {385, QString()},
                                            {386, Unchanged},
                                            {395, Unchanged},
                                            {405, Unchanged}};
    for (const auto& [y, expected] : rows) {
        SCOPED_TRACE(y);
        // Each row is entered from the same button, and only then is the text replaced, since the
        // move to the button writes its own text.
        statusAfterMove(centreOf(form->SpeedButton4));
        form->Label4->setText(Unchanged);
        EXPECT_EQ(statusAfterMove(QPoint(left, y)), expected);
    }
}

TEST_F(MainStatusLineTest, MovingFromTheDeleteButtonToTheFreeAreaClearsTheLine)
{
    EXPECT_EQ(statusAfterMove(centreOf(form->SpeedButton4)), QStringLiteral("Удалить активную запись"));
    EXPECT_EQ(statusAfterMove(FreeArea), QString());
    EXPECT_EQ(statusAfterMove(inside(form->Panel2, QPoint(2, 40))), QStringLiteral("Календарь"));
    // Edit2 writes nothing, so the text of Panel2 remains from the move before.
    EXPECT_EQ(statusAfterMove(centreOf(form->Edit2)), QStringLiteral("Календарь"));
}

TEST_F(MainStatusLineTest, OnlyADoubleClickOnTheFreeAreaAnswers)
{
    // Gives Label4 a text before its position is read for the table below.
    statusAfterMove(centreOf(form->SpeedButton4));
    const std::pair<const char*, QPoint> places[] = {
        {"free area", FreeArea},
        {"Label3", centreOf(form->Label3)},
        {"Label4", QPoint(form->Label4->x() + 2, 385)},
        {"Bevel1", inside(form->Bevel1, QPoint(300, 12))},
        {"Panel1", inside(form->Panel1, QPoint(92, 45))},
    };
    for (const auto& [what, at] : places) {
        SCOPED_TRACE(what);
        boxes.clear();
        // Qt reports a double click as press, release, double click and release, so the whole
        // sequence is sent. The single box counted below also shows that the plain click before it
        // gives no answer.
        sendPointer(QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendPointer(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        sendPointer(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        sendPointer(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        // The conversion to std::string compares the characters; comparing two const char pointers
        // would compare addresses.
        if (std::string(what) == "free area") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::Message);
            EXPECT_EQ(boxes[0].text, QStringLiteral("Не балуйся..."));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

}  // namespace
}  // namespace tarvik
