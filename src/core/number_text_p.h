// The two conversions that number text rests on, as std::from_chars and std::to_chars make them
// in the general format. One of two sources gives them, and the build links exactly one
// (src/core/CMakeLists.txt): number_text_charconv.cpp, the C++ library's floating-point
// <charconv> (libstdc++ has it), and number_text_c_library.cpp, the C library's conversions in
// the C locale, for a C++ library without it (emscripten's libc++). Both round correctly and
// write the same digits: printf's %g is what to_chars is defined by.
#pragma once

#include <charconv>

namespace core::number_conversion {

// The nearest value of the text, all of which is a number; result_out_of_range, value unchanged,
// where that is infinite or a zero that the digits are not.
std::from_chars_result fromChars(const char *first, const char *last, double &value);
std::from_chars_result fromChars(const char *first, const char *last, float &value);

// The shortest text of value with that many significant digits, as %g writes it.
std::to_chars_result toChars(char *first, char *last, double value, int precision);
std::to_chars_result toChars(char *first, char *last, float value, int precision);

} // namespace core::number_conversion
