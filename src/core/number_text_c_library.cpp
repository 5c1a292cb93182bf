#include "core/number_text_p.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <type_traits>

namespace core::number_conversion {

namespace {

// The C locale, whatever locale the process runs in: "." is the decimal point.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

template<typename T> std::from_chars_result read(const char *first, const char *last, T &value)
{
    const std::string text(first, last); // strtod reads up to a terminating null
    char *end = nullptr;
    errno = 0;
    T read = 0;
    if constexpr (std::is_same_v<T, float>)
        read = strtof_l(text.c_str(), &end, cLocale());
    else
        read = strtod_l(text.c_str(), &end, cLocale());
    const char *const ptr = first + (end - text.c_str());
    if (std::isinf(read) || (read == 0 && errno == ERANGE))
        return { ptr, std::errc::result_out_of_range };
    value = read;
    return { ptr, std::errc() };
}

// printf's %g in the C locale; a float is promoted to double as printf takes it, exactly.
std::to_chars_result write(char *first, char *last, double value, int precision)
{
    const locale_t previous = uselocale(cLocale());
    const int length = std::snprintf(first, std::size_t(last - first), "%.*g", precision, value);
    uselocale(previous);
    if (length < 0 || length >= last - first)
        return { last, std::errc::value_too_large };
    return { first + length, std::errc() };
}

} // namespace

std::from_chars_result fromChars(const char *first, const char *last, double &value)
{
    return read(first, last, value);
}

std::from_chars_result fromChars(const char *first, const char *last, float &value)
{
    return read(first, last, value);
}

std::to_chars_result toChars(char *first, char *last, double value, int precision)
{
    return write(first, last, value, precision);
}

std::to_chars_result toChars(char *first, char *last, float value, int precision)
{
    return write(first, last, static_cast<double>(value), precision);
}

} // namespace core::number_conversion
