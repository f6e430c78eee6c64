#pragma once

#include "directory/Field.h"
#include "directory/OrderDefinitions.h"
#include "store/Condition.h"

#include <QVariant>
#include <optional>
#include <vector>

namespace tarvik {

// How Locate searches: along the view's own index (a), through another index
// (b), or by examining the view in its order (c).
enum class LocatePathKind { CurrentOrder, OtherIndex, Scan };

struct LocatePath {
    LocatePathKind kind = LocatePathKind::Scan;
    const IndexDefinition* index = nullptr;  // the index searched; the view's own for a scan
};

// Chooses the access path for key fields and the case option, given the index
// that orders the view.
LocatePath chooseLocatePath(const IndexDefinition& current, const std::vector<const Field*>& keyFields,
                            bool caseInsensitive);

// The condition a record must satisfy to match the key values (one per key
// field) along `path`. Paths a and b convert the values as FieldValues does
// ("Invalid value for field '%s'"), compare texts by the index's case rule
// and cut them to the field width; the scan reads integer texts by the
// whole-number rule ("'%s' is not a valid integer value") and compares texts
// by the case option. With `partialKey` a text in the last key field is a
// prefix; integers always match whole.
Condition buildLocateMatch(const LocatePath& path, const std::vector<const Field*>& keyFields,
                           const std::vector<QVariant>& values, bool caseInsensitive, bool partialKey);

// The second access path of path b, kept between lookups: the index chosen
// for the key fields and case option, and the filter condition it was opened
// with (the store keeps the statement prepared for that pair). It is reused while lookups ask for the same key
// fields and case option; the table drops it when the filter is switched or
// changed while on.
class SecondAccessPath {
public:
    // The path for these key fields and case option, opened anew when they
    // differ from the kept one.
    const SecondAccessPath& open(const std::vector<const Field*>& keyFields, bool caseInsensitive,
                                 const IndexDefinition* index, const Condition* filter);
    void drop() { index_ = nullptr; }
    bool isOpen() const { return index_ != nullptr; }

    const IndexDefinition* index() const { return index_; }
    const Condition* filter() const { return filter_ ? &*filter_ : nullptr; }

private:
    std::vector<FieldId> keyFields_;
    bool caseInsensitive_ = false;
    const IndexDefinition* index_ = nullptr;
    std::optional<Condition> filter_;
};

}  // namespace tarvik
