#pragma once

#include "widgets/DataSource.h"

#include <QPointer>
#include <functional>

namespace tarvik {

class Table;
class TableListener;

// A view's tie to its data source: keeps the view registered with one source
// at a time (and with none once the view is gone), and tells the view when
// the source is rebound to another table.
class SourceBinding {
public:
    // `view` is the listener part of `owner`; `rebound` runs when the source
    // is bound to another table, and after every change of source.
    SourceBinding(QObject* owner, TableListener* view, std::function<void()> rebound);
    ~SourceBinding();
    SourceBinding(const SourceBinding&) = delete;
    SourceBinding& operator=(const SourceBinding&) = delete;

    void setSource(DataSource* source);
    DataSource* source() const { return source_; }
    // The bound table; null without a source or while the source has none.
    Table* table() const { return source_ ? source_->DataSet() : nullptr; }

private:
    QObject* owner_;       // Not owned: the view that holds this binding.
    TableListener* view_;  // Not owned: the same view, as the source's listener.
    std::function<void()> rebound_;
    QPointer<DataSource> source_;
};

}  // namespace tarvik
