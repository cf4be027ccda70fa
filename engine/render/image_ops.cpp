/*
 * Resizes images with a separable filter and wraps PNG encoding with logging. `resize_lanczos`
 * works out weights per axis with `taps_for`, filters rows into an intermediate buffer of the new
 * width and old height, then filters its columns into the result. Colours stay multiplied by alpha
 * through both passes and are divided back out only when the final bytes are written.
 */
#include "engine/render/image_ops.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr double kLobes = 3.0;

// The weight at distance `x`, in filter units: 1 at the centre, 0 from three units out. The
// small-distance test avoids 0 / 0 in the formula.
double lanczos(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= kLobes) return 0.0;
  const double px = M_PI * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each output index along one axis: the first source index and the normalised weights.
struct Taps {
  std::vector<int> first;
  std::vector<std::vector<double>> weights;
};

// Both sizes must be at least 1. For 8 to 4, `ratio` and `stretch` are 2 and `support` is 6;
// output 0 is centred on source 0.5, its raw range -5..6 cut to 0..6.
Taps taps_for(int source, int target) {
  Taps taps;
  taps.first.resize(static_cast<size_t>(target));
  taps.weights.resize(static_cast<size_t>(target));
  const double ratio = static_cast<double>(source) / target;
  // Shrinking widens the filter, so every source pixel counts.
  const double stretch = std::max(1.0, ratio);
  const double support = kLobes * stretch;
  for (int i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * ratio - 0.5;
    const int lo = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
    const int hi = std::min(source - 1, static_cast<int>(std::ceil(centre + support)) - 1);
    std::vector<double> w;
    double sum = 0.0;
    for (int s = lo; s <= hi; ++s) {
      const double v = lanczos((s - centre) / stretch);
      w.push_back(v);
      sum += v;
    }
    if (w.empty()) {
      // A source narrower than the filter's reach: take the nearest pixel.
      taps.first[static_cast<size_t>(i)] = std::clamp(static_cast<int>(std::lround(centre)), 0, source - 1);
      taps.weights[static_cast<size_t>(i)] = {1.0};
      continue;
    }
    // Dividing by the sum keeps a flat colour flat, even at the borders, where part of the filter
    // is cut off.
    for (double& v : w) v /= sum;
    taps.first[static_cast<size_t>(i)] = lo;
    taps.weights[static_cast<size_t>(i)] = std::move(w);
  }
  return taps;
}

// Negative lobes can push a sum below 0 or above 255, so the clamp comes before the narrowing.
uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Image resize_lanczos(const Image& image, int width, int height) {
  if (image.empty() || width < 1 || height < 1) return {};
  // At its own size the filter takes each pixel alone.
  if (image.width() == width && image.height() == height) return image;
  const int sw = image.width(), sh = image.height();
  // Premultiplied, in doubles, so both passes keep their precision.
  std::vector<double> src(static_cast<size_t>(sw) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      const Rgba8 p = image.get_pixel8(x, y);
      const double a = p.a / 255.0;
      double* d = &src[(static_cast<size_t>(y) * sw + x) * 4];
      d[0] = p.r * a;
      d[1] = p.g * a;
      d[2] = p.b * a;
      d[3] = p.a;
    }
  }
  const Taps across = taps_for(sw, width);
  std::vector<double> mid(static_cast<size_t>(width) * sh * 4, 0.0);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < width; ++x) {
      const int first = across.first[static_cast<size_t>(x)];
      const auto& w = across.weights[static_cast<size_t>(x)];
      double* d = &mid[(static_cast<size_t>(y) * width + x) * 4];
      for (size_t k = 0; k < w.size(); ++k) {
        const double* s = &src[(static_cast<size_t>(y) * sw + first + static_cast<int>(k)) * 4];
        for (int c = 0; c < 4; ++c) d[c] += s[c] * w[k];
      }
    }
  }
  const Taps down = taps_for(sh, height);
  Image out = Image::create(width, height);
  for (int y = 0; y < height; ++y) {
    const int first = down.first[static_cast<size_t>(y)];
    const auto& w = down.weights[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      double acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < w.size(); ++k) {
        const double* s = &mid[(static_cast<size_t>(first + static_cast<int>(k)) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += s[c] * w[k];
      }
      // The colour from the unclamped alpha: a ringing lobe scales both alike.
      Rgba8 p;
      p.a = to_byte(acc[3]);
      if (p.a > 0) {
        // Undoes the alpha weighting: red 255 at alpha 128 was stored as 128, and 128 * 255 / 128
        // restores 255. The `p.a` test guarantees `acc[3]` is at least about 0.5, so the division
        // is sound; fully transparent pixels stay all zero.
        const double k = 255.0 / acc[3];
        p.r = to_byte(acc[0] * k);
        p.g = to_byte(acc[1] * k);
        p.b = to_byte(acc[2] * k);
      }
      out.set_pixel8(x, y, p);
    }
  }
  return out;
}

// `Image::encode_png` fails silently by returning an empty string; the log lines come from here.
std::vector<uint8_t> encode_png(const Image& image) {
  if (image.empty()) {
    log::warn("[Image] not encoding an empty image");
    return {};
  }
  const std::string png = image.encode_png();
  if (png.empty()) log::warnf("[Image] cannot encode PNG: %s", IMG_GetError());
  return std::vector<uint8_t>(png.begin(), png.end());
}

}  // namespace engine
