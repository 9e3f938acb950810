/*
 * Exercises JsonDocument end to end: parsing lenient JSON into a tree, addressing nodes with
 * dotted and indexed paths, reading text and integers, writing through paths, and printing the
 * tree back as text. Parse and the write calls return 1 on success and 0 on failure. An optional
 * JsonParseError receives a code and a 0-based byte position. Text is GBK throughout, so cases
 * written in UTF-8 go through gbk() before use. A document starts with no root; a failed parse
 * leaves an empty container, while an empty or blank text leaves the old tree untouched.
 */
#include "text/json_document.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include "comma_decimal_locale.h"
#include "text/charset.h"

namespace {

struct ReadCase {
    const char* json;  // UTF-8; converted to GBK before parsing
    const char* path;
    const char* expected;  // UTF-8
};

TEST(JsonParse, LenientRules) {
    // Single and double quotes both delimit strings and trailing commas are accepted. A repeated
    // key replaces the earlier value in the earlier member's place, so [0] reads 3 and [1] still
    // reads b's 2. Numbers keep their source text, such as 1.50 or +7. Null reads as empty, and a
    // bare scalar can be the root, read with the empty path.
    const ReadCase cases[] = {
        {"{'message':'ok'}", "message", "ok"},
        {"{message:ok}", "message", ""},  // an unquoted word value is no value
        {"{message:\"ok\"}", "message", "ok"},
        {"{ key : 'v' }", "key", "v"},
        {"{'a':\"it's\"}", "a", "it's"},
        {"{\"a\":'say \"hi\"'}", "a", "say \"hi\""},
        {"[1,2,]", "[1]", "2"},
        {"{\"a\":1,}", "a", "1"},
        {"{\"a\":1,\"b\":2,\"a\":3}", "a", "3"},
        {"{\"a\":1,\"b\":2,\"a\":3}", "[0]", "3"},
        {"{\"a\":1,\"b\":2,\"a\":3}", "[1]", "2"},
        {"{\"a\":{\"x\":1},\"a\":\"s\"}", "a", "s"},
        {"{\"n\":1.50}", "n", "1.50"},
        {"{\"n\":1000}", "n", "1000"},
        {"{\"n\":-0.5e+3}", "n", "-0.5e+3"},
        {"{\"n\":+7}", "n", "+7"},
        {"{\"n\":.5}", "n", ".5"},
        {"{\"n\": 12 }", "n", "12"},
        {"{\"b\":true,\"c\":false}", "b", "true"},
        {"{\"b\":true,\"c\":false}", "c", "false"},
        {"{\"z\":null}", "z", ""},
        {"\t\r\n {\"a\" \t: \"x\"}\r\n", "a", "x"},
        {"{\"中文\":\"快递\"}", "中文", "快递"},
        {"42", "", "42"},
        {" 'scalar' ", "", "scalar"},
        {"true", "", "true"},
    };
    for (const ReadCase& c : cases) {
        JsonDocument doc;
        doc.parse(gbk(c.json));
        EXPECT_EQ(doc.getText(gbk(c.path)), gbk(c.expected)) << c.json << " at " << c.path;
    }
}

TEST(JsonParse, ClassifiesWordsByTheirText) {
    // Digits with an optional leading sign are Integer, and a point or exponent makes a Double; an
    // interior sign, as in 1-2, also reads as Double. Only null reads as empty text.
    const std::pair<const char*, JsonType> cases[] = {
        {"0", JsonType::Integer},      {"-12", JsonType::Integer}, {"+7", JsonType::Integer},
        {"1.50", JsonType::Double},    {".5", JsonType::Double},   {"5.", JsonType::Double},
        {"1e3", JsonType::Double},     {"1E3", JsonType::Double},  {"1-2", JsonType::Double},
        {"-0.5e+3", JsonType::Double}, {"null", JsonType::Null},   {"true", JsonType::Boolean},
        {"false", JsonType::Boolean},
    };
    for (const auto& [word, type] : cases) {
        JsonDocument doc;
        ASSERT_EQ(doc.parse(std::string("[") + word + "]"), 1) << word;
        ASSERT_EQ(doc.root()->size(), 1u) << word;
        EXPECT_EQ(doc.root()->at(0).type(), type) << word;
        EXPECT_EQ(doc.getText("[0]").empty(), type == JsonType::Null) << word;
    }
    // Repeated points or exponents, hex, letters after digits and a keyword in another case are
    // all rejected with kJsonBadValue.
    for (const char* word : {"..5", ".5.", "1.2.3", "1e2e3", "1+2-3", "0x10", "1a", "Null"}) {
        JsonDocument doc;
        JsonParseError error;
        EXPECT_EQ(doc.parse(std::string("[") + word + "]", false, &error), 0) << word;
        EXPECT_EQ(error.code, kJsonBadValue) << word;
    }
}

TEST(JsonParse, StringEscapes) {
    const ReadCase cases[] = {
        {R"({"s":"a\nb"})", "s", "a\r\nb"},
        {R"({"s":"\nb"})", "s", "\nb"},
        {R"({"s":"a\r\nb"})", "s", "a\r\nb"},
        {"{\"s\":\"a\r\\nb\"}", "s", "a\r\nb"},
        {R"({"s":"\\ \/ \" \b\t\r\f"})", "s", "\\ / \" \b\t\r\f"},
        {R"({"s":"\x41 \q \'"})", "s", R"(\x41 \q \')"},
        {R"({"s":"\u4e2d"})", "s", R"(\u4e2d)"},
        {R"({'s':'it\'s'})", "s", R"(it\'s)"},
        {R"({"k\/ey":1})", "k/ey", "1"},
    };
    for (const ReadCase& c : cases) {
        JsonDocument doc;
        EXPECT_EQ(doc.parse(gbk(c.json)), 1) << c.json;
        EXPECT_EQ(doc.getText(c.path), gbk(c.expected)) << c.json;
    }
}

TEST(JsonParse, DecodeFlagTurnsUnicodeEscapesIntoCharacters) {
    JsonDocument doc;
    ASSERT_EQ(doc.parse(R"({"s":"\u4e2D\u6587\u0000x\u12"})", true), 1);
    EXPECT_EQ(doc.getText("s"), gbk("中文x") + "\\u12");
}

struct ErrorCase {
    const char* json;
    int code;
    std::size_t position;
};

TEST(JsonParse, ErrorCodesAndPositions) {
    // Positions are 0-based byte offsets of the offending character; for an unclosed container or
    // string they equal the text length, and blank text reports the offset after the blanks. A
    // missing comma is reported as kJsonBadValue at the next value. Anything after a complete
    // root, as in "{} x", is rejected at its first byte.
    const ErrorCase cases[] = {
        {"", kJsonEmptyText, 0},
        {"   ", kJsonEmptyText, 3},
        {"{\"a\" x:1}", kJsonBadObject, 5},
        {"{\"\":1}", kJsonBadObject, 3},
        {"{:1}", kJsonBadObject, 1},
        {"{a b:1}", kJsonBadObject, 3},
        {"{[1]:2}", kJsonBadObject, 1},
        {"{\"a\"}", kJsonBadObject, 4},
        {"{\"a\":1 \"b\":2}", kJsonBadValue, 7},
        {"{\"a\":1]", kJsonBadObject, 6},
        {"{\"a\":1", kJsonNotClosed, 6},
        {"[1,[2]", kJsonNotClosed, 6},
        {"{\"a\":", kJsonNotClosed, 5},
        {"{\"a\"", kJsonNotClosed, 4},
        {"[nul]", kJsonBadValue, 1},
        {"[1.2.3]", kJsonBadValue, 1},
        {"[1e5e]", kJsonBadValue, 1},
        {"[1,,2]", kJsonBadValue, 3},
        {"[ab\"c\"]", kJsonBadValue, 3},
        {"[a{]", kJsonBadValue, 2},
        {"[1}", kJsonBadValue, 2},
        {"[\"a\" \"b\"]", kJsonBadValue, 5},
        {"{} x", kJsonBadValue, 3},
        {"word", kJsonBadValue, 0},
        {"'a' b", kJsonBadValue, 4},
        {"[\"abc]", kJsonOpenString, 6},
        {"{'a\":1}", kJsonOpenString, 7},
        {"[\"a\\\"]", kJsonOpenString, 6},
    };
    for (const ErrorCase& c : cases) {
        JsonDocument doc;
        JsonParseError error;
        EXPECT_EQ(doc.parse(c.json, false, &error), 0) << c.json;
        EXPECT_EQ(error.code, c.code) << c.json;
        EXPECT_EQ(error.position, c.position) << c.json;
    }
}

TEST(JsonParse, FailureEmptiesTheDocument) {
    JsonDocument doc;
    ASSERT_EQ(doc.parse(R"({"message":"ok","data":[1,2]})"), 1);
    JsonParseError error;
    EXPECT_EQ(doc.parse(R"({"message":"ok","data":[1,2])", false, &error), 0);
    EXPECT_EQ(error.code, kJsonNotClosed);
    EXPECT_EQ(doc.getText("message"), "");
    EXPECT_EQ(doc.memberCount("data"), 0);
    EXPECT_EQ(doc.memberCount(""), 0);
    // After the failed parse of an object root, every read sees an empty object rather than the
    // earlier tree.
    EXPECT_EQ(doc.toText(), "{}");

    // A failure inside an array root leaves an empty array.
    EXPECT_EQ(doc.parse("[1,2"), 0);
    EXPECT_EQ(doc.toText(), "[]");

    // An empty or blank text fails without touching the document.
    ASSERT_EQ(doc.parse("{\"k\":\"v\"}"), 1);
    for (const char* nothing : {"", " \r\n\t"}) {
        EXPECT_EQ(doc.parse(nothing, false, &error), 0);
        EXPECT_EQ(error.code, kJsonEmptyText);
        EXPECT_EQ(doc.getText("k"), "v");
    }
}

TEST(JsonParse, DeepNestingFailsInsteadOfOverflowing) {
    JsonDocument doc;
    JsonParseError error;
    // Each '[' opens one level, so the '[' at offset kMaxJsonDepth is one level past the limit and
    // is where the error points. Exactly kMaxJsonDepth levels still parse and print back
    // unchanged.
    EXPECT_EQ(doc.parse(std::string(100000, '['), false, &error), 0);
    EXPECT_EQ(error.code, kJsonCannotStore);
    EXPECT_EQ(error.position, static_cast<std::size_t>(kMaxJsonDepth));

    std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(doc.parse(deepest), 1);
    EXPECT_EQ(doc.toText(), deepest);
}

TEST(JsonParse, ResetStartsFromAnEmptyObject) {
    JsonDocument doc;
    // Only reset, parse and the writes create a root; clear removes it again, after which reads
    // return empty text.
    EXPECT_EQ(doc.root(), nullptr);
    EXPECT_EQ(doc.reset(), 1);
    ASSERT_NE(doc.root(), nullptr);
    EXPECT_EQ(doc.root()->type(), JsonType::Object);
    EXPECT_EQ(doc.reset(std::string_view("[7]")), 1);
    EXPECT_EQ(doc.getText("[0]"), "7");
    doc.clear();
    EXPECT_EQ(doc.root(), nullptr);
    EXPECT_EQ(doc.getText("[0]"), "");
}

TEST(JsonPath, AddressesMembersElementsAndEscapedKeys) {
    JsonDocument doc;
    ASSERT_EQ(doc.parse(gbk(R"({"Express Company":{"Name of company":"韵达"},)"
                            R"("data":{"2020-01-01 10:00:00":"x","2020-01-02 10:00:00":"y"},)"
                            R"("r":[{"time":"t0"},{"time":"t1","k":[5,6]}],)"
                            R"("a.b":1,"c[0]":2,"d\\e":3,"f]":4})")),
              1);
    // A path is keys split by dots plus [n] indexes. Empty segments are skipped, a key may follow
    // ] without a dot, and a backslash escapes a dot, bracket or backslash inside a key. An index
    // reads its leading number, so +0 and x both give 0, and -1 finds nothing. An index on an
    // object picks a member by position, a key on an array finds nothing, and keys match
    // case-sensitively.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Express Company.Name of company", "韵达"},
        {"data[1]", "y"},
        {"r[1].time", "t1"},
        {"r[1]time", "t1"},
        {"..r..[1].k[1].", "6"},
        {"r[+0].time", "t0"},
        {"r[x].time", "t0"},
        {"r[-1].time", ""},
        {"r[2].time", ""},
        {"r.time", ""},
        {"data.x", ""},
        {"r[1].k[0].z", ""},
        {"a\\.b", "1"},
        {"c\\[0\\]", "2"},
        {"d\\\\e", "3"},
        {"f]", "4"},
        {"f\\]", "4"},
        {"DATA[0]", ""},
        {"nothing", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(doc.getText(gbk(path)), gbk(expected)) << "path " << path;

    // keyAt names the member a path ends on, so an array element, the root and a missing node all
    // give empty text. memberCount counts an object's members or an array's elements and is 0 for
    // a scalar or a missing node.
    EXPECT_EQ(doc.keyAt("data[1]"), "2020-01-02 10:00:00");
    EXPECT_EQ(doc.keyAt("data[0]"), "2020-01-01 10:00:00");
    EXPECT_EQ(doc.keyAt("r[0]"), "");
    EXPECT_EQ(doc.keyAt("r"), "r");
    EXPECT_EQ(doc.keyAt(""), "");
    EXPECT_EQ(doc.keyAt("missing"), "");
    EXPECT_EQ(doc.memberCount("data"), 2);
    EXPECT_EQ(doc.memberCount("r"), 2);
    EXPECT_EQ(doc.memberCount(""), 7);
    EXPECT_EQ(doc.memberCount("r[0].time"), 0);
    EXPECT_EQ(doc.memberCount("missing"), 0);
}

TEST(JsonPath, LargeObjectsKeepOrderAndFindEveryKey) {
    std::string json = "{";
    for (int i = 0; i < 100; ++i)
        json += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The extra k5 replaces the earlier value in place and K5 is a separate key, so the root holds
    // 101 members with K5 at index 100.
    json += "\"k5\":\"again\",\"K5\":\"case\"}";
    JsonDocument doc;
    ASSERT_EQ(doc.parse(json), 1);
    EXPECT_EQ(doc.memberCount(""), 101);
    EXPECT_EQ(doc.getText("k5"), "again");
    EXPECT_EQ(doc.getText("[5]"), "again");
    EXPECT_EQ(doc.keyAt("[100]"), "K5");
    EXPECT_EQ(doc.getText("k99"), "99");
    EXPECT_EQ(doc.getText("k100"), "");
    // Setting a new key appends it at index 101, while setting an existing key keeps its position.
    ASSERT_EQ(doc.setText("k100", "new"), 1);
    ASSERT_EQ(doc.setText("k0", "first"), 1);
    EXPECT_EQ(doc.keyAt("[101]"), "k100");
    EXPECT_EQ(doc.getText("k100"), "new");
    EXPECT_EQ(doc.getText("[0]"), "first");

    // Copies keep a working index.
    JsonDocument copy;
    // The copy has no root, so the index on the empty path creates an array root holding a copy of
    // doc at element 0.
    ASSERT_EQ(copy.setObjectAt("", 0, doc), 1);
    EXPECT_EQ(copy.getText("[0].k100"), "new");
    EXPECT_EQ(copy.getText("[0].k42"), "42");
}

TEST(JsonPath, KeysInsideTwoByteCharactersAreNotSeparators) {
    // 0xEB 0x5C is one GBK character whose second byte is a backslash.
    JsonDocument doc;
    // The literal is split so that b is not taken into the \x5C hex escape; the trail backslash
    // must not escape b either, so the key stays one member.
    ASSERT_EQ(doc.setText("a\xEB\x5C"
                          "b",
                          "v"),
              1);
    EXPECT_EQ(doc.memberCount(""), 1);
    EXPECT_EQ(doc.keyAt("[0]"),
              "a\xEB\x5C"
              "b");
    EXPECT_EQ(doc.getText("a\xEB\x5C"
                          "b"),
              "v");
}

TEST(JsonGetInt, ConvertsByType) {
    JsonDocument doc;
    ASSERT_EQ(doc.parse(R"({"i":1000,"big":4294967297,"neg":-3,"d":-2.9,"e":1e3,"t":true,)"
                        R"("f":false,"s":" 42x","n":null,"o":{},"w":"abc","code":"1000"})"),
              1);
    // 4294967297 is 2^32 + 1 and reads as 1, and doubles are truncated toward zero, so -2.9 gives
    // -2. True and false give 1 and 0, and strings are read by their leading number after blanks,
    // so " 42x" gives 42. Objects, null, non-numeric strings and missing paths give 0.
    const std::pair<const char*, int> cases[] = {
        {"i", 1000}, {"big", 1}, {"neg", -3}, {"d", -2}, {"e", 1000},    {"t", 1},    {"f", 0},
        {"s", 42},   {"n", 0},   {"o", 0},    {"w", 0},  {"code", 1000}, {"none", 0},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(doc.getInt(path), expected) << path;
}

TEST(JsonGetInt, DoublesReadTheSameUnderACommaDecimalLocale) {
    // The radix check confirms the active locale really uses a comma. The expectations then show
    // that reading doubles does not follow the locale's decimal separator.
    CommaDecimalLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no de_DE locale source (package locales)";
    EXPECT_EQ(std::string(nl_langinfo(RADIXCHAR)), ",");
    JsonDocument doc;
    ASSERT_EQ(doc.parse(R"({"a":1.5e3,"b":-2.5E1,"c":.75e2,"d":1000.0})"), 1);
    EXPECT_EQ(doc.getInt("a"), 1500);
    EXPECT_EQ(doc.getInt("b"), -25);
    EXPECT_EQ(doc.getInt("c"), 75);
    EXPECT_EQ(doc.getInt("d"), 1000);
}

TEST(JsonWrite, SetTextCreatesWhatIsMissing) {
    JsonDocument doc;
    // Missing objects are created along the path, and an array is padded with null up to the
    // index, so b[2] gets two nulls before the new element.
    EXPECT_EQ(doc.setText("a.b[2].c", "x"), 1);
    EXPECT_EQ(doc.toText(), R"({"a":{"b":[null,null,{"c":"x"}]}})");
    // A key segment turns a non-object into an object; an index segment turns
    // a non-array (an object too) into an array.
    EXPECT_EQ(doc.setText("a.b.k", "y"), 1);
    EXPECT_EQ(doc.toText(), R"({"a":{"b":{"k":"y"}}})");
    // The replaced node is dropped with its contents: the earlier "k" member is gone.
    EXPECT_EQ(doc.setText("a[0]", "z"), 1);
    EXPECT_EQ(doc.toText(), R"({"a":["z"]})");
    // Replacing keeps the member's place.
    ASSERT_EQ(doc.parse(R"({"p":1,"q":2})"), 1);
    EXPECT_EQ(doc.setText("p", gbk("新")), 1);
    EXPECT_EQ(doc.toText(), gbk(R"({"p":"新","q":2})"));
    // A negative index fails and leaves the document as it was.
    EXPECT_EQ(doc.setText("r[-1]", "x"), 0);
    EXPECT_EQ(doc.toText(), gbk(R"({"p":"新","q":2})"));
}

TEST(JsonWrite, SetObjectAtStoresIndependentCopies) {
    JsonDocument doc;
    JsonDocument step;
    step.reset();
    step.setText("time", "t");
    // The step is copied in, so later changes to step do not reach the stored element. Index 0
    // then replaces the padding null, and a negative index fails.
    EXPECT_EQ(doc.setObjectAt("r", 2, step), 1);
    EXPECT_EQ(doc.toText(), R"({"r":[null,null,{"time":"t"}]})");
    step.setText("time", "u");
    EXPECT_EQ(doc.getText("r[2].time"), "t");
    EXPECT_EQ(doc.setObjectAt("r", 0, step), 1);
    EXPECT_EQ(doc.toText(), R"({"r":[{"time":"u"},null,{"time":"t"}]})");
    EXPECT_EQ(doc.setObjectAt("r", -1, step), 0);
    // A document can be copied into a path inside itself; the nested copy holds the r array, so
    // its r[2].time reads t.
    EXPECT_EQ(doc.setObjectAt("r[0].self", 0, doc), 1);
    EXPECT_EQ(doc.getText("r[0].self[0].r[2].time"), "t");
}

TEST(JsonWrite, WritesThatWouldNestTooDeepFail) {
    std::string path;
    // kMaxJsonDepth + 1 nested keys go past the depth limit, so the write fails and the document
    // still prints as an empty object.
    for (int i = 0; i < kMaxJsonDepth + 1; ++i) path += "a.";
    JsonDocument doc;
    EXPECT_EQ(doc.setText(path, "x"), 0);
    EXPECT_EQ(doc.toText(), "{}");
    JsonDocument deep;
    ASSERT_EQ(deep.parse(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')), 1);
    // deep is already at the limit, and placing it under r[0] adds two levels, so the copy is
    // refused and nothing is created on the way.
    EXPECT_EQ(doc.setObjectAt("r", 0, deep), 0);
    EXPECT_EQ(doc.toText(), "{}");
}

TEST(JsonToText, EscapesAndLayout) {
    JsonDocument doc;
    // Only \\, /, " and five controls are escaped; other controls stay as they are.
    ASSERT_EQ(doc.parse(gbk(R"({"s":"a/b\\c\"d\te\nf\u0001\b\f'中"})"), true), 1);
    EXPECT_EQ(doc.toText(), gbk(R"({"s":"a\/b\\c\"d\te\r\nf)"
                                "\x01"
                                R"(\b\f'中"})"));
    // Passing false as the third argument writes string contents with no escaping at all.
    EXPECT_EQ(doc.toText("", false, false), gbk("{\"s\":\"a/b\\c\"d\te\r\nf\x01\b\f'中\"}"));
    // A path to a string prints just the quoted string, and a missing path prints nothing.
    EXPECT_EQ(doc.toText("s"), gbk(R"("a\/b\\c\"d\te\r\nf)"
                                   "\x01"
                                   R"(\b\f'中")"));
    EXPECT_EQ(doc.toText("missing"), "");

    ASSERT_EQ(doc.parse(R"({"a":1,"b":[1,{"c":null,"d":true}],"e":{}})"), 1);
    // Pretty printing puts each object member on its own line ended by CR LF. Indentation is one
    // tab per nesting level counted from the printed node, arrays included. Array elements stay on
    // one line, and an empty object still gets a line break and indentation.
    EXPECT_EQ(doc.toText("", true),
              "{\r\n\t\"a\":1,\r\n\t\"b\":[1,{\r\n\t\t\t\"c\":null,\r\n\t\t\t\"d\":true\r\n\t\t}],"
              "\r\n\t\"e\":{\r\n\t}\r\n}");
    EXPECT_EQ(doc.toText("b", true), "[1,{\r\n\t\t\"c\":null,\r\n\t\t\"d\":true\r\n\t}]");

    JsonDocument empty;
    // With no root, and with an empty root object, the text is {}.
    EXPECT_EQ(empty.toText(), "{}");
    empty.reset();
    EXPECT_EQ(empty.toText(), "{}");
}

TEST(JsonToText, CharactersWithoutAGbkFormBecomeQuestionMarks) {
    JsonDocument doc;
    // The surrogate pair decodes to one character outside GBK, which is printed as a single ?.
    ASSERT_EQ(doc.parse(R"(["\ud83d\ude00"])", true), 1);
    EXPECT_EQ(doc.toText(), "[\"?\"]");
}

TEST(JsonHistory, RoundTripsTimesAndContexts) {
    const std::pair<std::string, std::string> steps[] = {
        {"2020-12-25 11:01:27", gbk("【深圳市】快件已签收, 签收人: \"本人\" 网点/电话 0755-1234")},
        {"2020-12-24 09:00:00", gbk("到达 'A\\B' 中转站\r\n下一站")},
    };
    JsonDocument history;
    history.reset();
    JsonDocument step;
    step.reset();
    for (int i = 0; i < 2; ++i) {
        step.setText("time", steps[i].first);
        step.setText("context", steps[i].second);
        ASSERT_EQ(history.setObjectAt("r", i, step), 1);
    }
    const std::string text = history.toText();
    // The first 38 bytes show members printed in insertion order, time before context.
    EXPECT_EQ(text.substr(0, 38), R"({"r":[{"time":"2020-12-25 11:01:27","c)");
    // Slashes and quotes inside the text are written escaped; parsing the text back must restore
    // both steps and print identical text.
    EXPECT_NE(text.find(gbk("网点\\/电话")), std::string::npos);
    EXPECT_NE(text.find(gbk(R"(\"本人\")")), std::string::npos);

    JsonDocument back;
    ASSERT_EQ(back.parse(text), 1);
    ASSERT_EQ(back.memberCount("r"), 2);
    for (int i = 0; i < 2; ++i) {
        const std::string at = "r[" + std::to_string(i) + "]";
        EXPECT_EQ(back.getText(at + ".time"), steps[i].first);
        EXPECT_EQ(back.getText(at + ".context"), steps[i].second);
    }
    EXPECT_EQ(back.toText(), text);
}

}  // namespace
