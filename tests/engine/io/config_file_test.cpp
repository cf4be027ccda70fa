#include "engine/io/config_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "temp_folder.h"

namespace engine {
namespace {

using List = ConfigValue::List;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Entry {
  const char* section;
  const char* key;
  ConfigValue value;
};

const std::string kPersianMixed = "نام \"بازیکن\" \\ خط\nدوم\tو\r\x01\x7f پایان";

std::vector<Entry> every_kind() {
  return {
      {"ints", "zero", 0},
      {"ints", "max", std::numeric_limits<int64_t>::max()},
      {"ints", "min", std::numeric_limits<int64_t>::min()},
      {"ints", "negative", -42},
      {"reals", "half", 1.5},
      {"reals", "tenth", 0.1},
      {"reals", "whole", -10.0},
      {"reals", "minus_zero", -0.0},
      {"reals", "inf", kInf},
      {"reals", "minus_inf", -kInf},
      {"reals", "nan", std::nan("")},
      {"reals", "huge", 1e300},
      {"reals", "subnormal", 5e-324},
      {"reals", "beyond_int", 123456789012345678.0},
      {"bools", "yes", true},
      {"bools", "no", false},
      {"texts", "empty", ""},
      {"texts", "persian", "سلام دنیا ۱۲۳"},
      {"texts", "mixed", kPersianMixed},
      {"texts", "looks_like_syntax", "[1, 2] = \"x\" ; not a comment"},
      {"texts", "nul", std::string("a\0b", 3)},
      {"lists", "empty", List{}},
      {"lists", "flat", List{1, 2.5, true, "سه"}},
      {"lists", "nested", List{List{List{}}, List{-kInf, std::nan("")}, List{"]", "[", ","}}},
      {"نام بخش", "کلید", "مقدار"},
  };
}

TEST(ConfigFileTest, EveryKindSurvivesSaveAndLoad) {
  test::TempFolder folder;
  ConfigFile written;
  for (const Entry& e : every_kind()) ASSERT_EQ(written.set_value(e.section, e.key, e.value), Error::OK);
  ASSERT_EQ(written.set_value("empty_section", "gone", 1), Error::OK);
  ASSERT_TRUE(written.erase_section_key("empty_section", "gone"));
  const std::string path = folder.file("settings.cfg");
  ASSERT_EQ(written.save(path), Error::OK);

  ConfigFile read;
  ASSERT_EQ(read.load(path), Error::OK) << "line " << read.error_line();
  for (const Entry& e : every_kind()) {
    std::optional<ConfigValue> v = read.get_value(e.section, e.key);
    ASSERT_TRUE(v) << e.section << "/" << e.key;
    // Equality is exact: kind, bits of reals (so -0.0 differs from 0.0), bytes of texts.
    EXPECT_EQ(*v, e.value) << e.section << "/" << e.key << " read as " << v->encode();
  }
  EXPECT_TRUE(std::signbit(*read.get_value("reals", "minus_zero")->as_real()));
  EXPECT_EQ(read.get_sections(), written.get_sections());
  EXPECT_TRUE(read.has_section("empty_section"));
  EXPECT_TRUE(read.get_section_keys("empty_section").empty());
  EXPECT_EQ(read.to_text(), written.to_text());
}

TEST(ConfigFileTest, ReadsHandWrittenText) {
  ConfigFile cfg;
  const std::string text =
      "\xEF\xBB\xBF; a comment\r\n"
      "# another\n"
      "\n"
      "[audio]\n"
      "  music_db = -10.0  \r\n"
      "name=\"\\u0041\\u06a9\\ud83d\\ude00\\/\\b\\f\"\n"
      "tab=\"a\\tb\"\n"
      "equals=\"a=b\"\n"
      "[video]\n"
      "scale=2\n"
      "[audio]\n"
      "music_db=-3.5\n"
      "big=+1\n";
  // "+1" is no spelling of ours: the whole parse fails.
  EXPECT_EQ(cfg.parse(text), Error::ERR_PARSE_ERROR);
  EXPECT_EQ(cfg.error_line(), 13);

  ASSERT_EQ(cfg.parse(text.substr(0, text.rfind("big="))), Error::OK);
  EXPECT_EQ(cfg.error_line(), 0);
  // A later duplicate section adds to the first one; a later key replaces.
  EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"audio", "video"}));
  EXPECT_EQ(cfg.get_section_keys("audio"), (std::vector<std::string>{"music_db", "name", "tab", "equals"}));
  EXPECT_EQ(cfg.get_value("audio", "music_db"), ConfigValue(-3.5));
  EXPECT_EQ(cfg.get_value("audio", "name"), ConfigValue("Aک\xF0\x9F\x98\x80/\b\f"));
  EXPECT_EQ(cfg.get_value("audio", "tab"), ConfigValue("a\tb"));
  EXPECT_EQ(cfg.get_value("audio", "equals"), ConfigValue("a=b"));
  EXPECT_EQ(cfg.get_value("video", "scale"), ConfigValue(2));
  EXPECT_FALSE(cfg.get_value("video", "missing"));
  EXPECT_EQ(cfg.get_value("video", "missing", 7), ConfigValue(7));
}

std::string nested_list(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ConfigFileTest, BadTextIsAParseErrorAndLeavesNothing) {
  struct Case {
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"[a]\nx=1", 2},                     // cut short: no final newline
      {"[a]\nx=\"سلا", 2},                // cut inside a text
      {"[a]\nx=\"abc\n", 2},               // text not closed on its line
      {"[a]\nx=[1, [2\n", 2},              // list not closed
      {"[a]\nx=-10.\n", 2},                // number cut short
      {"[a]\nx=1e\n", 2},
      {"[a]\nx=-\n", 2},
      {"[a]\nx=\"\\q\"\n", 2},             // unknown escape
      {"[a]\nx=\"\\u12\"\n", 2},           // short \u
      {"[a]\nx=\"\\u12g4\"\n", 2},
      {"[a]\nx=\"\\ud800\"\n", 2},         // lone high surrogate
      {"[a]\nx=\"\\ud800\\u0041\"\n", 2},
      {"[a]\nx=\"\\udc00\"\n", 2},         // lone low surrogate
      {"[a]\nx=\"ends with \\\"\n", 2},    // the escape eats the closing quote
      {"[a]\nx=\"raw\x01\"\n", 2},         // control characters must be escaped
      {"[a]\nx=\"a\"b\n", 2},
      {"[a]\nx=1 2\n", 2},
      {"[a]\nx=yes\n", 2},
      {"[a]\nx=\n", 2},
      {"[a]\nx=[1,]\n", 2},
      {"[a]\nx=[,1]\n", 2},
      {"[a]\nx=[1 2]\n", 2},
      {"[a]\nx=1 ; trailing comment\n", 2},
      {"[a]\nx=99999999999999999999\n", 2},  // beyond int64
      {"[a]\nx=" + nested_list(65) + "\n", 2},
      {"x=1\n[a]\n", 1},                   // key outside a section
      {"[a]\nno_equals\n", 2},
      {"[a]\n=1\n", 2},                    // empty key
      {"[a]\nk[1]=2\n", 2},                // bad key names
      {"[a]\nk\"=2\n", 2},
      {"[a]\nok=1\n[b\nx=1\n", 3},         // section not closed
      {"[]\n", 1},
      {"[ a]\n", 1},
      {"[a]]\n", 1},
      {"[a]x=1\n", 1},
  };
  for (const Case& c : cases) {
    ConfigFile cfg;
    ASSERT_EQ(cfg.set_value("old", "key", 1), Error::OK);
    EXPECT_EQ(cfg.parse(c.text), Error::ERR_PARSE_ERROR) << c.text;
    EXPECT_EQ(cfg.error_line(), c.line) << c.text;
    EXPECT_TRUE(cfg.get_sections().empty()) << c.text;
  }

  ConfigFile deep;
  EXPECT_EQ(deep.parse("[a]\nx=" + nested_list(64) + "\n"), Error::OK);
}

// Asked to, a parse forgives bad values, one key each, and nothing else.
TEST(ConfigFileTest, SkippingBadValuesCostsOnlyTheirKeys) {
  using Skipped = std::vector<std::pair<std::string, int>>;  // "section/key", line
  struct Case {
    std::string text;
    std::string kept;  // to_text() of what was read
    Skipped skipped;
  };
  const Case cases[] = {
      {"[a]\nx=99999999999999999999\ny=2\n", "[a]\ny=2\n", {{"a/x", 2}}},
      {"[a]\nx=\ny=2\n", "[a]\ny=2\n", {{"a/x", 2}}},
      {"[a]\nx=-10.\n[b]\ny=\"a\n", "[a]\n\n[b]\n", {{"a/x", 2}, {"b/y", 4}}},
      {"[a]\nx=[1, [2\ny=yes\nz=true\n", "[a]\nz=true\n", {{"a/x", 2}, {"a/y", 3}}},
      // The last spelling of a key decides: a good one after a bad one stands where the
      // key first stood, a bad one after a good one removes it.
      {"[a]\nx=\ny=2\nx=3\n", "[a]\ny=2\nx=3\n", {{"a/x", 2}}},
      {"[a]\nx=1\ny=2\nx=1 2\n", "[a]\ny=2\n", {{"a/x", 4}}},
      {"[a]\nx=1\n[b]\nx=\n[a]\ny=\n", "[a]\nx=1\n\n[b]\n", {{"b/x", 4}, {"a/y", 6}}},
  };
  for (const Case& c : cases) {
    ConfigFile cfg;
    std::vector<ConfigFile::SkippedValue> skipped;
    ASSERT_EQ(cfg.parse(c.text, &skipped), Error::OK) << c.text;
    EXPECT_EQ(cfg.error_line(), 0) << c.text;
    EXPECT_EQ(cfg.to_text(), c.kept) << c.text;
    Skipped named;
    for (const auto& s : skipped) named.emplace_back(s.section + "/" + s.key, s.line);
    EXPECT_EQ(named, c.skipped) << c.text;
    // Without the list the same text is refused whole, at the first bad value.
    EXPECT_EQ(cfg.parse(c.text), Error::ERR_PARSE_ERROR) << c.text;
    EXPECT_EQ(cfg.error_line(), c.skipped.front().second) << c.text;
  }

  // Broken lines still fail the whole parse, and leave no skipped keys behind.
  const std::pair<std::string, int> broken[] = {
      {"[a]\nx=\n[b\n", 3},          // a section line not closed
      {"[a]\nx=\nno_equals\n", 3},   // a line without "="
      {"[a]\nx=\ny=1", 3},            // cut short
      {"x=\n[a]\n", 1},               // a key outside a section
      {"[a]\nx=\nk[1]=2\n", 3},      // a bad key name
  };
  for (const auto& [text, line] : broken) {
    ConfigFile cfg;
    std::vector<ConfigFile::SkippedValue> skipped{{"old", "key", 9}};
    EXPECT_EQ(cfg.parse(text, &skipped), Error::ERR_PARSE_ERROR) << text;
    EXPECT_EQ(cfg.error_line(), line) << text;
    EXPECT_TRUE(cfg.get_sections().empty()) << text;
    EXPECT_TRUE(skipped.empty()) << text;
  }
}

TEST(ConfigFileTest, LoadFailuresClearTheObject) {
  test::TempFolder folder;
  ConfigFile cfg;
  ASSERT_EQ(cfg.set_value("old", "key", 1), Error::OK);
  EXPECT_EQ(cfg.load(folder.file("missing.cfg")), Error::ERR_FILE_NOT_FOUND);
  EXPECT_TRUE(cfg.get_sections().empty());

  ASSERT_EQ(cfg.set_value("old", "key", 1), Error::OK);
  EXPECT_EQ(cfg.load(folder.path()), Error::ERR_FILE_CANT_OPEN);
  EXPECT_TRUE(cfg.get_sections().empty());

  ASSERT_EQ(write_file_atomic(folder.file("cut.cfg"), "[a]\nx=1\n[b]\ny=\"half"), Error::OK);
  EXPECT_EQ(cfg.load(folder.file("cut.cfg")), Error::ERR_PARSE_ERROR);
  EXPECT_EQ(cfg.error_line(), 4);
  EXPECT_FALSE(cfg.has_section("a"));
}

TEST(ConfigFileTest, SetValueRefusesNamesThatWouldNotReadBack) {
  const std::string bad[] = {"", " a", "a ", "a=b", "[a", "a]", "a\"b", ";a", "#a", "a\nb", "a\tb", "a\x7f"};
  for (const std::string& name : bad) {
    ConfigFile cfg;
    EXPECT_EQ(cfg.set_value(name, "key", 1), Error::ERR_INVALID_PARAMETER) << name;
    EXPECT_EQ(cfg.set_value("section", name, 1), Error::ERR_INVALID_PARAMETER) << name;
    EXPECT_TRUE(cfg.get_sections().empty()) << name;
  }

  const std::string good[] = {"نام کاربر", "a;b", "a#b", "a b", "a.b/c", "\\"};
  ConfigFile written;
  for (const std::string& name : good) ASSERT_EQ(written.set_value(name, name, name), Error::OK) << name;
  ConfigFile read;
  ASSERT_EQ(read.parse(written.to_text()), Error::OK) << written.to_text();
  for (const std::string& name : good) EXPECT_EQ(read.get_value(name, name), ConfigValue(name)) << name;
}

TEST(ConfigFileTest, EraseKeepsAnEmptySectionUntilErasedItself) {
  ConfigFile cfg;
  ASSERT_EQ(cfg.set_value("s", "a", 1), Error::OK);
  EXPECT_FALSE(cfg.erase_section_key("s", "missing"));
  EXPECT_TRUE(cfg.erase_section_key("s", "a"));
  EXPECT_TRUE(cfg.has_section("s"));
  EXPECT_FALSE(cfg.has_section_key("s", "a"));
  EXPECT_TRUE(cfg.erase_section("s"));
  EXPECT_FALSE(cfg.erase_section("s"));
  EXPECT_FALSE(cfg.has_section("s"));
}

// Erasing shifts what follows; every lookup after it must still find the right entry,
// and writing keeps the order the keys and sections came in.
TEST(ConfigFileTest, LookupsFollowErasesAndTheFileOrderIsKept) {
  ConfigFile cfg;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(cfg.set_value("s" + std::to_string(i % 3), "k" + std::to_string(i), i), Error::OK);
  for (int i = 0; i < 300; i += 4) EXPECT_TRUE(cfg.erase_section_key("s" + std::to_string(i % 3), "k" + std::to_string(i)));
  EXPECT_TRUE(cfg.erase_section("s1"));
  ASSERT_EQ(cfg.set_value("s0", "k0", "again"), Error::OK);  // erased, so added at the end
  ASSERT_EQ(cfg.set_value("s1", "fresh", true), Error::OK);  // a new section, last

  ConfigFile read;
  ASSERT_EQ(read.parse(cfg.to_text()), Error::OK);
  for (const ConfigFile* c : {&cfg, &read}) {
    EXPECT_EQ(c->get_sections(), (std::vector<std::string>{"s0", "s2", "s1"}));
    std::vector<std::string> s0;
    for (int i = 3; i < 300; i += 3)
      if (i % 4 != 0) s0.push_back("k" + std::to_string(i));
    s0.push_back("k0");
    EXPECT_EQ(c->get_section_keys("s0"), s0);
    for (int i = 0; i < 300; ++i) {
      const std::string section = "s" + std::to_string(i % 3), key = "k" + std::to_string(i);
      if (i == 0) {
        EXPECT_EQ(c->get_value(section, key), ConfigValue("again"));
      } else if (i % 3 == 1 || i % 4 == 0) {
        EXPECT_FALSE(c->has_section_key(section, key)) << key;
      } else {
        EXPECT_EQ(c->get_value(section, key), ConfigValue(i)) << key;
      }
    }
    EXPECT_EQ(c->get_value("s1", "fresh"), ConfigValue(true));
  }

  // A later duplicate in the text replaces the value where the key first stood.
  ASSERT_EQ(read.parse("[a]\nx=1\ny=2\n[b]\nz=3\n[a]\nx=4\n"), Error::OK);
  EXPECT_EQ(read.get_sections(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read.get_section_keys("a"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(read.get_value("a", "x"), ConfigValue(4));
}

}  // namespace
}  // namespace engine
