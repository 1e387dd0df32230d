// The B-rep preparation driver: what it hands back for the fixtures of the
// table (nothing for a solid of planes and lines, a prepared copy when an
// edge was divided), what it changes in the caller's own slots (swept
// surfaces with a corner, closed psurface faces), its refusal of an invalid
// face and the size of the block it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_boxes.h"
#include "psbody/repairs/brep_preparation.h"
#include "geometry/primitives/kernel_preparation.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Brep_preparation : public Gcv_test {};

struct Prepared {
  int result = 0;
  int changed = -1;
  int slots = -7;
  GCO_block_struct block{nullptr, 0, 0, -1};
  ~Prepared() {
    if (block.gco_data != nullptr) free_gco_block(&block);
  }
};

void prepare(Test_block& b, int solid, Prepared& p) {
  p.result = prepare_brep(b.block(), solid, &p.changed, &p.block, &p.slots);
}

int type_of(const GCO_block_struct& b, int id) { return b.gco_data[id].header->entity_type; }

std::vector<int> uses_of(const FACE* f) { return std::vector<int>(f->edgeptr, f->edgeptr + sum_counts(f->nedges, f->ndom)); }

TEST_F(Brep_preparation, solid_of_planes_and_lines_needs_nothing) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  const int count = b.count();
  Prepared p;
  prepare(b, ids.solid, p);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.changed, 0);
  EXPECT_EQ(p.block.gco_data, nullptr);
  EXPECT_EQ(p.slots, -7);
  EXPECT_EQ(b.count(), count);
}

TEST_F(Brep_preparation, invalid_face_is_refused_before_any_copy) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  b[ids.faces[2]].he_id = -1;
  Prepared p;
  prepare(b, ids.solid, p);
  EXPECT_EQ(p.result, -1);
  EXPECT_EQ(p.changed, 0);
  EXPECT_EQ(p.block.gco_data, nullptr);
  const std::string expected = "Error: brep face[2] (" + std::to_string(ids.faces[2]) + ") is invalid\n";
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

// Closed psurface faces are finished in the block that is handed on: a
// quarter of the rounded tube (period 7), which needs no copy, is trimmed
// in the caller's slots to its box, kept at the range start and 0.1 % of
// the period added at the far end; the full tube, whose closed rings are
// divided in the copy, loses its seam edge there.
TEST_F(Brep_preparation, closed_psurface_faces_finished_in_place) {
  {
    Test_block b;
    auto* tube = static_cast<PSURFACE*>(surface_fixtures::rounded_tube_psurface());
    const Brep_fixture_ids ids = prep_fixtures::add_psurface_patch(b, tube, {0.1, 0, 1.85, 1});
    Prepared p;
    prepare(b, ids.solid, p);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.changed, 0);
    EXPECT_GT(p.slots, 0);
    double box[4];
    get_psurface_extents(static_cast<PSURFACE*>(b[ids.surfaces[0]].entity), box);
    EXPECT_NEAR(box[2] - box[0], 1.85 + 0.007, 1e-9);
    EXPECT_EQ(join_faults(prep_fixtures::preparation_faults(b.block(), ids.solid)), "");
  }
  {
    Test_block b;
    auto* tube = static_cast<PSURFACE*>(surface_fixtures::rounded_tube_psurface());
    const Brep_fixture_ids ids = prep_fixtures::add_psurface_patch(b, tube, {0, 0, 7, 1}, true);
    // Its closed rings are divided in the copy, which then comes back.
    Prepared p;
    prepare(b, ids.solid, p);
    EXPECT_EQ(p.result, 0);
    ASSERT_EQ(p.changed, 1);
    const BREPSOL* s = static_cast<BREPSOL*>(p.block.gco_data[0].entity);
    const FACE* f = static_cast<FACE*>(p.block.gco_data[s->faceid[0]].entity);
    std::vector<int> uses = uses_of(f);
    EXPECT_EQ(uses.size(), 4u);  // two halves of each ring, no seam
    std::sort(uses.begin(), uses.end());
    EXPECT_EQ(std::adjacent_find(uses.begin(), uses.end()), uses.end());
    EXPECT_EQ(f->ndom, 2);
    Brep_check_options options;
    options.uv_loops = false;
    EXPECT_EQ(join_faults(check_brep_consistency(&p.block, 0, options)), "");
    EXPECT_EQ(join_faults(prep_fixtures::preparation_faults(&p.block, 0)), "");
  }
}

// A cylinder solid whose side face runs across the surface's seam line is
// fitted in the caller's slots: the side face, round the whole period,
// loses its seam edge; as its curves are arcs and lines, nothing needs a
// copy.
TEST_F(Brep_preparation, full_cylinder_face_loses_its_seam_edge) {
  Test_block b;
  const Brep_fixture_ids ids = prep_fixtures::add_seam_crossing_cylinder(b);
  const int seam = ids.edges[0];
  Prepared p;
  prepare(b, ids.solid, p);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.changed, 0);
  const FACE* side = static_cast<FACE*>(b[ids.faces[0]].entity);
  const std::vector<int> uses = uses_of(side);
  EXPECT_EQ(std::count(uses.begin(), uses.end(), seam), 0);
  EXPECT_EQ(side->ndom, 2);
  Brep_check_options options;
  options.uv_loops = false;
  EXPECT_EQ(join_faults(check_brep_consistency(b.block(), ids.solid, options)), "");
}

// A sphere whose one face runs from pole to pole along a seam meridian,
// and a torus whose one face is bounded by a meridian and the outer
// equator, each used twice: taking the seams out leaves nothing for the
// face to bound (vertex loops at the sphere's poles, the equator alone on
// both sides of the torus's tube).  Those go with their edges and
// vertices, so that each face covers its surface whole (as the kernel's own
// sphere and torus do), whether or not a copy comes back.
TEST_F(Brep_preparation, seamed_sphere_and_torus_faces_cover_their_surfaces) {
  struct Row {
    const char* name;
    Brep_fixture_ids (*add)(Test_block&);
    int surface;
  };
  const Row rows[] = {{"sphere", [](Test_block& b) { return add_seamed_sphere_brep(b, 3.0); }, GCO_SPHERE},
                      {"torus", [](Test_block& b) { return add_torus_brep(b, 5.0, 1.5); }, GCO_TORUS}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const Brep_fixture_ids ids = row.add(b);
    Prepared p;
    prepare(b, ids.solid, p);
    ASSERT_EQ(p.result, 0);
    GCO_block_struct* out = p.changed == 1 ? &p.block : b.block();
    const int solid = p.changed == 1 ? 0 : ids.solid;
    const BREPSOL* s = static_cast<const BREPSOL*>(out->gco_data[solid].entity);
    ASSERT_EQ(s->nshells, 1);
    ASSERT_EQ(s->nfaces[0], 1);
    const FACE* f = static_cast<const FACE*>(out->gco_data[s->faceid[0]].entity);
    EXPECT_EQ(f->ndom, 0);
    for (int id = 0; id < out->num_ents; ++id) {
      const HEntity_definition& slot = out->gco_data[id];
      if (slot.header == nullptr) continue;
      EXPECT_NE(slot.header->entity_type, GCO_EDGE) << id;
      EXPECT_NE(slot.header->entity_type, GCO_VERTEX) << id;
    }
    EXPECT_EQ(f->solid, solid);
    EXPECT_EQ(out->gco_data[f->surfid].header->entity_type, row.surface);
  }
}

// The tabulated cylinder with a cornered generator becomes a psurface in
// the caller's slot; in the copy its face is split at the corner and its
// two cornered edges divided there, so the copy comes back, sound, with
// two faces clear of the corner.  The creased psurface face splits in two
// as well, both faces with its attributes and its he_id.
TEST_F(Brep_preparation, cornered_faces_come_back_split) {
  struct Row {
    const char* name;
    bool tcylinder;
  };
  for (const Row& row : {Row{"tabulated cylinder", true}, Row{"creased psurface", false}}) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const Brep_fixture_ids ids =
        row.tcylinder ? prep_fixtures::add_cornered_tcylinder_sheet(b) : add_creased_psurface_sheet(b);
    Prepared p;
    prepare(b, ids.solid, p);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(type_of(*b.block(), ids.surfaces[0]), GCO_PSURFACE);
    ASSERT_EQ(p.changed, 1);
    ASSERT_NE(p.block.gco_data, nullptr);
    EXPECT_EQ(p.slots, p.block.n_alloc);
    EXPECT_EQ(type_of(p.block, 0), GCO_OPENSOL);
    const BREPSOL* s = static_cast<BREPSOL*>(p.block.gco_data[0].entity);
    ASSERT_EQ(s->nshells, 1);
    ASSERT_EQ(s->nfaces[0], 2);
    for (int k = 0; k < 2; ++k) {
      const int face = s->faceid[k];
      EXPECT_EQ(type_of(p.block, face), GCO_FACE);
      EXPECT_EQ(type_of(p.block, static_cast<FACE*>(p.block.gco_data[face].entity)->surfid), GCO_PSURFACE);
      if (!row.tcylinder) {
        EXPECT_EQ(p.block.gco_data[face].he_id, creased_face_he_id);
        const ATTRIBUTES* a = p.block.gco_data[face].attributes;
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->count, 1);
        EXPECT_EQ(a->items[0].code, creased_face_attribute);
      }
    }
    Brep_check_options options;
    options.tolerance = 1e-6;
    options.uv_loops = false;
    EXPECT_EQ(join_faults(check_brep_consistency(&p.block, 0, options)), "");
    EXPECT_EQ(join_faults(prep_fixtures::preparation_faults(&p.block, 0)), "");
  }
}

// A degree-1 psurface of 320 x 320 poles: every interior knot is a corner
// in both directions, the estimate passes 500000 and the spare slots stop
// at 1000000.
TEST_F(Brep_preparation, estimate_above_half_a_million_gives_a_million_spares) {
  const int n = 320;
  std::vector<double> poles;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), 0, 1});
  std::vector<double> knots;
  for (int i = 0; i < n; ++i) knots.push_back(i);
  const double origin[3] = {0, 0, 0};
  auto* ps = create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(n), short(n), poles.data(), 0.0,
                             knots.data(), knots.data(), origin, short(0), short(0), short(0), short(0), short(0),
                             short(0), short(0));
  Test_block b;
  const Brep_fixture_ids ids = prep_fixtures::add_psurface_patch(b, ps, {0.5, 0.5, 1.5, 1.5});
  const int copied = b.count() - ids.solid;  // the solid and all it uses
  Prepared p;
  prepare(b, ids.solid, p);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.slots, copied + 1000000);
}

}  // namespace

namespace {

// The split of a face along an iso line hands back the faces it made: one
// for a line across the face, none for a line beside it.
TEST_F(Brep_preparation, face_split_ids_are_handed_back) {
  struct Row {
    const char* name;
    int direction;
    double at;
    int made;
  };
  for (const Row& row : {Row{"across in u", 1, 1.5, 1}, Row{"across in v", 2, 1.0, 1}, Row{"beside", 1, 3.5, 0}}) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const Brep_fixture_ids ids = add_split_sheet(b);
    int count = -1;
    std::vector<int> made = {-5};
    EXPECT_EQ(get_int_list_copy(b.block(), ids.faces[0], row.direction, row.at, &count, made), 0);
    EXPECT_EQ(count, row.made);
    ASSERT_EQ(static_cast<int>(made.size()), row.made);
    for (int id : made) {
      EXPECT_EQ(b[id].header->entity_type, GCO_FACE);
      EXPECT_NE(id, ids.faces[0]);
    }
  }
}

}  // namespace

namespace {

// Carrying a cubic on past an end is refused when its end polygon turns
// back hard enough over the distance; quadratics, parameters inside the
// range and polygons that open outward are always accepted.
TEST_F(Brep_preparation, pcurve_extension_table) {
  using Poles = std::vector<std::vector<double>>;
  const Poles bending = {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 1, 0, 1}, {4, 1, 0, 1}};
  const Poles opening = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}};
  Poles reversed(bending.rbegin(), bending.rend());
  struct Row {
    const char* name;
    int degree;
    Poles poles;
    double x;
    int result;
  };
  const Row rows[] = {
      // |D2| p (p - 1) (c - x) / (a - c) against 0.95 p |D1|: the limit lies
      // at c - x = 2.85 / (6 sqrt 2) = 0.336.
      {"a little before the start", 3, bending, -0.3, 0},
      {"far before the start", 3, bending, -0.4, -1},
      {"far after the end", 3, reversed, 1.4, -1},
      {"a little after the end", 3, reversed, 1.3, 0},
      {"inside", 3, bending, 0.5, 0},
      {"polygon opening outward", 3, opening, -10, 0},
      {"quadratic", 2, {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 1, 0, 1}}, -10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<double> knots(static_cast<size_t>(row.degree), 0.0);
    knots.insert(knots.end(), static_cast<size_t>(row.degree), 1.0);
    PCURVE* c = curve_fixtures::nurbs_pcurve(row.degree, row.poles, knots);
    EXPECT_EQ(check_pcurve_extension(c, row.x), row.result);
    free_pcurve(&c);
  }
}

// An arc edge that stops short of its end vertex is carried on past it by
// as much again; one that reaches both vertices keeps its angles.
TEST_F(Brep_preparation, edge_curves_reach_their_vertices) {
  struct Row {
    const char* name;
    double end_vertex_angle;
    double expected_end;
  };
  const double quarter = M_PI / 2;
  for (const Row& row : {Row{"short of its vertex", quarter + 0.1, quarter + 0.2}, Row{"at its vertex", quarter, quarter}}) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const double centre[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int arc = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.0, 0.0, quarter, frame));
    const double p0[3] = {1, 0, 0};
    const double p1[3] = {std::cos(row.end_vertex_angle), std::sin(row.end_vertex_angle), 0};
    const int edge_id = b.count() + 2;
    const int list[1] = {edge_id};
    const int v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 0, 1, list));
    const int v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 0, 1, list));
    const int faces[2] = {-1, -1}, verts[2] = {v0, v1};
    ASSERT_EQ(b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, arc, 0, faces, verts)), edge_id);
    EXPECT_EQ(extend_edge_curves_to_vertex(b.block(), v0), 0);
    EXPECT_EQ(extend_edge_curves_to_vertex(b.block(), v1), 0);
    const CONIC* c = static_cast<CONIC*>(b[arc].entity);
    EXPECT_NEAR(c->start_angle, 0.0, 1e-9);
    EXPECT_NEAR(c->end_angle, row.expected_end, 1e-7);
  }
}

}  // namespace

namespace {

// The check of prepared faces sees a face across a corner knot of its
// psurface, and a face that keeps to one side of it as sound.
TEST_F(Brep_preparation, the_check_of_prepared_faces_sees_a_face_across_a_corner) {
  Test_block b;
  const Brep_fixture_ids creased = add_creased_psurface_sheet(b);
  const std::vector<std::string> faults = prep_fixtures::preparation_faults(b.block(), creased.solid);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("across the corner knot 1"), std::string::npos) << faults[0];
  auto* tube = static_cast<PSURFACE*>(surface_fixtures::rounded_tube_psurface());
  const Brep_fixture_ids quarter = prep_fixtures::add_psurface_patch(b, tube, {0.1, 0, 1.85, 1});
  EXPECT_EQ(join_faults(prep_fixtures::preparation_faults(b.block(), quarter.solid)), "");
}

}  // namespace

namespace {

// Swept surfaces whose curve has a corner become psurfaces in their own
// slot (a tabulated cylinder then gives the psurface's piece counts, a
// surface of revolution none); without a corner they stay as they are.
TEST_F(Brep_preparation, swept_surfaces_with_a_corner_become_psurfaces_in_place) {
  struct Row {
    const char* name;
    int type;
    bool corner;
    int after, nu, nv;
  };
  const Row rows[] = {
      {"tabulated cylinder with a corner", GCO_TCYLINDER, true, GCO_PSURFACE, 2, 1},
      {"tabulated cylinder of an arc", GCO_TCYLINDER, false, GCO_TCYLINDER, 0, 0},
      {"surface of revolution with a corner", GCO_SREVOLUTION, true, GCO_PSURFACE, 0, 0},
      {"surface of revolution of a line", GCO_SREVOLUTION, false, GCO_SREVOLUTION, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block b;
    void* record = nullptr;
    if (row.type == GCO_TCYLINDER) {
      TCYLINDER* t = prep_fixtures::cornered_tcylinder();
      if (!row.corner) {
        const double centre[3] = {0, 0, 0};
        const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
        CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 2.5, frame);
        free_generator(&t->generator);
        void* r = arc;
        t->generator = create_generator(GENERATOR_MODE_COPY, GCO_CONIC, &r);
        free_conic(&arc);
      }
      record = t;
    } else {
      record = row.corner ? prep_fixtures::cornered_srevolution() : surface_fixtures::line_srevolution();
    }
    const int surface = b.add(row.type, record);
    const int face = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 0, 0, 1));
    int nu = -1, nv = -1;
    const int r = row.type == GCO_TCYLINDER ? prepare_tcylinder_surface(b.block(), face, &nu, &nv)
                                             : prepare_srevolution_surface(b.block(), face, &nu, &nv);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b[surface].header->entity_type, row.after);
    EXPECT_EQ(nu, row.nu);
    EXPECT_EQ(nv, row.nv);
    // The wrong surface type is refused.
    const int other = row.type == GCO_TCYLINDER ? prepare_srevolution_surface(b.block(), face, &nu, &nv)
                                                 : prepare_tcylinder_surface(b.block(), face, &nu, &nv);
    EXPECT_EQ(other, -1);
  }
}

}  // namespace
