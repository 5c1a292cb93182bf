// The run-time errors that the program's own steps raise.
#pragma once

#include <QString>

#include <exception>

namespace core {

// An exception is copied as it is thrown, so it stays copyable; final, nothing can be sliced off.
class RuntimeError final : public std::exception // clazy:exclude=copyable-polymorphic
{
public:
    enum class Kind {
        Overflow, // a value left the range of its target type
        FloatingPoint, // hour arithmetic gave an infinite or undefined result
        InvalidArgument, // a text operation got a start position below 1
    };

    explicit RuntimeError(Kind kind);

    Kind kind() const noexcept { return m_kind; }
    // What the error report shows, e.g. "Overflow".
    QString description() const;
    const char *what() const noexcept override;

private:
    Kind m_kind;
};

[[noreturn]] void raiseOverflow();
// An infinite or NaN result of single-precision hour arithmetic; always an overflow here.
[[noreturn]] void raiseFloatingPointOverflow();
[[noreturn]] void raiseInvalidArgument();

} // namespace core
