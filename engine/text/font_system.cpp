#include "engine/text/font_system.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
// Sizes and scales are few; the cap only stops a runaway animation of sizes.
constexpr size_t kFontCacheCap = 64;

// Bitmap fonts (the colour emoji) come in one pixel size; without the system's rules our
// private configuration would draw them at that size whatever size is asked. These rules
// scale every font without outlines to the asked size, as desktop configurations do.
constexpr const char* kScaleBitmapFonts = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name><double>0</double>
          <double>0</double><name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>
)";

int application_font_count(FcConfig* config) {
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  return set ? set->nfont : 0;
}

std::vector<std::string> application_families(FcConfig* config) {
  std::vector<std::string> out;
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
      out.emplace_back(reinterpret_cast<const char*>(family));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

PangoContext* make_context(PangoFontMap* map, PangoDirection direction) {
  PangoContext* context = pango_font_map_create_context(map);
  // Unhinted metrics and unrounded positions keep a layout's logical size the same
  // at every pixel scale; slight hinting still keeps stems crisp.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  // Persian shaping rules whatever the process locale is.
  pango_context_set_language(context, pango_language_from_string("fa"));
  pango_context_set_base_dir(context, direction);
  return context;
}

}  // namespace

std::vector<FontFile> FontSystem::default_files() {
  std::string dir = kNotoDir;
  return {
      {dir + "NotoSansArabicUI-Regular.ttf", "fonts-noto-ui-core"},
      {dir + "NotoSansArabicUI-Bold.ttf", "fonts-noto-ui-core"},
      {dir + "NotoSans-Regular.ttf", "fonts-noto-core"},
      {dir + "NotoSans-Bold.ttf", "fonts-noto-core"},
      // Stars, the clock and the lightning of the level texts.
      {dir + "NotoSansSymbols2-Regular.ttf", "fonts-noto-core"},
      // The ticks, crosses and party popper of the level panels.
      {dir + "NotoColorEmoji.ttf", "fonts-noto-color-emoji"},
  };
}

FontSystem& FontSystem::shared() {
  static FontSystem system(default_files());
  return system;
}

FontSystem::FontSystem(const std::vector<FontFile>& files) {
  auto fail = [this](const std::string& problem) {
    log::error("[Text] " + problem);
    if (!error_.empty()) error_ += "; ";
    error_ += problem;
  };
  config_ = FcConfigCreate();
  if (!FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kScaleBitmapFonts), FcTrue)) {
    log::warn("[Text] bitmap font scaling rules not loaded: emoji keep their own size");
  }
  // No font folders: builds an empty system set, so only the files below exist.
  FcConfigBuildFonts(config_);

  for (const FontFile& file : files) {
    std::error_code ec;
    std::string problem;
    if (!std::filesystem::is_regular_file(file.path, ec)) {
      problem = "font file missing: " + file.path + " (install the Debian package " + file.package + ")";
    } else {
      int before = application_font_count(config_);
      bool added = FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.path.c_str()));
      if (!added || application_font_count(config_) == before)
        problem = "font file unreadable: " + file.path + " (reinstall the Debian package " + file.package + ")";
    }
    if (!problem.empty()) fail(problem);
  }
  families_ = application_families(config_);

  if (application_font_count(config_) == 0) {
    fail("no font loaded: text will not be drawn");
    return;
  }
  font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!font_map_) {
    fail("cairo has no FreeType font backend: text will not be drawn");
    return;
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), config_);
  rtl_context_ = make_context(font_map_, PANGO_DIRECTION_RTL);
  ltr_context_ = make_context(font_map_, PANGO_DIRECTION_LTR);
}

FontSystem::~FontSystem() {
  std::lock_guard guard(mutex_);
  for (auto& [key, description] : fonts_) pango_font_description_free(description);
  if (rtl_context_) g_object_unref(rtl_context_);
  if (ltr_context_) g_object_unref(ltr_context_);
  if (font_map_) g_object_unref(font_map_);
  if (config_) FcConfigDestroy(config_);
}

const PangoFontDescription* FontSystem::font(double pixel_size, bool bold) {
  int size = pango_units_from_double(std::clamp(pixel_size, 1.0, 10000.0));
  auto key = std::make_pair(bold, size);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  if (fonts_.size() >= kFontCacheCap) {
    for (auto& [old_key, description] : fonts_) pango_font_description_free(description);
    fonts_.clear();
  }
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family_static(description, kFamilies);
  pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, size);
  fonts_.emplace(key, description);
  return description;
}

}  // namespace engine
