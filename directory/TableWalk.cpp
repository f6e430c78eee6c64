// A walk over the whole view for exports: First and Next read one record per
// step, which costs a keyset query each; pages cost one query per page.
#include "directory/TablePrivate.h"

namespace tarvik {

namespace {

constexpr int kWalkPage = 512;

}  // namespace

void Table::ForEachRecord(const std::function<void(const Record&)>& visit)
{
    d->finishPendingEdit();
    std::optional<Record> last;
    for (;;) {
        const std::vector<Record> page = d->readAfter(last ? &*last : nullptr, kWalkPage);
        for (const Record& record : page)
            visit(record);
        if (int(page.size()) < kWalkPage)
            break;
        last = page.back();
    }
    d->showLast();
    d->notifyView();
}

}  // namespace tarvik
