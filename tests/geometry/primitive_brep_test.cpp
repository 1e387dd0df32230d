// Primitive solids and surfaces as B-rep: the parallelogram plane face, the
// block and pyramid B-rep lists and the one-face open solid of a surface,
// each checked for consistent topology.
#include "geometry/convert/primitive_brep.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/parallelogram_face.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "geometry/primitives/pyramid_faces.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/closed_psurfaces.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/test_env.h"

namespace {

// The solids made here are closed: every edge has two faces.
const Brep_check_options closed_shell = [] {
  // The lambda runs once at start-up so that the options can be const although one field differs
  // from its default. Tests of open sheets use a default-made object instead.
  Brep_check_options o;
  o.closed = true;
  return o;
}();
class PrimitiveBrepTest : public Gcv_test {};

// A list block freed when it goes.
struct List {
  // Value-initialised, so the block counts no entities until a conversion fills it. The refused
  // pyramid at a bad curve id relies on this when it expects num_ents to be 0, and the destructor
  // runs on failed conversions too.
  GCO_block_struct block{};
  ~List() { free_gco_block(&block); }
  HEntity_definition& operator[](int id) { return block.gco_data[id]; }
  int type(int id) { return block.gco_data[id].header->entity_type; }
  template <class T>
  T* rec(int id) {
    // The cast is unchecked: the caller has to know the slot's type from the layout or test it
    // with type() first, since a wrong T would read one record as another.
    return static_cast<T*>(block.gco_data[id].entity);
  }
};

// The (u, v) point of a face's edge curve at normalised t.
void uv_point(const PCURVE* curve, double t, double uv[3]) {
  // ASSERT_EQ can only be used in a function that returns void, which is why the point comes back
  // through uv. Callers read uv[0] and uv[1] alone, but the array must hold three values.
  ASSERT_EQ(eval_pcurve(const_cast<PCURVE*>(curve), 1, &t, 1, uv), 0);
}

// Every use of every face on a plane: its (u, v) curve, mapped onto the
// plane, starts at the use's start vertex and ends at its end vertex.
void expect_plane_uses_on_edges(List& list, int solid_id) {
  const BREPSOL* solid = list.rec<BREPSOL>(solid_id);
  // Index 0 limits the walk to the faces of the first shell, and nedges[0] below limits it to each
  // face's first loop. The solids built here have no more than that.
  for (int f = 0; f < solid->nfaces[0]; ++f) {
    const FACE* face = list.rec<FACE>(solid->faceid[f]);
    // Only a PLANE has the org, uvec and vvec that the mapping below needs, so the ruled sides of
    // a pyramid are passed over.
    if (list.type(face->surfid) != GCO_PLANE) continue;
    const PLANE* plane = list.rec<PLANE>(face->surfid);
    for (int k = 0; k < face->nedges[0]; ++k) {
      const EDGE* edge = list.rec<EDGE>(face->edgeptr[k]);
      const bool forward = face->direction[k] == 1;
      // The counter serves as both the end and the curve parameter: t = 0 is the start of the use
      // and t = 1 its end.
      for (int end = 0; end < 2; ++end) {
        double uv[3];
        uv_point(face->edgecurve[k], end, uv);
        // The (u, v) curve runs along the use, not along the edge. For a backward use its start,
        // end = 0, must therefore meet vertid[1], and its end must meet vertid[0].
        const VERTEX* v = list.rec<VERTEX>(edge->vertid[forward ? end : 1 - end]);
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(plane->org[c] + uv[0] * plane->uvec[c] + uv[1] * plane->vvec[c], v->org[c],
                      1e-12)
              << "face " << solid->faceid[f] << " use " << k << " end " << end;
      }
    }
  }
}

// The outward normal of a plane face: dirn times the plane's normal.
void face_normal(List& list, int face_id, double n[3]) {
  const FACE* face = list.rec<FACE>(face_id);
  const PLANE* plane = list.rec<PLANE>(face->surfid);
  const double abc[3] = {plane->a, plane->b, plane->c};
  // The division matters because a, b, c hold a cross product that is not normalised. Directions
  // at 60 degrees give it a length of about 0.866. The sign of dirn then turns the unit normal
  // outwards.
  for (int c = 0; c < 3; ++c) n[c] = face->dirn * abc[c] / vector_length(abc);
}

// The placement information every primitive carries.
FEATURE_INFO* placement() {
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero, x, y, 0, nullptr, 0,
                             nullptr);
}

// Wraps a parallelepiped in a PRIMSOL and puts it in the block. The edge directions are passed on
// as given, so a caller can make a left-handed or a degenerate block.
int add_block_primitive(Test_block& b, const double origin[3], const double x[3],
                        const double y[3], const double z[3], const double lengths[3]) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  const char* texts[3] = {"a", "b", "c"};
  FEATURE_INFO* info = placement();
  p->primitive = create_ppipd(GCO_PSOL_MODE, info, origin, x, y, z, lengths, texts, 0.0, "0");
  // The placement information stays with this helper, which frees it once the primitive has been
  // created.
  free_feature_info(&info);
  // Three distinct values that the unit block test looks for again in the converted slots, to show
  // that layer and ids are handed down from the primitive.
  Slot_spec spec;
  spec.layer = 9;
  spec.he_id = 77;
  spec.tg_id = 5;
  return b.add(GCO_PRIMSOL, p, spec);
}

}  // namespace

TEST_F(PrimitiveBrepTest, ParallelogramFaceOutlines) {
  const double o[3] = {1, 2, 3};
  const double u[3] = {1, 0, 0};
  // The sine of 60 degrees, which makes the slanted v directions below unit vectors, so that the
  // length 4 is a true side length.
  const double s3 = std::sqrt(3.0) / 2;
  struct Case {
    const char* name;
    double v[3];
    double third[2];  // (u, v) of the third corner for l1 = 2, l2 = 4
  };
  // The third corner is 2 u + 4 v in the plane's frame. At 60 degrees that is 2 + 4 x 0.5 = 4
  // along u and 4 x 0.866 = 3.46 across; at 120 degrees the u part is 2 - 2 = 0.
  const Case cases[] = {
      {"perpendicular", {0, 1, 0}, {2, 4}},
      {"60 degrees", {0.5, s3, 0}, {2 + 2, 4 * s3}},
      // An obtuse pair keeps the side along v where v points.
      {"120 degrees", {-0.5, s3, 0}, {2 - 2, 4 * s3}},
  };
  const int edges[4] = {11, 12, 13, 14};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLANE* plane = nullptr;
    FACE* face = nullptr;
    // The side lengths are 2 and 4, 3 is the solid's id, 8 the plane's id and -1 the face's
    // direction. Each comes back in the records checked below.
    ASSERT_EQ(create_parallelogram_face(o, u, c.v, 2, 4, 3, 8, edges, -1, &plane, &face), 0);
    EXPECT_NEAR(plane->a, 0, 1e-15);
    EXPECT_NEAR(plane->c, c.v[1], 1e-15);  // u x v, not normalised
    // The plane satisfies a x + b y + c z + d = 0 at the origin point (1, 2, 3), so with a = b = 0
    // the last term is -3 c.
    EXPECT_NEAR(plane->d, -3 * c.v[1], 1e-15);
    EXPECT_NEAR(plane->vvec[1], 1, 1e-15);  // perpendicular to u in the plane
    EXPECT_EQ(face->solid, 3);
    EXPECT_EQ(face->surfid, 8);
    EXPECT_EQ(face->dirn, -1);
    ASSERT_EQ(face->ndom, 1);
    ASSERT_EQ(face->nedges[0], 4);
    // Corners in loop order. The fourth is the third moved back by the length of the first side,
    // 2, along u, which holds for slanted shapes as well.
    const double corners[4][2] = {{0, 0}, {2, 0}, {c.third[0], c.third[1]},
                                  {c.third[0] - 2, c.third[1]}};
    // The loop uses the last two edges against their own direction, so opposite sides of the
    // parallelogram have edges that point the same way.
    const int directions[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(face->edgeptr[k], edges[k]);
      EXPECT_EQ(face->direction[k], directions[k]);
      for (int end = 0; end < 2; ++end) {
        double p[3];
        uv_point(face->edgecurve[k], end, p);
        // The remainder closes the loop: side 3 at end 1 gives (3 + 1) % 4 = 0, the first corner.
        // Although sides 2 and 3 use their edges backwards, their (u, v) curves still follow the
        // loop.
        EXPECT_NEAR(p[0], corners[(k + end) % 4][0], 1e-14) << k;
        EXPECT_NEAR(p[1], corners[(k + end) % 4][1], 1e-14) << k;
      }
      // The origin of each side's curve is its start.
      EXPECT_NEAR(face->edgecurve[k]->origin[0], corners[k][0], 1e-14);
    }
    // The third corner in the model is O + 2 u + 4 v.
    for (int m = 0; m < 3; ++m)
      EXPECT_NEAR(plane->org[m] + c.third[0] * plane->uvec[m] + c.third[1] * plane->vvec[m],
                  o[m] + 2 * u[m] + 4 * c.v[m], 1e-14);
    // Plane and face were not put in a block here, so the test has to free them itself on each
    // pass.
    free_plane(&plane);
    free_face(&face);
  }
}

TEST_F(PrimitiveBrepTest, ParallelDirectionsAreRefused) {
  // The log has to be open before the call under test, because the refusal is also checked by the
  // text it writes.
  open_progress();
  // The two directions differ by a slope of 1e-4. Their cross product is (0, 0, 1e-4), the norm
  // printed in the expected message: not zero, but small enough to be refused.
  const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {1, 1e-4, 0};
  const int edges[4] = {1, 2, 3, 4};
  PLANE* plane = nullptr;
  FACE* face = nullptr;
  EXPECT_EQ(create_parallelogram_face(o, u, v, 1, 1, 0, 1, edges, 1, &plane, &face), -1);
  EXPECT_EQ(plane, nullptr);
  EXPECT_EQ(face, nullptr);
  EXPECT_NE(progress_text().find("  Degenerate plane defined\n"
                                 "  uvec  1.000000 0.000000 0.000000\n"
                                 "  vvec  1.000000 0.000100 0.000000\n"
                                 "  norm  0.000000 0.000000 0.000100\n"),
            std::string::npos)
      << progress_text();
}

TEST_F(PrimitiveBrepTest, UnitBlockIsAConsistentClosedSolid) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  const double lengths[3] = {1, 1, 1};
  const int id = add_block_primitive(b, o, x, y, z, lengths);
  List list;
  ASSERT_EQ(block_to_bsolid(&b[id], &list.block), 0);
  // One solid, six planes with six faces, twelve edges, twelve edge curves and eight vertices: 1 +
  // 12 + 12 + 12 + 8 = 45.
  ASSERT_EQ(list.block.num_ents, 45);
  EXPECT_TRUE(check_brep_consistency(&list.block, 0, closed_shell).empty());
  // The check runs a second time so that each fault is reported with its own text, where the line
  // above tells only that there was one.
  for (const std::string& p : check_brep_consistency(&list.block, 0, closed_shell)) ADD_FAILURE() << p;
  expect_plane_uses_on_edges(list, 0);

  EXPECT_EQ(list.type(0), GCO_BREPSOL);
  EXPECT_EQ(list[0].header->usage, 'n');
  EXPECT_EQ(list.rec<BREPSOL>(0)->complet, 0);
  for (int k = 1; k < 45; ++k) {
    // The slot layout: planes at odd and faces at even ids from 1 to 12, edges at 13 to 24, their
    // lines at 25 to 36 and vertices at 37 to 44. A face's plane is therefore in the slot just
    // before it.
    const int want = k <= 12 ? (k % 2 ? GCO_PLANE : GCO_FACE)
                             : k <= 24 ? GCO_EDGE : k <= 36 ? GCO_STRING : GCO_VERTEX;
    EXPECT_EQ(list.type(k), want) << k;
    EXPECT_EQ(list[k].header->usage, 'g');
    EXPECT_EQ(list[k].header->layer_number, 9);
    EXPECT_EQ(list[k].he_id, 77);
    EXPECT_EQ(list[k].tg_id, 5);
  }
  // Three edges meet at a corner of a block, so each vertex must list three.
  for (int v = 37; v < 45; ++v) EXPECT_EQ(list.rec<VERTEX>(v)->ncurves, 3);
  // Face 2 lies in z = 0 facing -z, face 8 in z = 1 facing +z; all outward.
  const double centre[3] = {0.5, 0.5, 0.5};
  for (int f = 2; f <= 12; f += 2) {
    double n[3];
    face_normal(list, f, n);
    const PLANE* plane = list.rec<PLANE>(f - 1);
    double out[3];
    // The plane's origin is a corner of its face. The vector to it from the centre has a part of
    // 0.5 along the outward normal, so the product with an inward normal would be negative.
    vec_sub(plane->org, centre, out);
    EXPECT_GT(vector_dot(n, out), 0) << f;
  }
  double n2[3], n8[3];
  face_normal(list, 2, n2);
  face_normal(list, 8, n8);
  EXPECT_NEAR(n2[2], -1, 1e-15);
  EXPECT_NEAR(n8[2], 1, 1e-15);
  EXPECT_NEAR(list.rec<PLANE>(7)->org[2], 1, 1e-15);
}

TEST_F(PrimitiveBrepTest, TurnedAndLeftHandedBlocks) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  const double o[3] = {5, -2, 1}, x[3] = {c, s, 0}, y[3] = {-s, c, 0};
  const double lengths[3] = {2, 3, 4};
  // With hand = -1 the z direction is reversed and x, y, z form a left-handed frame. The volume
  // then lies on the other side of the xy plane, but the topology must stay the same.
  for (int hand : {1, -1}) {
    SCOPED_TRACE(hand);
    Test_block b;
    const double z[3] = {0, 0, static_cast<double>(hand)};
    const int id = add_block_primitive(b, o, x, y, z, lengths);
    List list;
    ASSERT_EQ(block_to_bsolid(&b[id], &list.block), 0);
    for (const std::string& p : check_brep_consistency(&list.block, 0, closed_shell)) ADD_FAILURE() << p;
    expect_plane_uses_on_edges(list, 0);
    // The order of the corners is the same for both hands, so in a left-handed block the planes'
    // normals all point inwards, and dirn = -1 turns them back out.
    for (int f = 2; f <= 12; f += 2) EXPECT_EQ(list.rec<FACE>(f)->dirn, hand) << f;
    // c7 = O + A x + B y + C z.
    const VERTEX* c7 = list.rec<VERTEX>(44);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(c7->org[k], o[k] + 2 * x[k] + 3 * y[k] + 4 * z[k], 1e-14);
    // Every face normal points away from the block's middle.
    double middle[3];
    // Half of each length, 1, 1.5 and 2, along its own direction. Since z carries the hand, the
    // middle lies at z = 3 for a right-handed block and at z = -1 for a left-handed one.
    for (int k = 0; k < 3; ++k) middle[k] = o[k] + x[k] + 1.5 * y[k] + 2 * z[k];
    for (int f = 2; f <= 12; f += 2) {
      double n[3], out[3];
      face_normal(list, f, n);
      vec_sub(list.rec<PLANE>(f - 1)->org, middle, out);
      // The plane's origin is a corner on the face.
      EXPECT_GT(vector_dot(n, out), 0) << f;
    }
  }
}

TEST_F(PrimitiveBrepTest, BlockWithParallelEdgeDirectionsFails) {
  open_progress();
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const double lengths[3] = {1, 1, 1};
  // Passing x for both of the first two directions makes their cross product zero, so the face
  // they span has no plane and the whole conversion fails.
  const int id = add_block_primitive(b, o, x, x, z, lengths);
  List list;
  EXPECT_EQ(block_to_bsolid(&b[id], &list.block), -1);
  EXPECT_NE(progress_text().find("  Degenerate plane defined\n"), std::string::npos);
  // Not a block primitive.
  const int other = b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 0.0,
                                                    0.0, STRING_ITEM_END));
  // A fresh list keeps this refusal apart from whatever the failed conversion above left behind.
  List none;
  EXPECT_EQ(block_to_bsolid(&b[other], &none.block), -1);
}

namespace {

// Adds a straight base curve from a to c. Its direction counts: the curves of a pyramid are given
// head to tail around the base.
int add_line(Test_block& b, const double a[3], const double c[3]) {
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], c[0], c[1], c[2],
                                         STRING_ITEM_END));
}

// A pyramid over the curves with the base plane z = 0 (x, y axes).
int add_pyramid(Test_block& b, const std::vector<int>& curves, const double apex[3]) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
  const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  FEATURE_INFO* info = placement();
  // The primitive refers to its base curves by block id, so they must be in the same block, and
  // the conversion has to be given that block as well as the primitive.
  p->primitive = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()),
                             curves.data(), apex, axes);
  free_feature_info(&info);
  Slot_spec spec;
  spec.layer = 4;
  return b.add(GCO_PRIMSOL, p, spec);
}

}  // namespace

TEST_F(PrimitiveBrepTest, TriangularPyramid) {
  // The base loop runs counterclockwise seen from +z. An apex below it turns the solid over, which
  // must change the face directions and nothing else in the layout.
  for (double height : {3.0, -3.0}) {
    SCOPED_TRACE(height);
    Test_block b;
    const double p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0}, p2[3] = {0, 4, 0};
    const std::vector<int> curves = {add_line(b, p0, p1), add_line(b, p1, p2), add_line(b, p2, p0)};
    const double apex[3] = {1, 1, height};
    const int id = add_pyramid(b, curves, apex);
    List list;
    ASSERT_EQ(pyramid_to_bsolid(&b[id], b.block(), &list.block), 0);
    // For n base curves the list has 7 n + 4 slots: the solid, a surface and a face for the base
    // and for each side, 2 n edges, 2 n curves and n + 1 vertices. Here 21 + 4 = 25.
    ASSERT_EQ(list.block.num_ents, 25);
    for (const std::string& p : check_brep_consistency(&list.block, 0, closed_shell)) ADD_FAILURE() << p;
    expect_plane_uses_on_edges(list, 0);
    EXPECT_EQ(list.rec<BREPSOL>(0)->nfaces[0], 4);
    EXPECT_EQ(list.rec<VERTEX>(6 * 3 + 3)->ncurves, 3);  // the apex
    // The lateral edges start at slot 3 n + 3 = 12. The first rises from the start of the first
    // base curve, so it lies between the last side face, slot 8, and the first, slot 4.
    const EDGE* lateral0 = list.rec<EDGE>(3 * 3 + 3);
    EXPECT_EQ(lateral0->faceid[0], 8);
    EXPECT_EQ(lateral0->faceid[1], 4);
    const int s = height > 0 ? 1 : -1;
    // The base plane's normal is x cross y = +z. With the apex above, outwards is -z and the base
    // needs dirn -1; with the apex below, it needs +1.
    EXPECT_EQ(list.rec<FACE>(2)->dirn, -s);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(list.type(2 * k + 3), GCO_PSURFACE);
      const FACE* side = list.rec<FACE>(2 * k + 4);
      EXPECT_EQ(side->dirn, s);
      EXPECT_EQ(side->edgeptr[2], 0);  // the apex side has no edge
      // Two base edges and one lateral edge meet at each corner of the base.
      EXPECT_EQ(list.rec<VERTEX>(6 * 3 + 4 + k)->ncurves, 3);
      EXPECT_EQ(list.type(4 * 3 + 3 + k), GCO_STRING);
    }
    // The side surfaces run from their base curve to the apex.
    const PSURFACE* side0 = list.rec<PSURFACE>(3);
    EXPECT_EQ(side0->nrows, 2);
    // Poles are stored relative to the surface's origin, so it is added back before comparing. Row
    // 0 is the base curve, whose second pole is p1, and row 1 is the apex repeated.
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(side0->rows[1][0][k] + side0->origin[k], apex[k]);
      EXPECT_DOUBLE_EQ(side0->rows[0][1][k] + side0->origin[k], p1[k]);
    }
    for (int k = 1; k < 25; ++k) EXPECT_EQ(list[k].header->layer_number, 4);
  }
}

TEST_F(PrimitiveBrepTest, PyramidOnASquareWithACurvedSide) {
  Test_block b;
  const double p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0}, p2[3] = {4, 4, 0}, p3[3] = {0, 4, 0};
  // The side from p1 to p2 is a cubic bulging outwards, with an origin.
  const double poles[16] = {0, 0, 0, 1, 1, 1, 0, 1, 1, 3, 0, 1, 0, 4, 0, 1};
  // A cubic with four poles takes 4 + 3 - 1 = 6 knots in this form, three at each end.
  const double knots6[6] = {0, 0, 0, 1, 1, 1};
  const double extents[2] = {0, 1};
  // The poles are relative to the origin p1 = (4, 0, 0), so the last one, (0, 4, 0), lands on p2 =
  // (4, 4, 0) and the base loop closes.
  PCURVE* cubic = create_pcurve(PCURVE_MODE_NURBS, 3, 4, poles, knots6, p1, 0, extents, 0, 0, 0,
                                0, 0);
  const std::vector<int> curves = {add_line(b, p0, p1), b.add(GCO_PCURVE, cubic),
                                   add_line(b, p2, p3), add_line(b, p3, p0)};
  const double apex[3] = {2, 2, 5};
  const int id = add_pyramid(b, curves, apex);
  List list;
  ASSERT_EQ(pyramid_to_bsolid(&b[id], b.block(), &list.block), 0);
  // The same count as for the triangle, 7 x 4 + 4 = 32; a curved side takes no extra slots.
  ASSERT_EQ(list.block.num_ents, 32);
  for (const std::string& p : check_brep_consistency(&list.block, 0, closed_shell)) ADD_FAILURE() << p;
  // The side over the curved edge, k = 1 in the layout 2 k + 3. It is ruled: it takes the cubic's
  // degree and four poles in u and is linear in v up to the apex.
  const PSURFACE* side = list.rec<PSURFACE>(2 * 1 + 3);
  EXPECT_EQ(side->degree_u, 3);
  EXPECT_EQ(side->degree_v, 1);
  EXPECT_EQ(side->ncols, 4);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(side->rows[0][i][k] + side->origin[k], poles[4 * i + k] + p1[k]);
      EXPECT_DOUBLE_EQ(side->rows[1][i][k] + side->origin[k], apex[k]);
    }
  // The base edge's curve is the cubic with its origin on its first pole.
  const PCURVE* copy = list.rec<PCURVE>(4 * 4 + 3 + 1);
  EXPECT_EQ(list.type(4 * 4 + 3 + 1), GCO_PCURVE);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(copy->origin[k], p1[k]);
    EXPECT_DOUBLE_EQ(copy->poles[0][k], 0);
  }
  // The base face's (u, v) curve of the cubic lies in the base plane frame.
  const PCURVE* uv = list.rec<FACE>(2)->edgecurve[1];
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->degree, 3);
  // The base frame is the model's x and y axes at the origin, so (u, v) equals (x, y). The third
  // pole is (1, 3) from p1 = (4, 0), which gives (5, 3).
  EXPECT_DOUBLE_EQ(uv->poles[2][0] + uv->origin[0], 5);
  EXPECT_DOUBLE_EQ(uv->poles[2][1] + uv->origin[1], 3);
}

TEST_F(PrimitiveBrepTest, PyramidOverAnArcIsRefused) {
  open_progress();
  Test_block b;
  const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {1, 0, 0};
  // The half circle runs from (2, 0) over the top to (0, 0), so it closes the loop with the line.
  // The refusal is thus due to the curve's type and not to a gap.
  const int arc = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.0, 0.0,
                                                std::numbers::pi, identity));
  const std::vector<int> curves = {add_line(b, p0, p1), arc};
  const double apex[3] = {1, 0.3, 2};
  const int id = add_pyramid(b, curves, apex);
  List list;
  EXPECT_EQ(pyramid_to_bsolid(&b[id], b.block(), &list.block), -1);
  EXPECT_NE(progress_text().find("Unsupported curve type 2 for pyramid\n"), std::string::npos);
  // A base curve id outside the block is refused before anything is made.
  const int bad = add_pyramid(b, {curves[0], 999}, apex);
  List none;
  EXPECT_EQ(pyramid_to_bsolid(&b[bad], b.block(), &none.block), -1);
  // An empty list shows that the ids are tested before any slot is allocated.
  EXPECT_EQ(none.block.num_ents, 0);
}

namespace {

// Makes a surface from a net of points given row by row, u running fastest, with all weights 1.
// The origin is zero, so the points are model coordinates.
PSURFACE* net_psurface(int ncols, int nrows, int degree_u, int degree_v,
                       const std::vector<double>& xyz) {
  std::vector<double> poles, uk, vk;
  for (std::size_t i = 0; i < xyz.size(); i += 3)
    poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1});
  // Builds n + p - 1 knots, p at each end and the whole numbers between. Three poles of degree 2
  // give 0 0 1 1; two of degree 1 give 0 1.
  auto knots = [](int n, int p, std::vector<double>& k) {
    for (int i = 0; i < p; ++i) k.push_back(0);
    for (int i = 1; i < n - p; ++i) k.push_back(i);
    for (int i = 0; i < p; ++i) k.push_back(n - p);
  };
  knots(ncols, degree_u, uk);
  knots(nrows, degree_v, vk);
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(degree_u), short(degree_v), short(ncols),
                         short(nrows), poles.data(), 0.0, uk.data(), vk.data(), origin, short(0),
                         short(0), short(0), short(0), short(0), short(0), short(0));
}

// A leaf: biquadratic, its first pole row all at A, its last at B.
PSURFACE* leaf() {
  // The first and last rows each repeat one point, at z = 0 and z = 10, so two of the four sides
  // have no length. The middle row spreads the surface out at z = 5.
  return net_psurface(3, 3, 2, 2,
                      {0, 0, 0, 0, 0, 0, 0, 0, 0,          //
                       -3, 0, 5, 0, 2, 5, 3, 0, 5,         //
                       0, 0, 10, 0, 0, 10, 0, 0, 10});
}

// The ids and the return value of one conversion. The -1 values stand until the conversion has set
// them.
struct Sheet {
  int surface = 0, solid = -1, next = 0, result = -1;
};

Sheet sheet_of(Test_block& b, PSURFACE* surface) {
  Sheet s;
  Slot_spec spec;
  spec.layer = 6;
  spec.he_id = 31;
  spec.tg_id = 32;
  s.surface = b.add(GCO_PSURFACE, surface, spec);
  // The attribute must be in place before the conversion, since the leaf test expects to find it
  // on the new solid.
  b.add_ints(s.surface, 1002, "COLOUR", {3});
  // The new records go into the surface's own block from the first free slot on. The call moves
  // next past the last slot it used.
  s.next = b.count();
  s.result = surface_to_brep_solid(b.block(), s.surface, &s.solid, &s.next);
  return s;
}

}  // namespace

TEST_F(PrimitiveBrepTest, LeafShapedSheetHasTwoEdgesAndTwoVertices) {
  Test_block b;
  const Sheet s = sheet_of(b, leaf());
  ASSERT_EQ(s.result, 0);
  // From here the slots are two curves at +0 and +1, two edges at +2 and +3, two vertices at +4
  // and +5, the solid at +6 and its face at +7.
  const int first = s.surface + 1;
  // Two curves, two edges, two vertices, the solid, the face.
  EXPECT_EQ(s.solid, first + 6);
  EXPECT_EQ(s.next, first + 8);
  EXPECT_EQ(b.count(), first + 8);
  Brep_check_options open;
  for (const std::string& p : check_brep_consistency(b.block(), s.solid, open)) ADD_FAILURE() << p;
  const FACE* face = static_cast<const FACE*>(b[s.solid + 1].entity);
  // The face keeps four uses, one for each side of the parameter square. A collapsed side has edge
  // id 0, but still holds its place in the loop.
  ASSERT_EQ(face->nedges[0], 4);
  EXPECT_EQ(face->edgeptr[0], 0);
  EXPECT_EQ(face->edgeptr[1], first + 2);
  EXPECT_EQ(face->edgeptr[2], 0);
  EXPECT_EQ(face->edgeptr[3], first + 3);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(face->direction[k], 1);
  for (int k = 0; k < 2; ++k) {
    const EDGE* e = static_cast<const EDGE*>(b[first + 2 + k].entity);
    // The edges bound the sheet and have no second face, which is what sets this open solid apart
    // from the closed ones above.
    EXPECT_EQ(e->nface, 1);
    EXPECT_EQ(static_cast<const VERTEX*>(b[first + 4 + k].entity)->ncurves, 2);
  }
  const VERTEX* a = static_cast<const VERTEX*>(b[first + 4].entity);
  const VERTEX* top = static_cast<const VERTEX*>(b[first + 5].entity);
  EXPECT_NEAR(a->org[2], 0, 1e-12);
  EXPECT_NEAR(top->org[2], 10, 1e-12);
  const BREPSOL* solid = static_cast<const BREPSOL*>(b[s.solid].entity);
  EXPECT_EQ(b[s.solid].header->entity_type, GCO_OPENSOL);
  EXPECT_EQ(b[s.solid].header->usage, 'n');
  EXPECT_EQ(solid->complet, 1);
  EXPECT_EQ(b[s.surface].header->usage, 'g');
  ASSERT_NE(b[s.solid].attributes, nullptr);
  EXPECT_EQ(b[s.solid].attributes->items[0].code, 1002);
  for (int id = first; id < b.count(); ++id) {
    EXPECT_EQ(b[id].he_id, 31) << id;
    EXPECT_EQ(b[id].tg_id, 32) << id;
  }
}

TEST_F(PrimitiveBrepTest, OpenAndClosedSheets) {
  {
    SCOPED_TRACE("open square");
    Test_block b;
    // None of the four sides is collapsed here, so each gets a curve, an edge and a vertex: 12
    // slots before the solid.
    const Sheet s =
        sheet_of(b, net_psurface(2, 2, 1, 1, {0, 0, 0, 3, 0, 0, 0, 2, 0, 3, 2, 1}));
    ASSERT_EQ(s.result, 0);
    Brep_check_options open;
    for (const std::string& p : check_brep_consistency(b.block(), s.solid, open)) ADD_FAILURE() << p;
    const FACE* face = static_cast<const FACE*>(b[s.solid + 1].entity);
    for (int k = 0; k < 4; ++k) EXPECT_GT(face->edgeptr[k], 0);
    EXPECT_EQ(s.solid, s.surface + 1 + 12);
  }
  {
    SCOPED_TRACE("closed in u");
    Test_block b;
    const Sheet s = sheet_of(b, closed_psurfaces::square_tube());
    ASSERT_EQ(s.result, 0);
    // The seam variant: one edge used twice by the face.
    bool seam = false;
    for (int id = s.surface + 1; id < b.count(); ++id) {
      if (b[id].header->entity_type != GCO_EDGE) continue;
      const EDGE* e = static_cast<const EDGE*>(b[id].entity);
      // The two sides at the ends of u coincide and share one edge, which therefore names the same
      // face twice.
      seam = seam || (e->nface == 2 && e->faceid[0] == e->faceid[1]);
    }
    EXPECT_TRUE(seam);
    Brep_check_options open;
    for (const std::string& p : check_brep_consistency(b.block(), s.solid, open)) ADD_FAILURE() << p;
  }
}

TEST_F(PrimitiveBrepTest, SheetOfANonSurfaceFails) {
  Test_block b;
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  const int line = add_line(b, p0, p1);
  int solid = -1, next = b.count();
  EXPECT_EQ(surface_to_brep_solid(b.block(), line, &solid, &next), -1);
  // On failure the caller's solid id keeps the value it came in with.
  EXPECT_EQ(solid, -1);
}

TEST_F(PrimitiveBrepTest, TopologyCheckOfTheSharedFixtures) {
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 2.0);
  const Brep_fixture_ids sheet = add_square_sheet(b, 3.0);
  for (const std::string& p : check_brep_consistency(b.block(), cube.solid, closed_shell)) ADD_FAILURE() << p;
  Brep_check_options open;
  for (const std::string& p : check_brep_consistency(b.block(), sheet.solid, open))
    ADD_FAILURE() << p;
  // The sheet is not closed; a vertex that forgets an edge, an edge whose
  // curve runs elsewhere are found.
  EXPECT_FALSE(check_brep_consistency(b.block(), sheet.solid, closed_shell).empty());
  VERTEX* v = static_cast<VERTEX*>(b[cube.vertices[0]].entity);
  const int kept = v->edgelist[0];
  // The first entry becomes a copy of the second: the count stays right but one edge is missing
  // from the list, so a check of the count alone would miss it.
  v->edgelist[0] = v->edgelist[1];
  EXPECT_FALSE(check_brep_consistency(b.block(), cube.solid, closed_shell).empty());
  // The list is put back before the next damage, so that the last failure can come only from the
  // moved curve.
  v->edgelist[0] = kept;
  STRING* line = static_cast<STRING*>(b[cube.curves[0]].entity);
  // Lifts the line's first point by 0.5, so the curve no longer starts at its edge's vertex.
  line->sections[0].points[0].z += 0.5;
  EXPECT_FALSE(check_brep_consistency(b.block(), cube.solid, closed_shell).empty());
}

TEST_F(PrimitiveBrepTest, ShortSideIsDroppedAfterItsCurveIsMeasured) {
  // The leaf's top row spread over 4e-4: a collapsed side at the tolerance
  // of millimetres, a real side at that of inches (0.001 / 25.4), whose
  // curve is then found shorter than 0.001 and given back.
  for (double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    // The units are a global setting that the tolerance depends on, so they must be set before the
    // conversion. In inches the limit is about 3.9e-5, and the side of 4e-4 first counts as real.
    run_settings.units = units;
    Test_block b;
    const Sheet s = sheet_of(b, net_psurface(3, 3, 2, 2,
                                             {0, 0, 0, 0, 0, 0, 0, 0, 0,   //
                                              -3, 0, 5, 0, 2, 5, 3, 0, 5,  //
                                              -2e-4, 0, 10, 0, 0, 10, 2e-4, 0, 10}));
    ASSERT_EQ(s.result, 0);
    EXPECT_EQ(s.solid, s.surface + 1 + 6);  // two curves, edges and vertices
    const FACE* face = static_cast<const FACE*>(b[s.solid + 1].entity);
    // Both units must end in the same layout, with the top side as a use without an edge, whether
    // it was dropped at once or only after its curve was measured.
    EXPECT_EQ(face->edgeptr[2], 0);
    Brep_check_options open;
    open.tolerance = 1e-3;  // the top vertex stands for a side 4e-4 long
    for (const std::string& p : check_brep_consistency(b.block(), s.solid, open)) ADD_FAILURE() << p;
  }
}
