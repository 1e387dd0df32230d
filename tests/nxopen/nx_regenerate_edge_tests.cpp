// Expression edits of blends, running-radius blends and chamfers, and of
// the features before them on their body: at the update the edge feature
// is made again on the same edges of the body as made again, with the
// later features after it; an edit it cannot take, or one after which its
// edges are not there, is refused with the part as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

const double pi = M_PI;

// The edge of the body along z through (x, y), in a new list.
uf_list_p_t edge_at(tag_t body, double x, double y) {
  uf_list_p_t picked = nullptr;
  UF_MODL_create_list(&picked);
  for (tag_t e : edges_of(body)) {
    Vec a, b;
    if (!edge_ends(e, a, b)) continue;
    bool on = std::fabs(a[2] - b[2]) > 1e-9;
    for (const Vec& p : {a, b}) on = on && std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9;
    if (on) UF_MODL_put_list_item(picked, e);
  }
  int found = 0;
  UF_MODL_ask_list_count(picked, &found);
  EXPECT_EQ(found, 1);
  return picked;
}

// Makes the edge feature on the edges: 0 or the status.
using Edge_maker = std::function<int(uf_list_p_t edges, tag_t* feature)>;

int blend(uf_list_p_t e, tag_t* f) { return UF_MODL_create_blend("r=2", e, 0, 0, 0, 0, f); }
int chamfer(uf_list_p_t e, tag_t* f) { return UF_MODL_create_chamfer(1, "d=2", "0", "0", e, f); }
int two_offsets(uf_list_p_t e, tag_t* f) { return UF_MODL_create_chamfer(2, "d=1", "e=3", "0", e, f); }
int offset_angle(uf_list_p_t e, tag_t* f) { return UF_MODL_create_chamfer(3, "d=2", "0", "ang=45", e, f); }
int running(uf_list_p_t e, tag_t* f) {
  tag_t edge = NULL_TAG;
  UF_MODL_ask_list_item(e, 0, &edge);
  char r[] = "r=2";
  UF_MODL_blend_point_t point{r, 0};
  UF_MODL_blend_edge_t blend_edge{edge, nullptr, 1, &point};
  UF_MODL_edge_blend_data_t data{};
  data.n_edges = 1;
  data.edges = &blend_edge;
  return UF_MODL_create_edge_blend(&data, f);
}

// A block a x 16 x 12 with a through hole of diameter "hd=2" along z at
// (5, 5), the edge feature on its edge along z at (a, 16), then a second
// hole of diameter 2 at (5, 11).
struct Plate {
  tag_t block = NULL_TAG, edge_feature = NULL_TAG, later = NULL_TAG;
};
Plate make_plate(const Edge_maker& make) {
  Plate p;
  char a[] = "a=20", b[] = "16", c[] = "12";
  char* lengths[3] = {a, b, c};
  const double corner[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &p.block), 0);
  tag_t hole = NULL_TAG;
  const double first[3] = {5, 5, -1}, second[3] = {5, 11, -1};
  EXPECT_EQ(UF_MODL_create_cyl1(UF_NEGATIVE, first, "14", "hd=2", axis, &hole), 0);
  uf_list_p_t edges = edge_at(body_of(p.block), 20, 16);
  EXPECT_EQ(make(edges, &p.edge_feature), 0);
  UF_MODL_delete_list(&edges);
  EXPECT_EQ(UF_MODL_create_cyl1(UF_NEGATIVE, second, "14", "2", axis, &p.later), 0);
  return p;
}
// Its volume with the section the edge feature takes away.
double plate_volume(double a, double hd, double removed) {
  return a * 192 - pi * hd * hd / 4 * 12 - pi * 12 - removed * 12;
}
double round_off(double r) { return r * r * (1 - pi / 4); }

struct Edit_case {
  const char* name;
  Edge_maker make;
  double removed;  // the section taken away before the edit
  const char* edit;
  double a, hd, removed_after;
};

TEST_F(Nx_test, AnEditRemakesBlendsAndChamfersWithTheLaterFeatures) {
  const Edit_case cases[] = {
      {"a blend's radius", blend, round_off(2), "r=3", 20, 2, round_off(3)},
      {"a chamfer's offset", chamfer, 2, "d=3", 20, 2, 4.5},
      {"the second offset of a chamfer", two_offsets, 1.5, "e=4", 20, 2, 2},
      {"the angle of a chamfer", offset_angle, 2, "ang=30", 20, 2, 2 * std::tan(pi / 6)},
      {"a running-radius blend's radius", running, round_off(2), "r=1.5", 20, 2, round_off(1.5)},
      {"the block under a blend (its edge found again)", blend, round_off(2), "a=30", 30, 2, round_off(2)},
      {"the block under a chamfer", offset_angle, 2, "a=25", 25, 2, 2},
      {"the hole before a blend", blend, round_off(2), "hd=3", 20, 3, round_off(2)},
      {"the hole before a running-radius blend", running, round_off(2), "hd=4", 20, 4, round_off(2)},
  };
  for (const Edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Plate p = make_plate(c.make);
    const tag_t body = body_of(p.block);
    const double before = plate_volume(20, 2, c.removed);
    EXPECT_NEAR(volume(body), before, 1e-6 * before);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    const double after = plate_volume(c.a, c.hd, c.removed_after);
    EXPECT_NEAR(volume(body), after, 1e-6 * after);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(p.edge_feature), body);
    EXPECT_EQ(body_of(p.later), body) << "the later hole still on the body";
    // One face of the edge feature, on the body.
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_faces(p.edge_feature, &faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    UF_MODL_delete_list(&faces);
    EXPECT_EQ(n, 1);
    // A second update changes nothing; deleting the later hole gives the
    // body back without it.
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), after, 1e-6 * after);
    ASSERT_EQ(UF_OBJ_delete_object(p.later), 0);
    EXPECT_NEAR(volume(body), after + pi * 12, 1e-6 * after);
  }
}

struct Refused_case {
  const char* name;
  Edge_maker make;
  double removed;
  const char* edit;
  const char* expression;
  const char* before;
  int status;
};

TEST_F(Nx_test, AnEditABlendOrChamferCannotTakeIsRefusedWithThePartAsItWas) {
  const Refused_case cases[] = {
      {"a blend radius too large", blend, round_off(2), "r=50", "r", "2", UF_MODL_ERR_NOT_EVALUATED},
      {"a running radius too large", running, round_off(2), "r=50", "r", "2", UF_MODL_ERR_NOT_EVALUATED},
      {"a chamfer offset of 0", chamfer, 2, "d=0", "d", "2", UF_ERR_BAD_VALUE},
      // The wider hole cuts the block's corner edge: the body before the
      // blend has other edges, among which the blend's is not found.
      {"a hole that changes the edges before a blend", blend, round_off(2), "hd=12", "hd", "2",
       UF_ERR_NOT_SUPPORTED},
  };
  for (const Refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Plate p = make_plate(c.make);
    const tag_t body = body_of(p.block);
    const double before = plate_volume(20, 2, c.removed);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    EXPECT_EQ(UF_MODL_update(), c.status);
    EXPECT_EQ(right_side(part, c.expression), c.before) << "the edit put back";
    EXPECT_NEAR(volume(body), before, 1e-6 * before);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(p.later), body);
    // A later edit it can take goes through.
    ASSERT_EQ(UF_MODL_edit_exp("a=22"), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    const double after = plate_volume(22, 2, c.removed);
    EXPECT_NEAR(volume(body), after, 1e-6 * after);
  }
}

// The part file keeps the edges' places: opened again, an edit of the
// block's length remakes the blend on the same edge.
TEST_F(Nx_test, AnEditRemakesTheBlendOfAPartOpenedAgain) {
  make_plate(blend);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string name = file("part");
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(name.c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t block = NULL_TAG;
  for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG;)
    if (name_of(f).rfind("BLOCK", 0) == 0) block = f;
  ASSERT_NE(block, NULL_TAG);
  const tag_t body = body_of(block);
  ASSERT_EQ(UF_MODL_edit_exp("a=26"), 0);
  ASSERT_EQ(UF_MODL_edit_exp("r=2.5"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  const double after = plate_volume(26, 2, round_off(2.5));
  EXPECT_NEAR(volume(body), after, 1e-6 * after);
  EXPECT_EQ(faults(body), 0);
}

}  // namespace

namespace {

// A target block a x 16 x 12 on the origin; a tool block "t" x 8 x h on
// (x0, 4, 4) with a blend of radius "tr=1" on its edge along z at
// (x0 + t, 12); the tool united with or subtracted from the target; then
// a hole of diameter 2 along z through the target at (5, 5).
struct Combined {
  tag_t target = NULL_TAG, tool = NULL_TAG, tool_blend = NULL_TAG, later = NULL_TAG;
};
Combined make_combined(bool unite, double x0, double h, double t_length) {
  Combined c;
  char a[] = "a=20", b[] = "16", z[] = "12";
  char* lengths[3] = {a, b, z};
  const double origin[3] = {0, 0, 0}, corner[3] = {x0, 4, 4}, axis[3] = {0, 0, 1};
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, origin, lengths, &c.target), 0);
  const std::string height = text(h);
  std::string t = "t=" + text(t_length);
  char w[] = "8";
  char* sides[3] = {t.data(), w, const_cast<char*>(height.c_str())};
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sides, &c.tool), 0);
  uf_list_p_t edges = edge_at(body_of(c.tool), x0 + t_length, 12);
  EXPECT_EQ(UF_MODL_create_blend("tr=1", edges, 0, 0, 0, 0, &c.tool_blend), 0);
  UF_MODL_delete_list(&edges);
  if (unite) {
    EXPECT_EQ(UF_MODL_unite_bodies(body_of(c.target), body_of(c.tool)), 0);
  } else {
    int n = 0;
    tag_t* results = nullptr;
    EXPECT_EQ(UF_MODL_subtract_bodies(body_of(c.target), body_of(c.tool), &n, &results), 0);
    EXPECT_EQ(n, 1);
    UF_free(results);
  }
  const double at[3] = {5, 5, -1};
  EXPECT_EQ(UF_MODL_create_cyl1(UF_NEGATIVE, at, "14", "2", axis, &c.later), 0);
  return c;
}

struct Combined_case {
  const char* name;
  bool unite;
  double x0, h;
  const char* edit;
  // The body's volume from a, t and tr.
  std::function<double(double a, double t, double tr)> volume_of;
  double a, t, tr;  // after the edit
};

// United: the tool's part beyond the target (x from a to 15 + t, 8 wide,
// 4 high) less its blend.  Subtracted: a pocket x 12 to 12 + t (inside
// the target), 8 wide, from z 4 up through the top, less the blend's
// section that stays.
double united(double a, double t, double tr) { return a * 192 + (15 + t - a) * 32 - round_off(tr) * 4 - pi * 12; }
double pocketed(double a, double t, double tr) { return a * 192 - (t * 8 - round_off(tr)) * 8 - pi * 12; }

}  // namespace

TEST_F(Nx_test, AnEditRemakesABooleanWhoseToolHasSeveralFeatures) {
  const Combined_case cases[] = {
      {"the united tool's length", true, 15, 4, "t=12", united, 20, 12, 1},
      {"the united tool's blend radius", true, 15, 4, "tr=1.5", united, 20, 10, 1.5},
      {"the target's length under the united tool", true, 15, 4, "a=18", united, 18, 10, 1},
      {"the subtracted tool's length", false, 12, 10, "t=6", pocketed, 20, 6, 1},
      {"the subtracted tool's blend radius", false, 12, 10, "tr=2", pocketed, 20, 5, 2},
  };
  for (const Combined_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    // The subtracted tool is 5 long at first.
    const Combined made = make_combined(c.unite, c.x0, c.h, c.unite ? 10 : 5);
    const tag_t body = body_of(made.target);
    const double before = c.volume_of(20, c.unite ? 10 : 5, 1);
    EXPECT_NEAR(volume(body), before, 1e-6 * before);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    const double after = c.volume_of(c.a, c.t, c.tr);
    EXPECT_NEAR(volume(body), after, 1e-6 * after);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(made.later), body) << "the later hole still on the body";
    EXPECT_EQ(count(part, UF_solid_type), 1) << "no tool body left beside it";
  }
}

TEST_F(Nx_test, AnEditABooleansToolCannotTakeIsRefusedWithThePartAsItWas) {
  ASSERT_EQ(UF_PART_new(file("refused").c_str(), UF_PART_METRIC, &part), 0);
  const Combined made = make_combined(true, 15, 4, 10);
  const tag_t body = body_of(made.target);
  const double before = united(20, 10, 1);
  ASSERT_EQ(UF_MODL_edit_exp("tr=50"), 0);
  EXPECT_EQ(UF_MODL_update(), UF_MODL_ERR_NOT_EVALUATED);
  EXPECT_EQ(right_side(part, "tr"), "1");
  EXPECT_NEAR(volume(body), before, 1e-6 * before);
  EXPECT_EQ(faults(body), 0);
  // A tool moved wholly off the target.
  ASSERT_EQ(UF_MODL_edit_exp("a=4"), 0);
  EXPECT_EQ(UF_MODL_update(), UF_MODL_ERR_TOOL_OUTSIDE);
  EXPECT_EQ(right_side(part, "a"), "20");
  EXPECT_NEAR(volume(body), before, 1e-6 * before);
}

namespace {

// A tube of diameters "od=10" and "id=4" along x over 40, cut to 30 by a
// later block.
struct Cut_tube {
  tag_t tube = NULL_TAG, cut = NULL_TAG;
};
Cut_tube make_cut_tube() {
  Cut_tube t;
  uf_list_p_t path = list_of({line({0, 0, 0}, {40, 0, 0})});
  char od[] = "od=10", id[] = "id=4";
  char* diameters[2] = {od, id};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_tube(path, diameters, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&path);
  t.tube = only(&features);
  t.cut = block({30, -10, -10}, 20, 20, 20, UF_NEGATIVE);
  EXPECT_NE(t.cut, NULL_TAG);
  return t;
}
double tube_volume(double od, double id) { return pi / 4 * (od * od - id * id) * 30; }

}  // namespace

TEST_F(Nx_test, AnEditOfATubesDiameterRemakesItWithTheLaterFeatures) {
  struct Tube_case {
    const char* edit;
    double od, id;
  };
  const Tube_case cases[] = {{"od=12", 12, 4}, {"id=6", 10, 6}, {"id=0", 10, 0}};
  for (const Tube_case& c : cases) {
    SCOPED_TRACE(c.edit);
    ASSERT_EQ(UF_PART_new(file(c.edit).c_str(), UF_PART_METRIC, &part), 0);
    const Cut_tube t = make_cut_tube();
    const tag_t body = body_of(t.tube);
    EXPECT_NEAR(volume(body), tube_volume(10, 4), 1e-6 * tube_volume(10, 4));
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(body_of(t.cut), body) << "the cut still on the tube's body";
    EXPECT_NEAR(volume(body), tube_volume(c.od, c.id), 1e-6 * tube_volume(c.od, c.id));
    EXPECT_EQ(faults(body), 0);
  }
}

TEST_F(Nx_test, AnEditATubeCannotTakeIsRefusedWithThePartAsItWas) {
  const Cut_tube t = make_cut_tube();
  const tag_t body = body_of(t.tube);
  ASSERT_EQ(UF_MODL_edit_exp("id=10"), 0);
  EXPECT_EQ(UF_MODL_update(), UF_ERR_BAD_VALUE);
  EXPECT_EQ(right_side(part, "id"), "4");
  EXPECT_NEAR(volume(body), tube_volume(10, 4), 1e-6 * tube_volume(10, 4));
  EXPECT_EQ(faults(body), 0);
}
