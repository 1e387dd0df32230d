// The validation pass over B-rep solids on closed and collapsed surfaces:
// every face ends in one cell of its surface with its outer loop first and
// counter-clockwise, the cut faces share their side edges, the solid covers
// the same surface as before, the pass can be switched off, a face that
// fails leaves an open solid that is still linked, and the face loop
// services on their own.
#include "geometry/brep/analysis/solid_validation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/face_loops.h"
#include "geometry/brep/topology/face_orientation.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/eval/reverse.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/closed_face_fixtures.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class SolidValidationTest : public Gcv_test {
 protected:
  void TearDown() override {
    unsetenv("VXC_VALIDATE");
    gco_alloc_faults_off();
    Gcv_test::TearDown();
  }
};

constexpr double kPi = 3.14159265358979323846;

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }

// The (u, v) box of uses first .. first + count - 1 of the face.
void curves_box(const FACE* f, int first, int count, double box[4]) {
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  for (int k = first; k < first + count; ++k) {
    if (!f->edgecurve[k]) continue;
    double b[4] = {0, 0, 0, 0};
    edge_curve_uv_box(f->edgecurve[k], b);
    box[0] = std::min(box[0], b[0]);
    box[1] = std::min(box[1], b[1]);
    box[2] = std::max(box[2], b[2]);
    box[3] = std::max(box[3], b[3]);
  }
}

std::vector<int> solid_faces(Test_block& block, int solid) {
  const BREPSOL* s = brep_solid_record(block.block(), solid);
  if (!s) return {};
  return std::vector<int>(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells));
}

int surface_type(Test_block& block, int face) {
  const FACE* f = face_of(block, face);
  return f && block[f->surfid].header ? block[f->surfid].header->entity_type : 0;
}

// Points of the curved faces of the solid: a grid over the (u, v) box of
// each face's curves (the fixtures' curved faces fill that box), clear of
// the box's edges and middle lines.
std::vector<std::array<double, 3>> curved_face_points(Test_block& block, int solid) {
  std::vector<std::array<double, 3>> points;
  for (int id : solid_faces(block, solid)) {
    if (surface_type(block, id) == GCO_PLANE) continue;
    const FACE* f = face_of(block, id);
    double box[4];
    curves_box(f, 0, sum_counts(f->nedges, f->ndom), box);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const double uv[2] = {box[0] + (box[2] - box[0]) * (i + 0.31) / 6, box[1] + (box[3] - box[1]) * (j + 0.37) / 6};
        std::array<double, 3> p{};
        EXPECT_EQ(eval_gco_surface(block.block(), f->surfid, 1, uv, p.data()), 0);
        points.push_back(p);
      }
  }
  return points;
}

// Whether the (u, v) point lies inside the face: inside its first loop's
// polygon (a counter-clockwise loop: -1 there, within its box) and outside
// every hole (clockwise: 0 inside).  A face whose loops enclose nothing (a
// vertex loop at a collapsed side, or none) covers its surface's box.
bool face_holds_uv(const FACE* f, const double uv[2], const double surface_box[4]) {
  bool outer = false;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    if (f->nedges[d] < 1) continue;
    std::vector<double> polygon;
    EXPECT_EQ(face_boundary_polygon(f->nedges[d], f->edgecurve + first, polygon), 0);
    const int n = static_cast<int>(polygon.size() / 2);
    if (n < 3) continue;
    const int where = point_in_uv_polygon(n, polygon.data(), uv);
    if (d == 0) {
      double box[4];
      curves_box(f, first, f->nedges[d], box);
      if (where != -1 || !(uv[0] > box[0] && uv[0] < box[2] && uv[1] > box[1] && uv[1] < box[3])) return false;
      outer = true;
    } else if (where == 0) {
      return false;
    }
  }
  return outer || (uv[0] > surface_box[0] && uv[0] < surface_box[2] && uv[1] > surface_box[1] && uv[1] < surface_box[3]);
}

// Whether the point lies inside the face: found again on the face's surface
// by inversion, its (u, v) taken as it comes and a period either way in a
// closed direction.
bool face_holds_point(Test_block& block, int id, const std::array<double, 3>& point) {
  const FACE* f = face_of(block, id);
  double eval[9], uv[2] = {0, 0};
  if (surface_point_to_uv(point.data(), block.block(), f->surfid, 1e-9, 0, 1, eval, uv) != 0) return false;
  double on[3];
  if (eval_gco_surface(block.block(), f->surfid, 1, uv, on) != 0) return false;
  if (std::hypot(on[0] - point[0], on[1] - point[1], on[2] - point[2]) > 1e-6) return false;
  int closed[2] = {0, 0}, degen[2] = {0, 0};
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block.block(), f->surfid, &closed[0], &closed[1], box) != 0) closed[0] = closed[1] = 0;
  get_gco_surface_uv_range(block.block(), f->surfid, &degen[0], &degen[1], box);
  const double periods[2] = {closed[0] == 1 ? box[2] - box[0] : 0, closed[1] == 1 ? box[3] - box[1] : 0};
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      if ((i != 0 && periods[0] == 0) || (j != 0 && periods[1] == 0)) continue;
      const double t[2] = {uv[0] + i * periods[0], uv[1] + j * periods[1]};
      if (face_holds_uv(f, t, box)) return true;
    }
  return false;
}

// The questions the pass must answer yes to, for a validated solid.
void expect_validated(Test_block& block, int solid, const Brep_check_options& options,
                      const std::vector<std::array<double, 3>>& points) {
  EXPECT_EQ(check_brep_validity(block.block(), solid), 0);
  // Loops may still wrap only where a vertex loop runs along a collapsed
  // side.
  Brep_check_options o = options;
  o.wrapping_loops = false;
  for (int id : solid_faces(block, solid)) {
    const FACE* f = face_of(block, id);
    for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
      if (f->nedges[d] == 1 && f->edgeptr[first] <= 0) o.wrapping_loops = true;
  }
  o.uv_loops = true;
  const auto faults = check_brep_consistency(block.block(), solid, o);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  std::map<int, std::vector<int>> senses;  // edge -> senses of its uses against the faces' normals
  for (int id : solid_faces(block, solid)) {
    SCOPED_TRACE("face " + std::to_string(id));
    const auto crossings = iso_line_crossings(block, id);
    EXPECT_TRUE(crossings.empty()) << crossings.front();
    double area = 0;
    EXPECT_EQ(face_orientation_area(block.block(), id, &area), 0);
    EXPECT_LT(area, 0);
    const FACE* f = face_of(block, id);
    for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k)
      if (f->edgeptr[k] > 0) senses[f->edgeptr[k]].push_back(f->direction[k] * f->dirn);
  }
  for (const auto& [edge, list] : senses) {
    const EDGE* e = brep_record<EDGE>(block.block(), edge, GCO_EDGE);
    ASSERT_NE(e, nullptr);
    if (e->nface != 2) continue;
    EXPECT_EQ(list.size(), 2u) << "edge " << edge;
    if (list.size() == 2) {
      EXPECT_EQ(list[0], -list[1]) << "edge " << edge;
    }
  }
  for (size_t p = 0; p < points.size(); ++p) {
    int holders = 0;
    for (int id : solid_faces(block, solid))
      if (surface_type(block, id) != GCO_PLANE && face_holds_point(block, id, points[p])) ++holders;
    EXPECT_EQ(holders, 1) << "point " << p << " (" << points[p][0] << ", " << points[p][1] << ", " << points[p][2]
                          << ")";
  }
}

TEST_F(SolidValidationTest, EveryFixtureEndsWithFacesOfOneCellCoveringTheSameSurface) {
  struct Case {
    const char* name;
    size_t more_faces;  // faces that the cuts add
    bool cover;         // the sample points are sought (the faces cut, or bounded in (u, v))
  };
  // The sphere's and the cone's curved faces are cut along their seams
  // too, keeping loops along their collapsed sides.
  for (const Case& c : {Case{"capped cylinder", 1, true}, Case{"seamed sphere", 1, true},
                        Case{"capped cone", 1, true}, Case{"torus", 3, true},
                        Case{"collapsed-row psurface", 0, true}}) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block block;
    const Validation_fixture& fixture = validation_fixture(c.name);
    const Brep_fixture_ids ids = add_validation_solid(block, fixture);
    const auto points = c.cover ? curved_face_points(block, ids.solid) : std::vector<std::array<double, 3>>{};
    ASSERT_EQ(validate_solids(block.block(), ids.solid), 0) << progress_text();
    EXPECT_EQ(solid_faces(block, ids.solid).size(), ids.faces.size() + c.more_faces);
    EXPECT_EQ(block[ids.solid].header->entity_type, fixture.closed ? GCO_BREPSOL : GCO_OPENSOL);
    expect_validated(block, ids.solid, validation_check_options(fixture), points);
  }
}

TEST_F(SolidValidationTest, TheSwitchOffIsExactlyOFF) {
  struct Case {
    const char* value;  // null: unset
    bool runs;
  };
  for (const Case& c : {Case{"OFF", false}, Case{"off", true}, Case{"OFF ", true}, Case{"ON", true},
                        Case{nullptr, true}}) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) setenv("VXC_VALIDATE", c.value, 1);
    else unsetenv("VXC_VALIDATE");
    Test_block block;
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("torus"));
    GCO_block_struct before{nullptr, 0, 0, 0};
    ASSERT_EQ(copy_gco_block(block.block(), &before), 0);
    EXPECT_EQ(validate_solids(block.block(), ids.solid), 0);
    Differences d;
    compare_blocks(before, *block.block(), d);
    EXPECT_EQ(!d.empty(), c.runs) << d.joined();
    EXPECT_EQ(solid_faces(block, ids.solid).size() > ids.faces.size(), c.runs);
    free_gco_block(&before);
  }
}

TEST_F(SolidValidationTest, VertexLoopUsesBecomeUsesWithoutEdgeOnlyWhenAFaceWasCut) {
  // The cone's curved face is cut along its seam: the vertex loop at its
  // apex, and one on a plane face in the same solid, lose their vertex.  A
  // plane face with a vertex loop alone is not cut and keeps it.
  for (bool with_cone : {true, false}) {
    SCOPED_TRACE(with_cone ? "with a cut face" : "plane alone");
    Test_block block;
    const Brep_fixture_ids cone = add_validation_solid(block, validation_fixture("capped cone"));
    // The base plane gets a second domain: a vertex loop at the apex.
    const int base = cone.faces[1];
    const FACE* old = face_of(block, base);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->ndom, 1);
    ASSERT_EQ(old->nedges[0], 1);
    const FACE* curved = face_of(block, cone.faces[0]);
    ASSERT_NE(curved, nullptr);
    int apex = 0;
    for (int k = 0; k < sum_counts(curved->nedges, curved->ndom); ++k)
      if (curved->edgeptr[k] < 0) apex = -curved->edgeptr[k];
    ASSERT_GT(apex, 0);
    FACE* holed = create_face(CREATE_FACE_FULL, old->solid, old->surfid, 2, 2, old->dirn);
    ASSERT_NE(holed, nullptr);
    holed->nedges[0] = holed->nedges[1] = 1;
    holed->edgeptr[0] = old->edgeptr[0];
    holed->direction[0] = old->direction[0];
    holed->edgeptr[1] = -apex;
    FACE* replaced = static_cast<FACE*>(block[base].entity);
    free_face(&replaced);
    block[base].entity = holed;
    std::vector<int> faces = {base};
    if (with_cone) faces.push_back(cone.faces[0]);
    const int nfaces = static_cast<int>(faces.size());
    const int solid = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, faces.data()));
    for (int id : faces) face_of(block, id)->solid = solid;
    ASSERT_EQ(validate_solids(block.block(), solid), 0) << progress_text();
    EXPECT_EQ(solid_faces(block, solid).size() > faces.size(), with_cone);
    int loops = 0;
    for (int id : solid_faces(block, solid)) {
      const FACE* f = face_of(block, id);
      for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k) loops += f->edgeptr[k] < 0;
    }
    EXPECT_EQ(loops, with_cone ? 0 : 1);
  }
  {
    Test_block block;
    const Brep_fixture_ids ids = add_annulus_sheet(block);
    ASSERT_EQ(validate_solids(block.block(), ids.solid), 0);
    EXPECT_EQ(solid_faces(block, ids.solid), ids.faces);
    const FACE* f = face_of(block, ids.faces[0]);
    ASSERT_EQ(f->ndom, 2);
    EXPECT_EQ(f->nedges[0], 2);
    EXPECT_EQ(f->nedges[1], 2);
    const auto faults = check_brep_consistency(block.block(), ids.solid);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(SolidValidationTest, AFaceWithAReferenceOutsideTheBlockLeavesALinkedOpenSolid) {
  // A face from a read whose surface, edge or vertex-loop id is out of
  // range or of another type: the face goes, nothing is read past the
  // slots, and the rest stays linked.
  // A spoilt use leaves its edge behind, and only the faces' links are
  // asked for then.
  struct Case {
    const char* name;
    void (*spoil)(Test_block&, FACE*);
    bool sound;
  };
  const Case cases[] = {
      {"surface past the block", [](Test_block& b, FACE* f) { f->surfid = b.count() + 50; }, true},
      {"surface of another type", [](Test_block&, FACE* f) { f->surfid = f->solid; }, true},
      {"edge past the block", [](Test_block& b, FACE* f) { f->edgeptr[0] = b.count() + 7; }, false},
      {"vertex loop past the block", [](Test_block& b, FACE* f) { f->edgeptr[0] = -(b.count() + 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
    // The first face processed.
    const int cap = solid_faces(block, ids.solid).front();
    c.spoil(block, face_of(block, cap));
    EXPECT_NE(validate_solids(block.block(), ids.solid), 0);
    const std::vector<int> faces = solid_faces(block, ids.solid);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), cap), 0);
    EXPECT_EQ(block[ids.solid].header->entity_type, GCO_OPENSOL);
    for (int id : faces) EXPECT_NE(face_of(block, id), nullptr) << id;
    if (c.sound) {
      const auto faults = check_brep_consistency(block.block(), ids.solid);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    }
  }
}

TEST_F(SolidValidationTest, AFaceWhoseProcessingRunsOutOfMemoryIsTakenOutOfALinkedOpenSolid) {
  // Every allocation of the pass fails in turn, up to the first run that
  // meets no failure; whenever a face fails with it, the solid is an open
  // solid without that face, and sound, and nothing made for the failed cut
  // is left behind (the leak check of the sanitizer build sees it).
  int open_runs = 0;
  bool finished = false;
  for (long skip = 0; skip < 100000; ++skip) {
    SCOPED_TRACE("allocation " + std::to_string(skip));
    Test_block block;
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
    gco_alloc_fail_after(skip);
    const int r = validate_solids(block.block(), ids.solid);
    const bool met = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    if (!met) {
      finished = true;
      break;
    }
    if (r == 0 || block[ids.solid].header->entity_type != GCO_OPENSOL) continue;
    ++open_runs;
    const std::vector<int> faces = solid_faces(block, ids.solid);
    for (int id : faces) EXPECT_NE(face_of(block, id), nullptr) << id;
    const auto faults = check_brep_consistency(block.block(), ids.solid);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    EXPECT_EQ(check_brep_validity(block.block(), ids.solid), 0);
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(open_runs, 0);
}

TEST_F(SolidValidationTest, ValidatedFixturesLoadBackEqualFromAGcoFile) {
  for (const Validation_fixture& fixture : validation_fixtures()) {
    SCOPED_TRACE(fixture.name);
    Test_block block;
    const Brep_fixture_ids ids = add_validation_solid(block, fixture);
    ASSERT_EQ(validate_solids(block.block(), ids.solid), 0);
    for (int i = 0; i < block.count(); ++i)
      if (block[i].header && block[i].header->entity_type == GCO_FACE) {
        FACE* f = face_of(block, i);
        for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k)
          if (f->edgecurve[k]) free_pcurve_cache(&f->edgecurve[k]->cache);
      }
    // A .gco file keeps no sign of a zero: the conics cut from the torus
    // have negative zeros in their frames.
    for (int i = 0; i < block.count(); ++i)
      if (block[i].header && block[i].header->entity_type == GCO_CONIC) {
        CONIC* c = static_cast<CONIC*>(block[i].entity);
        c->theta += 0.0;
        for (auto& row : c->orient)
          for (double& x : row) x += 0.0;
      }
    // Nor a psurface's collapse code.
    for (int i = 0; i < block.count(); ++i)
      if (block[i].header && block[i].header->entity_type == GCO_PSURFACE)
        static_cast<PSURFACE*>(block[i].entity)->pdegen = 0;
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      const std::string path = temp_path(std::string(fixture.name) + std::to_string(form) + ".gco");
      ASSERT_EQ(put_gco(path.c_str(), form, block.slots(), block.count()), 0);
      GCO_block_struct loaded{nullptr, 0, 0, 1};
      ASSERT_EQ(load_gco_file(path.c_str(), &loaded), block.count());
      Differences d;
      compare_blocks(*block.block(), loaded, d);
      EXPECT_TRUE(d.empty()) << d.joined();
      free_gco_block(&loaded);
    }
  }
}

TEST_F(SolidValidationTest, LowestIdAndEstimate) {
  Test_block block;
  block.add_empty();
  block.add_empty();
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("torus"));
  int lowest = ids.solid;
  for (int id : ids.faces) lowest = std::min(lowest, id);
  for (int id : ids.surfaces) lowest = std::min(lowest, id);
  for (int id : ids.edges) lowest = std::min(lowest, id);
  for (int id : ids.curves) lowest = std::min(lowest, id);
  for (int id : ids.vertices) lowest = std::min(lowest, id);
  EXPECT_EQ(lowest_solid_entity_id(block.block(), ids.solid), lowest);
  EXPECT_EQ(lowest_solid_entity_id(block.block(), ids.faces[0]), -1);
  int faces = -1, entities = -1;
  EXPECT_EQ(estimate_seam_split_counts(block.block(), ids.faces[0], &faces, &entities), -1);
  EXPECT_EQ(faces, 0);
  EXPECT_EQ(entities, 0);
  // A torus face's curves span both periods: two cuts each way.
  ASSERT_EQ(estimate_seam_split_counts(block.block(), ids.solid, &faces, &entities), 0);
  EXPECT_GE(faces, 2);
  EXPECT_GE(entities, 2 * faces);
}

// ---------------------------------------------------------------------------
// The face loop services on faces built in memory.

// A face of one use per segment: each domain a list of (u, v) segments, with
// edge id `edge` (0 a use without edge, negative a vertex loop).
struct Use_spec {
  double a[2], b[2];
  int edge = 0;
};
FACE* uv_face(const std::vector<std::vector<Use_spec>>& domains) {
  int total = 0;
  for (const auto& d : domains) total += static_cast<int>(d.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, 0, static_cast<int>(domains.size()), total, 1);
  int k = 0;
  for (size_t d = 0; d < domains.size(); ++d) {
    f->nedges[d] = static_cast<int>(domains[d].size());
    for (const Use_spec& u : domains[d]) {
      f->edgeptr[k] = u.edge;
      create_uv_line_pcurve(u.a[0], u.a[1], u.b[0], u.b[1], &f->edgecurve[k]);
      ++k;
    }
  }
  return f;
}
std::vector<Use_spec> square(double u0, double v0, double u1, double v1, bool ccw, int edge = 1) {
  std::vector<Use_spec> s = {{{u0, v0}, {u1, v0}, edge},
                             {{u1, v0}, {u1, v1}, edge},
                             {{u1, v1}, {u0, v1}, edge},
                             {{u0, v1}, {u0, v0}, edge}};
  if (!ccw) {
    std::vector<Use_spec> r;
    for (auto it = s.rbegin(); it != s.rend(); ++it) r.push_back({{it->b[0], it->b[1]}, {it->a[0], it->a[1]}, edge});
    s = r;
  }
  return s;
}
void release_face(FACE* f) { free_face(&f); }
double first_start_u(const FACE* f) {
  double s[2];
  uv_curve_end(f->edgecurve[0], false, s);
  return s[0];
}

TEST_F(SolidValidationTest, OuterLoopChoices) {
  const double box[4] = {0, 0, 2 * kPi, 2 * kPi};
  struct Case {
    const char* name;
    std::vector<std::vector<Use_spec>> domains;
    int closed_u, closed_v;
    int ndom_after;
    int first_count;   // uses of domain 0 afterwards
    double first_u;    // start u of its first curve (when it has one)
    int needs_split;   // -1: not asked (open surface)
  };
  const std::vector<Case> cases = {
      // A hole first, the outer loop second: the outer one moves up.
      {"open, outer second", {square(2, 2, 3, 3, false), square(1, 1, 4, 4, true)}, 0, 0, 2, 4, 1, -1},
      // A vertex loop goes first on an open surface.
      {"open, vertex loop", {square(1, 1, 4, 4, true), {{{5, 0}, {5, 6}, -9}}}, 0, 0, 2, 1, 5, -1},
      // A torus face of clockwise loops only: an empty domain in front.
      {"torus, all clockwise", {square(2, 2, 3, 3, false)}, 1, 1, 2, 0, 0, 1},
      // Its empty domain, already there, is taken and moved up.
      {"torus, empty second", {square(2, 2, 3, 3, false), {}}, 1, 1, 2, 0, 0, 1},
      // A counter-clockwise loop inside the box, first: no split.
      {"torus, one cell loop", {square(0.5, 0.5, 1, 1, true)}, 1, 1, 1, 4, 0.5, 0},
      // The same loop across the seam is cut.
      {"torus, across the seam", {square(-0.5, 0.5, 0.5, 1, true)}, 1, 1, 1, 4, -0.5, 1},
      // A loop that jumps by a period is the outer one.
      {"cylinder, jump second",
       {square(2, 2, 3, 3, false), {{{0, 1}, {2 * kPi, 1}, 1}, {{0, 2}, {2 * kPi, 2}, 1}}},
       1, 0, 2, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* f = uv_face(c.domains);
    if (c.needs_split < 0) {
      EXPECT_EQ(select_outer_loop(f, box), 0);
    } else {
      int needs = -1;
      EXPECT_EQ(select_outer_loop_closed(f, c.closed_u, c.closed_v, 0, 0, box, &needs), 0);
      EXPECT_EQ(needs, c.needs_split);
    }
    EXPECT_EQ(f->ndom, c.ndom_after);
    EXPECT_EQ(f->nedges[0], c.first_count);
    if (c.first_count > 0) {
      EXPECT_NEAR(first_start_u(f), c.first_u, 1e-12);
    }
    release_face(f);
  }
}

TEST_F(SolidValidationTest, AVertexLoopAtAPoleGoesOnlyWhenAnotherLoopReachesIt) {
  // The sphere's box: u the latitude from -pi/2 (collapsed, low bit) to
  // pi/2 (collapsed, high bit), v the longitude.
  const double box[4] = {-kPi / 2, 0, kPi / 2, 2 * kPi};
  const double s = -kPi / 2, n = kPi / 2;
  struct Case {
    const char* name;
    std::vector<std::vector<Use_spec>> domains;
    int degen_u;
    int ndom_after;
  };
  const std::vector<Case> cases = {
      {"south loop, a meridian reaching the south pole",
       {{{{s, 0}, {s, 2 * kPi}, -7}}, {{{0, 1}, {s, 1}, 3}, {{s, 1}, {0, 1}, 3}}}, 3, 1},
      {"south loop, nothing reaching it", {{{{s, 0}, {s, 2 * kPi}, -7}}, square(-0.5, 1, 0.5, 2, true)}, 3, 2},
      {"south loop, the south side not collapsed",
       {{{{s, 0}, {s, 2 * kPi}, -7}}, {{{0, 1}, {s, 1}, 3}, {{s, 1}, {0, 1}, 3}}}, 2, 2},
      {"north loop, a curve ending at the north pole",
       {square(-0.5, 1, 0.5, 2, true), {{{n, 2 * kPi}, {n, 0}, -8}}, {{{0, 3}, {n, 3}, 4}, {{n, 3}, {0, 3}, 4}}}, 2, 2},
      {"north loop reached only by a use without edge",
       {{{{n, 2 * kPi}, {n, 0}, -8}}, {{{0, 3}, {n, 3}, 0}, {{n, 3}, {0, 3}, 0}}}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* f = uv_face(c.domains);
    EXPECT_EQ(remove_redundant_vertex_loops(f, box, c.degen_u, 0), 0);
    EXPECT_EQ(f->ndom, c.ndom_after);
    int loops = 0;
    for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k) loops += f->edgeptr[k] < 0;
    EXPECT_EQ(loops, c.ndom_after - static_cast<int>(c.domains.size()) + 1);
    release_face(f);
  }
}

TEST_F(SolidValidationTest, CurvesAreJoinedAcrossTheSeam) {
  const double P = 2 * kPi;
  const double box[4] = {0, 0, P, 10};
  struct Case {
    const char* name;
    std::vector<Use_spec> loop;
    int result;
    std::vector<double> starts_u;  // start u of each curve afterwards
  };
  const std::vector<Case> cases = {
      // The second curve starts a period below where the first ends.
      {"second a period down",
       {{{1, 1}, {P, 1}, 1}, {{0, 1}, {0.5, 2}, 1}, {{P + 0.5, 2}, {1, 1}, 1}},
       0,
       {1, P, P + 0.5}},
      // Joined, the loop lies above the box by its mean: all down a period.
      {"joined above the box",
       {{{P + 1, 1}, {2 * P, 1}, 1}, {{P, 1}, {P + 0.5, 2}, 1}, {{2 * P + 0.5, 2}, {P + 1, 1}, 1}},
       0,
       {1, P, P + 0.5}},
      // Joined, its last curve still ends a period from the first start.
      {"still disconnected", {{{1, 1}, {2, 1}, 1}, {{2, 1}, {P + 1, 2}, 1}}, -1, {1, 2}},
      {"within the box", {{{1, 1}, {2, 1}, 1}, {{2, 1}, {1, 1}, 1}}, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    FACE* f = uv_face({c.loop});
    EXPECT_EQ(join_domain_curves_across_seam(f, 1, 0, box), c.result);
    EXPECT_EQ(progress_text().find("Error - disconnected face edges\n") != std::string::npos, c.result != 0)
        << progress_text();
    for (size_t k = 0; k < c.starts_u.size(); ++k) {
      double s[2];
      uv_curve_end(f->edgecurve[k], false, s);
      EXPECT_NEAR(s[0], c.starts_u[k], 1e-12) << "curve " << k;
    }
    release_face(f);
  }
}

// The face turned over in place: its sense, its uses' senses and curves,
// and the order of each domain's uses.
void turn_over(FACE* f) {
  f->dirn = -f->dirn;
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    f->direction[k] = -f->direction[k];
    reverse_pcurve(&f->edgecurve[k]);
  }
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
    for (int i = first, j = first + f->nedges[d] - 1; i < j; ++i, --j) {
      std::swap(f->edgeptr[i], f->edgeptr[j]);
      std::swap(f->direction[i], f->direction[j]);
      std::swap(f->edgecurve[i], f->edgecurve[j]);
    }
}

TEST_F(SolidValidationTest, AReversedFaceIsCutAndTurnedBackWithItsNewFaces) {
  for (const char* name : {"capped cylinder"}) {
    SCOPED_TRACE(name);
    Test_block block;
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture(name));
    int face = -1;
    for (int id : ids.faces)
      if (surface_type(block, id) != GCO_PLANE) face = id;
    ASSERT_GT(face, 0);
    FACE* f = face_of(block, face);
    turn_over(f);
    double area = 0;
    ASSERT_EQ(face_orientation_area(block.block(), face, &area), 0);
    ASSERT_GT(area, 0);
    const int dirn = f->dirn;
    int lowest = block.count(), next_free = block.count(), count = -1;
    std::vector<int> made;
    ASSERT_EQ(process_face_vertex_loops(block.block(), face, &lowest, &next_free, &count, made), 0);
    EXPECT_EQ(count, static_cast<int>(made.size()));
    EXPECT_GT(count, 0);
    std::vector<int> all = {face};
    all.insert(all.end(), made.begin(), made.end());
    for (int id : all) {
      SCOPED_TRACE("face " + std::to_string(id));
      EXPECT_EQ(face_of(block, id)->dirn, dirn);
      ASSERT_EQ(face_orientation_area(block.block(), id, &area), 0);
      EXPECT_GT(area, 0);
      const auto crossings = iso_line_crossings(block, id);
      EXPECT_TRUE(crossings.empty()) << crossings.front();
    }
  }
}

TEST_F(SolidValidationTest, AWholeTorusFaceTurnedOverKeepsItsNormalInItsCells) {
  // The loop of a face covering the whole torus runs along the sides of
  // its box, and a face on a surface closed both ways measures negative
  // whichever way its loop runs: the cells tell nothing by their measure.
  // They keep the face's sense (their normals point where its normal
  // pointed), their loops all run one way and together they cover the box
  // once.
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("torus"));
  const int face = ids.faces.front();
  FACE* f = face_of(block, face);
  turn_over(f);
  const int dirn = f->dirn;
  int lowest = block.count(), next_free = block.count(), count = -1;
  std::vector<int> made;
  ASSERT_EQ(process_face_vertex_loops(block.block(), face, &lowest, &next_free, &count, made), 0);
  ASSERT_EQ(count, 3);
  std::vector<int> all = {face};
  all.insert(all.end(), made.begin(), made.end());
  const double box_area = 4 * std::acos(-1.0) * std::acos(-1.0);
  double covered = 0, first_twice = 0;
  for (int id : all) {
    SCOPED_TRACE("face " + std::to_string(id));
    FACE* g = face_of(block, id);
    EXPECT_EQ(g->dirn, dirn);
    double area = 0;
    ASSERT_EQ(face_orientation_area(block.block(), id, &area), 0);
    EXPECT_LT(area, 0);
    ASSERT_EQ(g->ndom, 1);
    double twice = 0;
    ASSERT_EQ(face_domain_signed_area(g, 0, 1, 1, &twice), 0);
    covered += twice;
    if (id != face) EXPECT_GT(twice * first_twice, 0);
    else first_twice = twice;
  }
  EXPECT_NEAR(std::fabs(covered), 2 * box_area, 1e-9 * box_area);
}

TEST_F(SolidValidationTest, APlaneFaceOfLoopsOfSeveralUsesIsLeftAlone) {
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
  int cap = -1;
  for (int id : ids.faces)
    if (surface_type(block, id) == GCO_PLANE) cap = id;
  ASSERT_GT(cap, 0);
  // The cap's circle is one closed edge: halved first so that every loop
  // holds two uses.
  int next_free = block.count();
  ASSERT_EQ(validate_solids(block.block(), ids.solid), 0);
  GCO_block_struct before{nullptr, 0, 0, 0};
  ASSERT_EQ(copy_gco_block(block.block(), &before), 0);
  int lowest = block.count(), count = -1;
  next_free = block.count();
  std::vector<int> made;
  EXPECT_EQ(process_face_vertex_loops(block.block(), cap, &lowest, &next_free, &count, made), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(next_free, block.count());
  GCO_block_struct after{nullptr, 0, 0, 0};
  ASSERT_EQ(copy_gco_block(block.block(), &after), 0);
  Differences d;
  compare_blocks(before, after, d);
  free_gco_block(&after);
  EXPECT_TRUE(d.empty()) << d.joined();
  free_gco_block(&before);
}

}  // namespace

// A solid of two shells whose first shell's face is cut: every shell keeps
// its own faces and gains the ones cut from them.
TEST_F(SolidValidationTest, FacesCutInAnEarlierShellJoinThatShell) {
  Test_block block(64);
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
  const Brep_fixture_ids torus = add_validation_solid(block, validation_fixture("torus"));
  add_face_as_shell(block, ids.solid, torus.faces[0]);
  ASSERT_EQ(validate_solids(block.block(), ids.solid), 0);
  const BREPSOL* s = brep_solid_record(block.block(), ids.solid);
  ASSERT_EQ(s->nshells, 2);
  EXPECT_EQ(s->nfaces[0], static_cast<int>(ids.faces.size()) + 1);
  EXPECT_EQ(s->nfaces[1], 4);
  EXPECT_EQ(std::vector<int>(s->faceid, s->faceid + 3), ids.faces);
  EXPECT_EQ(s->faceid[4], torus.faces[0]);
  for (int k = 0; k < sum_counts(s->nfaces, s->nshells); ++k) {
    const FACE* f = face_of(block, s->faceid[k]);
    ASSERT_NE(f, nullptr) << k;
    EXPECT_EQ(f->solid, ids.solid);
  }
}
