#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace engine {

class SceneTree;
class Tween;
template <class T>
class Task;

enum class ProcessMode { Inherit, Pausable, WhenPaused, Always, Disabled };

// An element of the scene tree: a name, one parent, owned children, groups and the
// lifecycle hooks. The engine calls the hooks after its own work, so an override never
// has to call its base. A node is freed by queue_free() at the end of the frame; a
// missing child found by name is a null pointer that the caller tests.
class Node : public Object {
 public:
  explicit Node(std::string name = {});
  ~Node() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name);

  Node* parent() const { return parent_; }
  SceneTree* tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }
  bool is_ready() const { return ready_done_; }

  // Children. A child added to a node inside the tree enters it at once (enter_tree
  // top-down, then ready bottom-up, once per node). A node that already has a parent, or
  // that holds this node, is refused with a null result.
  Node* add_child_node(std::unique_ptr<Node> child);
  template <class T>
  T* add_child(std::unique_ptr<T> child) {
    T* raw = child.get();
    add_child_node(std::unique_ptr<Node>(std::move(child)));
    return raw;
  }
  template <class T, class... A>
  T* make_child(A&&... args) {
    return add_child(std::make_unique<T>(std::forward<A>(args)...));
  }
  // Detaches the child (its exit_tree runs now) and hands it back.
  std::unique_ptr<Node> remove_child(Node* child);
  void move_child(Node* child, int index);
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Node* child(int index) const;
  int index_in_parent() const;

  // Lookup. find_child searches depth-first by name (the first match in tree order);
  // get_node follows a path of names separated by "/" ("..", "." allowed). An absolute
  // path starts with the top node's name, as path() gives it: "/root/UI/Score"; "/" alone
  // is the top node. Sibling names need not be unique: a lookup takes the first.
  Node* find_child(std::string_view name, bool recursive = true) const;
  Node* get_node(std::string_view path) const;
  template <class T>
  T* find_child_as(std::string_view name, bool recursive = true) const {
    return dynamic_cast<T*>(find_child(name, recursive));
  }
  template <class T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  std::string path() const;
  bool is_ancestor_of(const Node* other) const;

  // Groups. The tree keeps the members of a group in the order they joined.
  void add_to_group(const std::string& group);
  void remove_from_group(const std::string& group);
  bool is_in_group(std::string_view group) const;
  const std::vector<std::string>& groups() const { return groups_; }

  void queue_free();
  bool is_queued_for_deletion() const { return queued_for_deletion_; }

  void set_process(bool enabled);
  bool is_processing() const { return process_enabled_; }
  void set_process_input(bool enabled) { input_enabled_ = enabled; }
  bool is_processing_input() const { return input_enabled_; }
  void set_process_mode(ProcessMode mode);
  ProcessMode process_mode() const { return process_mode_; }
  // Whether the node runs now, given the tree's pause state.
  bool can_process() const;

  Ref<Node> handle() const { return Ref<Node>(this); }

  // A tween bound to this node: it dies with the node and pauses while the node is
  // outside the tree. T only names the animation layer's Tween, which makes it.
  template <class T = Tween>
  std::shared_ptr<T> create_tween() {
    return T::bound_to(*this);
  }

  // Starts a task owned by this node; it is destroyed, never resumed, if the node goes.
  void start(Task<void> task);

  Signal<> tree_entered;
  Signal<> tree_exiting;
  Signal<> ready_signal;

 protected:
  virtual void enter_tree() {}
  virtual void ready() {}
  virtual void process(double /*delta*/) {}
  virtual void input(InputEvent& /*event*/) {}
  virtual void exit_tree() {}
  virtual void app_notice(AppNotice /*notice*/) {}

 private:
  friend class SceneTree;

  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();

  std::string name_;
  Node* parent_ = nullptr;
  SceneTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::string> groups_;
  ProcessMode process_mode_ = ProcessMode::Inherit;
  bool process_enabled_ = true;
  bool input_enabled_ = true;
  bool ready_done_ = false;
  bool queued_for_deletion_ = false;
};

}  // namespace engine
