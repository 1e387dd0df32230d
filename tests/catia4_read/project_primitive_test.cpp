// The project node of solid histories and what it is made of: conic slots
// as rational quadratics checked against the conic's own equation, the face
// that bounds a bare surface on its parameter sides, the preparation of a
// surface for the projection, and the node read whole in both model forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/solids/contour_prepare.h"
#include "catia4/decode/solids/csg_primitive.h"
#include "catia4/decode/solids/project_primitive.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/primitives/projection_solids.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_face_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// ---- conic slots -------------------------------------------------------------

struct Conic_case {
  // 'a' is a circular arc, 'e' an ellipse, 'h' a hyperbola and 'p' a parabola. The helpers below
  // take whatever is not 'a', 'e' or 'h' as a parabola.
  char type;
  // Stored as start_angle and end_angle = start + sweep. Radians for an arc or ellipse; for a
  // parabola they are values of its parameter t, which is the local y itself.
  double start, sweep;
  int poles;            // expected
  double middle_weight;  // of the first middle pole; 0: not checked
};

// The conic's own plane point at local (x, y) before orient, and the local
// coordinates of a model point (orient is a rotation).
void to_local(const CONIC* c, const double p[3], double q[3]) {
  // Multiplies by the transpose of orient, which undoes it because a rotation's inverse is its
  // transpose. The vertex is given in the turned frame, so it is subtracted after this step, not
  // before.
  for (int i = 0; i < 3; ++i) {
    q[i] = 0;
    for (int k = 0; k < 3; ++k) q[i] += c->orient[k][i] * p[k];
  }
  q[0] -= c->vertex.x;
  q[1] -= c->vertex.y;
  q[2] -= c->vertex.z;
  // An arc takes no turn by theta, since turning a circle about its centre changes nothing for the
  // distance test. conic_point skips it under the same condition, and the two must stay in step.
  if (c->type != 'a') {
    // Undo the turn by theta.
    const double ct = std::cos(c->theta), st = std::sin(c->theta);
    const double x = q[0] * ct + q[1] * st, y = -q[0] * st + q[1] * ct;
    q[0] = x;
    q[1] = y;
  }
}

// How far the local point is off the conic (0 on it).
double off_conic(const CONIC* c, const double q[3]) {
  // The results do not share a unit: arc and parabola give a length, ellipse and hyperbola a pure
  // ratio. One tolerance therefore means something slightly different from type to type.
  const double a = c->hmajor, b = c->hminor;
  switch (c->type) {
    case 'a': return std::hypot(q[0], q[1]) - a;
    case 'e': return std::hypot(q[0] / a, q[1] / b) - 1;
    case 'h': return q[0] * q[0] / (a * a) - q[1] * q[1] / (b * b) - 1;
    // With hmajor 4 the point t = 2 has x = 4 / 4 = 1 and y = 2, and 1 - 4 / 4 gives 0.
    default: return q[0] - q[1] * q[1] / a;  // parabola
  }
}

// The conic's point at its parameter t, independently of the evaluators.
void conic_point(const CONIC* c, double t, double p[3]) {
  double x = 0, y = 0;
  switch (c->type) {
    case 'a': x = c->hmajor * std::cos(t), y = c->hmajor * std::sin(t); break;
    case 'e': x = c->hmajor * std::cos(t), y = c->hminor * std::sin(t); break;
    // Secant and tangent satisfy sec² - tan² = 1, which is the equation off_conic tests. The form
    // reaches a single branch and needs |t| below pi/2; the test stays within 0.8.
    case 'h': x = c->hmajor / std::cos(t), y = c->hminor * std::tan(t); break;
    default: x = t * t / c->hmajor, y = t; break;
  }
  if (c->type != 'a') {
    const double ct = std::cos(c->theta), st = std::sin(c->theta);
    const double xr = x * ct - y * st, yr = x * st + y * ct;
    x = xr, y = yr;
  }
  const double local[3] = {c->vertex.x + x, c->vertex.y + y, c->vertex.z};
  // The exact reverse of to_local: theta, then vertex, then orient. A change in the order of one
  // needs the same change in the other.
  for (int i = 0; i < 3; ++i) p[i] = c->orient[i][0] * local[0] + c->orient[i][1] * local[1] + c->orient[i][2] * local[2];
}

// Puts the conic in general position, with an offset vertex, a tilted plane and, except for arcs,
// a turned axis, so that a conversion that drops or swaps one of these steps lands visibly off the
// curve.
CONIC* tilted_conic(const Conic_case& k) {
  CONIC* c = create_conic(-1);
  c->type = k.type;
  c->vertex = GCO_XYZ{3, -2, 7};
  c->hmajor = 4;
  // An arc keeps both half axes equal to its radius. The others get unequal ones, so that
  // exchanging hmajor and hminor would be noticed.
  c->hminor = k.type == 'a' ? 4 : 1.5;
  c->theta = k.type == 'a' ? 0 : 0.4;
  c->start_angle = k.start;
  c->end_angle = k.start + k.sweep;
  // Turned 30 degrees about x, then 50 about z.
  const double a = M_PI / 6, b = 5 * M_PI / 18;
  const double rx[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
  const double rz[3][3] = {{std::cos(b), -std::sin(b), 0}, {std::sin(b), std::cos(b), 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      c->orient[i][j] = 0;
      // Product rz * rx, so the turn about x acts first. A product of rotations is again a
      // rotation, which to_local relies on when it inverts by transposing.
      for (int k2 = 0; k2 < 3; ++k2) c->orient[i][j] += rz[i][k2] * rx[k2][j];
    }
  return c;
}

class Conic_slot_test : public Gcv_test {};

TEST_F(Conic_slot_test, ConicsBecomeRationalQuadraticsThatStayOnTheConic) {
  // Poles number 2 * pieces + 1, and a middle weight is the cosine of half a piece's angle. A full
  // circle in 3 pieces gives 7 poles and cos 60° = 0.5; a sweep of 4.5 in 2 pieces gives 5 poles
  // and cos(2.25 / 2) = cos(4.5 / 4). The parabola is one polynomial piece, hence weight 1.
  const Conic_case cases[] = {
      {'a', 0.3, 2 * M_PI, 7, 0.5},                // three pieces of 120 degrees
      {'a', -1.0, M_PI / 2, 3, std::cos(M_PI / 4)},  // one piece
      {'a', 0.0, 3.0, 3, std::cos(1.5)},           // one piece of 171.9 degrees
      {'a', 0.0, 4.5, 5, std::cos(4.5 / 4)},       // two pieces
      {'e', 0.0, 2 * M_PI, 13, std::cos(M_PI / 6)},  // six pieces of 60 degrees
      {'e', 0.2, M_PI / 2, 3, std::cos(M_PI / 4)},
      {'p', -1.0, 3.0, 3, 1.0},                    // t from -1 to 2
  };
  for (const Conic_case& k : cases) {
    SCOPED_TRACE(std::string(1, k.type) + " " + std::to_string(k.sweep));
    Test_block block(4);
    CONIC* conic = tilted_conic(k);
    // After the conversion the slot holds a PCURVE in place of the conic, so the reference data is
    // copied by value first and the original pointer is not used again.
    const CONIC copy = *conic;
    const int id = block.add(GCO_CONIC, conic);
    ASSERT_EQ(convert_conic_slot_to_pcurve(block.slots(), id), 0);
    ASSERT_EQ(block[id].header->entity_type, GCO_PCURVE);
    PCURVE* c = static_cast<PCURVE*>(block[id].entity);
    EXPECT_EQ(c->degree, 2);
    EXPECT_EQ(c->rational, 1);
    ASSERT_EQ(c->npoints, k.poles);
    EXPECT_NEAR(c->poles[1][3], k.middle_weight, 1e-12);
    // Knot vectors here hold npoints + degree - 1 values, without the extra knot at either end.
    // For degree 2 that is npoints + 1: 7 poles have 8 knots.
    const int nk = c->npoints + 1;
    EXPECT_EQ(c->knots[0], 0);
    // Arcs and ellipses keep their sweep as parameter length, starting from 0 rather than from the
    // start angle. The parabola runs from 0 to 1 whatever its range of t, here 3 long.
    EXPECT_NEAR(c->knots[nk - 1], k.type == 'p' ? 1.0 : k.sweep, 1e-12);
    // The ends are the conic's, and every point lies on it, in its plane.
    double ends[6], a[3], b[3];
    ASSERT_EQ(eval_gco_curve_ends(block.block(), id, ends), 0);
    conic_point(&copy, copy.start_angle, a);
    conic_point(&copy, copy.end_angle, b);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(ends[d], a[d], 1e-9);
      EXPECT_NEAR(ends[3 + d], b[d], 1e-9);
    }
    // Sampling inside the pieces matters: with a wrong middle weight the ends would still match,
    // but the points between them would leave the conic.
    for (int i = 0; i <= 40; ++i) {
      const double t = c->knots[0] + (c->knots[nk - 1] - c->knots[0]) * i / 40;
      double p[3], q[3];
      ASSERT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
      to_local(&copy, p, q);
      EXPECT_NEAR(q[2], 0, 1e-9) << t;
      EXPECT_NEAR(off_conic(&copy, q), 0, 1e-9) << t;
    }
  }
}

TEST_F(Conic_slot_test, AHyperbolaIsFittedAndASweepWithoutPiecesFails) {
  Test_block block(4);
  // The last two values are the expected poles and weight, which are not read in this test. Start
  // -0.8 and sweep 1.6 give a stretch symmetric about the hyperbola's vertex.
  CONIC* h = tilted_conic({'h', -0.8, 1.6, 0, 0});
  const CONIC copy = *h;
  const int id = block.add(GCO_CONIC, h);
  ASSERT_EQ(convert_conic_slot_to_pcurve(block.slots(), id), 0);
  ASSERT_EQ(block[id].header->entity_type, GCO_PCURVE);
  PCURVE* c = static_cast<PCURVE*>(block[id].entity);
  EXPECT_EQ(c->degree, 11);
  for (int i = 0; i <= 20; ++i) {
    // The last knot for a general degree, at index npoints + degree - 2. For degree 2 this is the
    // npoints used in the test above.
    const double t = c->knots[0] + (c->knots[c->npoints + c->degree - 2] - c->knots[0]) * i / 20;
    double p[3], q[3];
    ASSERT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
    to_local(&copy, p, q);
    // The tolerance is 1e-5 against 1e-9 for the other conics, because this curve is an
    // approximation and not an exact rational form.
    EXPECT_NEAR(off_conic(&copy, q), 0, 1e-5) << t;
  }

  // An arc that runs backwards, or not at all, or more than once round.
  for (double sweep : {-3.0, 0.0, 7.0}) {
    SCOPED_TRACE(sweep);
    open_progress();
    CONIC* arc = tilted_conic({'a', 1.0, sweep, 0, 0});
    const int a = block.add(GCO_CONIC, arc);
    EXPECT_EQ(convert_conic_slot_to_pcurve(block.slots(), a), -1);
    EXPECT_EQ(block[a].header->entity_type, GCO_CONIC);
    // Comparing the pointer shows that a failed conversion leaves the slot with the very same
    // conic, neither freed nor replaced by a copy.
    EXPECT_EQ(block[a].entity, arc) << "the conic is kept";
    EXPECT_NE(progress_text().find("Error: conic sweep"), std::string::npos) << progress_text();
  }
}

// ---- the face on a bare surface -------------------------------------------------

class Surface_face_test : public Gcv_test {};

// A biquadratic of 4 x 4 poles whose knots are not symmetric in either
// direction (u 0 to 2, v 1 to 3), rational.
void* skewed_psurface() {
  // Rows step in y, columns in x with a slant, and the weights alternate between 1 and 1.25, so no
  // side is a mirror image of the opposite one.
  std::vector<double> poles;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      poles.insert(poles.end(), {c * 1.5, r + 0.2 * c, 0.3 * c * r - 0.1 * r * r, 1.0 + 0.25 * ((r + c) % 2)});
  // Five knots for 4 poles of degree 2. Mirrored, the u knots would read 0, 0, 1.5, 2, 2, so a
  // backward side that kept its knots unmirrored would miss the surface between its ends.
  const double uknots[5] = {0, 0, 0.5, 2, 2}, vknots[5] = {1, 1, 1.4, 3, 3}, origin[3] = {2, 0, -1};
  return create_psurface(PSURFACE_MODE_NURBS, short(2), short(2), short(4), short(4), poles.data(), 0.0, uknots,
                         vknots, origin, short(0), short(0), short(1), short(0), short(0), short(0), short(0));
}

TEST_F(Surface_face_test, ASurfaceIsBoundedByItsFourSidesOrFewerWhenOneCollapses) {
  struct Case {
    const char* name;
    void* (*make)();
    int edges;
    // Sides are numbered along the loop: 0 at v = vmin, 1 at u = umax, 2 at v = vmax, 3 at u =
    // umin. A collapsed first row is therefore side 0.
    int missing;  // the side without an edge, -1 none
  };
  const Case cases[] = {
      {"rational bicubic", [] { return surface_fixtures::bicubic_psurface(true); }, 4, -1},
      {"collapsed first row", surface_fixtures::collapsed_row_psurface, 3, 0},
      {"form s", surface_fixtures::bilinear_psurface_s, 4, -1},
      {"skewed knots", skewed_psurface, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(4);
    block.add_empty();  // slot 0 is no entity's
    Slot_spec spec;
    spec.layer = 7;
    const int surface = block.add(GCO_PSURFACE, c.make(), spec);
    // ngco goes in as the first free slot and comes back as the new count; solid is filled with
    // the slot of the open solid.
    int ngco = block.count(), solid = 0;
    ASSERT_EQ(make_surface_face_solid(*block.block(), surface, solid, ngco), 0);
    ASSERT_EQ(block[solid].header->entity_type, GCO_OPENSOL);
    EXPECT_EQ(block[solid].header->usage, 'n');
    // With the surface in slot 1, four edges give 2 + 12 + 2 = 16 slots and three edges give 13. A
    // closed loop has as many vertices as edges, so a collapsed side saves three slots.
    EXPECT_EQ(ngco, surface + 1 + 3 * c.edges + 2) << "curves, edges, vertices, the solid and its face";
    const int face_id = solid + 1;
    EXPECT_EQ(face_id, ngco - 1);
    ASSERT_EQ(block[face_id].header->entity_type, GCO_FACE);
    for (int id = surface + 1; id < ngco; ++id) EXPECT_EQ(block[id].header->layer_number, 7) << id;
    const FACE* face = static_cast<const FACE*>(block[face_id].entity);
    EXPECT_EQ(face->surfid, surface);
    // The loop keeps four entries even when a side collapses to a point: in parameter space that
    // side still has length, and without its curve the loop would not close.
    ASSERT_EQ(face->nedges[0], 4);
    PSURFACE* ps = static_cast<PSURFACE*>(block[surface].entity);
    // The parameter range is taken from the face's own loop, which works alike for all the surface
    // forms in the cases. The third side starts at the opposite corner, (umax, vmax).
    double box[6];  // the first side from (umin, vmin)
    ASSERT_EQ(get_pcurve_end_points(face->edgecurve[0], box), 0);
    double far_corner[6];
    ASSERT_EQ(get_pcurve_end_points(face->edgecurve[2], far_corner), 0);
    const double umin = box[0], vmin = box[1], umax = far_corner[0], vmax = far_corner[1];
    int edges = 0;
    for (int side = 0; side < 4; ++side) {
      const int e = face->edgeptr[side];
      EXPECT_EQ(face->direction[side], 1);
      if (side == c.missing) {
        // Slot 0 stands for "no edge" in edgeptr, which is why the block starts with an empty
        // slot: no real edge can then have that number.
        EXPECT_EQ(e, 0);
        continue;
      }
      ASSERT_GT(e, 0) << side;
      ++edges;
      // The edge's curve runs over the surface's own side along the loop:
      // the backward sides take their knots mirrored, so that at t they are
      // at lo + hi - t of the surface.
      const EDGE* edge = static_cast<const EDGE*>(block[e].entity);
      PCURVE* curve = static_cast<PCURVE*>(block[edge->curvid].entity);
      EXPECT_EQ(block[edge->curvid].header->usage, 'g');
      for (int i = 0; i <= 10; ++i) {
        const double f = i / 10.0;
        const double along_u = umin + f * (umax - umin), along_v = vmin + f * (vmax - vmin);
        double t = side == 0 || side == 2 ? along_u : along_v;
        // With u from 0 to 2 and f = 0.2, the surface is taken at u = 0.4 and the backward curve
        // at t = 2 - 0.4 = 1.6.
        if (side == 2) t = umin + umax - t;
        if (side == 3) t = vmin + vmax - t;
        double uv[2] = {along_u, vmin};
        if (side == 1) uv[0] = umax, uv[1] = along_v;
        if (side == 2) uv[1] = vmax;
        if (side == 3) uv[0] = umin, uv[1] = along_v;
        double on_curve[3], on_surface[3];
        ASSERT_EQ(eval_pcurve(curve, 1, &t, 0, on_curve), 0);
        ASSERT_EQ(eval_psurface_point(ps, 1, uv, on_surface), 0);
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(on_curve[d], on_surface[d], 1e-9) << side << " " << t;
      }
    }
    EXPECT_EQ(edges, c.edges);
    Brep_check_options options;
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), solid, options)), "");
  }
}

// ---- preparing a surface for the projection ---------------------------------------

class Projection_surface_test : public Gcv_test {
 protected:
  // A biquadratic of 3 x 3 poles on the unit grid at height z(r, c).
  PSURFACE* net(const std::vector<double>& z) {
    // x follows the column and y the row, so z is listed row by row and z[3 * r + c] ends up in
    // rows[r][c][2].
    std::vector<double> poles;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {double(c), double(r), z[size_t(3 * r + c)], 1.0});
    const double knots[4] = {0, 0, 1, 1}, origin[3] = {0, 0, 0};
    return create_psurface(PSURFACE_MODE_NURBS, short(2), short(2), short(3), short(3), poles.data(), 0.0, knots,
                           knots, origin, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
  }
  // Origin followed by the x, y and z axes: the plane z = 0.
  static constexpr double kGround[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
};

TEST_F(Projection_surface_test, BorderPolesAreSnappedAndSpreadOrRefused) {
  const double up[3] = {0, 0, 1};
  // Poles within the tolerance of the plane go onto it, on the border only.
  PSURFACE* s = net({0.004, 1, 1, 1, 0.004, 1, 1, 1, 1});
  ASSERT_EQ(prepare_projection_surface(kGround, s, up, 0.01), 0);
  EXPECT_EQ(s->rows[0][0][2], 0);
  EXPECT_EQ(s->rows[1][1][2], 0.004) << "an inner pole stays";
  EXPECT_EQ(s->rows[0][1][2], 1);
  free_psurface(&s);

  // The second pole of the first column lies over the first: it moves so
  // that its projection is 0.02 from the first's towards the third's.
  s = net({1, 1, 1, 2, 1, 1, 3, 1, 1});
  // Seen along z, the second pole is now 0.001 from the first, less than the tolerance of 0.01. It
  // is expected at twice the tolerance, on the way to the third pole at y = 2.
  s->rows[1][0][1] = 0.001;
  ASSERT_EQ(prepare_projection_surface(kGround, s, up, 0.01), 0);
  EXPECT_NEAR(s->rows[1][0][0], 0, 1e-15);
  EXPECT_NEAR(s->rows[1][0][1], 0.02, 1e-15);
  EXPECT_EQ(s->rows[1][0][2], 2) << "moved in the plane only";
  free_psurface(&s);

  // A column standing straight along the direction projects to one point.
  s = net({1, 1, 1, 2, 1, 1, 3, 1, 1});
  // All three poles of the column now project to (0, 0), so there is no third point to give a
  // direction for spreading them, and the surface has to be refused.
  s->rows[1][0][1] = 0;
  s->rows[2][0][1] = 0;
  open_progress();
  EXPECT_EQ(prepare_projection_surface(kGround, s, up, 0.01), -1);
  EXPECT_NE(progress_text().find("Error: projection primitive projected surface becomes degenerate\n"),
            std::string::npos)
      << progress_text();

  // A direction in the plane projects nothing (and divides by nothing).
  const double flat[3] = {1, 0, 0};
  open_progress();
  // The surface is still the degenerate one from the step before; the message looked for is the
  // one about the direction.
  EXPECT_EQ(prepare_projection_surface(kGround, s, flat, 0.01), -1);
  EXPECT_NE(progress_text().find("Error: projection direction lies in the projection plane\n"), std::string::npos)
      << progress_text();
  free_psurface(&s);
}

// ---- the node ----------------------------------------------------------------------

c4test::Sub_record placement(int kind, const std::vector<double>& m) {
  c4test::Payload p;
  for (double v : m) p.f64(v);
  return c4test::Sub_record{kind, p};
}

// Nine numbers of the matrix, then the shift: a point at z = 4 goes to 104.
const std::vector<double> kRaised = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};
// The same shift after z is negated, so z = 4 goes to 96. The determinant is -1, which turns
// orientation over and makes the sense of faces matter.
const std::vector<double> kMirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};

// A test builds a model and calls read(), which leaves the entities in block_, their count in
// count_ and the primitive's slot in gco_id_. projection() then looks at that slot. A test that
// reads more than once calls restart_model_read in between.
class Project_node_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    // The read counts the slots it fills in count_, so the block's own number is raised to at
    // least that before freeing, to take in entities of a read that stopped early.
    block_.num_ents = std::max(block_.num_ents, count_);
    free_gco_block(&block_);
    // run_settings is global: a value left from the regenerating case would change how later tests
    // read their surfaces.
    run_settings.catia4_reader.prim_surf = 0;
    Catia4_model_read_test::TearDown();
  }
  // The project node (code 14) pointing at `target`, with the grid counts,
  // the direction and the plane z = 0 of origin (1, 2, 0).
  int add_node(Model_builder& m, int target, int nu, int nv, const std::vector<double>& d,
               const std::vector<double>& trasfc = kRaised) {
    c4test::Payload record;
    record.zeros(16).u16(static_cast<unsigned>(nu)).u16(static_cast<unsigned>(nv)).zeros(4);
    for (double v : d) record.f64(v);
    // Taken in threes these are the x, y and z rows: (1, 1, 0), (2, 0, 1), (0, 0, 0). Down the
    // columns that gives O = (1, 2, 0), U = (1, 0, 0) and V = (0, 1, 0).
    record.f64s({1, 1, 0, 2, 0, 1, 0, 0, 0});  // O, U, V by columns
    c4test::Element node;
    node.type = 17;
    node.subtype = 14;
    node.chain = c4test::Chain::none;
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*PRJ")}, placement(2, trasfc),
                 c4test::Sub_record{14, record}};
    node.links = {c4test::Link{0, target}};
    return m.add_element(node);
  }
  int read(Model_builder& m, int node) {
    const std::string path = temp_path("project.model");
    // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
    // cannot be used in a function that returns int.
    EXPECT_TRUE(c4test::open_model_file(m, path, GetParam() == Form::mvs));
    grow_gco_block(&block_, 1, 0, nullptr);
    // The design entity takes slot 0, so the first entity the read creates gets slot 1. Several
    // tests below depend on that number.
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    count_ = 1;
    // Indexed by an element's data pointer, with -1 for elements not read yet. It must be sized
    // after the model is complete, since data_end() grows with the elements added.
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    open_progress();
    int type = 0;
    const int rc = read_csg_primitive(1, 900, m.data_pointer(node), 0, 0, gco_ids_, block_, count_, type, gco_id_);
    // Checked for refused nodes as well: the type is reported even when the read returns an error.
    EXPECT_EQ(type, 52);
    return rc;
  }
  // A bilinear patch from (0, 0, 5) over 10 x 10, rising by 2 along x.
  int add_surface(Model_builder& m) {
    c4test::Power_patch patch;
    patch.cu = 2;
    patch.cv = 2;
    // The coefficients multiply 1, u, v and uv in that order: x = 10u, y = 10v, z = 5 + 2u. At the
    // centre this is (5, 5, 6).
    patch.x = {0, 10, 0, 0};
    patch.y = {0, 0, 10, 0};
    patch.z = {5, 2, 0, 0};
    return c4test::add_polynomial_surface(m, c4test::surface_record(GetParam(), 1, 1, {patch}), "*SUR");
  }
  // Gives null unless the read ended in a primitive solid of the project kind. Slot 0 counts as
  // nothing read, since it is the design's.
  const PPROJ* projection() {
    if (gco_id_ < 1 || block_.gco_data[gco_id_].header->entity_type != GCO_PRIMSOL) return nullptr;
    const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[gco_id_].entity);
    return p->prim_type == PSOL_PROJECT ? static_cast<const PPROJ*>(p->primitive) : nullptr;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  int count_ = 0, gco_id_ = 0;
};

TEST_P(Project_node_test, ASurfaceIsBoundedPlacedAndProjected) {
  for (const bool regenerate : {false, true}) {
    SCOPED_TRACE(regenerate);
    c4test::restart_model_read(block_, count_);
    // With this value the surface is rebuilt on the node's grid counts; with 0 the 2 x 2 poles of
    // the patch are kept.
    run_settings.catia4_reader.prim_surf = regenerate ? 230597 : 0;
    Model_builder m(GetParam());
    const int surface = add_surface(m);
    const int node = add_node(m, surface, 4, 5, {0, 0.6, 0.8});
    ASSERT_EQ(read(m, node), 0) << progress_text();
    EXPECT_EQ(gco_id_, count_ - 1) << "the projection primitive comes last";
    const PPROJ* p = projection();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(block_.gco_data[gco_id_].he_id, 900);
    const double d[3] = {0, 0.6, 0.8}, origin[3] = {1, 2, 100};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p->direction[k], d[k], 1e-12);
      EXPECT_NEAR(p->axes[k], origin[k], 1e-9) << "the plane raised by trasfc";
    }
    // The face on the surface, in its open solid, all raised by 100.
    const int s = gco_ids_[static_cast<size_t>(m.data_pointer(surface))];
    ASSERT_EQ(s, 1);
    EXPECT_EQ(block_.gco_data[s].he_id, m.data_pointer(surface));
    const FACE* face = static_cast<const FACE*>(block_.gco_data[p->surface_id].entity);
    ASSERT_EQ(block_.gco_data[p->surface_id].header->entity_type, GCO_FACE);
    EXPECT_EQ(face->surfid, s);
    ASSERT_EQ(block_.gco_data[face->solid].header->entity_type, GCO_OPENSOL);
    EXPECT_EQ(join_faults(check_brep_consistency(&block_, face->solid)), "");
    PSURFACE* ps = static_cast<PSURFACE*>(block_.gco_data[s].entity);
    if (regenerate) {
      // The node's grid counts: 2 (4 + 1) poles along u, 2 (5 + 1) across.
      EXPECT_EQ(ps->ncols, 10);
      EXPECT_EQ(ps->nrows, 12);
    } else {
      EXPECT_EQ(ps->ncols, 2);
    }
    double ends[6];
    ASSERT_EQ(get_pcurve_end_points(face->edgecurve[0], ends), 0);
    const double corner[2] = {ends[0], ends[1]};
    ASSERT_EQ(get_pcurve_end_points(face->edgecurve[2], ends), 0);
    // The middle of the parameter rectangle, between the starts of the first and third sides. It
    // can be checked in both runs because rebuilding changes the poles but must not move the
    // surface.
    const double uv[2] = {corner[0] + 0.5 * (ends[0] - corner[0]), corner[1] + 0.5 * (ends[1] - corner[1])};
    double mid[3];
    ASSERT_EQ(eval_psurface_point(ps, 1, uv, mid), 0);
    EXPECT_NEAR(mid[0], 5, 1e-6);
    EXPECT_NEAR(mid[1], 5, 1e-6);
    EXPECT_NEAR(mid[2], 106, 1e-6);
    EXPECT_NE(progress_text().find("project primitive processed"), std::string::npos) << progress_text();
  }
}

TEST_P(Project_node_test, AFaceIsTurnedForwardAndProjected) {
  // A square whose third edge runs against the loop.
  Model_builder m(GetParam());
  c4test::Volume_builder v(m);
  c4test::Face_builder& f = v.faces();
  const int plane = f.add_plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  const double c[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  std::vector<int> loop;
  for (int k = 0; k < 4; ++k) {
    // For k = 2 the ends are exchanged: the edge is drawn from (0, 4) to (4, 4) while the loop
    // passes it from (4, 4) to (0, 4).
    const int a = k == 2 ? k + 1 : k, b = k == 2 ? k : k + 1;
    const int line = f.add_line_curve({c[a][0], c[a][1], 3}, {c[b][0], c[b][1], 3});
    loop.push_back(f.add_edge(plane, {c4test::uv_line(c[a][0], c[a][1], c[b][0], c[b][1])}, line));
  }
  const int square = f.add_face({loop});
  // The direction has length 2 on purpose; the primitive must hold it at unit length.
  const int node = add_node(m, square, 0, 0, {0, 0, 2});
  ASSERT_EQ(read(m, node), 0) << progress_text();
  const PPROJ* p = projection();
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->direction[2], 1, 1e-12);
  const FACE* face = static_cast<const FACE*>(block_.gco_data[p->surface_id].entity);
  ASSERT_EQ(face->nedges[0], 4);
  // After the read no edge is passed backwards, not even the third, and the consistency check
  // below shows that curves and loop still agree.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(face->direction[k], 1) << k;
  EXPECT_EQ(join_faults(check_brep_consistency(&block_, face->solid)), "");
  const PLANE* pl = static_cast<const PLANE*>(block_.gco_data[face->surfid].entity);
  EXPECT_NEAR(pl->org[2], 103, 1e-9);
}

TEST_P(Project_node_test, ASkinIsProjectedThroughItsFirstFace) {
  Model_builder m(GetParam());
  c4test::Volume_builder v(m);
  const int a = v.add_square(10, 0, "*FA"), b = v.add_square(10, 4, "*FB");
  const int skin = v.add_skin({a, b}, c4test::Skin_signs::bytes, {1, 1});
  const int node = add_node(m, skin, 0, 0, {0, 0, 1});
  ASSERT_EQ(read(m, node), 0) << progress_text();
  const PPROJ* p = projection();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_OPENSOL);
  EXPECT_EQ(block_.gco_data[1].header->usage, 'g');
  const BREPSOL* body = static_cast<const BREPSOL*>(block_.gco_data[1].entity);
  ASSERT_EQ(body->nfaces[0], 2);
  // The primitive refers to one face, but the whole skin stays together as its open solid, with
  // the second face still in it.
  EXPECT_EQ(p->surface_id, body->faceid[0]);
  const std::string text = progress_text();
  size_t lines = 0;
  for (size_t at = text.find("Project simplification of face.  surf id "); at != std::string::npos;
       at = text.find("Project simplification of face.  surf id ", at + 1))
    ++lines;
  // Both faces are simplified, although only the first is projected.
  EXPECT_EQ(lines, 2u) << text;
}

TEST_P(Project_node_test, AFaceOrSkinIsPlacedAsAWholeSolidAlsoUnderAMirror) {
  for (const bool skin : {false, true}) {
    // Filled by the raised read and compared in the mirrored one, so the loop over mirror has to
    // run false first.
    int raised_dirn[2] = {0, 0};
    for (const bool mirror : {false, true}) {
      SCOPED_TRACE(std::to_string(skin) + std::to_string(mirror));
      c4test::restart_model_read(block_, count_);
      Model_builder m(GetParam());
      c4test::Volume_builder v(m);
      const int a = v.add_square(10, 4, "*FA");
      const int target = skin ? v.add_skin({a, v.add_square(10, 6, "*FB")}, c4test::Skin_signs::bytes, {1, 1}) : a;
      const int node = add_node(m, target, 0, 0, {0, 0, 1}, mirror ? kMirrored : kRaised);
      ASSERT_EQ(read(m, node), 0) << progress_text();
      const PPROJ* p = projection();
      ASSERT_NE(p, nullptr);
      // The direction goes through the matrix as a vector: (0, 0, 1) becomes (0, 0, -1), and the
      // shift by 100 has no effect on it.
      EXPECT_NEAR(p->direction[2], mirror ? -1 : 1, 1e-12);
      const int solid = static_cast<const FACE*>(block_.gco_data[p->surface_id].entity)->solid;
      ASSERT_EQ(solid, 1);
      const BREPSOL* body = static_cast<const BREPSOL*>(block_.gco_data[solid].entity);
      ASSERT_EQ(body->nfaces[0], skin ? 2 : 1);
      EXPECT_EQ(p->surface_id, body->faceid[0]);
      EXPECT_EQ(join_faults(check_brep_consistency(&block_, solid)), "");
      for (int k = 0; k < body->nfaces[0]; ++k) {
        const FACE* face = static_cast<const FACE*>(block_.gco_data[body->faceid[k]].entity);
        const PLANE* plane = static_cast<const PLANE*>(block_.gco_data[face->surfid].entity);
        const double z = k == 0 ? 4 : 6;
        // The squares at 4 and 6 end up at 104 and 106, or at 96 and 94 under the mirror. A face
        // placed twice, or left out because it is not the projected one, would fail here.
        EXPECT_NEAR(plane->org[2], mirror ? 100 - z : 100 + z, 1e-9) << k;
        // Turned over once by the mirror: the face keeps facing the same way
        // out of its material.
        if (!mirror) raised_dirn[k] = face->dirn;
        else EXPECT_EQ(face->dirn, -raised_dirn[k]) << k;
      }
    }
  }
}

// The projections the read makes, built as closed B-rep: each a sound solid
// of the volume between its face and the plane z = 100.
TEST_P(Project_node_test, ReadProjectionsBuildSoundSolidsOfTheirVolume) {
  struct Case {
    const char* name;
    int kind;  // 0 square of side 10 at z = 4, 1 the square with an edge against its loop, 2 the patch
    bool mirror;
    std::vector<double> direction;
    double volume;
  };
  // Volume is base area times mean height over the plane: 10 * 10 * 4 = 400, 4 * 4 * 3 = 48, and
  // 100 * 6 for the patch whose height runs from 5 to 7. A slanted direction only shears the solid
  // and keeps its volume, and under the mirror the square lies 4 below the plane instead of above.
  const Case cases[] = {
      {"square along its normal", 0, false, {0, 0, 1}, 400},
      {"square obliquely", 0, false, {0, 0.6, 0.8}, 400},
      {"square under a mirror", 0, true, {0, 0, 1}, 400},
      {"square with a reversed edge", 1, false, {0, 0, 2}, 48},
      {"bilinear patch obliquely", 2, false, {0, 0.6, 0.8}, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    int target = 0;
    if (c.kind == 0) target = v.add_square(10, 4, "*FA");
    if (c.kind == 1) {
      c4test::Face_builder& f = v.faces();
      const int plane = f.add_plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
      const double q[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
      std::vector<int> loop;
      for (int k = 0; k < 4; ++k) {
        const int a = k == 2 ? k + 1 : k, b = k == 2 ? k : k + 1;
        const int line = f.add_line_curve({q[a][0], q[a][1], 3}, {q[b][0], q[b][1], 3});
        loop.push_back(f.add_edge(plane, {c4test::uv_line(q[a][0], q[a][1], q[b][0], q[b][1])}, line));
      }
      target = f.add_face({loop});
    }
    if (c.kind == 2) target = add_surface(m);
    const int node = add_node(m, target, 0, 0, c.direction, c.mirror ? kMirrored : kRaised);
    ASSERT_EQ(read(m, node), 0) << progress_text();
    ASSERT_NE(projection(), nullptr);
    GCO_block_struct out{};
    ASSERT_EQ(project_primitive_to_brep(&block_.gco_data[gco_id_], &block_, &out), 0) << progress_text();
    // The closed solid goes into a block of its own, where it must be the single solid and sit in
    // slot 0.
    ASSERT_EQ(brep_solid_slots(&out), std::vector<int>{0});
    expect_primitive_solid(&out, 0, c.volume, 0.01, [this] { return progress_text(); }, c.name);
    free_gco_block(&out);
  }
}

TEST_P(Project_node_test, DegenerateDirectionsAndOtherElementsAreRefused) {
  struct Case {
    const char* name;
    bool on_face;  // else on the surface
    std::vector<double> direction;
    int result;
    const char* line;
  };
  const Case cases[] = {
      {"null direction", true, {0, 0, 0}, -1, "ERROR  : Error reading primitive type 52 project\n"},
      {"direction in the plane", false, {1, 0, 0}, -1, "Error: projection direction lies in the projection plane\n"},
      {"a line", false, {0, 0, 1}, -19, "Projection of CATIA entity type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    int target = 0;
    // The expected result picks the target here: a line is an element the node cannot project, and
    // on_face is not looked at for it.
    if (c.result == -19)
      target = v.faces().add_line_curve({0, 0, 0}, {1, 0, 0});
    else
      target = c.on_face ? v.add_square(10, 0) : add_surface(m);
    const int node = add_node(m, target, 0, 0, c.direction);
    EXPECT_EQ(read(m, node), c.result) << progress_text();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    // A refused node may leave other entities in the block, or slots without a header, but no
    // primitive solid. Slot 0 is skipped as the design's.
    for (int id = 1; id < count_; ++id) {
      if (block_.gco_data[id].header != nullptr) {
        EXPECT_NE(block_.gco_data[id].header->entity_type, GCO_PRIMSOL) << id;
      }
    }
  }
}

// Runs the node tests once per form; read() and add_surface() take the form from GetParam(), so
// the file and its records agree.
INSTANTIATE_TEST_SUITE_P(Forms, Project_node_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
