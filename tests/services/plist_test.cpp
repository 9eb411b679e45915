/*
 * Checks the property list reader and writer from text to values and back, along with the small
 * parsers for geometry strings. Most tests wrap a fragment with document(), pass it to readPlist
 * and query the resulting dictionary through typed getters that take a default. Bad input has to
 * come back as a false result with an error text. Limits are tested on both sides, with nesting
 * exactly at kPlistMaxDepth and one level beyond it.
 */
#include "engine/data/plist.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

// Adds the prolog and the plist element around a fragment, so that a row meant to fail does so
// because of its body and not for lack of these.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>";
}

TEST(Plist, ReadsEveryValueTypeKeepingKeyOrder) {
    auto result = readPlist(document(R"(
        <dict>
            <key>zeta</key><string>a &amp; b &lt;c&gt;</string>
            <key>alpha</key><integer>-42</integer>
            <key>real</key><real>2.5</real>
            <key>yes</key><true/>
            <key>no</key><false/>
            <key>bytes</key><data>AAH/
                gA==</data>
            <key>when</key><date>2024-03-01T12:00:00Z</date>
            <key>list</key><array><integer>1</integer><dict/><array/></array>
            <key>spaces</key><string>  </string>
        </dict>)"));
    ASSERT_TRUE(result) << result.error;
    const PlistDict& d = *result.value->asDict();
    std::vector<std::string> keys;
    for (const auto& e : d.entries()) keys.push_back(e.first);
    // zeta comes before alpha, which shows file order and not sorted order.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "real", "yes", "no", "bytes", "when", "list",
                                              "spaces"}));
    EXPECT_EQ(d.string("zeta"), "a & b <c>");
    EXPECT_EQ(d.integer("alpha"), -42);
    EXPECT_EQ(d.number("real"), 2.5);
    EXPECT_TRUE(d.boolean("yes"));
    // The default is true here, so a false can only have come from the file; a missing key would
    // give true.
    EXPECT_FALSE(d.boolean("no", true));
    // The data element is split by a line break and indentation, which the reader must skip to get
    // these four bytes.
    EXPECT_EQ(*d.find("bytes")->asData(), (PlistValue::Data{0x00, 0x01, 0xff, 0x80}));
    EXPECT_EQ(d.find("when")->asDate()->text, "2024-03-01T12:00:00Z");
    ASSERT_NE(d.array("list"), nullptr);
    ASSERT_EQ(d.array("list")->size(), 3u);
    EXPECT_TRUE((*d.array("list"))[1].isDict());
    // Blank text inside a string is content and is kept, unlike the blanks between elements.
    EXPECT_EQ(d.string("spaces"), "  ");
}

TEST(Plist, NumbersReadFromIntegerRealOrStringAndMissingKeysGiveTheDefault) {
    auto result = readPlist(document(R"(
        <dict>
            <key>i</key><integer>7</integer>
            <key>emptyInt</key><integer></integer>
            <key>r</key><real>-0.25</real>
            <key>emptyReal</key><real/>
            <key>s</key><string> 1.5e2 </string>
            <key>word</key><string>seven</string>
            <key>nested</key><dict><key>x</key><integer>3</integer></dict>
        </dict>)"));
    ASSERT_TRUE(result) << result.error;
    const PlistDict& d = *result.value->asDict();
    struct Row {
        const char* key;
        double number;
        std::int64_t integer;
    };
    // The default of -1 separates "no number here" from a real 0. Empty integer and real elements
    // are 0, while a word, a dictionary and an absent key give -1. As an integer -0.25 becomes 0
    // and not -1, so it is not rounded down. The text " 1.5e2 " is read as 150 despite its blanks.
    const Row rows[] = {{"i", 7, 7},     {"emptyInt", 0, 0}, {"r", -0.25, 0},    {"emptyReal", 0, 0},
                        {"s", 150, 150}, {"word", -1, -1},   {"nested", -1, -1}, {"absent", -1, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(d.number(row.key, -1), row.number) << row.key;
        EXPECT_EQ(d.integer(row.key, -1), row.integer) << row.key;
    }
    // Text can be had from a number, but not from a dictionary, which gives the default.
    EXPECT_EQ(d.string("i"), "7");
    EXPECT_EQ(d.string("nested", "none"), "none");
    EXPECT_EQ(d.dict("i"), nullptr);
    ASSERT_NE(d.dict("nested"), nullptr);
    EXPECT_EQ(d.dict("nested")->integer("x"), 3);
}

TEST(Plist, BadInputGivesAnErrorNotACrash) {
    std::string deep;
    // Never closed and far past the depth limit. A reader that recursed without a limit could run
    // out of stack here.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    std::string oneTooDeep;
    // The <= gives kPlistMaxDepth + 1 arrays, properly closed, so depth is the only thing wrong
    // with this row.
    for (int i = 0; i <= kPlistMaxDepth; ++i) oneTooDeep += "<array>";
    for (int i = 0; i <= kPlistMaxDepth; ++i) oneTooDeep += "</array>";
    // Numbers must be used up whole and must fit: "12abc" has a tail, "1.2.3" has a second point,
    // and the twenty nines exceed the largest 64-bit integer, about 9.2e18.
    const std::string rows[] = {
        "",
        "\x89PNG\r\n\x1a\n\0\0\0garbage",
        "not xml at all",
        document("<dict><key>a</key><string>cut off"),
        "<dict><key>a</key><integer>1</integer></dict>",  // no <plist> around it
        document(""),
        document("<dict><string>value without key</string></dict>"),
        document("<dict><key>a</key></dict>"),
        document("<dict><key>a</key><key>b</key><integer>1</integer></dict>"),
        document("<dict><key>a</key><integer>12abc</integer></dict>"),
        document("<dict><key>a</key><integer>99999999999999999999</integer></dict>"),
        document("<dict><key>a</key><real>1.2.3</real></dict>"),
        document("<dict><key>a</key><data>not*base64</data></dict>"),
        document("<dict><key>a</key><number>1</number></dict>"),
        document(deep),
        document(oneTooDeep),
    };
    for (const std::string& xml : rows) {
        auto result = readPlist(xml);
        // Only the first 80 characters are printed, because the deep row alone is about 700000
        // characters long.
        EXPECT_FALSE(result) << xml.substr(0, 80);
        EXPECT_FALSE(result.error.empty()) << xml.substr(0, 80);
    }
    EXPECT_FALSE(readPlistFile("/nonexistent/folder/file.plist"));
}

TEST(Plist, DeepestAllowedNestingAndLargeDictionariesRead) {
    std::string deepest;
    for (int i = 0; i < kPlistMaxDepth; ++i) deepest += "<array>";
    for (int i = 0; i < kPlistMaxDepth; ++i) deepest += "</array>";
    EXPECT_TRUE(readPlist(document(deepest)));

    std::string big = "<dict>";
    // The modulo makes the last 50000 entries repeat k0 to k49999. k0 is written with 0 and later
    // with 150000, while k149999 occurs once. The size also makes a linear search for each key
    // painfully slow.
    for (int i = 0; i < 200000; ++i)
        big += "<key>k" + std::to_string(i % 150000) + "</key><integer>" + std::to_string(i) + "</integer>";
    auto result = readPlist(document(big + "</dict>"));
    ASSERT_TRUE(result) << result.error;
    const PlistDict& d = *result.value->asDict();
    EXPECT_EQ(d.size(), 150000u);
    EXPECT_EQ(d.integer("k0"), 150000);  // a repeated key keeps its place and takes the later value
    EXPECT_EQ(d.entries().front().first, "k0");
    EXPECT_EQ(d.integer("k149999"), 149999);
}

TEST(Plist, WriterOutputReadsBackEqualAndEscapesMarkup) {
    PlistDict inner;
    inner.set("frame", std::string("{{0,0},{32,16}}"));
    inner.set("rotated", false);
    PlistDict root;
    root.set("name", std::string("Tom & <Jerry>"));
    root.set("count", std::int64_t(-9000000000));
    root.set("ratio", 0.1);
    root.set("on", true);
    root.set("blob", PlistValue::Data{0, 1, 2, 250, 251});
    root.set("when", PlistDate{"2025-01-02T03:04:05Z"});
    root.set("frames",
             PlistValue::Array{PlistValue(inner), PlistValue(PlistValue::Array{}), PlistValue(PlistDict{})});
    // At this point count sits at index 1, after name, which is where the last check expects to
    // find it. The earlier large value never reaches the writer.
    root.set("count", 5);  // replaces in place, keeps the position

    std::string xml = writePlist(root);
    EXPECT_NE(xml.find("Tom &amp; &lt;Jerry&gt;"), std::string::npos);
    auto back = readPlist(xml);
    ASSERT_TRUE(back) << back.error;
    // Compares the whole tree, so 0.1 must be written with enough digits to read back as the same
    // double, and the empty array and empty dictionary must keep their types.
    EXPECT_EQ(*back.value, PlistValue(root));
    EXPECT_EQ(back.value->asDict()->entries()[1].first, "count");
}

TEST(Plist, GeometryStrings) {
    EXPECT_EQ(parseVec2("{1,2}"), Vec2(1, 2));
    EXPECT_EQ(parseVec2(" { -1.5 , 2.25 } "), Vec2(-1.5f, 2.25f));
    EXPECT_EQ(parseSize("{128,64}"), (Size{128, 64}));
    EXPECT_EQ(parseRect("{{2,3},{40,50}}"), (Rect{{2, 3}, {40, 50}}));
    EXPECT_EQ(parseRect("{{ -2.5, 3 }, { 40.75 ,50 }}"), (Rect{{-2.5f, 3}, {40.75f, 50}}));
    // Besides a wrong count of numbers, text after the closing brace is refused, and so are nan
    // and inf, which common number parsers accept.
    for (const char* bad : {"", "{}", "{1}", "{1,2,3}", "{a,b}", "{1,,2}", "{1,2}x", "{nan,1}", "{inf,1}"})
        EXPECT_FALSE(parseVec2(bad)) << bad;
    for (const char* bad : {"", "{{1,2},{3}}", "{{1,2},{3,4,5}}", "{{1,2},{3,x}}"})
        EXPECT_FALSE(parseRect(bad)) << bad;
    Rect r{{-1.5f, 0.1f}, {32, 16}};
    // 0.1f is printed as 0.1 and not as its longer exact value, yet reading the text back gives
    // the same float.
    EXPECT_EQ(formatRect(r), "{{-1.5,0.1},{32,16}}");
    EXPECT_EQ(parseRect(formatRect(r)), r);
    EXPECT_EQ(formatVec2({3, -4}), "{3,-4}");
}

}  // namespace
}  // namespace vx
