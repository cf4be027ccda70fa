#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef struct _FcConfig FcConfig;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFontDescription PangoFontDescription;

namespace engine {

// One of our font files and the Debian package that installs it, named in the error
// when the file is missing.
struct FontFile {
  std::string path;
  std::string package;
};

// The fonts every picture of text is drawn with: a private fontconfig configuration
// holding only our font files under one PangoCairo font map, so a picture never
// depends on the other fonts of the machine it is drawn on. Noto Sans Arabic UI draws
// Persian; Noto Sans is the fallback for the Latin letters and the signs the Arabic
// font lacks ( ) / + %.
//
// Threads: Pango and fontconfig objects are not thread-safe, so every Pango call on
// this system's font map, contexts and layouts runs under one mutex that TextLayout
// takes itself. Layouts may therefore be made, drawn and destroyed on the main loop
// and on a worker thread preparing pictures at the same time; one TextLayout object
// is still not to be used from two threads at once.
class FontSystem {
 public:
  // The families layouts ask for, in fallback order.
  static constexpr const char* kFamilies = "Noto Sans Arabic UI, Noto Sans";

  // Noto Sans Arabic UI and Noto Sans, Regular and Bold, at their Debian paths.
  static std::vector<FontFile> default_files();

  // The process-wide system over default_files(), made on first use from any thread.
  static FontSystem& shared();

  // Loads the files into a fresh private configuration. A missing or unreadable file
  // is logged as a "[Text]" error naming it and its package; the files that did load
  // are still used.
  explicit FontSystem(const std::vector<FontFile>& files);
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // False when any file failed to load; error() then says which and how to fix it.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The families in the private configuration, sorted, each once.
  const std::vector<std::string>& families() const { return families_; }

 private:
  friend class TextLayout;

  // The rest is for TextLayout, which holds lock() around each use.
  std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }
  // Null when no font loaded at all, so there is nothing to lay text out with.
  PangoContext* context(bool right_to_left) const { return right_to_left ? rtl_context_ : ltr_context_; }
  // Owned by the cache; a layout copies it.
  const PangoFontDescription* font(double pixel_size, bool bold);

  mutable std::mutex mutex_;
  std::string error_;
  std::vector<std::string> families_;
  FcConfig* config_ = nullptr;
  PangoFontMap* font_map_ = nullptr;
  PangoContext* rtl_context_ = nullptr;
  PangoContext* ltr_context_ = nullptr;
  std::map<std::pair<bool, int>, PangoFontDescription*> fonts_;
};

}  // namespace engine
