#include "forms/Unit5.h"

#include "forms/Unit1.h"

#include "directory/Table.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "widgets/Cp1251LineEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

TForm5* Form5 = nullptr;

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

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
    return place(caption, name, left, top, size.width(), std::max(13, size.height()));
}

tarvik::Cp1251LineEdit* box(QWidget* parent, const char* name, int left, int top, int width)
{
    return place(new tarvik::Cp1251LineEdit(parent), name, left, top, width, 21);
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

TForm5::TForm5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Поиск по неполным данным"));
    setFixedSize(292, 192);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    pal.setColor(QPalette::Button, kSilver);
    setPalette(pal);
    setAutoFillBackground(true);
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

    GroupBox1 = place(new QGroupBox(QStringLiteral("Адрес"), this), "GroupBox1", 8, 56, 273, 97);
    // An etched frame with the caption set into its top line.
    GroupBox1->setStyleSheet(QStringLiteral(
        "QGroupBox#GroupBox1 { border: 2px groove #a0a0a0; margin-top: 6px; }"
        "QGroupBox#GroupBox1::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; top: 0px; padding: 0px 1px; }"));
    Label3 = label(GroupBox1, "Label3", QStringLiteral("Ул."), 24, 30);
    Edit2 = box(GroupBox1, "Edit2", 48, 24, 217);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Дом"), 16, 67);
    Edit4 = box(GroupBox1, "Edit4", 48, 64, 49);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Квартира"), 144, 67, 200 - 144 - 2);
    Edit5 = box(GroupBox1, "Edit5", 200, 64, 65);

    Button1 = place(new QPushButton(QStringLiteral("Найти"), this), "Button1", 16, 160, 75, 25);
    Button2 = place(new QPushButton(QStringLiteral("Закрыть"), this), "Button2", 200, 160, 75, 25);
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);  // neither button answers Enter
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { tarvik::reportFailures([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    QWidget::setTabOrder(Button1, Edit1);
    QWidget::setTabOrder(Edit1, Edit4);
    QWidget::setTabOrder(Edit4, Edit5);
    QWidget::setTabOrder(Edit5, Edit2);
    QWidget::setTabOrder(Edit2, Button2);
}

tarvik::Table* TForm5::table()
{
    return Form1 ? Form1->Table1 : nullptr;
}

QWidget* TForm5::mainWindow() const
{
    if (parentWidget())
        return parentWidget()->window();
    return Form1;
}

// Each opening: centred over the main window, four empty boxes, the name box
// focused.
void TForm5::FormActivate()
{
    if (QWidget* main = mainWindow(); main && main != this) {
        const QRect frame = frameGeometry();
        move(main->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    Edit5->clear();
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TForm5::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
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

    tarvik::Table* t = table();
    if (!t)
        return;
    t->SetFiltered(false);
    t->SetFilter(text);
    t->SetFiltered(true);
}

void TForm5::Button2Click()
{
    close();
}

// Whatever the table holds as its filter text comes on: the search just made,
// or an earlier one that the restore command had turned off.
void TForm5::FormClose()
{
    if (tarvik::Table* t = table(); t && t->Active())
        t->SetFiltered(true);
}

void TForm5::done(int result)
{
    // The dialog closes even if the table refuses; the failure is shown.
    tarvik::reportFailures([this] { FormClose(); });
    QDialog::done(result);
}
