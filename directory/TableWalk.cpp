// A walk over the whole view for exports, a large page per query: nothing
// is shown while it runs, so it need not step the window as Next does.
#include "directory/TablePrivate.h"

namespace tarvik {

namespace {

// The store knows of the walk while it runs, however it ends.
class WalkUnderWay {
public:
    explicit WalkUnderWay(Store& store) : store_(store) { store_.setWalking(true); }
    ~WalkUnderWay()
    {
        try {
            store_.setWalking(false);
        } catch (const Error&) {
            // Only the cache's size was at stake: the walk's own outcome stands.
        }
    }
    WalkUnderWay(const WalkUnderWay&) = delete;
    WalkUnderWay& operator=(const WalkUnderWay&) = delete;

private:
    Store& store_;
};

}  // namespace

void Table::ForEachRecord(const std::function<void(const Record&)>& visit)
{
    d->finishPendingEdit();
    const WalkUnderWay walk(*d->store);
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
