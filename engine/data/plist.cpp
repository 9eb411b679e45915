/*
 * Turns property-list XML into a tree of PlistValue and back, and converts single values between
 * types and geometry strings. Reading goes from file to bytes to a pugixml document, which Reader
 * walks recursively; the first problem ends the walk and comes back as an error text in the
 * result. Writing walks the same kind of tree and appends to one string. Dictionaries keep their
 * entries in the order they were first set, with an index from key to position. The number helpers
 * serve the typed lookups, the reader and the geometry parser alike.
 */
#include "engine/data/plist.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <pugixml.hpp>
#include <system_error>

#include "engine/base/number_text.h"

namespace vx {

// ---- dictionary ----

const PlistValue* PlistDict::find(std::string_view key) const {
    // The index gives a position in entries_, and the pointer returned refers to the entry itself,
    // so a later set() of the same key changes what it points to.
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void PlistDict::set(std::string key, PlistValue value) {
    // The size before the append is the position the new entry will get. The key is copied here,
    // so that it can still be moved into entries_ below.
    auto [slot, added] = index_.try_emplace(key, entries_.size());
    if (!added) {
        // A repeated key keeps its first position and takes the last value: setting a, b, a leaves
        // a before b.
        entries_[slot->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

double PlistDict::number(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    // The fallback covers both a missing key and a value that does not convert, as in the three
    // lookups that follow.
    return v ? v->toNumber().value_or(fallback) : fallback;
}

std::int64_t PlistDict::integer(std::string_view key, std::int64_t fallback) const {
    const PlistValue* v = find(key);
    return v ? v->toInteger().value_or(fallback) : fallback;
}

bool PlistDict::boolean(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->toBool().value_or(fallback) : fallback;
}

std::string PlistDict::string(std::string_view key, std::string_view fallback) const {
    const PlistValue* v = find(key);
    if (v)
        if (auto text = v->toText()) return *text;
    return std::string(fallback);
}

const PlistDict* PlistDict::dict(std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? v->asDict() : nullptr;
}

const std::vector<PlistValue>* PlistDict::array(std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? v->asArray() : nullptr;
}

// index_ follows from entries_ and needs no comparing; the order of the entries counts.
bool PlistDict::operator==(const PlistDict& o) const { return entries_ == o.entries_; }

// ---- value conversions ----

namespace {

std::string_view trimmed(std::string_view s) {
    const char* space = " \t\r\n";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// The whole text must be one number; from_chars does not accept a leading '+', so skip it.
std::optional<double> parseReal(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double out = 0;
    auto [end, ec] = readReal(s.data(), s.data() + s.size(), out);
    // The number must reach the end of the text, so "12px" gives nothing rather than 12.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::optional<std::int64_t> parseInteger(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::optional<std::int64_t> truncateToInteger(double d) {
    // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    // The cast drops the fraction toward zero, 2.9 to 2 and -2.9 to -2. It is undefined for values
    // out of range, hence the test above.
    return std::int64_t(d);
}

std::string formatReal(double d) {
    char buf[64];
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough.
    auto [end, ec] = writeShortest(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::optional<double> PlistValue::toNumber() const {
    switch (type()) {
        case Type::Integer:
            return double(std::get<std::int64_t>(value_));
        case Type::Real:
            return std::get<double>(value_);
        case Type::Bool:
            return std::get<bool>(value_) ? 1.0 : 0.0;
        case Type::String:
            return parseReal(std::get<std::string>(value_));
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> PlistValue::toInteger() const {
    // Read without going through double, which cannot hold every integer above 2^53:
    // 9007199254740993 would come out as 9007199254740992.
    if (type() == Type::Integer) return std::get<std::int64_t>(value_);
    // Text is tried as a whole number first for the same reason; "3.7" fails there and becomes 3
    // through toNumber().
    if (type() == Type::String)
        if (auto i = parseInteger(std::get<std::string>(value_))) return i;
    auto d = toNumber();
    return d ? truncateToInteger(*d) : std::nullopt;
}

std::optional<bool> PlistValue::toBool() const {
    if (type() == Type::Bool) return std::get<bool>(value_);
    if (type() == Type::String) {
        std::string_view s = trimmed(std::get<std::string>(value_));
        if (s == "true") return true;
        if (s == "false") return false;
    }
    // Any other text counts as a number: "0" is false, "2" is true, and "yes" has no value.
    auto d = toNumber();
    return d ? std::optional<bool>(*d != 0) : std::nullopt;
}

std::optional<std::string> PlistValue::toText() const {
    switch (type()) {
        case Type::String:
            return std::get<std::string>(value_);
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(value_));
        case Type::Real:
            return formatReal(std::get<double>(value_));
        case Type::Bool:
            return std::string(std::get<bool>(value_) ? "true" : "false");
        default:
            return std::nullopt;
    }
}

// ---- base64 ----

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 2 groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit digits. A lone byte 0x4D makes 0x4D0000,
        // with digits 19 and 16 and then two '=': "TQ==".
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64Alphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int digit = base64Digit(c);
        if (digit < 0 || padding) return std::nullopt;  // stray character, or data after the padding
        // `bits` holds the bits not yet written out and `bitCount` says how many. "TQ" brings 19,
        // then 16: 12 bits with the value 1232, of which the upper 8 are 77 (0x4D) and 4 are left
        // over.
        bits = (bits << 6) | std::uint32_t(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(std::uint8_t(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    if (bitCount >= 6) return std::nullopt;  // a lone final digit cannot carry a whole byte
    // Two or four bits left over are filler and are dropped; how many '=' followed is not checked.
    return out;
}

// ---- reader ----

namespace {

// One value() call handles one element and reaches nested ones through dict() and array(). An
// empty result means failure, with the reason in `error`, and each level passes it up at once.
struct Reader {
    std::string error;

    std::optional<PlistValue> fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return std::nullopt;
    }

    std::optional<PlistValue> value(const pugi::xml_node& node, int depth) {
        std::string_view name = node.name();
        if (name == "dict" || name == "array") {
            // The root is at depth 0 and each container hands depth + 1 to its items, so at most
            // kPlistMaxDepth containers nest and the recursion stays bounded.
            if (depth >= kPlistMaxDepth)
                return fail("containers nested deeper than " + std::to_string(kPlistMaxDepth));
            return name == "dict" ? dict(node, depth + 1) : array(node, depth + 1);
        }
        std::string_view text = node.text().get();
        // Not trimmed, unlike numbers and dates: blanks belong to the string.
        if (name == "string") return PlistValue(std::string(text));
        if (name == "integer") {
            // An empty number element reads as zero, not as an error.
            if (trimmed(text).empty()) return PlistValue(std::int64_t(0));
            if (auto i = parseInteger(text)) return PlistValue(*i);
            return fail("<integer> holds \"" + std::string(text.substr(0, 40)) + "\"");
        }
        if (name == "real") {
            if (trimmed(text).empty()) return PlistValue(0.0);
            if (auto r = parseReal(text)) return PlistValue(*r);
            return fail("<real> holds \"" + std::string(text.substr(0, 40)) + "\"");
        }
        if (name == "true") return PlistValue(true);
        if (name == "false") return PlistValue(false);
        if (name == "data") {
            if (auto bytes = decodeBase64(text)) return PlistValue(std::move(*bytes));
            return fail("<data> is not base64");
        }
        if (name == "date") return PlistValue(PlistDate{std::string(trimmed(text))});
        return fail("unknown element <" + std::string(name.substr(0, 40)) + ">");
    }

    std::optional<PlistValue> dict(const pugi::xml_node& node, int depth) {
        PlistDict out;
        // Each round takes one key and the value after it; nodes that are not elements are
        // skipped.
        for (pugi::xml_node key = node.first_child(); key; key = key.next_sibling()) {
            if (key.type() != pugi::node_element) continue;
            if (std::string_view(key.name()) != "key")
                return fail("<dict> holds <" + std::string(key.name()) + "> where a <key> belongs");
            pugi::xml_node item = key.next_sibling();
            while (item && item.type() != pugi::node_element) item = item.next_sibling();
            // Another <key> where the value belongs means the first has none; taking it as the
            // value would shift the pairs after it.
            if (!item || std::string_view(item.name()) == "key")
                return fail("key \"" + std::string(key.text().get()) + "\" has no value");
            auto v = value(item, depth);
            if (!v) return std::nullopt;
            out.set(key.text().get(), std::move(*v));
            // The loop step then moves on from the value; without this the value would be read as
            // the next key.
            key = item;
        }
        return PlistValue(std::move(out));
    }

    std::optional<PlistValue> array(const pugi::xml_node& node, int depth) {
        PlistValue::Array out;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            auto v = value(item, depth);
            if (!v) return std::nullopt;
            out.push_back(std::move(*v));
        }
        return PlistValue(std::move(out));
    }
};

}  // namespace

PlistReadResult readPlist(std::string_view xml) {
    // Owns the nodes and texts that Reader looks at through views. The values copy what they keep,
    // so the document can go when this function returns.
    pugi::xml_document doc;
    // Entities are left alone beyond the five XML ones, so no expansion can blow up the document.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
        return {std::nullopt, std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                                  std::to_string(parsed.offset)};
    pugi::xml_node plist = doc.document_element();
    // A missing document element has an empty name, so it fails here too.
    if (std::string_view(plist.name()) != "plist") return {std::nullopt, "the root element is not <plist>"};
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {std::nullopt, "<plist> is empty"};

    Reader reader;
    auto value = reader.value(root, 0);
    if (!value) return {std::nullopt, reader.error};
    return {std::move(value), {}};
}

PlistReadResult readPlistFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return {std::nullopt, path.string() + ": " + ec.message()};
    // Checked before memory for the bytes is set aside.
    if (size > kPlistMaxFileBytes) return {std::nullopt, path.string() + ": too large for a property list"};
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    // A failed open also ends here, as does a file that has become shorter than the size measured
    // above.
    if (!in.read(bytes.data(), std::streamsize(size)))
        return {std::nullopt, path.string() + ": cannot be read"};
    PlistReadResult result = readPlist(bytes);
    if (!result) result.error = path.string() + ": " + result.error;
    return result;
}

// ---- writer ----

namespace {

// Quotes may stay as they are, because the result is used as element content, not inside an
// attribute.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

// Each value starts at its own indent and ends with a newline; containers write their items one
// level deeper by recursion.
void writeValue(std::string& out, const PlistValue& v, int indent) {
    auto pad = [&](int n) { out.append(std::size_t(n), '\t'); };
    auto element = [&](const char* tag, std::string_view text) {
        out += '<';
        out += tag;
        out += '>';
        appendEscaped(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    };
    pad(indent);
    using Type = PlistValue::Type;
    switch (v.type()) {
        case Type::Dict: {
            const PlistDict& d = *v.asDict();
            if (d.empty()) {
                out += "<dict/>\n";
                return;
            }
            out += "<dict>\n";
            // The stored order is kept, so reading the text back gives the keys in the same order.
            for (const auto& [key, item] : d.entries()) {
                pad(indent + 1);
                element("key", key);
                writeValue(out, item, indent + 1);
            }
            pad(indent);
            out += "</dict>\n";
            return;
        }
        case Type::Array: {
            const auto& a = *v.asArray();
            if (a.empty()) {
                out += "<array/>\n";
                return;
            }
            out += "<array>\n";
            for (const auto& item : a) writeValue(out, item, indent + 1);
            pad(indent);
            out += "</array>\n";
            return;
        }
        case Type::String:
            element("string", *v.asString());
            return;
        case Type::Integer:
            // toText() gives a value for every integer and real, so the result can be dereferenced
            // without a test.
            element("integer", *v.toText());
            return;
        case Type::Real:
            element("real", *v.toText());
            return;
        case Type::Bool:
            out += *v.toBool() ? "<true/>\n" : "<false/>\n";
            return;
        case Type::Data:
            element("data", encodeBase64(*v.asData()));
            return;
        case Type::Date:
            element("date", v.asDate()->text);
            return;
    }
}

}  // namespace

std::string writePlist(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

// ---- geometry strings ----

namespace {

// Drops braces and spaces, splits on commas, and needs exactly `count` numbers.
bool parseNumbers(std::string_view text, float* out, int count) {
    // "{{1,2},{3,4}}" becomes "1,2,3,4". The grouping is not checked: "1,2" reads like "{1,2}".
    std::string flat;
    for (char c : text)
        if (c != '{' && c != '}' && c != ' ' && c != '\t') flat += c;
    std::string_view rest = flat;
    for (int i = 0; i < count; ++i) {
        auto comma = rest.find(',');
        // A comma must follow every number but the last, so both too few and too many numbers
        // fail. With count 2, "3,4.5" has a comma at i = 0 and none at i = 1.
        if ((comma == std::string_view::npos) != (i == count - 1)) return false;
        auto number = parseReal(rest.substr(0, comma));
        // parseReal also takes inf and nan, which are refused here as coordinates.
        if (!number || !std::isfinite(*number)) return false;
        out[i] = float(*number);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return true;
}

}  // namespace

std::optional<Vec2> parseVec2(std::string_view text) {
    // parseNumbers may fill part of the array before it fails; the array is then dropped unread.
    float n[2];
    if (!parseNumbers(text, n, 2)) return std::nullopt;
    return Vec2{n[0], n[1]};
}

std::optional<Size> parseSize(std::string_view text) {
    float n[2];
    if (!parseNumbers(text, n, 2)) return std::nullopt;
    return Size{n[0], n[1]};
}

std::optional<Rect> parseRect(std::string_view text) {
    float n[4];
    if (!parseNumbers(text, n, 4)) return std::nullopt;
    return Rect{{n[0], n[1]}, {n[2], n[3]}};
}

namespace {
// Shortest text that reads back as the same float (0.1f is "0.1", not its double expansion).
std::string formatFloat(float f) {
    // A float needs at most 15 characters in its shortest form.
    char buf[32];
    auto [end, ec] = writeShortest(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

std::string formatVec2(Vec2 v) { return "{" + formatFloat(v.x) + "," + formatFloat(v.y) + "}"; }
std::string formatSize(Size s) { return "{" + formatFloat(s.width) + "," + formatFloat(s.height) + "}"; }
// The inner braces come from the two formatters, as in "{{0,0},{480,320}}", a form that parseRect
// reads.
std::string formatRect(const Rect& r) { return "{" + formatVec2(r.origin) + "," + formatSize(r.size) + "}"; }

}  // namespace vx
