#include "forms/Unit2.h"

#include "forms/Unit1.h"

#include "directory/Table.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Fonts.h"
#include "widgets/DBEdit.h"
#include "widgets/DataSource.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

// The system's locale-aware upper-casing, Latin and Cyrillic alike. A locale
// whose capitals leave the Windows-1251 repertoire (the Turkish dotted I)
// gives way to the plain Unicode rule.
QString upperCased(const QString& text)
{
    const QString upper = QLocale::system().toUpper(text);
    return tarvik::isWindows1251(upper) ? upper : text.toUpper();
}

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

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
    auto* edit = place(new tarvik::DBEdit(parent), name, left, top, width, height);
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(field));
    return edit;
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Редактирование активной записи"));
    setFixedSize(309, 213);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    pal.setColor(QPalette::Button, kSilver);
    setPalette(pal);
    setAutoFillBackground(true);

    DataSource1 = new tarvik::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    createControls();
    if (Form1)
        bind(Form1->Table1);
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

    GroupBox1 = place(new QGroupBox(QStringLiteral("Адрес"), this), "GroupBox1", 12, 80, 289, 97);
    // An etched frame with the caption set into its top line.
    GroupBox1->setStyleSheet(QStringLiteral(
        "QGroupBox#GroupBox1 { border: 2px groove #a0a0a0; margin-top: 6px; }"
        "QGroupBox#GroupBox1::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; top: 0px; padding: 0px 1px; }"));
    DBEdit5 = box(GroupBox1, "DBEdit5", DataSource1, "Ul", 16, 24, 257, 22);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Квартира"), {17, 68, 48, 13}, Anchor::Right);
    DBEdit4 = box(GroupBox1, "DBEdit4", DataSource1, "Nko", 72, 64, 57, 22);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Дом"), {194, 68, 23, 13}, Anchor::Right);
    DBEdit3 = box(GroupBox1, "DBEdit3", DataSource1, "Ndo", 224, 64, 49, 22);
    DBEdit3->setBevel(tarvik::DBEdit::Bevel::OuterOnly);

    Button1 = place(new QPushButton(QStringLiteral("Обновить"), this), "Button1", 220, 184, 73, 25);
    Button2 = place(new QPushButton(QStringLiteral("Закрыть"), this), "Button2", 18, 184, 67, 25);
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);  // neither button answers Enter
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { tarvik::reportFailures([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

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

QWidget* TForm2::mainWindow() const
{
    if (parentWidget())
        return parentWidget()->window();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("Form1"))
            return top;
    }
    return nullptr;
}

// Each showing: centred over the main window wherever it stands, and the
// focus where it was at the last closing.
void TForm2::FormActivate()
{
    if (QWidget* main = mainWindow(); main && main != this) {
        const QRect frame = frameGeometry();
        move(main->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    QWidget* target = lastFocus_ ? lastFocus_.data() : DBEdit1;
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TForm2::hideEvent(QHideEvent* event)
{
    if (QWidget* focused = focusWidget())
        lastFocus_ = focused;
    QDialog::hideEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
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
        QApplication::beep();
        return;
    }
    const QString nt = DBEdit1->text();
    QString fio = DBEdit2->text();
    QString ul = DBEdit5->text();
    const QString ndo = DBEdit3->text();
    const QString nko = DBEdit4->text();
    if (!fio.isEmpty()) {
        fio = upperCased(fio);
        DBEdit2->setText(fio);
    }
    if (!ul.isEmpty()) {
        ul = upperCased(ul);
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
