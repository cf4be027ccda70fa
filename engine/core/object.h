#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Shared between one signal slot and its receiver; whichever side dies first clears it,
// so neither side has to unhook the other by hand.
struct ConnectionState {
  bool alive = true;
};

// A 64-bit handle: slot index in the low half, generation in the high half; 0 is null.
using ObjectId = uint64_t;

class Object;

// The table behind weak handles: a dead object's slot gets a new generation, so an old
// handle never finds a new object that reuses the slot.
class ObjectDB {
 public:
  static ObjectId add(Object* obj);
  static void remove(ObjectId id);
  static Object* get(ObjectId id);
  static size_t live_count();
};

// Base of everything that can receive signals and be named by a weak handle.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId object_id() const { return id_; }

  // Called by Signal::connect; the connection dies when this object does.
  void track_incoming(std::shared_ptr<ConnectionState> state);

 private:
  ObjectId id_;
  std::vector<std::shared_ptr<ConnectionState>> incoming_;
};

// A weak handle to an Object (usually a Node). Turns false once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(const T* obj) : id_(obj ? obj->object_id() : 0) {}

  T* get() const { return id_ ? static_cast<T*>(ObjectDB::get(id_)) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool is_valid() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = 0; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  ObjectId id_ = 0;
};

template <class T>
Ref<T> ref(const T* obj) {
  return Ref<T>(obj);
}

}  // namespace engine
