// A view's tie to its data source: which source a view hears, what it hears
// when the source changes tables, and that neither the view nor the source
// going first leaves the other holding a dangling view.
#include "BoundTable.h"

#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/SourceBinding.h"

namespace tarvik::testing {
namespace {

// A view that counts what it hears and how often it was told of a rebinding.
class Probe : public QObject, public TableListener {
public:
    int heard = 0;
    int rebound = 0;
    SourceBinding binding{this, this, [this] { ++rebound; }};

    void scrolled() override { ++heard; }
};

TEST(SourceBinding, AViewHearsOnlyTheSourceItIsBoundTo)
{
    BoundTable first(numberedSubscribers(3));
    BoundTable second(numberedSubscribers(3));
    Probe probe;

    probe.binding.setSource(&first.source);
    EXPECT_EQ(probe.rebound, 1);
    EXPECT_EQ(probe.binding.table(), first.table.get());
    first.table->Next();
    EXPECT_EQ(probe.heard, 1);

    probe.binding.setSource(&first.source);  // the same source again changes nothing
    EXPECT_EQ(probe.rebound, 1);

    probe.binding.setSource(&second.source);
    EXPECT_EQ(probe.rebound, 2);
    EXPECT_EQ(probe.binding.table(), second.table.get());
    first.table->Next();
    EXPECT_EQ(probe.heard, 1);
    second.table->Next();
    EXPECT_EQ(probe.heard, 2);

    // The old source no longer tells of its rebinding.
    first.source.SetDataSet(nullptr);
    EXPECT_EQ(probe.rebound, 2);
    second.source.SetDataSet(first.table.get());
    EXPECT_EQ(probe.rebound, 3);
    EXPECT_EQ(probe.binding.table(), first.table.get());

    probe.binding.setSource(nullptr);
    EXPECT_EQ(probe.rebound, 4);
    EXPECT_EQ(probe.binding.table(), nullptr);
    first.table->Next();
    EXPECT_EQ(probe.heard, 2);
}

TEST(SourceBinding, EitherSideMayGoFirst)
{
    BoundTable bound(numberedSubscribers(3));
    {
        Probe probe;
        probe.binding.setSource(&bound.source);
    }
    bound.table->Next();  // the source would call the view that is gone
    bound.source.SetDataSet(nullptr);

    Probe probe;
    {
        DataSource source;
        probe.binding.setSource(&source);
    }
    EXPECT_EQ(probe.binding.source(), nullptr);
    EXPECT_EQ(probe.binding.table(), nullptr);
}

// The bound controls show the table their source is bound to now.
TEST(SourceBinding, BoundControlsFollowTheirSourceToAnotherTable)
{
    BoundTable first(numberedSubscribers(2));
    BoundTable second({TempStore::row(7, QStringLiteral("ДРУГОЙ"), 4242, 1, 1, QStringLiteral("УЛИЦА"))});
    DBEdit edit;
    edit.SetDataSource(&first.source);
    edit.SetDataField(QStringLiteral("FIO"));
    DBGrid grid;
    grid.resize(400, 200);
    grid.SetDataSource(&first.source);
    ASSERT_EQ(edit.text(), QStringLiteral("АБОНЕНТ 001"));
    const int columns = grid.columnCount();
    ASSERT_GT(columns, 0);

    first.source.SetDataSet(nullptr);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(grid.columnCount(), 0);

    first.source.SetDataSet(second.table.get());
    EXPECT_EQ(edit.text(), QStringLiteral("ДРУГОЙ"));
    EXPECT_EQ(edit.maxLength(), second.table->FindField(QStringLiteral("FIO"))->Size);
    EXPECT_EQ(grid.columnCount(), columns);
    EXPECT_EQ(second.table->WindowSize(), grid.rowsShown());

    edit.SetDataSource(&second.source);
    grid.SetDataSource(&second.source);
    EXPECT_EQ(edit.GetDataSource(), &second.source);
    EXPECT_EQ(grid.GetDataSource(), &second.source);
    first.source.SetDataSet(first.table.get());
    EXPECT_EQ(edit.text(), QStringLiteral("ДРУГОЙ"));

    edit.SetDataSource(nullptr);
    EXPECT_EQ(edit.text(), QString());
    first.source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace tarvik::testing
