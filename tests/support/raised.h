// Which run-time error a call raises: the one way the tests check for an error.
#pragma once

#include "platform/runtime_error.h"

#include <QTest>

#include <optional>

namespace test_support {

// The kind of run-time error that f raises, or nothing when it returns. Compared with QCOMPARE
// against a kind, or against std::nullopt for "returns".
template<class F> std::optional<platform::RuntimeError::Kind> raised(F f)
{
    try {
        f();
    } catch (const platform::RuntimeError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace test_support

// A failed QCOMPARE names the kinds instead of printing numbers or nothing.
namespace QTest {

template<> inline char *toString(const platform::RuntimeError::Kind &kind)
{
    switch (kind) {
    case platform::RuntimeError::Kind::Overflow:
        return qstrdup("Overflow");
    case platform::RuntimeError::Kind::FloatingPoint:
        return qstrdup("FloatingPoint");
    case platform::RuntimeError::Kind::InvalidArgument:
        return qstrdup("InvalidArgument");
    }
    return qstrdup("unknown kind");
}

template<> inline char *toString(const std::optional<platform::RuntimeError::Kind> &kind)
{
    return kind ? toString(*kind) : qstrdup("no error");
}

} // namespace QTest
