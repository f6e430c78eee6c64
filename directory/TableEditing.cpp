// The pending change: editing and inserting, storing and dropping it, and
// the values assigned to its fields.
#include "directory/TablePrivate.h"
#include "directory/ValueConversion.h"
#include "store/OrderKeys.h"
#include "store/RecordChanged.h"

namespace tarvik {

// ---- Private ----------------------------------------------------------------

void Table::Private::setState(TableState next)
{
    // Listeners hear about real changes only. Post, dropPending and Delete assign the state
    // directly instead, so that they can rebuild the window before anyone is told.
    if (state == next)
        return;
    state = next;
    notifyState();
}

void Table::Private::finishPendingEdit()
{
    requireOpen();
    if (state != TableState::Edit && state != TableState::Insert)
        return;
    // This must come before `modified` is tested: text still sitting in an edit box reaches the
    // record through a field assignment, which sets the flag. Asked later, the text would be
    // dropped as an unchanged edit.
    notifyWritePendingText();
    if (modified)
        post();
    else
        dropPending();
}

void Table::Private::post()
{
    requireOpen();
    if (state != TableState::Edit && state != TableState::Insert)
        throw named(QStringLiteral("Dataset not in edit or insert mode"));
    notifyWritePendingText();

    // A copy, so that a store error other than RecordChanged leaves the pending record, its
    // baseline and the state as they were, and the user can correct the values and post again.
    Record written = *pending;
    bool readBack = false;  // `written` is the record as the store holds it now
    if (state == TableState::Edit) {
        try {
            store->updateFields(written, changedFields());
        } catch (const RecordChanged&) {
            // The record moved on under the edit: the edit ends and the
            // record as it is now takes its place.
            dropPending();
            // Passed on after the pending edit is gone, so the caller learns that the values were
            // not stored while the table is already browsing.
            throw;
        }
        // Read back: fields left alone keep what was stored, and that places
        // the record.
        if (std::optional<Record> stored = store->readById(written.id)) {
            written = std::move(*stored);
            readBack = true;
        }
    } else {
        // The new record has no id until the store gives it one, and its neighbours are read from
        // the record carrying it.
        written.id = store->insert(written);
    }
    // Worked out before the resets below, because keptItsPlace compares with editedFrom.
    const bool keptPlace = readBack && keptItsPlace(written);
    // Stored: from here on the change is no longer pending, whatever the
    // reads that rebuild the window may raise.
    pending.reset();
    editedFrom.reset();
    insertedBefore.reset();
    modified = false;
    state = TableState::Browse;
    const int row = window.currentRow();
    try {
        if (keptPlace) {
            // Nothing to read again: the record takes its own row.
            readAhead.drop();
            window.replaceCurrent(written);
        } else {
            placeAt(written, inView(written), row);
        }
    } catch (...) {
        // The change is stored but its surroundings could not be read. An empty window replaces
        // rows that may no longer be true, and the views hear of it before the error goes on.
        window.clear();
        eof = true;
        notifyState();
        notifyView();
        throw;
    }
    notifyState();
    notifyView();
}

bool Table::Private::keptItsPlace(const Record& written) const
{
    // Any doubt answers no, which costs a rebuild of the window; a wrong yes would leave the
    // record among rows that are not its neighbours. Both copies must carry their stored keys, and
    // an insertion has no earlier place to keep.
    if (!editedFrom || editedFrom->id != written.id || !editedFrom->storedKeys || !written.storedKeys ||
        window.hasInsertionSlot() || !inView(written))
        return false;
    return orderKeyValues(index->order, *editedFrom) == orderKeyValues(index->order, written);
}

std::vector<FieldId> Table::Private::changedFields() const
{
    std::vector<FieldId> changed;
    for (int i = 0; i < kFieldCount; ++i) {
        // Values are compared, not assignments: a field changed from A to B and back to A is not
        // written. Without a baseline every field counts as changed.
        if (!editedFrom || pending->values[i] != editedFrom->values[i])
            changed.push_back(static_cast<FieldId>(i));
    }
    return changed;
}

void Table::Private::dropPending()
{
    // What the second half needs is copied first, since the resets wipe it. They come before the
    // reads, so a failing read cannot leave the change pending.
    const TableState was = state;
    const int row = window.currentRow();
    const std::optional<Record> before = insertedBefore;
    const std::int64_t editedId = was == TableState::Edit && pending ? pending->id : 0;
    pending.reset();
    editedFrom.reset();
    insertedBefore.reset();
    modified = false;
    state = TableState::Browse;

    if (was == TableState::Insert) {
        // Arranging around the record that was current closes the slot the new one had taken and
        // puts that record on the slot's row. Without such a record the view was empty when the
        // insertion began.
        if (before)
            arrangeAround(*before, row);
        else
            window.clear();
        eof = window.isEmpty();
    } else if (was == TableState::Edit) {
        store->releaseLock();
        const std::optional<Record> fresh = store->readById(editedId);
        // Read again because the stored record may differ from the one the edit began with. If it
        // is gone or filtered out, its old place decides which neighbour becomes current.
        if (fresh && inView(*fresh))
            window.replaceCurrent(*fresh);
        else
            placeAt(window.current(), false, row);
    }
    notifyState();
    notifyView();
}

// ---- Editing ------------------------------------------------------------------

bool Table::Modified() const { return d->modified; }

void Table::Insert()
{
    d->finishPendingEdit();
    d->requireWritable();
    Record fresh;
    // Remembered before the slot goes in, because afterwards the current row belongs to the new
    // record. Cancelling and the approximate position both depend on it.
    d->insertedBefore = d->window.isEmpty() ? std::nullopt : std::optional<Record>(d->window.current());
    d->window.insertBeforeCurrent(fresh);
    d->pending = fresh;
    d->modified = false;
    d->eof = false;
    // Views are notified from here and may ask for the current record at once, so the pending
    // record has to be in place already.
    d->setState(TableState::Insert);
    d->notifyView();
}

void Table::Edit()
{
    d->requireOpen();
    if (d->state == TableState::Edit || d->state == TableState::Insert)
        return;
    if (d->window.isEmpty()) {
        Insert();
        return;
    }
    d->finishPendingEdit();
    d->requireWritable();
    // Locked first, so the values read are the ones the edit starts from.
    const std::int64_t id = d->window.current().id;
    d->store->lockRecord(id);
    const std::optional<Record> fresh = d->store->readById(id);
    if (!fresh) {
        // Without this the failed edit would leave the lock held, since the state is still Browse
        // and Cancel would do nothing.
        d->store->releaseLock();
        throw d->named(QStringLiteral("Record not found"));
    }
    // Three copies with separate roles: the window row shows the fresh values, `pending` takes the
    // assignments and `editedFrom` stays unchanged for changedFields to compare with.
    d->window.replaceCurrent(*fresh);
    d->pending = *fresh;
    d->editedFrom = *fresh;
    d->modified = false;
    d->setState(TableState::Edit);
    d->notifyRecord(std::nullopt);
}

void Table::Post() { d->post(); }

void Table::Cancel()
{
    // Views are not asked for their unwritten text here, so what was typed goes with the edit.
    d->requireOpen();
    if (d->state == TableState::Edit || d->state == TableState::Insert)
        d->dropPending();
}

void Table::Delete()
{
    d->requireOpen();
    // A new record is not stored yet, so dropping it is all there is to delete.
    if (d->state == TableState::Insert) {
        d->dropPending();
        return;
    }
    if (d->window.isEmpty())
        throw d->named(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->requireWritable();
    const Record removed = d->window.current();
    const int row = d->window.currentRow();
    // Comes before the resets, so when the store refuses, an edit in progress is still there. Once
    // the record is removed, its unsaved values are discarded without a post.
    d->store->remove(removed.id);
    d->pending.reset();
    d->editedFrom.reset();
    d->modified = false;
    const bool wasEditing = d->state == TableState::Edit;
    d->state = TableState::Browse;
    d->placeAt(removed, false, row);
    if (wasEditing)
        d->notifyState();
    d->notifyView();
}

void Table::FinishPendingEdit() { d->finishPendingEdit(); }

// ---- Field values ---------------------------------------------------------------

QVariant Table::FieldValues(const QString& field) const
{
    const FieldId id = d->fieldByName(field).id;
    d->requireOpen();
    const Record* record = CurrentRecord();
    return record ? (*record)[id] : QVariant();
}

void Table::SetFieldValues(const QString& field, const QVariant& value)
{
    const Field& target = d->fieldByName(field);
    d->requireOpen();
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw d->named(QStringLiteral("Dataset not in edit or insert mode"));
    (*d->pending)[target.id] = convertAssignedValue(target, value);
    // Reached once the conversion has succeeded; if it throws, the field keeps its value. The flag
    // is set even for an equal value, and changedFields leaves that field out when posting.
    d->modified = true;
    d->notifyRecord(target.id);
}

void Table::SetEditText(FieldId field, const QString& text)
{
    const Field& target = d->fieldById(field);
    d->requireOpen();
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw d->named(QStringLiteral("Dataset not in edit or insert mode"));
    (*d->pending)[target.id] = convertEditText(target, text);
    // This flag is what lets finishPendingEdit see text that a view wrote when asked for it, and
    // post it instead of dropping the edit.
    d->modified = true;
    d->notifyRecord(target.id);
}

QString Table::FieldText(FieldId field) const
{
    const Record* record = CurrentRecord();
    return record ? textOf((*record)[field]) : QString();
}

const Record* Table::CurrentRecord() const
{
    // The pending record comes first, so fields read during an edit or insertion give the assigned
    // values and not those of the window row.
    if (d->pending)
        return &*d->pending;
    if (d->window.isEmpty())
        return nullptr;
    return &d->window.current();
}

}  // namespace tarvik
