// Two desks' main windows on one directory, a file or a server, each with
// its own connection: a record being changed at one desk is refused to the
// other with a clear message while its window goes on working, and a change
// posted at one desk shows in the other's grid at its next clock tick.
#include "support/EngineStore.h"
#include "tests/forms/MainWindowFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace tarvik {
namespace {

using storetest::EngineKind;

const QString kLockedElsewhere = QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");

class TwoDesks : public MainWindowTest, public ::testing::WithParamInterface<EngineKind> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(GetParam());
        MainWindowTest::SetUp();
        shared_ = std::make_unique<storetest::EngineStore>(GetParam());
        shared_->createWith(town());
        previousPhones_ = qgetenv("TARVIK_DB_PHONES");
        qputenv("TARVIK_DB_PHONES", shared_->location().toUtf8());
        firstTable_ = makeDirectoryTable();
        secondTable_ = makeDirectoryTable();
        first = std::make_unique<TForm1>(*firstTable_);
        second = std::make_unique<TForm1>(*secondTable_);
        for (TForm1* desk : {first.get(), second.get()})
            desk->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        first.reset();
        second.reset();
        firstTable_.reset();
        secondTable_.reset();
        if (shared_)
            qputenv("TARVIK_DB_PHONES", previousPhones_);
        shared_.reset();
        MainWindowTest::TearDown();
    }

    // The main window's clock: the time shown, then another desk's changes.
    static void tick(TForm1& desk) { QMetaObject::invokeMethod(desk.ClockTimer, "timeout"); }

    static int numberAt(const TForm1& desk) { return desk.Table1->FieldValues(QStringLiteral("N")).toInt(); }

    // The values the desk's grid shows in the row of record `n`; empty when
    // the record is not among the rows shown.
    static QVariant shownName(const TForm1& desk, int n)
    {
        for (int row = 0; row < desk.Table1->WindowRowCount(); ++row) {
            const Record& record = desk.Table1->WindowRow(row);
            if (record[FieldId::N] == QVariant(n))
                return record[FieldId::FIO];
        }
        return {};
    }

    QStringList errorTexts() const
    {
        QStringList texts;
        for (const BoxRequest& box : boxes) {
            if (box.kind == BoxRequest::Kind::Error)
                texts << box.text;
        }
        return texts;
    }

    // The program's tables, one per desk: each outlives its window.
    std::unique_ptr<Table> firstTable_;
    std::unique_ptr<Table> secondTable_;
    std::unique_ptr<TForm1> first;
    std::unique_ptr<TForm1> second;

private:
    std::unique_ptr<storetest::EngineStore> shared_;
    QByteArray previousPhones_;
};

TEST_P(TwoDesks, ARecordBeingChangedAtOneDeskIsRefusedToTheOtherWhoseWindowGoesOn)
{
    ASSERT_TRUE(first->Table1->Locate(QStringLiteral("N"), 2, {}));
    first->Table1->Edit();
    first->Table1->SetFieldValues(QStringLiteral("Comment"), QStringLiteral("правится на первом месте"));

    ASSERT_TRUE(second->Table1->Locate(QStringLiteral("N"), 2, {}));
    reply(BoxAnswer::Yes);  // the delete warning
    QElapsedTimer refusal;
    refusal.start();
    second->SpeedButton4->click();
    EXPECT_LT(refusal.elapsed(), 2000) << "the refusal must not wait for the other desk";
    ASSERT_EQ(errorTexts().size(), 1);
    EXPECT_TRUE(errorTexts().front().startsWith(kLockedElsewhere)) << errorTexts().front().toStdString();

    // The refused desk still browses, and edits another record.
    EXPECT_EQ(second->Table1->State(), TableState::Browse);
    EXPECT_EQ(numberAt(*second), 2);
    EXPECT_EQ(second->Table1->RecordCount(), 7);
    second->BitBtn2->click();  // to the last record
    second->Table1->Prior();
    const int other = numberAt(*second);
    EXPECT_NE(other, 2);
    second->Table1->Edit();
    second->Table1->SetFieldValues(QStringLiteral("Comment"), QStringLiteral("второе место"));
    second->Table1->Post();
    EXPECT_EQ(errorTexts().size(), 1);

    first->Table1->Post();
    EXPECT_EQ(first->Table1->FieldValues(QStringLiteral("Comment")), QVariant(QStringLiteral("правится на первом месте")));
}

TEST_P(TwoDesks, APostAtOneDeskShowsInTheOthersGridAtItsNextClockTick)
{
    second->N13Click();  // name order
    ASSERT_TRUE(second->Table1->Locate(QStringLiteral("N"), 4, {}));
    tick(*second);  // settles what it has seen so far
    ASSERT_EQ(shownName(*second, 1), QVariant(QStringLiteral("ПЕТРОВ П П")));

    ASSERT_TRUE(first->Table1->Locate(QStringLiteral("N"), 1, {}));
    first->Table1->Edit();
    first->Table1->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ПЕТРОВА П П"));
    first->Table1->Post();

    // Only the notification's way through the server is waited for.
    QElapsedTimer clock;
    clock.start();
    while (shownName(*second, 1) != QVariant(QStringLiteral("ПЕТРОВА П П")) && clock.elapsed() < 1000) {
        QThread::msleep(10);
        tick(*second);
    }
    EXPECT_EQ(shownName(*second, 1), QVariant(QStringLiteral("ПЕТРОВА П П")));
    EXPECT_EQ(numberAt(*second), 4) << "the current record stays where it was";
    EXPECT_EQ(second->Table1->State(), TableState::Browse);
    EXPECT_TRUE(errorTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TwoDesks, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return storetest::engineName(test.param); });

}  // namespace
}  // namespace tarvik
