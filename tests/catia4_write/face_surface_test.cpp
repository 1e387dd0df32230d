// Faces on tabulated cylinders and surfaces of revolution, and faces whose
// edges run along strings and conics, written as CATIA V4 elements and
// read back: the read face's surface and boundary measured against the
// surface's own formula.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/preparation/face_checks.h"
#include "catia4/write/preparation/surface_conversions.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/elements/swept_surface_elements.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/grid_faces.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

class Face_surface_test : public Catia4_write_test {};

using Uv = std::array<double, 2>;
using c4w::Vec3;

using c4w::segment;

STRING* line_string(const Vec3& a, const Vec3& b) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}

// The surfaces, each with its formula (written independently of the
// writer's evaluation).
struct Surface_case {
  const char* name;
  std::function<int(Test_block&)> add;          // the surface slot
  std::function<Vec3(const Uv&)> at;            // the point at (u, v)
  std::function<double(const Vec3&)> off;       // a point's distance from the surface
  // The model-space curve of the edge from p to q (a line or arc of the
  // surface): its slot.
  std::function<int(Test_block&, const Uv&, const Uv&)> edge_curve;
  std::vector<Uv> corners;                      // the face, counter-clockwise in (u, v)
};

constexpr double kRadius = 10;

// A tabulated cylinder: the arc of radius 10 about the z axis from angle 0
// to 2 swept along 20 in z; (u, v) at angle u, height 20 v.
int add_tcylinder(Test_block& b) {
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, 0};
  void* arc = create_conic(CONIC_MODE_ARC, centre, kRadius, 0.0, 2.0, orient);
  void* directrix = line_string({0, 0, 0}, {0, 0, 20});
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, static_cast<int>(GCO_STRING), &directrix,
                                  static_cast<int>(GCO_CONIC), &arc);
  free_generator_entity(GCO_STRING, &directrix);
  free_generator_entity(GCO_CONIC, &arc);
  const int id = b.add(GCO_TCYLINDER, t);
  b[id].header->usage = 's';
  return id;
}

// A surface of revolution: the line from (10, 0, 0) to (15, 0, 20) turned
// about the z axis from 0 to 3; (u, v) at radius 10 + 5 u, height 20 u,
// angle v.
int add_srevolution(Test_block& b) {
  STRING* axis = line_string({0, 0, 0}, {0, 0, 1});
  void* profile = line_string({10, 0, 0}, {15, 0, 20});
  GENERATOR* g = create_generator(GENERATOR_MODE_COPY, static_cast<int>(GCO_STRING), &profile);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 3.0, &axis, &g);
  free_string(&axis);
  free_generator(&g);
  free_generator_entity(GCO_STRING, &profile);
  const int id = b.add(GCO_SREVOLUTION, s);
  b[id].header->usage = 's';
  return id;
}

int add_support(Test_block& b, int type, void* record) {
  const int id = b.add(type, record);
  b[id].header->usage = 's';
  return id;
}

// An arc of radius r about the z axis at height z from angle a to b.
int add_arc(Test_block& b, double r, double z, double a, double e) {
  const int id = c4w::add_conic(b, 'a', {0, 0, z}, {1, 0, 0}, {0, 1, 0}, 0, r, r, std::min(a, e), std::max(a, e));
  b[id].header->usage = 's';
  return id;
}

std::vector<Surface_case> surface_cases() {
  std::vector<Surface_case> cases;
  Surface_case t;
  t.name = "a face on a tabulated cylinder";
  t.add = add_tcylinder;
  t.at = [](const Uv& p) { return Vec3{kRadius * std::cos(p[0]), kRadius * std::sin(p[0]), 20 * p[1]}; };
  t.off = [](const Vec3& x) { return std::fabs(std::hypot(x[0], x[1]) - kRadius); };
  t.edge_curve = [at = t.at](Test_block& b, const Uv& p, const Uv& q) {
    if (p[1] == q[1]) return add_arc(b, kRadius, 20 * p[1], p[0], q[0]);
    return add_support(b, GCO_STRING, line_string(at(p), at(q)));
  };
  t.corners = {{0.25, 0.1}, {1.75, 0.1}, {1.75, 0.9}, {0.25, 0.9}};
  cases.push_back(t);
  Surface_case s;
  s.name = "a face on a surface of revolution";
  s.add = add_srevolution;
  s.at = [](const Uv& p) {
    const double r = 10 + 5 * p[0];
    return Vec3{r * std::cos(p[1]), r * std::sin(p[1]), 20 * p[0]};
  };
  s.off = [](const Vec3& x) {
    return std::fabs(std::hypot(x[0], x[1]) - (10 + 5 * x[2] / 20)) * 20 / std::hypot(20, 5);
  };
  s.edge_curve = [at = s.at](Test_block& b, const Uv& p, const Uv& q) {
    if (p[0] == q[0]) return add_arc(b, 10 + 5 * p[0], 20 * p[0], p[1], q[1]);
    return add_support(b, GCO_STRING, line_string(at(p), at(q)));
  };
  s.corners = {{0.1, 0.3}, {0.9, 0.3}, {0.9, 2.6}, {0.1, 2.6}};
  cases.push_back(s);
  return cases;
}

struct Built {
  int face = 0;
  std::vector<int> edges, vertices;
};

// One face of one loop through the corners on the surface, its edges'
// model curves made by `edge_curve`.
Built add_face(Test_block& b, int surface, const Surface_case& c) {
  const std::vector<Uv>& corners = c.corners;
  const int n = static_cast<int>(corners.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, n, 1);
  Built built;
  built.face = b.add(GCO_FACE, f);
  for (const Uv& p : corners) {
    const Vec3 x = c.at(p);
    built.vertices.push_back(b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, x.data(), 0, 0, nullptr)));
  }
  f->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    const Uv& p = corners[static_cast<std::size_t>(k)];
    const Uv& q = corners[static_cast<std::size_t>((k + 1) % n)];
    const int curve = c.edge_curve(b, p, q);
    // An arc runs from its lower angle: the use runs against it when the
    // face goes the other way.
    int direction = 1;
    if (b[curve].header->entity_type == GCO_CONIC) {
      const std::size_t changing = p[0] != q[0] ? 0 : 1;
      direction = q[changing] > p[changing] ? 1 : -1;
    }
    const int faceid[2] = {built.face, -1};
    const int vertid[2] = {built.vertices[static_cast<std::size_t>(direction > 0 ? k : (k + 1) % n)],
                           built.vertices[static_cast<std::size_t>(direction > 0 ? (k + 1) % n : k)]};
    const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faceid, vertid));
    built.edges.push_back(edge);
    f->edgeptr[k] = edge;
    f->direction[k] = direction;
    f->edgecurve[k] = segment({p[0], p[1], 0}, {q[0], q[1], 0});
  }
  for (int k = 0; k < n; ++k) {
    const int v = built.vertices[static_cast<std::size_t>(k)];
    const int edges[2] = {built.edges[static_cast<std::size_t>((k + n - 1) % n)],
                          built.edges[static_cast<std::size_t>(k)]};
    VERTEX* old = static_cast<VERTEX*>(b[v].entity);
    b[v].entity = create_vertex(CREATE_VERTEX_FULL, old->org, 0, 2, edges);
    free_vertex(&old);
  }
  return built;
}

// The (u, v) of a model point by the surface's formula.
Uv uv_on(const Surface_case& c, const Vec3& x) {
  const double angle = std::atan2(x[1], x[0]);
  return std::string(c.name).find("cylinder") != std::string::npos ? Uv{angle, x[2] / 20} : Uv{x[2] / 20, angle};
}

// The distance in (u, v) of a point from the boundary of the corners' box.
double off_boundary(const std::vector<Uv>& corners, const Uv& p) {
  const double u0 = corners[0][0], u1 = corners[2][0], v0 = corners[0][1], v1 = corners[2][1];
  const double du = std::min(std::fabs(p[0] - u0), std::fabs(p[0] - u1));
  const double dv = std::min(std::fabs(p[1] - v0), std::fabs(p[1] - v1));
  const bool inside_u = p[0] >= u0 - 1e-6 && p[0] <= u1 + 1e-6, inside_v = p[1] >= v0 - 1e-6 && p[1] <= v1 + 1e-6;
  if (!inside_u || !inside_v) return 1e9;
  return std::min(du, dv);
}

struct Read_face {
  const FACE* face = nullptr;
  int slot = -1, edges = 0, vertices = 0;
  std::vector<Vec3> vertex_points;
};
Read_face read_face(const GCO_block_struct& read) {
  Read_face r;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (s.header == nullptr || s.entity == nullptr) continue;
    if (s.header->entity_type == GCO_FACE) {
      r.face = static_cast<const FACE*>(s.entity);
      r.slot = i;
    } else if (s.header->entity_type == GCO_EDGE) {
      ++r.edges;
    } else if (s.header->entity_type == GCO_VERTEX) {
      ++r.vertices;
      const VERTEX* v = static_cast<const VERTEX*>(s.entity);
      r.vertex_points.push_back({v->org[0], v->org[1], v->org[2]});
    }
  }
  return r;
}

double distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The read face against the written one: one loop of four uses, its
// surface on the written surface's formula, its boundary on the written
// boundary, running through the written corners in their order.
void expect_face_read_back(const Surface_case& c, GCO_block_struct& read) {
  const Read_face r = read_face(read);
  ASSERT_NE(r.face, nullptr);
  const FACE& f = *r.face;
  ASSERT_EQ(f.ndom, 1);
  ASSERT_EQ(f.nedges[0], 4);
  EXPECT_EQ(f.dirn, 1);
  EXPECT_EQ(r.edges, 4);
  EXPECT_EQ(r.vertices, 4);
  for (const Uv& corner : c.corners) {
    double nearest = 1e9;
    for (const Vec3& v : r.vertex_points) nearest = std::min(nearest, distance(v, c.at(corner)));
    EXPECT_LT(nearest, 1e-3);
  }
  // Each use from its start: the written corners in order, a turn of the
  // loop at most.
  std::vector<Vec3> starts;
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  for (int k = 0; k < 4; ++k) {
    PCURVE* curve = f.edgecurve[k];
    ASSERT_NE(curve, nullptr);
    for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
      double uv[3];
      ASSERT_EQ(eval_pcurve(curve, 1, &t, 1, uv), 0);
      for (int d = 0; d < 2; ++d) {
        lo[d] = std::min(lo[d], uv[d]);
        hi[d] = std::max(hi[d], uv[d]);
      }
      Vec3 x{};
      const double at[2] = {uv[0], uv[1]};
      ASSERT_EQ(eval_gco_surface(&read, f.surfid, 1, at, x.data()), 0);
      EXPECT_LT(c.off(x), 1e-3) << "use " << k << " t " << t;
      EXPECT_LT(off_boundary(c.corners, uv_on(c, x)), 1e-4) << "use " << k << " t " << t;
      if (t == 0) starts.push_back(x);
    }
  }
  std::size_t first = 0;
  for (std::size_t k = 1; k < 4; ++k)
    if (distance(starts[k], c.at(c.corners[0])) < distance(starts[first], c.at(c.corners[0]))) first = k;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_LT(distance(starts[(first + k) % 4], c.at(c.corners[k])), 1e-3) << k;
  // Inside: the surface over the loops' (u, v) box lies on the formula.
  for (double a : {0.25, 0.5, 0.75})
    for (double b : {0.25, 0.5, 0.75}) {
      const double at[2] = {lo[0] + a * (hi[0] - lo[0]), lo[1] + b * (hi[1] - lo[1])};
      Vec3 x{};
      ASSERT_EQ(eval_gco_surface(&read, f.surfid, 1, at, x.data()), 0);
      EXPECT_LT(c.off(x), 1e-3);
    }
}

}  // namespace

TEST_F(Face_surface_test, FacesOnSweptSurfacesReadBackOnTheirSurface) {
  for (const Surface_case& c : surface_cases())
    for (bool mvs : {false, true})
      for (int prepared : {0, 1, 2}) {
        SCOPED_TRACE(std::string(c.name) + (mvs ? " (MVS)" : " (AIX)") +
                     (prepared == 1 ? " prepared" : prepared == 2 ? " prepared, nurbs" : ""));
        Test_block b;
        c4w::add_design(b);
        const int surface = c.add(b);
        add_face(b, surface, c);
        c4rt::Options options;
        options.mvs = mvs;
        // Unprepared: the face writer's own patch grids on the swept
        // surfaces.  Prepared: the surfaces become psurfaces first, the
        // face's curves put on them; with "nurbs" a rational one is still
        // a face's polynomial surface.
        options.prepared = prepared > 0;
        options.nurbs = prepared == 2;
        GCO_block_struct read{nullptr, 0, 0, 1};
        ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("swept.model"), options, read), 0);
        expect_face_read_back(c, read);
        free_gco_block(&read);
      }
}

namespace {

int convert_to_psurface(GCO_block_struct* block, int surface, int mode) {
  return surface_to_psurface_catia(block, surface, mode);
}

// The largest distance, in the formula's (u, v), of the face's boundary
// from the box of its corners (sampled along every use), and of the
// boundary from the formula's surface.
std::pair<double, double> boundary_off(Test_block& b, int face_id, const Surface_case& c) {
  const FACE* f = static_cast<const FACE*>(b[face_id].entity);
  double off_box = 0, off_surface = 0;
  for (int k = 0; k < f->nedges[0]; ++k) {
    PCURVE* curve = f->edgecurve[k];
    if (!curve) return {1e9, 1e9};
    double r0 = 0, r1 = 0;
    get_pcurve_extents(curve, &r0, &r1);
    for (int step = 0; step <= 16; ++step) {
      const double t = r0 + (r1 - r0) * step / 16;
      double uv[3];
      if (eval_pcurve(curve, 1, &t, 0, uv) != 0) return {1e9, 1e9};
      Vec3 x{};
      const double at[2] = {uv[0], uv[1]};
      if (eval_gco_surface(b.block(), f->surfid, 1, at, x.data()) != 0) return {1e9, 1e9};
      off_surface = std::max(off_surface, c.off(x));
      off_box = std::max(off_box, off_boundary(c.corners, uv_on(c, x)));
    }
  }
  return {off_box, off_surface};
}

}  // namespace

TEST_F(Face_surface_test, FacesOnASurfaceOfRevolutionKeepTheirBoundariesWhenItBecomesAPsurface) {
  // The psurface's parameter along its rational arcs is not the angle: the
  // faces' curves are put on it through their model points.  Two faces
  // share the surface; one face alone on it as well.
  const Surface_case c = surface_cases()[1];
  Surface_case other = c;
  other.corners = {{0.2, 0.5}, {0.8, 0.5}, {0.8, 1.7}, {0.2, 1.7}};
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    Test_block b;
    c4w::add_design(b);
    const int surface = c.add(b);
    std::vector<std::pair<int, const Surface_case*>> faces{{add_face(b, surface, c).face, &c}};
    if (shared) faces.push_back({add_face(b, surface, other).face, &other});
    int errors = 0;
    Face_check_context context;
    context.convert = convert_to_psurface;
    context.model_dimension = 10000;
    EXPECT_EQ(check_faces_catia(b.block(), &errors, context), 0);
    EXPECT_EQ(errors, 0);
    for (const auto& [face, corners] : faces) {
      SCOPED_TRACE(face);
      ASSERT_NE(b[face].entity, nullptr);
      const FACE* f = static_cast<const FACE*>(b[face].entity);
      EXPECT_EQ(b[f->surfid].header->entity_type, GCO_PSURFACE);
      const auto [off_box, off_surface] = boundary_off(b, face, *corners);
      EXPECT_LT(off_box, 1e-6);
      EXPECT_LT(off_surface, 1e-6);
    }
  }
}

TEST_F(Face_surface_test, EdgesAlongStringsAndArcsWrittenAsTheirElements) {
  // With edge curves as elements the edges' lines and arcs are written once
  // each and join their edge curve's ring; the face reads back the same.
  const Surface_case c = surface_cases()[0];
  Test_block b;
  c4w::add_design(b);
  const int surface = c.add(b);
  add_face(b, surface, c);
  run_settings.catia4_writer.create_edge_curves = 1;
  GCO_block_struct read{nullptr, 0, 0, 1};
  const std::string path = temp_path("string_edges.model");
  ASSERT_EQ(c4rt::write_and_read(*b.block(), path, c4rt::Options{}, read), 0);
  expect_face_read_back(c, read);
  free_gco_block(&read);
}

TEST_F(Face_surface_test, SweptSurfacesAsPatchGrids) {
  struct Case {
    const char* name;
    int nu, nv, degree_u, degree_v;
  };
  const std::vector<Surface_case> surfaces = surface_cases();
  // The arc of two radians in two quarter-turn patches, straight along its
  // directrix; the line's one segment turned through three radians in two.
  const Case cases[2] = {{"tabulated cylinder", 2, 1, 9, 1}, {"surface of revolution", 1, 2, 1, 9}};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(cases[k].name);
    Test_block b;
    const int id = surfaces[k].add(b);
    Swept_patch_grid grid;
    std::vector<double> coefficients;
    ASSERT_EQ(fit_swept_patch_grid(b[id].header->entity_type, b[id].entity, grid, coefficients), 0);
    EXPECT_EQ(grid.nu, cases[k].nu);
    EXPECT_EQ(grid.nv, cases[k].nv);
    EXPECT_EQ(grid.degree_u, cases[k].degree_u);
    EXPECT_EQ(grid.degree_v, cases[k].degree_v);
    // Every patch at inner points against the formula, in its share of the
    // parameter box.
    const int cu = grid.degree_u + 1, cv = grid.degree_v + 1;
    for (int i = 0; i < grid.nu; ++i)
      for (int j = 0; j < grid.nv; ++j)
        for (double s : {0.13, 0.5, 0.91})
          for (double t : {0.07, 0.44, 0.86}) {
            const double* c = coefficients.data() + 3 * static_cast<std::size_t>(cu * cv) * (i * grid.nv + j);
            Vec3 x{0, 0, 0};
            for (int bb = 0; bb < cv; ++bb)
              for (int a = 0; a < cu; ++a)
                for (int d = 0; d < 3; ++d)
                  x[static_cast<std::size_t>(d)] += c[3 * (bb * cu + a) + d] * std::pow(s, a) * std::pow(t, bb);
            const Uv uv = {grid.u0 + (grid.u1 - grid.u0) * (i + s) / grid.nu,
                           grid.v0 + (grid.v1 - grid.v0) * (j + t) / grid.nv};
            EXPECT_LT(distance(x, surfaces[k].at(uv)), 1e-4);
          }
  }
  // A directrix of two sections' worth of points is no tabulated cylinder
  // the grid takes.
  Test_block b;
  const int id = surfaces[0].add(b);
  TCYLINDER* t = static_cast<TCYLINDER*>(b[id].entity);
  STRING* bent = static_cast<STRING*>(t->directrix->gen_entity);
  const double more[3] = {5, 5, 30};
  modify_string(&bent, 1, 1, more);
  t->directrix->gen_entity = bent;
  Swept_patch_grid grid;
  std::vector<double> coefficients;
  EXPECT_EQ(fit_swept_patch_grid(GCO_TCYLINDER, t, grid, coefficients), -1);
}

namespace {

// The type and layer of every entry written from entry position `from` on.
struct Written_entry {
  int type, layer;
};
std::vector<Written_entry> entries_from(int from) {
  std::vector<Written_entry> out;
  for (int at = from; at < writer_state().entry_position;) {
    uint32_t w[3] = {0, 0, 0};
    if (read_model_words(STREAM_ENTRY, 2 * at - 1, 3, w) != 0 || (w[0] >> 16) == 0) break;
    out.push_back({static_cast<int>(w[1] >> 24), static_cast<int>((w[2] >> 8) & 0xFF)});
    at += static_cast<int>(w[0] >> 16);
  }
  return out;
}

// The type of the geometry entry of a curve element (its container's).
int geometry_type(int element) {
  uint32_t entry = 0, link = 0, type = 0;
  read_model_word(STREAM_DATA, 2 * element - 1, entry);
  entry &= 0xFFFFFF;
  read_model_word(STREAM_ENTRY, 2 * static_cast<int>(entry) - 1 + 11, link);
  link &= 0xFFFFFF;
  read_model_word(STREAM_ENTRY, 2 * static_cast<int>(link) - 1 + 1, type);
  return static_cast<int>(type >> 24);
}

}  // namespace

TEST_F(Face_surface_test, EdgeCurveElementsByTheCurvesKind) {
  constexpr int kConic = 248, kSpline = 247, kLine = 0xF6, kPoint = 1;
  struct Case {
    const char* name;
    int solid_mode;
    bool no_conic_edges;
    int centre_layer;  // "conic_centers", -1 not given
    bool far;          // the arc's centre beyond the model's size
    int type;          // of the curve's geometry entry
    bool centre;       // a point written on the centre layer
  };
  const std::vector<Case> cases = {
      {"an arc", 0, false, -1, false, kConic, false},
      {"an arc of a solid", 2, false, -1, false, kConic, false},
      {"an arc without conic edges, no solid", 0, true, 7, false, kConic, false},
      {"an arc of a solid without conic edges", 2, true, -1, false, kSpline, false},
      {"the same with the conic centres", 2, true, 7, false, kSpline, true},
      {"an arc beyond the model", 0, false, 7, true, kSpline, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("edge_curves.model"), "EDGES", false));
    Test_block b;
    const double far = 2 * writer_state().model_dimension;
    const int arc = c4w::add_conic(b, 'a', {c.far ? far : 3, 4, 5}, {1, 0, 0}, {0, 1, 0}, 0, 10, 10, 0.5, 2.0,
                                   c4w::on_layer(2));
    run_settings.catia4_writer.no_conic_edges = c.no_conic_edges ? 1 : 0;
    run_settings.catia4_writer.conic_centers = c.centre_layer >= 0 ? 1 : 0;
    run_settings.catia4_writer.conic_layer = c.centre_layer;
    writer_state().solid_mode = c.solid_mode;
    set_current_layer(3);
    open_progress();
    const int from = writer_state().entry_position;
    int elements[2] = {0, 0};
    ASSERT_EQ(wr_edge_curve_catia(*b.block(), arc, 1, elements), 0);
    ASSERT_GT(elements[0], 0);
    EXPECT_EQ(geometry_type(elements[0]), c.type);
    const std::vector<Written_entry> written = entries_from(from);
    int points = 0;
    for (const Written_entry& e : written)
      if (e.type == kPoint) {
        ++points;
        EXPECT_EQ(e.layer, 7);
      }
    EXPECT_EQ(points, c.centre ? 1 : 0);
    EXPECT_EQ(progress_text().find("Warn: Found conic on invalid plane converting to pcurve") != std::string::npos,
              c.far);
    writer_state().solid_mode = 0;
  }
  // A two-point string as a line, either way; a point is no edge curve.
  ASSERT_TRUE(c4w::open_empty_model(temp_path("string_edges.model"), "EDGES", false));
  Test_block b;
  const int line = c4w::add_string(b, {{{0, 0, 0}, {10, 0, 0}}});
  for (int sense : {1, -1}) {
    int elements[2] = {0, 0};
    ASSERT_EQ(wr_edge_curve_catia(*b.block(), line, sense, elements), 0);
    EXPECT_EQ(geometry_type(elements[0]), kLine);
  }
  // The string itself keeps its direction.
  const STRING* s = static_cast<const STRING*>(b[line].entity);
  EXPECT_EQ(s->sections[0].points[0].x, 0);
  const int point = c4w::add_point(b, {1, 2, 3});
  int elements[2] = {0, 0};
  EXPECT_EQ(wr_edge_curve_catia(*b.block(), point, 1, elements), -1);
}

TEST_F(Face_surface_test, RationalEdgesOnPlanesBecomeArcs) {
  // A half disc on the plane z = 0: a line and a rational half circle of
  // radius 5 in (u, v), which the writer replaces by its arc's polynomial
  // curve.
  ASSERT_TRUE(c4w::open_empty_model(temp_path("plane_arc.model"), "ARC", false));
  Test_block b;
  const int plane = c4w::add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double h = std::sqrt(0.5);
  const std::vector<std::array<double, 4>> poles = {
      {5, 0, 0, 1}, {5, 5, 0, h}, {0, 5, 0, 1}, {-5, 5, 0, h}, {-5, 0, 0, 1}};
  const int half = c4w::add_pcurve(b, 'n', 2, poles, {0, 0, 1, 1, 2, 2}, true);
  PCURVE* uv_half = copy_pcurve(reinterpret_cast<PCURVE**>(&b[half].entity));
  const int chord = b.add(GCO_PCURVE, segment({-5, 0, 0}, {5, 0, 0}));
  FACE* f = create_face(CREATE_FACE_FULL, 0, plane, 1, 2, 1);
  const int face = b.add(GCO_FACE, f);
  const double ends_at[2][3] = {{5, 0, 0}, {-5, 0, 0}};
  const int v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends_at[0], 0, 0, nullptr));
  const int v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, ends_at[1], 0, 0, nullptr));
  const int faceid[2] = {face, -1};
  const int ends[2][2] = {{v0, v1}, {v1, v0}};
  f->nedges[0] = 2;
  f->edgeptr[0] = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, half, 1, faceid, ends[0]));
  f->edgeptr[1] = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, chord, 1, faceid, ends[1]));
  f->direction[0] = f->direction[1] = 1;
  f->edgecurve[0] = uv_half;
  f->edgecurve[1] = segment({-5, 0, 0}, {5, 0, 0});
  int elements[2] = {0, 0};
  ASSERT_EQ(wr_face_catia(*b.block(), face, 0, elements), 0);
  const PCURVE* written = f->edgecurve[0];
  ASSERT_NE(written, nullptr);
  EXPECT_NE(written->rational, 1);
  for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    double p[3];
    ASSERT_EQ(eval_pcurve(const_cast<PCURVE*>(written), 1, &t, 1, p), 0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-4);
    EXPECT_GE(p[1], -1e-9);
  }
  // The line stays as it was.
  EXPECT_EQ(f->edgecurve[1]->npoints, 2);
}

TEST_F(Face_surface_test, EntityMessagesNameTheFacesSurfaceAndEdges) {
  const Surface_case c = surface_cases()[0];
  ASSERT_TRUE(c4w::open_empty_model(temp_path("messages.model"), "MESSAGES", false));
  Test_block b;
  const int surface = c.add(b);
  const Built built = add_face(b, surface, c);
  run_settings.ent_messages = 1;
  open_progress();
  int elements[2] = {0, 0};
  ASSERT_EQ(wr_face_catia(*b.block(), built.face, 0, elements), 0);
  const std::string text = progress_text();
  char line[160];
  std::snprintf(line, sizeof line, "gco id %d he_id %d catia id ", surface, b[surface].he_id);
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t from = at + std::string(line).size();
  const std::string rest = text.substr(from, text.find('\n', at) - from);
  // The surface element's identifier.
  EXPECT_NE(rest.find(" ident *SUR1  ***face surface"), std::string::npos) << rest;
  for (int edge : built.edges) {
    std::snprintf(line, sizeof line, "gco id %d he_id %d catia id ", edge, b[edge].he_id);
    const std::size_t e = text.find(line);
    ASSERT_NE(e, std::string::npos) << text;
    EXPECT_NE(text.substr(e, text.find('\n', e) - e).find("***face edge"), std::string::npos);
  }
}

TEST_F(Face_surface_test, WrittenEdgeCurvesGiveBackTheirElementsAndDisplayCount) {
  reset_written_edge_curves();
  const int first[2] = {40, 0}, later[2] = {52, 61};
  ASSERT_EQ(record_edge_curve_element(7, first, 30), 0);
  ASSERT_EQ(record_edge_curve_element(9, first, 11), 0);
  ASSERT_EQ(record_edge_curve_element(7, later, 45), 0);
  int elements[2] = {0, 0}, points = 0;
  // The curve's last row.
  ASSERT_TRUE(find_edge_curve_element(7, elements, &points));
  EXPECT_EQ(elements[0], 52);
  EXPECT_EQ(elements[1], 61);
  EXPECT_EQ(points, 45);
  EXPECT_FALSE(find_edge_curve_element(8, elements, &points));
  // Under a solide the solid copy decides.
  writer_state().solid_mode = 3;
  points = 0;
  EXPECT_FALSE(find_edge_curve_element(9, elements, &points));
  EXPECT_EQ(points, 0);
  EXPECT_TRUE(find_edge_curve_element(7, elements, &points));
  writer_state().solid_mode = 0;
  reset_written_edge_curves();
  EXPECT_FALSE(find_edge_curve_element(7, elements, &points));
}

TEST_F(Face_surface_test, EdgeCurveElementsGiveTheirSolidCopy) {
  constexpr int kSpline = 247;
  for (int mode : {0, 2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("copies.model"), "COPIES", false));
    Test_block b;
    const int curve = b.add(GCO_PCURVE, segment({0, 0, 0}, {30, 0, 0}));
    writer_state().solid_mode = mode;
    int elements[2] = {0, 0};
    ASSERT_EQ(wr_edge_curve_catia(*b.block(), curve, 1, elements), 0);
    // A solide writes no free copy.
    EXPECT_EQ(elements[0] > 0, mode != 3);
    EXPECT_EQ(elements[1] > 0, mode >= 2);
    for (int k = 0; k < 2; ++k) {
      if (elements[k] > 0) {
        EXPECT_EQ(geometry_type(elements[k]), kSpline) << k;
      }
    }
    if (mode == 2) {
      EXPECT_NE(elements[0], elements[1]);
    }
    // The copy's container is in the solid work space's list.
    if (elements[1] > 0) {
      uint32_t entry = 0;
      ASSERT_EQ(read_model_word(STREAM_DATA, 2 * elements[1] - 1, entry), 0);
      const Chain_list& list = writer_state().lists[4];
      bool listed = false;
      for (int i = 0; i <= list.end; ++i)
        listed = listed || std::abs(list.members[static_cast<std::size_t>(i)]) == static_cast<int>(entry & 0xFFFFFF);
      EXPECT_TRUE(listed);
    }
    writer_state().solid_mode = 0;
  }
}

TEST_F(Face_surface_test, FacesOfASolideWriteTheirSolidCopiesAndShareTheirCurves) {
  const Surface_case c = surface_cases()[0];
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("solide.model"), "SOLIDE", false));
    reset_written_edge_curves();
    Test_block b;
    const int surface = c.add(b);
    const Built built = add_face(b, surface, c);
    writer_state().solid_mode = mode;
    // The geometry entries of the edges' model curves written by a face.
    auto curve_geometries = [](int from) {
      int n = 0;
      for (const Written_entry& e : entries_from(from)) n += e.type == 248 || e.type == 0xF6 ? 1 : 0;
      return n;
    };
    int from = writer_state().entry_position;
    int elements[2] = {0, 0};
    ASSERT_EQ(wr_face_catia(*b.block(), built.face, 1, elements), 0);
    EXPECT_EQ(elements[0] > 0, mode != 3);
    EXPECT_GT(elements[1], 0);
    // Two arcs and two lines, in one copy or two.
    EXPECT_EQ(curve_geometries(from), mode == 3 ? 4 : 8);
    // The same edges again: their curves are found written.
    from = writer_state().entry_position;
    ASSERT_EQ(wr_face_catia(*b.block(), built.face, 1, elements), 0);
    EXPECT_EQ(curve_geometries(from), 0);
    writer_state().solid_mode = 0;
  }
}
