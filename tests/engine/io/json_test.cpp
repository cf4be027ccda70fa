/*
 * Checks the JSON helpers from text to disk. A text is parsed either whole or not at all, then
 * lenient getters convert a member to the type asked for or hand back the caller's fallback.
 * Object and array access yields empty containers instead, so lookups can be chained without
 * checks. The last tests dump values back to text and take them through a file in a temporary
 * folder, where an error code tells the kinds of load failure apart. Each test builds its own
 * documents, so their order does not matter.
 */
#include "engine/io/json.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "temp_folder.h"

namespace engine {
namespace {

using nlohmann::json;
// The integer getter saturates at these limits: 1e30 reads as kMax and -1e30 as kMin.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(JsonTest, LenientGettersReadEveryKind) {
  std::optional<json> doc = parse_json(R"({
    "int": 12, "neg": -7, "zero": 0, "real": 12.9, "negreal": -12.9,
    "big": 1e30, "nbig": -1e30, "umax": 18446744073709551615,
    "text_int": "12", "text_real": " -3.9 ", "text_exp": "1e3", "text_plus": "+5",
    "text_huge": "99999999999999999999", "text_zero": "0",
    "text_bad": "12abc", "text_empty": "", "text_true": "TRUE", "text_false": " false ",
    "text_nan": "nan", "persian": "سلام ۱۲",
    "bool_t": true, "bool_f": false, "null": null, "obj": {"a": 1}, "arr": [1]
  })");
  ASSERT_TRUE(doc);

  // nullopt: the fallback is expected.
  struct Row {
    const char* key;
    std::optional<int64_t> i;
    std::optional<double> r;
    std::optional<bool> b;
    // An empty string here is a value that was read, unlike nullopt: "text_empty" must return ""
    // and not the fallback.
    std::optional<std::string> t;
  };
  // Reals are cut toward zero, not floored, so -12.9 gives -12 and " -3.9 " gives -3. Numeric
  // texts follow the same path, blanks included: "99999999999999999999" saturates to kMax as an
  // integer but reads as 1e20 as a real. "TRUE" converts only to a bool, whatever its case, while
  // "12abc" is refused as a number instead of yielding 12.
  const Row rows[] = {
      {"int", 12, 12.0, true, "12"},
      {"neg", -7, -7.0, true, "-7"},
      {"zero", 0, 0.0, false, "0"},
      {"real", 12, 12.9, true, "12.9"},
      {"negreal", -12, -12.9, true, "-12.9"},
      {"big", kMax, 1e30, true, "1e+30"},
      {"nbig", kMin, -1e30, true, "-1e+30"},
      {"umax", kMax, 18446744073709551615.0, true, "18446744073709551615"},
      {"text_int", 12, 12.0, true, "12"},
      {"text_real", -3, -3.9, true, " -3.9 "},
      {"text_exp", 1000, 1000.0, true, "1e3"},
      {"text_plus", 5, 5.0, true, "+5"},
      {"text_huge", kMax, 1e20, true, "99999999999999999999"},
      {"text_zero", 0, 0.0, false, "0"},
      {"text_bad", {}, {}, {}, "12abc"},
      {"text_empty", {}, {}, {}, ""},
      {"text_true", {}, {}, true, "TRUE"},
      {"text_false", {}, {}, false, " false "},
      {"text_nan", {}, {}, {}, "nan"},
      {"persian", {}, {}, {}, "سلام ۱۲"},
      {"bool_t", 1, 1.0, true, "true"},
      {"bool_f", 0, 0.0, false, "false"},
      {"null", {}, {}, {}, {}},
      {"obj", {}, {}, {}, {}},
      {"arr", {}, {}, {}, {}},
      {"missing", {}, {}, {}, {}},
  };
  // Two sets of fallbacks, so a fallback cannot pass for a value read.
  struct Fallbacks {
    int64_t i;
    double r;
    bool b;
    const char* t;
  };
  // For "text_bad" the integer must come out as -1 in the first pass and 7 in the second; a getter
  // that returned a constant would fail one of them.
  for (const Fallbacks& fb : {Fallbacks{-1, -1.5, false, "fb1"}, Fallbacks{7, 7.5, true, "fb2"}}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.key);
      EXPECT_EQ(json_int(*doc, row.key, fb.i), row.i.value_or(fb.i));
      EXPECT_DOUBLE_EQ(json_real(*doc, row.key, fb.r), row.r.value_or(fb.r));
      EXPECT_EQ(json_bool(*doc, row.key, fb.b), row.b.value_or(fb.b));
      EXPECT_EQ(json_text(*doc, row.key, fb.t), row.t.value_or(fb.t));
    }
  }

  // A value built in code may hold what a text cannot.
  json built = {{"nan", std::nan("")}};
  // NaN has no integer value to truncate or saturate to, so it counts as unreadable.
  EXPECT_EQ(json_int(built, "nan", 3), 3);

  // Anything asked of a value that is not an object gives the fallback.
  for (const json& not_object : {json(), json(5), json("int"), json::array({12})}) {
    EXPECT_EQ(json_int(not_object, "int", 3), 3);
    EXPECT_EQ(json_text(not_object, "int", "x"), "x");
  }
}

TEST(JsonTest, ObjectAndArrayAccessFallBackToEmpty) {
  std::optional<json> doc = parse_json(R"({"user": {"coins": "40"}, "levels": [1, 2], "nothing": null})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(json_int(json_object(*doc, "user"), "coins", 0), 40);
  EXPECT_EQ(json_array(*doc, "levels").size(), 2u);

  // "levels" is present but of the wrong kind, and must act just like a null or missing member.
  for (const char* key : {"levels", "nothing", "missing"}) {
    const json& o = json_object(*doc, key);
    EXPECT_TRUE(o.is_object() && o.empty()) << key;
  }
  for (const char* key : {"user", "nothing", "missing"}) {
    const json& a = json_array(*doc, key);
    EXPECT_TRUE(a.is_array() && a.empty()) << key;
  }
  EXPECT_EQ(json_int(json_object(json_object(*doc, "missing"), "deeper"), "coins", 9), 9);
  // The temporary json(42) lives until the end of this full expression, so the result must be used
  // within it.
  EXPECT_TRUE(json_array(json(42), "levels").empty());
}

TEST(JsonTest, ParseRefusesAnythingButOneWholeText) {
  // Besides broken syntax, this covers a byte that is not UTF-8, a number too large for a double,
  // a lone surrogate and nesting one level past the cap. The million open brackets must be refused
  // without exhausting the stack.
  const std::string bad[] = {
      "", "   ", "{", "{\"a\":1", "{\"a\":1} x", "[1,]", "nul", "{'a': 1}", "\"\xff\"",
      "1e400", "\"\\ud800\"", std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
      std::string(1000000, '['),
  };
  for (const std::string& text : bad) EXPECT_FALSE(parse_json(text)) << text.substr(0, 40);

  // The cap is inclusive: exactly kMaxJsonDepth levels still parse.
  EXPECT_TRUE(parse_json(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
  // Brackets inside texts are no nesting, escaped quotes included.
  std::optional<json> in_text = parse_json("[\"\\\"" + std::string(1000, '[') + "\"]");
  ASSERT_TRUE(in_text);
  EXPECT_EQ((*in_text)[0].get<std::string>(), "\"" + std::string(1000, '['));
  EXPECT_EQ(parse_json(" 12 "), json(12));
}

TEST(JsonTest, DumpIsCompactKeepsUtf8AndReplacesBadBytes) {
  json value = {{"name", "بازیکن \"یک\""}, {"list", {1, 2.5, nullptr}}};
  // Object keys come out sorted, so "list" precedes "name" although it was added second.
  EXPECT_EQ(dump_json(value), R"({"list":[1,2.5,null],"name":"بازیکن \"یک\""})");
  EXPECT_EQ(parse_json(dump_json(value, 2)), value);

  // The literal is split because \xffb would be read as one longer hex escape.
  json bad = {{"t", "a\xff" "b"}};
  EXPECT_EQ(dump_json(bad), "{\"t\":\"a\xEF\xBF\xBD" "b\"}");
}

TEST(JsonTest, LoadTellsMissingFromUnreadableFromGarbled) {
  test::TempFolder folder;
  const std::string path = folder.file("save.json");

  JsonFile missing = load_json_file(path);
  EXPECT_EQ(missing.err, Error::ERR_FILE_NOT_FOUND);
  EXPECT_FALSE(missing.value);

  EXPECT_EQ(load_json_file(folder.path()).err, Error::ERR_FILE_CANT_OPEN);

  ASSERT_EQ(write_file_atomic(path, "{\"coins\": 4"), Error::OK);
  JsonFile garbled = load_json_file(path);
  EXPECT_EQ(garbled.err, Error::ERR_PARSE_ERROR);
  EXPECT_FALSE(garbled.value);
  EXPECT_TRUE(file_exists(path));  // left for the caller to keep aside

  json value = {{"coins", 40}, {"name", "سارا"}};
  ASSERT_EQ(save_json_file(path, value, 2), Error::OK);
  // Saving adds one newline after the dumped text.
  EXPECT_EQ(read_file(path), dump_json(value, 2) + "\n");
  JsonFile good = load_json_file(path);
  EXPECT_EQ(good.err, Error::OK);
  EXPECT_EQ(good.value, value);
  // The save must leave no temporary file beside its target.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"save.json"}));
}

}  // namespace
}  // namespace engine
