#include "directory/ReadAhead.h"

#include <algorithm>
#include <iterator>

namespace tarvik {

ReadAhead::ReadAhead(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::optional<Record> ReadAhead::next(std::int64_t anchorId, const ChangeCounter& counter, const ReadAfter& read)
{
    bool walking = valid_ && anchorId == anchorId_;
    std::optional<std::uint64_t> current;
    const Clock::time_point at = now_();
    if (walking && at - checkedAt_ >= kTrustedFor) {
        current = counter();
        checkedAt_ = at;
        walking = *current == counter_;
    }
    if (!walking || (rows_.empty() && !reachedEnd_)) {
        page_ = walking ? std::min(page_ * 2, kLargestPage) : kFirstPage;
        drop();
        if (!current)
            current = counter();
        std::vector<Record> rows = read(page_);
        reachedEnd_ = int(rows.size()) < page_;
        rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        anchorId_ = anchorId;
        counter_ = *current;
        checkedAt_ = at;
        valid_ = true;
    }
    if (rows_.empty())
        return std::nullopt;
    Record record = std::move(rows_.front());
    rows_.pop_front();
    anchorId_ = record.id;
    return record;
}

void ReadAhead::drop()
{
    rows_.clear();
    valid_ = false;
    reachedEnd_ = false;
}

}  // namespace tarvik
