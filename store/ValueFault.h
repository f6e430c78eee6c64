#pragma once

#include "store/Record.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace tarvik {

// A stored value that its field cannot hold, met while reading: a number
// column holding a fraction, a text or a number beyond 32 bits (the record
// shows the field blank), or a text column holding bytes that are not UTF-8
// (the record shows the text decoded as far as it goes). Reading goes on;
// `message` says which record and field hold what.
struct ValueFault {
    std::int64_t id = 0;
    FieldId field = FieldId::N;
    QString message;
};

// Told each value fault as a read meets it.
using ValueFaultSink = std::function<void(const ValueFault& fault)>;

}  // namespace tarvik
