// Which run-time error a call raises: the one way the tests check for an error.
#pragma once

#include "core/runtime_error.h"

#include <QTest>

#include <optional>

namespace test_support {

// The kind of run-time error that f raises, or nothing when it returns. Compared with QCOMPARE
// against a kind, or against std::nullopt for "returns".
template<class F> std::optional<core::RuntimeError::Kind> raised(F f)
{
    try {
        f();
    } catch (const core::RuntimeError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace test_support

// A failed QCOMPARE names the kinds instead of printing numbers or nothing.
namespace QTest {

template<> inline char *toString(const core::RuntimeError::Kind &kind)
{
    switch (kind) {
    case core::RuntimeError::Kind::Overflow:
        return qstrdup("Overflow");
    case core::RuntimeError::Kind::FloatingPoint:
        return qstrdup("FloatingPoint");
    case core::RuntimeError::Kind::InvalidArgument:
        return qstrdup("InvalidArgument");
    }
    return qstrdup("unknown kind");
}

template<> inline char *toString(const std::optional<core::RuntimeError::Kind> &kind)
{
    return kind ? toString(*kind) : qstrdup("no error");
}

} // namespace QTest
