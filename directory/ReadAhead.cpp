/*
 * Serves a forward walk from a buffered page and refills it when it runs out before the end or no
 * longer fits the caller's position or the store's state.
 */
#include "directory/ReadAhead.h"

#include <algorithm>

namespace tarvik {

ReadAhead::ReadAhead(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

Record* ReadAhead::next(std::int64_t anchorId, const ChangeCounter& counter, const ReadAfter& read)
{
    bool walking = valid_ && anchorId == anchorId_;
    std::optional<std::uint64_t> current;
    const Clock::time_point at = now_();
    if (walking && at - checkedAt_ >= kTrustedFor) {
        current = counter();
        checkedAt_ = at;
        walking = *current == counter_;
    }
    if (!walking || (held() == 0 && !reachedEnd_)) {
        // Pages grow 8, 16, 32 and so on up to 256; a broken walk starts again at 8.
        page_ = walking ? std::min(page_ * 2, kLargestPage) : kFirstPage;
        drop();
        // The counter is taken before the read, so a change made in between shows as a mismatch at
        // the next check.
        if (!current)
            current = counter();
        rows_ = read(page_);
        reachedEnd_ = int(rows_.size()) < page_;
        anchorId_ = anchorId;
        counter_ = *current;
        checkedAt_ = at;
        valid_ = true;
    }
    if (held() == 0)
        return nullptr;
    Record& record = rows_[taken_++];
    // The record handed out becomes the anchor, so passing its id next continues the walk.
    anchorId_ = record.id;
    return &record;
}

void ReadAhead::drop()
{
    rows_.clear();
    taken_ = 0;
    valid_ = false;
    reachedEnd_ = false;
}

}  // namespace tarvik
