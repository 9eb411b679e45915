#pragma once
// "key = value" text, one setting a line; blank lines and lines starting with '#' are skipped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct KeyValueLine {
    std::string key;
    std::string value;
    // "<source>:<line>: ", ready to start a log line about this setting.
    std::string where;
};

// The settings of `text`, in order. A line without '=' is skipped with one log line under `logTag`
// (none when `logTag` is empty: a second reader of the same file stays quiet about it).
std::vector<KeyValueLine> parseKeyValueText(std::string_view text, std::string_view source,
                                            std::string_view logTag);
// The whole file, or nothing (after one log line under `logTag`, none when it is empty) when it cannot be
// read.
std::optional<std::string> readKeyValueFile(const std::filesystem::path& file, std::string_view logTag);

// Without blanks, tabs or carriage returns at either end.
std::string_view trimBlanks(std::string_view s);

}  // namespace vx
