#include "forms/Unit2.h"

#include "directory/Table.h"
#include "platform/EditableText.h"
#include "platform/MessageBoxes.h"
#include "widgets/Cp1251LineEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DataSource.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

// Our face for "MS Sans Serif" runs a little wider than the original, so a
// caption grows from the side away from the box it names: captions left of
// a box keep their right edge, the one above the name box its centre.
enum class Anchor { Right, Centre };

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place, Anchor anchor)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    const int width = std::max(place.width(), l->sizeHint().width());
    const int left = anchor == Anchor::Right ? place.right() + 1 - width : place.center().x() + 1 - width / 2;
    l->setGeometry(left, place.top(), width, place.height());
    return l;
}

tarvik::DBEdit* box(QWidget* parent, const char* name, tarvik::DataSource* source, const char* field, int left,
                    int top, int width, int height)
{
    auto* edit = FixedDialog::place(new tarvik::DBEdit(parent), name, left, top, width, height);
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(field));
    edit->OnRefused = [](const QString& message) { tarvik::ShowErrorBox(message); };
    return edit;
}

}  // namespace

TForm2::TForm2(tarvik::Table& table, QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form2"), QStringLiteral("Редактирование активной записи"), {309, 213})
{
    DataSource1 = new tarvik::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    createControls();
    bind(&table);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::createControls()
{
    Label1 = label(this, "Label1", QStringLiteral("Фамилия\\Организация"), {92, 8, 121, 13}, Anchor::Centre);
    DBEdit2 = box(this, "DBEdit2", DataSource1, "FIO", 28, 24, 257, 23);
    Label3 = label(this, "Label3", QStringLiteral("№ телефона"), {142, 61, 63, 13}, Anchor::Right);
    DBEdit1 = box(this, "DBEdit1", DataSource1, "NT", 212, 56, 74, 22);

    GroupBox1 = etchedGroupBox(this, "GroupBox1", QStringLiteral("Адрес"), 12, 80, 289, 97);
    DBEdit5 = box(GroupBox1, "DBEdit5", DataSource1, "Ul", 16, 24, 257, 22);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Квартира"), {17, 68, 48, 13}, Anchor::Right);
    DBEdit4 = box(GroupBox1, "DBEdit4", DataSource1, "Nko", 72, 64, 57, 22);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Дом"), {194, 68, 23, 13}, Anchor::Right);
    DBEdit3 = box(GroupBox1, "DBEdit3", DataSource1, "Ndo", 224, 64, 49, 22);
    DBEdit3->setBevel(tarvik::DBEdit::Bevel::OuterOnly);

    Button1 = pushButton(this, "Button1", QStringLiteral("Обновить"), 220, 184, 73, 25, [this] { Button1Click(); });
    Button2 = pushButton(this, "Button2", QStringLiteral("Закрыть"), 18, 184, 67, 25, [this] { Button2Click(); });

    // A screen reader names each box by the caption beside it; the street
    // box, which has none, by its frame's.
    Label1->setBuddy(DBEdit2);
    Label3->setBuddy(DBEdit1);
    Label4->setBuddy(DBEdit4);
    Label2->setBuddy(DBEdit3);

    QWidget::setTabOrder(DBEdit1, DBEdit2);
    QWidget::setTabOrder(DBEdit2, DBEdit3);
    QWidget::setTabOrder(DBEdit3, DBEdit4);
    QWidget::setTabOrder(DBEdit4, DBEdit5);
    QWidget::setTabOrder(DBEdit5, Button1);
    QWidget::setTabOrder(Button1, Button2);
}

void TForm2::bind(tarvik::Table* table)
{
    DataSource1->SetDataSet(table);
}

// Each showing: centred over the main window wherever it stands, and the
// focus where it was at the last closing.
void TForm2::FormActivate()
{
    centreOverMainWindow();
    QWidget* target = lastFocus_ ? lastFocus_.data() : DBEdit1;
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    FormActivate();
}

void TForm2::hideEvent(QHideEvent* event)
{
    if (QWidget* focused = focusWidget())
        lastFocus_ = focused;
    FixedDialog::hideEvent(event);
}

// "Обновить": the five box texts go into the record once more, the name and
// the street upper-cased; the record stays pending in edit mode.
void TForm2::Button1Click()
{
    tarvik::Table* table = DataSource1->DataSet();
    if (!table)
        return;
    // An empty directory has no record to update; Edit would begin a new
    // one that would be stored without a record number.
    if (table->State() == tarvik::TableState::Browse && table->IsEmpty()) {
        tarvik::refuseWithBeep();
        return;
    }
    const QString nt = DBEdit1->text();
    QString fio = DBEdit2->text();
    QString ul = DBEdit5->text();
    const QString ndo = DBEdit3->text();
    const QString nko = DBEdit4->text();
    if (!fio.isEmpty()) {
        fio = tarvik::upperCased(fio);
        DBEdit2->setText(fio);
    }
    if (!ul.isEmpty()) {
        ul = tarvik::upperCased(ul);
        DBEdit5->setText(ul);
    }
    if (table->State() != tarvik::TableState::Edit && table->State() != tarvik::TableState::Insert)
        table->Edit();
    table->SetFieldValues(QStringLiteral("NT"), nt);
    table->SetFieldValues(QStringLiteral("FIO"), fio);
    table->SetFieldValues(QStringLiteral("Ul"), ul);
    table->SetFieldValues(QStringLiteral("Ndo"), ndo);
    table->SetFieldValues(QStringLiteral("Nko"), nko);
}

// "Закрыть": the change stays pending, neither stored nor undone.
void TForm2::Button2Click()
{
    close();
}
