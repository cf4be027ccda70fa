#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/gui_router.h"

namespace engine::test {

// A control that writes "what:name" for each pointer event and hover change it gets, so a
// test reads who received what, in order, from one string.
class ProbeControl : public Control {
 public:
  ProbeControl(std::string name, Journal* journal) : Control(std::move(name)), journal_(journal) {}

  bool accept = false;
  Vec2 last_local;

 protected:
  void gui_input_event(InputEvent& e) override {
    const char* what = e.type == InputType::PointerMotion ? "move"
                       : e.type == InputType::PointerWheel ? "wheel"
                       : e.pressed ? "press" : "release";
    note(what);
    last_local = e.position;
    if (accept) accept_event();
  }
  void hover_changed(bool hovered) override { note(hovered ? "enter" : "exit"); }

 private:
  void note(const std::string& what) {
    if (journal_) journal_->push_back(what + ":" + name());
  }
  Journal* journal_;
};

// A tree on the manual clock with pointer helpers that dispatch at once.
class UiTest : public ::testing::Test {
 protected:
  template <class T, class... A>
  T* add(Node* parent, A&&... args) {
    return parent->make_child<T>(std::forward<A>(args)...);
  }
  ProbeControl* probe_control(Node* parent, const std::string& name, Rect2 rect, MouseFilter filter = MouseFilter::Stop) {
    auto* c = parent->make_child<ProbeControl>(name, &journal);
    c->set_position(rect.position);
    c->set_size(rect.size);
    c->set_mouse_filter(filter);
    return c;
  }

  InputEvent press(Vec2 at) { return send(InputEvent::pointer_button(at, true)); }
  InputEvent release(Vec2 at) { return send(InputEvent::pointer_button(at, false)); }
  InputEvent move(Vec2 at, bool held = false) { return send(InputEvent::pointer_motion(at, {}, held)); }
  InputEvent click(Vec2 at) {
    press(at);
    return release(at);
  }
  InputEvent send(InputEvent e) {
    tree.dispatch_input(e);
    return e;
  }
  GuiRouter& router() { return GuiRouter::of(tree); }

  // Before the tree, so nodes may still note into it while the tree goes.
  Journal journal;
  SceneTree tree;
};

}  // namespace engine::test
