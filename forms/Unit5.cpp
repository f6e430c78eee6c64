#include "forms/Unit5.h"

#include "directory/Table.h"
#include "platform/MessageBoxes.h"
#include "widgets/Cp1251LineEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

TForm5* Form5 = nullptr;

namespace {

// Captions size themselves to their text. Our face for MS Sans Serif is
// wider than the original; a caption that would run under the box beside it
// is set a little narrower.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int room = 0)
{
    auto* caption = new QLabel(text, parent);
    if (room > 0) {
        QFont narrower = caption->font();
        for (int stretch = 95; caption->sizeHint().width() > room && stretch >= 75; stretch -= 5) {
            narrower.setStretch(stretch);
            caption->setFont(narrower);
        }
    }
    const QSize size = caption->sizeHint();
    return FixedDialog::place(caption, name, left, top, size.width(), std::max(13, size.height()));
}

tarvik::Cp1251LineEdit* box(QWidget* parent, const char* name, int left, int top, int width)
{
    return FixedDialog::place(new tarvik::Cp1251LineEdit(parent), name, left, top, width, 21);
}

QString quoted(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The filter text for the filled boxes (a box is filled when it has any
// character): FIO and Ul as prefixes, Ndo and Nko whole; two or more
// comparisons each in parentheses, joined by " and ".
QString partialDataFilter(const QString& name, const QString& street, const QString& house,
                          const QString& apartment)
{
    QStringList comparisons;
    if (!name.isEmpty())
        comparisons << QStringLiteral("FIO=") + quoted(name + QLatin1Char('*'));
    if (!street.isEmpty())
        comparisons << QStringLiteral("Ul=") + quoted(street + QLatin1Char('*'));
    if (!house.isEmpty())
        comparisons << QStringLiteral("Ndo=") + quoted(house);
    if (!apartment.isEmpty())
        comparisons << QStringLiteral("Nko=") + quoted(apartment);
    if (comparisons.size() < 2)
        return comparisons.join(QString());
    for (QString& comparison : comparisons)
        comparison = QLatin1Char('(') + comparison + QLatin1Char(')');
    return comparisons.join(QStringLiteral(" and "));
}

}  // namespace

TForm5::TForm5(tarvik::Table& table, QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form5"), QStringLiteral("Поиск по неполным данным"), {292, 192}),
      table_(table)
{
    createControls();
}

TForm5::~TForm5()
{
    if (Form5 == this)
        Form5 = nullptr;
}

void TForm5::createControls()
{
    Label1 = label(this, "Label1", QStringLiteral("Фамилия И О\\Организация"), 67, 8);
    Edit1 = box(this, "Edit1", 16, 24, 257);

    GroupBox1 = etchedGroupBox(this, "GroupBox1", QStringLiteral("Адрес"), 8, 56, 273, 97);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("Ул."), 24, 30);
    Edit2 = box(GroupBox1, "Edit2", 48, 24, 217);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Дом"), 16, 67);
    Edit4 = box(GroupBox1, "Edit4", 48, 64, 49);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Квартира"), 144, 67, 200 - 144 - 2);
    Edit5 = box(GroupBox1, "Edit5", 200, 64, 65);

    Button1 = pushButton(this, "Button1", QStringLiteral("Найти"), 16, 160, 75, 25, [this] { Button1Click(); });
    Button2 = pushButton(this, "Button2", QStringLiteral("Закрыть"), 200, 160, 75, 25, [this] { Button2Click(); });

    // A screen reader names each box by the caption beside it.
    Label1->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    Label2->setBuddy(Edit4);
    Label4->setBuddy(Edit5);

    QWidget::setTabOrder(Button1, Edit1);
    QWidget::setTabOrder(Edit1, Edit4);
    QWidget::setTabOrder(Edit4, Edit5);
    QWidget::setTabOrder(Edit5, Edit2);
    QWidget::setTabOrder(Edit2, Button2);
}

// Each opening: centred over the main window, four empty boxes, the name box
// focused.
void TForm5::FormActivate()
{
    centreOverMainWindow();
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    Edit5->clear();
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm5::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    FormActivate();
}

// "Найти": filtering is off while the new text is handed over, so a text the
// table refuses leaves every record shown and the previous text kept.
void TForm5::Button1Click()
{
    if (Edit1->text().isEmpty() && Edit2->text().isEmpty() && Edit4->text().isEmpty()
        && Edit5->text().isEmpty()) {
        tarvik::ShowMessage(QStringLiteral("Необходимо заполнить хотябы одно поле!!!"));
        return;
    }
    if (!Edit1->text().isEmpty())
        Edit1->setText(tarvik::upperCased(Edit1->text()));
    if (!Edit2->text().isEmpty())
        Edit2->setText(tarvik::upperCased(Edit2->text()));
    const QString text = partialDataFilter(Edit1->text(), Edit2->text(), Edit4->text(), Edit5->text());

    table_.SetFiltered(false);
    table_.SetFilter(text);
    table_.SetFiltered(true);
}

void TForm5::Button2Click()
{
    close();
}

// Whatever the table holds as its filter text comes on: the search just made,
// or an earlier one that the restore command had turned off.
void TForm5::FormClose()
{
    if (table_.Active())
        table_.SetFiltered(true);
}
