#include "engine/core/object.h"

#include <algorithm>

namespace engine {
namespace {

struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> free_list;
  size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

ObjectId ObjectDB::add(Object* obj) {
  Table& t = table();
  uint32_t index;
  if (!t.free_list.empty()) {
    index = t.free_list.back();
    t.free_list.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.ptr = obj;
  ++t.live;
  return (static_cast<uint64_t>(s.generation) << 32) | index;
}

void ObjectDB::remove(ObjectId id) {
  Table& t = table();
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  uint32_t gen = static_cast<uint32_t>(id >> 32);
  if (index >= t.slots.size() || t.slots[index].generation != gen) return;
  Slot& s = t.slots[index];
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 would make a null-looking id
  t.free_list.push_back(index);
  --t.live;
}

Object* ObjectDB::get(ObjectId id) {
  if (id == 0) return nullptr;
  Table& t = table();
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  uint32_t gen = static_cast<uint32_t>(id >> 32);
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == gen ? s.ptr : nullptr;
}

size_t ObjectDB::live_count() { return table().live; }

Object::Object() : id_(ObjectDB::add(this)) {}

Object::~Object() {
  for (auto& state : incoming_) state->alive = false;
  ObjectDB::remove(id_);
}

void Object::track_incoming(std::shared_ptr<ConnectionState> state) {
  // Drop the dead ones now and then, so a receiver that is connected and disconnected
  // many times does not grow without bound.
  if (incoming_.size() >= 16 && incoming_.size() % 16 == 0) {
    std::erase_if(incoming_, [](const auto& s) { return !s->alive; });
  }
  incoming_.push_back(std::move(state));
}

}  // namespace engine
