/*
 * Relays the notifications of one table to a list of views, in the order they registered.
 * SetDataSet moves the listener registration from the old table to the new one and the destructor
 * ends it, so a table is not left calling a dead source.
 */
#include "widgets/DataSource.h"

#include "directory/Table.h"

#include <algorithm>

namespace tarvik {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    if (table_)
        table_->RemoveListener(this);
}

void DataSource::SetDataSet(Table* table)
{
    if (table == table_)
        return;
    if (table_)
        table_->RemoveListener(this);
    table_ = table;
    if (table_)
        table_->AddListener(this);
    // Runs once table_ is switched, so a view that asks for DataSet() here gets the new table. The
    // signal follows after the views have been told.
    forEachView([](TableListener* view) { view->viewChanged(); });
    Q_EMIT dataSetChanged();
}

void DataSource::addView(TableListener* view)
{
    // Null and repeated views are ignored, so a view is told once per notification.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void DataSource::removeView(TableListener* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

// A view may unregister (or another register) while being told, so the
// calls go over a copy and skip views that left in the meantime.
template <typename Call>
void DataSource::forEachView(Call call)
{
    // A view added during the round is not in this copy and hears only the next notification.
    const std::vector<TableListener*> views = views_;
    for (TableListener* view : views) {
        if (std::find(views_.begin(), views_.end(), view) != views_.end())
            call(view);
    }
}

void DataSource::stateChanged()
{
    forEachView([](TableListener* view) { view->stateChanged(); });
}

void DataSource::viewChanged()
{
    forEachView([](TableListener* view) { view->viewChanged(); });
}

void DataSource::scrolled()
{
    forEachView([](TableListener* view) { view->scrolled(); });
}

void DataSource::recordChanged(std::optional<FieldId> field)
{
    forEachView([field](TableListener* view) { view->recordChanged(field); });
}

void DataSource::writePendingText()
{
    forEachView([](TableListener* view) { view->writePendingText(); });
}

}  // namespace tarvik
