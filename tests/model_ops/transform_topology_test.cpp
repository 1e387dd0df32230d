// Transformation of B-rep topology, facetted solids, analytic surfaces, CSG
// solids and sketch records.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "gco/access/attribute_access.h"
#include "tests/support/block_builder.h"
#include "tests/support/record_compare.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"
#include "tests/model_ops/transform_checks.h"

namespace {

constexpr double pi = 3.141592653589793;
const double kOrigin[3] = {0, 0, 0};
// kX and kZ serve as axis directions and also as translations: turn_about_z(90, 2.0, kX) shifts by
// 1 along x.
const double kX[3] = {1, 0, 0};
const double kZ[3] = {0, 0, 1};

// The cases go from single surfaces and faces up to whole solids, where the call names the solid
// alone and its faces, edges and vertices have to follow through their ids.
class Transform_topology_test : public Gcv_test {};

int run(Test_block& block, int id, const Test_transform& t) {
  return transform_gco_entity(block.block(), id, t.transform, t.unit_trans, t.scale, t.det);
}

void expect_xyz(const double* v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

// ---- analytic surfaces under 2 I + (10, 0, 0) -------------------------------
TEST_F(Transform_topology_test, AnalyticSurfacesScaleAboutTheOriginThenTranslate) {
  Test_block block;
  // Off the origin, so that the centre of scaling shows: scaling about the surface's own centre
  // would give 1 + 10 = 11, scaling about the origin gives 2 * 1 + 10 = 12.
  const double centre[3] = {1, 0, 0};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 3.0, centre, kX, kZ));
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, centre, kX, kZ));
  const int cone = block.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 3.0, 0.3, centre, kX, kZ));
  const int torus = block.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 3.0, 0.5, centre, kX, kZ));
  const Test_transform t = scaled(2.0, 10, 0, 0);
  for (int id : {cylinder, sphere, cone, torus}) EXPECT_EQ(run(block, id, t), 0) << id;

  for (int id : {cylinder, sphere}) {
    const CYLINDER* c = static_cast<CYLINDER*>(block[id].entity);
    expect_xyz(c->centre_point, 12, 0, 0);
    EXPECT_DOUBLE_EQ(c->radius, 6);
    expect_xyz(c->centre_vector, 0, 0, 1);
    expect_xyz(c->ref_axis, 1, 0, 0);
  }
  const CONE* k = static_cast<CONE*>(block[cone].entity);
  expect_xyz(k->centre_point, 12, 0, 0);
  EXPECT_DOUBLE_EQ(k->radius, 6);
  // An angle has no length in it and keeps its value, while both radii of the torus below double,
  // 3 to 6 and 0.5 to 1.
  EXPECT_DOUBLE_EQ(k->angle, 0.3);
  const TORUS* r = static_cast<TORUS*>(block[torus].entity);
  EXPECT_DOUBLE_EQ(r->major_radius, 6);
  EXPECT_DOUBLE_EQ(r->minor_radius, 1);
  expect_xyz(r->centre_point, 12, 0, 0);
}

// ---- faces --------------------------------------------------------------------
struct Face_block {
  Test_block block;
  int surface = -1;
  int face = -1;
};

// A face of one domain of three uses (edges 101, 102, 103, directions 1, -1,
// 1) with straight (u, v) curves, on a surface of the given type.
void add_face_on(Face_block& f, int surface_type, void* surface) {
  f.surface = f.block.add(surface_type, surface);
  FACE* face = create_face(CREATE_FACE_FULL, 0, f.surface, 1, 3, 1);
  face->nedges[0] = 3;
  const double uv[3][4] = {{1, 0.5, 2, 0.5}, {2, 0.5, 2, 1.5}, {2, 1.5, 1, 0.5}};
  for (int k = 0; k < 3; ++k) {
    // No slot has these ids, as the block holds just the surface and the face. That is enough
    // here, because the tests look at the face's own lists.
    face->edgeptr[k] = 101 + k;
    face->direction[k] = k == 1 ? -1 : 1;
    // The curves chain in loop order, (1, 0.5) to (2, 0.5) to (2, 1.5) and back, also for the use
    // whose direction is -1: the sign relates the use to its edge, not to its curve.
    face->edgecurve[k] = curve_fixtures::nurbs_pcurve(
        1, {{uv[k][0], uv[k][1], 0, 1}, {uv[k][2], uv[k][3], 0, 1}}, {0, 1});
  }
  f.face = f.block.add(GCO_FACE, face);
}

const FACE* face_of(Face_block& f) { return static_cast<FACE*>(f.block[f.face].entity); }

double first_pole(const FACE* face, int use, int k) { return face->edgecurve[use]->poles[0][k]; }

// A face can be turned over by dirn or by the sense of its loops. On a cylinder dirn stays and the
// loop is walked the other way: the uses are listed backwards and their directions change sign, so
// 1, -1, 1 read from the end and negated gives -1, 1, -1.
TEST_F(Transform_topology_test, MirroredFaceOnACylinderKeepsDirnAndTurnsItsLoops) {
  Face_block f;
  add_face_on(f, GCO_CYLINDER, create_cylinder(-1));
  const Test_transform t = mirror_x();
  EXPECT_EQ(run(f.block, f.face, t), 0);
  const FACE* face = face_of(f);
  EXPECT_EQ(face->dirn, 1);
  EXPECT_EQ(face->edgeptr[0], 103);
  EXPECT_EQ(face->edgeptr[1], 102);
  EXPECT_EQ(face->edgeptr[2], 101);
  EXPECT_EQ(face->direction[0], -1);
  EXPECT_EQ(face->direction[1], 1);
  EXPECT_EQ(face->direction[2], -1);
  // The curve of use 101, now last, runs from (2, 0.5) back to (1, 0.5).
  EXPECT_DOUBLE_EQ(first_pole(face, 2, 0), 2);
  EXPECT_DOUBLE_EQ(first_pole(face, 2, 1), 0.5);
}

// Here dirn alone carries the mirror, so the order of the uses, their directions and their curves
// must be untouched. Doing both would turn the face over twice.
TEST_F(Transform_topology_test, MirroredFaceOnAParametricSurfaceOnlyTurnsDirn) {
  Face_block f;
  add_face_on(f, GCO_PSURFACE, create_psurface(-1));
  const Test_transform t = mirror_x();
  EXPECT_EQ(run(f.block, f.face, t), 0);
  const FACE* face = face_of(f);
  EXPECT_EQ(face->dirn, -1);
  EXPECT_EQ(face->edgeptr[0], 101);
  EXPECT_EQ(face->direction[1], -1);
  EXPECT_DOUBLE_EQ(first_pole(face, 0, 0), 1);
}

TEST_F(Transform_topology_test, FaceEdgeCurvesFollowTheScaleOfTheirSurface) {
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  // A parameter follows the scale if it is a length and stays if it is an angle: both follow on a
  // plane, (1, 0.5) to (2, 1), u alone on a cone or cylinder, neither on a sphere. A plane scale
  // within 1e-6 of 1 leaves the poles as they are, so the result is 1 and not 1.0000005.
  const struct {
    const char* name;
    int type;
    double scale;
    double u, v;  // the first pole of the first use afterwards
  } cases[] = {
      {"plane within 1e-6 of 1", GCO_PLANE, 1.0000005, 1, 0.5},
      {"plane doubled", GCO_PLANE, 2.0, 2, 1},
      {"cone doubled: only the length parameter", GCO_CONE, 2.0, 2, 0.5},
      {"cylinder doubled: only the length parameter", GCO_CYLINDER, 2.0, 2, 0.5},
      {"sphere: angles only", GCO_SPHERE, 2.0, 1, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Face_block f;
    void* surface = c.type == GCO_PLANE  ? static_cast<void*>(create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v))
                    : c.type == GCO_CONE ? static_cast<void*>(create_cone(-1))
                    : c.type == GCO_SPHERE ? static_cast<void*>(create_sphere(-1))
                                           : static_cast<void*>(create_cylinder(-1));
    add_face_on(f, c.type, surface);
    const Test_transform t = scaled(c.scale);
    EXPECT_EQ(transform_face(f.block.block(), f.face, t.transform, t.unit_trans, t.scale, t.det), 0);
    EXPECT_DOUBLE_EQ(first_pole(face_of(f), 0, 0), c.u);
    EXPECT_DOUBLE_EQ(first_pole(face_of(f), 0, 1), c.v);
  }
}

// ---- B-rep solids -------------------------------------------------------------
// The start of every use's (u, v) curve, on its plane, is the position of
// the vertex where the use starts.
void expect_uv_curves_on_vertices(Test_block& block, const Brep_fixture_ids& ids) {
  for (int face_id : ids.faces) {
    const FACE* face = static_cast<FACE*>(block[face_id].entity);
    const PLANE* plane = static_cast<PLANE*>(block[face->surfid].entity);
    // nedges counts the uses domain by domain, and the use arrays run on from one domain to the
    // next, so the sum is the number of entries to visit.
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < uses; ++k) {
      const EDGE* edge = static_cast<EDGE*>(block[face->edgeptr[k]].entity);
      // A use with positive direction walks its edge from vertid[0] to vertid[1], a negative one
      // the other way, so its start is the other vertex.
      const int vertex = edge->vertid[face->direction[k] > 0 ? 0 : 1];
      const double* org = static_cast<VERTEX*>(block[vertex].entity)->org;
      const PCURVE* c = face->edgecurve[k];
      const double u = c->origin[0] + c->poles[0][0], v = c->origin[1] + c->poles[0][1];
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(plane->org[i] + u * plane->uvec[i] + v * plane->vvec[i], org[i], 1e-9)
            << "face " << face_id << " use " << k;
    }
  }
}

TEST_F(Transform_topology_test, CubeMovesEveryEntityOnceAndStaysConsistent) {
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {5, -6, 7};
  const struct {
    const char* name;
    Test_transform t;
  } transforms[] = {
      {"scale 2 with translation", scaled(2.0, 10, 0, 0)},
      {"oblique turn, scale 3", placement(axis, 40, 3.0, shift)},
      {"mirror in x = 0", mirror_x(1, 0, 0)},
  };
  for (const auto& tr : transforms) {
    SCOPED_TRACE(tr.name);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block, 10.0);
    std::vector<std::vector<double>> before;
    for (int v : ids.vertices) {
      const double* org = static_cast<VERTEX*>(block[v].entity)->org;
      before.push_back({org[0], org[1], org[2]});
    }
    // Faces share edges and edges share vertices, so a vertex can be reached by several paths but
    // must be moved by just one of them. Under scale 2 plus 10 a coordinate of 1 becomes 12, and
    // would become 34 if it were moved twice.
    EXPECT_EQ(run(block, ids.solid, tr.t), 0);
    for (std::size_t i = 0; i < ids.vertices.size(); ++i) {
      double expected[3] = {before[i][0], before[i][1], before[i][2]};
      transform_point3(tr.t.transform, expected);
      expect_xyz(static_cast<VERTEX*>(block[ids.vertices[i]].entity)->org, expected[0],
                 expected[1], expected[2], 1e-9);
    }
    expect_uv_curves_on_vertices(block, ids);
    // Every face keeps its normal outward: dirn turns only with a mirror,
    // together with the plane normal that transform_plane turned back.
    for (int face : ids.faces)
      EXPECT_EQ(static_cast<FACE*>(block[face].entity)->dirn, tr.t.det < 0 ? -1 : 1);
  }
}

TEST_F(Transform_topology_test, SolidWithoutFacesIsRefused) {
  Test_block block;
  // One shell that holds no faces leaves the solid with nothing to transform. The record made by
  // create_bsolid(0) is refused in the same way.
  const int shells[1] = {0};
  const int empty = block.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, shells, nullptr));
  const int none = block.add(GCO_OPENSOL, create_bsolid(0));
  const Test_transform t = scaled(2.0);
  EXPECT_EQ(run(block, empty, t), -1);
  EXPECT_EQ(run(block, none, t), -1);
  // A face id that names something else is left alone and counted.
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0));
  const int faces[1] = {point};
  const int one[1] = {1};
  // The face list names a point. Its x must stay 1 and not double, so the type behind a face id
  // has to be checked before anything is moved.
  const int odd = block.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, one, faces));
  EXPECT_EQ(run(block, odd, t), -1);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(block[point].entity)->x, 1);
}

// A one-face sheet on a cylinder, mirrored: each (u, v) curve point on the
// mirrored cylinder is the mirror of the model point it stood for.
void cylinder_point(const CYLINDER* c, double u, double v, double out[3]) {
  double y[3];
  // The third axis is worked out, not stored. The cross product of two mirrored vectors is the
  // reverse of the mirrored cross product, so with both axes mirrored the angle v runs the other
  // way, and unchanged curves would leave their edges.
  vector_cross(c->centre_vector, c->ref_axis, y);
  for (int k = 0; k < 3; ++k)
    out[k] = c->centre_point[k] + c->radius * (std::cos(v) * c->ref_axis[k] + std::sin(v) * y[k]) +
             u * c->centre_vector[k];
}

TEST_F(Transform_topology_test, MirroredSheetOnACylinderKeepsItsEdgeCurvesOnTheSurface) {
  Test_block block;
  block.add(GCO_DESIGN);  // slot 0: ids of 0 name nothing
  Slot_spec sub;
  sub.usage = 'g';
  const double centre[3] = {1, 2, 0};
  const int surface = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, centre, kX, kZ), sub);
  // One domain of four uses: u from 0 to 3, v from 0.5 to 2.
  const double corners[4][2] = {{0, 0.5}, {3, 0.5}, {3, 2.0}, {0, 2.0}};
  FACE* face = create_face(CREATE_FACE_FULL, 0, surface, 1, 4, 1);
  face->nedges[0] = 4;
  // Ids are fixed before the records exist, because solid, face, edges and vertices name one
  // another. The surface is slot 1 and the solid slot 2, which gives face 3, edges 4 to 7, curves
  // 8 to 11 and vertices 12 to 15; the add calls below have to keep this order.
  const int face_id = block.count() + 1;
  const int first_edge = face_id + 1;
  const int first_curve = first_edge + 4;
  const int first_vertex = first_curve + 4;
  const int solid_faces[1] = {face_id}, shells[1] = {1};
  const int solid = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, shells, solid_faces));
  // Points at the record in the block, so it describes the original cylinder while the corners are
  // computed and the mirrored one after the run.
  const CYLINDER* c = static_cast<CYLINDER*>(block[surface].entity);
  double corner_points[4][3];
  for (int k = 0; k < 4; ++k) {
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    face->edgeptr[k] = first_edge + k;
    face->direction[k] = 1;
    face->edgecurve[k] = curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], 0, 1}, {b[0], b[1], 0, 1}}, {0, 1});
    cylinder_point(c, a[0], a[1], corner_points[k]);
  }
  ASSERT_EQ(block.add(GCO_FACE, face, sub), face_id);
  for (int k = 0; k < 4; ++k) {
    const int faces[1] = {face_id};
    const int verts[2] = {first_vertex + k, first_vertex + (k + 1) % 4};
    block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, first_curve + k, 1, faces, verts), sub);
  }
  for (int k = 0; k < 4; ++k) {
    const double* a = corner_points[k];
    const double* b = corner_points[(k + 1) % 4];
    // The two edges at constant u get a straight chord instead of an arc. That is enough, because
    // the checks compare the ends of edges and not points along them.
    block.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END), sub);
  }
  for (int k = 0; k < 4; ++k)
    block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, corner_points[k], solid, 0, nullptr), sub);

  const double shift[3] = {0, 1, 0};
  const double axis[3] = {0, 0.6, 0.8};
  const Test_transform t = placement(axis, 25, 1.5, shift, true);
  EXPECT_EQ(run(block, solid, t), 0);
  const FACE* moved = static_cast<FACE*>(block[face_id].entity);
  EXPECT_EQ(moved->dirn, 1);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const PCURVE* curve = moved->edgecurve[k];
    // The loop may have been reversed, so the start vertex is looked up through the moved uses and
    // not taken from the order of corner_points.
    const int vertex = static_cast<EDGE*>(block[moved->edgeptr[k]].entity)->vertid[moved->direction[k] > 0 ? 0 : 1];
    double p[3];
    cylinder_point(c, curve->origin[0] + curve->poles[0][0], curve->origin[1] + curve->poles[0][1], p);
    const double* org = static_cast<VERTEX*>(block[vertex].entity)->org;
    expect_xyz(p, org[0], org[1], org[2], 1e-9);
    const double v = curve->origin[1] + curve->poles[0][1];
    // cos and sin repeat after a full turn, so the position check above would accept an angle
    // outside one period; the range needs a check of its own.
    EXPECT_TRUE(v >= 0.0 && v <= 2 * pi) << v;
  }
}

// A solid of `faces` faces on one surface of revolution; every face has one
// use of its own edge with the same (u, v) edge curve.
struct Revolution_solid {
  Test_block block;
  int surface = 0;
  int solid = 0;
  std::vector<int> face_ids;

  explicit Revolution_solid(int faces) {
    block.add(GCO_DESIGN);  // slot 0: ids of 0 name nothing
    Slot_spec sub;
    sub.usage = 'g';
    surface = block.add(GCO_SREVOLUTION, create_srevolution(-1), sub);
    // Slot 0 is the design, 1 the surface and 2 the solid, followed by four slots per face in the
    // order face, edge, string, vertex. The faces thus get the ids 3, 7 and so on, which the solid
    // has to know before they are added.
    const int first_face = block.count() + 1;
    std::vector<int> ids;
    for (int f = 0; f < faces; ++f) ids.push_back(first_face + 4 * f);
    const int shells[1] = {faces};
    solid = block.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, shells, ids.data()));
    for (int f = 0; f < faces; ++f) {
      const int face_id = block.count();
      FACE* face = create_face(CREATE_FACE_FULL, solid, surface, 1, 1, 1);
      face->nedges[0] = 1;
      face->edgeptr[0] = face_id + 1;
      face->direction[0] = 1;
      face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{0.5, 0.25, 0, 1}, {2.0, 0.75, 0, 1}}, {0, 1});
      // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
      // constructor.
      EXPECT_EQ(block.add(GCO_FACE, face, sub), ids[f]);
      const int faces_of_edge[1] = {face_id};
      // Start and end are the same vertex, so the edge is closed and one vertex per face is
      // enough.
      const int verts[2] = {face_id + 3, face_id + 3};
      block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, face_id + 2, 1, faces_of_edge, verts), sub);
      block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, STRING_ITEM_END), sub);
      const double at[3] = {0, 0, 0};
      block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, at, solid, 0, nullptr), sub);
    }
    face_ids = ids;
  }
  const FACE* face(int k) { return static_cast<const FACE*>(block[face_ids[k]].entity); }
};

TEST_F(Transform_topology_test, MirroredFacesSharingASurfaceOfRevolutionReverseItOnce) {
  // The solid with one face gives the reference. Were the shared surface reversed once per face,
  // the second reversal would undo the first and the two surface records would differ.
  Revolution_solid one(1), two(2);
  const Test_transform t = mirror_x();
  EXPECT_EQ(run(one.block, one.solid, t), 0);
  EXPECT_EQ(run(two.block, two.solid, t), 0);
  // The shared surface is reversed as a surface of one face is, not twice.
  Differences surface;
  compare_records(GCO_SREVOLUTION, one.block[one.surface].entity, two.block[two.surface].entity, surface);
  EXPECT_TRUE(surface.empty()) << surface.joined();
  // Every face on it is turned like the lone face.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // Both faces start with the same curve as the lone face, so both are held against its face 0.
    // The face that finds the surface already reversed must still have its own curve turned.
    EXPECT_EQ(two.face(k)->dirn, one.face(0)->dirn);
    Differences curve;
    compare_records(GCO_PCURVE, one.face(0)->edgecurve[0], two.face(k)->edgecurve[0], curve);
    EXPECT_TRUE(curve.empty()) << curve.joined();
  }
}

// ---- facetted solids -------------------------------------------------------------
TEST_F(Transform_topology_test, MirroredFacetsTurnOver) {
  Test_block block;
  FCETSOL* plain = create_fsol(CREATE_FSOL_FULL, 10, 1);
  plain->facets[0].ndom = -2;  // stored negative: two loops all the same
  // A loop list holds a count and then that many indices, so this is a loop of three, 7 8 9,
  // followed by a loop of two, 4 5. The mirror reverses the indices within a loop and leaves the
  // counts and the order of the loops alone.
  plain->facets[0].loops = topology_fixtures::int_list({3, 7, 8, 9, 2, 4, 5});
  const int fsol = block.add(GCO_FCETSOL, plain);
  FCETSOL* cgr = create_fsol(CREATE_FSOL_FULL, 7, 1);
  // Seven vectors for a facet of three corners: 0 to 2 are its points, 3 to 5 its normals, and 6
  // belongs to neither group.
  for (int i = 0; i < 7; ++i) cgr->points[i][0] = cgr->points[i][1] = cgr->points[i][2] = 1.0;
  cgr->facets[0].ndom = 1;
  cgr->facets[0].loops = topology_fixtures::int_list({3, 0, 1, 2});
  const int cgr_fsol = block.add(GCO_FCETSOL, cgr);
  block.add_text(cgr_fsol, 46238, "CGR_FLAG", "CGR");

  EXPECT_EQ(run(block, fsol, mirror_x()), 0);
  const int expected[7] = {3, 9, 8, 7, 2, 5, 4};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(plain->facets[0].loops[i], expected[i]) << i;

  // CGR: three points scaled and translated, all seven vectors turned; the
  // mirror negates the normals 3 to 5 and leaves vector 6 and the facets.
  const Test_transform t = placement(kZ, 0, 2.0, kZ, true);  // mirror, scale 2, up by 1
  EXPECT_EQ(run(block, cgr_fsol, t), 0);
  expect_xyz(cgr->points[0], -2, 2, 3);
  expect_xyz(cgr->points[3], 1, -1, -1);
  expect_xyz(cgr->points[5], 1, -1, -1);
  expect_xyz(cgr->points[6], -1, 1, 1);
  EXPECT_EQ(cgr->facets[0].loops[1], 0);
  EXPECT_EQ(cgr->facets[0].loops[3], 2);
}

TEST_F(Transform_topology_test, FacetPointsAreScaledOnceWhateverVxScaleFsolSays) {
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    SCOPED_TRACE(setting ? "VX_SCALE_FSOL set" : "VX_SCALE_FSOL unset");
    Scoped_env env;
    env.assign("VX_SCALE_FSOL", setting);
    Test_block block;
    FCETSOL2* two = create_fsol2(CREATE_FSOL2_FULL, 1, 0);
    two->points[0][0] = 1;
    two->normals[0][0] = 0.6;
    two->normals[0][1] = 0.8;
    const int fsol2 = block.add(GCO_FCETSOL2, two);
    FCETSOL* one = create_fsol(CREATE_FSOL_FULL, 1, 0);
    one->points[0][0] = 1;
    const int fsol = block.add(GCO_FCETSOL, one);
    // (1, 0, 0) turns to (0, 1, 0), doubles to (0, 2, 0) and moves to (1, 2, 0). Scaling a second
    // time would show as y = 4.
    const Test_transform t = turn_about_z(90, 2.0, kX);
    EXPECT_EQ(run(block, fsol2, t), 0);
    EXPECT_EQ(run(block, fsol, t), 0);
    expect_xyz(two->points[0], 1, 2, 0);
    expect_xyz(one->points[0], 1, 2, 0);
    expect_xyz(two->normals[0], -0.8, 0.6, 0);  // turned, still of length 1
  }
}

TEST_F(Transform_topology_test, MirroredFcetsol2ReversesItsLoopsOnly) {
  FCETSOL2* solid = topology_fixtures::sample_fsol2(1);
  Test_block block;
  const int id = block.add(GCO_FCETSOL2, solid);
  EXPECT_EQ(run(block, id, mirror_x()), 0);
  EXPECT_EQ(solid->facets[0].loops[1], 2);
  EXPECT_EQ(solid->facets[0].loops[3], 0);
  EXPECT_EQ(solid->ffac[0]->facet_ids[0], 0);
  // Unlike the normals of the CGR solid above, these are not negated. (0, 0, 1) has no x part, so
  // the mirror keeps it, and a negation would show as (0, 0, -1).
  expect_xyz(solid->normals[0], 0, 0, 1);
}

TEST_F(Transform_topology_test, SolidMassPropertiesTravelWithTheSolid) {
  Test_block block;
  const int id = block.add(GCO_FCETSOL, topology_fixtures::sample_fsol());
  block.add_reals(id, 80001, "MPROPS", {10, 6, 1, 0, 0});
  // A solid without the attribute is still transformed with status 0, and the lookup afterwards
  // returns -1, so the run does not create one.
  const int bare = block.add(GCO_FCETSOL, topology_fixtures::sample_fsol());
  const Test_transform t = scaled(2.0, 0, 0, 5);
  EXPECT_EQ(run(block, id, t), 0);
  EXPECT_EQ(run(block, bare, t), 0);
  double mprops[5];
  ASSERT_EQ(get_solid_mprops(block.slots(), id, mprops), 0);
  const double expected[5] = {80, 24, 2, 0, 5};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(mprops[i], expected[i]) << i;
  EXPECT_EQ(get_solid_mprops(block.slots(), bare, mprops), -1);
}

// ---- CSG solids -------------------------------------------------------------------
TEST_F(Transform_topology_test, MirrorSwapsTheSplitOperationsOfACsgSolid) {
  Test_block block;
  const double org[3] = {5, 0, 0}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 1.0, 0.0, 0.0, -5.0, org, u, v));
  // An operation starts with its code. Codes 4 and 5 name the cutting plane and are exchanged by a
  // mirror, while 1 and 6 are kept as they are.
  const int oper[5][3] = {{4, plane, 0}, {5, plane, 0}, {1, 0, 0}, {4, plane, 0}, {6, 0, 0}};
  const int status[5] = {0, 0, 0, 0, 0};
  CSGSOL* solid = create_csol(CREATE_CSOL_FULL, 5, oper, status, 0, nullptr);
  const int csol = block.add(GCO_CSGSOL, solid);
  EXPECT_EQ(run(block, csol, mirror_x(1, 0, 0)), 0);
  const int codes[5] = {5, 4, 1, 5, 6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(solid->oper[i][0], codes[i]) << i;
  // The cutting plane is moved once, however many operations name it; its
  // normal is turned with it (the exchanged codes keep the sides).
  const PLANE* p = static_cast<PLANE*>(block[plane].entity);
  // The plane x = 5 goes to -5 + 1 = -4; a second move would bring it back to 5. With a = -1, the
  // equation a * x + d = 0 holds at x = -4 for d = -4.
  EXPECT_DOUBLE_EQ(p->org[0], -4);
  EXPECT_DOUBLE_EQ(p->a, -1);
  EXPECT_DOUBLE_EQ(p->d, -4);
}

TEST_F(Transform_topology_test, CsgSplitPlaneIsScaledAndTranslated) {
  Test_block block;
  const double org[3] = {0, 0, 1}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -1.0, org, u, v));
  const int oper[1][3] = {{4, plane, 0}};
  const int status[1] = {0};
  const int csol = block.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 1, oper, status, 0, nullptr));
  EXPECT_EQ(run(block, csol, scaled(3.0, 0, 0, 2)), 0);
  const PLANE* p = static_cast<PLANE*>(block[plane].entity);
  // The height 1 goes to 3 * 1 + 2 = 5. The normal keeps its unit length, so d is the negated
  // height.
  EXPECT_DOUBLE_EQ(p->org[2], 5);
  EXPECT_DOUBLE_EQ(p->d, -5);
}

// ---- vertices, sketches, constraints ----------------------------------------------
TEST_F(Transform_topology_test, SketchConstraintAndVertexRules) {
  Test_block block;
  const int vertex = block.add(GCO_VERTEX, topology_fixtures::sample("vertex").make());
  const int sketch = block.add(GCO_SKETCH, topology_fixtures::sample("sketch").make());
  const int constraint = block.add(GCO_CONSTRAINT, topology_fixtures::sample_constraint());
  const int edge = block.add(GCO_EDGE, topology_fixtures::sample("edge").make());
  const int expression = block.add(GCO_EXPRESSION, topology_fixtures::sample("expression").make());
  // Turn, doubling and shift together take (x, y, z) to (1 - 2y, 2x, 2z), from which the expected
  // positions below follow.
  const Test_transform t = turn_about_z(90, 2.0, kX);
  for (int id : {vertex, sketch, constraint, edge, expression}) EXPECT_EQ(run(block, id, t), 0) << id;

  expect_xyz(static_cast<VERTEX*>(block[vertex].entity)->org, 42, 20, 2e-3);
  const SKETCH* s = static_cast<SKETCH*>(block[sketch].entity);
  // cpln holds origin, x direction and y direction in a row. The directions take the scale but not
  // the shift, so their length becomes 2 and is not brought back to 1.
  expect_xyz(s->cpln, -3, 2, 6);       // origin (1, 2, 3) moved
  expect_xyz(s->cpln + 3, -2, 0, 0);   // x direction (0, 1, 0) turned and scaled
  expect_xyz(s->cpln + 6, 0, -2, 0);   // y direction (-1, 0, 0)
  const CONSTRAINT* k = static_cast<CONSTRAINT*>(block[constraint].entity);
  // This point was (1.25, -2.5, 0), since 1 + 2 * 2.5 = 6 and 2 * 1.25 = 2.5. The second one keeps
  // those same numbers, so what decides is the kind of help value, not its size.
  expect_xyz(k->con_geoms[0]->help_point, 6, 2.5, 0);  // a help point: moved
  expect_xyz(k->con_geoms[1]->help_point, 1.25, -2.5, 0);  // a help parameter: kept
}

}  // namespace
