#pragma once

#include "store/Record.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvik {

// Records of the view read past the window's last row in one query and
// handed to Next one at a time, so that a walk costs a query per page rather
// than per record. What it holds serves only while the walk goes on from the
// record it was read after and the store has not changed since; the table
// drops it whenever it rebuilds its window (a write, Refresh, another order
// or filter).
//
// Asking the store whether it changed costs as much as the rest of a step,
// so the answer is trusted for a few milliseconds: a person's steps always
// ask, a program stepping through the view asks a few hundred times a second.
class ReadAhead {
public:
    using Clock = std::chrono::steady_clock;
    // Reads the records after the one being continued from, nearest first, at
    // most `limit` of them.
    using ReadAfter = std::function<std::vector<Record>(int limit)>;
    // The store's change counter (Store::changeCounter).
    using ChangeCounter = std::function<std::uint64_t()>;

    static constexpr int kFirstPage = 8;
    static constexpr int kLargestPage = 256;
    static constexpr Clock::duration kTrustedFor = std::chrono::milliseconds(5);

    // `now` reads the clock (tests give their own).
    explicit ReadAhead(std::function<Clock::time_point()> now = &Clock::now);

    // The record after `anchorId`, held until the next call (the caller may
    // move it away); null at the end of the view. Reads a page through
    // `read` when nothing held follows `anchorId` or the store has changed;
    // the page grows while one walk goes on.
    Record* next(std::int64_t anchorId, const ChangeCounter& counter, const ReadAfter& read);
    void drop();

    int held() const { return int(rows_.size() - taken_); }

private:
    std::function<Clock::time_point()> now_;
    std::vector<Record> rows_;  // the page read; those before taken_ are handed out
    size_t taken_ = 0;
    std::int64_t anchorId_ = 0;
    std::uint64_t counter_ = 0;
    Clock::time_point checkedAt_;
    bool valid_ = false;
    bool reachedEnd_ = false;
    int page_ = kFirstPage;
};

}  // namespace tarvik
