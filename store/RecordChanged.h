#pragma once

#include "errors/Error.h"

namespace tarvik {

// A post refused because the stored record is no longer the one its edit
// started from: another desk or program changed or deleted it meanwhile.
// Nothing was written; the edit cannot go on, and the record is read afresh.
class RecordChanged : public Error {
public:
    using Error::Error;
};

}  // namespace tarvik
