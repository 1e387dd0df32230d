// The face pre-processing and the edge tolerance pass of the CATIA V4
// writer's solid preparation: psurface ranges rescaled, rational psurfaces
// split, the shared B-rep fixtures made self-consistent, straight, circular
// and knotted pcurves cleaned, broken vertex edge lists and tiny solids.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/write/preparation/face_preprocessing.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/preparation_fixture.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"


namespace {

using Pole = std::array<double, 4>;
using Rows = std::vector<std::vector<Pole>>;

// The type goes through gco_dispatch_type, so the expectations below compare with the result of
// that mapping and not with the raw entity_type in the slot header.
int type_of(Test_block& b, int id) { return gco_dispatch_type(b[id].header->entity_type); }

// The cast is unchecked: the caller must know which record type the slot holds. The passes may put
// another record into a slot, so the tests fetch the pointer again after a pass instead of
// trusting one taken before it.
template <typename T>
T* record(Test_block& b, int id) {
  return static_cast<T*>(b[id].entity);
}

// Counts the places where the wanted text starts. The search resumes one character after the last
// hit, so overlapping hits count too: "aa" is found twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Points of a pcurve at the fractions of its range.
std::vector<double> pcurve_samples(PCURVE* c, int count = 9) {
  // Samples at equal steps of the curve's own extents, so a trimmed curve is sampled between its
  // trims. The count must be at least 2, because the step divides by count - 1; with 2 the samples
  // are just the two ends.
  double r0 = 0, r1 = 0;
  get_pcurve_extents(c, &r0, &r1);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    double p[3] = {0, 0, 0};
    // With the default count of 9 the samples stand an eighth of the range apart, and the last one
    // (i = 8) falls on the end of the range.
    const double t = r0 + (r1 - r0) * i / (count - 1);
    EXPECT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
    for (double x : p) out.push_back(x);
  }
  return out;
}

// Points of a psurface on a grid of its (u, v) box (u0, u1, v0, v1).
std::vector<double> psurface_samples(PSURFACE* s, const std::array<double, 4>& box) {
  // The grid has 5 x 5 points, so uv holds 25 pairs, with v running fastest. Two calls with the
  // same box give points in the same order, which lets the results be compared value by value.
  std::vector<double> uv;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      uv.push_back(box[0] + (box[1] - box[0]) * i / 4);
      uv.push_back(box[2] + (box[3] - box[2]) * j / 4);
    }
  // Two parameters go in and three coordinates come out for a point: 50 values in uv make 25
  // points and 75 values in out.
  std::vector<double> out(uv.size() / 2 * 3);
  EXPECT_EQ(eval_psurface_point(s, static_cast<int>(uv.size() / 2), uv.data(), out.data()), 0);
  return out;
}

// The size check has to come first, since the loop indexes b by the size of a. A failed ASSERT
// leaves only this helper, so the calling test goes on after it.
void expect_near_all(const std::vector<double>& a, const std::vector<double>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "value " << i;
}

}  // namespace

// ---------------------------------------------------------------------------
// Small psurface ranges.

namespace {

// One row of the rescaling table: the ranges the net starts with, and the end knots and state of
// the face's curve list expected afterwards. Both ranges start at 0, so an end knot is also the
// length of the range.
struct Rescale_case {
  const char* name;
  double u_range;
  double v_range;
  bool flat_rows;     // every row one point: no polygon along u
  double u_end;       // the last u knot afterwards
  double v_end;
  bool rebuilt;       // the face's curve list was made
};

}  // namespace

// A range below 0.01 is stretched to the length of the longest pole polygon in its direction. The
// rows measure 10 and 12, so u becomes 0 to 12; the columns measure 10 and sqrt(2 x 2 + 10 x 10) =
// sqrt(104), so v becomes 0 to about 10.198. A range of exactly 0.01, an empty one and one whose
// polygons have no length stay as they are, and then no curves are made.
TEST_F(CatiaPreparation, SmallPsurfaceRangesAreRescaledToTheirPolygons) {
  const Rescale_case cases[] = {
      {"u 0.005", 0.005, 1, false, 12, 1, true},
      {"v 0.005", 1, 0.005, false, 1, std::sqrt(104.0), true},
      {"u exactly 0.01", 0.01, 1, false, 0.01, 1, false},
      {"u empty", 0, 1, false, 0, 1, false},
      {"u polygon of length 0", 0.005, 1, true, 0.005, 1, false},
  };
  for (const Rescale_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const Brep_fixture_ids sheet = add_square_sheet(b, 10.0);
    // The sheet's face on a bilinear net over the same square, its rows 10
    // long at v = 0 and 12 at v = 1 (the middle row is the last of two).
    const Rows rows = c.flat_rows ? Rows{{{0, 0, 0, 1}, {0, 0, 0, 1}}, {{0, 10, 0, 1}, {0, 10, 0, 1}}}
                                  : Rows{{{0, 0, 0, 1}, {10, 0, 0, 1}}, {{0, 10, 0, 1}, {12, 10, 0, 1}}};
    const int surface = c4w::add_psurface(b, 'n', 1, 1, rows, {0, c.u_range}, {0, c.v_range});
    FACE* face = record<FACE>(b, sheet.faces[0]);
    face->surfid = surface;
    // The curve list is emptied first, so a curve found in it afterwards must come from the
    // rescaling, and an entry that is still null shows that nothing was rebuilt.
    for (int use = 0; use < 4; ++use) free_pcurve(&face->edgecurve[use]);

    const int rc = rescale_small_psurface_range(b.block(), sheet.faces[0], surface);
    const PSURFACE* s = record<PSURFACE>(b, surface);
    EXPECT_DOUBLE_EQ(s->uknots[0], 0);
    // With two poles and degree 1 a direction has 2 + 1 - 1 = 2 knots, so index 1 is the end of
    // the range.
    EXPECT_NEAR(s->uknots[1], c.u_end, 1e-12);
    EXPECT_NEAR(s->vknots[1], c.v_end, 1e-12);
    face = record<FACE>(b, sheet.faces[0]);
    // Leaving the range alone is no failure: the call returns 0 here just as it does after a
    // rescale, so the return value does not tell the two apart.
    if (!c.rebuilt) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(face->edgecurve[0], nullptr);
      continue;
    }
    EXPECT_EQ(rc, 0);
    // The rebuilt curves run in the new parameters: their u reaches the
    // rescaled end.
    double u_high = -1, v_high = -1;
    // Taking the highest pole over all four uses is enough, as the sheet covers the whole net:
    // some boundary curve must reach the end of u and some curve the end of v. The start value of
    // -1 lies below any parameter of the net.
    for (int use = 0; use < 4; ++use) {
      ASSERT_NE(face->edgecurve[use], nullptr);
      for (int i = 0; i < face->edgecurve[use]->npoints; ++i) {
        u_high = std::max(u_high, face->edgecurve[use]->poles[i][0]);
        v_high = std::max(v_high, face->edgecurve[use]->poles[i][1]);
      }
    }
    EXPECT_NEAR(u_high, c.u_end, 1e-6);
    EXPECT_NEAR(v_high, c.v_end, 1e-6);
  }
}

// Once the range has been stretched to 12 it no longer looks small, so a test of the range alone
// would not reveal that the second face's curves still run in the old parameters. The rescale must
// therefore reach all faces on the surface at the time it happens.
TEST_F(CatiaPreparation, ASmallPsurfaceRangeSharedByTwoFacesIsRescaledForBoth) {
  // Two sheets on one bilinear net of u range 0.005: the first face has no
  // curves, the second keeps curves of its old surface.  The rescale rebuilds
  // the curves of both in the new parameters (u up to 12).
  Test_block b;
  c4w::add_design(b);
  const Brep_fixture_ids first = add_square_sheet(b, 10.0);
  const Brep_fixture_ids second = add_square_sheet(b, 10.0);
  const Rows rows{{{0, 0, 0, 1}, {10, 0, 0, 1}}, {{0, 10, 0, 1}, {12, 10, 0, 1}}};
  const int surface = c4w::add_psurface(b, 'n', 1, 1, rows, {0, 0.005}, {0, 1});
  record<FACE>(b, first.faces[0])->surfid = surface;
  record<FACE>(b, second.faces[0])->surfid = surface;
  // Just the first face loses its curves. The second keeps a full list, so its case shows that
  // curves which are present, but out of date, are replaced as well.
  for (int use = 0; use < 4; ++use) free_pcurve(&record<FACE>(b, first.faces[0])->edgecurve[use]);
  int count = 0, errors = 0;
  preprocess_faces_catia(b.block(), &count, &errors);
  EXPECT_EQ(errors, 0) << progress_text();
  EXPECT_NEAR(record<PSURFACE>(b, surface)->uknots[1], 12, 1e-12);
  for (const int id : {first.faces[0], second.faces[0]}) {
    SCOPED_TRACE(id);
    const FACE* face = record<FACE>(b, id);
    // Both faces must still name the one net: sharing is kept here, and the surface is not copied
    // for one of them.
    ASSERT_EQ(face->surfid, surface);
    double u_high = -1, v_high = -1;
    for (int use = 0; use < 4; ++use) {
      ASSERT_NE(face->edgecurve[use], nullptr);
      for (int i = 0; i < face->edgecurve[use]->npoints; ++i) {
        u_high = std::max(u_high, face->edgecurve[use]->poles[i][0]);
        v_high = std::max(v_high, face->edgecurve[use]->poles[i][1]);
      }
    }
    EXPECT_NEAR(u_high, 12, 1e-6);
    EXPECT_NEAR(v_high, 1, 1e-6);
  }
}

// The capped cylinder runs once with its side face alone and once with a second face on the same
// surface. In the shared run both faces must end on surfaces of revolution with u from 0 to 1, in
// different slots.
TEST_F(CatiaPreparation, FacesSharingAnAnalyticSurfaceEachGetItsConversion) {
  // The capped cylinder's side face and a copy of it on the same cylinder:
  // the conversion cuts the surface to the face and maps the face's u onto
  // [0, 1], so each face is converted on a surface of its own.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    Test_block b;
    c4w::add_design(b);
    const Brep_fixture_ids ids = add_capped_cylinder_brep(b, 2.0, 5.0);
    std::vector<int> faces{ids.faces[0]};
    if (shared) {
      FACE* f = record<FACE>(b, ids.faces[0]);
      // The copied face carries the same surfid, so adding it to the block makes the cylinder a
      // shared surface. The original goes first in the list and the copy second, which fixes the
      // order of the surfaces collected below.
      FACE* other = copy_face(&f);
      ASSERT_NE(other, nullptr);
      faces.push_back(b.add(GCO_FACE, other, Slot_spec{.usage = 'g'}));
    }
    int count = b.count(), errors = 0;
    preprocess_faces_catia(b.block(), &count, &errors);
    EXPECT_EQ(errors, 0) << progress_text();
    // Collected in the order of the faces, so that the two entries can be compared after the loop.
    std::vector<int> surfaces;
    for (const int id : faces) {
      SCOPED_TRACE(id);
      const FACE* face = record<FACE>(b, id);
      ASSERT_NE(face, nullptr);
      surfaces.push_back(face->surfid);
      // The cylinder must have become a surface of revolution in the slot the face names now,
      // which need not be the slot it named before the pass.
      EXPECT_EQ(type_of(b, face->surfid), GCO_SREVOLUTION);
      double low = 1e9, high = -1e9;
      // The uses of all domains lie one after another in edgecurve. The second count is read only
      // if there is a second domain, because nedges has an entry for each domain.
      for (int use = 0; use < face->nedges[0] + (face->ndom > 1 ? face->nedges[1] : 0); ++use) {
        const PCURVE* c = face->edgecurve[use];
        ASSERT_NE(c, nullptr);
        for (int k = 0; k < c->npoints; ++k) {
          // Poles are stored relative to the curve's origin, so the real u is the sum of the two.
          // Reading the pole alone would give a wrong range for a curve whose origin is not 0.
          low = std::min(low, c->origin[0] + c->poles[k][0]);
          high = std::max(high, c->origin[0] + c->poles[k][0]);
        }
      }
      EXPECT_NEAR(low, 0, 1e-9);
      EXPECT_NEAR(high, 1, 1e-9);
    }
    // The copy keeps the surface's ids.
    if (shared) {
      // Different slots but one he_id: the copy is separate storage for the conversion to change,
      // yet still carries the identity of the surface it came from.
      EXPECT_NE(surfaces[0], surfaces[1]);
      EXPECT_EQ(b[surfaces[0]].he_id, b[surfaces[1]].he_id);
    }
  }
}

// Calls the copying step by itself. On success the face moves to a new slot at the end of the
// block, holding its own record and the surface's attributes; on failure the result is -1 and the
// block does not grow.
TEST_F(CatiaPreparation, AFaceGivenItsOwnSurfaceKeepsTheOthersAndNamesNoBadSlot) {
  Test_block b;
  c4w::add_design(b);
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b, 2.0, 5.0);
  const int cylinder = ids.surfaces[0];
  add_tag_attribute(b.slots(), cylinder, "SIDE");
  ASSERT_EQ(give_face_own_surface(b.block(), ids.faces[0]), 0);
  const int copy = record<FACE>(b, ids.faces[0])->surfid;
  // The copy is appended, so it sits in the last slot and the numbers of the existing slots stay
  // valid.
  EXPECT_EQ(copy, b.count() - 1);
  EXPECT_EQ(type_of(b, copy), GCO_CYLINDER);
  // Both slots hold a cylinder, but not the same record. Were it shared, converting the surface
  // for one face would change it under the other, and the record would have two owners.
  EXPECT_NE(b[copy].entity, b[cylinder].entity);
  char tag[16] = {};
  EXPECT_EQ(copy_tag_attribute_text(b.slots(), copy, tag, sizeof tag), 0);
  EXPECT_STREQ(tag, "SIDE");
  // A slot that is no face, and a face whose surface is gone.
  EXPECT_EQ(give_face_own_surface(b.block(), cylinder), -1);
  // Five past the count is a slot number outside the block, so the call has to check the range of
  // surfid before it reads the slot.
  record<FACE>(b, ids.faces[1])->surfid = b.count() + 5;
  const int count = b.count();
  EXPECT_EQ(give_face_own_surface(b.block(), ids.faces[1]), -1);
  // The count is taken after the first successful copy, so this comparison shows that the refused
  // call added no slot of its own.
  EXPECT_EQ(b.count(), count);
}

TEST_F(CatiaPreparation, AFaceSurfaceCopyThatRunsOutOfMemoryLeavesTheFaceOnItsSurface) {
  // Each allocation of the copy fails in turn: the face keeps its surface
  // and the surface its record, or the face is on a whole copy.
  int failed = 0;
  // Run number skip lets that many allocations succeed and fails the next one. The loop has no
  // fixed end: it stops at the first run in which the fault was not reached, when all allocations
  // of the copy have had their turn. A fresh block in every run keeps one failure from affecting
  // the next.
  for (long skip = 0;; ++skip) {
    Test_block b;
    c4w::add_design(b);
    const Brep_fixture_ids ids = add_capped_cylinder_brep(b, 2.0, 5.0);
    const int cylinder = ids.surfaces[0];
    add_tag_attribute(b.slots(), cylinder, "SIDE");
    void* before = b[cylinder].entity;
    // The fault is armed after the block is built, so the allocations counted are those of the
    // call under test and not those of the fixture.
    gco_alloc_fail_after(skip);
    const int rc = give_face_own_surface(b.block(), ids.faces[0]);
    // Nothing pending means that the fault has fired. This has to be read before the faults are
    // switched off.
    const bool hit = gco_alloc_fault_pending() == 0;
    // Switched off before the checks, so that the allocations made by later code are not hit by a
    // fault still waiting.
    gco_alloc_faults_off();
    const int surface = record<FACE>(b, ids.faces[0])->surfid;
    // Whatever the outcome, the original slot must still hold the very same record: a failed copy
    // may not free or replace the surface it was copying.
    EXPECT_EQ(b[cylinder].entity, before) << skip;
    if (rc != 0) {
      ++failed;
      EXPECT_EQ(surface, cylinder) << skip;
    } else {
      // Success is accepted even in a run where the fault fired, provided that the face then
      // stands on a new slot with a cylinder in it.
      EXPECT_NE(surface, cylinder) << skip;
      EXPECT_EQ(type_of(b, surface), GCO_CYLINDER) << skip;
    }
    // The run that gets through without meeting the fault must succeed; otherwise the failures
    // counted so far would prove nothing about memory.
    if (!hit) {
      EXPECT_EQ(rc, 0);
      break;
    }
  }
  // At least two different allocations must have made the copy fail. Without this the loop could
  // end at once and the test would pass without trying a failure.
  EXPECT_GE(failed, 2);
}

TEST_F(CatiaPreparation, AFaceWhoseAnalyticSurfaceCannotBeConvertedIsLeftOutAndCounted) {
  Test_block b;
  c4w::add_design(b);
  const Brep_fixture_ids ids = add_torus_brep(b, 5.0, 1.5);
  // The record is damaged in place after the fixture is built, so topology and curves are sound
  // and only the conversion of the surface can fail.
  static_cast<TORUS*>(b[ids.surfaces[0]].entity)->minor_radius = -1.0;  // no real tube
  int count = b.count(), errors = 0;
  preprocess_faces_catia(b.block(), &count, &errors);
  // The error is counted per face and not per surface: all faces on the bad torus are lost, and an
  // he_id of -1 marks a slot as deleted.
  EXPECT_EQ(errors, static_cast<int>(ids.faces.size()));
  for (const int f : ids.faces) EXPECT_EQ(b[f].he_id, -1) << f;
  const std::string expected = "Error in torus conversion - gco id " + std::to_string(ids.surfaces[0]);
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

// ---------------------------------------------------------------------------
// Rational psurface splits.

namespace {

// Knot vectors here are stored without the extra knot at either end, so their length is poles +
// degree - 1. Thus {0, 0, 1, 1} at degree 2 is a single patch of three poles.
struct Split_case {
  const char* name;
  int degree_v;
  std::vector<double> uknots;
  std::vector<double> vknots;
  std::vector<std::array<int, 2>> light;  // (row, column) poles of weight `weight`
  double weight;
  std::vector<double> u_after;  // the u knots afterwards
  std::vector<double> v_after;
};

// Builds a net with unit steps in x and y and heights between 0 and 0.9. The uneven heights
// matter: on a flat net a badly computed pole could leave the surface looking right. Pole (row 0,
// column 1) has 7 % 4 = 3 and so height 0.9, its right neighbour 14 % 4 = 2 and 0.6.
Rows weighted_net(int ncols, int nrows, const std::vector<std::array<int, 2>>& light, double weight) {
  Rows rows;
  for (int r = 0; r < nrows; ++r) {
    std::vector<Pole> row;
    for (int c = 0; c < ncols; ++c) row.push_back({1.0 * c, 1.0 * r, 0.3 * ((c * 7 + r * 3) % 4), 1.0});
    rows.push_back(row);
  }
  // The pairs are (row, column), that is v before u, which is the opposite of the order of the
  // arguments ncols and nrows.
  for (const auto& [r, c] : light) rows[static_cast<size_t>(r)][static_cast<size_t>(c)][3] = weight;
  return rows;
}

}  // namespace

// A split is made at the middle of a patch whose inner pole is light: 0.5 triggers it and 0.7 does
// not. In the two-patch case columns 2 to 4 belong to the range 1 to 2 and column 3 is their
// middle, so the new double knot stands at 1.5 and the first patch stays whole. A light corner
// pole splits nothing. With degree 2 in v, a light first pole of the middle row splits v alone.
TEST_F(CatiaPreparation, RationalPsurfacesSplitInTheMiddleOfLightPatches) {
  const Split_case cases[] = {
      {"smallest weight 0.7", 1, {0, 0, 1, 1}, {0, 1}, {{0, 1}}, 0.7, {0, 0, 1, 1}, {0, 1}},
      {"0.5 inside the first row", 1, {0, 0, 1, 1}, {0, 1}, {{0, 1}}, 0.5, {0, 0, 0.5, 0.5, 1, 1}, {0, 1}},
      {"0.5 inside the last row", 1, {0, 0, 1, 1}, {0, 1}, {{1, 1}}, 0.5, {0, 0, 0.5, 0.5, 1, 1}, {0, 1}},
      {"0.5 in the second patch only", 1, {0, 0, 1, 1, 2, 2}, {0, 1}, {{0, 3}}, 0.5,
       {0, 0, 1, 1, 1.5, 1.5, 2, 2}, {0, 1}},
      {"0.5 at a corner", 1, {0, 0, 1, 1}, {0, 1}, {{0, 0}}, 0.5, {0, 0, 1, 1}, {0, 1}},
      {"0.5 first pole of the middle row", 2, {0, 0, 1, 1}, {0, 0, 1, 1}, {{1, 0}}, 0.5, {0, 0, 1, 1},
       {0, 0, 0.5, 0.5, 1, 1}},
  };
  for (const Split_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Turns the knot count back into a pole count, as knots - degree + 1; the 2 is the u degree
    // passed to add_psurface below. Four knots give 3 columns and six give 5.
    const int ncols = static_cast<int>(c.uknots.size()) - 2 + 1;
    const int nrows = static_cast<int>(c.vknots.size()) - c.degree_v + 1;
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const int id = c4w::add_psurface(b, 'n', 2, c.degree_v, weighted_net(ncols, nrows, c.light, c.weight), c.uknots,
                                     c.vknots, {}, true);
    PSURFACE* s = record<PSURFACE>(b, id);
    const std::array<double, 4> box = {c.uknots.front(), c.uknots.back(), c.vknots.front(), c.vknots.back()};
    // Sampled before the call, because the split may replace the record the pointer leads to.
    const std::vector<double> before = psurface_samples(s, box);
    ASSERT_EQ(split_rational_psurface(&s), 0);
    // The split works on the caller's pointer and knows nothing of the block, so the slot must be
    // given the resulting record before anything looks the surface up again.
    b[id].entity = s;
    // Checking the pole counts first keeps the knot loops within the arrays. One split of a
    // three-column net gives 5 columns, and 5 + 2 - 1 = 6 knots.
    ASSERT_EQ(s->ncols + s->degree_u - 1, static_cast<int>(c.u_after.size()));
    ASSERT_EQ(s->nrows + s->degree_v - 1, static_cast<int>(c.v_after.size()));
    for (size_t i = 0; i < c.u_after.size(); ++i) EXPECT_NEAR(s->uknots[i], c.u_after[i], 1e-12) << i;
    for (size_t i = 0; i < c.v_after.size(); ++i) EXPECT_NEAR(s->vknots[i], c.v_after[i], 1e-12) << i;
    // A split adds knots and poles but does not change the parameters, so the same (u, v) must
    // give the same point as before.
    expect_near_all(psurface_samples(s, box), before, 1e-9);
  }
}

// ---------------------------------------------------------------------------
// The shared fixtures through the face pre-processing.

namespace {

// The builder is held as a plain function pointer that takes only the block, so one loop can run
// over all the solids.
struct Fixture_case {
  const char* name;
  Brep_fixture_ids (*add)(Test_block&);
  bool closed;
};

// These wrappers give the builders one common signature. Default arguments are not part of a
// function's type, so a builder that also takes sizes would not match the pointer in Fixture_case.
Brep_fixture_ids cube(Test_block& b) { return add_cube_brep(b); }
Brep_fixture_ids cylinder(Test_block& b) { return add_capped_cylinder_brep(b); }
Brep_fixture_ids sphere(Test_block& b) { return add_seamed_sphere_brep(b); }
Brep_fixture_ids torus(Test_block& b) { return add_torus_brep(b); }

}  // namespace

TEST_F(CatiaPreparation, FixturesComeOutWithFullCurveListsAndNoErrors) {
  const Fixture_case cases[] = {
      {"cube", cube, true}, {"capped cylinder", cylinder, true}, {"seamed sphere", sphere, true},
      {"torus", torus, true}};
  for (const Fixture_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const Brep_fixture_ids ids = c.add(b);
    int count = b.count(), errors = 0;
    open_progress();
    EXPECT_EQ(preprocess_faces_catia(b.block(), &count, &errors), 0);
    EXPECT_EQ(errors, 0) << progress_text();
    // The pass reports the block's size through count, which must agree with the block itself even
    // if slots were added on the way.
    EXPECT_EQ(count, b.count());
    EXPECT_GE(b[ids.solid].he_id, 0);
    const BREPSOL* s = record<BREPSOL>(b, ids.solid);
    ASSERT_NE(s, nullptr);
    // The number of faces is read back from the solid, summed over its shells. It may be larger
    // than what the fixture built, since the pass can split faces, and the new ones have to meet
    // the same conditions.
    const int nfaces = sum_counts(s->nfaces, s->nshells);
    ASSERT_GE(nfaces, static_cast<int>(ids.faces.size()));
    for (int k = 0; k < nfaces; ++k) {
      const int face = s->faceid[k];
      ASSERT_EQ(type_of(b, face), GCO_FACE);
      EXPECT_GE(b[face].he_id, 0);
      EXPECT_EQ(b[face].header->usage, 'g');
      const FACE* f = record<FACE>(b, face);
      for (int use = 0; use < sum_counts(f->nedges, f->ndom); ++use) EXPECT_NE(f->edgecurve[use], nullptr);
      const int surface_type = type_of(b, f->surfid);
      // After the pass a face lies on a plane, a surface of revolution or a psurface. Cylinders,
      // spheres and tori must have been converted, while planes may stay.
      EXPECT_TRUE(surface_type == GCO_PLANE || surface_type == GCO_SREVOLUTION || surface_type == GCO_PSURFACE)
          << "face " << face << " on type " << surface_type;
    }
    Brep_check_options options;
    options.closed = c.closed;
    options.tolerance = 1e-5;
    options.uv_tolerance = 1e-5;
    options.wrapping_loops = true;
    // The fields above could all be right while edges, curves and surfaces disagree, so the solid
    // is also checked as a whole. An empty text means no faults; otherwise the joined faults
    // appear in the test's output.
    EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, options)), "");
  }
}

// What counts is whether the variable is set, not its value: an empty string asks for the rebuild
// just as "1" does. A rational boundary curve on a plane is no reason for one.
TEST_F(CatiaPreparation, FaceCurveListsAreRebuiltOnlyWhenAskedOrNeeded) {
  struct Case {
    const char* name;
    const char* env;  // ZRM_MAKE_FACE_CURVELIST
    bool rational;    // a boundary curve is rational
    bool rebuilt;
  };
  const Case cases[] = {
      {"kept", nullptr, false, false},
      {"asked", "1", false, true},
      {"asked with an empty value", "", false, true},
      {"rational curve on a plane", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    env.assign("ZRM_MAKE_FACE_CURVELIST", c.env);
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const Brep_fixture_ids ids = add_cube_brep(b);
    for (int face : ids.faces) {
      FACE* f = record<FACE>(b, face);
      for (int use = 0; use < sum_counts(f->nedges, f->ndom); ++use) {
        // 77 is a marker. A newly made curve carries 0 in this flag, so the value found afterwards
        // tells whether the old curve survived.
        f->edgecurve[use]->extra_flags[0] = 77;
        if (c.rational) f->edgecurve[use]->rational = 1;
      }
    }
    int count = b.count(), errors = 0;
    EXPECT_EQ(preprocess_faces_catia(b.block(), &count, &errors), 0);
    EXPECT_EQ(errors, 0);
    for (int face : ids.faces) {
      const FACE* f = record<FACE>(b, face);
      for (int use = 0; use < sum_counts(f->nedges, f->ndom); ++use) {
        ASSERT_NE(f->edgecurve[use], nullptr);
        EXPECT_EQ(f->edgecurve[use]->extra_flags[0], c.rebuilt ? 0 : 77) << "face " << face << " use " << use;
      }
    }
  }
}

TEST_F(CatiaPreparation, FaceWithoutCurveListIsDeletedAndCounted) {
  Test_block b;
  c4w::add_design(b);
  const Brep_fixture_ids ids = add_cube_brep(b);
  FACE* f = record<FACE>(b, ids.faces[2]);
  // Both sources of the curve are taken away: the entry in the face's list here, and below the
  // edge curve from which a new one could be made. With only the first gone the pass could fill
  // the gap again.
  free_pcurve(&f->edgecurve[1]);
  // Its edge names no curve: no (u, v) curve can be made for the use.
  record<EDGE>(b, f->edgeptr[1])->curvid = 0;
  open_progress();
  int count = b.count(), errors = 0;
  preprocess_faces_catia(b.block(), &count, &errors);
  EXPECT_EQ(b[ids.faces[2]].he_id, -1);
  EXPECT_GE(errors, 1);
  const std::string text = progress_text();
  // The message must appear once and the error must be counted once, although the face is met by
  // several steps of the pass.
  const std::string line = "Error - face " + std::to_string(ids.faces[2]) + " is not fully defined\n";
  EXPECT_EQ(count_of(text, line), 1) << text;
  EXPECT_EQ(errors, 1) << text;
  // The edge without a curve also bounds a neighbouring face. That face still has its own (u, v)
  // curve in its list and so must survive, like the others.
  for (int k : {0, 1, 3, 4, 5}) EXPECT_GE(b[ids.faces[static_cast<size_t>(k)]].he_id, 0) << k;
}

// The face's surface is trimmed to it only when no other face uses it.
TEST_F(CatiaPreparation, SurfacesSharedByFacesAreNotTrimmed) {
  struct Case {
    const char* name;
    bool shared;
    int trim_option;
    bool trimmed;
  };
  const Case cases[] = {
      {"alone", false, 1, true},
      {"shared", true, 1, false},
      {"no_trim_face_surfs", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // run_settings is global and outlives a turn of the loop, so each case sets the option itself
    // instead of relying on what the last one left.
    run_settings.trim_face_surfs = c.trim_option;
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const Brep_fixture_ids sheet = add_square_sheet(b, 10.0);
    // A plane net of 100 x 100 in (u, v) = (x, y): the sheet covers a tenth
    // of each direction.
    const int surface = c4w::add_psurface(b, 'n', 1, 1, Rows{{{0, 0, 0, 1}, {100, 0, 0, 1}}, {{0, 100, 0, 1}, {100, 100, 0, 1}}},
                                          {0, 100}, {0, 100});
    FACE* f = record<FACE>(b, sheet.faces[0]);
    f->surfid = surface;
    for (int use = 0; use < 4; ++use) free_pcurve(&f->edgecurve[use]);
    if (c.shared) {
      // Copied after the surface was exchanged and the curves freed, so the second face names the
      // same net and also starts with an empty list.
      FACE* other = copy_face(&f);
      ASSERT_NE(other, nullptr);
      b.add(GCO_FACE, other, Slot_spec{.usage = 'g'});
    }
    int count = b.count(), errors = 0;
    preprocess_faces_catia(b.block(), &count, &errors);
    EXPECT_EQ(errors, 0);
    const PSURFACE* s = record<PSURFACE>(b, surface);
    // There are ncols + degree_u - 1 knots, so the last has index ncols + degree_u - 2; for this
    // net that is 2 + 1 - 2 = 1.
    const double u_span = s->uknots[s->ncols + s->degree_u - 2] - s->uknots[0];
    if (c.trimmed) {
      // The sheet needs a span of 10 out of 100. The bound of 50 proves that a cut was made
      // without fixing how much margin is left around the face.
      EXPECT_LT(u_span, 50);
    } else {
      // An exact comparison is right here: an untouched surface keeps its knots as they were
      // written.
      EXPECT_DOUBLE_EQ(u_span, 100);
    }
  }
}

// The faces on a surface are found whatever the order of the faces and
// their surfaces in the block: here the first and the third face share the
// later surface, the second has the earlier one alone.
TEST_F(CatiaPreparation, SharedSurfacesAreFoundInAnyOrderOfTheBlock) {
  run_settings.trim_face_surfs = 1;
  Test_block b;
  c4w::add_design(b);
  std::vector<int> faces;
  for (int k = 0; k < 3; ++k) faces.push_back(add_square_sheet(b, 10.0).faces[0]);
  const Rows net{{{0, 0, 0, 1}, {100, 0, 0, 1}}, {{0, 100, 0, 1}, {100, 100, 0, 1}}};
  const int earlier = c4w::add_psurface(b, 'n', 1, 1, net, {0, 100}, {0, 100});
  const int later = c4w::add_psurface(b, 'n', 1, 1, net, {0, 100}, {0, 100});
  // In face order the surface numbers go up, down and up again. A search that relied on sorted
  // numbers, or that looked only at neighbouring faces, would take the later surface for unshared
  // and trim it.
  const int surfaces[3] = {later, earlier, later};
  for (int k = 0; k < 3; ++k) {
    FACE* f = record<FACE>(b, faces[k]);
    f->surfid = surfaces[k];
    for (int use = 0; use < 4; ++use) free_pcurve(&f->edgecurve[use]);
  }
  int count = b.count(), errors = 0;
  preprocess_faces_catia(b.block(), &count, &errors);
  EXPECT_EQ(errors, 0);
  // The trimmed surface may have more knots than before, so the last index is worked out from the
  // record instead of being taken as 1.
  const auto u_span = [&](int id) {
    const PSURFACE* s = record<PSURFACE>(b, id);
    return s->uknots[s->ncols + s->degree_u - 2] - s->uknots[0];
  };
  EXPECT_LT(u_span(earlier), 50);
  EXPECT_DOUBLE_EQ(u_span(later), 100);
}

// ---------------------------------------------------------------------------
// Pcurves in the edge tolerance pass.

namespace {

// One row of the degree 1 table. Equal trims of 0 and 0 stand for an untrimmed curve, and
// knots_after stays empty when the slot is expected to hold a line.
struct Pcurve_case {
  const char* name;
  int degree;
  std::vector<Pole> poles;
  std::vector<double> knots;
  double trim0, trim1;
  int type_after;                 // the slot's type afterwards
  std::vector<double> knots_after;  // for a PCURVE afterwards
};

// The chords of the bent polygon are sqrt(2) and sqrt(5) long and the range stays 0 to 2, so the
// bend gets the knot 2 x 1.414 / (1.414 + 2.236), about 0.775.
const double kBend = 2 * std::sqrt(2.0) / (std::sqrt(2.0) + std::sqrt(5.0));

}  // namespace

// A straight polygon is reduced to a line through its two ends, and the middle pole goes. A bent
// one stays a pcurve, but its inner knot moves so that the parameter advances in step with the
// length. Trims have to move along: 0.5, halfway along the first chord, becomes about 0.387, and
// 1.5, halfway along the second, about 1.387.
TEST_F(CatiaPreparation, DegreeOnePcurvesBecomeLinesOrGetChordLengthKnots) {
  const Pcurve_case cases[] = {
      {"straight", 1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2}, 0, 0, GCO_STRING, {}},
      {"bent", 1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2}, 0, 0, GCO_PCURVE, {0, kBend, 2}},
      {"bent and trimmed", 1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2}, 0.5, 1.5, GCO_PCURVE,
       {0, kBend, 2}},
  };
  for (const Pcurve_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const int id = c4w::add_pcurve(b, 'n', c.degree, c.poles, c.knots, false, c.trim0, c.trim1);
    // Two samples, the ends only: moving the inner knot changes which point belongs to a parameter
    // in between. For the bent curve parameter 1 was the bend before and lies beyond it
    // afterwards.
    const std::vector<double> before = pcurve_samples(record<PCURVE>(b, id), 2);
    int errors = 0;
    EXPECT_EQ(fix_edge_tolerances_catia(b.block(), b.count(), &errors), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(type_of(b, id), c.type_after);
    if (c.type_after == GCO_STRING) {
      const STRING* s = record<STRING>(b, id);
      ASSERT_EQ(s->nsections, 1);
      ASSERT_EQ(s->sections[0].npoints, 2);
      EXPECT_DOUBLE_EQ(s->sections[0].points[0].x, 0);
      EXPECT_DOUBLE_EQ(s->sections[0].points[1].x, 3);
      continue;
    }
    PCURVE* p = record<PCURVE>(b, id);
    ASSERT_EQ(p->npoints, 3);
    for (size_t i = 0; i < c.knots_after.size(); ++i) EXPECT_NEAR(p->knots[i], c.knots_after[i], 1e-12) << i;
    // The curve keeps its ends (the trimmed one its trimmed ends).
    expect_near_all(pcurve_samples(p, 2), before, 1e-12);
  }
}

namespace {

// A quarter circle of `radius` about the origin in the xy plane as a
// rational quadratic NURBS pcurve.
int add_quarter_circle(Test_block& b, double radius, char realm = 'm') {
  // The weight is the cosine of 45 degrees, half the angle of the arc. With another weight the
  // same three poles would give a different conic, and the circle would not be recognised.
  const double w = std::sqrt(0.5);
  const int id = c4w::add_pcurve(b, 'n', 2, {{radius, 0, 0, 1}, {radius, radius, 0, w}, {0, radius, 0, 1}},
                                 {0, 0, 1, 1}, true);
  // The realm is set after the slot is made, so a test can ask for the same curve in the model
  // ('m') or in a drawing ('d').
  b[id].header->realm = realm;
  return id;
}

}  // namespace

// An arc is made only for a model curve with a radius between D x 5e-6 and D x 10, and only if
// neither the variable nor the draw-lines mode forbids it. With D = 10000 the limits are 0.05 and
// 100000, so 0.04 and 120000 fall just outside. As in the curve list test, setting the variable to
// an empty value is enough.
TEST_F(CatiaPreparation, CircularPcurvesBecomeArcsUnlessSwitchedOff) {
  struct Case {
    const char* name;
    const char* env;  // VX_DONT_CONVERT_PCURVES_TO_ARCS
    int draw_lines;
    double radius;
    char realm;
    int arc_type;  // the quarter circle's type afterwards
  };
  const Case cases[] = {
      {"arc", nullptr, 0, 5, 'm', GCO_CONIC},
      {"switched off", "1", 0, 5, 'm', GCO_PCURVE},
      {"switched off by an empty value", "", 0, 5, 'm', GCO_PCURVE},
      {"draw_lines", nullptr, 1, 5, 'm', GCO_PCURVE},
      {"drawing realm", nullptr, 0, 5, 'd', GCO_PCURVE},
      {"radius below D x 5e-6", nullptr, 0, 0.04, 'm', GCO_PCURVE},
      {"radius above D x 10", nullptr, 0, 120000, 'm', GCO_PCURVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    env.assign("VX_DONT_CONVERT_PCURVES_TO_ARCS", c.env);
    run_settings.catia4_writer.draw_lines = c.draw_lines;
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const int arc = add_quarter_circle(b, c.radius, c.realm);
    // The straight curve is the control: it must become a line in every case, which shows that the
    // switches hold back the arcs and not the whole pass.
    const int line = c4w::add_pcurve(b, 'n', 1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2});
    int errors = 0;
    fix_edge_tolerances_catia(b.block(), b.count(), &errors);
    EXPECT_EQ(type_of(b, arc), c.arc_type);
    EXPECT_EQ(type_of(b, line), GCO_STRING);
    if (c.arc_type == GCO_CONIC) {
      EXPECT_NEAR(record<CONIC>(b, arc)->hmajor, c.radius, 1e-9);
    }
  }
}

TEST_F(CatiaPreparation, DebugLinesNameEachArcDecision) {
  // Both the debug level and the progress switch are set before the progress is opened, and the
  // pass runs after that, so its debug lines reach the text read back below.
  run_settings.debug_level = 21;
  progress_switches.debug = 1;
  open_progress();
  Test_block b;
  c4w::add_design(b);
  // One radius lies below the lower limit and one inside the range, so a single run has to write
  // both forms of the message, each once and with the number of its own slot.
  const int kept = add_quarter_circle(b, 0.04);
  const int made = add_quarter_circle(b, 5);
  int errors = 0;
  fix_edge_tolerances_catia(b.block(), b.count(), &errors);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "<FEAT> : Changing Pcurve Gco id " + std::to_string(made) + " to arc Radius = 5.000000\n"),
            1)
      << text;
  EXPECT_EQ(count_of(text, "<FEAT> : NOT Changing Pcurve Gco id " + std::to_string(kept) + " to arc Radius = 0.040000\n"),
            1)
      << text;
}

// At degree 3 a knot of five has two too many. Poles 3, 4 and 5 depend on knots at 1 alone, so all
// three are values at the break. If they coincide, two can go and 9 - 2 = 7 poles remain. If they
// lie apart the curve jumps there, and dropping knots would change its shape, so the run stays and
// a warning is given. A knot of three is no surplus.
TEST_F(CatiaPreparation, SurplusKnotsGoOnlyWhereTheBreakPolesCoincide) {
  struct Case {
    const char* name;
    std::vector<double> knots;
    std::vector<int> break_poles;  // poles placed on the break point
    int poles_after;
    int warnings;
  };
  // A cubic of nine poles with a knot of five at 1.
  const Case cases[] = {
      {"knot of five, poles on the break", {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}, {3, 4, 5}, 7, 0},
      {"knot of five, poles apart", {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}, {3}, 9, 1},
      {"knot of three", {0, 0, 0, 0.5, 1, 1, 1, 1.5, 2, 2, 2}, {}, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pole> poles;
    // The poles follow an uneven space curve, so the pass cannot turn it into a line or an arc and
    // the slot is still a pcurve for the checks below.
    for (int i = 0; i < 9; ++i) poles.push_back({1.0 * i, 0.2 * (i % 3), 0.1 * i * i, 1});
    // Moves the chosen poles onto one point. In the second case only pole 3 is placed there, so
    // poles 4 and 5 stay away from it.
    for (int p : c.break_poles) poles[static_cast<size_t>(p)] = {3, 1, 1, 1};
    Test_block b;
  c4w::add_design(b);
    c4w::add_design(b);
    const int id = c4w::add_pcurve(b, 'n', 3, poles, c.knots);
    open_progress();
    const std::vector<double> before = pcurve_samples(record<PCURVE>(b, id));
    int errors = 0;
    fix_edge_tolerances_catia(b.block(), b.count(), &errors);
    ASSERT_EQ(type_of(b, id), GCO_PCURVE);
    PCURVE* p = record<PCURVE>(b, id);
    EXPECT_EQ(p->npoints, c.poles_after);
    // The exact comparison with 1 works because the knots that remain are carried over unchanged.
    // After the clean-up the multiplicity must equal the degree, 3.
    int at_one = 0;
    for (int i = 0; i < p->npoints + p->degree - 1; ++i)
      if (p->knots[i] == 1) ++at_one;
    if (c.poles_after == 7) {
      EXPECT_EQ(at_one, 3);
    }
    const std::string text = progress_text();
    EXPECT_EQ(count_of(text, "keeps a knot of multiplicity above its degree"), c.warnings) << text;
    // Only the left limit at the break may differ where the run is kept;
    // where knots went the curve is the same everywhere.
    if (c.warnings == 0) {
      expect_near_all(pcurve_samples(p), before, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// Vertices and solids in the edge tolerance pass.

TEST_F(CatiaPreparation, NegativeVertexEdgeEntriesAreReportedAndDropped) {
  // The list e0, -1, e1, -1, -1 gives three messages, one per bad entry, and shrinks to e0, e1. If
  // the vertex belongs to a deleted solid, nothing is reported and the list keeps its five
  // entries.
  struct Case {
    const char* name;
    bool solid_deleted;  // the vertex's solid is deleted: the vertex is passed over
    int messages;
    int ncurves;
  };
  const Case cases[] = {{"live solid", false, 3, 2}, {"deleted solid", true, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    const Brep_fixture_ids ids = add_cube_brep(b);
    const int vertex = ids.vertices[0];
    VERTEX* v = record<VERTEX>(b, vertex);
    // The next line reads two entries, so a shorter list has to stop the test here.
    ASSERT_GE(v->ncurves, 2);
    const int e0 = v->edgelist[0], e1 = v->edgelist[1];
    // The list belongs to the vertex, so the old one is released and the new one comes from the
    // same allocator. A list from elsewhere could not be handed back to it when the block is
    // freed.
    gco_free(v->edgelist);
    v->edgelist = static_cast<int*>(gco_malloc(5 * sizeof(int)));
    const int list[5] = {e0, -1, e1, -1, -1};
    std::copy(list, list + 5, v->edgelist);
    v->ncurves = 5;
    if (c.solid_deleted) b[ids.solid].he_id = -1;
    open_progress();
    int errors = 0;
    fix_edge_tolerances_catia(b.block(), b.count(), &errors);
    const std::string text = progress_text();
    EXPECT_EQ(count_of(text, "Error: Vertex gco id " + std::to_string(vertex) + " has invalid edge pointer\n"),
              c.messages)
        << text;
    v = record<VERTEX>(b, vertex);
    ASSERT_EQ(v->ncurves, c.ncurves);
    EXPECT_EQ(v->edgelist[0], e0);
    // In the cleaned list e1 has moved up from index 2 to index 1, which shows that the order of
    // the good entries is kept. In the deleted solid it still stands at index 2.
    EXPECT_EQ(v->edgelist[c.solid_deleted ? 2 : 1], e1);
  }
}

TEST_F(CatiaPreparation, TinySolidLosesItsFacesAndGoes) {
  struct Case {
    const char* name;
    double size;
    bool removed;
  };
  // A tetrahedron whose edges are shorter than the edge tolerance, 0.001
  // mm, loses every edge and face; one of 10 keeps them.
  const Case cases[] = {{"tiny", 1e-4, true}, {"ordinary", 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    const double a = c.size;
    // The loops of the four triangles run counter-clockwise seen from outside: 0, 2, 1 has its
    // normal along -z. Every edge is used by two faces, in opposite directions.
    const Brep_fixture_ids ids = add_polyhedron_brep(b, {{0, 0, 0}, {a, 0, 0}, {0, a, 0}, {0, 0, a}},
                                                     {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}},
                                                     {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}});
    open_progress();
    int errors = 0;
    fix_edge_tolerances_catia(b.block(), b.count(), &errors);
    const std::string text = progress_text();
    const std::string line = "Warning Tiny Solid " + std::to_string(ids.solid) + " removed\n";
    EXPECT_EQ(count_of(text, line), c.removed ? 1 : 0) << text;
    // The longest edges of the tiny solid measure 1.4e-4, well below 0.001. Its removal is a
    // warning and adds nothing to the errors, as the check after this one shows.
    EXPECT_EQ(b[ids.solid].he_id == -1, c.removed);
    EXPECT_EQ(errors, 0);
  }
}

// ---------------------------------------------------------------------------
// Failures of the face pre-processing that the result alone would hide.

TEST_F(CatiaPreparation, EveryFailedDegenerateBoundaryFixIsCountedAndReported) {
  Test_block b;
  c4w::add_design(b);
  // A face on the biquadratic net whose row v = 0 is one point, bounded by
  // uses without edges whose (u, v) loop reaches the collapsed side twice,
  // 0.02 off it: a gap that no side explains.
  const int surface = b.add(GCO_PSURFACE, surface_fixtures::collapsed_row_psurface(), Slot_spec{.usage = 'g'});
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 3, 1);
  f->nedges[0] = 3;
  const double off = 0.02;
  // The rows are start and end of a line in (u, v), and each line starts where the one before it
  // ended. The loop does not close, though: it ends at (1.2, 0.02) and began at (0.8, 0.02), which
  // leaves a gap of 0.4 in u beside the collapsed side.
  const double lines[3][4] = {{0.8, off, 1.6, 1.6}, {1.6, 1.6, 0.2, 1.0}, {0.2, 1.0, 1.2, off}};
  for (int k = 0; k < 3; ++k) create_uv_line_pcurve(lines[k][0], lines[k][1], lines[k][2], lines[k][3], &f->edgecurve[k]);
  const int failing = b.add(GCO_FACE, f);
  // A later face whose fix succeeds.
  add_cube_brep(b);
  open_progress();
  int count = b.count(), errors = 0;
  const int rc = preprocess_faces_catia(b.block(), &count, &errors);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "Error - face " + std::to_string(failing) + " degenerate boundaries not fixed\n"), 1)
      << text;
  EXPECT_GE(count_of(text, "Error in processing surface domain for surface id"), 1) << text;
  EXPECT_EQ(errors, 1) << text;
  // The later face's fix decides the result.
  EXPECT_EQ(rc, 0);
}

TEST_F(CatiaPreparation, SolidWhoseFacesCannotBeSplitIsDeleted) {
  Test_block b;
  c4w::add_design(b);
  // The solid names slot 0 as its face. No face has been added to the block at this point, so the
  // entry cannot lead to one and the solid cannot be worked on.
  const int faces[1] = {0};
  const int solid = b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, faces, faces));
  const Brep_fixture_ids cube_ids = add_cube_brep(b);
  open_progress();
  int count = b.count(), errors = 0;
  EXPECT_EQ(preprocess_faces_catia(b.block(), &count, &errors), 0);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "Error - solid " + std::to_string(solid) + " is not acceptably defined\n"), 1) << text;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(b[solid].he_id, -1);
  // One bad solid must not stop the pass: the cube comes after it in the block and still has to be
  // there, with the result 0 and a single error counted.
  EXPECT_GE(b[cube_ids.solid].he_id, 0);
}

// A face on a rational psurface that came from a surface of revolution gets a newly made psurface
// in the same slot. The surface stays rational in the exact case and turns polynomial when surfopt
// allows a tolerance of 0.001.
TEST_F(CatiaPreparation, RationalSurfaceOfRevolutionIsRebuiltUnderItsFace) {
  struct Case {
    const char* name;
    double surfopt;  // 0 off
    int rational;    // of the psurface made
  };
  // Exactly (rational again), or approximated at the surfopt tolerance
  // (polynomial).
  const Case cases[] = {{"exact", 0, 1}, {"surfopt", 0.001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.catia4_writer.surfopt = c.surfopt > 0 ? 1 : 0;
    // The tolerance is set to -1 when the option is off, so a value left by the other case cannot
    // take part.
    run_settings.catia4_writer.surfopt_tol = c.surfopt > 0 ? c.surfopt : -1;
    Test_block b;
    c4w::add_design(b);
    const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
    // The side's cylinder as the exact rational psurface of its surface of
    // revolution, marked to tell it from the one the pass makes.
    const int side = ids.faces[0], surface = ids.surfaces[0];
    SREVOLUTION* srev = nullptr;
    ASSERT_EQ(cylinder_to_srev(record<CYLINDER>(b, surface), &srev), 0);
    PSURFACE* rational = nullptr;
    ASSERT_EQ(srev_to_psurface(srev, &rational), 0);
    // The surface of revolution was just a step on the way and is freed here. The psurface is not
    // freed, because the slot takes it over below.
    free_srevolution(&srev);
    ASSERT_EQ(rational->rational, 1);
    rational->aux_value = 42;
    // The order matters: the cylinder's data is released while the header still gives its type,
    // and then record and type are changed together, so the slot does not describe one kind of
    // record while holding another.
    free_entity_data(b.slots(), surface);
    b[surface].entity = rational;
    b[surface].header->entity_type = GCO_PSURFACE;
    int count = b.count(), errors = 0;
    open_progress();
    EXPECT_EQ(preprocess_faces_catia(b.block(), &count, &errors), 0);
    EXPECT_EQ(errors, 0) << progress_text();
    ASSERT_EQ(type_of(b, surface), GCO_PSURFACE);
    // The type alone proves nothing, as the slot held a psurface before too. Only the missing
    // marker shows that the record was made anew.
    EXPECT_NE(record<PSURFACE>(b, surface)->aux_value, 42);
    EXPECT_EQ(record<PSURFACE>(b, surface)->rational, c.rational);
    EXPECT_GE(b[side].he_id, 0);
    const FACE* f = record<FACE>(b, side);
    for (int use = 0; use < sum_counts(f->nedges, f->ndom); ++use) EXPECT_NE(f->edgecurve[use], nullptr);
  }
}

// ---------------------------------------------------------------------------
// Key-2 attribute rows of straight pcurves in the draw-lines mode.

TEST_F(CatiaPreparation, KeyTwoRowsFollowAStraightPcurveOntoItsLine) {
  // A row is two pairs, and the sum of a pair is a parameter. In {0, 0.5, 0.25, 0.75} the sums are
  // 0.5 and 1, which become 1/6 and 1/3 of the line, written as second values with 0 before them.
  // In {0, 1, 1, 2} the second sum, 3, lies past the last knot and becomes 1. Sums that are
  // already 0 and 1 stay as they are.
  struct Case {
    const char* name;
    int draw_lines;
    std::array<double, 4> row;
    std::array<double, 4> after;
  };
  // The pcurve (0,0,0) (1,0,0) (3,0,0) on knots 0, 1, 2 becomes the line
  // from (0,0,0) to (3,0,0): its parameter 0.5 is (0.5,0,0), a sixth of
  // the line, and 1 is a third.
  const Case cases[] = {
      {"range inside", 1, {0, 0.5, 0.25, 0.75}, {0, 1.0 / 6, 0, 1.0 / 3}},
      {"range reaching past the end", 1, {0, 1, 1, 2}, {0, 1.0 / 3, 0, 1}},
      {"already 0 to 1", 1, {0, 0, 0.5, 0.5}, {0, 0, 0.5, 0.5}},
      {"range outside", 1, {0, 5, 0, 6}, {0, 5, 0, 5}},
      {"not drawn as lines", 0, {0, 0.5, 0.25, 0.75}, {0, 0.5, 0.25, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.catia4_writer.draw_lines = c.draw_lines;
    Test_block b;
    c4w::add_design(b);
    const int id = c4w::add_pcurve(b, 'n', 1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 1}}, {0, 1, 2});
    b.add_reals(id, 2, "RANGE", {c.row[0], c.row[1], c.row[2], c.row[3]});
    int errors = 0;
    fix_edge_tolerances_catia(b.block(), b.count(), &errors);
    // The curve turns into a line in all cases, so the last one shows that the draw-lines mode
    // decides about the row alone and not about the conversion.
    ASSERT_EQ(type_of(b, id), GCO_STRING);
    const ATTRIBUTES* a = b[id].attributes;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count, 1);
    // Still one row of four values: the row is rewritten in place, not dropped with the old curve
    // and not added a second time.
    ASSERT_EQ(a->items[0].nvalues, 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a->items[0].values[k].d, c.after[static_cast<size_t>(k)], 1e-9) << k;
  }
}

// ---------------------------------------------------------------------------
// The tolerances of the two passes.

TEST_F(CatiaPreparation, TolerancesFollowTheModelDimensionUnitsAndSettings) {
  struct Case {
    const char* name;
    double D, U;
    double surfopt;        // 0 off
    double pcurve_to_arc;  // the setting
    Preparation_tolerances expected;
  };
  const Case cases[] = {
      {"millimetres", 10000, 1, 0, 1e-4, {1e-3, 1e-4, 1e-6, 1e-3, 1e-5, 1e-4}},
      {"inches", 400, 25.4, 0, 1e-4, {4e-5, 4e-6, 4e-8, 0.001 / 25.4, 0.00001 / 25.4, 1e-4 / 25.4}},
      {"surfopt above 100 x the srev tolerance", 10000, 1, 0.05, 2e-4, {1e-3, 1e-4, 5e-4, 1e-3, 1e-5, 2e-4}},
      {"surfopt not above it", 10000, 1, 1e-4, 1e-4, {1e-3, 1e-4, 1e-6, 1e-3, 1e-5, 1e-4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // preparation_tolerances takes no arguments and reads the writer state and the global
    // settings, so all of them must be set before the call, and anew for every case.
    writer_state().model_dimension = c.D;
    writer_state().units = c.U;
    run_settings.catia4_writer.surfopt = c.surfopt > 0 ? 1 : 0;
    run_settings.catia4_writer.surfopt_tol = c.surfopt > 0 ? c.surfopt : -1;
    run_settings.catia4_writer.pcurve_to_arc = c.pcurve_to_arc;
    const Preparation_tolerances t = preparation_tolerances();
    EXPECT_DOUBLE_EQ(t.base, c.expected.base);
    EXPECT_DOUBLE_EQ(t.curve_list, c.expected.curve_list);
    EXPECT_DOUBLE_EQ(t.srev, c.expected.srev);
    EXPECT_DOUBLE_EQ(t.edge, c.expected.edge);
    EXPECT_DOUBLE_EQ(t.straight, c.expected.straight);
    EXPECT_DOUBLE_EQ(t.arc, c.expected.arc);
  }
}
