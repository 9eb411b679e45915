/*
 * Cuts text into trimmed key and value pairs, each with its place in the source. Parsing works on
 * views of the caller's text and copies only what it returns. Loading a file is a separate step
 * whose result can be passed to the parser.
 */
#include "engine/data/key_value_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace vx {

std::string_view trimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<KeyValueLine> parseKeyValueText(std::string_view text, std::string_view source,
                                            std::string_view logTag) {
    std::vector<KeyValueLine> lines;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimBlanks(text.substr(0, end));
        // The last line may lack a newline; end + 1 then lies past the end, and the clamp empties
        // the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines and comments are skipped, so the numbers match the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        std::string where = std::string(source) + ":" + std::to_string(lineNumber) + ": ";
        // Only the first '=' splits: "a = b = c" gives key "a" and value "b = c".
        const size_t eq = line.find('=');
        if (eq == line.npos) {
            if (!logTag.empty()) logError(logTag, where + "not a 'key = value' line; ignored");
            continue;
        }
        lines.push_back({std::string(trimBlanks(line.substr(0, eq))),
                         std::string(trimBlanks(line.substr(eq + 1))), std::move(where)});
    }
    return lines;
}

std::optional<std::string> readKeyValueFile(const std::filesystem::path& file, std::string_view logTag) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (!logTag.empty())
            logError(logTag, "cannot read " + quotedInput(file.string(), 200) + "; defaults are used");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

}  // namespace vx
