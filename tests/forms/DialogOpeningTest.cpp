// What every opening of the add dialog and of the partial-data search does:
// the boxes left filled by the last use are empty again, the name box has the
// focus, and the dialog stands centred over the main window wherever it is.
#include "forms/OtherWindows.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/Cp1251LineEdit.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace tarvik {
namespace {

struct OpenedDialog {
    QDialog* dialog;
    std::vector<QLineEdit*> boxes;  // the name box first
    std::function<void()> close;    // the way the user closes it
};

struct DialogCase {
    const char* what;
    std::function<OpenedDialog(TForm1*)> make;
};

const DialogCase dialogCases[] = {
    {"add dialog closed by its button",
     [](TForm1* main) {
         auto* add = main->AddDialog();  // Owned by the main window.
         return OpenedDialog{add, {add->Edit1, add->Edit2, add->Edit3, add->Edit4, add->Edit5},
                             [add] { add->Button2->click(); }};
     }},
    {"partial-data search closed by its window",
     [](TForm1* main) {
         auto* search = main->SearchDialog();  // Owned by the main window.
         return OpenedDialog{search, {search->Edit1, search->Edit2, search->Edit4, search->Edit5},
                             [search] { search->close(); }};
     }},
};

class DialogOpeningTest : public MainWindowTest {};

TEST_F(DialogOpeningTest, EachOpeningEmptiesTheBoxesFocusesTheNameAndCentresOverTheMainWindow)
{
    for (const DialogCase& c : dialogCases) {
        SCOPED_TRACE(c.what);
        renewStore();
        openTown();
        form->setGeometry(120, 90, 690, 413);
        showWindow();
        const OpenedDialog opened = c.make(form.get());
        opened.dialog->show();
        for (const QPoint mainAt : {QPoint(120, 90), QPoint(280, 35)}) {
            SCOPED_TRACE(mainAt.x());
            form->move(mainAt);
            for (QLineEdit* box : opened.boxes)
                box->setText(QStringLiteral("7"));
            opened.close();
            EXPECT_FALSE(opened.dialog->isVisible());
            opened.dialog->show();
            QApplication::processEvents();
            for (QLineEdit* box : opened.boxes)
                EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
            EXPECT_EQ(opened.dialog->focusWidget(), opened.boxes.front());
            const QPoint offset = opened.dialog->frameGeometry().center() - form->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2);
        }
    }
}

}  // namespace
}  // namespace tarvik
