// The program's message boxes: what each one asks, through the test seam and
// as real dialogs on the offscreen platform.
#include "platform/MessageBoxes.h"
#include "platform/EditableText.h"
#include "QtPrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tarvik;
using Kind = BoxRequest::Kind;

namespace {

// Tests the message boxes from two sides. This fixture installs an answerer that records each
// BoxRequest and returns a preset reply, so the request can be compared without a dialog. The
// RealBoxes tests run with no answerer and let the modal dialog open. As that call blocks, they
// first arm whenBoxShows, whose action reads the dialog and then presses a key or closes it so
// that the call returns. TearDown clears the answerer because it captures the fixture and must not
// outlive it.
class RecordingAnswerer : public ::testing::Test {
protected:
    void SetUp() override
    {
        setBoxAnswerer([this](const BoxRequest& request) {
            requests.push_back(request);
            return reply;
        });
    }
    void TearDown() override { setBoxAnswerer({}); }

    std::vector<BoxRequest> requests;
    // Read by the answerer at the moment of each call, so a test can change it between two boxes.
    BoxReply reply{BoxAnswer::Ok, {}};
};

TEST_F(RecordingAnswerer, EachBoxAsksWithItsKindCaptionAndText)
{
    struct Case {
        std::function<void()> call;
        Kind kind;
        QString caption;
        QString text;
    };
    // ShowErrorBox is the one entry whose text changes on the way: it gains a full stop.
    // ShowApplicationError passes its text on as given.
    const std::vector<Case> cases = {
        {[] { ShowMessage(QStringLiteral("Не балуйся...")); }, Kind::Message, QStringLiteral("Tarvik"),
         QStringLiteral("Не балуйся...")},
        {[] { MessageDlgWarningYesNo(QStringLiteral("Удалить?")); }, Kind::WarningYesNo, QStringLiteral("Warning"),
         QStringLiteral("Удалить?")},
        {[] { ConfirmDelete(QStringLiteral("Delete record?")); }, Kind::ConfirmOkCancel, QStringLiteral("Confirm"),
         QStringLiteral("Delete record?")},
        {[] { InputBox(QStringLiteral("Поиск"), QStringLiteral("Введите номер телефона"), QString()); }, Kind::Input,
         QStringLiteral("Поиск"), QStringLiteral("Введите номер телефона")},
        {[] { ShowErrorBox(QStringLiteral("Table1: Field 'NT' is not a number")); }, Kind::Error,
         QStringLiteral("Tarvik"), QStringLiteral("Table1: Field 'NT' is not a number.")},
        {[] { ShowApplicationError(QStringLiteral("Нет базы данных phones")); }, Kind::ApplicationError,
         QStringLiteral("Application Error"), QStringLiteral("Нет базы данных phones")},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of one means this call asked exactly once.
        requests.clear();
        c.call();
        ASSERT_EQ(requests.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(requests[0].kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(requests[0].caption, c.caption);
        EXPECT_EQ(requests[0].text, c.text);
    }
}

TEST_F(RecordingAnswerer, AnswersComeBackToTheCaller)
{
    // None is what the warning box gives when it is closed by its title bar, so callers have to
    // expect it besides Yes and No.
    for (BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::None}) {
        reply.answer = answer;
        EXPECT_EQ(MessageDlgWarningYesNo(QStringLiteral("?")), answer);
    }
    for (BoxAnswer answer : {BoxAnswer::Ok, BoxAnswer::Cancel}) {
        reply.answer = answer;
        EXPECT_EQ(ConfirmDelete(QStringLiteral("?")), answer);
    }
}

TEST_F(RecordingAnswerer, InputBoxGivesTheTypedTextOnlyOnOk)
{
    reply = {BoxAnswer::Ok, QStringLiteral("Иванов")};
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("старое")), QStringLiteral("Иванов"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultText, QStringLiteral("старое"));

    // The reply still carries a typed name here, so an empty result shows that InputBox goes by
    // the answer and drops the text.
    for (BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::None}) {
        reply = {answer, QStringLiteral("Иванов")};
        EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QString()), QString());
    }
}

TEST(ErrorBoxText, FullStopOnlyAfterCharactersAboveIt)
{
    // The last character's code decides. A slash (0x2F) lies just above the full stop (0x2E) and
    // gets one added; a hyphen (0x2D), a bracket, an exclamation mark and a blank lie below and do
    // not. Digits and letters lie above. A text already ending in a full stop stays as it is, and
    // so does an empty one.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("abc"), QStringLiteral("abc.")},
        {QStringLiteral("abc."), QStringLiteral("abc.")},
        {QString(), QString()},
        {QStringLiteral("abc!"), QStringLiteral("abc!")},
        {QStringLiteral("abc)"), QStringLiteral("abc)")},
        {QStringLiteral("abc "), QStringLiteral("abc ")},
        {QStringLiteral("abc-"), QStringLiteral("abc-")},
        {QStringLiteral("abc/"), QStringLiteral("abc/.")},
        {QStringLiteral("123"), QStringLiteral("123.")},
        {QStringLiteral("Ошибка"), QStringLiteral("Ошибка.")},
        {QStringLiteral("Ошибка..."), QStringLiteral("Ошибка...")},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxText(message), shown) << message.toStdString();
}

// Acts on the next modal box as a user would, once it is up. Polls, because
// the box appears inside the call under test.
void whenBoxShows(std::function<void(QWidget*)> act)
{
    // On the heap because it has to go on ticking after this function returns. Arm it before the
    // call that opens the box: the ticks arrive in that box's own event loop, so whatever act
    // captures by reference must live until the box is closed.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // Stopped before act runs, so the action happens once even if it lets further events
            // through. The timer is inside its own signal here, hence deleteLater and not delete.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

// Delivers the press straight to the dialog and not to the button with the focus, so Return goes
// through the dialog's own handling and clicks the default button. No release is sent.
void pressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts.append(button->text());
    return texts;
}

struct ShownBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
};

// A widget that is not a QMessageBox gives a ShownBox with its initial values, so the caller's
// comparisons fail and nothing is read through a null pointer.
ShownBox describe(QWidget* widget)
{
    ShownBox shown;
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box)
        return shown;
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    shown.format = box->textFormat();
    shown.buttons = buttonTexts(box);
    if (box->defaultButton())
        shown.defaultButton = box->defaultButton()->text();
    return shown;
}

TEST(RealBoxes, OkBoxesShowCaptionIconAndTextVerbatim)
{
    // Runs of blanks and markup-like text must come through untouched.
    const QString text = QStringLiteral("  Два  пробела <b>не жирный</b> &amp; 100% готово");
    struct Case {
        std::function<void()> call;
        QString caption;
        QMessageBox::Icon icon;
        QString text;
    };
    const std::vector<Case> cases = {
        {[&] { ShowMessage(text); }, QStringLiteral("Tarvik"), QMessageBox::NoIcon, text},
        {[&] { ShowErrorBox(text); }, QStringLiteral("Tarvik"), QMessageBox::Critical, text + u'.'},
        {[&] { ShowApplicationError(text); }, QStringLiteral("Application Error"), QMessageBox::Critical, text},
    };
    for (const Case& c : cases) {
        ShownBox shown;
        whenBoxShows([&](QWidget* box) {
            // Describe first: the key press ends the dialog, and its properties have to be copied
            // out while it is still up.
            shown = describe(box);
            pressKey(box, Qt::Key_Return);
        });
        c.call();
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.text, c.text);
        // With the automatic format Qt would take the <b> in the text for markup and render it
        // instead of showing it.
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    }
}

// Escape and the title bar are separate actions because they can differ: the warning box answers
// No to the first and None to the second, while the delete confirmation answers Cancel to both.
enum class Action { Enter, Escape, TitleBarClose };

void perform(QWidget* box, Action action)
{
    switch (action) {
    case Action::Enter: pressKey(box, Qt::Key_Return); break;
    case Action::Escape: pressKey(box, Qt::Key_Escape); break;
    case Action::TitleBarClose: box->close(); break;
    }
}

TEST(RealBoxes, QuestionBoxesAnswerByKeyAndClose)
{
    struct Case {
        const char* what;
        std::function<BoxAnswer()> ask;
        QString caption;
        QMessageBox::Icon icon;
        QStringList buttons;  // the first is the default
        BoxAnswer onEnter, onEscape, onTitleBarClose;
    };
    const Case cases[] = {
        {"warning with yes and no",
         [] { return MessageDlgWarningYesNo(QStringLiteral("Вы действительно хотите удалить запись?")); },
         QStringLiteral("Warning"), QMessageBox::Warning, {QStringLiteral("&Yes"), QStringLiteral("&No")},
         BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::None},
        {"delete confirmation", [] { return ConfirmDelete(QStringLiteral("Delete record?")); },
         QStringLiteral("Confirm"), QMessageBox::Question, {QStringLiteral("OK"), QStringLiteral("Cancel")},
         BoxAnswer::Ok, BoxAnswer::Cancel, BoxAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each action needs a box of its own, since any of them closes it; every question is
        // therefore asked three times.
        const std::pair<Action, BoxAnswer> actions[] = {
            {Action::Enter, c.onEnter}, {Action::Escape, c.onEscape}, {Action::TitleBarClose, c.onTitleBarClose}};
        for (const auto& [action, expected] : actions) {
            ShownBox shown;
            // The structured binding is copied into the lambda by name, because C++17 does not
            // allow it to be captured directly.
            whenBoxShows([&, action = action](QWidget* box) {
                shown = describe(box);
                perform(box, action);
            });
            EXPECT_EQ(c.ask(), expected) << int(action);
            EXPECT_EQ(shown.caption, c.caption);
            EXPECT_EQ(shown.icon, c.icon);
            EXPECT_EQ(shown.buttons, c.buttons);
            EXPECT_EQ(shown.defaultButton, c.buttons.front());
        }
    }
}

// Compares the whole text, so a mnemonic ampersand would count as a difference. Gives null when no
// button matches.
QPushButton* buttonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(RealBoxes, InputBoxGivesTypedTextOrEmptyOnCancel)
{
    for (const bool accept : {true, false}) {
        QString caption, defaultShown;
        bool hasBothButtons = false;
        whenBoxShows([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            auto* line = dialog->findChild<QLineEdit*>();
            QPushButton* ok = buttonNamed(dialog, QStringLiteral("OK"));
            QPushButton* cancel = buttonNamed(dialog, QStringLiteral("Cancel"));
            hasBothButtons = ok && cancel;
            if (line) {
                defaultShown = line->text();
                // Typed in both rounds, so the empty answer on Cancel means that the text was
                // discarded, not that there was none.
                line->setText(QStringLiteral("Петров"));
            }
            // The dialog has to be ended on either path, or InputBox would never return. If a
            // button is missing, closing it lets the expectations below report that.
            if (hasBothButtons)
                (accept ? ok : cancel)->click();
            else
                dialog->close();
        });
        const QString answer = InputBox(QStringLiteral("Поиск по Фамилии\\Организации"),
                                        QStringLiteral("Укажите фамилию или организацию"), QStringLiteral("Ив"));
        EXPECT_EQ(caption, QStringLiteral("Поиск по Фамилии\\Организации"));
        EXPECT_EQ(defaultShown, QStringLiteral("Ив"));
        EXPECT_TRUE(hasBothButtons);
        EXPECT_EQ(answer, accept ? QStringLiteral("Петров") : QString());
    }
}

// The search texts keep to the program's repertoire: a pasted or composed
// control character, or a character Windows-1251 lacks, is refused with a
// beep.
TEST(RealBoxes, InputBoxRefusesControlCharactersAndForeignOnes)
{
    int beeps = 0;
    setBeepListener([&beeps] { ++beeps; });
    QStringList kept;
    whenBoxShows([&](QWidget* dialog) {
        auto* line = dialog->findChild<QLineEdit*>();
        if (line) {
            // Each text is offered twice, from the clipboard and as an input-method commit, and
            // the line must still hold its default after both. Three texts by two ways make six
            // refusals, hence at least six beeps.
            for (const QString& text : {QStringLiteral("A\tB"), QStringLiteral("A\nB"), QStringLiteral("中")}) {
                QGuiApplication::clipboard()->setText(text);
                line->paste();
                QInputMethodEvent compose;
                compose.setCommitString(text);
                QApplication::sendEvent(line, &compose);
                kept << line->text();
            }
        }
        dialog->close();
    });
    InputBox(QStringLiteral("Поиск"), QStringLiteral("Укажите фамилию"), QStringLiteral("Ив"));
    // The listener refers to the local counter, so it has to go before this function returns.
    setBeepListener({});
    // Three entries are required, one per text; had no line edit been found, kept would be empty
    // and the test would fail.
    EXPECT_EQ(kept, QStringList(3, QStringLiteral("Ив")));
    EXPECT_GE(beeps, 6);
}

}  // namespace
