// The name and telephone searches: the menu commands with their questions
// and answers, and the search box that looks up as the user types.
#include "forms/KeyPressEdit.h"
#include "support/ControlCharacters.h"
#include "tests/forms/MainWindowFixture.h"

#include <QAction>
#include <QLabel>

namespace tarvik {
namespace {

using MainSearchTest = MainWindowTest;

// Both messages are compared letter for letter with what the program shows, so their spelling and
// capitals have to follow the program's text.
const QString NotFoundName = QStringLiteral("Запись не сушествует");
const QString NotFoundPhone = QStringLiteral("Нет такого Номера телефона");

// The name search takes the first record in name order whose FIO begins with the answer, whatever
// the case of its letters. A cancelled, empty or unmatched answer leaves the current record where
// it was.
TEST_F(MainSearchTest, NameSearchFromTheMenu)
{
    openTown();
    // 33 characters long: the first 30 equal the FIO of record 7 but for their case, and "XYZ"
    // lies beyond the width of the field. Record 7 is found only if the tail is cut off before the
    // comparison.
    const QString longName = QStringLiteral("ясли-сад солнышко октябрьскогоXYZ");
    struct Case {
        const char* what;
        BoxAnswer answer;
        QString typed;
        int found;          // the current record afterwards (4 before)
        QString message;    // the not-found message, if any
    };
    // "ива" begins both ИВАНОВ (2) and ИВАНОВА (4). Record 2 comes first in name order, so leaving
    // record 4 for 2 shows that the search starts from the top and not from the current record.
    const Case cases[] = {
        {"cancelled", BoxAnswer::Cancel, QString(), 4, QString()},
        {"empty answer", BoxAnswer::Ok, QString(), 4, QString()},
        {"small letters", BoxAnswer::Ok, QStringLiteral("ива"), 2, QString()},
        {"mixed case", BoxAnswer::Ok, QStringLiteral("яКоВ"), 6, QString()},
        {"longer than the field", BoxAnswer::Ok, longName, 7, QString()},
        {"nobody", BoxAnswer::Ok, QStringLiteral("ЖУКОВ"), 4, NotFoundName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is put back to primary before each case, so the FIO order checked below must
        // come from the command itself.
        table().SetIndexFieldNames(QString());
        goTo(4);
        boxes.clear();
        // Only the question gets a scripted reply. The not-found message then meets an empty
        // queue, which the fixture answers with Ok.
        reply(c.answer, c.typed);
        form->N8->trigger();

        // An ASSERT stops the test here, because the next lines index boxes[0].
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::Input);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Поиск по Фамилии\\Организации"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Укажите фамилию или организацию"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.size(), 1u);
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].kind, BoxRequest::Kind::Message);
            EXPECT_EQ(boxes[1].text, c.message);
        }
        EXPECT_EQ(currentN(), c.found);
        // The name order is set even when the question is cancelled or nobody is found.
        EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("FIO"));
    }
    // The last case found nobody, yet its answer is kept as the search text.
    EXPECT_EQ(NameSearchText, QStringLiteral("ЖУКОВ"));
    reply(BoxAnswer::Ok, longName);
    form->N8Click();
    // The kept text is cut to the 30 characters of the field but stays in the small letters that
    // were typed.
    EXPECT_EQ(NameSearchText, longName.left(30));
}

// Unlike the name search, this one compares whole numbers and leaves the chosen order of the table
// alone.
TEST_F(MainSearchTest, TelephoneSearchFromTheMenu)
{
    openTown();
    // Puts the table in address order, so the Ul;Ndo;Nko check in the loop would fail if the
    // search switched the order.
    form->N15Click();
    struct Case {
        const char* what;
        QString typed;
        int found;  // 6 before
        std::vector<BoxRequest::Kind> after;  // boxes after the question
        QString text;
    };
    // "22" begins the number 2222 of record 3 but equals no number, so it gets the not-found
    // message. "ив" cannot be read as a number and gives an error box in place of that message.
    const Case cases[] = {
        {"existing number", QStringLiteral("2222"), 3, {}, QString()},
        {"cancelled", QString(), 6, {}, QString()},
        {"no such number", QStringLiteral("9999"), 6, {BoxRequest::Kind::Message}, NotFoundPhone},
        {"a number with a partial match only", QStringLiteral("22"), 6, {BoxRequest::Kind::Message}, NotFoundPhone},
        {"a name for a number", QStringLiteral("ив"), 6, {BoxRequest::Kind::Error}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goTo(6);
        boxes.clear();
        // An empty text stands for a cancelled question in this table, so an empty answer
        // confirmed with Ok is not covered here.
        reply(c.typed.isEmpty() ? BoxAnswer::Cancel : BoxAnswer::Ok, c.typed);
        form->N9->trigger();

        // Fixes the number of boxes first, which keeps the index 1 + i below within range.
        ASSERT_EQ(boxes.size(), 1 + c.after.size());
        EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::Input);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Поиск по по номеру телефона"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Введите номер телефона"));
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(boxes[1 + i].kind, c.after[i]);
        // The wording is checked for the not-found message alone; the error case leaves its text
        // empty and is checked by kind.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(boxes[1].text, c.text);
        }
        EXPECT_EQ(currentN(), c.found);
        EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("Ul;Ndo;Nko"));
        // Holds for failed searches too. The cancelled case follows "2222", so its empty text
        // shows that cancelling overwrites the earlier number.
        EXPECT_EQ(PhoneSearchText, c.typed);
    }
}

TEST_F(MainSearchTest, TypingLettersLooksUpNamesAndOrdersByName)
{
    openTown();
    // The text grows to "иванова". Up to "иванов" it begins the names of both 2 and 4, and 2 is
    // first in name order; the last letter rules out ИВАНОВ И И and moves to 4.
    const std::pair<QString, int> steps[] = {{QStringLiteral("и"), 2}, {QStringLiteral("в"), 2},
                                             {QStringLiteral("а"), 2}, {QStringLiteral("н"), 2},
                                             {QStringLiteral("о"), 2}, {QStringLiteral("в"), 2},
                                             {QStringLiteral("а"), 4}};
    for (const auto& [letter, found] : steps) {
        type(form->Edit3, letter);
        SCOPED_TRACE(form->Edit3->text().toStdString());
        EXPECT_EQ(currentN(), found);
        EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("FIO"));
        EXPECT_EQ(NameSearchText, form->Edit3->text());
    }
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("иванова"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainSearchTest, TypingDigitsLooksUpWholeNumbersInPrimaryOrder)
{
    openTown();
    form->N13Click();
    // Record 6 has the number 4444, which matches none of the steps, so the first digit has to
    // move the record.
    goTo(6);
    // 5, 51 and 517 are the whole numbers of records 4, 2 and 1. Nobody has 5170, so the last
    // digit leaves record 1 current.
    const std::pair<QString, int> steps[] = {{QStringLiteral("5"), 4}, {QStringLiteral("1"), 2},
                                             {QStringLiteral("7"), 1}, {QStringLiteral("0"), 1}};
    for (const auto& [digit, found] : steps) {
        type(form->Edit3, digit);
        SCOPED_TRACE(form->Edit3->text().toStdString());
        EXPECT_EQ(currentN(), found);
        EXPECT_EQ(table().IndexFieldNames(), QString());
        EXPECT_EQ(PhoneSearchText, form->Edit3->text());
    }
    // The miss on 5170 is silent, whereas the menu command would show its not-found message.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainSearchTest, EachKeystrokeIsClassedByTheCharacterTyped)
{
    openTown();
    type(form->Edit3, QStringLiteral("51"));
    ASSERT_EQ(currentN(), 2);
    // The new character alone decides the kind of lookup: a letter turns the whole text "51а" into
    // a name. No name begins so, hence the record stays while the order still changes to FIO.
    type(form->Edit3, QStringLiteral("а"));
    EXPECT_EQ(NameSearchText, QStringLiteral("51а"));
    EXPECT_EQ(currentN(), 2);
    EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("FIO"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("51а"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainSearchTest, ADigitAfterLettersIsRefusedWithTheConversionError)
{
    openTown();
    type(form->Edit3, QStringLiteral("ив"));
    ASSERT_EQ(currentN(), 2);
    // A digit asks for a number lookup of the whole text, and "ив5" does not convert. The error
    // box quotes that text and the digit never enters the box.
    type(form->Edit3, QStringLiteral("5"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ив5"))) << boxes[0].text.toStdString();
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("ив"));
    EXPECT_EQ(table().IndexFieldNames(), QString());  // switched before the lookup
    EXPECT_EQ(currentN(), 2);
}

TEST_F(MainSearchTest, TheLookupUsesTheTextTheBoxWillShow)
{
    openTown();
    form->Edit3->setText(QStringLiteral("ПЕТ"));
    form->Edit3->selectAll();
    // The letter replaces the selection, so the lookup is for "я" and not "ПЕТя". Of the two names
    // in Я, ЯКОВЛЕВА (6) precedes ЯСЛИ-САД (7).
    type(form->Edit3, QStringLiteral("я"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("я"));
    EXPECT_EQ(NameSearchText, QStringLiteral("я"));
    EXPECT_EQ(currentN(), 6);

    form->Edit3->setText(QStringLiteral("сидоров"));
    form->Edit3->setCursorPosition(0);
    // The letter goes in at the cursor, in front of the name. A lookup of the old text "сидоров"
    // would have moved to record 5.
    type(form->Edit3, QStringLiteral("ж"));  // "жсидоров" finds nobody
    EXPECT_EQ(NameSearchText, QStringLiteral("жсидоров"));
    EXPECT_EQ(currentN(), 6);
}

TEST_F(MainSearchTest, KeysWithoutALookup)
{
    openTown();
    type(form->Edit3, QStringLiteral("ив"));
    // Record 5 does not match "ив" or "и", so a lookup of either text would show as a move to
    // record 2.
    goTo(5);
    table().SetIndexFieldNames(QString());
    // Control characters make no lookup, but still count as name keys.
    const std::pair<int, QString> controls[] = {{Qt::Key_Backspace, QStringLiteral("\b")},
                                                {Qt::Key_Return, QStringLiteral("\r")},
                                                {Qt::Key_Escape, QStringLiteral("\x1b")}};
    for (const auto& [key, text] : controls) {
        sendKey(form->Edit3, key, Qt::NoModifier, text);
        EXPECT_EQ(currentN(), 5);
        EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("FIO"));
        // Back to primary order, so that the next key has to set the name order again by itself.
        table().SetIndexFieldNames(QString());
    }
    // Backspace shortened the box, but the search text keeps the last text that was looked up.
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("и"));
    EXPECT_EQ(NameSearchText, QStringLiteral("ив"));

    // Delete and the arrows deliver no character: the box changes, nothing else.
    form->Edit3->setCursorPosition(0);
    // With the cursor at the start, Delete removes the remaining "и"; the arrow then meets an
    // empty box.
    sendKey(form->Edit3, Qt::Key_Delete);
    sendKey(form->Edit3, Qt::Key_Right);
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_EQ(table().IndexFieldNames(), QString());
    EXPECT_EQ(currentN(), 5);
    // Goes last because viewNumbers walks the table and leaves its last record current. Seven
    // numbers mean that no filter was set.
    EXPECT_EQ(viewNumbers().size(), 7u);

    // A character outside the program's repertoire is refused.
    type(form->Edit3, QStringLiteral("漢"));
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainSearchTest, TheSearchBoxRefusesControlCharactersWithoutALookup)
{
    openTown();
    type(form->Edit3, QStringLiteral("ив"));
    goTo(5);
    table().SetIndexFieldNames(QString());
    // The callback looks for traces of a lookup: the text "ив" would lead to record 2, and a name
    // key would bring in the FIO order.
    expectControlCharactersRefused(form->Edit3, [this] {
        EXPECT_EQ(currentN(), 5);
        EXPECT_EQ(table().IndexFieldNames(), QString());
    });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace tarvik
