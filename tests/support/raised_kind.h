// Which run-time error a call raises, for data-driven error tests.
#pragma once

#include "platform/runtime_error.h"

namespace test_support {

// The kind of RuntimeError that f raises, as an int for QFETCH columns, or -1 when it returns.
template<typename F> int raisedKind(F f)
{
    try {
        f();
    } catch (const platform::RuntimeError &error) {
        return static_cast<int>(error.kind());
    }
    return -1;
}

} // namespace test_support
