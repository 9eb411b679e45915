#pragma once
// Included once by each fuzz target: log lines are dropped so the fuzzer's own output stays readable.
#include <string_view>

#include "engine/base/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::setLogSink([](vx::LogLevel, std::string_view, std::string_view) {});
    return 0;
}
