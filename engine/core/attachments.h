#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// Marks kept on an object, one value per type: the type is the key, so a mark cannot be
// misspelt or read back as the wrong kind. A mark dies with its holder. Holders carry
// few marks (most none), so a short list beats a map.
class Attachments {
 public:
  Attachments() = default;
  Attachments(const Attachments&) = delete;
  Attachments& operator=(const Attachments&) = delete;

  // Sets the mark of type T, replacing one already there.
  template <class T>
  T& set(T value) {
    if (T* held = get<T>()) {
      *held = std::move(value);
      return *held;
    }
    auto box = std::make_unique<Box<T>>(std::move(value));
    T& ref = box->value;
    entries_.push_back({key<T>(), std::move(box)});
    return ref;
  }

  // The mark of type T, or null.
  template <class T>
  T* get() const {
    for (const Entry& e : entries_) {
      if (e.key == key<T>()) return &static_cast<Box<T>*>(e.box.get())->value;
    }
    return nullptr;
  }

  template <class T>
  bool has() const {
    return get<T>() != nullptr;
  }

  // Removes the mark of type T and hands it back.
  template <class T>
  std::optional<T> take() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key != key<T>()) continue;
      std::optional<T> value(std::move(static_cast<Box<T>*>(it->box.get())->value));
      entries_.erase(it);
      return value;
    }
    return std::nullopt;
  }

  template <class T>
  void remove() {
    take<T>();
  }

  bool empty() const { return entries_.empty(); }

 private:
  struct BoxBase {
    virtual ~BoxBase() = default;
  };
  template <class T>
  struct Box : BoxBase {
    explicit Box(T v) : value(std::move(v)) {}
    T value;
  };
  // One address per type, the same in every translation unit.
  template <class T>
  struct Tag {
    static constexpr char id = 0;
  };
  using Key = const void*;
  template <class T>
  static Key key() {
    return &Tag<T>::id;
  }
  struct Entry {
    Key key;
    std::unique_ptr<BoxBase> box;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
