#pragma once

#include <map>
#include <string>

namespace wobbin {

// What the tutorial remembers on this install, in its own file in the data folder: the
// lessons done (id -> reason), whether the player skipped them all, how many runs were
// started, whether any lesson ever started, and whether the completion was reported.
//
// Like the gate file, it is written only when something changes, so "no readable file"
// keeps meaning "nothing was decided here yet".
class OnboardingStore {
 public:
  // With an empty path, the file in the data folder (found at the first load or save).
  explicit OnboardingStore(std::string path = {});

  // Missing: all fresh. Unreadable (not JSON, not an object): kept aside as .bad first,
  // then as if missing. A field of the wrong kind is left at its fresh value. Returns
  // whether the file was read.
  bool load();
  bool has_file() const { return has_file_; }
  std::string path() const;

  bool is_done(const std::string& id) const { return done_.contains(id); }
  const std::map<std::string, std::string>& done() const { return done_; }
  // False (and nothing written) when the lesson was done already: its first reason stays.
  bool mark_done(const std::string& id, const std::string& reason);

  bool skipped() const { return skipped_; }
  void set_skipped();
  int runs() const { return runs_; }
  void count_run();
  bool any_started() const { return any_started_; }
  void note_started();
  bool completed_sent() const { return completed_sent_; }
  void note_completed_sent();

 private:
  void save();

  std::string path_;
  std::map<std::string, std::string> done_;
  bool skipped_ = false;
  int runs_ = 0;
  bool any_started_ = false;
  bool completed_sent_ = false;
  bool has_file_ = false;
  // The file is there but closed to us: never written over.
  bool closed_ = false;
};

}  // namespace wobbin
