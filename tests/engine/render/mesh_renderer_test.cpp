// Triangles in the draw list and the small 3D renderer over them: drawn by the software
// renderer, sorted back to front, boxed and lit as the 3D view needs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/canvas_item.h"
#include "engine/render/draw_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/ui/view_3d.h"
#include "render_fixture.h"

namespace engine {
namespace {

// One triangle in local units, as a 3D view emits them.
class TriangleItem : public CanvasItem {
 public:
  TriangleItem() : CanvasItem("Triangle") {}
  Vec2 points[3] = {{0, 0}, {100, 0}, {0, 100}};
  Color colours[3] = {Color(1, 0, 0), Color(1, 0, 0), Color(1, 0, 0)};

 protected:
  // Points go out in local units; the tests place the triangle through the item's position, so
  // local (20, 20) lands at (120, 220).
  void draw(DrawContext& context) override { context.draw_triangle(points, colours); }
};

// The normal defaults to +z, towards a camera at positive z, so a caller passes one only for a
// face that looks elsewhere.
MeshVertex vertex(Vec3 p, const Color& colour, Vec3 normal = {0, 0, 1}) {
  return {p, normal, colour, Surface::Enamel};
}

// A square facing the camera at depth `z`, `half` wide each way, in one colour.
void add_square(Mesh& mesh, double z, double half, const Color& colour) {
  // Taken before the corners are pushed, so several squares can share one mesh: the second starts
  // at 4 and gets the indices 4, 5, 6, 4, 6, 7.
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  for (Vec3 p : {Vec3{-half, -half, z}, Vec3{half, -half, z}, Vec3{half, half, z}, Vec3{-half, half, z}}) {
    mesh.vertices.push_back(vertex(p, colour));
  }
  // Both triangles share the diagonal from the first to the third corner and run counter-clockwise
  // seen from +z.
  mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// A strong and a weak light from different sides, with the rest of Lighting at its defaults. Lit
// colours are not the mesh's own, so the tests using this compare channels or depths instead of
// exact colours.
Lighting plain_light() {
  Lighting l;
  l.lights = {DirectionalLight::turned(-38, 35, 2.2), DirectionalLight::turned(-12, -120, 0.8)};
  return l;
}

class TriangleDrawTest : public test::SdlCanvasTest {
 protected:
  // Replaces the fixture's 540×960: at 720×1280 one unit is one pixel, so positions can be read
  // straight off the image.
  void SetUp() override { open(720, 1280); }
};

TEST_F(TriangleDrawTest, ATriangleFillsItsHalfOfTheSquareOnly) {
  auto* item = add<TriangleItem>();
  item->set_position({100, 200});
  const Image image = frame();
  test::save_for_review(image, "triangle");
  // Inside means local x + y below 100: here 20 + 20, and 85 + 10 for the next point, close to the
  // diagonal. The two black points give 140 and 190.
  EXPECT_TRUE(test::near(image.get_pixel8(120, 220), test::kRed));
  EXPECT_TRUE(test::near(image.get_pixel8(185, 210), test::kRed));
  // Past the diagonal, where the repeated corner would have made a quad.
  EXPECT_TRUE(test::near(image.get_pixel8(170, 270), test::kBlack));
  EXPECT_TRUE(test::near(image.get_pixel8(195, 295), test::kBlack));
  const PixelRect box = test::bounds_of(image, test::kRed);
  EXPECT_NEAR(box.x, 100, 1);
  EXPECT_NEAR(box.y, 200, 1);
  EXPECT_NEAR(box.w, 100, 2);
  EXPECT_NEAR(box.h, 100, 2);
  // A triangle is counted among the quads in the frame's statistics.
  EXPECT_EQ(renderer->last_frame().quads, 1);
}

TEST_F(TriangleDrawTest, CornerColoursBlendAcrossTheTriangle) {
  auto* item = add<TriangleItem>();
  item->set_position({100, 200});
  item->points[0] = {0, 0};
  item->points[1] = {200, 0};
  item->points[2] = {0, 200};
  item->colours[0] = Color(1, 0, 0);
  item->colours[1] = Color(0, 1, 0);
  item->colours[2] = Color(0, 0, 1);
  const Image image = frame();
  // Each sample sits just inside a corner, where that corner's colour weighs 0.9 or more. The
  // middle is local (66, 66), about a third of each colour, so near 85 a channel.
  const Rgba8 near_red = image.get_pixel8(104, 204), near_green = image.get_pixel8(280, 206),
              near_blue = image.get_pixel8(104, 380), middle = image.get_pixel8(166, 266);
  EXPECT_GT(near_red.r, 230);
  EXPECT_GT(near_green.g, 180);
  EXPECT_GT(near_blue.b, 180);
  EXPECT_GT(middle.r, 50);
  EXPECT_GT(middle.g, 50);
  EXPECT_GT(middle.b, 50);
}

TEST_F(TriangleDrawTest, AViewDrawsTheNearSquareOverTheFarOneWhateverTheirOrder) {
  auto mesh = std::make_shared<Mesh>();
  add_square(*mesh, 0.5, 0.2, Color(1, 0, 0));   // near, small, emitted first
  add_square(*mesh, -1.0, 1.0, Color(0, 0, 1));  // far, large
  auto* view = add<View3D>("View");
  view->set_position({160, 440});
  view->set_size({400, 400});
  view->set_model(mesh);
  view->lighting() = plain_light();
  view->camera().position = {0, 0, 4};
  const Image image = frame();
  test::save_for_review(image, "view_sort");
  // The view spans 400 units from (160, 440), so its centre is (360, 640), where both squares
  // overlap. The outer sample, 80 pixels higher, must clear the small square and still hit the
  // large one.
  const Rgba8 centre = image.get_pixel8(360, 640);
  EXPECT_GT(centre.r, 2 * centre.b) << "the near red square is drawn last";
  const Rgba8 outer = image.get_pixel8(360, 560);
  EXPECT_GT(outer.b, 2 * outer.r) << "the far blue square shows round it";
  // Ten pixels inside the view's corner, where a backdrop filled by the view would show.
  EXPECT_TRUE(test::near(image.get_pixel8(170, 450), test::kBlack)) << "no background";
}

TEST(MeshRendererTest, TrianglesComeBackToFrontAndFacesTurnedAwayAreDropped) {
  Mesh mesh;
  add_square(mesh, 0.5, 0.2, Color(1, 0, 0));
  add_square(mesh, -1.0, 1.0, Color(0, 0, 1));
  // A face looking away from the camera.
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  // These corners wind the same way as the squares', so only the stored normal marks the face as
  // turned away.
  for (Vec3 p : {Vec3{0, 0, 1}, Vec3{0.1, 0, 1}, Vec3{0, 0.1, 1}}) {
    mesh.vertices.push_back(vertex(p, Color(0, 1, 0), {0, 0, -1}));
  }
  mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  MeshRenderer r;
  Camera3D camera;
  camera.position = {0, 0, 4};
  const auto& tris = r.prepare(mesh, {}, {}, camera, plain_light(), {400, 400});
  // Two squares of two triangles each; the fifth triangle is the dropped one.
  ASSERT_EQ(tris.size(), 4u);
  for (size_t i = 1; i < tris.size(); ++i) EXPECT_GE(tris[i - 1].depth, tris[i].depth);
  // Depth is measured along the view axis, not as distance to the triangle's middle: 4 - (-1) = 5
  // for the far square and 4 - 0.5 = 3.5 for the near one.
  EXPECT_NEAR(tris.front().depth, 5.0, 1e-4);
  EXPECT_NEAR(tris.back().depth, 3.5, 1e-4);
  // A turn of half a circle brings the far square in front: the order follows each frame.
  Pivot turned;
  // Half a turn about y negates z and the normals. The green face moves from z = 1 to -1, depth 5
  // again, and now faces the camera, while both squares face away and are dropped.
  turned.rotation_y = M_PI;
  const auto& again = r.prepare(mesh, turned, {}, camera, plain_light(), {400, 400});
  ASSERT_EQ(again.size(), 1u) << "the squares look away now, the back face looks at us";
  EXPECT_NEAR(again.front().depth, 5.0, 1e-4);
}

TEST(MeshRendererTest, ABiasLiftsADecalOverTheSurfaceItLiesOn) {
  Mesh mesh;
  add_square(mesh, 0.0, 0.5, Color(0, 0, 1));
  Mesh decal;
  add_square(decal, -0.01, 0.2, Color(1, 0, 0));  // a hair behind, lifted in the sort
  // The bias of 0.05 must outweigh the 0.01 by which the decal lies behind, or the blue surface
  // would be drawn over it.
  mesh.append(decal, 0.05f);
  MeshRenderer r;
  Camera3D camera;
  const auto& tris = r.prepare(mesh, {}, {}, camera, plain_light(), {200, 200});
  ASSERT_EQ(tris.size(), 4u);
  // The last triangle is the one drawn on top; more red than blue at its corner means it belongs
  // to the decal.
  EXPECT_GT(tris.back().colours[0].r, tris.back().colours[0].b);
}

TEST(MeshRendererTest, TheWorldBoxFollowsTheTurnTheLiftAndTheOffset) {
  Mesh cube;
  // The eight corners of a box 1 wide, 2 high and 1 deep, standing on y = 0 and centred in x and
  // z.
  for (double x : {-0.5, 0.5}) {
    for (double y : {0.0, 2.0}) {
      for (double z : {-0.5, 0.5}) cube.vertices.push_back(vertex({x, y, z}, Color()));
    }
  }
  // Names each corner once; the repeated 0 brings the count to nine, a whole number of triangles.
  cube.indices = {0, 1, 2, 3, 4, 5, 6, 7, 0};
  Pivot pivot;
  pivot.rotation_y = M_PI / 4;
  pivot.position = {0, 0.3, 0};
  const Aabb box = MeshRenderer::world_bounds(cube, pivot, {0, -1.0, 0});
  EXPECT_FALSE(box.empty);
  // Turned by 45 degrees, the unit base spans its diagonal, about 1.414, in both x and z, while
  // the height stays 2.
  EXPECT_NEAR(box.size.x, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(box.size.z, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(box.size.y, 2.0, 1e-9);
  // The base at 0 is lifted by 0.3 and offset by -1.0, which gives -0.7.
  EXPECT_NEAR(box.position.y, -0.7, 1e-9);
  EXPECT_NEAR(box.center().x, 0.0, 1e-9);
  // With no vertices there is nothing to box: the result is flagged empty and its centre stays at
  // zero, untouched by the pivot's lift of 0.3.
  const Aabb none = MeshRenderer::world_bounds(Mesh{}, pivot, {});
  EXPECT_TRUE(none.empty);
  EXPECT_EQ(none.center(), Vec3{});
}

TEST(MeshRendererTest, LightsTurnAboutTheHorizontalThenTheVerticalAxis) {
  const DirectionalLight key = DirectionalLight::turned(-38, 35, 2.2);
  // An unturned light points along -z. Tilting by -38 degrees aims it down, then 35 degrees about
  // y swings it to roughly (-0.45, -0.62, -0.65); the opposite order of turns would give another
  // vector.
  EXPECT_NEAR(key.direction.x, -std::cos(deg_to_rad(38)) * std::sin(deg_to_rad(35)), 1e-9);
  EXPECT_NEAR(key.direction.y, -std::sin(deg_to_rad(38)), 1e-9);
  EXPECT_NEAR(key.direction.z, -std::cos(deg_to_rad(38)) * std::cos(deg_to_rad(35)), 1e-9);
  EXPECT_DOUBLE_EQ(key.energy, 2.2);
  const DirectionalLight fill = DirectionalLight::turned(-12, -120, 0.8);
  // Here x is cos 12° × sin 120°, about 0.85, and z about 0.49, so this light travels towards the
  // camera side.
  EXPECT_GT(fill.direction.x, 0.8) << "from the left, behind";
  EXPECT_GT(fill.direction.z, 0.0);
  EXPECT_NEAR(fill.direction.length(), 1.0, 1e-9);
}

TEST(MeshRendererTest, TheToneCurveRisesFromBlackAndSettlesAtWhite) {
  EXPECT_NEAR(MeshRenderer::tone_map(Color(0, 0, 0), 1.15).r, 0.0, 1e-3);
  double last = 0.0;
  // All four stay below 1 / 1.15, about 0.87, where the curve is still rising; from there on it is
  // flat and the strict comparison would fail.
  for (double v : {0.05, 0.2, 0.4, 0.7}) {
    const double c = MeshRenderer::tone_map(Color(v, v, v), 1.15).g;
    EXPECT_GT(c, last);
    last = c;
  }
  // White from 1 / exposure up.
  EXPECT_DOUBLE_EQ(MeshRenderer::tone_map(Color(0.9, 0.9, 0.9), 1.15).b, 1.0);
  EXPECT_DOUBLE_EQ(MeshRenderer::tone_map(Color(50, 50, 50), 1.15).b, 1.0);
  EXPECT_GT(MeshRenderer::tone_map(Color(0.5, 0.5, 0.5), 1.15).r, MeshRenderer::tone_map(Color(0.5, 0.5, 0.5), 1.0).r);
}

TEST(ModelLibraryTest, AMissingPathHasNoModelAndARegisteredOneIsBuiltOnce) {
  ModelLibrary library;
  test::LogLines log;
  EXPECT_FALSE(library.has("assets/none.glb"));
  EXPECT_EQ(library.get("assets/none.glb"), nullptr);
  EXPECT_EQ(library.get("assets/none.glb"), nullptr);
  // Two failed lookups leave one line: a missing path is reported once, not at each request.
  EXPECT_EQ(log.count("no model at assets/none.glb"), 1);
  int builds = 0;
  library.register_model("assets/cup.glb", [&builds] {
    ++builds;
    Mesh m;
    add_square(m, 0, 1, Color());
    return m;
  });
  EXPECT_TRUE(library.has("assets/cup.glb"));
  auto a = library.get("assets/cup.glb");
  auto b = library.get("assets/cup.glb");
  ASSERT_NE(a, nullptr);
  // Both lookups return the same object, not equal copies, which is why the builder ran once.
  EXPECT_EQ(a, b);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(a->triangle_count(), 2u);
  // Clearing forgets the registration too, not just the built mesh, so the path is unknown again.
  library.clear();
  EXPECT_FALSE(library.has("assets/cup.glb"));
}

}  // namespace
}  // namespace engine
