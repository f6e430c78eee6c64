// The status line: a pointer move over a control names it in Label4.
#include "forms/KeyPressEdit.h"
#include "forms/Unit1.h"
#include "widgets/DBGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

void TForm1::registerStatusLine()
{
    statusHandlers_ = {
        {Central(), &TForm1::FormMouseMove},
        {Panel1, &TForm1::Panel1MouseMove},
        {Label3, &TForm1::Label3MouseMove},
        {Label4, &TForm1::Label4MouseMove},
        {SpeedButton1, &TForm1::SpeedButton1MouseMove},
        {SpeedButton2, &TForm1::SpeedButton2MouseMove},
        {SpeedButton3, &TForm1::SpeedButton3MouseMove},
        {SpeedButton4, &TForm1::SpeedButton4MouseMove},
        {SpeedButton7, &TForm1::SpeedButton7MouseMove},
        {BitBtn1, &TForm1::BitBtn1MouseMove},
        {BitBtn2, &TForm1::BitBtn2MouseMove},
        {DBGrid1, &TForm1::DBGrid1MouseMove},
        {Panel2, &TForm1::Panel2MouseMove},
        {Edit1, &TForm1::Edit1MouseMove},
        {Edit3, &TForm1::Edit3MouseMove},
        {GroupBox1, &TForm1::GroupBox1MouseMove},
        // These leave the status line as it is.
        {Edit2, nullptr},
        {SpeedButton6, nullptr},
        {Panel3, nullptr},
        {Label1, nullptr},
        {Label2, nullptr},
        {Bevel1, nullptr},
    };

    // Every control gets its own pointer moves, as the topmost control under
    // the pointer; none passes them on to the control beneath.
    QList<QWidget*> all = Central()->findChildren<QWidget*>();
    all.prepend(Central());
    for (QWidget* widget : all) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        if (statusHandlers_.contains(widget))
            widget->setAttribute(Qt::WA_NoMousePropagation);
    }
}

bool TForm1::handleStatusLine(QObject* watched)
{
    // Parts of a control (the grid's scroll bars) count as the control.
    for (QObject* object = watched; object; object = object->parent()) {
        const auto found = statusHandlers_.constFind(object);
        if (found != statusHandlers_.constEnd()) {
            if (*found)
                run(*found);
            return true;
        }
    }
    return false;
}

void TForm1::setStatusLine(const QString& text)
{
    // The label sizes itself to its text; an empty text is measured as one
    // blank, so the label never shrinks to nothing.
    Label4->setText(text);
    const int width = text.isEmpty() ? Label4->fontMetrics().horizontalAdvance(QLatin1Char(' '))
                                     : Label4->sizeHint().width();
    Label4->resize(width, Label4->height());
}

void TForm1::FormMouseMove()
{
    setStatusLine(QString());
}

void TForm1::Panel1MouseMove()
{
    setStatusLine(QString());
}

void TForm1::Label3MouseMove()
{
    setStatusLine(QString());
}

void TForm1::Label4MouseMove()
{
    setStatusLine(QString());
}

void TForm1::SpeedButton1MouseMove()
{
    setStatusLine(QStringLiteral("Выход"));
}

void TForm1::SpeedButton2MouseMove()
{
    setStatusLine(QStringLiteral("Добавить запись"));
}

void TForm1::SpeedButton3MouseMove()
{
    setStatusLine(QStringLiteral("Редактировать активную запись"));
}

void TForm1::SpeedButton4MouseMove()
{
    setStatusLine(QStringLiteral("Удалить активную запись"));
}

void TForm1::SpeedButton7MouseMove()
{
    setStatusLine(QStringLiteral("Обновить\\Восстановить Таблицу"));
}

void TForm1::BitBtn1MouseMove()
{
    setStatusLine(QStringLiteral("В Начало Таблицы"));
}

void TForm1::BitBtn2MouseMove()
{
    setStatusLine(QStringLiteral("В Конец Таблицы"));
}

void TForm1::DBGrid1MouseMove()
{
    setStatusLine(QStringLiteral("Двойной клик для редактирования"));
}

void TForm1::Panel2MouseMove()
{
    setStatusLine(QStringLiteral("Календарь"));
}

void TForm1::Edit1MouseMove()
{
    setStatusLine(QStringLiteral("Текущее местное время"));
}

void TForm1::Edit3MouseMove()
{
    setStatusLine(QStringLiteral("Поиск по фамилии или по № телефона"));
}

void TForm1::GroupBox1MouseMove()
{
    setStatusLine(QStringLiteral("Поиск по фамилии или по № телефона"));
}
