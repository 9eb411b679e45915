#pragma once
// XML property lists: a value tree, a reader that refuses bad input with a message, and a writer.
// Readers of frame sheets, particle descriptions and the level file use the lenient getters below:
// numbers may be stored as <integer>, <real> or <string>, and missing keys give the caller's default.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

class PlistValue;

// A dictionary that keeps its keys in the order they were read or set.
class PlistDict {
  public:
    using Entry = std::pair<std::string, PlistValue>;

    // Null when the key is absent. The pointer lives until the dictionary changes.
    const PlistValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value of an existing key in place, else appends the key.
    void set(std::string key, PlistValue value);

    // Lenient getters: a missing key or a value that cannot be read as asked gives the default.
    double number(std::string_view key, double fallback = 0) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;
    bool boolean(std::string_view key, bool fallback = false) const;
    std::string string(std::string_view key, std::string_view fallback = {}) const;
    const PlistDict* dict(std::string_view key) const;
    const std::vector<PlistValue>* array(std::string_view key) const;

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const;
    bool empty() const;
    bool operator==(const PlistDict&) const;

  private:
    std::vector<Entry> entries_;
    // Key -> position in entries_, so that building a large dictionary stays O(n log n).
    std::map<std::string, std::size_t, std::less<>> index_;
};

// A <date> as written in the file (ISO 8601, e.g. "2024-03-01T12:00:00Z").
struct PlistDate {
    std::string text;
    bool operator==(const PlistDate&) const = default;
};

class PlistValue {
  public:
    using Array = std::vector<PlistValue>;
    using Data = std::vector<std::uint8_t>;
    enum class Type { Dict, Array, String, Integer, Real, Bool, Data, Date };

    PlistValue() : value_(PlistDict{}) {}
    PlistValue(PlistDict d) : value_(std::move(d)) {}
    PlistValue(Array a) : value_(std::move(a)) {}
    PlistValue(std::string s) : value_(std::move(s)) {}
    PlistValue(const char* s) : value_(std::string(s)) {}
    PlistValue(std::int64_t i) : value_(i) {}
    PlistValue(int i) : value_(std::int64_t(i)) {}
    PlistValue(double r) : value_(r) {}
    PlistValue(bool b) : value_(b) {}
    PlistValue(Data d) : value_(std::move(d)) {}
    PlistValue(PlistDate d) : value_(std::move(d)) {}

    Type type() const { return Type(value_.index()); }
    bool isDict() const { return type() == Type::Dict; }

    // Null when the value is of another type.
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&value_); }
    PlistDict* asDict() { return std::get_if<PlistDict>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    Array* asArray() { return std::get_if<Array>(&value_); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const Data* asData() const { return std::get_if<Data>(&value_); }
    const PlistDate* asDate() const { return std::get_if<PlistDate>(&value_); }

    // Integer, real, bool (1/0) or a string holding a number; nothing for other values.
    std::optional<double> toNumber() const;
    // As toNumber, truncated towards zero; reals outside the int64 range give nothing.
    std::optional<std::int64_t> toInteger() const;
    // Bool, a number (non-zero = true) or the strings "true"/"false".
    std::optional<bool> toBool() const;
    // A string, or a number written as text; nothing for containers, data and dates.
    std::optional<std::string> toText() const;

    bool operator==(const PlistValue&) const = default;

  private:
    std::variant<PlistDict, Array, std::string, std::int64_t, double, bool, Data, PlistDate> value_;
};

// Either a value or a message saying what is wrong with the input (and where, for XML errors).
struct PlistReadResult {
    std::optional<PlistValue> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// Containers nested deeper than this are refused, so hostile input cannot exhaust the stack.
inline constexpr int kPlistMaxDepth = 64;
// Files larger than this are refused before they are read.
inline constexpr std::uintmax_t kPlistMaxFileBytes = 64u << 20;

// Parses an XML property list (<plist> with one root value) from memory.
PlistReadResult readPlist(std::string_view xml);
PlistReadResult readPlistFile(const std::filesystem::path& path);
// The whole document: XML declaration, DOCTYPE and <plist version="1.0">, tab-indented.
std::string writePlist(const PlistValue& root);

// Geometry strings: "{a,b}" for points and sizes, "{{x,y},{w,h}}" for rectangles. Braces and spaces are
// dropped and the rest split on commas; anything but the right count of numbers gives nothing.
std::optional<Vec2> parseVec2(std::string_view text);
std::optional<Size> parseSize(std::string_view text);
std::optional<Rect> parseRect(std::string_view text);
std::string formatVec2(Vec2 v);
std::string formatSize(Size s);
std::string formatRect(const Rect& r);

// Standard base64 (RFC 4648). decode skips whitespace and gives nothing on any other stray character.
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// Defined here, where PlistValue is complete, so every compiler accepts the vector of entries.
inline std::size_t PlistDict::size() const { return entries_.size(); }
inline bool PlistDict::empty() const { return entries_.empty(); }

}  // namespace vx
