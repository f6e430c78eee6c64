#pragma once

#include "errors/Error.h"

#include <optional>

namespace tarvik {

// A failure that arose where it could not be raised (a rollback in a
// destructor), held by a connection until its next statement raises it.
// The first one kept is the one raised; it is raised once.
class KeptFailure {
public:
    void keep(const Error& failure)
    {
        if (!failure_)
            failure_ = failure;
    }
    void raise()
    {
        if (!failure_)
            return;
        const Error failure = *failure_;
        failure_.reset();
        throw failure;
    }
    const Error* pending() const { return failure_ ? &*failure_ : nullptr; }

private:
    std::optional<Error> failure_;
};

}  // namespace tarvik
