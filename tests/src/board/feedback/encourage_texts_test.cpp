// The encouragement tables: list sizes, the spellings that carry a zero-width non-joiner,
// and the sound ranking.
#include "src/board/feedback/encourage_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wobbin {
namespace {

// Invisible in an editor, so the expected spellings add it by name. It takes three bytes in UTF-8,
// which is why the prefix check below cuts by its size().
const std::string ZWNJ = "\u200c";

// Every text of every table, with where it came from.
std::vector<std::pair<std::string, std::string>> all_texts() {
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  std::vector<std::pair<std::string, std::string>> out;
  auto add = [&](const std::string& where, const EncourageTexts::List& list) {
    for (const std::string& s : list) out.emplace_back(where, s);
  };
  add("rotate", t.ROTATE_MESSAGES);
  add("bomb", t.BOMB_MESSAGES);
  add("undo", t.UNDO_MESSAGES);
  add("first_move", t.FIRST_MOVE_MESSAGES);
  add("plain_clear", t.PLAIN_CLEAR_MESSAGES);
  add("clear_2", t.CLEAR_2_MESSAGES);
  add("clear_3", t.CLEAR_3_MESSAGES);
  add("clear_4plus", t.CLEAR_4PLUS_MESSAGES);
  add("color_row", t.COLOR_ROW_MESSAGES);
  add("rescue", t.RESCUE_MESSAGES);
  add("perfect_clear", t.PERFECT_CLEAR_MESSAGES);
  add("high_move_score", t.HIGH_MOVE_SCORE_MESSAGES);
  for (const auto& [key, tiers] : t.COMBO_MESSAGES) {
    for (const auto& [tier, list] : tiers) add("combo " + std::to_string(key) + "/" + std::to_string(tier), list);
  }
  for (const auto& [tier, list] : t.RECORD_MESSAGES) add("record " + std::to_string(tier), list);
  for (const auto& [tier, list] : t.MILESTONE_MESSAGES) add("milestone " + std::to_string(tier), list);
  // These texts are made by a function, so one sample percentage stands for them.
  add("near_record", EncourageTexts::near_record_messages(90));
  return out;
}

// Compares whole strings byte for byte, so a text lacking its non-joiner or having one blank too
// many is not found.
bool contains(const EncourageTexts::List& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Decodes UTF-8 into code points.
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The first byte gives the length of the sequence. The input must be well-formed UTF-8, as the
    // following bytes are read without a check.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Drops the length bits, then each following byte adds six more. For E2 80 8C, n is 3 and the
    // mask 0x0F leaves 2; that becomes 0x80 and then 0x200C, the non-joiner.
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Pins the list lengths, so adding or removing a text means changing the number here too.
TEST(EncourageTextsTest, ListsHoldTheirCounts) {
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  const struct {
    const char* name;
    size_t size;
    size_t expected;
  } cases[] = {
      {"rotate", t.ROTATE_MESSAGES.size(), 4},           {"bomb", t.BOMB_MESSAGES.size(), 4},
      {"undo", t.UNDO_MESSAGES.size(), 4},               {"first_move", t.FIRST_MOVE_MESSAGES.size(), 4},
      {"plain_clear", t.PLAIN_CLEAR_MESSAGES.size(), 5}, {"clear_2", t.CLEAR_2_MESSAGES.size(), 4},
      {"clear_3", t.CLEAR_3_MESSAGES.size(), 3},         {"clear_4plus", t.CLEAR_4PLUS_MESSAGES.size(), 3},
      {"color_row", t.COLOR_ROW_MESSAGES.size(), 5},     {"rescue", t.RESCUE_MESSAGES.size(), 4},
      {"perfect_clear", t.PERFECT_CLEAR_MESSAGES.size(), 3},
      {"high_move_score", t.HIGH_MOVE_SCORE_MESSAGES.size(), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;

  // Rows are keys 2 to 5 and columns tiers 1 to 3, hence the offsets below: key 2, tier 2 reads
  // [0][1], which is 3.
  const size_t combo_sizes[4][3] = {{2, 3, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
  // Fatal on purpose: with a wrong number of keys the at() calls below could throw instead of
  // giving a readable failure.
  ASSERT_EQ(t.COMBO_MESSAGES.size(), 4u);
  for (int key = 2; key <= 5; ++key) {
    for (int tier = 1; tier <= 3; ++tier) {
      EXPECT_EQ(t.COMBO_MESSAGES.at(key).at(tier).size(), combo_sizes[key - 2][tier - 1]) << key << "/" << tier;
    }
  }
  for (int tier = 1; tier <= 3; ++tier) {
    EXPECT_EQ(t.RECORD_MESSAGES.at(tier).size(), 3u) << tier;
    EXPECT_EQ(t.MILESTONE_MESSAGES.at(tier).size(), 3u) << tier;
  }
}

TEST(EncourageTextsTest, SpellingsKeepTheirNonJoinersAndBlanks) {
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  EXPECT_TRUE(contains(t.CLEAR_2_MESSAGES, "جفت" + ZWNJ + "جفت!"));
  EXPECT_TRUE(contains(t.CLEAR_3_MESSAGES, "سه" + ZWNJ + "تا یکجا!"));
  // The stretched vowel stays.
  EXPECT_TRUE(contains(t.CLEAR_4PLUS_MESSAGES, "فوووق" + ZWNJ + "العاده!"));
  EXPECT_TRUE(contains(t.CLEAR_4PLUS_MESSAGES, "افسانه" + ZWNJ + "ای!"));
  EXPECT_TRUE(contains(t.CLEAR_4PLUS_MESSAGES, "داری می" + ZWNJ + "ترکونی!"));
  EXPECT_TRUE(contains(t.COMBO_MESSAGES.at(2).at(2), "قطع نمی" + ZWNJ + "کنه!"));
  EXPECT_TRUE(contains(t.RECORD_MESSAGES.at(2), "شکستنی" + ZWNJ + "هارو شکستی!"));
  EXPECT_TRUE(contains(t.MILESTONE_MESSAGES.at(3), "بی" + ZWNJ + "نظیری!"));
  // The blank before the mark is the table's own.
  EXPECT_TRUE(contains(t.MILESTONE_MESSAGES.at(2), "محکم ادامه بده !"));
}

// A non-joiner only makes sense between two letters where the first would join the
// second; and the verb prefixes "می"/"نمی" and "بی" never run into their word.
TEST(EncourageTextsTest, NonJoinersSitOnlyBetweenJoiningLetters) {
  // Letters that never connect to the one after them. A non-joiner behind one of these would
  // change nothing on screen.
  const std::u32string non_joining = U"اآأإدذرزژو";
  // The range starts above the Arabic comma and question mark, so a non-joiner next to either of
  // them fails.
  auto is_letter = [](char32_t c) { return c >= 0x0621 && c <= 0x06FF; };
  for (const auto& [where, text] : all_texts()) {
    const std::vector<char32_t> cps = code_points(text);
    for (size_t i = 0; i < cps.size(); ++i) {
      if (cps[i] != 0x200C) continue;
      // Fatal because the next checks read the neighbours on both sides, which do not exist at the
      // start or end of a text.
      ASSERT_TRUE(i > 0 && i + 1 < cps.size()) << where << ": " << text;
      EXPECT_TRUE(is_letter(cps[i - 1]) && is_letter(cps[i + 1])) << where << ": " << text;
      EXPECT_EQ(non_joining.find(cps[i - 1]), std::u32string::npos) << where << ": " << text;
    }
    // Word by word: a word opening with the prefix carries the non-joiner after it.
    std::string word;
    // Runs one step past the end, so the last word is checked although no blank follows it; the
    // size test comes first and keeps text[i] in range.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != ' ') {
        word += text[i];
        continue;
      }
      for (const std::string prefix : {"می", "نمی", "بی"}) {
        // Sizes are in bytes. "می" has 4, so a word is checked from 6 bytes on, and the prefix
        // alone or with one ASCII mark passes. Any longer word that opens with these letters is
        // held to the rule, even if they are part of its stem.
        if (word.rfind(prefix, 0) == 0 && word.size() > prefix.size() + 1) {
          EXPECT_EQ(word.substr(prefix.size(), ZWNJ.size()), ZWNJ) << where << ": " << text;
        }
      }
      word.clear();
    }
  }
}

// The percentage must appear as plain 0-9 digits after the Persian percent sign. 87 and 100 cover
// two and three digits.
TEST(EncourageTextsTest, NearRecordTextsCarryThePercentInLatinDigits) {
  const EncourageTexts::List texts = EncourageTexts::near_record_messages(87);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "٪87 رکوردت رو زدی، ادامه بده!");
  EXPECT_EQ(texts[1], "داری به رکورد می" + ZWNJ + "رسی!");
  EXPECT_EQ(EncourageTexts::near_record_messages(100)[0], "٪100 رکوردت رو زدی، ادامه بده!");
}

TEST(EncourageTextsTest, SoundRanking) {
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  const std::pair<const char*, int> expected[] = {
      {"record", 100}, {"rainbow", 90}, {"combo_lines", 85}, {"line4", 80}, {"combo5", 78}, {"combo4", 76},
      {"combo3", 74},  {"combo2", 72},  {"line3", 60},       {"line2", 20}, {"line1", 10},
  };
  // Equal sizes plus a match for each expected pair mean that the table holds no further key.
  EXPECT_EQ(t.SOUND_PRIORITY.size(), std::size(expected));
  for (const auto& [key, rank] : expected) EXPECT_EQ(t.sound_priority(key), rank) << key;
  // An unknown key ranks 0, below the lowest listed sound at 10, rather than throwing.
  EXPECT_EQ(t.sound_priority("combo6"), 0);
  EXPECT_EQ(t.sound_priority(""), 0);
}

}  // namespace
}  // namespace wobbin
