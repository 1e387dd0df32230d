// The projection primitive as closed B-rep: faces projected along their
// normal and obliquely, with vertices on the plane, with curved edges and
// on a psurface, each a sound solid of its exact volume; the slot layout;
// the cleaning of the primitive's vectors and of re-entrant end poles; the
// projections that are refused.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/primitives/kernel_preparation.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/projection_solids.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double facet_tolerance = 0.01;


struct P3 {
  double x, y, z;
};

// One edge of a face loop: a straight STRING from the loop's vertex to the
// next, or (with `bulge`) a quadratic PCURVE lifted by it along z at its
// middle, or (with `reversed`) stored from the next vertex back.
struct Edge_spec {
  bool reversed = false;
  double bulge = 0;
  double fold = 0;  // a cubic PCURVE whose second pole lies this far behind its first
};

// A face of the block: a PLANE (origin, x, y) or a bilinear PSURFACE over
// the first loop's four corners, loops of corners counterclockwise about
// the plane normal (clockwise for holes).
class Face_maker {
 public:
  explicit Face_maker(Test_block& b) : b_(b) {}

  int plane_face(P3 origin, P3 x, P3 y, const std::vector<std::vector<P3>>& loops,
                 const std::vector<std::vector<Edge_spec>>& specs = {}) {
    const double n[3] = {x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    O_ = {origin.x, origin.y, origin.z};
    X_ = {x.x, x.y, x.z};
    Y_ = {y.x, y.y, y.z};
    N_ = {n[0], n[1], n[2]};
    const double o[3] = {origin.x, origin.y, origin.z};
    const int plane = b_.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2],
                                                     -vector_dot(n, o), O_.data(), X_.data(),
                                                     Y_.data()));
    return face(plane, false, loops, specs);
  }

  // The bilinear psurface through the four corners c0 (u, v) = (0, 0), c1
  // (1, 0), c2 (1, 1), c3 (0, 1); the loop its boundary.
  int psurface_face(const std::vector<P3>& c) {
    std::vector<double> poles;
    for (int k : {0, 1, 3, 2}) poles.insert(poles.end(), {c[k].x - c[0].x, c[k].y - c[0].y, c[k].z - c[0].z, 1.0});
    const double knots[2] = {0, 1};
    const double origin[3] = {c[0].x, c[0].y, c[0].z};
    PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short{1}, short{1}, short{2}, short{2},
                                  poles.data(), 0.0, knots, knots, origin, short{0}, short{0},
                                  short{0}, short{0}, short{0}, short{0}, short{0});
    const int surface = b_.add(GCO_PSURFACE, s);
    return face(surface, true, {c}, {});
  }

 private:
  int add_string(P3 a, P3 b) {
    const double xyz[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    return b_.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, xyz, STRING_ITEM_END));
  }
  int add_pcurve(int degree, const std::vector<P3>& poles) {
    std::vector<double> p;
    for (const P3& q : poles) p.insert(p.end(), {q.x - poles[0].x, q.y - poles[0].y, q.z - poles[0].z, 1.0});
    std::vector<double> knots(2 * degree, 0.0);
    for (int i = degree; i < 2 * degree; ++i) knots[i] = 1;
    const double origin[3] = {poles[0].x, poles[0].y, poles[0].z};
    const double extents[2] = {0, 1};
    return b_.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, degree, degree + 1, p.data(),
                                            knots.data(), origin, 0, extents, 0, 0, 0, 0, 0));
  }
  int face(int surface, bool on_psurface, const std::vector<std::vector<P3>>& loops,
           const std::vector<std::vector<Edge_spec>>& specs) {
    int total = 0;
    for (const auto& l : loops) total += static_cast<int>(l.size());
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
    const int id = b_.add(GCO_FACE, f);
    int u = 0;
    for (size_t d = 0; d < loops.size(); ++d) {
      const std::vector<P3>& loop = loops[d];
      const int n = static_cast<int>(loop.size());
      f->nedges[d] = n;
      std::vector<int> vertices;
      for (const P3& p : loop) {
        const double o[3] = {p.x, p.y, p.z};
        vertices.push_back(b_.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, o, 0, 0, nullptr)));
      }
      for (int k = 0; k < n; ++k, ++u) {
        const Edge_spec spec = d < specs.size() && k < static_cast<int>(specs[d].size()) ? specs[d][k] : Edge_spec{};
        P3 a = loop[k], c = loop[(k + 1) % n];
        // Outward in the plane: the loop's tangent times the normal.
        const double t[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        double out[3];
        vector_cross(t, N_.data(), out);
        normalise_vector(out);
        const double h = 2 * spec.bulge;
        const P3 middle{(a.x + c.x) / 2 + h * out[0], (a.y + c.y) / 2 + h * out[1],
                        (a.z + c.z) / 2 + h * out[2]};
        if (spec.reversed) std::swap(a, c);
        int curve;
        if (spec.bulge != 0)
          curve = add_pcurve(2, {a, middle, c});
        else if (spec.fold != 0) {
          const double L = std::hypot(c.x - a.x, c.y - a.y, c.z - a.z);
          const P3 t{(c.x - a.x) / L, (c.y - a.y) / L, (c.z - a.z) / L};
          curve = add_pcurve(3, {a, {a.x - spec.fold * t.x, a.y - spec.fold * t.y, a.z - spec.fold * t.z},
                                 {a.x + 0.7 * L * t.x, a.y + 0.7 * L * t.y, a.z + 0.7 * L * t.z}, c});
        } else {
          curve = add_string(a, c);
        }
        const int v0 = vertices[k], v1 = vertices[(k + 1) % n];
        const int faces[2] = {id, -1};
        const int ends[2] = {spec.reversed ? v1 : v0, spec.reversed ? v0 : v1};
        const int edge = b_.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faces, ends));
        f->edgeptr[u] = edge;
        f->direction[u] = spec.reversed ? -1 : 1;
        // The (u, v) curve along the loop.
        if (on_psurface) {
          static const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          f->edgecurve[u] = uv_line(corners[k][0], corners[k][1], corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]);
        } else {
          HEntity_definition& c3 = b_[curve];
          PCURVE* uv = nullptr;
          if (c3.header->entity_type == GCO_STRING)
            string_to_plane_uv_pcurve(static_cast<STRING*>(c3.entity), O_.data(), X_.data(), Y_.data(), &uv);
          else
            pcurve_to_plane_uv(static_cast<PCURVE*>(c3.entity), O_.data(), X_.data(), Y_.data(), &uv);
          if (spec.reversed) reverse_uv(uv);
          f->edgecurve[u] = uv;
        }
      }
    }
    return id;
  }
  static void reverse_uv(PCURVE* uv) {
    for (int i = 0, j = uv->npoints - 1; i < j; ++i, --j)
      for (int k = 0; k < 4; ++k) std::swap(uv->poles[i][k], uv->poles[j][k]);
  }
  Test_block& b_;
  std::vector<double> O_, X_, Y_, N_{0, 0, 1};
};

// A disc face of radius r about (0, 0, h) on the plane z = h: `arcs`
// vertices and edges, each a rational PCURVE (one edge closed on its
// vertex for a single arc).
int disc_face(Test_block& b, double r, double h, int arcs) {
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, h};
  const double O[3] = {0, 0, h}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -h, O, X, Y));
  FACE* f = create_face(CREATE_FACE_FULL, 0, plane, 1, arcs, 1);
  const int id = b.add(GCO_FACE, f);
  f->nedges[0] = arcs;
  std::vector<int> vertices;
  for (int k = 0; k < arcs; ++k) {
    const double a = 2 * PI * k / arcs;
    const double start[3] = {r * std::cos(a), r * std::sin(a), h};
    vertices.push_back(b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, start, 0, 0, nullptr)));
  }
  for (int k = 0; k < arcs; ++k) {
    CONIC* arc = create_conic(CONIC_MODE_ARC, centre, r, 2 * PI * k / arcs, 2 * PI * (k + 1) / arcs, orient);
    PCURVE* curve = nullptr;
    if (arcs == 1) conic_to_pcurve(arc, &curve);
    else conic_to_rational_pieces(arc, 1, &curve);
    free_conic(&arc);
    PCURVE* uv = nullptr;
    pcurve_to_plane_uv(curve, O, X, Y, &uv);
    const int faces[2] = {id, -1}, ends[2] = {vertices[k], vertices[(k + 1) % arcs]};
    f->edgeptr[k] = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, b.add(GCO_PCURVE, curve), 1, faces, ends));
    f->direction[k] = 1;
    f->edgecurve[k] = uv;
  }
  return id;
}

// The projection PRIMSOL of the entity along v onto the plane (origin, x, y).
int add_projection(Test_block& b, int entity, P3 v, P3 origin = {0, 0, 0}, P3 x = {1, 0, 0},
                   P3 y = {0, 1, 0}) {
  const double d[3] = {v.x, v.y, v.z};
  const double axes[9] = {origin.x, origin.y, origin.z, x.x, x.y, x.z, y.x, y.y, y.z};
  FEATURE_INFO* info = create_feature_info(0);
  PPROJ* pproj = create_pproj(2600, info, entity, d, axes);
  free_feature_info(&info);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PROJECT);
  p->primitive = pproj;
  Slot_spec spec;
  spec.layer = 7;
  spec.he_id = 40;
  return b.add(GCO_PRIMSOL, p, spec);
}

// The signed area of the first loop of every FACE of the list, from the
// control polygons of its (u, v) curves: positive for a loop that runs
// counterclockwise in its surface's parameters.
std::vector<double> outer_loop_areas(const GCO_block_struct* block) {
  std::vector<double> areas;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || slot.header->entity_type != GCO_FACE) continue;
    const FACE* f = static_cast<const FACE*>(slot.entity);
    double area = 0;
    for (int u = 0; u < f->nedges[0]; ++u) {
      const PCURVE* c = f->edgecurve[u];
      for (int i = 0; i + 1 < c->npoints; ++i) {
        const double x0 = c->poles[i][0] + c->origin[0], y0 = c->poles[i][1] + c->origin[1];
        const double x1 = c->poles[i + 1][0] + c->origin[0], y1 = c->poles[i + 1][1] + c->origin[1];
        area += (x0 * y1 - x1 * y0) / 2;
      }
    }
    areas.push_back(area);
  }
  return areas;
}

const PPROJ* pproj_of(Test_block& b, int id) {
  return static_cast<const PPROJ*>(static_cast<const PRIMSOL*>(b[id].entity)->primitive);
}

class ProjectionSolidTest : public Gcv_test {
 protected:
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
};

const std::vector<P3> square_at(double z) { return {{0, 0, z}, {2, 0, z}, {2, 3, z}, {0, 3, z}}; }

}  // namespace

TEST_F(ProjectionSolidTest, ProjectedFacesEncloseTheirVolume) {
  open_progress();
  const double s = 1 / std::sqrt(2.0);
  struct Row {
    const char* what;
    int kind;  // 0 square at z = 4 (edges by `edges`), 1 square with a hole, 2 wedge with an
               // edge on the plane, 3 disc, 4 twisted psurface, 5 square under the plane,
               // 6 triangle with one vertex on the plane
    P3 v;
    P3 x, y;  // of the projection plane through the origin
    std::vector<Edge_spec> edges;
    double volume;
    int slots;
  };
  const std::vector<Row> rows = {
      {"square along its normal", 0, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, 24, 45},
      {"square obliquely", 0, {0.6, 0, -0.8}, {1, 0, 0}, {0, 1, 0}, {}, 24, 45},
      {"plane normal against the projection", 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {}, 24, 45},
      {"a long projection vector", 0, {0, 0, -5}, {1, 0, 0}, {0, 1, 0}, {}, 24, 45},
      {"an edge stored backwards", 0, {0, 0, -1}, {1, 0, 0}, {0, 1, 0},
       {{}, {true}, {}, {}}, 24, 45},
      {"curved edges: planar and ruled side faces", 0, {0, 0, -1}, {1, 0, 0}, {0, 1, 0},
       {{false, 0.5}, {true, 0.5}, {}, {}}, (6 + 2.0 / 3 + 1) * 4, 45},
      {"curved edges projected obliquely", 0, {0.3, 0.4, -0.8660254037844386}, {1, 0, 0}, {0, 1, 0},
       {{false, 0.5}, {}, {}, {}}, (6 + 2.0 / 3) * 4, 45},
      {"square with a square hole", 1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, (6 - 0.25) * 4, 85},
      {"wedge: one edge on the plane", 2, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, 9, 35},
      {"wedge across its plane", 2, {0, s, -s}, {1, 0, 0}, {0, 1, 0}, {}, 18, 35},
      {"disc of four arcs", 3, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, 2 * PI, 45},
      {"disc obliquely", 3, {s, 0, -s}, {1, 0, 0}, {0, 1, 0}, {}, 2 * PI, 45},
      {"twisted psurface", 4, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, 25.5, 45},
      {"square under the plane, projected up", 5, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {}, 24, 45},
      {"triangle with one vertex on the plane", 6, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {}, 4, 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Test_block b;
    Face_maker f(b);
    int face = 0;
    const double volume = row.volume;
    if (row.kind == 0) {
      face = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)}, {row.edges});
    } else if (row.kind == 1) {
      face = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0},
                          {square_at(4), {{0.5, 0.5, 4}, {0.5, 1, 4}, {1, 1, 4}, {1, 0.5, 4}}});
    } else if (row.kind == 2) {
      face = f.plane_face({0, 0, 0}, {1, 0, 0}, {0, s, s},
                          {{{0, 0, 0}, {2, 0, 0}, {2, 3, 3}, {0, 3, 3}}});
    } else if (row.kind == 3) {
      face = disc_face(b, 1, 2, 4);
    } else if (row.kind == 4) {
      face = f.psurface_face({{0, 0, 4}, {2, 0, 4}, {2, 3, 5}, {0, 3, 4}});
    } else if (row.kind == 5) {
      face = f.plane_face({0, 0, -4}, {1, 0, 0}, {0, 1, 0}, {square_at(-4)});
    } else if (row.kind == 6) {
      // (0, 0, 0), (2, 0, 2), (2, 3, 2): a tetrahedron-like wedge over the
      // triangle of area 3 with heights 0, 2, 2: volume 3 x 4 / 3.
      face = f.plane_face({0, 0, 0}, {s, 0, s}, {0, 1, 0}, {{{0, 0, 0}, {2, 0, 2}, {2, 3, 2}}});
    }
    const int id = add_projection(b, face, row.v, {0, 0, 0}, row.x, row.y);
    List list;
    ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0) << progress_text();
    EXPECT_EQ(list.block.num_ents, row.slots);
    ASSERT_EQ(brep_solid_slots(&list.block), std::vector<int>{0});
    EXPECT_EQ(list.block.gco_data[0].he_id, 40);
    EXPECT_EQ(list.block.gco_data[0].header->usage, 'n');
    EXPECT_EQ(list.block.gco_data[1].header->usage, 'g');
    EXPECT_EQ(list.block.gco_data[1].header->layer_number, 7);
    expect_primitive_solid(&list.block, 0, volume, facet_tolerance, progress(), row.what);
    for (const double area : outer_loop_areas(&list.block))
      EXPECT_GT(area, 0) << "a loop counterclockwise in its (u, v)";
    // Prepared for the kernel, the solid stays sound.
    ASSERT_EQ(prepare_entities_for_ps(&list.block), 0);
    expect_primitive_solid(&list.block, 0, volume, facet_tolerance, progress(), row.what);
  }
}

TEST_F(ProjectionSolidTest, TheLayoutHoldsItsRecordsInTheirSlots) {
  open_progress();
  // The wedge with its top edge bulged outwards: i = 4 vertices, e = 2 off
  // the plane, d = 3 side faces (the first edge lies in the plane).
  const double s = 1 / std::sqrt(2.0);
  Test_block b;
  Face_maker f(b);
  const int face = f.plane_face({0, 0, 0}, {1, 0, 0}, {0, s, s}, {{{0, 0, 0}, {2, 0, 0}, {2, 3, 3}, {0, 3, 3}}},
                                {{{}, {}, {false, 0.5}, {}}});
  const int id = add_projection(b, face, {0, 0, -1});
  List list;
  ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0) << progress_text();
  ASSERT_EQ(list.block.num_ents, 35);
  const BREPSOL* solid = list.rec<BREPSOL>(0);
  ASSERT_EQ(solid->nshells, 1);
  ASSERT_EQ(solid->nfaces[0], 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(solid->faceid[k], 2 + 2 * k);
  EXPECT_EQ(list.type(1), GCO_PLANE);
  EXPECT_EQ(list.type(3), GCO_PLANE);
  for (int face_slot : {2, 4, 6, 8, 10}) EXPECT_EQ(list.type(face_slot), GCO_FACE) << face_slot;
  // Straight side edges give planes, the bulged one a ruled psurface; the
  // side face of the edge that starts on the plane has three edges.
  EXPECT_EQ(list.type(5), GCO_PLANE);
  EXPECT_EQ(list.type(7), GCO_PSURFACE);
  EXPECT_EQ(list.type(9), GCO_PLANE);
  EXPECT_EQ(list.rec<FACE>(6)->nedges[0], 3);
  EXPECT_EQ(list.rec<FACE>(8)->nedges[0], 4);
  EXPECT_EQ(list.rec<FACE>(10)->nedges[0], 3);
  // The projected face uses the first edge itself: it lies in the plane.
  EXPECT_EQ(list.rec<FACE>(4)->edgeptr[0], 11);
  // Edges 11 to 19: 4 face edges, 3 projected, 2 side edges; their curves
  // 20 to 28; the 4 face vertices and 2 projected ones.
  for (int e = 11; e < 20; ++e) EXPECT_EQ(list.type(e), GCO_EDGE) << e;
  const int curves[9] = {GCO_STRING, GCO_STRING, GCO_PCURVE, GCO_STRING, GCO_STRING,
                         GCO_PCURVE, GCO_STRING, GCO_STRING, GCO_STRING};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(list.type(20 + c), curves[c]) << 20 + c;
  for (int v = 29; v < 35; ++v) EXPECT_EQ(list.type(v), GCO_VERTEX) << v;
  // A vertex on the plane lists its face edges and the projected edges of
  // the side faces that meet there; one off it its side edge; a projected
  // vertex its projected edges and its side edge.
  auto edges_of = [&](int v) {
    const VERTEX* vertex = list.rec<VERTEX>(v);
    return std::vector<int>(vertex->edgelist, vertex->edgelist + vertex->ncurves);
  };
  EXPECT_EQ(edges_of(29), (std::vector<int>{11, 14, 17}));
  EXPECT_EQ(edges_of(31), (std::vector<int>{12, 13, 18}));
  EXPECT_EQ(edges_of(33), (std::vector<int>{15, 16, 18}));
  expect_primitive_solid(&list.block, 0, 9 + std::sqrt(2.0) + 1.0 / 15, facet_tolerance, progress(),
                         "bulged wedge");
}

TEST_F(ProjectionSolidTest, AnEdgeClosedOnOneVertexGetsOneSideEdge) {
  open_progress();
  Test_block b;
  const int face = disc_face(b, 1, 2, 1);
  const int id = add_projection(b, face, {0, 0, -1});
  List list;
  ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0) << progress_text();
  // i = e = d = 1: the ruled side face uses its side edge twice.
  ASSERT_EQ(list.block.num_ents, 15);
  EXPECT_EQ(list.type(5), GCO_PSURFACE);
  const FACE* side = list.rec<FACE>(6);
  ASSERT_EQ(side->nedges[0], 4);
  EXPECT_EQ(side->edgeptr[1], 9);
  EXPECT_EQ(side->edgeptr[3], 9);
  EXPECT_EQ(side->direction[1], 1);
  EXPECT_EQ(side->direction[3], -1);
  const VERTEX* vertex = list.rec<VERTEX>(13);
  EXPECT_EQ(std::vector<int>(vertex->edgelist, vertex->edgelist + vertex->ncurves),
            (std::vector<int>{7, 7, 9}));
  // The circle's six rational spans lie across the harness's equal pieces
  // of the exact integration: the facets' volume and the checks hold.
  run_settings.facet.soltol = facet_tolerance;
  const Primitive_solid_check c = check_primitive_solid(&list.block, 0, progress());
  EXPECT_EQ(c.validity, 0) << c.validity_lines;
  EXPECT_TRUE(c.faults.empty());
  ASSERT_TRUE(c.facetted);
  EXPECT_NEAR(c.facet_volume, 2 * PI, c.facet_area * facet_tolerance);
  EXPECT_NEAR(c.volume, 2 * PI, 1e-3);
}

TEST_F(ProjectionSolidTest, TheVectorsAreCleanedInTheRecord) {
  struct Row {
    double in[3];
    int result;
    double out[3];
  };
  const std::vector<Row> rows = {
      {{1e-5, 0, 1}, 0, {0, 0, 1}},
      {{0, 3, 4}, 0, {0, 3, 4}},
      {{5e-5, 3, 4}, 0, {0, 3, 4}},
      {{0.6, 0.8, 0.00005}, 0, {0.6, 0.8, 0}},
      {{0.6, 0.80004, 0}, 0, {0.6 / 1.00003200, 0.80004 / 1.00003200, 0}},
      {{5e-5, 5e-5, 5e-5}, -1, {5e-5, 5e-5, 5e-5}},
  };
  for (const Row& row : rows) {
    double v[3] = {row.in[0], row.in[1], row.in[2]};
    EXPECT_EQ(snap_unit_vector(v, 1e-4), row.result);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], row.out[k], 1e-6) << row.in[0] << " " << k;
    if (row.result == 0 && std::fabs(vector_length(row.out) - 1) < 1e-4) {
      EXPECT_NEAR(vector_length(v), 1.0, 1e-15);
    }
  }
  double exact[3] = {1e-5, 0, 1};
  snap_unit_vector(exact, 1e-4);
  EXPECT_EQ(exact[0], 0.0);
  EXPECT_EQ(exact[2], 1.0);

  // Through the projection: the primitive's own vector is changed.
  open_progress();
  Test_block b;
  Face_maker f(b);
  const int face = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)});
  const int id = add_projection(b, face, {2e-5, 0, -1}, {0, 0, 0}, {1, 3e-5, 0}, {0, 1, 0});
  List list;
  ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0);
  EXPECT_EQ(pproj_of(b, id)->direction[0], 0.0);
  EXPECT_EQ(pproj_of(b, id)->direction[2], -1.0);
  EXPECT_EQ(pproj_of(b, id)->axes[4], 0.0);
}

TEST_F(ProjectionSolidTest, ReentrantEndPolesAreMirroredOrNamed) {
  open_progress();
  for (const double fold : {0.02, 0.1}) {
    SCOPED_TRACE(fold);
    Test_block b;
    Face_maker f(b);
    // The square's first edge from (0, 0, 4) to (2, 0, 4) is a cubic whose
    // second pole lies `fold` behind its start.
    const int face = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)}, {{{false, 0, fold}}});
    const FACE* rec = static_cast<const FACE*>(b[face].entity);
    const int curve = static_cast<const EDGE*>(b[rec->edgeptr[0]].entity)->curvid;
    const int id = add_projection(b, face, {0, 0, -1});
    List list;
    ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0) << progress_text();
    const PCURVE* c = static_cast<const PCURVE*>(b[curve].entity);
    const double x1 = c->poles[1][0] + c->origin[0];
    const std::string warning = "Warning for project primitive edge curve - reentrant at\n";
    if (fold < 0.05) {
      EXPECT_NEAR(x1, fold, 1e-12) << "mirrored forward";
      EXPECT_EQ(progress_text().find(warning), std::string::npos);
      expect_primitive_solid(&list.block, 0, 24, facet_tolerance, progress(), "mirrored");
      // The cubic lies on its chord: the kernel preparation makes it a line.
      ASSERT_EQ(prepare_entities_for_ps(&list.block), 0);
      EXPECT_EQ(list.type(list.rec<EDGE>(list.rec<FACE>(2)->edgeptr[0])->curvid), GCO_STRING);
      expect_primitive_solid(&list.block, 0, 24, facet_tolerance, progress(), "mirrored, prepared");
    } else {
      EXPECT_NEAR(x1, -fold, 1e-12) << "left as it is";
      EXPECT_NE(progress_text().find(warning), std::string::npos) << progress_text();
      EXPECT_NE(progress_text().find("    -0.100000 0.000000 4.000000\n"), std::string::npos);
    }
  }
}

TEST_F(ProjectionSolidTest, AnEdgeCurveNearlyInAPlaneIsPutExactlyInIt) {
  // The square's first edge, a cubic from (0, 0, 4) to (2, 0, 4), bent out
  // of its chord by its third pole (0.05 off) and its second pole 0.0024
  // off the plane of the chord and the third: the second pole goes onto
  // that plane, the third stays.
  Test_block b;
  Face_maker f(b);
  const int face = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)}, {{{false, 0, 0.02}}});
  const FACE* rec = static_cast<const FACE*>(b[face].entity);
  const int curve = static_cast<const EDGE*>(b[rec->edgeptr[0]].entity)->curvid;
  PCURVE* c = static_cast<PCURVE*>(b[curve].entity);
  ASSERT_EQ(c->npoints, 4);
  const double second[3] = {0.5, 0.012, 4.012}, third[3] = {1.3, 0.03, 4.04};
  for (int k = 0; k < 3; ++k) {
    c->poles[1][k] = second[k] - c->origin[k];
    c->poles[2][k] = third[k] - c->origin[k];
  }
  const double normal[3] = {0, 0.8, -0.6};  // of the plane through the chord and the third pole
  const auto off_plane = [&](int i) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (c->poles[i][k] + c->origin[k] - (k == 2 ? 4.0 : 0.0)) * normal[k];
    return std::fabs(d);
  };
  ASSERT_NEAR(off_plane(1), 0.0024, 1e-12);
  const int id = add_projection(b, face, {0, 0, -1});
  List list;
  ASSERT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), 0) << progress_text();
  EXPECT_LT(off_plane(1), 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c->poles[2][k] + c->origin[k], third[k], 1e-12);
}

TEST_F(ProjectionSolidTest, ProjectionsThatMakeNoSolidAreRefused) {
  open_progress();
  struct Row {
    const char* what;
    int kind;  // 0 square at z = 4, 1 square across the plane, 2 psurface itself, 3 a string,
               // 4 a face on a string
    P3 v;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"parallel to the plane", 0, {1, 0, 0.005}, "Projection vector and plane are parallel\n"},
      {"across the plane", 1, {0, 0, -1},
       "Projection direction altered sides - invalid projection\n"},
      {"a projected psurface", 2, {0, 0, -1}, "Project primitive - surface not yet supported\n"},
      {"a projected string", 3, {0, 0, -1}, "Project primitive - unsupported projection entity type 3\n"},
      {"a face on another surface", 4, {0, 0, -1}, "Project face - base surface "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Test_block b;
    Face_maker f(b);
    int entity = 0;
    if (row.kind == 0) entity = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)});
    if (row.kind == 1)
      entity = f.plane_face({0, 0, -1}, {1, 0, 0}, {0, 0.6, 0.8},
                            {{{0, 0, -1}, {2, 0, -1}, {2, 3, 3}, {0, 3, 3}}});
    if (row.kind == 2) {
      entity = f.psurface_face({{0, 0, 4}, {2, 0, 4}, {2, 3, 5}, {0, 3, 4}});
      entity = static_cast<const FACE*>(b[entity].entity)->surfid;
    }
    if (row.kind == 3 || row.kind == 4) {
      entity = f.plane_face({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {square_at(4)});
      const int string = static_cast<const EDGE*>(
                             b[static_cast<const FACE*>(b[entity].entity)->edgeptr[0]].entity)
                             ->curvid;
      if (row.kind == 3) entity = string;
      else static_cast<FACE*>(b[entity].entity)->surfid = string;
    }
    const int id = add_projection(b, entity, row.v);
    List list;
    EXPECT_EQ(project_primitive_to_brep(&b[id], b.block(), &list.block), -1);
    EXPECT_EQ(list.block.gco_data, nullptr);
    EXPECT_EQ(list.block.num_ents, 0);
    EXPECT_NE(progress_text().find(row.message), std::string::npos) << progress_text();
  }
}
