#pragma once

#include "store/StoredKey.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tarvik {

// The stored keys of the records of one page read, made in one block rather
// than one allocation per record: each record's keys point into the block
// and keep it alive. Past the capacity given, keys are made on their own.
class StoredKeysPage {
public:
    explicit StoredKeysPage(std::size_t capacity) : keys_(std::make_shared<std::vector<StoredKeys>>())
    {
        keys_->reserve(capacity);  // never grown: records point into it
    }

    std::shared_ptr<StoredKeys> add()
    {
        if (keys_->size() == keys_->capacity())
            return std::make_shared<StoredKeys>();
        return std::shared_ptr<StoredKeys>(keys_, &keys_->emplace_back());
    }

private:
    std::shared_ptr<std::vector<StoredKeys>> keys_;
};

}  // namespace tarvik
