/*
 * Passes both conversions straight to the C++ library, with separate overloads so that a float is
 * neither read nor written through a double.
 */
#include "core/number_text_p.h"

#include <charconv>

namespace core::number_conversion {

std::from_chars_result fromChars(const char *first, const char *last, double &value)
{
    // The general format takes both 12.5 and 1.25e1, with the exponent optional.
    return std::from_chars(first, last, value, std::chars_format::general);
}

std::from_chars_result fromChars(const char *first, const char *last, float &value)
{
    return std::from_chars(first, last, value, std::chars_format::general);
}

std::to_chars_result toChars(char *first, char *last, double value, int precision)
{
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

std::to_chars_result toChars(char *first, char *last, float value, int precision)
{
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

} // namespace core::number_conversion
