// One face of an open solid made as a kernel sheet: the kernel's answers to
// faces with gaps, short edges and open loops against the tolerances of the
// retries, the restarts without roll-back, the NX session's marks, and what
// the block and the new sheet look like afterwards.
#include "psbody/bodies/open_solid_face.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_identity.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"

namespace {

// A rectangle of width w and height h (millimetres) in the xy plane, as an
// open solid of one face: edge 0 along the bottom, its curve ending `gap`
// short of the corner; the loop anticlockwise about +z.
Brep_fixture_ids add_rectangle(Test_block& block, double w, double h, double gap = 0, int dirn = 1) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
  for (int k = 0; k < 4; ++k) {
    auto a = s.vertices[k];
    auto b = s.vertices[(k + 1) % 4];
    if (k == 0) b[0] -= gap;
    s.edges.push_back({GCO_STRING, psb::string_of({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}}), k, (k + 1) % 4});
  }
  const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  s.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y), dirn,
                     {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  return add_curved_shape(block, s);
}

// One retry line: its counter, the kernel's return code and the edge
// tolerance it was made with.
struct Retry {
  int counter;
  int code;
  double etol;
};

std::vector<Retry> retries(const std::string& text) {
  std::vector<Retry> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("INFO : (");
    Retry r{};
    double ftol = 0;
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "INFO : (%d) retcod = %d, (etol=%lf, ftol=%lf)", &r.counter, &r.code, &r.etol,
                    &ftol) == 4)
      found.push_back(r);
  }
  return found;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Open_solid_face : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    reset_open_solid_face_environment();
    progress_switches.debug = 1;
  }
  void TearDown() override {
    reset_open_solid_face_environment();
    Psbody_test::TearDown();
  }
  int make(const Brep_fixture_ids& ids) {
    body = 0;
    return create_open_solid_face_ps(block.block(), ids.faces[0], &body);
  }
  Test_block block;
  int body = 0;
};

// The kernel's answers through the faces that cause them: a face closed
// within the first tolerance is made at once; loop ends farther apart than
// the tolerance (16403) widen it, an edge the tolerance would swallow
// (16405) narrows it; a gap that no tolerance can close without swallowing
// an edge (16402) fails at once.
struct Sequence_case {
  const char* name;
  double height;       // mm
  double gap;          // mm
  double face_edge_tol;  // metres; -1 after no_face_edge_tol
  int result;
  std::vector<int> codes;  // the first retry lines' return codes
  std::vector<double> factors;  // each retry's edge tolerance over the one before
  int lines;           // retry lines in all
  const char* last;    // the final error line, or null
  bool retried;        // whether the kernel was called more than once
};

TEST_F(Open_solid_face, RetrySequencesFollowTheKernelsAnswers) {
  const std::vector<Sequence_case> cases = {
      {"closed loop: made at once", 10, 0, 6e-6, 0, {}, {}, 0, nullptr, false},
      {"gap within face_edge_tol 1e-5", 10, 0.008, 1e-5, 0, {}, {}, 0, nullptr, false},
      {"open loop no tolerance can close", 0.03, 0.02, 6e-6, -1, {}, {}, 0, "CRTSFA error 0 ret code 16402", false},
      {"gap: widened by a tenth", 10, 0.0065, 6e-6, 0, {}, {}, 0, nullptr, true},
      {"sliver: narrowed by a tenth twice", 0.0095, 0, 6e-6, 0, {16405, 16405}, {0.9, 0.9}, 2, nullptr, true},
      {"gap beside a sliver: half steps", 0.0131, 0.0065, 6e-6, 0, {16405, 16403, 16405, 16403},
       {1.1, 0.95, 1.05}, 8, nullptr, true},
      {"gap beside a sliver, no tolerance between: budget 30 spent", 0.01261, 0.0063, 6e-6, -1, {16405, 16403},
       {1.1, 0.95}, 29 * 3 + 30, "CRTSFA error 0 ret code 16405", true},
      {"fixed steps after no_face_edge_tol", 10, 0.03, -1, 0, {16403}, {}, 1, nullptr, true},
      {"fixed steps, budget 3", 10, 1.0, -1, -1, {16403, 16403, 16403}, {}, 2 * 3 + 3,
       "CRTSFA error 0 ret code 16403", true},
  };
  for (const Sequence_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block local;
    kernel_session_start(KERNEL_STANDALONE);
    reset_open_solid_face_environment();
    open_progress();
    run_settings.parasolid.face_edge_tol = c.face_edge_tol;
    const Brep_fixture_ids ids = add_rectangle(local, 10, c.height, c.gap);
    int made = 0;
    EXPECT_EQ(create_open_solid_face_ps(local.block(), ids.faces[0], &made), c.result);
    const std::string text = progress_text();
    const std::vector<Retry> r = retries(text);
    EXPECT_EQ(static_cast<int>(r.size()), c.lines) << text.substr(0, 4000);
    for (std::size_t k = 0; k < c.codes.size() && k < r.size(); ++k) EXPECT_EQ(r[k].code, c.codes[k]) << k;
    // The tolerance of the first retry line comes from the first call's
    // (6e-6, or the option's) by the rule of its pair.
    for (std::size_t k = 0; k < c.factors.size(); ++k) {
      const double before = k == 0 ? 6e-6 : r[k - 1].etol;
      ASSERT_LT(k, r.size());
      EXPECT_NEAR(r[k].etol / before, c.factors[k], 1e-3) << k;
    }
    if (c.face_edge_tol < 0) {
      // Fixed steps of 2.5e-5 upwards from 1e-7, through the counter's restarts.
      ASSERT_FALSE(r.empty());
      EXPECT_NEAR(r[0].etol, 1e-7 + 2.5e-5, 1e-11);
      for (std::size_t k = 1; k < r.size(); ++k) EXPECT_NEAR(r[k].etol - r[k - 1].etol, 2.5e-5, 1e-11) << k;
    }
    if (c.result == 0) {
      EXPECT_GT(made, 0);
      EXPECT_EQ(text.find("ERROR"), std::string::npos) << text.substr(0, 4000);
      EXPECT_EQ(text.find("CRTSFA error"), std::string::npos);
    } else {
      EXPECT_EQ(made, -1);
    }
    if (c.last) {
      EXPECT_NE(text.find(c.last), std::string::npos) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    // The increments follow the tolerances only while face_edge_tol is set.
    EXPECT_EQ(text.find("etolincr changed") != std::string::npos, c.retried && c.face_edge_tol > 0);
    run_settings.parasolid.face_edge_tol = 6e-6;
  }
}

TEST_F(Open_solid_face, MadeAtOnceReportsTheStandaloneEnvironmentOnce) {
  const Brep_fixture_ids a = add_rectangle(block, 10, 10);
  const Brep_fixture_ids b = add_rectangle(block, 5, 5);
  ASSERT_EQ(make(a), 0) << progress_text();
  ASSERT_EQ(make(b), 0) << progress_text();
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "INFO: Open solid face creation in PS environment (0)"), 1) << text;
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(type, KERNEL_BODY_SHEET);
}

// The kernel refuses the surface (914) on the first call and on the retry:
// the face fails with the invalid-surface line and the surface dump.  The
// layer's CRTSFA answers 914 only for a surface its attach checks refuse,
// which the faces' surfaces made here never are: the fault table gives it.
TEST_F(Open_solid_face, AnInvalidSurfaceEndsTheRetries) {
  const Brep_fixture_ids ids = add_rectangle(block, 10, 10);
  kernel_fault_set("CRTSFA", 1, KERNEL_INVALID_SURFACE);
  kernel_fault_set("CRTSFA", 2, KERNEL_INVALID_SURFACE);
  EXPECT_EQ(make(ids), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("ERROR : creating sheet body using CRTSFA - invalid surface"), std::string::npos) << text;
  EXPECT_NE(text.find("INFO : ===> iteration terminating"), std::string::npos) << text;
  EXPECT_NE(text.find("CRTSFA error 914 ret code 0"), std::string::npos) << text;
  EXPECT_EQ(retries(text).size(), 1u);
}

// Without a mark the face cannot be retried; a roll-back refused when the
// budget is spent restarts the face from a new surface at the fall-back
// tolerances, without deleting a sheet that was never made.
TEST_F(Open_solid_face, WithoutRollBack) {
  {
    SCOPED_TRACE("no mark");
    const Brep_fixture_ids ids = add_rectangle(block, 10, 10, 0.0065);
    kernel_fault_set("ROLSMK", 2, KERNEL_NO_TAGS_LEFT);
    EXPECT_EQ(make(ids), -1);
    const std::string text = progress_text();
    EXPECT_NE(text.find("INFO : No Rollback mark set"), std::string::npos) << text;
    EXPECT_TRUE(retries(text).empty());
  }
  kernel_faults_off();
  kernel_session_start(KERNEL_STANDALONE);
  reset_open_solid_face_environment();
  open_progress();
  {
    SCOPED_TRACE("roll-back refused at the end of the budget");
    run_settings.parasolid.face_edge_tol = -1;
    Test_block local;
    const Brep_fixture_ids ids = add_rectangle(local, 10, 10, 1.0);
    // One roll-back decides the environment, eight go with the retries
    // before the counter stands at budget - 1 for good.
    kernel_fault_set("ROLBLM", 10, KERNEL_NO_MARK);
    int made = 0;
    EXPECT_EQ(create_open_solid_face_ps(local.block(), ids.faces[0], &made), -1);
    const std::string text = progress_text();
    const std::size_t restart = text.find("INFO : Rollback not available - but retry with DELENT anyway");
    ASSERT_NE(restart, std::string::npos) << text;
    EXPECT_EQ(text.find("deleting sheet body before re-try"), std::string::npos) << text;
    const std::vector<Retry> before = retries(text.substr(0, restart));
    const std::vector<Retry> after = retries(text.substr(restart));
    EXPECT_EQ(before.size(), 8u);
    ASSERT_FALSE(after.empty());
    // The counter goes on from the budget; the first call after the
    // restart used the fall-back 2.5e-5, the retry adds 2.5e-5.
    EXPECT_EQ(after[0].counter, 3);
    EXPECT_NEAR(after[0].etol, 5e-5, 1e-11);
    run_settings.parasolid.face_edge_tol = 6e-6;
  }
}

// In the NX session interface marks are refused: the face is retried under
// partition marks.
TEST_F(Open_solid_face, NxSessionRetriesUnderPartitionMarks) {
  kernel_session_start(KERNEL_NX_SESSION);
  const Brep_fixture_ids ids = add_rectangle(block, 10, 0.0095);
  ASSERT_EQ(make(ids), 0) << progress_text();
  std::string text = progress_text();
  EXPECT_NE(text.find("INFO: Open solid face creation in NX environment (" + std::to_string(KERNEL_MARKS_REFUSED) + ")"),
            std::string::npos)
      << text;
  EXPECT_EQ(retries(text).size(), 2u);
  // A refused partition roll-back leaves no way to retry.
  const Brep_fixture_ids again = add_rectangle(block, 10, 0.0095);
  kernel_fault_set("PK_MARK_goto", 1, KERNEL_NO_MARK);
  EXPECT_EQ(make(again), -1);
  text = progress_text();
  EXPECT_EQ(retries(text).size(), 2u);
  EXPECT_NE(text.find("CRTSFA error 0 ret code 16405"), std::string::npos) << text;
}

// A reversed face keeps its record; the sheet's face lies against the
// plane, and the checker accepts it.  Its STRING edge curves become
// PCURVEs in the block.
TEST_F(Open_solid_face, ReversedFaceAndStringCurves) {
  run_settings.parasolid.nocheck = 0;
  const Brep_fixture_ids ids = add_rectangle(block, 10, 10, 0, -1);
  const FACE* f = static_cast<const FACE*>(block[ids.faces[0]].entity);
  const std::vector<int> uses(f->edgeptr, f->edgeptr + 4);
  ASSERT_EQ(make(ids), 0) << progress_text();
  EXPECT_EQ(f->dirn, -1);
  EXPECT_EQ(std::vector<int>(f->edgeptr, f->edgeptr + 4), uses);
  for (int curve : ids.curves) EXPECT_EQ(block[curve].header->entity_type, GCO_PCURVE);
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  ASSERT_EQ(count, 1);
  int face = 0;
  const int one = 1;
  GTTGLI(&list, &one, &one, &face, &ifail);
  int surface = 0, sense = -1;
  IDSOFF(&face, &surface, &sense, &ifail);
  EXPECT_EQ(sense, 0);
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, faults = -1;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &faults, &ifail);
  EXPECT_EQ(faults, 0);
  run_settings.parasolid.nocheck = 1;
}

// A loop of one use without an edge (a collapsed boundary) is left out of
// the loops given to the kernel.
TEST_F(Open_solid_face, DegenerateLoopIsLeftOut) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (int k = 0; k < 4; ++k) {
    const auto a = s.vertices[k], b = s.vertices[(k + 1) % 4];
    s.edges.push_back({GCO_STRING, psb::string_of({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}}), k, (k + 1) % 4});
  }
  const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  s.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y), 1,
                     {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}, {gap()}}});
  const Brep_fixture_ids ids = add_curved_shape(block, s);
  ASSERT_EQ(make(ids), 0) << progress_text();
  int list = 0, count = 0, ifail = 0;
  const int loop_class = KERNEL_CLASS_LOOP;
  IDCOEN(&body, &loop_class, &list, &count, &ifail);
  EXPECT_EQ(count, 1);
}

// With associativity the face carries its he_id.
TEST_F(Open_solid_face, AssociativityAttachesTheFaceIdentity) {
  run_settings.non_assoc = 0;
  const Brep_fixture_ids ids = add_rectangle(block, 10, 10);
  block[ids.faces[0]].he_id = 650;
  ASSERT_EQ(make(ids), 0) << progress_text();
  ASSERT_NE(ps_identity_attribute_tag, 0);
  EXPECT_NE(kernel_save_text().find(" " + std::to_string(ps_identity_attribute_tag) + " i1 650 "), std::string::npos);
}

// A read-back edge is matched to the face's edge whose curve runs between
// the same ends, either way round: by its curve's ends within 0.001, by its
// vertices within 0.01.
TEST_F(Open_solid_face, ReadBackEdgesMatchTheFacesEdges) {
  const Brep_fixture_ids ids = add_rectangle(block, 10, 10);
  struct Case {
    const char* name;
    psb::Vec start, end;
    int by_curve, by_ends;  // the index of the edge matched, -1 none
  };
  const std::vector<Case> cases = {
      {"the top edge", {10, 10, 0}, {0, 10, 0}, 2, 2},
      {"the top edge the other way", {0, 10, 0}, {10, 10, 0}, 2, 2},
      {"the right edge 0.005 off", {10.005, 0, 0}, {10.005, 10, 0}, -1, 1},
      {"a diagonal", {0, 0, 0}, {10, 10, 0}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block readback;
    const int curve = readback.add(GCO_STRING, psb::string_of({{c.start, c.end}}));
    const int v1 = readback.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, c.start.data(), 0, 0, nullptr));
    const int v2 = readback.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, c.end.data(), 0, 0, nullptr));
    const int no[2] = {-1, -1}, verts[2] = {v1, v2};
    const int edge = readback.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, no, verts));
    int found = 0;
    EXPECT_EQ(match_ps_edge_by_curve(block.block(), ids.faces[0], readback.block(), curve, &found),
              c.by_curve < 0 ? -1 : 0);
    EXPECT_EQ(found, c.by_curve < 0 ? -1 : ids.edges[static_cast<std::size_t>(c.by_curve)]);
    EXPECT_EQ(match_ps_edge_by_ends(block.block(), ids.faces[0], readback.block(), edge, &found),
              c.by_ends < 0 ? -1 : 0);
    EXPECT_EQ(found, c.by_ends < 0 ? -1 : ids.edges[static_cast<std::size_t>(c.by_ends)]);
  }
}

// A face on a psurface with (u, v) curves under ps_use2d is bounded by SP
// curves made from them; a (u, v) curve the kernel refuses (outside the
// surface's parameters) gives way to the projected 3D edge.
TEST_F(Open_solid_face, PsurfaceFaceUsesItsUvCurvesFirst) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  run_settings.parasolid.ps_use2d = 1;
  struct Case {
    const char* name;
    double shift;  // of every (u, v) curve along u
    int from_uv;   // uses made from their (u, v) curve
  };
  for (const Case& c : {Case{"(u, v) curves inside", 0, 4}, Case{"(u, v) curves outside the surface", 5, 0}}) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    reset_open_solid_face_environment();
    open_progress();
    Test_block local;
    Curved_shape s;
    s.complet = 1;
    s.vertices = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      const auto a = s.vertices[k], b = s.vertices[(k + 1) % 4];
      s.edges.push_back({GCO_STRING, psb::string_of({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}}), k, (k + 1) % 4});
    }
    s.faces.push_back({GCO_PSURFACE, surface_fixtures::bilinear_psurface_s(), 1,
                       {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
    const Brep_fixture_ids ids = add_curved_shape(local, s);
    FACE* f = static_cast<FACE*>(local[ids.faces[0]].entity);
    for (int k = 0; k < 4; ++k) {
      const double poles[2][4] = {{uv[k][0] + c.shift, uv[k][1], 0, 1},
                                  {uv[(k + 1) % 4][0] + c.shift, uv[(k + 1) % 4][1], 0, 1}};
      const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
      f->edgecurve[k] =
          create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0, 0, 0, 0);
    }
    int made = 0;
    ASSERT_EQ(create_open_solid_face_ps(local.block(), ids.faces[0], &made), 0) << progress_text();
    const std::string text = progress_text();
    EXPECT_EQ(count_of(text, "DEBUG : Using 2D edge curve data"), c.from_uv) << text;
    EXPECT_EQ(count_of(text, "INFO : Attempt sp-curve create from 3D edge"), 4 - c.from_uv) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
  }
  run_settings.parasolid.ps_use2d = 0;
}

// A face colour of the RGB system becomes the kernel's colour attribute;
// one of another system is named on two info lines and not attached.
TEST_F(Open_solid_face, FaceColourByItsSystem) {
  int colour = 0, ifail = 0;
  const char name[] = "SDL/TYSA_COLOUR";
  const int length = sizeof name - 1;
  ENDFNM(&length, name, &colour, &ifail);
  ASSERT_NE(colour, 0);
  for (const int system : {100, 9}) {
    SCOPED_TRACE(system);
    const Brep_fixture_ids ids = add_rectangle(block, 10, 10);
    ASSERT_EQ(set_colour_attribute(block.slots(), ids.faces[0], system, 255 * 65536 + 51), 0);
    ASSERT_EQ(make(ids), 0) << progress_text();
    const std::vector<int> faces = [&] {
      int list = 0, count = 0, fail = 0;
      const int face_class = KERNEL_CLASS_FACE, one = 1;
      IDCOEN(&body, &face_class, &list, &count, &fail);
      std::vector<int> tags(static_cast<std::size_t>(count));
      GTTGLI(&list, &one, &count, tags.data(), &fail);
      return tags;
    }();
    ASSERT_EQ(faces.size(), 1u);
    const std::string key = " " + std::to_string(faces[0]) + " " + std::to_string(colour) + " ";
    std::istringstream lines(kernel_save_text());
    bool attached = false;
    for (std::string line; std::getline(lines, line);)
      attached = attached || (line.find(" attribute ") != std::string::npos && line.find(key) != std::string::npos);
    EXPECT_EQ(attached, system == 100);
    const std::string text = progress_text();
    EXPECT_EQ(text.find("INFO : system (9) not CSYSTEM_RGB for face " + std::to_string(ids.faces[0])) !=
                  std::string::npos,
              system == 9);
    EXPECT_EQ(text.find("PS colour attribute NOT created on face " + std::to_string(faces[0])) != std::string::npos,
              system == 9);
  }
}

// The copy of a refused face is named after the progress file with the
// extension of its last component cut, never a dot of a folder name.
TEST_F(Open_solid_face, RefusedFaceCopyKeepsTheFolder) {
  Scoped_env env;
  env.set("VXC_SPFACE_DUMP", "1");
  const std::string folder = temp_path("run.d");
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  const std::string log = folder + "/progress";
  std::strcpy(progress_file_path, log.c_str());
  ASSERT_EQ(open_progress_file(), 0);
  progress_switches.write_ents = 1;
  const Brep_fixture_ids ids = add_rectangle(block, 10, 0.03, 0.02);
  EXPECT_EQ(make(ids), -1);
  const std::string expected = log + "_face" + std::to_string(ids.faces[0]) + ".gcv";
  EXPECT_TRUE(std::ifstream(expected).good()) << expected;
  EXPECT_FALSE(std::ifstream(temp_path("run_face" + std::to_string(ids.faces[0]) + ".gcv")).good());
  EXPECT_NE(progress_text().find("domain lists"), std::string::npos);
}

}  // namespace
