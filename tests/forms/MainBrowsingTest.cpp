// Browsing from the main window: first and last, the sort orders, refresh
// and restore, and closing the window.
#include "tests/forms/MainWindowFixture.h"
#include "store/open/OpenStore.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

namespace tarvik {
namespace {

using MainBrowsingTest = MainWindowTest;

// Each pass first puts the cursor on record 6. The three expected orders begin with 3, 4 and 5, so
// a sort that jumped back to the first row would fail the currentN check.
TEST_F(MainBrowsingTest, SortCommandsOrderTheViewAndKeepTheCurrentRecord)
{
    openTown();
    struct Sort {
        // A pointer to member lets one loop trigger three different actions on the same form.
        QAction* TForm1::*item;
        QString fields;
        std::vector<int> order;
    };
    const Sort sorts[] = {
        {&TForm1::N13, QStringLiteral("FIO"), {3, 2, 4, 1, 5, 6, 7}},
        {&TForm1::N14, QStringLiteral("NT"), {4, 2, 1, 3, 5, 6, 7}},
        {&TForm1::N15, QStringLiteral("Ul;Ndo;Nko"), {5, 4, 6, 2, 1, 3, 7}},
    };
    for (const Sort& sort : sorts) {
        SCOPED_TRACE(sort.fields.toStdString());
        goTo(6);
        (form.get()->*sort.item)->trigger();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(table().IndexFieldNames(), sort.fields);
        EXPECT_EQ(currentN(), 6);
        EXPECT_EQ(viewNumbers(), sort.order);
    }
}

TEST_F(MainBrowsingTest, FirstAndLastFollowTheCurrentOrder)
{
    openTown();
    // By NT the view runs 4, 2, 1, 3, 5, 6, 7, so the last record is 7 and the first is 4; neither
    // end can be confused with the other.
    form->N14Click();
    form->BitBtn2->click();
    EXPECT_EQ(currentN(), 7);
    form->BitBtn1->click();
    EXPECT_EQ(currentN(), 4);
    // Changing the sort moves the ends of the view: the first record was 4 and becomes 3, so the
    // button has to follow the current order and not a remembered record.
    form->N13Click();
    form->BitBtn1Click();
    EXPECT_EQ(currentN(), 3);
}

TEST_F(MainBrowsingTest, RefreshAndRestoreShowsEverythingFromTheFirstRecord)
{
    openTown();
    // The address order starts with record 5, not 1. Expecting 5 after the restore therefore
    // proves both that the cursor went to the top and that the chosen sort survived.
    form->N15Click();
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"menu", [&] { form->N18->trigger(); }},
        {"tool button", [&] { form->SpeedButton7->click(); }},
    };
    for (const Way& way : ways) {
        // The filter text is set in both cases and just its switch differs, so a restore must also
        // work when there is no active filter to remove.
        for (const bool filtered : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (filtered ? ", filter on" : ", no filter"));
            table().SetFilter(QStringLiteral("Ul = 'ЛЕНИНА'"));
            table().SetFiltered(filtered);
            // Moves the cursor off the first row, otherwise the check for record 5 could pass
            // without the command having moved anything.
            table().Last();
            way.run();
            EXPECT_FALSE(table().Filtered());
            EXPECT_EQ(table().IndexFieldNames(), QStringLiteral("Ul;Ndo;Nko"));
            EXPECT_EQ(currentN(), 5);
            EXPECT_EQ(viewNumbers().size(), 7u);
            EXPECT_EQ(form->Label1->text(), QStringLiteral("7  записей"));
        }
    }
}

// The stored name of record 1 and the stored count, read by a table of
// its own once the window is gone.
struct StoredState {
    QString fio;
    int count;
};

StoredState storedState()
{
    // A separate table reads what reached the store. The window's own table could still answer
    // from its pending edit.
    Table check(openStore);
    check.SetDatabaseName(QStringLiteral("phones"));
    check.SetTableName(QStringLiteral("Phones"));
    check.Open();
    // No sort is set and the cursor is not moved after opening, so FIO comes from the row on which
    // the table opens.
    return {check.FieldValues(QStringLiteral("FIO")).toString(), check.RecordCount()};
}

TEST_F(MainBrowsingTest, EveryWayOfClosingStoresThePendingChangeThenClosesTheTable)
{
    // The lambdas take the window as a parameter because every pass builds a new one; a captured
    // form would belong to an earlier pass.
    const std::pair<const char*, std::function<void(TForm1&)>> ways[] = {
        {"Выход", [](TForm1& window) { window.N7->trigger(); }},
        {"exit button", [](TForm1& window) { window.SpeedButton1->click(); }},
        {"title bar", [](TForm1& window) { window.close(); }},
    };
    // The store is made once and shared by all three passes, so a later pass starts with the name
    // stored by the one before it.
    store->createWith(town());
    store->setAsPhones();
    int renamed = 0;
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        makeWindow();
        showWindow();
        // Activation starts the clock, which gives the later check that the timer is stopped
        // something to prove.
        form->FormActivate();
        int closed = 0;
        QObject::connect(form.get(), &TForm1::closed, [&closed] { ++closed; });
        // The number makes each name unique. In the second pass the store still holds the name
        // ending in 1, so a close that stored nothing could not pass by finding the old value.
        const QString fio = QStringLiteral("ПЕРЕИМЕНОВАН %1").arg(++renamed);
        table().Edit();
        table().SetFieldValues(QStringLiteral("FIO"), fio);
        close(*form);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(table().Active());
        EXPECT_FALSE(form->ClockTimer->isActive());
        EXPECT_TRUE(boxes.empty());
        // The window goes before the store is read back, and while the counter captured by its
        // signal handler is still in scope.
        form.reset();
        EXPECT_EQ(storedState().fio, fio);
    }
}

TEST_F(MainBrowsingTest, ClosingDropsAnInsertionThatWasBegunButNotChanged)
{
    openTown();
    showWindow();
    // The insertion is begun but no field is set, so closing must neither store an eighth record
    // nor raise a box.
    table().Insert();
    form->close();
    EXPECT_FALSE(table().Active());
    EXPECT_TRUE(boxes.empty());
    form.reset();
    EXPECT_EQ(storedState().count, 7);
}

// A duplicate N is refused by the store: the user sees why, then chooses
// between quitting without the change and staying with it pending.
TEST_F(MainBrowsingTest, ARefusedChangeIsShownThenQuittingWithoutItIsAsked)
{
    openTown();
    showWindow();
    form->FormActivate();
    int closed = 0;
    QObject::connect(form.get(), &TForm1::closed, [&closed] { ++closed; });
    table().Edit();
    table().SetFieldValues(QStringLiteral("FIO"), QStringLiteral("НЕ СОХРАНИТСЯ"));
    // Record 2 already has this number, so the store refuses the whole change, including the new
    // FIO.
    table().SetFieldValues(QStringLiteral("N"), 2);

    // Yes has to come last because it closes the window. The same pending edit is carried through
    // all three answers, so each refusal must leave it intact for the next attempt.
    const struct {
        BoxAnswer answer;
        bool quits;
    } answers[] = {{BoxAnswer::No, false}, {BoxAnswer::None, false}, {BoxAnswer::Yes, true}};
    for (const auto& [answer, quits] : answers) {
        SCOPED_TRACE(int(answer));
        // Clearing the list makes indexes 0 and 1 below refer to this attempt. The replies are
        // queued in the order of the boxes: first the error, then the question.
        boxes.clear();
        reply(BoxAnswer::Ok);
        reply(answer);
        form->N7->trigger();

        ASSERT_EQ(boxKinds(), (std::vector{BoxRequest::Kind::Error, BoxRequest::Kind::WarningYesNo}));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Запись с номером N=2 уже есть в справочнике."));
        EXPECT_EQ(boxes[1].text, QuitWithoutChangeQuestion);
        // The counter is not reset between passes: it stays 0 after No and None and becomes 1
        // after Yes.
        EXPECT_EQ(closed, quits ? 1 : 0);
        EXPECT_EQ(form->isVisible(), !quits);
        EXPECT_EQ(table().Active(), !quits);
        if (!quits) {
            EXPECT_EQ(table().State(), TableState::Edit);
            EXPECT_EQ(table().FieldValues(QStringLiteral("FIO")).toString(), QStringLiteral("НЕ СОХРАНИТСЯ"));
            EXPECT_TRUE(form->ClockTimer->isActive());
        }
    }
    form.reset();
    EXPECT_EQ(storedState().fio, QStringLiteral("ПЕТРОВ П П"));
}

}  // namespace
}  // namespace tarvik
