/*
 * Builds small node trees, changes them or runs frames on them, and compares the outcome with
 * short expected strings. Probe nodes write "hook:name" into a journal that joined turns into one
 * line, so a single comparison pins both which hooks ran and their order. Entering the tree
 * already writes lines, so many cases clear the journal just before the step they are about. Ref
 * handles and the live object count show what has been freed.
 */
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"

namespace engine {
namespace {

using test::joined;
using test::Journal;
using test::probe;
using test::Probe;

class CoreNode : public ::testing::Test {
 protected:
  std::string names(const Node* parent) const {
    std::string out;
    for (const auto& c : parent->children()) out += (out.empty() ? "" : " ") + c->name();
    return out;
  }
  std::string group_names(const std::string& group) const {
    std::string out;
    for (Node* n : tree.get_nodes_in_group(group)) out += (out.empty() ? "" : " ") + n->name();
    return out;
  }

  // Members are destroyed in reverse order of declaration, so this one has to stay above tree.
  Journal j;  // outlives the tree: probes write into it when freed
  SceneTree tree;
};

TEST_F(CoreNode, EnterTopDownReadyBottomUpOnceExitOnRemoval) {
  auto a = probe("A", &j);
  Probe* b = a->make_child<Probe>("B", &j);
  b->make_child<Probe>("D", &j);
  a->make_child<Probe>("C", &j);
  // The branch is built while detached, so no hook runs before this call, which then enters and
  // readies all four nodes.
  Probe* raw = tree.root()->add_child(std::move(a));
  // Enter visits a parent before its children. Ready waits for the children: D before B, then C,
  // and A last.
  EXPECT_EQ(joined(j), "enter:A enter:B enter:D enter:C ready:D ready:B ready:C ready:A");
  EXPECT_TRUE(raw->is_ready());

  j.clear();
  std::unique_ptr<Node> out = tree.root()->remove_child(raw);
  // Exit walks the children from last to first and leaves each parent until its own are done: C,
  // then D and B, then A.
  EXPECT_EQ(joined(j), "exit:C exit:D exit:B exit:A");
  EXPECT_FALSE(raw->is_inside_tree());
  EXPECT_FALSE(b->is_inside_tree());

  j.clear();
  tree.root()->add_child_node(std::move(out));
  EXPECT_EQ(joined(j), "enter:A enter:B enter:D enter:C");  // ready only the first time
}

TEST_F(CoreNode, ChildAddedByAHookEntersAndReadiesOnce) {
  auto a = probe("A", &j);
  a->on_enter = [&](Probe& self) {
    Probe* x = self.make_child<Probe>("X", &j);
    x->add_to_group("g");
  };
  a->make_child<Probe>("B", &j);
  tree.root()->add_child(std::move(a));
  // X is appended after B but enters first, from inside A's hook. Its ready waits for A's pass
  // over the children, which meets B before X.
  EXPECT_EQ(joined(j), "enter:A enter:X enter:B ready:B ready:X ready:A");
  EXPECT_EQ(group_names("g"), "X");

  j.clear();
  auto c = probe("C", &j);
  c->on_ready = [&](Probe& self) { self.make_child<Probe>("Y", &j); };
  tree.root()->add_child(std::move(c));
  // A probe writes its own ready line before it calls on_ready, so the lines of Y, made in that
  // callback, come after it.
  EXPECT_EQ(joined(j), "enter:C ready:C enter:Y ready:Y");
}

TEST_F(CoreNode, AddChildRejectsNodesThatCannotBeAdopted) {
  test::LogCapture logs;
  // The fixture's tree exists already, so the final count is compared with this figure and not
  // with zero.
  size_t base = ObjectDB::live_count();
  auto a = std::make_unique<Node>("A");
  auto b = std::make_unique<Node>("B");
  Node* x = a->make_child<Node>("X");
  // Handed over while another parent still owns it: refused, and not freed twice.
  EXPECT_EQ(b->add_child_node(std::unique_ptr<Node>(x)), nullptr);
  EXPECT_EQ(x->parent(), a.get());
  EXPECT_EQ(b->child_count(), 0);
  // A node under itself would make an ownership cycle.
  Node* y = x->make_child<Node>("Y");
  auto holder = std::make_unique<Node>("H");
  Node* h = holder.get();
  Node* hc = h->make_child<Node>("HC");
  // HC sits below H, so adopting H here would leave the two owning each other with no owner
  // outside.
  EXPECT_EQ(hc->add_child_node(std::move(holder)), nullptr);
  EXPECT_EQ(y->parent(), x);
  EXPECT_EQ(a->add_child_node(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("[Node]"));
  a.reset();
  b.reset();
  // Neither a nor b ever owned H, so getting back to base also proves that the refused H was freed
  // along with HC.
  EXPECT_EQ(ObjectDB::live_count(), base);
}

TEST_F(CoreNode, LookupByNameAndPath) {
  // root/UI/{Top/{Score, Label}, Bottom}, root/Label, root/Board/Score
  Node* ui = tree.root()->make_child<Node>("UI");
  Node* top = ui->make_child<Node>("Top");
  Node* score = top->make_child<Node>("Score");
  Node* deep_label = top->make_child<Node>("Label");
  Node* bottom = ui->make_child<Node>("Bottom");
  Node* label = tree.root()->make_child<Node>("Label");
  Node* board = tree.root()->make_child<Node>("Board");
  Node* board_score = board->make_child<Node>("Score");
  Node* root = tree.root();

  struct Case {
    const Node* from;
    const char* path;
    const Node* expected;
  };
  // Empty segments and "." are skipped, and ".." goes up one level. From score, "../../.." climbs
  // through Top and UI to the root, and "Board/Score" then goes down again. Climbing above the
  // root gives null, even when the next segment is the root's own name.
  const Case cases[] = {
      {ui, "Top/Score", score},
      {ui, "Top//Score", score},
      {ui, "./Top/./Score", score},
      {top, "../Bottom", bottom},
      {score, "../../../Board/Score", board_score},
      {board, "/root/UI/Top", top},
      {board, "/root", root},
      {board, "/", root},
      {ui, "", ui},
      {ui, ".", ui},
      {ui, "Missing", nullptr},
      {ui, "Top/Missing/Score", nullptr},
      {root, "..", nullptr},
      {root, "../root", nullptr},
      {board, "/UI", nullptr},  // an absolute path names the root first
      {board, "/other/UI", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from->name()) + " -> '" + c.path + "'");
    EXPECT_EQ(c.from->get_node(c.path), c.expected);
  }
  for (const Node* n : {root, ui, top, score, board_score}) {
    SCOPED_TRACE(n->path());
    // path and get_node must undo each other: an absolute path resolved from Board leads back to
    // the node it came from, wherever that node sits.
    EXPECT_EQ(board->get_node(n->path()), n);
  }
  EXPECT_EQ(score->path(), "/root/UI/Top/Score");

  // find_child is depth-first: the first match in tree order wins.
  EXPECT_EQ(root->find_child("Label"), deep_label);
  // With false the search stays among direct children, so it passes over the Label under UI/Top.
  // Score exists only deeper down and gives null.
  EXPECT_EQ(root->find_child("Label", false), label);
  EXPECT_EQ(root->find_child("Score", false), nullptr);
  EXPECT_EQ(root->find_child("Nothing"), nullptr);
  // A node with this name exists but is no Timer, so the typed lookup gives null.
  EXPECT_EQ(root->find_child_as<Timer>("Score"), nullptr);
  EXPECT_EQ(root->get_node_as<Node>("/root/Board/Score"), board_score);

  // Sibling names need not be unique: lookups give the first.
  Node* twin = board->make_child<Node>("Score");
  EXPECT_EQ(board->get_node("Score"), board_score);
  EXPECT_EQ(twin->index_in_parent(), 1);

  // A detached subtree resolves absolute paths from its own top.
  auto loose = std::make_unique<Node>("Loose");
  Node* leaf = loose->make_child<Node>("Leaf");
  EXPECT_EQ(leaf->path(), "/Loose/Leaf");
  EXPECT_EQ(leaf->get_node("/Loose"), loose.get());
  EXPECT_TRUE(loose->is_ancestor_of(leaf));
  EXPECT_FALSE(leaf->is_ancestor_of(loose.get()));
  EXPECT_FALSE(leaf->is_ancestor_of(leaf));
}

TEST_F(CoreNode, GroupsKeepJoinOrderOfMembersInTheTree) {
  Node* a = tree.root()->make_child<Node>("A");
  Node* b = tree.root()->make_child<Node>("B");
  auto c = std::make_unique<Node>("C");
  c->add_to_group("g");  // joins when it enters
  b->add_to_group("g");
  a->add_to_group("g");
  a->add_to_group("g");
  // Order follows the calls to join, not the tree: B joined before A although A is the earlier
  // child. A's second call adds no second entry.
  EXPECT_EQ(group_names("g"), "B A");
  Node* cr = tree.root()->add_child(std::move(c));
  EXPECT_EQ(group_names("g"), "B A C");
  EXPECT_EQ(tree.last_in_group("g"), cr);
  EXPECT_TRUE(cr->is_in_group("g"));

  auto out = tree.root()->remove_child(b);
  EXPECT_EQ(group_names("g"), "A C");
  tree.root()->add_child_node(std::move(out));
  EXPECT_EQ(group_names("g"), "A C B");  // re-entered: joins again at the end

  a->remove_from_group("g");
  EXPECT_EQ(group_names("g"), "C B");
  cr->queue_free();
  tree.step(0.1);
  EXPECT_EQ(group_names("g"), "B");
  EXPECT_TRUE(tree.get_nodes_in_group("none").empty());
  EXPECT_EQ(tree.last_in_group("none"), nullptr);
}

TEST_F(CoreNode, MoveChildReordersChildrenAndProcessing) {
  struct Case {
    const char* child;
    int index;
    const char* order;
  };
  // Each case starts again from A B C. The index is the child's place in the finished list, so A
  // to 2 gives B C A. A negative index counts from the end, -1 being the last place, and values
  // beyond either end stop there: 99 puts A last, -99 puts C first.
  const Case cases[] = {
      {"A", 2, "B C A"}, {"C", 0, "C A B"}, {"B", -1, "A C B"},
      {"A", 99, "B C A"}, {"C", -99, "C A B"}, {"B", 1, "A B C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.child) + " to " + std::to_string(c.index));
    Journal pj;
    SceneTree t;
    Node* parent = t.root()->make_child<Node>("P");
    for (const char* n : {"A", "B", "C"}) parent->make_child<Probe>(n, &pj);
    // One frame runs in the old order first, so an order remembered from that frame would show up
    // in the comparison after the move.
    t.step(0.1);
    parent->move_child(parent->find_child(c.child), c.index);
    EXPECT_EQ(names(parent), c.order);
    pj.clear();
    t.step(0.1);
    std::string expected;
    for (const auto& ch : parent->children()) expected += (expected.empty() ? "" : " ") + ("process:" + ch->name());
    EXPECT_EQ(joined(pj), expected);
  }
  Node* p = tree.root()->make_child<Node>("P");
  Node* stranger = tree.root()->make_child<Node>("S");
  p->move_child(stranger, 0);  // not its child: nothing moves
  EXPECT_EQ(names(tree.root()), "P S");
}

TEST_F(CoreNode, QueueFreeAtTheEndOfTheFrame) {
  Probe* a = tree.root()->make_child<Probe>("A", &j);
  a->log_process = false;
  Probe* kid = a->make_child<Probe>("K", &j);
  kid->log_process = false;
  Ref<Node> ra = a->handle();
  Ref<Node> rk = kid->handle();
  bool alive_at_deferred = false;
  a->on_process = [&](Probe& self, double) {
    self.queue_free();
    self.queue_free();  // twice is harmless
    EXPECT_TRUE(self.is_queued_for_deletion());
    // Deferred calls run after process in the same frame but before queued nodes are freed, so the
    // handle must still be valid here.
    tree.call_deferred([&] { alive_at_deferred = ra.is_valid(); });
  };
  j.clear();
  tree.step(0.1);
  EXPECT_TRUE(alive_at_deferred);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rk);
  // Exit goes child first, but free goes parent first: the body of A's destructor writes its line
  // before the base class releases the children.
  EXPECT_EQ(joined(j), "exit:K exit:A free:A free:K");

  test::LogCapture logs;
  Node loose("Loose");
  loose.queue_free();
  EXPECT_FALSE(loose.is_queued_for_deletion());
  EXPECT_TRUE(logs.contains("[Node]"));
}

TEST_F(CoreNode, NodeFreedByAnExitHookIsFreedInTheSameFrame) {
  Probe* a = tree.root()->make_child<Probe>("A", &j);
  Ref<Node> rb = tree.root()->make_child<Node>("B")->handle();
  // This hook runs while queued nodes are already being freed, so B joins the queue during that
  // work and must still go in the same step.
  a->on_exit = [&](Probe&) { rb->queue_free(); };
  a->queue_free();
  tree.step(0.1);
  EXPECT_FALSE(rb);
}

TEST_F(CoreNode, HandlesTurnNullWhenTheWholeTreeGoes) {
  size_t base = ObjectDB::live_count();
  Ref<Node> root, leaf;
  {
    // The handles are declared outside this block and the tree inside it, so they can be read
    // after the tree's end; they do not keep its nodes alive.
    SceneTree t;
    root = t.root()->handle();
    leaf = t.root()->make_child<Node>("A")->make_child<Node>("B")->handle();
    EXPECT_TRUE(leaf);
  }
  EXPECT_FALSE(root);
  EXPECT_FALSE(leaf);
  EXPECT_EQ(ObjectDB::live_count(), base);
}

TEST_F(CoreNode, ProcessOrderAndModesUnderPause) {
  Probe* a = tree.root()->make_child<Probe>("A", &j);
  a->make_child<Probe>("A1", &j);
  tree.root()->make_child<Probe>("B", &j);
  Probe* off = tree.root()->make_child<Probe>("Off", &j);
  off->set_process(false);
  j.clear();
  tree.step(0.1);
  EXPECT_EQ(joined(j), "process:A process:A1 process:B");

  using M = ProcessMode;
  struct Case {
    M parent, child;
    bool paused, runs;
  };
  // Inherit takes the parent's mode, and where every ancestor inherits too the node stops in a
  // pause. Any other mode on the child overrides the parent: Always runs even under Disabled, and
  // Pausable stops in a pause even under Always.
  const Case cases[] = {
      {M::Inherit, M::Inherit, false, true},    {M::Inherit, M::Inherit, true, false},
      {M::Always, M::Inherit, true, true},      {M::WhenPaused, M::Inherit, true, true},
      {M::WhenPaused, M::Inherit, false, false}, {M::Pausable, M::Always, true, true},
      {M::Always, M::Pausable, true, false},    {M::Disabled, M::Inherit, false, false},
      {M::Disabled, M::Always, false, true},    {M::Always, M::Disabled, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.parent) << "/" << int(c.child) << " paused=" << c.paused);
    Journal pj;
    SceneTree t;
    Node* parent = t.root()->make_child<Node>("P");
    Probe* child = parent->make_child<Probe>("C", &pj);
    parent->set_process_mode(c.parent);
    child->set_process_mode(c.child);
    t.set_paused(c.paused);
    pj.clear();
    t.step(0.1);
    EXPECT_EQ(child->can_process(), c.runs);
    EXPECT_EQ(joined(pj), c.runs ? "process:C" : "");
  }
}

TEST_F(CoreNode, NodeFreedByAnEarlierProcessIsSkipped) {
  Probe* a = tree.root()->make_child<Probe>("A", &j);
  Probe* b = tree.root()->make_child<Probe>("B", &j);
  // remove_child hands back ownership and reset destroys B at once, while this frame's pass has
  // yet to reach it. The pass must then skip B without touching it.
  a->on_process = [&](Probe&, double) { tree.root()->remove_child(b).reset(); };
  j.clear();
  tree.step(0.1);
  EXPECT_EQ(joined(j), "process:A exit:B free:B");
}

}  // namespace
}  // namespace engine
