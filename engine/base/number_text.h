#pragma once
// Floating-point numbers to and from text as std::from_chars and std::to_chars give them (reading: the
// general format, no leading '+' or space; writing: the shortest text that reads back as the same value),
// also with a standard library that lacks their floating-point forms (the browser build's libc++). The
// portable forms are in `portable` so that they can be checked against the standard library's.

#include <charconv>

namespace vx {

std::from_chars_result readReal(const char* first, const char* last, double& value);
std::to_chars_result writeShortest(char* first, char* last, double value);
std::to_chars_result writeShortest(char* first, char* last, float value);
// Plain decimal, never an exponent (std::chars_format::fixed).
std::to_chars_result writeShortestFixed(char* first, char* last, float value);

namespace portable {
std::from_chars_result readReal(const char* first, const char* last, double& value);
std::to_chars_result writeShortest(char* first, char* last, double value, bool fixedOnly = false);
std::to_chars_result writeShortest(char* first, char* last, float value, bool fixedOnly = false);
}  // namespace portable

}  // namespace vx
