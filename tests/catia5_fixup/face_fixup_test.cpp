// The face and curve fix-up on small B-rep blocks: each fault the passes
// repair, what they count and report, and the read leg's final pass that
// runs them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/fixup/face_fixup.h"
#include "geometry/brep/topology/face_links.h"
#include "catia5/fixup/loop_periods.h"
#include "catia5/fixup/loop_repairs.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/entry/read_documents.h"
#include "catia5/utilities/surface_conversions.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"

namespace {

// What the fix-up writes on its channels while `step` runs (debug lines
// included), the switches and stream restored afterwards.
template <class Step>
std::string channels_of(Step step) {
  // open_memstream allocates the buffer and updates text and size when the stream is flushed or
  // closed. The buffer belongs to this function, which has to free it.
  char* text = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  const Progress_switches saved = progress_switches;
  progress_switches.errors = progress_switches.warnings = progress_switches.info = progress_switches.debug = 1;
  std::FILE* before = replace_progress_stream(memory);
  // The step is handed the memory stream as well, but what it reports through the progress
  // channels lands there anyway.
  step(memory);
  // The former stream goes back before the memory stream is closed, so that no later progress line
  // is written to a closed stream.
  replace_progress_stream(before);
  progress_switches = saved;
  // Closing flushes what is still buffered and settles text, so this has to come before text is
  // read. The string then takes its own copy, and the buffer can be freed.
  std::fclose(memory);
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

// The read leg's settings.
void read_leg_fixup(GCO_block_struct* block, int* errors, int debug = 0, int time = 0) {
  // Just debug and time vary between callers; the other values are fixed, so the tests that go
  // through here share one configuration. The counter is passed on as it is, so a test that checks
  // it starts it at 0.
  initial_face_fixup(nullptr, debug, time, 0, 0, 0, 1, 1, 0, 0, 7, 0, 0, 1, 0.01, 0.005, block, errors);
}

// The casts in these three helpers are unchecked: the id must name a slot that holds a record of
// that kind.
FACE* face_at(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }
EDGE* edge_at(Test_block& b, int id) { return static_cast<EDGE*>(b[id].entity); }
VERTEX* vertex_at(Test_block& b, int id) { return static_cast<VERTEX*>(b[id].entity); }

// Counts entries, not distinct edges: a closed edge that is listed for both of its ends at one
// vertex gives 2. Entries past ncurves are not looked at.
int occurrences(const VERTEX* v, int edge) {
  int n = 0;
  for (int k = 0; k < v->ncurves; ++k) n += v->edgelist[k] == edge;
  return n;
}

// The side face of the capped cylinder with its curve list made, and the
// period of its closed direction.
struct Cylinder_side {
  Test_block block{32};
  Brep_fixture_ids ids;
  int side = 0;
  int axis = 0;  // the closed direction: 0 u, 1 v
  double period = 0;
  // The checks here are EXPECT and not ASSERT, because a fatal gtest assertion returns from the
  // function and cannot be used in a constructor.
  Cylinder_side() {
    ids = add_capped_cylinder_brep(block);
    side = ids.faces[0];
    // The fixture's face starts without its (u, v) curves, so they are made here; curve() would
    // otherwise hand out null pointers.
    EXPECT_EQ(make_face_curvelist(block.block(), side), 0);
    int uclosed = 0, vclosed = 0;
    double box[4];
    check_surface_closed(block.block(), ids.surfaces[0], &uclosed, &vclosed, box);
    // If the surface is closed in both directions, v is taken.
    axis = vclosed == 1 ? 1 : 0;
    // The box is laid out as u min, v min, u max, v max, so for v (axis 1) the period is box[3] -
    // box[1].
    period = box[2 + axis] - box[axis];
  }
  PCURVE* curve(int use) { return face_at(block, side)->edgecurve[use]; }
};

// Only the second use is moved and its neighbours stay, so the pass can tell from the loop itself
// where the curve belongs. At 2.05 periods the curve must return to its original place, not to
// 0.05 of a period beside it: the shift closes the real gap and is not just a whole number of
// periods. Gaps of 0.3 and 2.5 periods are too far from a whole number, and the curve stays where
// it was put.
TEST(PeriodicLoopCurves, CurvesWholePeriodsAwayAreBroughtBackAndOthersLeft) {
  struct Case {
    double periods;
    bool moved_back;
  } cases[] = {{1, true}, {-1, true}, {2, true}, {2.05, true}, {0.3, false}, {2.5, false}};
  for (const Case& c : cases) {
    // Each case needs a fresh cylinder, since the pass changes the curves in place.
    Cylinder_side cyl;
    // With a period of 0 the offsets below would vanish and each case would pass without testing
    // anything.
    ASSERT_GT(cyl.period, 0);
    const double original = cyl.curve(1)->origin[cyl.axis];
    // Adding to the origin translates the whole curve along the closed direction and leaves its
    // shape alone.
    cyl.curve(1)->origin[cyl.axis] += c.periods * cyl.period;
    shift_periodic_loop_curves(face_at(cyl.block, cyl.side), cyl.block.block());
    const double expected = c.moved_back ? original : original + c.periods * cyl.period;
    EXPECT_NEAR(cyl.curve(1)->origin[cyl.axis], expected, 1e-9) << c.periods;
  }
}

TEST(PeriodicLoopCurves, LoopBelowTheBoxMovesUpOnePeriodAndOpenSurfacesStay) {
  Cylinder_side cyl;
  const int uses = sum_counts(face_at(cyl.block, cyl.side)->nedges, 1);
  std::vector<double> original;
  for (int i = 0; i < uses; ++i) {
    original.push_back(cyl.curve(i)->origin[cyl.axis]);
    // All the curves move by the same amount, so they still meet each other. No gap inside the
    // loop gives the offset away; it shows only against the surface's box.
    cyl.curve(i)->origin[cyl.axis] -= cyl.period;
  }
  shift_periodic_loop_curves(face_at(cyl.block, cyl.side), cyl.block.block());
  for (int i = 0; i < uses; ++i) EXPECT_NEAR(cyl.curve(i)->origin[cyl.axis], original[i], 1e-9) << i;

  // A cap on its plane: nothing is closed, nothing moves.
  const int cap = cyl.ids.faces[1];
  ASSERT_EQ(make_face_curvelist(cyl.block.block(), cap), 0);
  FACE* f = face_at(cyl.block, cap);
  f->edgecurve[0]->origin[0] += 7;
  shift_periodic_loop_curves(f, cyl.block.block());
  // The exact 7 also relies on the cap's curve having been made with its origin at 0.
  EXPECT_DOUBLE_EQ(f->edgecurve[0]->origin[0], 7);
}

// The first (end 0) or last point of the edge's 3D string.
std::array<double, 3> string_end(Test_block& b, int edge, int end) {
  // The edge's curve is taken as a string without a check, so this helper is only for edges whose
  // curve is a STRING.
  const STRING* s = static_cast<const STRING*>(b[edge_at(b, edge)->curvid].entity);
  // Any end other than 0 means the last point of the last section. With one section of two points,
  // end 0 reads points[0] and end 1 reads points[1].
  const STRING_SECTION& section = s->sections[end == 0 ? 0 : s->nsections - 1];
  const GCO_XYZ& p = section.points[end == 0 ? 0 : section.npoints - 1];
  return {p.x, p.y, p.z};
}

TEST(Close3dFaceLoops, StringsApartAtAVertexMeetAtTheMiddleUnlessWithinTheTolerance) {
  // The strings are pulled 0.01 apart below. That is more than 2e-4, so the gap must be closed,
  // and less than 0.03, so it must be left alone.
  for (const double tol : {2e-4, 0.03}) {
    Test_block b(64);
    const Brep_fixture_ids cube = add_cube_brep(b);
    const int face = cube.faces[0];
    FACE* f = face_at(b, face);
    // The end of the first edge at which the loop starts: its vertex 0 when the loop runs along
    // the edge, its vertex 1 when it runs against it.
    const int e = f->edgeptr[0], end = f->direction[0] >= 1 ? 0 : 1;
    const int m = edge_at(b, e)->vertid[end];
    int e2 = 0;
    // Looks for the loop's other edge at that vertex, the one that closes the loop. The search
    // starts at 1 because the first use touches the vertex itself; e2 stays 0 if there is no such
    // edge.
    for (int i = 1; i < f->nedges[0]; ++i) {
      const EDGE* other = edge_at(b, f->edgeptr[i]);
      if (other->vertid[0] == m || other->vertid[1] == m) e2 = f->edgeptr[i];
    }
    ASSERT_GT(e2, 0);
    // The neighbour may be stored in either direction, so the end of its string at the shared
    // vertex is worked out from its own vertex ids.
    const int end2 = edge_at(b, e2)->vertid[0] == m ? 0 : 1;
    STRING* g = static_cast<STRING*>(b[edge_at(b, e)->curvid].entity);
    // string_end returns a copy, so the curve itself does not change until set_string_point writes
    // the moved point back.
    std::array<double, 3> moved = string_end(b, e, end);
    moved[2] += 0.01;  // off the face, away from the vertex
    set_string_point(g, moved.data(), end);
    EXPECT_EQ(close_3d_face_loops(b.block(), face, tol), 0);
    const std::array<double, 3> a = string_end(b, e, end), c = string_end(b, e2, end2);
    const double gap = std::hypot(a[0] - c[0], a[1] - c[1], a[2] - c[2]);
    if (tol < 0.01) EXPECT_LT(gap, 1e-9);
    else EXPECT_NEAR(gap, 0.01, 1e-9);
    // Whether or not the gap was closed, the face must stay live.
    EXPECT_GE(b[face].he_id, 0);
  }
}

TEST(Close3dFaceLoops, AnEdgeCurveOutsideTheBlockDeletesTheFace) {
  Test_block b(64);
  const Brep_fixture_ids cube = add_cube_brep(b);
  const int face = cube.faces[0];
  const int e = face_at(b, face)->edgeptr[0];
  // Five past the slot count, so the id names no slot of the block.
  edge_at(b, e)->curvid = b.count() + 5;
  const std::string log = channels_of([&](std::FILE*) { close_3d_face_loops(b.block(), face, 2e-4); });
  // A negative he_id marks a slot as deleted.
  EXPECT_LT(b[face].he_id, 0);
  EXPECT_GE(b[cube.solid].he_id, 0);  // six faces: the solid stays
  // The report numbers the loop's edges from one: the edge at edgeptr[0] is "Edge 1", followed by
  // its id.
  const std::string line = "Error: Face " + std::to_string(face) + " Edge 1 " + std::to_string(e) +
                           " has invalid Curve id " + std::to_string(b.count() + 5) + "\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
}

// A closed edge at its only vertex, listed `listed` times there (the
// vertex's list holds nothing else).
struct Closed_edge {
  Test_block block{8};
  int vertex = 0, edge = 0;
  explicit Closed_edge(int listed) {
    const double at[3] = {1, 0, 0};
    // The edge and the vertex name each other, so both ids are needed before either record exists.
    // A new record takes the current count as its id: with a count of n the edge becomes n and the
    // vertex n + 1, which holds only if the edge is added first.
    vertex = block.count() + 1;
    edge = block.count();
    // The same vertex at both ends makes the edge closed; -1 twice leaves it without faces.
    const int vertices[2] = {vertex, vertex}, faces[2] = {-1, -1};
    block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 0, faces, vertices));
    // Two entries are at hand, but the vertex is told of only `listed` of them. For 0 it gets a
    // null list.
    const int list[2] = {edge, edge};
    block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, at, 0, listed, listed ? list : nullptr));
  }
};

TEST(FaceFixup, AClosedEdgeIsListedTwiceAtItsVertex) {
  // A single listing is completed to two and a double one stays at two. An edge the vertex does
  // not list at all is not added, so 0 stays 0, and none of the three cases counts as an error.
  for (const int listed : {0, 1, 2}) {
    Closed_edge c(listed);
    int errors = 0;
    read_leg_fixup(c.block.block(), &errors);
    const VERTEX* v = vertex_at(c.block, c.vertex);
    EXPECT_EQ(v->ncurves, listed == 0 ? 0 : 2) << listed;
    EXPECT_EQ(occurrences(v, c.edge), listed == 0 ? 0 : 2) << listed;
    EXPECT_EQ(errors, 0);
  }
}

// The faults of the first pass on a torus face, repaired by the read leg's
// fix-up: an edge used twice by its face but given one face, a face
// without its (u, v) curves.
TEST(FaceFixup, FirstPassRepairsTwiceUsedEdgesAndMissingCurves) {
  Test_block b(64);
  const Brep_fixture_ids torus = add_torus_brep(b);
  // The solid's own validation splits its closed face: with the solid
  // marked deleted the face's repairs are seen alone.
  b[torus.solid].he_id = -1;
  EDGE* e = edge_at(b, torus.edges[1]);
  // Drops the second of the two links to the same face, although the face's loop still uses the
  // edge twice.
  e->nface = 1;
  e->faceid[1] = -1;
  int errors = 0;
  read_leg_fixup(b.block(), &errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(e->nface, 2);
  // The repaired edge names the same face on both sides.
  EXPECT_EQ(e->faceid[1], e->faceid[0]);
  const int face = torus.faces[0];
  const FACE* f = face_at(b, face);
  EXPECT_GE(b[face].he_id, 0);
  // The sum over the ndom loops gives the number of edge uses, and each use must have a curve by
  // now.
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) EXPECT_NE(f->edgecurve[i], nullptr) << i;
}

TEST(FaceFixup, BadFacesAndSolidsAreDeletedCountedAndReported) {
  Test_block b(64);
  const Brep_fixture_ids cube = add_cube_brep(b);
  // A solid that lists no face.
  BREPSOL* empty = create_bsolid(0);
  const int lonely = b.add(GCO_BREPSOL, empty);
  // A sheet whose face's loop is two edges each used twice in a row:
  // nothing is left once the double edges go.
  Curved_shape slits;
  // Three points and two edges: edge 0 from point 0 to 1, edge 1 from 1 to 2. The loop below runs
  // 0 forward, 0 back, 1 forward, 1 back, so taking out the two pairs reduces four uses to none.
  slits.complet = 1;
  slits.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  slits.edges = {{GCO_STRING, create_string(STRING_ITEM_LINE, 0., 0., 0., 1., 0., 0., STRING_ITEM_END), 0, 1},
                 {GCO_STRING, create_string(STRING_ITEM_LINE, 1., 0., 0., 1., 1., 0., STRING_ITEM_END), 1, 2}};
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  slits.faces = {{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0., 0., 1., 0., org, u, v), 1,
                  {{along(0, 1), along(0, -1), along(1, 1), along(1, -1)}}}};
  const Brep_fixture_ids sheet = add_curved_shape(b, slits);
  // A slit (one edge there and back) is left to the later passes.
  FACE* slit = face_at(b, cube.faces[4]);
  // The curves of uses 2 and 3 are freed before the count drops to 2; after that they would lie
  // past the counted uses.
  free_pcurve(&slit->edgecurve[2]);
  free_pcurve(&slit->edgecurve[3]);
  slit->nedges[0] = 2;
  slit->edgeptr[1] = slit->edgeptr[0];
  // The second use is the first edge again in the opposite direction, which makes the loop a slit.
  slit->direction[1] = -slit->direction[0];
  int errors = 0;
  const std::string log = channels_of([&](std::FILE*) { read_leg_fixup(b.block(), &errors, 0x10000); });
  EXPECT_EQ(b[lonely].he_id, -1);
  EXPECT_NE(log.find("Error: solid " + std::to_string(lonely) + " has no faces\n"), std::string::npos);
  EXPECT_LT(b[sheet.faces[0]].he_id, 0);
  EXPECT_NE(log.find("Error: External domain for face gco id " + std::to_string(sheet.faces[0]) + " has no edges\n"),
            std::string::npos)
      << log;
  // Counted: the solid without faces and the sheet whose only face went;
  // the emptied face itself is reported only.
  EXPECT_EQ(errors, 2) << log;
  // The sheet's solid goes too, since its one face was deleted.
  EXPECT_EQ(b[sheet.solid].he_id, -1);
  // The missing line shows that the double-edge removal did not touch the slit. The checks that
  // follow cover the cube's other five faces and leave face 4 out.
  EXPECT_EQ(log.find("Remove double edges for face gco_id " + std::to_string(cube.faces[4]) + "\n"), std::string::npos);
  for (int k = 0; k < 4; ++k) EXPECT_GE(b[cube.faces[k]].he_id, 0) << k;
  EXPECT_GE(b[cube.faces[5]].he_id, 0);
}

TEST(FaceFixup, DebugBitSkipsEverythingAndTimeLinesMarkEachPass) {
  Test_block b(64);
  const Brep_fixture_ids cyl = add_capped_cylinder_brep(b);
  int errors = 0;
  // Time lines are asked for here as well, so their absence shows that the debug bit 0x4000 stops
  // the fix-up before its first time line.
  const std::string skipped = channels_of([&](std::FILE*) { read_leg_fixup(b.block(), &errors, 0x4000, 1); });
  // The fixture gives the face no (u, v) curves, so a null pointer proves that no pass has made
  // them.
  EXPECT_EQ(face_at(b, cyl.faces[0])->edgecurve[0], nullptr);
  EXPECT_EQ(skipped.find("TIME"), std::string::npos);
  const std::string timed = channels_of([&](std::FILE*) { read_leg_fixup(b.block(), &errors, 0x10000, 1); });
  size_t at = 0;
  for (const char* label : {"BEFORE FIX UP", "AFTER FIX FACE_INIT", "AFTER FIX FACE", "AFTER FIX CURVE"}) {
    at = timed.find(label, at);
    EXPECT_NE(at, std::string::npos) << label;
  }
  EXPECT_NE(timed.find("Debug: Checking Face gco_id " + std::to_string(cyl.faces[0]) + "\n"), std::string::npos);
  // The same face in the same block gets its curves once the bit is gone, so the null pointer
  // above was due to the skip.
  EXPECT_NE(face_at(b, cyl.faces[0])->edgecurve[0], nullptr);
}

TEST(EdgeCurveFixup, PcurveKnotsBeyondTheDegreeGoAndStraightDegreeOneCurvesBecomeStrings) {
  using curve_fixtures::nurbs_pcurve;
  Test_block b(16);
  // Degree 3, an inner knot of multiplicity 5.
  std::vector<std::vector<double>> poles;
  // A pole is u, v, 0 and a weight: u runs from 0 to 8 while v repeats 0, 1, 2.
  for (int k = 0; k < 9; ++k) poles.push_back({double(k), double(k % 3), 0, 1});
  const int cubic = b.add(GCO_PCURVE, nurbs_pcurve(3, poles, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}));
  // The poles lie on one line but not at equal distances; being collinear is enough for the curve
  // to become a string.
  const int line = b.add(GCO_PCURVE, nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 1, 1}, {3, 3, 3, 1}}, {0, 0.5, 1}));
  const int bent = b.add(GCO_PCURVE, nurbs_pcurve(1, {{0, 0, 0, 1}, {3, 0, 0, 1}, {3, 1, 0, 1}}, {0, 0.5, 1}));
  int errors = 0;
  fix_edge_curves(nullptr, 0, 1, 0.005, b.block(), b.count(), &errors);
  const PCURVE* c = static_cast<const PCURVE*>(b[cubic].entity);
  // The inner knot may appear at most degree times, so two of its five copies go, each with a
  // pole: 9 poles become 7 and 11 knots become 9. Both before and after, the knots number poles +
  // degree - 1.
  EXPECT_EQ(c->npoints, 7);
  EXPECT_EQ(curve_fixtures::pcurve_knots(c), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  // The string takes over the slot of the curve it replaces, so ids that refer to it stay valid.
  EXPECT_EQ(gco_dispatch_type(b[line].header->entity_type), GCO_STRING);
  const PCURVE* k = static_cast<const PCURVE*>(b[bent].entity);
  // Fatal, because the next line reads knots through the cast pointer and that is valid only if
  // the slot still holds a pcurve.
  ASSERT_EQ(gco_dispatch_type(b[bent].header->entity_type), GCO_PCURVE);
  EXPECT_NEAR(k->knots[1], 0.75, 1e-12);  // 3 of the polygon's 4
}

// A bad solid found by the fix-up is a read error of the run; the block
// still holds the rest, so the read's "no data" flag is not touched.
TEST(ReadLegFinalPasses, FixupGcoBlockRunsTheFixupAndReportsBadSolidsAsReadErrors) {
  // All four combinations are run: the error may appear only when the fix-up is switched on and
  // there is a bad solid for it to find.
  for (const int on : {0, 1}) {
    for (const int bad : {0, 1}) {
      Test_block b(64);
      const Brep_fixture_ids cyl = add_capped_cylinder_brep(b);
      const int lonely = bad ? b.add(GCO_BREPSOL, create_bsolid(0)) : -1;
      catia5_read_args args;
      // Argument 148 turns the fix-up on; without it the side face below must still lack its
      // curves.
      if (on) args.set_read_arg(148, 1);
      int no_data = 0;
      // The error flag and the run status are global. The flag is cleared before the passes, and
      // both are put back at the end of each round so that one round cannot affect the next or
      // another test.
      run_read_error_flag = 0;
      const int status = run_status;
      const std::string log =
          channels_of([&](std::FILE*) { catia5_final_passes(nullptr, args, b.block(), &no_data, nullptr); });
      EXPECT_EQ(no_data, 0) << on << bad;
      EXPECT_EQ(run_read_error_flag, on && bad) << on << bad;
      EXPECT_EQ(log.find("Error: the face fix-up found 1 bad faces or solids\n") != std::string::npos, on && bad)
          << log;
      if (bad) {
        // A live slot carries its own id in he_id, so with the fix-up off the solid keeps its
        // number, and with it on it is marked -1.
        EXPECT_EQ(b[lonely].he_id, on ? -1 : lonely);
      }
      EXPECT_EQ(face_at(b, cyl.faces[0])->edgecurve[0] != nullptr, on == 1);
      run_read_error_flag = 0;
      run_status = status;
    }
  }
}

// The surface fix-up: analytic surfaces become psurfaces on the same
// shape; one it cannot convert (a broken record, a face's plane with
// nothing to bound it) stays live as what it was and is counted;
// retired slots and slots past the count are not visited.
TEST(SurfaceFixup, SurfacesBecomePsurfacesAndOneThatCannotStaysAsItWasAndIsCounted) {
  Test_block b(64);
  const Brep_fixture_ids cyl = add_capped_cylinder_brep(b, 2.0, 5.0);
  // A surface type with no record behind it: there is nothing to convert.
  const int broken = b.add(GCO_SREVOLUTION, nullptr);
  const int retired = b.add(GCO_CYLINDER, nullptr);
  b[retired].he_id = -1;
  // The count is taken before the cone is added, so the cone sits in the first slot the conversion
  // must not reach.
  const int count = b.count();
  const int beyond = b.add(GCO_CONE, nullptr);
  int failures = 0;
  // The call returns 0 even though surfaces fail; the failures show in the counter and the log
  // only.
  const std::string log = channels_of(
      [&](std::FILE* out) { EXPECT_EQ(convert_surfaces_to_psurface(b.block(), count, &failures), 0); (void)out; });
  // The broken surface and the two caps, whose faces have no (u, v) curves
  // to bound their planes: the faces stay live on their planes.
  EXPECT_EQ(failures, 3) << log;
  for (const int k : {1, 2}) {
    EXPECT_EQ(b[cyl.faces[k]].he_id, cyl.faces[k]);
    EXPECT_EQ(b[cyl.surfaces[k]].header->entity_type, GCO_PLANE);
  }
  EXPECT_EQ(b[broken].he_id, broken);
  EXPECT_EQ(b[broken].header->entity_type, GCO_SREVOLUTION);
  EXPECT_NE(log.find("Error: in srev conversion - gco id " + std::to_string(broken) + "\n"), std::string::npos) << log;
  // The retired cylinder and the cone past the count have no record either. Had they been visited,
  // they would have been counted too and the total would not be 3.
  EXPECT_EQ(b[retired].he_id, -1);
  EXPECT_EQ(b[retired].header->entity_type, GCO_CYLINDER);
  EXPECT_EQ(b[beyond].header->entity_type, GCO_CONE);
  const int side = cyl.surfaces[0];
  ASSERT_EQ(b[side].header->entity_type, GCO_PSURFACE);
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 1, 1};
  get_gco_surface_uv_range(b.block(), side, &udegen, &vdegen, box);
  for (int i = 0; i <= 4; ++i)
    for (int k = 0; k <= 4; ++k) {
      // Five steps in each direction from the lower to the upper limit; i = 4 or k = 4 falls
      // exactly on the border of the range.
      const double uv[2] = {box[0] + (box[2] - box[0]) * i / 4, box[1] + (box[3] - box[1]) * k / 4};
      double xyz[3];
      ASSERT_EQ(eval_gco_surface(b.block(), side, 1, uv, xyz), 0);
      // The cylinder stands on the z axis with radius 2, so each sampled point must be 2 from that
      // axis whatever its height.
      EXPECT_NEAR(std::hypot(xyz[0], xyz[1]), 2.0, 1e-6) << i << " " << k;
    }
}

// "simplify_solid" after the read: the block's surfaces made psurfaces
// first (as a block of NURBS faces), then simplified by the mode: solid
// faces' cylinders and cones, and a free cone (its solid retired).
struct Simplify_case {
  int mode;
  int side, solid_cone, free_cone;  // the types expected
};

TEST(ReadLegFinalPasses, SimplifySolidTurnsNurbsFacesIntoSurfacesOfRevolutionOrAnalyticByTheMode) {
  // Mode 1 makes all three surfaces of revolution and mode 2 makes all three analytic. Mode 3
  // tells them apart: the solid's cylinder and the free cone become analytic, while the cone that
  // still belongs to a solid becomes a surface of revolution.
  const Simplify_case cases[] = {{1, GCO_SREVOLUTION, GCO_SREVOLUTION, GCO_SREVOLUTION},
                                 {2, GCO_CYLINDER, GCO_CONE, GCO_CONE},
                                 {3, GCO_CYLINDER, GCO_SREVOLUTION, GCO_CONE}};
  for (const Simplify_case& c : cases) {
    Test_block b(128);
    const Brep_fixture_ids cyl = add_capped_cylinder_brep(b, 2.0, 5.0);
    const Brep_fixture_ids cone = add_capped_cone_brep(b, 2.0, 4.0);
    const Brep_fixture_ids loose = add_capped_cone_brep(b, 3.0, 4.0);
    int failures = 0;
    // The counter is not compared here: caps without (u, v) curves cannot be converted and are
    // counted, as in the test above.
    convert_surfaces_to_psurface(b.block(), b.count(), &failures);
    int errors = 0;
    read_leg_fixup(b.block(), &errors);
    // The fix-up may give a face a surface of its own: the faces tell.
    const int side = face_at(b, cyl.faces[0])->surfid, solid_cone = face_at(b, cone.faces[0])->surfid,
              free_cone = face_at(b, loose.faces[0])->surfid;
    // Each side has to be a psurface at this point, or the types found at the end would say
    // nothing about the simplification.
    for (const int id : {side, solid_cone, free_cone}) ASSERT_EQ(b[id].header->entity_type, GCO_PSURFACE) << id;
    // The solid is retired only after the fix-up has run, so its faces went through the same
    // preparation as the other two shapes.
    b[loose.solid].he_id = -1;
    b[free_cone].header->usage = 'n';
    catia5_read_args args;
    // Argument 54 carries the mode. Argument 148 stays unset, so the final passes do not run the
    // face fix-up a second time.
    args.set_read_arg(54, c.mode);
    args.set_read_arg(55, 1e-5);
    int no_data = 0;
    const std::string log =
        channels_of([&](std::FILE*) { catia5_final_passes(nullptr, args, b.block(), &no_data, nullptr); });
    EXPECT_EQ(b[side].header->entity_type, c.side) << c.mode << log;
    EXPECT_EQ(b[solid_cone].header->entity_type, c.solid_cone) << c.mode;
    EXPECT_EQ(b[free_cone].header->entity_type, c.free_cone) << c.mode;
    for (const int id : {side, solid_cone, free_cone})
      EXPECT_EQ(VXC_get_integer_attribute(b.slots(), id, "SIMPLIFIED"), 1) << c.mode << " " << id;
    // The block listed after the simplification, its solids with it.
    const size_t listing = log.find("List of gco entities");
    // Fatal, because the next line calls substr with this position, and substr throws when it is
    // npos.
    ASSERT_NE(listing, std::string::npos) << log;
    EXPECT_NE(log.find("Bsolids", listing), std::string::npos) << log.substr(listing);
    // The simplified surface keeps its slot, so the face still refers to the same id.
    EXPECT_EQ(face_at(b, cyl.faces[0])->surfid, side);
    // The new side lies on the old cylinder.
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 1, 1};
    get_gco_surface_uv_range(b.block(), side, &udegen, &vdegen, box);
    for (int i = 0; i <= 4; ++i)
      for (int k = 0; k <= 4; ++k) {
        const double uv[2] = {box[0] + (box[2] - box[0]) * i / 4, box[1] + (box[3] - box[1]) * k / 4};
        double xyz[3];
        ASSERT_EQ(eval_gco_surface(b.block(), side, 1, uv, xyz), 0);
        EXPECT_NEAR(std::hypot(xyz[0], xyz[1]), 2.0, 1e-6) << c.mode << " " << i << " " << k;
      }
    EXPECT_NE(face_at(b, cyl.faces[0])->edgecurve[0], nullptr);
  }
}

}  // namespace

namespace {

// A straight string from a to b; the item list has to be closed by STRING_ITEM_END.
STRING* line(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}

TEST(EdgeSplit, AnEdgeOfTwoFacesIsCutAtItsParameterWithNewEdgeVertexAndCurve) {
  Test_block b(64);
  const Brep_fixture_ids cube = add_cube_brep(b);
  // The count before the split gives the new ids: the edge is n, its vertex n + 1 and its curve n
  // + 2.
  const int edge = cube.edges[0], n = b.count();
  const EDGE* e = edge_at(b, edge);
  // The face ids and the end vertex are copied out first, because the split gives the old edge a
  // new end vertex.
  const int faces[2] = {e->faceid[0], e->faceid[1]}, end = e->vertid[1];
  const int before = sum_counts(face_at(b, faces[0])->nedges, 1);
  ASSERT_EQ(split_brep_edge_at_param(b.block(), edge, 0.5, 1e-5, 1), 0);
  ASSERT_EQ(b.count(), n + 3);
  EXPECT_EQ(gco_dispatch_type(b[n].header->entity_type), GCO_EDGE);
  EXPECT_EQ(gco_dispatch_type(b[n + 1].header->entity_type), GCO_VERTEX);
  const EDGE* second = edge_at(b, n);
  EXPECT_EQ(second->curvid, n + 2);
  // The old edge now runs from its start to n + 1, and the new one from n + 1 to the old end, so
  // the direction is kept along both halves.
  EXPECT_EQ(second->vertid[0], n + 1);
  EXPECT_EQ(second->vertid[1], end);
  EXPECT_EQ(edge_at(b, edge)->vertid[1], n + 1);
  // The new vertex halfway along the old string, where both halves meet.
  const std::array<double, 3> first_end = string_end(b, edge, 1), second_start = string_end(b, n, 0);
  const double* at = vertex_at(b, n + 1)->org;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(first_end[k], at[k], 1e-9);
    EXPECT_NEAR(second_start[k], at[k], 1e-9);
  }
  for (const int face : faces) {
    const FACE* f = face_at(b, face);
    // The count was taken on the first face, but it serves for both, since each face of a cube has
    // four edges: 4 becomes 5.
    EXPECT_EQ(f->nedges[0], before + 1) << face;
    int holds = 0;
    for (int i = 0; i < f->nedges[0]; ++i) {
      holds += f->edgeptr[i] == n;
      EXPECT_NE(f->edgecurve[i], nullptr) << face << " " << i;  // remade
    }
    EXPECT_EQ(holds, 1) << face;
  }
}

TEST(EdgeSplit, AnEdgeItsFaceDoesNotHoldIsRefusedUnchanged) {
  Test_block b(64);
  const Brep_fixture_ids cube = add_cube_brep(b);
  const int edge = cube.edges[0], n = b.count();
  EDGE* e = edge_at(b, edge);
  // Picks a face other than the edge's first one. If it happened to be the second one, the count
  // below would not be 0 and the test would stop.
  const int stranger = e->faceid[0] == cube.faces[0] ? cube.faces[1] : cube.faces[0];
  int held = 0;
  for (int i = 0; i < 4; ++i) held += face_at(b, stranger)->edgeptr[i] == edge;
  ASSERT_EQ(held, 0);
  // The link goes one way only: the edge names the face, but the face's loop does not contain the
  // edge.
  e->faceid[1] = stranger;
  const std::string log = channels_of([&](std::FILE*) { EXPECT_EQ(split_brep_edge_at_param(b.block(), edge, 0.5, 1e-5, 0), -1); });
  // No slot was added, so the mismatch is found before the split creates anything.
  EXPECT_EQ(b.count(), n);
  EXPECT_NE(log.find("Error in edge " + std::to_string(edge) + " - face " + std::to_string(stranger) +
                     " relationship for edge split\n"),
            std::string::npos)
      << log;
}

// A sliver face between two triangles: its two edges from v0 to v1 are
// shorter than the tolerance.
struct Sliver {
  Test_block block{64};
  Brep_fixture_ids ids;
  // Vertices 0 and 1 lie `width` apart on the x axis, with vertex 2 above them and vertex 3 below.
  // Edge 0 runs from v0 to v1 and edge 1 back from v1 to v0; each is shared by the sliver and one
  // triangle.
  Sliver(double width, int sliver_edges) {
    Curved_shape s;
    s.complet = 1;
    s.vertices = {{0, 0, 0}, {width, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}};
    s.edges = {{GCO_STRING, line(s.vertices[0], s.vertices[1]), 0, 1},
               {GCO_STRING, line(s.vertices[1], s.vertices[0]), 1, 0},
               {GCO_STRING, line(s.vertices[1], s.vertices[2]), 1, 2},
               {GCO_STRING, line(s.vertices[2], s.vertices[0]), 2, 0},
               {GCO_STRING, line(s.vertices[0], s.vertices[3]), 0, 3},
               {GCO_STRING, line(s.vertices[3], s.vertices[1]), 3, 1}};
    const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    // Called once per face, so that each face gets a plane record of its own.
    auto plane = [&] { return create_plane(PLANE_MODE_VALUES, 0., 0., 1., 0., org, u, v); };
    // Against edge 0 from v1 to v0, then against edge 1 from v0 to v1: a closed loop of two uses.
    // The triangles use the same edges forward, opposite to the sliver.
    std::vector<Curved_use> loop = {along(0, -1), along(1, -1)};
    if (sliver_edges == 3) loop.push_back(gap());
    s.faces = {{GCO_PLANE, plane(), 1, {loop}},
               {GCO_PLANE, plane(), 1, {{along(0, 1), along(2, 1), along(3, 1)}}},
               {GCO_PLANE, plane(), 1, {{along(1, 1), along(4, 1), along(5, 1)}}}};
    ids = add_curved_shape(block, s);
  }
};

TEST(ShortEdgeFace, ASliverFaceIsRemovedAndItsNeighboursLoseTheEdges) {
  Sliver s(1e-4, 2);
  Test_block& b = s.block;
  const int f = s.ids.faces[0], n1 = s.ids.faces[1], n2 = s.ids.faces[2];
  ASSERT_EQ(collapse_short_edge_face(b.block(), f, 1e-3), 0);
  EXPECT_EQ(b[f].he_id, -1);
  EXPECT_EQ(b[s.ids.edges[0]].he_id, -1);
  EXPECT_EQ(b[s.ids.edges[1]].he_id, -1);
  EXPECT_EQ(b[s.ids.vertices[1]].entity, nullptr);  // merged into v0
  // Each triangle had three uses and loses the one it shared with the sliver.
  EXPECT_EQ(face_at(b, n1)->nedges[0], 2);
  EXPECT_EQ(face_at(b, n2)->nedges[0], 2);
  // This edge started at v1; after the merge it starts at v0, so nothing is left hanging on the
  // emptied slot.
  EXPECT_EQ(edge_at(b, s.ids.edges[2])->vertid[0], s.ids.vertices[0]);
  const BREPSOL* solid = static_cast<const BREPSOL*>(b[s.ids.solid].entity);
  EXPECT_EQ(sum_counts(solid->nfaces, solid->nshells), 2);
}

TEST(ShortEdgeFace, LongEdgesOrMoreThanTwoUsesDoNotQualify) {
  // Each case breaks one condition and keeps the other: 0.1 is longer than the tolerance of 1e-3
  // with two uses, and 1e-4 is short enough but has three.
  for (const auto& [width, uses] : {std::pair{0.1, 2}, std::pair{1e-4, 3}}) {
    Sliver s(width, uses);
    EXPECT_EQ(collapse_short_edge_face(s.block.block(), s.ids.faces[0], 1e-3), -1) << width << " " << uses;
    EXPECT_GE(s.block[s.ids.faces[0]].he_id, 0);
  }
}

}  // namespace

namespace {

TEST(FaceFixup, PlaneSwitchPutsABilinearPsurfaceFaceOnItsPlane) {
  for (const int planes : {0, 1}) {
    Test_block b(32);
    Curved_shape s;
    s.complet = 1;
    s.vertices = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    // The remainder closes the square: for k = 3 the edge runs from vertex 3 back to vertex 0.
    for (int k = 0; k < 4; ++k)
      s.edges.push_back({GCO_STRING, line(s.vertices[k], s.vertices[(k + 1) % 4]), k, (k + 1) % 4});
    s.faces = {{GCO_PSURFACE, surface_fixtures::bilinear_psurface_s(), 1,
                {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}}};
    const Brep_fixture_ids sheet = add_curved_shape(b, s);
    int errors = 0;
    fix_faces(nullptr, 0, planes, 0, 0, b.block(), b.count(), &errors);
    const int type = gco_dispatch_type(b[sheet.surfaces[0]].header->entity_type);
    // The surface's own slot is looked at, so the plane has to replace the psurface under the same
    // id.
    EXPECT_EQ(type, planes ? GCO_PLANE : GCO_PSURFACE);
    if (planes) {
      const FACE* f = face_at(b, sheet.faces[0]);
      // The face must have a complete set of (u, v) curves after its surface was exchanged.
      for (int i = 0; i < 4; ++i) EXPECT_NE(f->edgecurve[i], nullptr) << i;
    }
  }
}

}  // namespace

namespace {

// A straight (u, v) curve.
PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  // Degree 1 with two poles of weight 1 and knots 0 and 1: the parameter runs from 0 at (u0, v0)
  // to 1 at (u1, v1).
  return curve_fixtures::nurbs_pcurve(1, {{u0, v0, 0, 1}, {u1, v1, 0, 1}}, {0, 1});
}

TEST(PeriodicLoopCurves, CurvesMeetingAcrossAPoleStayApartAndTheLoopStartsThere) {
  Test_block b(32);
  const Brep_fixture_ids sphere = add_seamed_sphere_brep(b);
  const int surface = sphere.surfaces[0];
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4], range[4];
  check_surface_closed(b.block(), surface, &uclosed, &vclosed, box);
  get_gco_surface_uv_range(b.block(), surface, &udegen, &vdegen, range);
  ASSERT_EQ(vclosed, 1);  // v the longitude, u the latitude with both poles
  ASSERT_EQ(udegen, 3);
  // Upper limit of u, where one pole lies, the length of the closed v direction, and the latitude
  // halfway between the poles.
  const double top = box[2], period = box[3] - box[1], mid = (box[0] + box[2]) / 2;
  // Up to the pole at v = 1, down from it a period further on, back along
  // the middle latitude.
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 3, 1);
  f->nedges[0] = 3;
  // These ids name no edges of the block; they only let the order of the uses be read back after
  // the pass.
  const int edges[3] = {101, 102, 103};
  for (int i = 0; i < 3; ++i) f->edgeptr[i] = edges[i];
  // The curves join at both middle-latitude corners: curve 1 ends where curve 2 starts, and curve
  // 2 ends where curve 0 starts. The only jump is at the pole, from v = 1 to v = 1 + period, where
  // one point of the sphere has every v.
  f->edgecurve[0] = uv_line(mid, 1, top, 1);
  f->edgecurve[1] = uv_line(top, 1 + period, mid, 1 + period);
  f->edgecurve[2] = uv_line(mid, 1 + period, mid, 1);
  const int face = b.add(GCO_FACE, f);
  shift_periodic_loop_curves(face_at(b, face), b.block());
  // The face is fetched again from its slot, since the pass reorders its arrays.
  f = face_at(b, face);
  // The loop now starts with the curve that leaves the pole, so the jump in v falls between the
  // last use and the first.
  EXPECT_EQ(std::vector<int>(f->edgeptr, f->edgeptr + 3), (std::vector<int>{102, 103, 101}));
  double start[2];
  ASSERT_TRUE(uv_curve_end(f->edgecurve[0], false, start));
  EXPECT_NEAR(start[1], 1 + period, 1e-12);  // not pulled back across the pole
}

// Runs the body on a fresh cube with marking on (the switch unset) and
// off (the switch set).
template <class Body>
void with_and_without_marks(const char* off_switch, Body body) {
  for (const bool marking : {true, false}) {
    Scoped_env env;
    // The variable is set before the body runs, and env lives to the end of the round, so it
    // covers the whole body.
    env.assign(off_switch, marking ? nullptr : "1");
    Test_block b(64);
    const Brep_fixture_ids cube = add_cube_brep(b);
    body(marking, b, cube);
  }
}

TEST(FaceFixup, OfTheFacesOnOneSurfaceOnlyTheLastIsLeftUnmarked) {
  with_and_without_marks("VX_DONT_MARK_SURFACES", [](bool marking, Test_block& b, const Brep_fixture_ids& cube) {
    // Faces 0, 1 and 2 now share one surface, while face 3 keeps its own. Marks are expected on 0
    // and 1; face 2 is the last of its group and face 3 is alone, so both stay unmarked.
    for (int k = 1; k < 3; ++k) face_at(b, cube.faces[k])->surfid = cube.surfaces[0];
    int errors = 0;
    read_leg_fixup(b.block(), &errors);
    for (int k = 0; k < 4; ++k) {
      const bool marked =
          VXC_get_integer_attribute(b.slots(), cube.faces[k], "SHARED_SURFACE") != VXC_NO_INTEGER_ATTRIBUTE;
      EXPECT_EQ(marked, marking && k < 2) << marking << " " << k;
    }
  });
}

}  // namespace

namespace {

TEST(EdgeCurveFixup, ADetailPlacedTwiceIsCheckedOnceAndMarkedUnlessMarkingIsOff) {
  with_and_without_marks("VX_DONT_MARK_DETAILS", [](bool marking, Test_block& b, const Brep_fixture_ids& cube) {
    b[cube.solid].header->usage = 'g';
    // The detail and two dittos added below take the ids count to count + 2, so count + 5 still
    // names nothing afterwards.
    const int members[2] = {cube.solid, b.count() + 5};  // the second names no entity
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 2, members), {.usage = 'g'});
    // Nine values of an identity rotation followed by a zero offset.
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
    b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
    int errors = 0;
    fix_edge_curves(nullptr, 0, 1, 0.005, b.block(), b.count(), &errors);
    const int mark = VXC_get_integer_attribute(b.slots(), detail, "CHECKED_DETAIL");
    // The value is 1 after two placements, and with marking off the attribute is absent
    // altogether.
    EXPECT_EQ(mark, marking ? 1 : VXC_NO_INTEGER_ATTRIBUTE) << marking;
    const DETAIL* d = static_cast<const DETAIL*>(b[detail].entity);
    // Only the first member is fixed by the test; whether the one that names no entity stays in
    // the list is left open.
    ASSERT_GE(d->num_ents, 1);
    EXPECT_EQ(d->member_ids[0], cube.solid);
    EXPECT_EQ(errors, 0);
  });
}

TEST(EdgeCurveFixup, NegativeEntriesAtTheEndOfAVertexEdgeListGoAndEachIsReported) {
  Test_block b(64);
  b.add_empty();  // a vertex's solid in slot 0 counts as none
  const Brep_fixture_ids cube = add_cube_brep(b);
  VERTEX* v = vertex_at(b, cube.vertices[0]);
  // A copy of the three real ids, taken before the vertex's list is grown and overwritten.
  const std::vector<int> own(v->edgelist, v->edgelist + v->ncurves);
  ASSERT_EQ(own.size(), 3u);
  // own[0], -1, own[1], own[2], -1, -1
  const std::vector<int> list = {own[0], -1, own[1], own[2], -1, -1};
  // Makes room for six entries. All six are written afterwards, so nothing depends on what growing
  // keeps of the old list.
  ASSERT_TRUE(grow_use_array(v->edgelist, 0, 6));
  for (int k = 0; k < 6; ++k) v->edgelist[k] = list[static_cast<size_t>(k)];
  v->ncurves = 6;
  int errors = 0;
  const std::string log = channels_of([&](std::FILE*) { fix_edge_curves(nullptr, 0, 0, 0.005, b.block(), b.count(), &errors); });
  // Only the run of negatives at the end is cut, from 6 entries to 4. The one between valid edges
  // stays, so the entries before the cut keep their places.
  EXPECT_EQ(std::vector<int>(v->edgelist, v->edgelist + v->ncurves), (std::vector<int>{own[0], -1, own[1], own[2]}));
  const std::string line = "Error: Vertex gco id " + std::to_string(cube.vertices[0]) + " has invalid edge pointer\n";
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  // One line for each of the three negative entries, including the inner one that is not removed.
  EXPECT_EQ(lines, 3u) << log;
}

}  // namespace

namespace {

TEST(FaceLinks, ConsistentLoopsPassAndEachBrokenLinkIsFound) {
  struct Case {
    const char* fault;
    const char* line;  // null: -1 without a line
  } cases[] = {{"none", ""},
               {"edge forgets the face", "does not link to face\n"},
               {"vertex forgets the edge", "does not link to edge\n"},
               {"vertex id 0", "vertex 1 (id 0) invalid\n"},
               {"loop out of order", nullptr}};
  for (const Case& c : cases) {
    Test_block b(64);
    const Brep_fixture_ids cube = add_cube_brep(b);
    const int face = cube.faces[0];
    FACE* f = face_at(b, face);
    EDGE* e = edge_at(b, f->edgeptr[1]);
    const std::string fault = c.fault;
    // The conditional picks whichever of the edge's two face links names this face and overwrites
    // that one, so the face still uses an edge that no longer points back to it.
    if (fault == "edge forgets the face") (e->faceid[0] == face ? e->faceid[0] : e->faceid[1]) = cube.faces[5];
    if (fault == "vertex forgets the edge") {
      VERTEX* v = vertex_at(b, e->vertid[0]);
      for (int k = 0; k < v->ncurves; ++k)
        if (v->edgelist[k] == f->edgeptr[1]) v->edgelist[k] = f->edgeptr[3] == f->edgeptr[1] ? 0 : -7;
    }
    // The report numbers an edge's vertices from zero, so vertid[1] appears as "vertex 1".
    if (fault == "vertex id 0") e->vertid[1] = 0;
    if (fault == "loop out of order") {
      // The directions are swapped together with the edges, so each use is still right by itself.
      // Only the order 0, 2, 1, 3 breaks the chain from one edge to the next.
      std::swap(f->edgeptr[1], f->edgeptr[2]);
      std::swap(f->direction[1], f->direction[2]);
    }
    int result = 0;
    const std::string log = channels_of([&](std::FILE*) { result = check_face_links(b.block(), face); });
    EXPECT_EQ(result, fault == "none" ? 0 : -1) << c.fault;
    // A null line means the check fails silently and an empty one that it passes silently;
    // anything else has to be found in the log.
    if (!c.line) EXPECT_EQ(log, "") << c.fault;
    else if (*c.line) EXPECT_NE(log.find(c.line), std::string::npos) << c.fault << ": " << log;
    else EXPECT_EQ(log, "") << c.fault;
  }
  Test_block b(8);
  // An id that names a vertex instead of a face is refused as well.
  EXPECT_EQ(check_face_links(b.block(), b.add(GCO_VERTEX, create_vertex(0))), -1);
}

}  // namespace
