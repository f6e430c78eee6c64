/*
 * Holds the table's definition, opens and closes its store, and passes events on to the bound
 * views. Open() turns the configured location into a store and hands it to OpenOn(), which settles
 * the index and filter, reads the first rows and only then enters Browse. Faults in stored values
 * gather in metFaults while rows are read and are told at the next notification that reports them.
 * Close() discards a pending change without storing it, so callers that want it kept must finish
 * it first.
 */
#include "directory/Table.h"

#include "directory/FieldDefinitions.h"
#include "directory/TablePrivate.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvik {

// ---- Private: messages and fields ----------------------------------------

void Table::Private::requireOpen() const
{
    if (!store)
        throw named(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Reads through store, so the table must be known to be open before this is called.
void Table::Private::requireWritable() const
{
    if (store->readOnly())
        throw named(QStringLiteral("Cannot modify a read-only dataset"));
}

// The pointer leads into the fields vector; after MoveField() it may stand for another field.
Field* Table::Private::findField(const QString& fieldName)
{
    for (Field& f : fields) {
        if (f.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

Field& Table::Private::fieldByName(const QString& fieldName)
{
    if (Field* f = findField(fieldName))
        return *f;
    throw named(QStringLiteral("Field '%1' not found").arg(fieldName));
}

const Field& Table::Private::fieldById(FieldId id) const
{
    return *std::find_if(fields.begin(), fields.end(), [id](const Field& f) { return f.id == id; });
}

// ---- Private: notifications ----------------------------------------------
// A copy of the list is walked so that a view may unbind itself while it hears.

void Table::SetValueFaultReporter(ValueFaultReporter reporter)
{
    d->faultReporter = std::move(reporter);
}

void Table::Private::reportValueFaults()
{
    // The list is emptied before the walk, so a reporter that sets off another notification starts
    // from an empty list and repeats nothing.
    for (const ValueFault& fault : std::exchange(metFaults, {})) {
        if (reportedFaults.contains({fault.id, int(fault.field)}))
            continue;
        // Marked before the reporter is looked at, so a fault met while none is set is not told
        // later either.
        reportedFaults.insert({fault.id, int(fault.field)});
        if (faultReporter)
            faultReporter(fault.message);
    }
}

void Table::Private::dropStore()
{
    store.reset();
    metFaults.clear();
}

void Table::Private::notifyState()
{
    reportValueFaults();
    for (TableListener* l : std::vector<TableListener*>(listeners))
        l->stateChanged();
}

void Table::Private::notifyView()
{
    reportValueFaults();
    for (TableListener* l : std::vector<TableListener*>(listeners))
        l->viewChanged();
}

void Table::Private::notifyScrolled()
{
    reportValueFaults();
    for (TableListener* l : std::vector<TableListener*>(listeners))
        l->scrolled();
}

void Table::Private::notifyRecord(std::optional<FieldId> field)
{
    reportValueFaults();
    for (TableListener* l : std::vector<TableListener*>(listeners))
        l->recordChanged(field);
}

void Table::Private::notifyWritePendingText()
{
    // A view may put its typed text into the pending record here, which sets modified; callers
    // must read that flag afterwards.
    for (TableListener* l : std::vector<TableListener*>(listeners))
        l->writePendingText();
}

// ---- Definition ----------------------------------------------------------

Table::Table(StoreOpener openStore, QString name) : d(std::make_unique<Private>())
{
    d->openStore = std::move(openStore);
    d->name = std::move(name);
    d->fields = directoryFields();
}

Table::~Table() = default;

QString Table::Name() const { return d->name; }
QString Table::DatabaseName() const { return d->databaseName; }
void Table::SetDatabaseName(const QString& name) { d->databaseName = name; }
QString Table::TableName() const { return d->tableName; }
void Table::SetTableName(const QString& name) { d->tableName = name; }
void Table::SetDatabasePath(const QString& path) { d->databasePath = path; }

// ---- Opening, closing, counting ------------------------------------------

bool Table::Active() const { return d->store != nullptr; }

void Table::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void Table::Open()
{
    if (d->store)
        return;
    const QString path = d->databasePath.isEmpty() ? resolveDatabaseLocation(d->databaseName) : d->databasePath;
    OpenOn(d->openStore(path));
}

void Table::OpenOn(std::unique_ptr<Store> store)
{
    if (d->store || !store)
        return;
    // Index and filter are settled before the store is taken, so a fault in either leaves the
    // table closed.
    const IndexDefinition* index =
        d->indexFieldNames.isEmpty() ? &indexFor(Order::Primary) : chooseIndex(d->indexFieldNames, false);
    if (!index)
        throw d->named(QStringLiteral("No index for fields '%1'").arg(d->indexFieldNames));
    if (d->filtered)
        d->compileStoredFilter();
    d->store = std::move(store);
    // Set before the first read, so faults in the opening rows are gathered too.
    d->store->setValueFaultSink([this](const ValueFault& fault) { d->metFaults.push_back(fault); });
    d->index = index;
    d->lookupPath.drop();
    try {
        // Taken before the rows are read: a write landing in between then shows as a change at the
        // next poll instead of being missed.
        d->seenChanges = d->store->changeCounter();
        d->showFirst();
    } catch (...) {
        // Without this, a failed first read would leave Active() true while state is still
        // Inactive.
        d->dropStore();
        d->window.clear();
        throw;
    }
    d->state = TableState::Browse;
    d->modified = false;
    d->notifyState();
}

void Table::Close()
{
    if (!d->store)
        return;
    // Closing the store's connection also gives up a record lock held for an edit.
    d->pending.reset();
    d->editedFrom.reset();
    d->insertedBefore.reset();
    d->modified = false;
    d->dropStore();
    d->window.clear();
    d->readAhead.drop();
    d->eof = true;
    d->lookupPath.drop();
    d->state = TableState::Inactive;
    d->notifyState();
}

int Table::RecordCount()
{
    d->requireOpen();
    const std::int64_t n = d->store->count();
    if (n < 0)
        return -1;
    // Counts too large for int stop at its maximum: 3000000000 gives 2147483647.
    return int(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
}

// ---- Fields ---------------------------------------------------------------

int Table::FieldCount() const { return int(d->fields.size()); }
// An index out of range makes at() throw std::out_of_range; a negative one becomes a huge size_t
// and ends the same way.
Field& Table::Fields(int index) { return d->fields.at(size_t(index)); }
const Field& Table::Fields(int index) const { return d->fields.at(size_t(index)); }
Field* Table::FindField(const QString& name) { return d->findField(name); }
Field& Table::FieldByName(const QString& name) { return d->fieldByName(name); }

Field& Table::FieldById(FieldId id)
{
    return *std::find_if(d->fields.begin(), d->fields.end(), [id](const Field& f) { return f.id == id; });
}

void Table::MoveField(int from, int to)
{
    const int count = FieldCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    Field moved = d->fields[size_t(from)];
    d->fields.erase(d->fields.begin() + from);
    // `to` is the place after the removal: in A B C D, moving 0 to 2 leaves B C D, then gives B C
    // A D.
    d->fields.insert(d->fields.begin() + to, std::move(moved));
}

// ---- Bound views ----------------------------------------------------------

void Table::AddListener(TableListener* listener)
{
    // Null is ignored, and a listener added twice is kept once, so it hears each event once.
    if (listener && std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void Table::RemoveListener(TableListener* listener)
{
    d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), listener), d->listeners.end());
}

}  // namespace tarvik
