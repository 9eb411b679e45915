// The portable number conversions (used where the standard library lacks the floating-point forms of
// from_chars and to_chars) give what the standard library gives.

#include "engine/base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks the portable number writer and reader against the standard library rather than against
// fixed texts. Both writers fill a local buffer and return the characters up to the returned
// pointer, so results compare as strings. The reader is compared on error code, stopping place and
// value.
template <typename T>
std::string standard(T value, bool fixed) {
    char buf[400];
    auto r = fixed ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

template <typename T>
std::string portable(T value, bool fixed) {
    char buf[400];
    auto r = vx::portable::writeShortest(buf, buf + sizeof buf, value, fixed);
    // A failed conversion would leave no usable text, so the code is checked before the text is
    // compared.
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(NumberText, WritesTheShortestTextTheStandardLibraryWrites) {
    // The plain form takes whichever of fixed and scientific notation is shorter: 100 stays 100
    // since 1e+02 is longer, while 1e20 becomes 1e+20.
    const double doubles[] = {0.0,
                              -0.0,
                              1,
                              -1,
                              100,
                              1234567,
                              0.1,
                              0.3,
                              1.0 / 3,
                              2.5e-5,
                              1e-7,
                              123456789012345680.0,
                              1e20,
                              1e21,
                              1.5e300,
                              -4.25e-200,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double d : doubles) EXPECT_EQ(portable(d, false), standard(d, false)) << d;
    // 123456789 has no exact float and is stored as 123456792, so the float's own precision must
    // decide the digits.
    const float floats[] = {0.0f,    1,      0.1f,  0.5f, 0.75f, 1.0f / 3,    16777216.0f,
                            3.4e38f, 1e-10f, -2.5f, 1e7f, 1e8f,  123456789.0f};
    for (float f : floats) {
        EXPECT_EQ(portable(f, false), standard(f, false)) << f;
        EXPECT_EQ(portable(f, true), standard(f, true)) << f;
    }
    // The shortest text, 0.125, needs five characters, so three places must give an error instead
    // of a cut number.
    char small[3];
    EXPECT_EQ(vx::portable::writeShortest(small, small + sizeof small, 0.125).ec, std::errc::value_too_large);
}

TEST(NumberText, ReadsWhatTheStandardLibraryReadsAndStopsWhereItStops) {
    // Partial matches matter as much as full ones: 7e stops after the 7, 3.25xyz after four
    // characters and 0x10 after the first 0. A leading plus or space is refused outright.
    const char* texts[] = {"0",      "-0",  "1.5",     ".5",  "5.",        "-2.5e-3", "1e308", "1E5",
                           "7e",     "7e+", "3.25xyz", "inf", "-Infinity", "nan",     "1e400", "-1e400",
                           "1e-400", "",    "+1",      " 1",  "-",         ".",       "e5",    "0x10"};
    for (const char* text : texts) {
        const std::string s = text;
        double mine = -99, theirs = -99;
        auto a = vx::portable::readReal(s.data(), s.data() + s.size(), mine);
        auto b = std::from_chars(s.data(), s.data() + s.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << s << '"';
        EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data()) << '"' << s << '"';
        // Values are compared only after a successful read, and NaN is left out because it never
        // equals itself.
        if (b.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(mine, theirs) << '"' << s << '"';
        }
    }
}

}  // namespace
