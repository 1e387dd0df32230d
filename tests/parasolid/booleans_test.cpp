// Booleans and sections of solids: every result clean under the check with
// the volume of its closed form, the faces' attributes kept through the
// operator's history, and refusals that leave the session as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/widening_pocket_tool.h"

namespace {

namespace kb = kernel_bodies;
constexpr double pi = 3.14159265358979323846;

class BooleansTest : public KernelTest {};

bool alive(int tag) { return store_find(kernel_session().store, tag) != nullptr; }

using kt::parts_of;
using kt::tag_list;
using kt::tags_of;

int box(double size, const kb::Point& origin) {
  const kb::Made m = kb::polyhedron(kb::cube_points(size, origin), kb::cube_faces(), KERNEL_CREATE_SOLID);
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

int cylinder(const kt::Vec& base, const kt::Vec& axis, double radius, double height) {
  int body = 0, ifail = -1;
  CRCYSO(base.data(), axis.data(), &radius, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int sphere(const kt::Vec& centre, double radius) {
  int body = 0, ifail = -1;
  CRSPSO(centre.data(), &radius, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

using Routine = void (*)(const int*, const int*, int*, int*, int*);

struct Outcome {
  int code = -1;
  std::vector<int> bodies;
};

Outcome run(Routine routine, int target, const std::vector<int>& tools) {
  const int list = tag_list(tools);
  int n = -1, results = -1;
  Outcome out;
  routine(&target, &list, &n, &results, &out.code);
  if (out.code == 0) {
    out.bodies = tags_of(results);
    EXPECT_EQ(n, static_cast<int>(out.bodies.size()));
  }
  return out;
}

std::string faults_of(int body) {
  const kb::Check c = kb::check(body);
  std::string text = c.error;
  for (std::size_t i = 0; i < c.tokens.size(); ++i)
    text += " " + std::to_string(c.tokens[i]) + "@" + std::to_string(c.entities[i]);
  return text;
}

TEST_F(BooleansTest, ResultsHaveTheVolumesOfTheirClosedForms) {
  const double a = 0.1, overlap = 0.05 * 0.05 * 0.05;
  const double r = 0.02, outer = 0.05, inner = 0.03, h = 0.1;
  struct Operands {
    int target;
    std::vector<int> tools;
  };
  struct Case {
    const char* name;
    Routine routine;
    std::function<Operands()> make;
    std::vector<double> volumes;  // of the pieces, in order
    int shells;                   // of the first piece
  };
  auto boxes = [&] { return Operands{box(a, {0, 0, 0}), {box(a, {0.05, 0.05, 0.05})}}; };
  const Case cases[] = {
      {"union of overlapping boxes", UNIBYS, boxes, {2 * a * a * a - overlap}, 1},
      {"subtraction of overlapping boxes", SUBBYS, boxes, {a * a * a - overlap}, 1},
      {"intersection of overlapping boxes", INTBYS, boxes, {overlap}, 1},
      {"a box minus a through cylinder", SUBBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {cylinder({0.05, 0.05, -0.05}, {0, 0, 1}, r, 0.2)}}; },
       {a * a * a - pi * r * r * a},
       1},
      {"a hollow cylinder", SUBBYS,
       [&] {
         return Operands{cylinder({0, 0, 0}, {0, 0, 1}, outer, h),
                         {cylinder({0, 0, -0.05 * h}, {0, 0, 1}, inner, 1.1 * h)}};
       },
       {pi * (outer * outer - inner * inner) * h},
       1},
      {"a hollow sphere", SUBBYS, [&] { return Operands{sphere({0, 0, 0}, outer), {sphere({0, 0, 0}, inner)}}; },
       {4 * pi * (outer * outer * outer - inner * inner * inner) / 3},
       2},
      {"a disjoint union", UNIBYS, [&] { return Operands{box(a, {0, 0, 0}), {box(a / 2, {0.3, 0, 0})}}; },
       {a * a * a, a * a * a / 8},
       1},
      {"a contained tool", SUBBYS, [&] { return Operands{box(a, {0, 0, 0}), {box(a / 2, {0.025, 0.025, 0.025})}}; },
       {a * a * a * 7 / 8},
       2},
      // The cylinder's side keeps its two rims and a hole where the box
      // enters it.
      {"a box into the side of a cylinder", UNIBYS,
       [&] { return Operands{cylinder({0, 0, 0}, {0, 0, 1}, outer, h), {box(0.05, {-0.07, -0.025, 0.025})}}; },
       {pi * outer * outer * h + 0.05 * 0.05 * 0.05 -
        0.05 * (0.025 * std::sqrt(outer * outer - 0.025 * 0.025) + outer * outer * std::asin(0.025 / outer) - 0.02 * 0.05)},
       1},
      {"an intersection of a box and a cylinder", INTBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {cylinder({0, 0, -0.05}, {0, 0, 1}, outer, 0.2)}}; },
       {pi * outer * outer * a / 4},
       1},
      // The cone's side cut along two of its lines meeting at the apex.
      {"half a pointed cone", INTBYS,
       [&] {
         const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r1 = outer, r2 = 0;
         int pointed = 0, ifail = -1;
         CRCOSO(base, axis, &r1, &r2, &h, &pointed, &ifail);
         EXPECT_EQ(ifail, 0);
         return Operands{pointed, {box(0.2, {-0.1, 0, -0.05})}};
       },
       {pi * outer * outer * h / 6},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const Operands o = c.make();
    const std::vector<double>& expected = c.volumes;
    const Outcome out = run(c.routine, o.target, o.tools);
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.bodies.size(), expected.size());
    EXPECT_EQ(out.bodies[0], o.target);
    for (int tool : o.tools) EXPECT_FALSE(alive(tool));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(kt::volume_of(out.bodies[i]), expected[i], 1e-9 * expected[i]) << i;
      EXPECT_EQ(faults_of(out.bodies[i]), "") << i;
    }
    EXPECT_EQ(parts_of(out.bodies[0], KERNEL_CLASS_SHELL).size(), static_cast<std::size_t>(c.shells));
  }
}

// The reals of the colour attributes on an entity.
std::vector<std::vector<double>> colours_of(int entity, int definition) {
  std::vector<std::vector<double>> found;
  const Store& store = kernel_session().store;
  for (int user : store_users(store, entity)) {
    const Store_object* u = store_find(store, user);
    if (u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == entity && u->properties[0].ints[1] == definition)
      found.push_back(u->properties[2].reals);
  }
  return found;
}

TEST_F(BooleansTest, CutFacesKeepTheirColours) {
  const std::string name = "SDL/TYSA_COLOUR";
  const int length = static_cast<int>(name.size());
  int colour = 0, ifail = -1;
  ENDFNM(&length, name.data(), &colour, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<kb::Point> corners = kb::cube_points(0.1);
  const std::vector<std::vector<int>> cycles = kb::cube_faces();
  const kb::Made made = kb::polyhedron(corners, cycles, KERNEL_CREATE_SOLID);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_EQ(made.faces.size(), cycles.size());
  for (std::size_t k = 0; k < made.faces.size(); ++k) {
    const double rgb[3] = {0.1 * static_cast<double>(k + 1), 0.5, 0.25};
    const int none = 0, three = 3;
    CREATT(&made.faces[k], &colour, &none, nullptr, &three, rgb, &none, nullptr, &none, nullptr, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  // A cylinder through the top and the bottom, and a box notching a side.
  const Outcome out = run(SUBBYS, made.body,
                          {cylinder({0.05, 0.05, -0.05}, {0, 0, 1}, 0.02, 0.2), box(0.04, {0.08, 0.03, 0.03})});
  ASSERT_EQ(out.code, 0);
  ASSERT_EQ(out.bodies.size(), 1u);
  EXPECT_EQ(faults_of(made.body), "");
  const std::vector<int> faces = parts_of(made.body, KERNEL_CLASS_FACE);
  // The box's planes are the records the cut faces stand on.
  std::vector<int> surfaces;
  for (int face : faces) surfaces.push_back(store_find(kernel_session().store, face)->properties[KF_SURFACE].ints[0]);
  for (int plane : made.surfaces) EXPECT_NE(std::find(surfaces.begin(), surfaces.end(), plane), surfaces.end());
  // Each face of the box is still there, at a point near its first corner
  // clear of the cuts, with its own colour; the faces of the cuts have none.
  int coloured = 0;
  for (int face : faces) coloured += colours_of(face, colour).empty() ? 0 : 1;
  EXPECT_EQ(coloured, 6);  // the faces of the hole and the notch have none
  for (std::size_t k = 0; k < cycles.size(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<int>& cycle = cycles[k];
    kt::Vec p{};
    for (int i = 0; i < 3; ++i)
      p[i] = 0.9 * corners[cycle[0]][i] + 0.05 * corners[cycle[1]][i] + 0.05 * corners[cycle[3]][i];
    int on = 0;
    for (int face : faces) {
      double distance = 1, closest[3], parameters[2];
      CLPTFA(p.data(), &face, &distance, closest, parameters, &ifail);
      ASSERT_EQ(ifail, 0);
      if (distance > 1e-9) continue;
      ++on;
      EXPECT_EQ(colours_of(face, colour),
                (std::vector<std::vector<double>>{{0.1 * static_cast<double>(k + 1), 0.5, 0.25}}));
    }
    EXPECT_EQ(on, 1);
  }
}

// A tool inside the target's material becomes a void of its own faces,
// turned inside out, beside a tool that crosses the target's faces.
TEST_F(BooleansTest, AContainedToolBecomesAVoidOfItsOwnFaces) {
  const int target = box(0.1, {0, 0, 0});
  const kb::Made inner = kb::polyhedron(kb::cube_points(0.02, {0.04, 0.04, 0.04}), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(inner.ok()) << inner.error;
  const Outcome out = run(SUBBYS, target, {inner.body});
  ASSERT_EQ(out.code, 0);
  ASSERT_EQ(out.bodies, std::vector<int>{target});
  for (int face : inner.faces) {
    ASSERT_TRUE(alive(face));
    EXPECT_EQ(kernel_body_of(kernel_session().store, face), target);
  }
  EXPECT_FALSE(alive(inner.body));
  EXPECT_NEAR(kt::volume_of(target), 0.001 - 0.000008, 1e-9 * 0.001);
  EXPECT_EQ(faults_of(target), "");
}

TEST_F(BooleansTest, RefusalsAndFailuresLeaveTheSessionAsItWas) {
  struct Case {
    const char* name;
    Routine routine;
    std::function<std::pair<int, std::vector<int>>()> make;
    const char* fault;
    int code;
  };
  const Case cases[] = {
      {"a sheet target", UNIBYS,
       [] { return std::make_pair(kb::cube_sheets(0.1)[0].body, std::vector<int>{box(0.1, {0, 0, 0})}); }, nullptr,
       KERNEL_WRONG_CLASS},
      {"the target as a tool", SUBBYS,
       [] {
         const int b = box(0.1, {0, 0, 0});
         return std::make_pair(b, std::vector<int>{b});
       },
       nullptr, KERNEL_BAD_VALUE},
      {"no tools", INTBYS, [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{}); }, nullptr,
       KERNEL_BAD_VALUE},
      {"boxes touching along an edge", UNIBYS,
       [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{box(0.1, {0.1, 0.1, 0})}); }, nullptr,
       KERNEL_NON_MANIFOLD},
      {"boxes touching at a corner", UNIBYS,
       [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{box(0.1, {0.1, 0.1, 0.1})}); }, nullptr,
       KERNEL_NON_MANIFOLD},
      {"a ring of cubes touching itself along an edge", UNIBYS,
       [] {
         // Cells of a 3 x 3 square without its middle and one corner: the
         // two cells beside the missing corner meet along an edge only.
         std::vector<int> tools;
         for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}})
           tools.push_back(box(0.1, {0.1 * x, 0.1 * y, 0}));
         return std::make_pair(box(0.1, {0, 0, 0}), tools);
       },
       nullptr, KERNEL_NON_MANIFOLD},
      {"a piece that does not read back", INTBYS,
       [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{box(0.1, {0.05, 0.05, 0.05})}); },
       "boolean read back", KERNEL_BOOLEAN_INVALID},
      {"a result the checker rejects", SUBBYS,
       [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{box(0.1, {0.05, 0.05, 0.05})}); },
       "boolean check", KERNEL_BOOLEAN_INVALID},
      {"the records fail", INTBYS,
       [] { return std::make_pair(box(0.1, {0, 0, 0}), std::vector<int>{box(0.1, {0.05, 0.05, 0.05})}); },
       "INTBYS records", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const auto [target, tools] = c.make();
    const int list = tag_list(tools);
    if (c.fault) kernel_fault_set(c.fault, 1, 1);
    const std::string before = kernel_save_text();
    int n = -1, results = -1, ifail = -1;
    c.routine(&target, &list, &n, &results, &ifail);
    EXPECT_EQ(ifail, c.code);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(kernel_save_text(), before);
    kernel_faults_off();
  }
}

// Whether every plane face of a convex body faces away from the middle of
// its vertices (its sense and its loops agree with the outside).
bool planes_face_outwards(int body) {
  const Store& store = kernel_session().store;
  const Kernel_body_parts parts = kernel_body_parts(store, body);
  kt::Vec middle{};
  for (int v : parts.vertices) {
    double p[3];
    if (!kernel_vertex_point(store, v, p)) return false;
    for (int i = 0; i < 3; ++i) middle[i] += p[i] / static_cast<double>(parts.vertices.size());
  }
  for (int face : parts.faces) {
    const Store_object* f = store_find(store, face);
    const Store_object* surface = store_find(store, f->properties[KF_SURFACE].ints[0]);
    if (surface->type != KT_PLANE) continue;
    const double way = f->properties[KF_SENSE].ints[0] == 1 ? 1 : -1;
    const int loop = f->properties[KF_LOOPS].ints.at(0);
    const int vertex = kernel_fin_start(store, store_find(store, loop)->properties[KL_FINS].ints.at(0));
    double p[3];
    if (!kernel_vertex_point(store, vertex, p)) return false;
    double along = 0;
    for (int i = 0; i < 3; ++i) along += way * surface->properties[0].reals[3 + i] * (p[i] - middle[i]);
    if (along <= 0) return false;
  }
  return true;
}

// A box cut by planes: the front and the back pieces add up to the box,
// each the volume of its closed form.
TEST_F(BooleansTest, SectionsOfABoxAddUpToIt) {
  const double a = 0.1;
  struct Case {
    const char* name;
    kt::Vec origin, normal;
    std::vector<double> front, back;
  };
  const Case cases[] = {
      {"across x", {0.03, 0, 0}, {1, 0, 0}, {0.07 * a * a}, {0.03 * a * a}},
      {"across z, facing down", {0, 0, 0.06}, {0, 0, -1}, {0.06 * a * a}, {0.04 * a * a}},
      {"along a diagonal", {0.05, 0.05, 0}, {1, 1, 0}, {a * a * a / 2}, {a * a * a / 2}},
      {"off a corner", {0.1, 0.1, 0.05}, {1, 1, 1}, {0.05 * 0.05 * 0.05 / 6}, {a * a * a - 0.05 * 0.05 * 0.05 / 6}},
      {"missing it", {0.2, 0, 0}, {1, 0, 0}, {}, {a * a * a}},
      {"missing it behind", {-0.2, 0, 0}, {1, 0, 0}, {a * a * a}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int body = box(a, {0, 0, 0});
    const int plane = kt::plane(c.origin, c.normal);
    const int list = tag_list({body});
    int front = 0, back = 0, ifail = -1;
    SECTBY(&list, &plane, &front, &back, &ifail);
    ASSERT_EQ(ifail, 0);
    const std::vector<int> fronts = tags_of(front), backs = tags_of(back);
    ASSERT_EQ(fronts.size(), c.front.size());
    ASSERT_EQ(backs.size(), c.back.size());
    std::vector<int> all = fronts;
    all.insert(all.end(), backs.begin(), backs.end());
    EXPECT_NE(std::find(all.begin(), all.end(), body), all.end());
    double sum = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const double expected = i < fronts.size() ? c.front[i] : c.back[i - fronts.size()];
      const double volume = kt::volume_of(all[i]);
      EXPECT_NEAR(volume, expected, 1e-9 * expected) << i;
      EXPECT_EQ(faults_of(all[i]), "") << i;
      EXPECT_TRUE(planes_face_outwards(all[i])) << i;
      sum += volume;
    }
    EXPECT_NEAR(sum, a * a * a, 1e-9 * a * a * a);
  }
}

TEST_F(BooleansTest, SectionsRefuseOtherSurfaces) {
  const int body = box(0.1, {0, 0, 0});
  const int list = tag_list({body});
  const kb::Made cylinder_body = kb::cylinder(0.05, 0.1);
  ASSERT_TRUE(cylinder_body.ok());
  int not_a_plane = 0;
  for (int s : cylinder_body.surfaces) {
    int kind = 0, n_data = 0, ifail = -1;
    double data[11];
    OUTSUR(&s, &kind, &n_data, data, &ifail);
    ASSERT_EQ(ifail, 0);
    if (kind != KERNEL_SURFACE_PLANE) not_a_plane = s;
  }
  ASSERT_NE(not_a_plane, 0);
  const std::string before = kernel_save_text();
  int front = -1, back = -1, ifail = -1;
  SECTBY(&list, &not_a_plane, &front, &back, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
  EXPECT_EQ(front, -1);
  EXPECT_EQ(kernel_save_text(), before);
  const int sheet_list = tag_list({kb::cube_sheets(0.1)[0].body});
  const int plane = kt::plane({0.05, 0, 0}, {1, 0, 0});
  const std::string sheets_before = kernel_save_text();
  SECTBY(&sheet_list, &plane, &front, &back, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  EXPECT_EQ(front, -1);
  EXPECT_EQ(kernel_save_text(), sheets_before);
  kernel_fault_set("SECTBY records", 1, 1);
  const std::string cut_before = kernel_save_text();
  SECTBY(&list, &plane, &front, &back, &ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_EQ(kernel_save_text(), cut_before);
}

// Subtracting sheets splits the target: a sheet across a cube gives its
// two halves, clean and of half its volume each, a sheet beside it leaves
// the cube whole; the sheets are gone either way.  Sheets mixed with
// solids, or as tools of a union, are refused with nothing changed.
TEST_F(BooleansTest, SheetToolsSplitTheTarget) {
  struct Case {
    const char* name;
    double z;  // the sheet's height; the cube spans 0 to 0.02
    std::size_t pieces;
  } cases[] = {{"across", 0.005, 2}, {"beside", 0.05, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int cube = box(0.02, {0, 0, 0});
    const kb::Made sheet = kb::polygon_sheet({{-0.01, -0.01, c.z}, {0.03, -0.01, c.z}, {0.03, 0.03, c.z}, {-0.01, 0.03, c.z}});
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    const Outcome out = run(SUBBYS, cube, {sheet.body});
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.bodies.size(), c.pieces);
    EXPECT_EQ(out.bodies[0], cube);
    EXPECT_FALSE(alive(sheet.body));
    std::vector<double> volumes;
    for (int body : out.bodies) {
      EXPECT_EQ(faults_of(body), "");
      volumes.push_back(kt::volume_of(body));
    }
    std::sort(volumes.begin(), volumes.end());
    const std::vector<double> expected =
        c.pieces == 2 ? std::vector<double>{0.02 * 0.02 * 0.005, 0.02 * 0.02 * 0.015} : std::vector<double>{8e-6};
    for (std::size_t i = 0; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-9 * 8e-6) << i;
  }
  const int cube = box(0.02, {0, 0, 0}), other = box(0.01, {0.005, 0.005, 0.005});
  const kb::Made sheet = kb::polygon_sheet({{-0.01, -0.01, 0.01}, {0.03, -0.01, 0.01}, {0.03, 0.03, 0.01}});
  ASSERT_TRUE(sheet.ok()) << sheet.error;
  for (const std::vector<int>& tools : {std::vector<int>{sheet.body, other}, std::vector<int>{other, sheet.body}}) {
    const int list = tag_list(tools);
    const std::string before = kernel_save_text();
    int n = -1, results = -1, ifail = -1;
    SUBBYS(&cube, &list, &n, &results, &ifail);
    EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
    UNIBYS(&cube, &list, &n, &results, &ifail);
    EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
    EXPECT_TRUE(kernel_save_text() == before);
  }
  const int sheet_only = tag_list({sheet.body});
  int n = -1, results = -1, ifail = -1;
  UNIBYS(&cube, &sheet_only, &n, &results, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  INTBYS(&cube, &sheet_only, &n, &results, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

}  // namespace


namespace {

int cone(const kt::Vec& base, const kt::Vec& axis, double r1, double r2, double height) {
  int body = 0, ifail = -1;
  CRCOSO(base.data(), axis.data(), &r1, &r2, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// The volume of a cap of the height on a ball of the radius.
double cap(double r, double h) { return pi * h * h * (3 * r - h) / 3; }

// The area of a disc of radius^2 rho2 about the origin beyond the lines
// x = dx and y = dy (both at or above 0).
double disc_beyond_two_lines(double rho2, double dx, double dy) {
  const double xm2 = rho2 - dy * dy;
  if (xm2 <= dx * dx) return 0.0;
  const double rho = std::sqrt(rho2), xm = std::sqrt(xm2);
  auto g = [&](double x) { return 0.5 * (x * std::sqrt(std::max(0.0, rho2 - x * x)) + rho2 * std::asin(x / rho)); };
  return g(xm) - g(dx) - dy * (xm - dx);
}

// Simpson's rule of f over [a, b] in n (even) steps.
template <class F>
double simpson(F f, double a, double b, int n) {
  double sum = 0;
  for (int k = 0; k <= n; ++k) sum += (k == 0 || k == n ? 1 : k % 2 ? 4 : 2) * f(a + (b - a) * k / n);
  return sum * (b - a) / n / 3;
}

// The part of a ball of radius r about the origin beyond the planes x =
// dx and y = dy, and also beyond z = dz when dz is given (offsets in
// [0, r)): slices across z (z = zmax sin t where the slices close at
// both ends, for a smooth integrand).
double ball_beyond_planes(double r, double dx, double dy, std::optional<double> dz = std::nullopt) {
  const double zmax = std::sqrt(r * r - dx * dx - dy * dy);
  auto slice = [&](double z) { return disc_beyond_two_lines(r * r - z * z, dx, dy); };
  if (dz) return simpson(slice, *dz, zmax, 4000);
  return simpson([&](double t) { return slice(zmax * std::sin(t)) * zmax * std::cos(t); }, -pi / 2, pi / 2, 4000);
}

// The part of a ball of radius r about the origin short of the planes x =
// d[0], y = d[1] and z = d[2], by inclusion and exclusion.
double ball_short_of_planes(double r, const std::array<double, 3>& d) {
  double inside = 4 * pi * r * r * r / 3;
  for (int i = 0; i < 3; ++i) inside -= cap(r, r - d[i]);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) inside += ball_beyond_planes(r, d[i], d[j]);
  return inside - ball_beyond_planes(r, d[0], d[1], d[2]);
}

}  // namespace

// Spheres cut by the faces of the other operand, wherever their loops lie
// on the sphere: circles about its axis or across it, arcs meeting at
// corners; and the cap a pointed drill leaves.
TEST_F(BooleansTest, SpheresAndCapsCutHaveTheVolumesOfTheirClosedForms) {
  const double a = 0.1, r = 0.03, rc = 0.01, h = 0.1;
  const double ball = 4 * pi * r * r * r / 3;
  const double z0 = std::sqrt(r * r - rc * rc);  // where the cylinder leaves the ball
  const double rod_in_ball = pi * rc * rc * z0 + cap(r, r - z0);
  struct Operands {
    int target;
    std::vector<int> tools;
  };
  struct Case {
    const char* name;
    Routine routine;
    std::function<Operands()> make;
    std::vector<double> volumes;  // of the pieces, in order
  };
  const Case cases[] = {
      {"a ball through a block's side", UNIBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {sphere({a + 0.01, 0.05, 0.05}, r)}}; },
       {a * a * a + ball - cap(r, r - 0.01)}},
      {"a ball over a block's top", UNIBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {sphere({0.05, 0.05, a + 0.01}, r)}}; },
       {a * a * a + ball - cap(r, r - 0.01)}},
      {"a rod from a ball's centre", UNIBYS,
       [&] { return Operands{cylinder({0, 0, 0}, {0, 0, 1}, rc, h), {sphere({0, 0, 0}, r)}}; },
       {ball + pi * rc * rc * h - rod_in_ball}},
      {"a ball on a rod", UNIBYS,
       [&] { return Operands{sphere({0, 0, 0}, r), {cylinder({0, 0, 0}, {0, 0, 1}, rc, h)}}; },
       {ball + pi * rc * rc * h - rod_in_ball}},
      {"a rod across a ball's axis", UNIBYS,
       [&] { return Operands{sphere({0, 0, 0}, r), {cylinder({0, 0, 0}, {1, 0, 0}, rc, h)}}; },
       {ball + pi * rc * rc * h - rod_in_ball}},
      {"a ball over a block's edge", UNIBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {sphere({a - 0.005, a - 0.007, 0.05}, r)}}; },
       {a * a * a + cap(r, r - 0.005) + cap(r, r - 0.007) - ball_beyond_planes(r, 0.005, 0.007)}},
      {"a block minus a ball at its corner", SUBBYS,
       [&] { return Operands{box(a, {0, 0, 0}), {sphere({a - 0.005, a - 0.007, a - 0.003}, r)}}; },
       {a * a * a - ball_short_of_planes(r, {0.005, 0.007, 0.003})}},
      {"a block minus a pointed drill", SUBBYS,
       [&] {
         const int drill = cylinder({0.05, 0.05, a}, {0, 0, -1}, rc, 0.03);
         const int tip = cone({0.05, 0.05, a - 0.03}, {0, 0, -1}, rc, 0, 0.01);
         const Outcome tool = run(UNIBYS, drill, {tip});
         EXPECT_EQ(tool.code, 0);
         return Operands{box(a, {0, 0, 0}), {drill}};
       },
       {a * a * a - pi * rc * rc * (0.03 + 0.01 / 3)}},
      {"a ball and a cone a millimetre apart", UNIBYS,
       [&] { return Operands{sphere({0, 0, 0}, r), {cone({0, 0, r + 0.001}, {0, 0, 1}, 0.02, 0, 0.05)}}; },
       {ball, pi * 0.02 * 0.02 * 0.05 / 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const Operands o = c.make();
    const Outcome out = run(c.routine, o.target, o.tools);
    ASSERT_EQ(out.code, 0);
    const std::vector<double>& expected = c.volumes;
    ASSERT_EQ(out.bodies.size(), expected.size());
    EXPECT_EQ(out.bodies[0], o.target);
    for (int tool : o.tools) EXPECT_FALSE(alive(tool));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(kt::volume_of(out.bodies[i]), expected[i], 1e-6 * expected[i]) << i;
      EXPECT_EQ(faults_of(out.bodies[i]), "") << i;
    }
  }
}

namespace {

// A box from one corner to the other.
int block(const kt::Vec& low, const kt::Vec& high) {
  std::vector<kb::Point> points = kb::cube_points(1);
  for (kb::Point& p : points)
    for (int k = 0; k < 3; ++k) p[k] = low[k] + p[k] * (high[k] - low[k]);
  const kb::Made m = kb::polyhedron(points, kb::cube_faces(), KERNEL_CREATE_SOLID);
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

}  // namespace

// Cuts that meet the seams of periodic surfaces or leave a face of many
// loops on one: windows through a cylinder's side (clear of its seam),
// halves of a sphere and of a cylinder along their frames' seams and
// equator, a tilted hollow cylinder.  Each result clean with its
// closed-form volume.
TEST_F(BooleansTest, CutsAtSeamsAndFacesOfManyLoopsHaveTheirClosedForms) {
  const double r = 0.05, h = 0.1, a = 0.03, inner = 0.03;
  const double segment = r * r * std::acos(a / r) - a * std::sqrt(r * r - a * a);
  const kt::Vec tilted = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  struct Case {
    const char* name;
    std::function<std::pair<int, std::vector<int>>()> make;
    double volume;
  };
  const Case cases[] = {
      {"a window through a cylinder's side across its seam",
       [&] { return std::make_pair(cylinder({0, 0, 0}, {0, 0, 1}, r, h), std::vector<int>{block({a, -1, 0.03}, {1, 1, 0.07})}); },
       pi * r * r * h - 0.04 * segment},
      {"a window through a cylinder's far side",
       [&] { return std::make_pair(cylinder({0, 0, 0}, {0, 0, 1}, r, h), std::vector<int>{block({-1, -1, 0.03}, {-a, 1, 0.07})}); },
       pi * r * r * h - 0.04 * segment},
      {"two windows through a cylinder's side",
       [&] {
         return std::make_pair(cylinder({0, 0, 0}, {0, 0, 1}, r, h),
                               std::vector<int>{block({-1, -1, 0.03}, {-a, 1, 0.07}), block({-1, -1, 0.075}, {1, -a, 0.09})});
       },
       pi * r * r * h - 0.055 * segment},
      {"a sphere's lower half", [&] { return std::make_pair(sphere({0, 0, 0}, r), std::vector<int>{block({-1, -1, 0}, {1, 1, 1})}); },
       2 * pi * r * r * r / 3},
      {"a sphere's half beside the x z plane",
       [&] { return std::make_pair(sphere({0, 0, 0}, r), std::vector<int>{block({-1, 0, -1}, {1, 1, 1})}); },
       2 * pi * r * r * r / 3},
      {"a sphere's other half beside the x z plane",
       [&] { return std::make_pair(sphere({0, 0, 0}, r), std::vector<int>{block({-1, -1, -1}, {1, 0, 1})}); },
       2 * pi * r * r * r / 3},
      {"a sphere's half beside the y z plane",
       [&] { return std::make_pair(sphere({0, 0, 0}, r), std::vector<int>{block({0, -1, -1}, {1, 1, 1})}); },
       2 * pi * r * r * r / 3},
      {"a cylinder's half beside the x z plane",
       [&] { return std::make_pair(cylinder({0, 0, 0}, {0, 0, 1}, r, h), std::vector<int>{block({-1, 0, -1}, {1, 1, 1})}); },
       pi * r * r * h / 2},
      {"a cylinder's half beside the y z plane",
       [&] { return std::make_pair(cylinder({0, 0, 0}, {0, 0, 1}, r, h), std::vector<int>{block({0, -1, -1}, {1, 1, 1})}); },
       pi * r * r * h / 2},
      {"a hollow cylinder tilted off every axis",
       [&] {
         const double n = std::sqrt(0.3 * 0.3 + 0.5 * 0.5 + 0.8 * 0.8);
         const kt::Vec axis = {0.3 / n, -0.5 / n, 0.8 / n};
         const kt::Vec back = {-0.05 * h * axis[0] + 0.01, -0.05 * h * axis[1] - 0.02, -0.05 * h * axis[2] + 0.03};
         return std::make_pair(cylinder({0.01, -0.02, 0.03}, axis, r, h), std::vector<int>{cylinder(back, axis, inner, 1.1 * h)});
       },
       pi * (r * r - inner * inner) * h},
      {"a tilted hollow cylinder",
       [&] {
         const kt::Vec back = {-0.05 * h * tilted[0], -0.05 * h * tilted[1], -0.05 * h * tilted[2]};
         return std::make_pair(cylinder({0, 0, 0}, tilted, r, h), std::vector<int>{cylinder(back, tilted, inner, 1.1 * h)});
       },
       pi * (r * r - inner * inner) * h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const auto [target, tools] = c.make();
    const Outcome out = run(SUBBYS, target, tools);
    EXPECT_EQ(out.code, 0);
    if (out.code != 0) continue;
    EXPECT_EQ(out.bodies.size(), 1u);
    EXPECT_NEAR(kt::volume_of(target), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faults_of(target), "");
  }
}

// Sheets through a sphere's equator and meridians and along a cylinder's
// axis split them into halves, each clean with half the volume.
TEST_F(BooleansTest, SheetsSplitSpheresAndCylindersAlongTheirSeams) {
  const double r = 0.05, h = 0.1, big = 1;
  struct Case {
    const char* name;
    bool ball;
    std::vector<kb::Point> sheet;
    double whole;
  };
  const double ball = 4 * pi * r * r * r / 3, rod = pi * r * r * h;
  const Case cases[] = {
      {"a sphere at its equator", true, {{-big, -big, 0}, {big, -big, 0}, {big, big, 0}, {-big, big, 0}}, ball},
      {"a sphere along the x z plane", true, {{-big, 0, -big}, {big, 0, -big}, {big, 0, big}, {-big, 0, big}}, ball},
      {"a sphere along the y z plane", true, {{0, -big, -big}, {0, big, -big}, {0, big, big}, {0, -big, big}}, ball},
      {"a cylinder along the x z plane", false, {{-big, 0, -big}, {big, 0, -big}, {big, 0, big}, {-big, 0, big}}, rod},
      {"a cylinder along the y z plane", false, {{0, -big, -big}, {0, big, -big}, {0, big, big}, {0, -big, big}}, rod},
      {"a cylinder at half its height", false, {{-big, -big, h / 2}, {big, -big, h / 2}, {big, big, h / 2}, {-big, big, h / 2}}, rod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int target = c.ball ? sphere({0, 0, 0}, r) : cylinder({0, 0, 0}, {0, 0, 1}, r, h);
    const kb::Made sheet = kb::polygon_sheet(c.sheet);
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    const Outcome out = run(SUBBYS, target, {sheet.body});
    EXPECT_EQ(out.code, 0);
    if (out.code != 0) continue;
    EXPECT_EQ(out.bodies.size(), 2u);
    for (int body : out.bodies) {
      EXPECT_NEAR(kt::volume_of(body), c.whole / 2, 1e-9 * c.whole);
      EXPECT_EQ(faults_of(body), "");
    }
  }
}

// A union that closes a cavity: a cup and a lid over it make a solid whose
// first shell is the outer one, the cavity a void shell after it.
TEST_F(BooleansTest, AClosedCavityIsAVoidAfterTheOuterShell) {
  const int cup = block({0, 0, 0}, {0.1, 0.1, 0.1});
  Outcome out = run(SUBBYS, cup, {block({0.025, 0.025, 0.025}, {0.075, 0.075, 0.2})});
  ASSERT_EQ(out.code, 0);
  out = run(UNIBYS, cup, {block({0, 0, 0.08}, {0.1, 0.1, 0.12})});
  ASSERT_EQ(out.code, 0);
  ASSERT_EQ(out.bodies, std::vector<int>{cup});
  EXPECT_NEAR(kt::volume_of(cup), 0.1 * 0.1 * 0.12 - 0.05 * 0.05 * 0.055, 1e-9 * 0.0012);
  EXPECT_EQ(faults_of(cup), "");
  const std::vector<int> shells = parts_of(cup, KERNEL_CLASS_SHELL);
  ASSERT_EQ(shells.size(), 2u);
  // The shell of the face under the outer bottom's middle, and of the face
  // under the cavity's floor.
  auto shell_at = [&](const kt::Vec& p) {
    for (std::size_t k = 0; k < shells.size(); ++k)
      for (int face : parts_of(shells[k], KERNEL_CLASS_FACE)) {
        double distance = 1, closest[3], parameters[2];
        int ifail = -1;
        CLPTFA(p.data(), &face, &distance, closest, parameters, &ifail);
        if (ifail == 0 && distance < 1e-9) return static_cast<int>(k);
      }
    return -1;
  };
  EXPECT_EQ(shell_at({0.05, 0.05, 0}), 0);
  EXPECT_EQ(shell_at({0.05, 0.05, 0.025}), 1);
}

namespace {

// A piece of a plane section: a line, or an arc about its centre the
// shorter way round, to the point `to` (along u, along v).
struct Section_piece {
  std::array<double, 2> to;
  bool arc = false;
  std::array<double, 2> centre{};
};

// A section in the plane through o spanned by the unit vectors u and v
// (square to each other), from its first point through the pieces back to
// it (arcs the shorter way round), swept along the unit vector `along`
// from -reach to reach.
int swept_section(const kt::Vec& o, const kt::Vec& u, const kt::Vec& v, const kt::Vec& along, double reach,
                  const std::array<double, 2>& from, const std::vector<Section_piece>& pieces) {
  const kt::Vec w = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  auto at = [&](const std::array<double, 2>& p) {
    kt::Vec q;
    for (int k = 0; k < 3; ++k) q[k] = o[k] - reach * along[k] + p[0] * u[k] + p[1] * v[k];
    return q;
  };
  auto turn = [](const std::array<double, 2>& c, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
  };
  int body = 0, ifail = -1;
  CRMINO(&body, &ifail);
  EXPECT_EQ(ifail, 0);
  std::array<double, 2> start = from;
  double area = 0;  // twice the polygon's, enough for the sense
  for (const Section_piece& p : pieces) {
    const kt::Vec a = at(start), b = at(p.to);
    int curve = 0;
    if (p.arc) {
      const double sign = turn(p.centre, start, p.to) > 0 ? 1 : -1;
      const kt::Vec axis = {sign * w[0], sign * w[1], sign * w[2]};
      const double radius = std::hypot(start[0] - p.centre[0], start[1] - p.centre[1]);
      CRCICU(at(p.centre).data(), axis.data(), &radius, &curve, &ifail);
    } else {
      const double direction[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      CRLICU(a.data(), direction, &curve, &ifail);
    }
    EXPECT_EQ(ifail, 0);
    int edge = 0;
    SCRIBE(&body, &curve, a.data(), b.data(), &edge, &ifail);
    EXPECT_EQ(ifail, 0);
    area += start[0] * p.to[1] - p.to[0] * start[1];
    start = p.to;
  }
  int faces = 0, count = 0, face = 0, plane = 0;
  const int face_class = KERNEL_CLASS_FACE, position = 1, one = 1, sense = 1;
  IDCOEN(&body, &face_class, &faces, &count, &ifail);
  GTTGLI(&faces, &position, &one, &face, &ifail);
  const kt::Vec normal = area > 0 ? w : kt::Vec{-w[0], -w[1], -w[2]};
  CRPLSU(at(from).data(), normal.data(), &plane, &ifail);
  ATTGEO(&face, &plane, &sense, &ifail);
  EXPECT_EQ(ifail, 0);
  const double vector[3] = {2 * reach * along[0], 2 * reach * along[1], 2 * reach * along[2]};
  int swept = 0;
  SWEENT(&body, vector, &swept, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// The section across a trough d deep, half as wide as h0 at its top (v = 0)
// and h1 at its floor (v = d, v running down), its floor's edges rounded by
// r: the round touches the floor and the wall k = r cot(phi / 2) from their
// edge, phi their angle.
std::vector<Section_piece> rounded_trough(double h0, double h1, double d, double r) {
  const double run = std::hypot(h1 - h0, d), up[2] = {(h0 - h1) / run, -d / run};
  const double k = r / std::tan(std::acos(-up[0]) / 2);
  const std::array<double, 2> t1 = {h1 - k, d}, t2 = {h1 + k * up[0], d + k * up[1]}, c = {h1 - k, d - r};
  return {{{-h0, 0}},
          {{-t2[0], t2[1]}},
          {{-t1[0], t1[1]}, true, {-c[0], c[1]}},
          {{t1[0], t1[1]}},
          {t2, true, c},
          {{h0, 0}}};
}

}  // namespace

// The common part of two troughs widening to their floors, their floors'
// edges rounded, one swept along y and one along x (the tool of a pocket
// widening to its floor with sharp corners): the rounds meet along the
// planes halving the corners, rounds' faces crossing their surfaces'
// seam lines, and the result reads back as the solid the operator made,
// clean, of the volume of its sections.
TEST_F(BooleansTest, TwoRoundedTroughsMeetInTheirCornerPlanes) {
  struct Case {
    const char* name;
    double lx, ly, d, r, degrees;
  } cases[] = {
      {"leaning out by 10 degrees", 0.02, 0.01, 0.005, 0.001, 10},
      {"leaning out by 30 degrees, square", 0.02, 0.02, 0.008, 0.002, 30},
      {"upright", 0.02, 0.01, 0.005, 0.001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const double out = c.d * std::tan(c.degrees * pi / 180);
    const double ax = c.lx / 2 + out, ay = c.ly / 2 + out;
    const kt::Vec o = {0, 0, c.d}, x = {1, 0, 0}, y = {0, 1, 0}, down = {0, 0, -1};
    const int across_x = swept_section(o, x, down, y, c.ly / 2 + out + 0.001, {c.lx / 2, 0},
                                       rounded_trough(c.lx / 2, ax, c.d, c.r));
    const int across_y = swept_section(o, y, down, x, c.lx / 2 + out + 0.001, {c.ly / 2, 0},
                                       rounded_trough(c.ly / 2, ay, c.d, c.r));
    const Outcome made = run(INTBYS, across_x, {across_y});
    EXPECT_EQ(made.code, 0);
    if (made.code != 0) continue;
    EXPECT_EQ(made.bodies, std::vector<int>{across_x});
    const double volume = widening_pocket::tool(c.lx, c.ly, c.d, c.r, c.degrees).volume;
    EXPECT_NEAR(kt::volume_of(across_x), volume, 1e-9 * volume);
    EXPECT_EQ(faults_of(across_x), "");
  }
}
