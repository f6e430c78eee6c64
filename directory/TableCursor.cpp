// Moving through the view and keeping the window of rows around the current
// record. Every read is a keyset read from a record at hand: no offsets, no
// ranks, never the whole table.
#include "directory/TablePrivate.h"

#include <algorithm>

namespace tarvik {

// ---- Private: reads and window building -----------------------------------

const Condition* Table::Private::activeFilter() const
{
    // Null means no restriction, both when filtering is off and when it is on without a condition.
    // The pointer leads into filterCondition, so it must not be kept across a change of the
    // filter.
    return filtered && filterCondition ? &*filterCondition : nullptr;
}

bool Table::Private::inView(const Record& record) const
{
    const Condition* filter = activeFilter();
    return !filter || filter->test(record);
}

std::vector<Record> Table::Private::readAfter(const Record* from, int limit)
{
    // Callers pass differences of row counts as limits, so nothing wanted is answered here without
    // asking the store. A null `from` starts at the top of the view.
    if (limit <= 0)
        return {};
    return store->read(index->order, from, Direction::Forward, activeFilter(), limit);
}

std::vector<Record> Table::Private::readBefore(const Record* from, int limit)
{
    if (limit <= 0)
        return {};
    // Backward rows come nearest first: the record just before `from` leads, and with a null
    // `from` the last record of the view does.
    return store->read(index->order, from, Direction::Backward, activeFilter(), limit);
}

Record* Table::Private::readNext(const Record& last)
{
    // The read-ahead gets the id it must follow on from, a way to ask for the store's change
    // counter and a way to read more rows. Next takes a null result as the end of the view.
    return readAhead.next(
        last.id, [this] { return store->changeCounter(); }, [&](int limit) { return readAfter(&last, limit); });
}

// Every rebuild of the window drops the read-ahead: the view around it may
// have changed (a write, Refresh, another order or filter).

void Table::Private::showFirst()
{
    readAhead.drop();
    window.showFromTop(readAfter(nullptr, window.capacity()));
    eof = window.isEmpty();
}

void Table::Private::showLast()
{
    readAhead.drop();
    std::vector<Record> rows = readBefore(nullptr, window.capacity());
    // The backward read brings the last record first, while the window wants view order: with
    // three rows over records 1 to 9, the read gives 9, 8, 7 and the window gets 7, 8, 9.
    std::reverse(rows.begin(), rows.end());
    window.showFromBottom(std::move(rows));
    eof = true;
}

// Reads only the rows the window shows: those above the wanted row, then
// the rest below; only near the end of the view, where too few come below,
// more are read above.
void Table::Private::arrangeAround(Record anchor, int wantedRow)
{
    // The rows left beside the anchor. With a capacity of 10 and wanted row 4 that is 9: 4 above
    // and 5 below. The clamp needs a capacity of at least one, and it turns the -1 that placeAt
    // can pass into 0.
    const int room = window.capacity() - 1;
    const int above = std::clamp(wantedRow, 0, room);
    Store::Around around = store->readAround(index->order, anchor, activeFilter(), above, room - above);
    arrangeWith(std::move(anchor), std::move(around), wantedRow);
}

void Table::Private::arrangeWith(Record anchor, Store::Around around, int wantedRow)
{
    readAhead.drop();
    const int room = window.capacity() - 1;
    const int above = std::clamp(wantedRow, 0, room);
    // Only near an end of the view, where one side runs short, is the other
    // read further.
    std::vector<Record>& before = around.before;
    std::vector<Record>& after = around.after;
    // Too few above but all that were asked for below: the view starts close by, so the shortfall
    // is read further down. With a capacity of 10 and wanted row 4, 1 row above and 5 below lead
    // to 3 more below, and 1 + 1 + 8 fills the window. Were the rows below short as well, the view
    // would have ended on both sides.
    if (int(before.size()) < above && int(after.size()) == room - above) {
        const std::vector<Record> more = readAfter(after.empty() ? &anchor : &after.back(), above - int(before.size()));
        after.insert(after.end(), more.begin(), more.end());
    }
    const int missing = room - int(before.size()) - int(after.size());
    // The opposite case, counted after the step above: with 4 rows above and 2 below in a window
    // of 10, 3 more are read above. Both lists run nearest first, so back() is the farthest row
    // and the right place to read on from; an empty list reads on from the anchor.
    if (missing > 0 && int(before.size()) == above) {
        const std::vector<Record> more = readBefore(before.empty() ? &anchor : &before.back(), missing);
        before.insert(before.end(), more.begin(), more.end());
    }
    window.arrange(std::move(before), std::move(anchor), std::move(after), wantedRow);
}

void Table::Private::placeAt(Record record, bool stillInView, int wantedRow)
{
    readAhead.drop();
    eof = false;
    if (stillInView) {
        arrangeAround(record, wantedRow);
        return;
    }
    // The record serves as a place in the order here, so it need not be stored or pass the filter
    // any more. Delete relies on this when it passes the record it has just removed.
    if (auto next = readAfter(&record, 1); !next.empty()) {
        arrangeAround(next.front(), wantedRow);
        return;
    }
    if (auto previous = readBefore(&record, 1); !previous.empty()) {
        // The record before stood one row higher, so it keeps its own row: after a delete on row 4
        // it stays on row 3.
        arrangeAround(previous.front(), wantedRow - 1);
        return;
    }
    // Nothing on either side: the view is empty, and an empty view counts as being at its end.
    window.clear();
    eof = true;
}

void Table::Private::fillWindow()
{
    readAhead.drop();
    if (window.missing() > 0) {
        if (const Record* last = window.lastStored())
            window.append(readAfter(last, window.missing()));
    }
    // Counted again after the append, so rows are read above only for what the end of the view
    // left unfilled below.
    if (window.missing() > 0) {
        if (const Record* first = window.firstStored())
            window.prepend(readBefore(first, window.missing()));
    }
}

// ---- Cursor ---------------------------------------------------------------

TableState Table::State() const { return d->state; }
// Reaching the last record with Next does not set this; it takes a further Next that finds
// nothing. Last sets it at once.
bool Table::Eof() const { return d->eof; }
bool Table::IsEmpty() const { return d->window.isEmpty(); }

void Table::First()
{
    // The pending change is settled before the cursor moves. If storing it throws, the move does
    // not take place and the error reaches the caller.
    d->finishPendingEdit();
    d->showFirst();
    d->notifyView();
}

void Table::Last()
{
    d->finishPendingEdit();
    d->showLast();
    d->notifyView();
}

void Table::Next()
{
    d->finishPendingEdit();
    // Tested after the pending edit is finished, because a post can rebuild the window and change
    // eof.
    if (d->eof)
        return;
    WindowOfRows& w = d->window;
    if (w.isEmpty()) {
        d->eof = true;
        return;
    }
    if (w.currentRow() < w.size() - 1) {
        w.setCurrentRow(w.currentRow() + 1);
    } else {
        // The current record is on the window's last row, so the one after it must come from the
        // read-ahead. It is moved out into the window, which scrolls by one row instead of being
        // rebuilt.
        Record* next = d->readNext(w.current());
        if (!next) {
            d->eof = true;
            return;
        }
        w.scrollForward(std::move(*next));
    }
    d->notifyScrolled();
}

void Table::Prior()
{
    d->finishPendingEdit();
    WindowOfRows& w = d->window;
    if (w.isEmpty())
        return;
    // Cleared even when no earlier record exists: after a Next that ran into the end of a
    // one-record view, Prior stays on that record but is no longer at the end.
    d->eof = false;
    if (w.currentRow() > 0) {
        w.setCurrentRow(w.currentRow() - 1);
    } else {
        const std::vector<Record> previous = d->readBefore(&w.current(), 1);
        if (previous.empty())
            return;
        w.scrollBackward(previous.front());
    }
    d->notifyScrolled();
}

void Table::MoveBy(int distance)
{
    d->finishPendingEdit();
    WindowOfRows& w = d->window;
    if (distance == 0 || w.isEmpty())
        return;
    const int row = w.currentRow();
    // Counted in window rows and may fall outside them. With 10 rows and the current one on row 7,
    // moving by 5 gives 12, which is 3 records past row 9; from row 2, moving by -5 gives -3,
    // which is 3 records before row 0.
    const int target = row + distance;
    if (distance < 0)
        d->eof = false;
    if (target >= 0 && target < w.size()) {
        w.setCurrentRow(target);
        d->notifyScrolled();
        return;
    }
    // The target lies beyond the window: read on from its edge, then show
    // the record reached on the row the current one had (a page turned).
    std::optional<Record> reached;
    if (distance > 0) {
        const int needed = target - (w.size() - 1);
        const std::vector<Record> more = d->readAfter(&w.row(w.size() - 1), needed);
        // The farthest record read is the target, or the last one there is when the view ends
        // sooner. With nothing beyond the window, its edge row is taken.
        reached = more.empty() ? w.row(w.size() - 1) : more.back();
        if (int(more.size()) < needed)
            d->eof = true;
    } else {
        const int needed = -target;
        const std::vector<Record> more = d->readBefore(&w.row(0), needed);
        reached = more.empty() ? w.row(0) : more.back();
    }
    d->arrangeAround(*reached, row);
    d->notifyView();
}

std::optional<Bookmark> Table::GetBookmark() const
{
    // A bookmark holds just the record's id, which a new record gets when it is posted, so there
    // is none to give during an insertion.
    if (!d->store || d->window.isEmpty() || d->state == TableState::Insert)
        return std::nullopt;
    return Bookmark{d->window.current().id};
}

void Table::GotoBookmark(const std::optional<Bookmark>& bookmark)
{
    if (!bookmark)
        return;
    d->finishPendingEdit();
    const std::optional<Record> record = d->store->readById(bookmark->id);
    // A record that is gone and one that the filter hides are reported alike, before the window or
    // eof is touched.
    if (!record || !d->inView(*record))
        throw d->named(QStringLiteral("Record not found"));
    d->eof = false;
    d->arrangeAround(*record, d->centreRow());
    d->notifyView();
}

void Table::Refresh()
{
    d->finishPendingEdit();
    d->readAhead.drop();
    WindowOfRows& w = d->window;
    if (w.isEmpty()) {
        d->showFirst();
    } else {
        // If the record has gone or no longer passes the filter, this older copy still tells
        // placeAt where it stood, and the record after that place becomes current.
        const Record old = w.current();
        const std::optional<Record> fresh = d->store->readById(old.id);
        const bool present = fresh && d->inView(*fresh);
        d->placeAt(present ? *fresh : old, present, w.currentRow());
    }
    d->notifyView();
}

bool Table::RefreshIfChanged()
{
    // Limited to browsing, because Refresh finishes a pending edit and a mere check for changes
    // must not post what the user is still typing.
    if (!d->store || d->state != TableState::Browse)
        return false;
    try {
        const std::uint64_t changes = d->store->changeCounter();
        if (changes == d->seenChanges)
            return false;
        // Noted before the rows are read, so a write that arrives during the refresh still differs
        // from it at the next check.
        d->seenChanges = changes;
        Refresh();
        return true;
    } catch (const Error&) {
        return false;
    }
}

// ---- The window for a bound grid --------------------------------------------

void Table::SetWindowSize(int rows)
{
    d->window.setCapacity(rows);
    // The current record stays and only missing rows are read around it. While closed, the
    // capacity alone changes.
    if (d->store && !d->window.isEmpty())
        d->fillWindow();
    d->notifyView();
}

int Table::WindowSize() const { return d->window.capacity(); }
int Table::WindowRowCount() const { return d->window.size(); }
int Table::CurrentRow() const { return d->window.currentRow(); }

const Record& Table::WindowRow(int row) const
{
    // The result is a reference, so rows outside the window need a lasting empty record to refer
    // to.
    static const Record none;
    if (row < 0 || row >= d->window.size())
        return none;
    // The current row shows the values assigned so far, while the window still holds the row as it
    // was read.
    if (row == d->window.currentRow() && d->pending)
        return *d->pending;
    return d->window.row(row);
}

void Table::SetCurrentRow(int row)
{
    d->finishPendingEdit();
    WindowOfRows& w = d->window;
    if (w.isEmpty())
        return;
    // Clamped against the window as it is after the pending edit was finished, since a post may
    // have changed its rows.
    const int target = std::clamp(row, 0, w.size() - 1);
    d->eof = false;
    if (target == w.currentRow())
        return;
    w.setCurrentRow(target);
    d->notifyScrolled();
}

double Table::ApproximatePosition()
{
    if (!d->store || d->window.isEmpty())
        return 0.0;
    // A new record has no place in the order yet: the record it stands before
    // stands for it.
    const Record* at = &d->window.current();
    if (d->state == TableState::Insert) {
        // An insertion into an empty view has no neighbour to measure by.
        if (!d->insertedBefore)
            return 0.0;
        at = &*d->insertedBefore;
    }
    return std::clamp(d->store->estimatePosition(d->index->order, *at, d->activeFilter()), 0.0, 1.0);
}

void Table::MoveToApproximatePosition(double fraction)
{
    d->finishPendingEdit();
    if (fraction <= 0.0) {
        d->showFirst();
    } else if (fraction >= 1.0) {
        d->showLast();
    } else {
        const std::optional<Record> near = d->store->recordNear(d->index->order, fraction, d->activeFilter());
        // Without a record near the fraction, the closer end is shown: 0.3 goes to the first
        // record, 0.5 and above to the last.
        if (!near && fraction < 0.5) {
            d->showFirst();
        } else if (!near) {
            d->showLast();
        } else {
            d->eof = false;
            d->arrangeAround(*near, d->centreRow());
        }
    }
    d->notifyView();
}

}  // namespace tarvik
