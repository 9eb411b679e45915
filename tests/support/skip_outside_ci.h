#pragma once
// A test that needs a tool the machine may lack skips without it, except in CI (CI=true), where every test
// must run: there the same test fails, so that no part of the suite is left out unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testing_support {

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace testing_support

#define VX_SKIP_OUTSIDE_CI(why)                                                 \
    do {                                                                        \
        if (::testing_support::runningInCi()) FAIL() << "CI=true, but " << why; \
        GTEST_SKIP() << why;                                                    \
    } while (0)
