// UNTIL operations of CSG solids rewritten as holes, extrusions or plain
// booleans, checked against what the trees mean: every tree after the
// rewrite is the tree before with each UNTIL(g) read as g, or, where g
// became a HOLE, the subtraction of UNTIL(g) read as the HOLE FEATURE.
#include "geometry/primitives/csg_untils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// The fixture adds nothing of its own. Trees are built in a local Test_block, and the text tests
// read goes through the shared progress output, which they open themselves.
class CsgUntilsTest : public Gcv_test {};

using Ops = std::vector<std::array<int, 3>>;
// These are the operation codes stored in the first column of a tree. HOLE appears in no input
// here; the rewrite puts it in place of a SUBTRACT.
constexpr int UNION = 1, SUBTRACT = 3, UNTIL = 20, HOLE = 100;

// ---- the block ---------------------------------------------------------------

int add_plane(Test_block& b, const std::vector<double>& point, std::vector<double> normal) {
  // The normal is taken by value, so callers may pass any length and their vector is not altered.
  normalise_vector(normal.data());
  double u[3], v[3];
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // A normal close to x would give a cross product with x near zero, so y is used from 0.9 on. For
  // the normal (0, 0, 1), u becomes (0, 1, 0) and v becomes (-1, 0, 0).
  cross_product_tol(normal.data(), std::fabs(normal[0]) < 0.9 ? x : y, u, 1e-9);
  cross_product_tol(normal.data(), u, v, 1e-9);
  // u x v is the normal.
  const double* n = normal.data();
  // The offset is minus the dot product of normal and point: the point (0, 0, -1) with normal (0,
  // 0, 1) gives 1.
  return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(n, point.data()),
                                       point.data(), u, v));
}
int add_face_on(Test_block& b, int surface) {
  return b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 0, 0, 1));
}
// The ids name the slots that limit the primitive, FACEs and bare PLANEs alike, and their order
// matters to the hole checks. Each gets a data value of 0.
FEATURE_INFO* limits(const std::vector<int>& ids) {
  const std::vector<int> data(ids.size(), 0);
  const double zero[3] = {0, 0, 0};
  return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, static_cast<int>(ids.size()), ids.data(), data.data(),
                             zero, zero, zero, 0, nullptr, 0, nullptr);
}
// The cylinder of radius 2 from A (0, 0, 0) to B (0, 0, 10).
const double kA[3] = {0, 0, 0}, kB[3] = {0, 0, 10};
int add_cylinder(Test_block& b, const std::vector<int>& limit_ids) {
  FEATURE_INFO* info = limits(limit_ids);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_CYLINDER);
  // The texts "r" and "h" differ from the numbers 2 and 10 on purpose of the checks: a HOLE made
  // from this cylinder must carry texts written from its values, "4" and "10".
  p->primitive = create_prot(GCO_PSOL_MODE, info, kA, kB, 0.0, "0.0", 2.0, "r", 10.0, "h");
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}
int add_prism(Test_block& b, const std::vector<int>& limit_ids) {
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  // With this tag the end points are passed as the address of six doubles and not as single
  // values.
  const int line = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END));
  const double value = 0;
  const char* text = "0.0";
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 1, &line, &value, &text);
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, frame);
  FEATURE_INFO* info = limits(limit_ids);
  const double z[3] = {0, 0, 1};
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
  p->primitive = create_plswp(GCO_PSOL_MODE, info, contour, z, 1, 0.0, "0", 5.0, "5", frame, frame, 0.0, "0.0", 0.0,
                              "0.0", 0.0, "0.0", 0);
  // The primitive has been made, so the pieces used to build it are released here and only the
  // PRIMSOL goes to the block.
  free_feature_info(&info);
  free_cont_def(&contour);
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  return b.add(GCO_PRIMSOL, p);
}
int add_box(Test_block& b) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, lengths[3] = {4, 4, 4};
  const char* texts[3] = {"4", "4", "4"};
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  p->primitive = create_ppipd(GCO_PSOL_MODE, info, o, x, y, z, lengths, texts, 0.0, "0.0");
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}
int add_csg(Test_block& b, const Ops& ops) {
  std::vector<int> flat, status;
  for (const auto& o : ops) {
    flat.insert(flat.end(), o.begin(), o.end());
    // The statuses are 40, 41, 42 and so on, all different, so a test can tell which operation
    // each one left after the rewrite came from.
    status.push_back(static_cast<int>(status.size()) + 40);
  }
  return b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, static_cast<int>(ops.size()),
                                       reinterpret_cast<const int(*)[3]>(flat.data()), status.data()));
}

const CSGSOL* csg_of(Test_block& b, int id) { return static_cast<const CSGSOL*>(b[id].entity); }
// The tree is copied out, so a result taken before the rewrite can be compared with one taken
// after it.
Ops ops_of(Test_block& b, int id) {
  Ops out;
  const CSGSOL* c = csg_of(b, id);
  for (int i = 0; i < c->noper; ++i) out.push_back({c->oper[i][0], c->oper[i][1], c->oper[i][2]});
  return out;
}
std::vector<int> status_of(Test_block& b, int id) {
  const CSGSOL* c = csg_of(b, id);
  return std::vector<int>(c->oper_status, c->oper_status + c->noper);
}
int prim_type(Test_block& b, int id) { return static_cast<const PRIMSOL*>(b[id].entity)->prim_type; }

// ---- what a tree stands for -------------------------------------------------

std::string name(int code) {
  switch (code) {
    case UNION: return "UNION";
    case SUBTRACT: return "SUBTRACT";
    case UNTIL: return "UNTIL";
    case HOLE: return "HOLE";
    // An unexpected code still gets a readable name, so a failed comparison shows which one turned
    // up.
    default: return "OP" + std::to_string(code);
  }
}

// The expression of operation k over the primitives, every result it uses
// expanded in place.
std::string expand(const Ops& ops, int k) {
  // An operand of -1 is operation 0, -2 is operation 1, and so on. The recursion ends because
  // operands name earlier operations: {UNION, 5, 6}, {SUBTRACT, -1, 7} expands to
  // SUBTRACT(UNION(#5,#6),#7).
  auto operand = [&](int v) { return v < 0 ? expand(ops, -v - 1) : "#" + std::to_string(v); };
  const auto& o = ops[static_cast<size_t>(k)];
  return name(o[0]) + "(" + operand(o[1]) + "," + operand(o[2]) + ")";
}

// The same for the tree before the rewrite, read as the rewrite means it:
// UNTIL(g) is g unless an UNTIL of g is still there; a subtraction of
// UNTIL(g) where g became a HOLE is the HOLE FEATURE of g.
std::string expand_as_read(const Ops& ops, int k, const std::set<int>& kept, const std::set<int>& holes) {
  // This gives the primitive under an UNTIL, or 0 when the operand is something else. Slot 0 is
  // kept empty in the blocks, so 0 is never found among the holes.
  auto until_of = [&](int v) { return v < 0 && ops[static_cast<size_t>(-v - 1)][0] == UNTIL ? ops[static_cast<size_t>(-v - 1)][1] : 0; };
  auto operand = [&](int v) {
    return v < 0 ? expand_as_read(ops, -v - 1, kept, holes) : "#" + std::to_string(v);
  };
  const auto& o = ops[static_cast<size_t>(k)];
  // Without an UNTIL left for this primitive, the operation stands for the primitive itself.
  if (o[0] == UNTIL && !kept.count(o[1])) return "#" + std::to_string(o[1]);
  // Only the second operand is looked at, since a hole is what is taken away. An UNTIL in the
  // first place, as the thing subtracted from, falls through to the plain form.
  if (o[0] == SUBTRACT && holes.count(until_of(o[2]))) return "HOLE(" + operand(o[1]) + ",#" + std::to_string(until_of(o[2])) + ")";
  return name(o[0]) + "(" + operand(o[1]) + "," + operand(o[2]) + ")";
}

}  // namespace

TEST_F(CsgUntilsTest, EveryTreeMeansWhatItMeantBefore) {
  // The placeholders lie far below any reference to an earlier result, so -1 and -2 in a table row
  // keep their meaning when the placeholders are replaced.
  constexpr int G = -100, B1 = -200, B2 = -300;
  enum class Limits { square_plane_at_a, square_face_at_a, oblique_face_then_square_plane_at_b, oblique_face, two_planes, face };
  // The limits of g: FACEs and PLANEs of the block.
  auto limit_ids = [](Test_block& b, Limits l) -> std::vector<int> {
    // With this value in y and z the normal is of unit length and leans 45 degrees from the axis
    // of the cylinder.
    const double s = std::sqrt(0.5);
    switch (l) {
      // The plane lies at z = -1, square to the axis and one unit before A.
      case Limits::square_plane_at_a: return {add_plane(b, {0, 0, -1}, {0, 0, 1})};
      case Limits::square_face_at_a: return {add_face_on(b, add_plane(b, {0, 0, -1}, {0, 0, 1}))};
      case Limits::oblique_face_then_square_plane_at_b:
        // The oblique face passes through B itself, and the square plane lies half a unit beyond
        // it. The order puts the face first, which the rewrite to a hole from B has to reverse.
        return {add_face_on(b, add_plane(b, {0, 0, 10}, {0, s, s})), add_plane(b, {0, 0, 10.5}, {0, 0, -1})};
      case Limits::oblique_face: return {add_face_on(b, add_plane(b, {0, 0, 10}, {0, s, s}))};
      case Limits::two_planes: return {add_plane(b, {0, 0, 0}, {0, 0, 1}), add_plane(b, {0, 0, 5}, {0, 0, 1})};
      case Limits::face: return {add_face_on(b, add_plane(b, {0, 0, 5}, {0, 0, 1}))};
    }
    return {};
  };
  struct Case {
    const char* what;
    bool prism;  // g a prism, else a cylinder
    Limits limits;
    // The operations; in an operand G stands for g, B1 and B2 for two
    // boxes.
    Ops ops;
    // In the first case UNTIL and SUBTRACT become the single operation {HOLE, B1, G}, so one is
    // dropped.
    int drop;         // operations fewer afterwards
    int type_after;   // of g
    // Zero means that no hole is expected, and the checks on the hole record are passed over.
    char hole_from;   // 'A' or 'B' for a hole
    bool limits_swapped;
    const char* line;  // a debug line
  };
  // The rows cover rewriting to a hole from either end, to an extrusion with or without its UNTIL,
  // and trees that must stay as they are. Several differ only in the limits or in where the UNTIL
  // is used.
  const std::vector<Case> cases = {
      {"a hole from A", false, Limits::square_face_at_a, {{UNTIL, G, 0}, {SUBTRACT, B1, -1}}, 1, PSOL_HOLE, 'A',
       false, "<FEAT> : Until changed - new HOLE "},
      {"a hole from B once the limits change places", false, Limits::oblique_face_then_square_plane_at_b,
       {{UNTIL, G, 0}, {SUBTRACT, B1, -1}}, 1, PSOL_HOLE, 'B', true, "<FEAT> : Until Cylinder found\n"},
      {"a cylinder until a 45 degree face: an extrusion, the UNTIL gone", false, Limits::oblique_face,
       {{UNTIL, G, 0}, {SUBTRACT, B1, -1}}, 1, PSOL_PRISM, 0, false,
       "<FEAT> : Changing CYLINDER to EXTRUDE to allow trimming\n"},
      {"a cylinder until a plane alone: an extrusion that stays an UNTIL", false, Limits::square_plane_at_a,
       {{UNTIL, G, 0}, {SUBTRACT, B1, -1}}, 0, PSOL_PRISM, 0, false,
       "<FEAT> : Changing CYLINDER to EXTRUDE to allow trimming\n"},
      {"a prism until a face takes the UNTIL's place", true, Limits::face, {{UNTIL, G, 0}, {UNION, -1, B1}}, 1,
       PSOL_PRISM, 0, false, "<FEAT> : Until changed - operation 1 removed\n"},
      {"an UNTIL nothing uses ends the walk", false, Limits::square_face_at_a,
       {{UNTIL, G, 0}, {UNTIL, G, 0}, {SUBTRACT, B1, -2}}, 0, PSOL_CYLINDER, 0, false,
       "<FEAT> : Begin CSG search for UNTILs\n"},
      {"the last operation is not looked at", false, Limits::square_face_at_a, {{UNION, B1, B2}, {UNTIL, G, 0}}, 0,
       PSOL_CYLINDER, 0, false, "<FEAT> : CSG found - checking for untils\n"},
      {"a prism between planes alone stays", true, Limits::two_planes, {{UNTIL, G, 0}, {SUBTRACT, B1, -1}}, 0,
       PSOL_PRISM, 0, false, "<FEAT> : After CSG search for UNTILS\n"},
      {"a hole whose subtraction comes two operations on", false, Limits::square_face_at_a,
       {{UNTIL, G, 0}, {UNION, B1, B2}, {SUBTRACT, -2, -1}}, 1, PSOL_HOLE, 'A', false,
       "<FEAT> : CSG change completed\n"},
      {"an UNTIL subtracted from is no hole", false, Limits::square_face_at_a, {{UNTIL, G, 0}, {SUBTRACT, -1, B1}},
       1, PSOL_PRISM, 0, false, "<FEAT> : Until Prism found - changing \n"},
  };
  for (const Case& c : cases) {
    // Each case runs twice on a fresh block, since the tree has to come out the same with and
    // without the debug lines.
    for (int debug : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (debug ? ", with the debug lines" : ""));
      // The switch is on in both passes, so it is the argument of search_csg_untils alone that
      // decides whether the <FEAT> lines appear.
      progress_switches.debug = 1;
      open_progress();
      Test_block b;
      b.add_empty();  // an operand of 0 is none
      const int box = add_box(b), box2 = add_box(b);
      // The limits are added before g because g refers to them by slot.
      const std::vector<int> ids = limit_ids(b, c.limits);
      const int g = c.prism ? add_prism(b, ids) : add_cylinder(b, ids);
      Ops ops = c.ops;
      // Only the operands are replaced, not the operation code. Anything that is not a placeholder
      // passes through unchanged.
      for (auto& o : ops)
        for (int k = 1; k <= 2; ++k) o[k] = o[k] == G ? g : o[k] == B1 ? box : o[k] == B2 ? box2 : o[k];
      const int csg = add_csg(b, ops);
      // This must be read before the rewrite, which changes the statuses along with the
      // operations.
      const std::vector<int> status = status_of(b, csg);

      ASSERT_EQ(search_csg_untils(b.block(), debug), 0);
      const Ops after = ops_of(b, csg);
      EXPECT_EQ(static_cast<int>(after.size()), static_cast<int>(ops.size()) - c.drop);
      EXPECT_EQ(prim_type(b, g), c.type_after);
      // Every operand names an earlier result.
      for (size_t k = 0; k < after.size(); ++k)
        for (int o = 1; o <= 2; ++o)
          if (after[k][o] < 0) {
            // Removing an operation renumbers those after it. With UNTIL, UNION, SUBTRACT(-2, -1),
            // the UNION moves to the front, so the reference -2 has to become -1.
            EXPECT_LT(-after[k][o] - 1, static_cast<int>(k)) << "operation " << k;
          }
      // The same tree, read as the rewrite means it.
      std::set<int> kept, holes;
      // What remains is read from the result, so the expected expression follows the UNTILs that
      // are actually left.
      for (const auto& o : after)
        if (o[0] == UNTIL) kept.insert(o[1]);
      if (prim_type(b, g) == PSOL_HOLE) holes.insert(g);
      // Both trees are expanded from their last operation, so the comparison covers what that
      // operation uses, directly or through others.
      EXPECT_EQ(expand(after, static_cast<int>(after.size()) - 1),
                expand_as_read(ops, static_cast<int>(ops.size()) - 1, kept, holes));
      // The statuses went with their operations: those of the UNTILs that
      // went are gone.
      std::vector<int> status_kept;
      for (size_t k = 0; k < ops.size(); ++k)
        if (ops[k][0] != UNTIL || kept.count(ops[k][1])) status_kept.push_back(status[k]);
      // For the first case the statuses 40 and 41 become 41 alone: the HOLE keeps the status of
      // the SUBTRACT it replaced.
      EXPECT_EQ(status_of(b, csg), status_kept);

      if (c.hole_from != 0) {
        const PHOLE* hole = static_cast<const PHOLE*>(static_cast<const PRIMSOL*>(b[g].entity)->primitive);
        const double* from = c.hole_from == 'A' ? kA : kB;
        const double* to = c.hole_from == 'A' ? kB : kA;
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(hole->finfo->location[k], from[k]);
          // The x direction runs along the hole from its start. The axis is 10 long, so dividing
          // by 10 gives (0, 0, 1) from A and (0, 0, -1) from B.
          EXPECT_NEAR(hole->finfo->x_dir[k], (to[k] - from[k]) / 10, 1e-15);
          EXPECT_EQ(hole->finfo->y_dir[k], 0.0);
        }
        EXPECT_EQ(hole->drill_type, 1);
        // The diameter is twice the cylinder's radius of 2, and the depth below is the distance
        // from A to B.
        EXPECT_EQ(hole->diameter, 4.0);
        EXPECT_STREQ(hole->diameter_expr, "4");
        EXPECT_EQ(hole->depth, 10.0);
        EXPECT_STREQ(hole->depth_expr, "10");
        EXPECT_EQ(hole->through_flag, 0);
        EXPECT_STREQ(hole->tip_angle_expr, "0");
        // The count has to hold before the ids are indexed. Swapped limits are compared from the
        // last to the first.
        ASSERT_EQ(hole->finfo->nfaces, static_cast<int>(ids.size()));
        for (size_t k = 0; k < ids.size(); ++k)
          EXPECT_EQ(hole->finfo->face_ids[k], ids[c.limits_swapped ? ids.size() - 1 - k : k]);
      }
      const std::string text = progress_text();
      if (debug)
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
      else
        EXPECT_EQ(text.find("<FEAT>"), std::string::npos) << text;
      // The output is closed at the end of each pass, so that the next one opens its own and the
      // search for <FEAT> sees no earlier text.
      close_progress_file();
    }
  }
}

TEST_F(CsgUntilsTest, AHoleWithSquarePlanesAtBothEndsGoesThrough) {
  Test_block b;
  b.add_empty();
  const int box = add_box(b);
  const int at_a = add_face_on(b, add_plane(b, {0, 0, -1}, {0, 0, 1}));
  // The second limit is a bare plane at z = 12, beyond B at z = 10. With a square face before A as
  // well, the hole is bounded at both ends.
  const int at_b = add_plane(b, {0, 0, 12}, {0, 0, 1});
  const int g = add_cylinder(b, {at_a, at_b});
  const int csg = add_csg(b, {{UNTIL, g, 0}, {SUBTRACT, box, -1}});
  // This converts one named solid directly, without the search over the block that the other tests
  // go through.
  ASSERT_EQ(convert_csg_untils(b.block(), csg, 0), 0);
  ASSERT_EQ(prim_type(b, g), PSOL_HOLE);
  EXPECT_EQ(static_cast<const PHOLE*>(static_cast<const PRIMSOL*>(b[g].entity)->primitive)->through_flag, 1);
  EXPECT_EQ(ops_of(b, csg), (Ops{{HOLE, box, g}}));
}

TEST_F(CsgUntilsTest, ABlockThatCannotGrowLeavesTheTreeAsItWas) {
  open_progress();
  // Exactly as many slots as it holds: the room for new slots must be made.
  Test_block b(6);
  // The six slots are this empty one, the box, the plane, the face, the cylinder and the solid.
  b.add_empty();
  const int box = add_box(b);
  const int at_a = add_face_on(b, add_plane(b, {0, 0, -1}, {0, 0, 1}));
  const int g = add_cylinder(b, {at_a});
  const Ops ops = {{UNTIL, g, 0}, {SUBTRACT, box, -1}};
  const int csg = add_csg(b, ops);
  // This checks the setup: with a spare slot the rewrite would not need to extend the block, and
  // the failure below would not arise.
  ASSERT_EQ(b.block()->n_alloc, b.count());
  // The next allocation fails from here on. The faults are switched off right after the call,
  // before the checks, which need memory themselves.
  gco_alloc_fail_after(0);
  const int rc = search_csg_untils(b.block(), 1);
  gco_alloc_faults_off();
  EXPECT_EQ(rc, -1);
  // Tree, primitive type and slot count must all be as before, so the room has to be secured
  // before anything is changed.
  EXPECT_EQ(ops_of(b, csg), ops);
  EXPECT_EQ(prim_type(b, g), PSOL_CYLINDER);
  EXPECT_EQ(b.count(), 6);
  EXPECT_NE(progress_text().find("ERROR : unable to extend storage - no memory\n"), std::string::npos)
      << progress_text();
}

TEST_F(CsgUntilsTest, OnlyCsgSolidsOfTheModelAreLookedAt) {
  Test_block b;
  b.add_empty();
  const int box = add_box(b);
  std::vector<int> csgs, cylinders;
  // The two solids are built alike and differ only in he_id, so the differing outcome can come
  // from nothing else. The one with -1 is left alone and the one with 7 is rewritten.
  for (int he_id : {-1, 7}) {
    cylinders.push_back(add_cylinder(b, {add_face_on(b, add_plane(b, {0, 0, -1}, {0, 0, 1}))}));
    const int ops[2][3] = {{UNTIL, cylinders.back(), 0}, {SUBTRACT, box, -1}};
    const int status[2] = {0, 0};
    csgs.push_back(b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 2, ops, status), Slot_spec{.he_id = he_id}));
  }
  // Passing over a solid is not an error, so the call returns 0 for the block as a whole.
  ASSERT_EQ(search_csg_untils(b.block(), 0), 0);
  EXPECT_EQ(csg_of(b, csgs[0])->noper, 2);
  EXPECT_EQ(prim_type(b, cylinders[0]), PSOL_CYLINDER);
  EXPECT_EQ(csg_of(b, csgs[1])->noper, 1);
  EXPECT_EQ(prim_type(b, cylinders[1]), PSOL_HOLE);
}
