/*
 * Chooses at compile time between the standard library's floating-point conversions and the
 * portable ones below, which build on strtod, strtof and snprintf. The portable reader first
 * measures how much of the text belongs to the number, then converts a copy of just that part. The
 * portable writer finds the fewest digits that read back as the same value and lays them out as
 * plain decimal or with an exponent, whichever is shorter.
 */
#include "engine/base/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vx {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result writeShortest(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result writeShortest(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result writeShortestFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
#else
// Used when the library does not announce floating-point from_chars and to_chars through its
// feature macro.
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    return portable::readReal(first, last, value);
}
std::to_chars_result writeShortest(char* first, char* last, double value) {
    return portable::writeShortest(first, last, value);
}
std::to_chars_result writeShortest(char* first, char* last, float value) {
    return portable::writeShortest(first, last, value);
}
std::to_chars_result writeShortestFixed(char* first, char* last, float value) {
    return portable::writeShortest(first, last, value, true);
}
#endif

namespace portable {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest prefix in the general format: digits with at most one point (at least one
// digit), then optionally an exponent with digits; or inf, infinity, nan, nan(chars), any case; each
// after an optional '-'.
std::size_t generalPrefix(const char* s, std::size_t n) {
    std::size_t i = 0;
    if (i < n && s[i] == '-') ++i;
    auto word = [&](const char* w) {
        const std::size_t len = std::strlen(w);
        // i never exceeds n here, so the unsigned subtraction cannot wrap.
        if (n - i < len) return false;
        for (std::size_t k = 0; k < len; ++k)
            if ((s[i + k] | 0x20) != w[k]) return false;
        return true;
    };
    // The longer word goes first, or "infinity" would match as "inf" and leave "inity" unread.
    if (word("infinity")) return i + 8;
    if (word("inf")) return i + 3;
    if (word("nan")) {
        std::size_t j = i + 3;
        if (j < n && s[j] == '(') {
            std::size_t k = j + 1;
            while (k < n && (isDigit(s[k]) || s[k] == '_' || ((s[k] | 0x20) >= 'a' && (s[k] | 0x20) <= 'z')))
                ++k;
            if (k < n && s[k] == ')') return k + 1;
        }
        // Without a closing parenthesis only the "nan" itself belongs to the number.
        return j;
    }
    std::size_t digits = 0;
    while (i < n && isDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" are numbers but "." and
    // "-" are not.
    if (digits == 0) return 0;
    if (i < n && (s[i] | 0x20) == 'e') {
        std::size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only if a digit follows: "1e+" gives length 1, just the "1".
        if (j < n && isDigit(s[j])) {
            while (j < n && isDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Shortest decimal digits (no trailing zeros) and exponent, value = d.ddd x 10^exponent, that read back as
// `value` through `readBack`.
template <typename T, typename ReadBack>
void shortestDigits(T value, int maxDigits, ReadBack readBack, std::string& digits, int& exponent) {
    char buf[64];
    for (int precision = 1; precision <= maxDigits; ++precision) {
        // %e counts the digits after the point, so precision - 1 yields `precision` significant
        // ones. 0.1f already reads back from "1e-01", which gives digits "1" and exponent -1.
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(value));
        if (precision == maxDigits || readBack(buf) == value) break;
    }
    const char* e = std::strchr(buf, 'e');
    exponent = std::atoi(e + 1);
    digits.clear();
    for (const char* p = buf; p < e; ++p)
        if (isDigit(*p)) digits += *p;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <typename T, typename ReadBack>
std::to_chars_result writeShortestOf(char* first, char* last, T value, int maxDigits, ReadBack readBack,
                                     bool fixedOnly) {
    std::string text;
    if (std::signbit(value)) text += '-';
    if (std::isnan(value)) {
        // Assigned, not appended, because the sign may already be in `text`.
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0) {
        text += '0';
    } else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), maxDigits, readBack, digits, exponent);
        const int count = int(digits.size());
        std::string fixed;
        if (exponent >= 0) {
            if (exponent + 1 >= count) {
                // A whole number: of the texts this long that read back, the exact value is the one given.
                char whole[400];
                // 400 characters are enough for the largest double, which has 309 digits.
                std::snprintf(whole, sizeof whole, "%.0f", double(std::fabs(value)));
                fixed = whole;
            } else
                fixed = digits.substr(0, std::size_t(exponent + 1)) + "." +
                        digits.substr(std::size_t(exponent + 1));
        } else {
            // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the
            // digits.
            fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
        }
        std::string scientific = digits.substr(0, 1);
        if (count > 1) scientific += "." + digits.substr(1);
        char power[16];
        std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += power;
        // A tie goes to plain decimal: 0.001 and 1e-03 both take 5 characters and give "0.001",
        // while 100000 loses to 1e+05.
        text += fixedOnly || fixed.size() <= scientific.size() ? fixed : scientific;
    }
    // When the buffer is too short nothing is written; when it fits, no terminating zero is added.
    if (std::size_t(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

std::from_chars_result readReal(const char* first, const char* last, double& value) {
    const std::size_t length = generalPrefix(first, std::size_t(last - first));
    if (length == 0) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string and would by itself accept more, such as hexadecimal
    // numbers, so it gets only the measured prefix.
    const std::string text(first, length);
    // strtod sets errno on a range error but does not clear it on success.
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // Too large, or too small to be anything but zero (a subnormal result is a value).
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return {first + length, std::errc::result_out_of_range};
    value = read;
    return {first + length, std::errc()};
}

// 17 significant digits are enough to tell any two doubles apart, and 9 any two floats, so the
// search ends there at the latest.
std::to_chars_result writeShortest(char* first, char* last, double value, bool fixedOnly) {
    return writeShortestOf(
        first, last, value, 17, [](const char* s) { return std::strtod(s, nullptr); }, fixedOnly);
}

std::to_chars_result writeShortest(char* first, char* last, float value, bool fixedOnly) {
    return writeShortestOf(
        first, last, value, 9, [](const char* s) { return std::strtof(s, nullptr); }, fixedOnly);
}

}  // namespace portable
}  // namespace vx
