/*
 * Keeps the node hierarchy: a parent owns its children through unique_ptr, a child points back
 * with a plain pointer, and tree_ is set for as long as a node is inside a SceneTree. Entering
 * runs from parent to children, while ready and exit run children first. These passes call hooks
 * and signals that may add or remove nodes, so they walk children by index and read the size again
 * each time. Adding, removing or moving children inside a tree reports structure_changed to it.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children go from the back, as they were added.
  while (!children_.empty()) {
    children_.pop_back();
  }
}

void Node::set_name(std::string name) { name_ = std::move(name); }

Node* Node::add_child_node(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  if (child->parent_) {
    log::error("[Node] add_child: '" + child->name_ + "' already has a parent: remove it first");
    // Its parent still owns it; this handle must not free it a second time.
    (void)child.release();
    return nullptr;
  }
  if (child.get() == this || child->is_ancestor_of(this)) {
    log::error("[Node] add_child: '" + child->name_ + "' holds '" + name_ + "': add it elsewhere");
    return nullptr;
  }
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  if (tree_) {
    tree_->structure_changed();
    // Entering has to come before readying, because propagate_ready passes over a node whose tree_
    // is still null.
    raw->propagate_enter(tree_);
    // A parent that is still entering readies the new child in its own ready pass.
    if (ready_done_) raw->propagate_ready();
  }
  return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  // The exit hooks run while the child is still linked to its parent, so path() and lookups
  // through the parent still work inside them.
  if (child->tree_) child->propagate_exit();
  // Find it again: an exit hook may have moved siblings.
  it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  if (tree_) tree_->structure_changed();
  return owned;
}

void Node::move_child(Node* child, int index) {
  int from = -1;
  for (int i = 0; i < child_count(); ++i) {
    if (children_[i].get() == child) from = i;
  }
  if (from < 0) return;
  // Negative indexes count from the end and the rest is clamped: with 3 children, -1 and 7 both
  // give 2, and -9 gives 0.
  int to = std::clamp(index < 0 ? child_count() + index : index, 0, child_count() - 1);
  auto owned = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  // The index is the place after the move: taking A to 2 in A B C D leaves B C D, then gives B C A
  // D.
  children_.insert(children_.begin() + to, std::move(owned));
  if (tree_) tree_->structure_changed();
}

Node* Node::child(int index) const {
  if (index < 0) index += child_count();
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[index].get();
}

int Node::index_in_parent() const {
  if (!parent_) return -1;
  for (int i = 0; i < parent_->child_count(); ++i) {
    if (parent_->children_[i].get() == this) return i;
  }
  return -1;
}

// Searches depth first, so a match deep below an earlier child is found before a direct child that
// comes later.
Node* Node::find_child(std::string_view name, bool recursive) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (recursive) {
      if (Node* found = c->find_child(name, true)) return found;
    }
  }
  return nullptr;
}

// Walks the path one part at a time, taking the first child where names repeat. An empty path
// gives this node, and a part that matches nothing gives null. From /root/UI, "../World" steps up
// to root and then down to World.
Node* Node::get_node(std::string_view path) const {
  const Node* at = this;
  if (!path.empty() && path.front() == '/') {
    // Absolute paths name the top node first, as path() writes them: "/root/UI".
    while (at->parent_) at = at->parent_;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view top = path.substr(0, slash);
    // A lone "/" leaves nothing to compare, and the top node itself is the answer.
    if (!top.empty()) {
      if (top != at->name_) return nullptr;
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
  }
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Above the top node this becomes null, which ends the loop and is returned.
      at = at->parent_;
      continue;
    }
    const Node* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    at = next;
  }
  return const_cast<Node*>(at);
}

std::string Node::path() const {
  if (!parent_) return "/" + name_;
  return parent_->path() + "/" + name_;
}

// A node does not count as its own ancestor, which is why add_child_node tests for the node itself
// separately. Null gives false.
bool Node::is_ancestor_of(const Node* other) const {
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

void Node::add_to_group(const std::string& group) {
  if (is_in_group(group)) return;
  groups_.push_back(group);
  if (tree_) tree_->group_joined(this, group);
}

void Node::remove_from_group(const std::string& group) {
  auto it = std::find(groups_.begin(), groups_.end(), group);
  if (it == groups_.end()) return;
  groups_.erase(it);
  if (tree_) tree_->group_left(this, group);
}

bool Node::is_in_group(std::string_view group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::queue_free() {
  if (queued_for_deletion_) return;
  if (!tree_) {
    log::warn("[Node] queue_free on '" + name_ + "' outside the tree: free it through its owner");
    return;
  }
  // Set before the node is handed over, so further calls return early and it is queued only once.
  queued_for_deletion_ = true;
  tree_->queue_delete(this);
}

void Node::set_process(bool enabled) {
  if (process_enabled_ == enabled) return;
  process_enabled_ = enabled;
  if (tree_) tree_->structure_changed();
}

void Node::set_process_mode(ProcessMode mode) { process_mode_ = mode; }

// The nearest mode other than Inherit decides, starting with the node itself; if there is none up
// to the top, Pausable holds. In a paused tree, an Inherit node under an Always parent therefore
// still processes.
bool Node::can_process() const {
  if (!tree_) return false;
  ProcessMode mode = ProcessMode::Pausable;
  for (const Node* n = this; n; n = n->parent_) {
    if (n->process_mode_ != ProcessMode::Inherit) {
      mode = n->process_mode_;
      break;
    }
  }
  switch (mode) {
    case ProcessMode::Always: return true;
    case ProcessMode::Disabled: return false;
    case ProcessMode::WhenPaused: return tree_->is_paused();
    default: return !tree_->is_paused();
  }
}

void Node::start(Task<void> task) {
  if (!tree_) {
    log::error("[Task] start on '" + name_ + "' outside the tree: add the node first");
    return;
  }
  start_task(this, std::move(task));
}

void Node::propagate_enter(SceneTree* tree) {
  // Set first, so that the tree's own bookkeeping, the hook and the signal below all see the node
  // as inside the tree.
  tree_ = tree;
  tree->node_entered(this);
  enter_tree();
  tree_entered.emit();
  for (size_t i = 0; i < children_.size(); ++i) {
    // A child added by one of the hooks above has entered already.
    if (children_[i]->tree_ != tree) children_[i]->propagate_enter(tree);
  }
}

void Node::propagate_ready() {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
  if (!ready_done_ && tree_) {
    // Set before ready() runs: the loop over children is already over, so a child added inside
    // ready() depends on add_child_node seeing this flag to be readied at once. It stays set, so
    // entering a tree again does not repeat ready().
    ready_done_ = true;
    ready();
    ready_signal.emit();
  }
}

void Node::propagate_exit() {
  for (size_t i = children_.size(); i-- > 0;) {
    // An exit hook may have shortened the list since i was chosen, so the index is checked again
    // before use.
    if (i < children_.size()) children_[i]->propagate_exit();
  }
  tree_exiting.emit();
  exit_tree();
  if (tree_) tree_->node_exiting(this);
  // Cleared last, because the signal, the hook and node_exiting above still need the tree.
  tree_ = nullptr;
}

}  // namespace engine
