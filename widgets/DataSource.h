#pragma once

#include "directory/TableListener.h"

#include <QObject>
#include <vector>

namespace tarvik {

class Table;

// Binds views (the grid, bound edit boxes) to one table. It is the listener
// registered on the table and passes every notification on to its views.
// The views are called directly, not through Qt signals, so that a failure
// while a view writes its pending text reaches the table operation that asked
// for it (and stops a Post).
class DataSource : public QObject, private TableListener {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    Table* DataSet() const { return table_; }
    // Rebinds to another table (or none); every view then shows it afresh.
    void SetDataSet(Table* table);

    // Views registered here hear what the table tells. Not owned.
    void addView(TableListener* view);
    void removeView(TableListener* view);

Q_SIGNALS:
    // The table was bound or unbound.
    void dataSetChanged();

private:
    void stateChanged() override;
    void viewChanged() override;
    void scrolled() override;
    void recordChanged(std::optional<FieldId> field) override;
    void writePendingText() override;

    template <typename Call>
    void forEachView(Call call);

    Table* table_ = nullptr;  // Not owned: the main window owns the table.
    std::vector<TableListener*> views_;  // Not owned.
};

}  // namespace tarvik
