// Orders, lookups and filters of the view.
#include "directory/FilterCompiler.h"
#include "directory/TablePrivate.h"

#include <QStringList>

namespace tarvik {

// ---- Orders -------------------------------------------------------------------

QString Table::IndexFieldNames() const { return d->indexFieldNames; }

Order Table::CurrentOrder() const { return d->index->order; }

void Table::SetIndexFieldNames(const QString& fields)
{
    // While closed the text is kept unchecked, with no index chosen and no views notified.
    if (!d->store) {
        d->indexFieldNames = fields;
        return;
    }
    d->finishPendingEdit();
    if (fields == d->indexFieldNames)
        return;
    // An empty text selects the primary order; it is not an error.
    const IndexDefinition* chosen = fields.isEmpty() ? &indexFor(Order::Primary) : chooseIndex(fields, false);
    if (!chosen)
        throw d->named(QStringLiteral("No index for fields '%1'").arg(fields));

    const IndexDefinition* previous = d->index;
    // Switched before the rows are read, because arrangeAround reads through `index`. If that
    // fails, the old index returns, so the order still matches the rows in the window. The field
    // names are assigned last for the same reason.
    d->index = chosen;
    d->readAhead.drop();
    if (!d->window.isEmpty()) {
        try {
            d->arrangeAround(d->window.current(), d->window.currentRow());
        } catch (...) {
            d->index = previous;
            throw;
        }
    }
    d->indexFieldNames = fields;
    d->notifyView();
}

// ---- Locate --------------------------------------------------------------------

namespace {

std::vector<QVariant> keyValues(const QVariant& value, size_t count)
{
    // A list supplies one value per field, and anything else counts as a single value. A plain
    // value for two fields therefore gives 1 against 2, which Locate rejects.
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::vector<QVariant>(list.begin(), list.end());
    }
    return std::vector<QVariant>(count == 0 ? 0 : 1, value);
}

}  // namespace

bool Table::Locate(const QString& fields, const QVariant& value, LocateOptions options)
{
    d->finishPendingEdit();

    std::vector<const Field*> keyFields;
    for (const QString& name : fields.split(QLatin1Char(';'))) {
        keyFields.push_back(&d->fieldByName(name.trimmed()));
    }
    const std::vector<QVariant> values = keyValues(value, keyFields.size());
    if (values.size() != keyFields.size()) {
        // Names the first field left without a value: one value for two fields points at the
        // second. With too many values the index is held to the last field.
        const Field* short_ = keyFields[std::min(values.size(), keyFields.size() - 1)];
        throw Error(QStringLiteral("Invalid value for field '%1'").arg(short_->DisplayName()));
    }

    const LocatePath path = chooseLocatePath(*d->index, keyFields, options.caseInsensitive);
    const Condition match = buildLocateMatch(path, keyFields, values, options.caseInsensitive, options.partialKey);

    // Limited to an unfiltered view, because readAroundMatch is given the match alone and its
    // neighbours could include rows that a filter hides.
    if (path.kind == LocatePathKind::CurrentOrder && !d->activeFilter()) {
        // Along the view's own index the record found is the first from the
        // match's least key: it and the rows around it come in one go.
        const int room = d->window.capacity() - 1;
        const int above = d->centreRow();
        // One more than the rows below, since the match itself leads `after`. With a capacity of
        // 10, 4 rows are asked for above and 6 from the match on; taking the match out leaves the
        // 5 below that arrangeWith expects.
        if (std::optional<Store::Around> around =
                d->store->readAroundMatch(d->index->order, match, above, room - above + 1)) {
            Record found = std::move(around->after.front());
            around->after.erase(around->after.begin());
            d->eof = false;
            d->arrangeWith(std::move(found), std::move(*around), above);
            d->notifyView();
            return true;
        }
    }

    std::optional<Record> found;
    if (path.kind == LocatePathKind::OtherIndex) {
        // This finds the first match in the other index's order, which need not be the first in
        // the view's. The window is then built around it in the view's own order.
        const SecondAccessPath& second =
            d->lookupPath.open(keyFields, options.caseInsensitive, path.index, d->activeFilter());
        found = d->store->findFirst(second.index()->order, match, second.filter());
    } else {
        found = d->store->findFirst(d->index->order, match, d->activeFilter());
    }
    // Nothing found leaves the current record, the window and eof as they were, though a pending
    // edit has been finished.
    if (!found)
        return false;

    d->eof = false;
    d->arrangeAround(std::move(*found), d->centreRow());
    d->notifyView();
    return true;
}

// ---- Filters -------------------------------------------------------------------

QString Table::Filter() const { return d->filterText; }
bool Table::Filtered() const { return d->filtered; }

std::optional<Condition> Table::Private::compileFilter(const QString& text)
{
    const FilterCompiler compiler([this](const QString& fieldName) -> const Field* { return findField(fieldName); },
                                  name);
    return compiler.compile(text);
}

void Table::Private::compileStoredFilter()
{
    // The flag is set after compiling, so a text that fails stays uncompiled and raises its
    // message again at the next attempt.
    if (filterCompiled)
        return;
    filterCondition = compileFilter(filterText);
    filterCompiled = true;
}

void Table::SetFilter(const QString& text)
{
    if (!d->store) {
        d->filterText = text;
        d->filterCompiled = false;
        return;
    }
    d->finishPendingEdit();
    if (text != d->filterText) {
        // Compiled before anything changes: a text that fails leaves the
        // previous text and condition in force.
        d->filterCondition = d->compileFilter(text);
        d->filterText = text;
        d->filterCompiled = true;
        if (d->filtered) {
            // The second access path was opened with the old condition and the read-ahead was read
            // through it, so neither fits the new one. With filtering off the view does not depend
            // on the condition, and both can stay.
            d->lookupPath.drop();
            d->readAhead.drop();
        }
    }
    // Assigning the same text again also returns to the first record while filtering is on.
    if (d->filtered) {
        d->showFirst();
        d->notifyView();
    }
}

void Table::SetFiltered(bool on)
{
    if (!d->store) {
        d->filtered = on;
        return;
    }
    d->finishPendingEdit();
    if (on != d->filtered) {
        // Compiled before the switch is set, so a text that fails leaves the view unfiltered with
        // its rows untouched.
        if (on)
            d->compileStoredFilter();
        d->filtered = on;
        d->lookupPath.drop();
        d->readAhead.drop();
    }
    d->showFirst();
    d->notifyView();
}

}  // namespace tarvik
