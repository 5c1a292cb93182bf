/*
 * Gives each kind of run-time error its message and one function that throws it.
 */
#include "core/runtime_error.h"

namespace core {

RuntimeError::RuntimeError(Kind kind)
    : m_kind(kind)
{ }

const char *RuntimeError::what() const noexcept
{
    switch (m_kind) {
    // Both kinds share one text; only kind() tells them apart.
    case Kind::Overflow:
    case Kind::FloatingPoint:
        return "Overflow";
    case Kind::InvalidArgument:
        return "Invalid procedure call or argument";
    }
    return "Run-time error";
}

QString RuntimeError::description() const
{
    // The messages are plain ASCII, so reading them as Latin-1 is exact.
    return QString::fromLatin1(what());
}

void raiseOverflow()
{
    throw RuntimeError(RuntimeError::Kind::Overflow);
}

void raiseFloatingPointOverflow()
{
    throw RuntimeError(RuntimeError::Kind::FloatingPoint);
}

void raiseInvalidArgument()
{
    throw RuntimeError(RuntimeError::Kind::InvalidArgument);
}

} // namespace core
