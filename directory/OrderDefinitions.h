#pragma once

#include "store/Order.h"
#include "store/Record.h"

#include <QString>
#include <vector>

namespace tarvik {

// One index of the directory table: the fields it is keyed on, as the
// program names them, and the store order that serves it.
struct IndexDefinition {
    QString name;    // empty for the primary index
    QString fields;  // key field names joined by ";"
    std::vector<FieldId> keyFields;
    bool caseInsensitive = false;
    Order order = Order::Primary;
};

// The table's indexes in their defined order: primary (N), iPhone (NT),
// iName (FIO), iAddr (Ul;Ndo;Nko).
const std::vector<IndexDefinition>& indexDefinitions();

const IndexDefinition& indexFor(Order order);

// The index for a field list (names joined by ";", letter case ignored): the
// first whose list equals it, else the first whose list begins with it and
// ";". With `onlyCaseInsensitive` the other indexes are skipped. Null: none.
const IndexDefinition* chooseIndex(const QString& fieldList, bool onlyCaseInsensitive);

}  // namespace tarvik
