#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One typed value of a ConfigFile: an integer, a real, a boolean, a text or a list of
// values. The as_*() accessors answer only for the kind held; the to_*() conversions
// are the lenient ones the game uses when a setting is "converted from whatever type
// the file holds". encode()/decode() are the value's spelling in the file. Equality is
// on the stored form: same kind and same value, reals bit for bit, so 1 differs from
// 1.0 and 0.0 from -0.0. Every NaN is stored as one quiet NaN (the file keeps neither
// its sign nor its payload), so NaN equals NaN and survives a round trip.
class ConfigValue {
 public:
  enum class Type { Int, Real, Bool, Text, List };  // in the order of the variant below
  using List = std::vector<ConfigValue>;

  ConfigValue() = default;  // the integer 0

  template <std::integral T>
    requires(!std::same_as<T, bool>)
  ConfigValue(T v) : data_(clamp(v)) {}
  ConfigValue(double v);
  ConfigValue(bool v) : data_(v) {}
  ConfigValue(const char* v) : data_(std::string(v ? v : "")) {}
  ConfigValue(std::string_view v) : data_(std::string(v)) {}
  ConfigValue(std::string v) : data_(std::move(v)) {}
  ConfigValue(List v) : data_(std::move(v)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is_int() const { return type() == Type::Int; }
  bool is_real() const { return type() == Type::Real; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_text() const { return type() == Type::Text; }
  bool is_list() const { return type() == Type::List; }

  // Null unless the value holds that kind.
  const int64_t* as_int() const { return std::get_if<int64_t>(&data_); }
  const double* as_real() const { return std::get_if<double>(&data_); }
  const bool* as_bool() const { return std::get_if<bool>(&data_); }
  const std::string* as_text() const { return std::get_if<std::string>(&data_); }
  const List* as_list() const { return std::get_if<List>(&data_); }

  // Real: truncated toward zero and clamped (NaN is 0); bool: 1/0; text: read as a
  // number, else 0; list: 0.
  int64_t to_int() const;
  // Int and bool widen; text is read as a number, else 0; list: 0.
  double to_real() const;
  // Numbers: non-zero (NaN counts as non-zero, as in C); text: "true" in any case or
  // "1"; list: false.
  bool to_bool() const;
  // Text as it is; every other kind in its file spelling ("-10.0", "[1, 2]").
  std::string to_text() const;
  // The elements of a list; empty for any other kind.
  List list() const;

  // The file spelling: 12, -10.0, 1e+30, -inf, nan, true, "quoted \"text\"", [1, [2]].
  std::string encode() const;
  // Reads one whole spelling as encode() writes it; nullopt for anything else.
  static std::optional<ConfigValue> decode(std::string_view spelling);

  bool operator==(const ConfigValue& other) const;

 private:
  template <std::integral T>
  static int64_t clamp(T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (v > static_cast<T>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(v);
  }

  std::variant<int64_t, double, bool, std::string, List> data_;
};

}  // namespace engine
