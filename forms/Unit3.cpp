#include "forms/Unit3.h"

#include "directory/Table.h"
#include "platform/MessageBoxes.h"
#include "widgets/Cp1251LineEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <utility>

TForm3* Form3 = nullptr;

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* caption = new QLabel(text, parent);
    // Captions size themselves to their text.
    return FixedDialog::place(caption, name, left, top, std::max(width, caption->sizeHint().width()), 13);
}

tarvik::Cp1251LineEdit* box(QWidget* parent, const char* name, int left, int top, int width)
{
    return FixedDialog::place(new tarvik::Cp1251LineEdit(parent), name, left, top, width, 21);
}

// An empty address box stores its default; a filled one is handed over as
// text for the table to convert.
QVariant valueOr(const QString& text, const QVariant& empty)
{
    return text.isEmpty() ? empty : QVariant(text);
}

}  // namespace

TForm3::TForm3(tarvik::Table& table, CountLine showCount, QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form3"), QStringLiteral("Добавление новой записи"), {289, 228}),
      table_(table),
      showCount_(std::move(showCount))
{
    createControls();
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::createControls()
{
    Label1 = label(this, "Label1", QStringLiteral("Фамилия И О\\Организация"), 72, 8, 143);
    Edit1 = box(this, "Edit1", 32, 24, 233);
    Label3 = label(this, "Label3", QStringLiteral("№ телефона"), 72, 64, 63);
    Edit2 = box(this, "Edit2", 144, 56, 121);

    GroupBox1 = etchedGroupBox(this, "GroupBox1", QStringLiteral("Адрес"), 8, 88, 273, 97);
    Label5 = label(GroupBox1, "Label5", QStringLiteral("Ул."), 16, 29, 17);
    Edit3 = box(GroupBox1, "Edit3", 40, 24, 209);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Дом"), 9, 67, 23);
    Edit4 = box(GroupBox1, "Edit4", 40, 64, 49);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Квартира"), 122, 66, 48);
    Edit5 = box(GroupBox1, "Edit5", 184, 64, 65);

    Button1 = pushButton(this, "Button1", QStringLiteral("Добавить"), 16, 192, 75, 25, [this] { Button1Click(); });
    Button2 = pushButton(this, "Button2", QStringLiteral("Закрыть"), 200, 192, 75, 25, [this] { Button2Click(); });

    // A screen reader names each box by the caption beside it.
    Label1->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    Label5->setBuddy(Edit3);
    Label2->setBuddy(Edit4);
    Label4->setBuddy(Edit5);

    // Button1, Edit1, Edit2, Button2, then the group: Edit4, Edit5, Edit3.
    QWidget::setTabOrder(Button1, Edit1);
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Button2);
    QWidget::setTabOrder(Button2, Edit4);
    QWidget::setTabOrder(Edit4, Edit5);
    QWidget::setTabOrder(Edit5, Edit3);
}

// Each opening: centred over the main window wherever it stands, the boxes
// emptied, the name box focused.
void TForm3::FormActivate()
{
    centreOverMainWindow();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm3::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    FormActivate();
}

// "Добавить".
void TForm3::Button1Click()
{
    if (!Edit3->text().isEmpty())
        Edit3->setText(tarvik::upperCased(Edit3->text()));
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        tarvik::ShowMessage(QStringLiteral("Необходимо обязательно заполнить поля - \"Фамилия\" и \"№ телефона\""));
        return;
    }
    Edit1->setText(tarvik::upperCased(Edit1->text()));
    tarvik::Table& table = table_;

    const QVariant house = valueOr(Edit4->text(), 0);
    const QVariant apartment = valueOr(Edit5->text(), 0);
    const QVariant street = valueOr(Edit3->text(), QStringLiteral("УЛ. 0"));

    const int count = table.RecordCount();
    table.Last();
    table.Insert();
    try {
        table.SetFieldValues(QStringLiteral("FIO"), Edit1->text());
        table.SetFieldValues(QStringLiteral("NT"), Edit2->text());
        table.SetFieldValues(QStringLiteral("Ndo"), house);
        table.SetFieldValues(QStringLiteral("Nko"), apartment);
        table.SetFieldValues(QStringLiteral("Ul"), street);
        // After deletions count + 2 may belong to a stored record; then the
        // next number above the largest is taken, so adding never sticks.
        table.SetFieldValues(QStringLiteral("N"), table.UnusedRecordNumber(count + 2));
        table.Post();
    } catch (...) {
        // A record refused half-way is dropped, so that no later operation
        // stores it half-filled; the failure goes on to the error box.
        try {
            table.Cancel();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    table.Refresh();
    if (showCount_)
        showCount_(count + 1, QStringLiteral("  записей"));
}

void TForm3::Button2Click()
{
    close();
}
