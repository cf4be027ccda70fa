/*
 * Turns the lesson data from JSON into TutorialSequence values, or into one error text that names
 * the faulty place. parse_tutorial_sequences() drives a Reader down through sequences, triggers,
 * payloads and steps; each level passes its own path down, and a false from any check travels
 * straight back up. The result is all or nothing: one fault in one step means no list at all.
 * Names that point across sequences are checked last, when all ids are known.
 * builtin_tutorial_sequences() runs the built-in text through the same checks and falls back to an
 * empty list with a logged error.
 */
#include "src/onboarding/addon/tutorial_sequence.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "src/board/rules/shapes.h"
#include "src/onboarding/tool_gates.h"

namespace wobbin {

namespace {

// Reads one part of the lesson data; the first fault found stops the reading, and the
// error names where it lies ("sequences[2] (lesson_bomb).steps[1] (hit).until").
class Reader {
 public:
  // The error is held by reference: the caller owns the text, reads it after a failure, and must
  // keep it alive as long as the reader.
  explicit Reader(std::string& error) : error_(error) {}

  // Answers false in every case, so a check can report and stop with one `return fail(...)`. A
  // text already there stays, which keeps the first fault found.
  bool fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where + ": " + what;
    return false;
  }

  // Only the keys we know: a misspelt key would otherwise be a lesson that never ends.
  bool only_keys(const nlohmann::json& obj, const std::string& where, std::initializer_list<const char*> keys) {
    // Expects an object; the callers test is_object() before they come here.
    for (const auto& item : obj.items()) {
      const std::string& key = item.key();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
        return fail(where, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }

  bool text(const nlohmann::json& obj, const char* key, const std::string& where, std::string& out,
            bool required = false) {
    const auto it = obj.find(key);
    // A missing optional key is fine and leaves `out` as it was; only a required one is a fault.
    if (it == obj.end()) return !required || fail(where, std::string("\"") + key + "\" is missing");
    if (!it->is_string()) return fail(where + "." + key, "must be a text");
    out = it->get<std::string>();
    // Only a required text must have content. An optional "" passes and then looks to the callers
    // just like a key left out.
    if (required && out.empty()) return fail(where + "." + key, "must not be empty");
    return true;
  }

  bool integer(const nlohmann::json& obj, const char* key, const std::string& where, int& out, int min, int max) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number_integer()) return fail(where + "." + key, "must be a whole number");
    // Compared as 64 bits before the cast: 4294967296 put straight into an int would typically
    // become 0 and pass a range of 0..1000000.
    const auto v = it->get<int64_t>();
    if (v < min || v > max) {
      return fail(where + "." + key, "must lie in " + std::to_string(min) + ".." + std::to_string(max));
    }
    out = static_cast<int>(v);
    return true;
  }

  bool boolean(const nlohmann::json& obj, const char* key, const std::string& where, bool& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(where + "." + key, "must be true or false");
    out = it->get<bool>();
    return true;
  }

  bool texts(const nlohmann::json& obj, const char* key, const std::string& where, std::vector<std::string>& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array()) return fail(where + "." + key, "must be a list of texts");
    for (const auto& v : *it) {
      // An empty text in the list is refused like a wrong kind, so a list that passes holds only
      // usable names.
      if (!v.is_string() || v.get<std::string>().empty()) return fail(where + "." + key, "must be a list of texts");
      out.push_back(v.get<std::string>());
    }
    return true;
  }

  // A board-local cell [column, row], each 0..8; `none_ok` also takes (-1, -1).
  bool cell(const nlohmann::json& v, const std::string& where, engine::Vec2i& out, bool none_ok = false) {
    // The size is tested before v[0] and v[1] are touched; indexing a const JSON array past its
    // end is undefined. Whole numbers only: [2.0, 3] is refused.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
      return fail(where, "a cell is [column, row]");
    }
    const auto x = v[0].get<int64_t>();
    const auto y = v[1].get<int64_t>();
    // Only the full pair stands for "no cell": [-1, 3] falls through to the range check and fails
    // even with `none_ok`.
    if (none_ok && x == -1 && y == -1) {
      out = {-1, -1};
      return true;
    }
    if (x < 0 || x > 8 || y < 0 || y > 8) return fail(where, "a cell lies in 0..8 on both axes");
    out = {static_cast<int>(x), static_cast<int>(y)};
    return true;
  }

  bool cells(const nlohmann::json& obj, const char* key, const std::string& where, std::vector<engine::Vec2i>& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array()) return fail(where + "." + key, "must be a list of cells");
    for (size_t i = 0; i < it->size(); ++i) {
      engine::Vec2i c;
      // The index goes into the path, so a bad fourth entry under "cells" is reported at
      // ".cells[3]".
      if (!cell((*it)[i], where + "." + key + "[" + std::to_string(i) + "]", c)) return false;
      out.push_back(c);
    }
    return true;
  }

  // [verb] or [verb, argument].
  bool commands(const nlohmann::json& obj, const char* key, const std::string& where,
                std::vector<TutorialCommand>& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    const std::string here = where + "." + key;
    if (!it->is_array()) return fail(here, "must be a list of [verb, argument]");
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& c = (*it)[i];
      const std::string at = here + "[" + std::to_string(i) + "]";
      // The order matters: the kind and the size are settled first, so c[0] below exists and both
      // entries are known to be texts.
      if (!c.is_array() || c.empty() || c.size() > 2 ||
          !std::all_of(c.begin(), c.end(), [](const auto& v) { return v.is_string(); })) {
        return fail(at, "a command is [verb] or [verb, argument], both texts");
      }
      // A lone verb gets an empty argument: ["x"] becomes {"x", ""}, the same as ["x", ""].
      TutorialCommand cmd{c[0].get<std::string>(), c.size() > 1 ? c[1].get<std::string>() : std::string()};
      if (cmd.verb.empty()) return fail(at, "the verb is empty");
      out.push_back(std::move(cmd));
    }
    return true;
  }

  bool piece(const nlohmann::json& v, const std::string& where, PresetPiece& out) {
    if (!v.is_object()) return fail(where, "a piece is an object");
    if (!only_keys(v, where, {"shape", "rotation", "color_index", "target_cells"})) return false;
    if (!text(v, "shape", where, out.shape)) return false;
    const auto& defs = shapes_.get_shape_defs();
    // "shape" is read as optional, yet whatever name `out` holds afterwards must be one of the
    // known shapes. The error therefore quotes the name that was looked up, even if the key was
    // missing.
    if (std::none_of(defs.begin(), defs.end(), [&](const ShapeDef& d) { return d.name == out.shape; })) {
      return fail(where + ".shape", "no shape is called \"" + out.shape + "\"");
    }
    // The board takes the rotation round the shape's turns and clamps the colour.
    return integer(v, "rotation", where, out.rotation, -1000, 1000) &&
           integer(v, "color_index", where, out.color_index, -1000, 1000) &&
           cells(v, "target_cells", where, out.target_cells);
  }

  bool preset(const nlohmann::json& v, const std::string& where, BoardPreset& out) {
    if (!v.is_object()) return fail(where, "the payload is an object");
    if (!only_keys(v, where, {"cells", "color_index", "bomb_target", "pieces"})) return false;
    if (!cells(v, "cells", where, out.cells) ||
        !integer(v, "color_index", where, out.color_index, -1000, 1000)) {
      return false;
    }
    // The one cell that may be (-1, -1). Without the key, `out` keeps the value it came with.
    if (const auto it = v.find("bomb_target"); it != v.end() && !cell(*it, where + ".bomb_target", out.bomb_target, true)) {
      return false;
    }
    const auto it = v.find("pieces");
    if (it == v.end()) return true;
    if (!it->is_array()) return fail(where + ".pieces", "must be a list of pieces");
    for (size_t i = 0; i < it->size(); ++i) {
      PresetPiece p;
      // Read into a local and appended only when whole, so the list gets no half-read piece.
      if (!piece((*it)[i], where + ".pieces[" + std::to_string(i) + "]", p)) return false;
      out.pieces.push_back(std::move(p));
    }
    return true;
  }

  // Checks the kinds of the conditions but keeps them as JSON. Whether a tool id exists is not
  // tested here; a misspelt one passes.
  bool where_conditions(const nlohmann::json& v, const std::string& where, nlohmann::json& out) {
    if (!v.is_object()) return fail(where, "must be an object");
    if (!only_keys(v, where, {"cleared_min", "tool"})) return false;
    if (const auto it = v.find("cleared_min"); it != v.end() && !it->is_number_integer()) {
      return fail(where + ".cleared_min", "must be a whole number");
    }
    if (const auto it = v.find("tool"); it != v.end()) {
      // An empty list is refused, since no tool could match it.
      const bool ok = it->is_string() || (it->is_array() && !it->empty() &&
                                          std::all_of(it->begin(), it->end(), [](const auto& t) { return t.is_string(); }));
      if (!ok) return fail(where + ".tool", "must be a tool id or a list of them");
    }
    out = v;
    return true;
  }

  bool step(const nlohmann::json& v, const std::string& at, TutorialStep& out) {
    if (!v.is_object()) return fail(at, "a step is an object");
    // The id is read before the other keys are checked, so that every later fault can name the
    // step by it as well as by its index.
    if (!text(v, "id", at, out.id, true)) return false;
    const std::string where = at + " (" + out.id + ")";
    if (!only_keys(v, where, {"id", "anchor", "from", "text", "text_value", "policy", "until", "where", "if_value",
                              "on_start", "on_finish"}) ||
        !text(v, "anchor", where, out.anchor) || !text(v, "from", where, out.from) ||
        !text(v, "text", where, out.text) || !text(v, "text_value", where, out.text_value) ||
        !text(v, "if_value", where, out.if_value)) {
      return false;
    }
    // Equal means both are empty or both are filled, and either is a fault: exactly one must carry
    // the words. A "text" of "" counts as not given, so "" beside a filled "text_value" passes.
    if (out.text.empty() == out.text_value.empty()) return fail(where, "give either \"text\" or \"text_value\"");
    if (const auto it = v.find("policy"); it != v.end()) {
      if (!it->is_object()) return fail(where + ".policy", "must be an object");
      // Taken over as it is; the keys inside the policy are not checked here.
      out.policy = *it;
    }
    if (!texts(v, "until", where, out.until)) return false;
    // Catches a missing key as well as an empty list, as texts() lets both through.
    if (out.until.empty()) return fail(where, "\"until\" must name at least one event");
    if (const auto it = v.find("where"); it != v.end() && !where_conditions(*it, where + ".where", out.where)) {
      return false;
    }
    return commands(v, "on_start", where, out.on_start) && commands(v, "on_finish", where, out.on_finish);
  }

  bool trigger(const nlohmann::json& v, const std::string& where, TutorialTrigger& out) {
    if (!v.is_object()) return fail(where, "the trigger is an object");
    // The && chain stops at the first fault. Only "event" is required. The names under "requires"
    // are merely collected here; whether such sequences exist is tested once all of them are read.
    return only_keys(v, where, {"event", "screen", "mode", "min_runs", "requires"}) &&
           text(v, "event", where, out.event, true) && text(v, "screen", where, out.screen) &&
           text(v, "mode", where, out.mode) && integer(v, "min_runs", where, out.min_runs, 0, 1000000) &&
           texts(v, "requires", where, out.requires_done);
  }

  bool sequence(const nlohmann::json& v, const std::string& at, TutorialSequence& out) {
    if (!v.is_object()) return fail(at, "a sequence is an object");
    // As with a step, the id comes first so that the path of later faults can carry it.
    if (!text(v, "id", at, out.id, true)) return false;
    const std::string where = at + " (" + out.id + ")";
    if (!only_keys(v, where, {"id", "payload", "trigger", "teach", "pause", "on_start", "on_finish", "steps"})) {
      return false;
    }
    const auto trig = v.find("trigger");
    if (trig == v.end()) return fail(where, "\"trigger\" is missing");
    if (!trigger(*trig, where + ".trigger", out.trigger)) return false;
    if (const auto it = v.find("payload"); it != v.end()) {
      // Filled apart and handed over only after the whole payload has passed; without the key,
      // out.payload is left alone.
      BoardPreset p;
      if (!preset(*it, where + ".payload", p)) return false;
      out.payload = std::move(p);
    }
    if (!texts(v, "teach", where, out.teach) || !boolean(v, "pause", where, out.pause) ||
        !commands(v, "on_start", where, out.on_start) || !commands(v, "on_finish", where, out.on_finish)) {
      return false;
    }
    for (const auto& gate : out.teach) {
      // An empty answer from tool_of_gate() is taken as "no such gate", so a misspelt gate stops
      // the parse here.
      if (ToolGates::tool_of_gate(gate).empty()) return fail(where + ".teach", "no tool gate is called \"" + gate + "\"");
    }
    const auto steps = v.find("steps");
    // The tests run left to right: `steps` may only be dereferenced once it is known not to be the
    // end.
    if (steps == v.end() || !steps->is_array() || steps->empty()) return fail(where, "\"steps\" must list at least one step");
    std::set<std::string> ids;
    for (size_t i = 0; i < steps->size(); ++i) {
      TutorialStep s;
      if (!step((*steps)[i], where + ".steps[" + std::to_string(i) + "]", s)) return false;
      // Step ids need to differ within one sequence only: the set is new for each sequence, so two
      // sequences may both have a step "hit".
      if (!ids.insert(s.id).second) return fail(where, "two steps are called \"" + s.id + "\"");
      out.steps.push_back(std::move(s));
    }
    return true;
  }

 private:
  std::string& error_;
  // A member, so the shape definitions are set up once per reader and not for each piece.
  Shapes shapes_;
};

}  // namespace

std::optional<std::vector<TutorialSequence>> parse_tutorial_sequences(const nlohmann::json& data, std::string& error) {
  // Needed because fail() leaves a non-empty text alone: an error left from an earlier call would
  // hide the new one.
  error.clear();
  Reader r(error);
  if (!data.is_object()) {
    r.fail("lesson data", "must be an object");
    return std::nullopt;
  }
  if (!r.only_keys(data, "lesson data", {"sequences"})) return std::nullopt;
  const auto list = data.find("sequences");
  // An empty list is accepted and gives an empty result, which is not the same as nullopt, the
  // sign of a fault.
  if (list == data.end() || !list->is_array()) {
    r.fail("lesson data", "\"sequences\" must be a list");
    return std::nullopt;
  }
  std::vector<TutorialSequence> out;
  std::set<std::string> ids;
  for (size_t i = 0; i < list->size(); ++i) {
    TutorialSequence s;
    if (!r.sequence((*list)[i], "sequences[" + std::to_string(i) + "]", s)) return std::nullopt;
    // Ids must be unique across the data because "requires" refers to sequences by id alone. The
    // test comes before the move below, while s.id still holds its text.
    if (!ids.insert(s.id).second) {
      r.fail("lesson data", "two sequences are called \"" + s.id + "\"");
      return std::nullopt;
    }
    out.push_back(std::move(s));
  }
  // A lesson waiting for one that does not exist would never start.
  for (const auto& s : out) {
    // A pass of its own after the loop, so a sequence may require one that stands later in the
    // list: sequences[0] can wait for the id of sequences[3].
    for (const auto& need : s.trigger.requires_done) {
      if (!ids.contains(need)) {
        r.fail("sequence " + s.id + ".trigger.requires", "no sequence is called \"" + need + "\"");
        return std::nullopt;
      }
    }
  }
  return out;
}

std::vector<TutorialSequence> builtin_tutorial_sequences() {
  const auto value = engine::parse_json(builtin_tutorial_sequences_text());
  // Text that is not JSON at all ends here; JSON of the wrong form is caught by the parse below,
  // whose error names the place. Both give an empty list, so callers have no failure to handle.
  if (!value) {
    engine::log::errorf("[Onboarding] %s is not JSON; no lessons this run", TUTORIAL_SEQUENCES_PATH);
    return {};
  }
  std::string error;
  auto sequences = parse_tutorial_sequences(*value, error);
  if (!sequences) {
    engine::log::errorf("[Onboarding] %s: %s; no lessons this run", TUTORIAL_SEQUENCES_PATH, error.c_str());
    return {};
  }
  // The move spares a copy: returning *sequences plainly would copy the whole vector out of the
  // optional.
  return std::move(*sequences);
}

}  // namespace wobbin
