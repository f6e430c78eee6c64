// A walk over the whole view for exports, a large page per query: nothing
// is shown while it runs, so it need not step the window as Next does.
#include "directory/TablePrivate.h"

namespace tarvik {

void Table::ForEachRecord(const std::function<void(const Record&)>& visit)
{
    d->finishPendingEdit();
    std::optional<Record> last;
    for (;;) {
        const std::vector<Record> page = d->readAfter(last ? &*last : nullptr, WalkPageRows);
        for (const Record& record : page)
            visit(record);
        // Told page by page: a walk over a million records holds no list of them.
        d->reportValueFaults();
        if (int(page.size()) < WalkPageRows)
            break;
        last = page.back();
    }
    d->showLast();
    d->notifyView();
}

}  // namespace tarvik
