// The kernel preparation of B-rep blocks: straight pcurves become lines,
// flat bilinear patches planes, wide revolved faces are split, tiny end
// patches are cut, generator ends are snapped to the axis, and arcs become
// one exact rational cubic.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/primitives/kernel_preparation.h"
#include "runtime/core/identity.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

// Builds small blocks of records in memory, runs one preparation routine on each and reads the
// records back to see what changed. The helpers add curves, surfaces and one-face solids to a
// block and return ids, which later records and the checks use as references. Where a routine may
// put another type of record in a slot, the check looks the slot up again by id and tests its type
// before casting. Several tests run through a table whose rows fall on both sides of a limit.
// Tests that read the progress text call open_progress first, and one of them swaps a global label
// and puts it back.
constexpr double PI = std::numbers::pi;

class KernelPreparationTest : public Gcv_test {
 protected:
  // The text is fetched when the returned function is called, not when it is made, so a check that
  // runs later sees what was logged up to then. The function captures this and must not outlive
  // the fixture.
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
};

Slot_spec with_id(int he_id) {
  Slot_spec s;
  s.he_id = he_id;
  return s;
}

// Poles are given in absolute coordinates and stored relative to the first one, which becomes the
// origin. The form 's' is passed neither origin nor knots, so such a curve should start at (0, 0,
// 0) to stay where its poles say. An empty weights list means weight 1 throughout and a
// non-rational curve.
int add_pcurve(Test_block& b, int degree, const std::vector<std::vector<double>>& poles,
               char form = 'n', std::vector<double> weights = {}) {
  std::vector<double> p;
  for (size_t i = 0; i < poles.size(); ++i)
    p.insert(p.end(), {poles[i][0] - poles[0][0], poles[i][1] - poles[0][1], poles[i][2] - poles[0][2],
                       weights.empty() ? 1.0 : weights[i]});
  const short n = static_cast<short>(poles.size());
  const double origin[3] = {poles[0][0], poles[0][1], poles[0][2]};
  if (form == 's')
    return b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_BSPLINE, static_cast<short>(degree), n, p.data()));
  // The first n - 1 knots are 0 and the last `degree` are 1. This is one clamped span only when
  // there are degree + 1 poles: a cubic of 4 poles gets 0 0 0 1 1 1, a quadratic of 3 gets 0 0 1
  // 1.
  std::vector<double> knots(n + degree - 1, 0.0);
  for (int i = 0; i < degree; ++i) knots[n - 1 + i] = 1;
  const double extents[2] = {0, 1};
  return b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree), n, p.data(),
                                         knots.data(), origin, short{0}, extents, short{0},
                                         static_cast<short>(weights.empty() ? 0 : 1), short{0},
                                         short{0}, short{0}));
}

// A BREPSOL (he_id 1) of one face on `surface` whose one use is an edge on
// `curve`; the face's id.
int one_face_solid(Test_block& b, int surface, int curve) {
  // The face is added before its edge because the edge names the face's id, and the solid comes
  // last because it lists that id. A negative `curve` leaves the one use with edge id 0, for tests
  // that look only at the surface.
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1);
  const int face = b.add(GCO_FACE, f, with_id(3));
  const int faces[2] = {face, -1}, vertices[2] = {0, 0};
  f->nedges[0] = 1;
  f->edgeptr[0] = curve >= 0 ? b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faces, vertices)) : 0;
  const int nfaces[1] = {1}, ids[1] = {face};
  b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, nfaces, ids), with_id(1));
  return face;
}

int add_plane(Test_block& b) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y));
}

// A NURBS psurface of degree 1 across two columns and `degree` along the
// rows at y = row_y[j] (x 0 and 10, z = row_z[j]), its stored v knots given.
int add_row_surface(Test_block& b, int degree, const std::vector<double>& row_y,
                    const std::vector<double>& row_z, const std::vector<double>& vknots, int he_id) {
  // Poles run along a row first, x = 0 then x = 10, and then on to the next row. The caller must
  // give row_y.size() + degree - 1 v knots, so five rows of degree 3 need seven.
  std::vector<double> poles;
  for (size_t j = 0; j < row_y.size(); ++j)
    for (double x : {0.0, 10.0}) poles.insert(poles.end(), {x, row_y[j], row_z[j], 1.0});
  const double uknots[2] = {0, 1}, origin[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short{1}, static_cast<short>(degree), short{2},
                                static_cast<short>(row_y.size()), poles.data(), 0.0, uknots,
                                vknots.data(), origin, short{0}, short{0}, short{0}, short{0},
                                short{0}, short{0}, short{0});
  return b.add(GCO_PSURFACE, s, with_id(he_id));
}

// The rational cubic's point at t in [0, 1] by de Casteljau on the
// homogeneous poles, independent of the project's evaluators.
void bezier_point(const PCURVE* c, double t, double out[3]) {
  // Works on exactly four poles, so it must be called only for a cubic of one span. Here t is the
  // fraction of that span, not a value of the curve's own knots. The origin is added before the
  // multiplication by the weight, since the homogeneous coordinates must be those of the absolute
  // point.
  double h[4][4];
  for (int i = 0; i < 4; ++i) {
    const double w = c->poles[i][3];
    for (int k = 0; k < 3; ++k) h[i][k] = (c->poles[i][k] + c->origin[k]) * w;
    h[i][3] = w;
  }
  // Each pass blends neighbouring poles in place, weight included, and leaves one fewer; after
  // three passes h[0] holds the point. The division by the weight waits until then, because
  // blending points already divided would give another curve.
  for (int r = 1; r < 4; ++r)
    for (int i = 0; i < 4 - r; ++i)
      for (int k = 0; k < 4; ++k) h[i][k] = (1 - t) * h[i][k] + t * h[i + 1][k];
  for (int k = 0; k < 3; ++k) out[k] = h[0][k] / h[0][3];
}

}  // namespace

TEST_F(KernelPreparationTest, StraightPcurveEdgesBecomeLinesOthersGetExplicitKnots) {
  struct Row {
    const char* what;
    double off;  // of the inner poles from the chord
    char form;
    int type;    // afterwards
  };
  // Straight curves of either form turn into a STRING. Bent ones stay a PCURVE, and the B-spline
  // among them must come back in form 'n' with knots written out.
  const std::vector<Row> rows = {
      {"straight cubic", 0, 'n', GCO_STRING},
      {"within 1e-5", 5e-6, 'n', GCO_STRING},
      {"straight B-spline", 0, 's', GCO_STRING},
      {"bent by 1e-4", 1e-4, 'n', GCO_PCURVE},
      {"bent B-spline", 1e-4, 's', GCO_PCURVE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Test_block b;
    // The inner poles lie on opposite sides of the chord from (0, 0, 0) to (3, 0, 0), so the curve
    // strays by only about 0.29 of `off`: some 2.9e-5 in the bent rows and 1.4e-6 in the row of
    // 5e-6.
    const int curve = add_pcurve(b, 3, {{0, 0, 0}, {1, row.off, 0}, {2, -row.off, 0}, {3, 0, 0}}, row.form);
    one_face_solid(b, add_plane(b), curve);
    EXPECT_EQ(prepare_curves_for_ps(b.block()), 0);
    ASSERT_EQ(b[curve].header->entity_type, row.type);
    if (row.type == GCO_STRING) {
      const STRING* s = static_cast<const STRING*>(b[curve].entity);
      ASSERT_EQ(s->sections[0].npoints, 2);
      EXPECT_NEAR(s->sections[0].points[1].x, 3, 1e-12);
    } else {
      const PCURVE* c = static_cast<const PCURVE*>(b[curve].entity);
      EXPECT_EQ(c->form, 'n');
      ASSERT_NE(c->knots, nullptr);
      // A curve has npoints + degree - 1 knots, so this index is the last one: 4 + 3 - 2 = 5.
      EXPECT_EQ(c->knots[c->npoints + c->degree - 2], 1.0);
      EXPECT_NEAR(c->poles[1][1], row.off, 1e-15);
    }
  }
}

TEST_F(KernelPreparationTest, NegativeWeightsAreRefinedBetweenTheKnots) {
  Test_block b;
  // The weight function is 1 - 3t + 3t^2, which falls to 0.25 at t = 0.5 but stays positive, so
  // the curve is finite everywhere although its middle weight is negative.
  const int curve = add_pcurve(b, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 'n', {1, -0.5, 1});
  PCURVE* c = static_cast<PCURVE*>(b[curve].entity);
  // The curve's points before, by the project's evaluator.
  std::vector<double> params{0.1, 0.3, 0.45, 0.7, 0.9}, before(15), after(15);
  ASSERT_EQ(eval_gco_curve(b.block(), curve, 5, params.data(), 0, before.data()), 0);
  ASSERT_EQ(refine_negative_weight_pcurve(c), 0);
  // A knot at 0.5 replaces the middle pole by the means of its homogeneous neighbours, with
  // weights (1 - 0.5) / 2 = 0.25 on both sides. The weights become 1, 0.25, 0.25, 1, with no
  // negative one left and the curve unchanged.
  EXPECT_EQ(c->npoints, 4) << "one knot at the middle of the one span";
  EXPECT_NEAR(c->knots[2], 0.5, 1e-15);
  ASSERT_EQ(eval_gco_curve(b.block(), curve, 5, params.data(), 0, after.data()), 0);
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
  // Positive weights: nothing to do.
  const int plain = add_pcurve(b, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 'n', {1, 0.5, 1});
  ASSERT_EQ(refine_negative_weight_pcurve(static_cast<PCURVE*>(b[plain].entity)), 0);
  EXPECT_EQ(static_cast<PCURVE*>(b[plain].entity)->npoints, 3);
}

TEST_F(KernelPreparationTest, FlatBilinearPatchesBecomePlanes) {
  for (const double lift : {0.0, 5e-7, 1e-4}) {
    SCOPED_TRACE(lift);
    Test_block b;
    // The corners are relative to the origin (1, 2, 3), so the patch covers x from 1 to 5 and y
    // from 2 to 5 at z = 3. Only the fourth corner is raised by `lift`, which twists the patch out
    // of its plane.
    const double poles[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, lift, 1};
    const double knots[2] = {0, 1}, origin[3] = {1, 2, 3};
    const int surface = b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, short{1}, short{1}, short{2},
                                                           short{2}, poles, 0.0, knots, knots, origin,
                                                           short{0}, short{0}, short{0}, short{0},
                                                           short{0}, short{0}, short{0}));
    one_face_solid(b, surface, -1);
    EXPECT_EQ(prepare_solids_for_ps(b.block()), 0);
    if (lift < 1e-6) {
      ASSERT_EQ(b[surface].header->entity_type, GCO_PLANE);
      const PLANE* p = static_cast<const PLANE*>(b[surface].entity);
      // The normal may point either way, hence the absolute value. The next check holds for both
      // signs, since c and d change sign together.
      EXPECT_NEAR(std::fabs(p->c), 1, 1e-6);
      EXPECT_NEAR(p->c * 3 + p->d, 0, 1e-6) << "through z = 3";
    } else {
      EXPECT_EQ(b[surface].header->entity_type, GCO_PSURFACE);
    }
  }
}

TEST_F(KernelPreparationTest, RevolvedFacesWiderThanHalfATurnAreSplit) {
  open_progress();
  using namespace facet_solids;
  struct Row {
    Solid_kind kind;
    int faces;  // afterwards
  };
  // The torus's generator is a full circle (2 pi): split; the sphere's a
  // half circle (exactly pi): not.
  for (const Row& row : {Row{Solid_kind::torus, 2}, Row{Solid_kind::sphere, 1}}) {
    SCOPED_TRACE(solid_kind_name(row.kind));
    Test_block b(64);
    const Brep_fixture_ids ids = add_facet_solid(b, row.kind);
    b[ids.solid].he_id = 1;
    // Taken before the preparation, so that any slot added by it has an id of at least this count.
    const int before = b.count();
    ASSERT_EQ(prepare_solids_for_ps(b.block()), 0) << progress_text();
    const BREPSOL* solid = static_cast<const BREPSOL*>(b[ids.solid].entity);
    ASSERT_EQ(solid->nshells, 1);
    ASSERT_EQ(solid->nfaces[0], row.faces);
    // The first part of a split face keeps the old id, so references to that face still lead to a
    // face of the solid.
    EXPECT_EQ(solid->faceid[0], ids.faces[0]);
    if (row.faces == 2) {
      EXPECT_GE(solid->faceid[1], before) << "the new face comes after the block's slots";
    }
    expect_primitive_solid(b.block(), ids.solid, solid_volume(row.kind), 0.01, progress(),
                           solid_kind_name(row.kind));
  }
}

TEST_F(KernelPreparationTest, ArcsBecomeOneExactRationalCubicUpTo314) {
  struct Row {
    char type;
    double sweep;
    int degree, poles;  // afterwards
  };
  // The limit of 3.14 lies between the first two rows. Beyond it the arc comes back as a piecewise
  // quadratic of 7 poles, which is three spans of 2 poles each plus the closing one.
  const std::vector<Row> rows = {{'a', 3.15, 2, 7}, {'a', 3.13, 3, 4}, {'a', 2.0, 3, 4}, {'e', 2.0, 3, 4}};
  const double orient[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // turned a quarter about z
  const double centre[3] = {1, 2, 3};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.type) + std::to_string(row.sweep));
    CONIC* conic = row.type == 'a'
                       ? create_conic(CONIC_MODE_ARC, centre, 2.0, 0.5, 0.5 + row.sweep, orient)
                       : create_conic(CONIC_MODE_ELLIPSE, centre, 0.3, 2.0, 1.0, 0.5, 0.5 + row.sweep, orient);
    PCURVE* c = nullptr;
    ASSERT_EQ(arc_to_rational_pcurve(conic, &c), 0);
    EXPECT_EQ(c->degree, row.degree);
    EXPECT_EQ(c->npoints, row.poles);
    // The quadratic result is checked by degree and pole count alone, because bezier_point reads
    // four poles of a single span.
    if (row.degree == 3) {
      // Ends at the conic's ends; every point on the conic (in its own
      // frame, (x/a)^2 + (y/b)^2 = 1), by an evaluation of our own.
      double ends[6];
      const double fractions[2] = {0, 1};
      ASSERT_EQ(eval_conic(conic, 2, fractions, 1, ends), 0);
      double p[3];
      bezier_point(c, 0, p);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], ends[k], 1e-12);
      bezier_point(c, 1, p);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], ends[3 + k], 1e-12);
      const double a = conic->hmajor, bb = row.type == 'a' ? conic->hmajor : conic->hminor;
      double model_centre[3];
      const double v[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
      // The conic's vertex is held in its own frame, so it is turned by `orient` into model space
      // before it is compared with the curve's points.
      for (int i = 0; i < 3; ++i)
        model_centre[i] = conic->orient[i][0] * v[0] + conic->orient[i][1] * v[1] + conic->orient[i][2] * v[2];
      double worst = 0;
      for (int i = 0; i <= 100; ++i) {
        bezier_point(c, i / 100.0, p);
        double local[2] = {0, 0};
        // An ellipse's major axis is turned by theta from the frame's x axis, so the point is
        // measured along the turned axes. An arc has equal axes and needs no such turn.
        const double th = row.type == 'a' ? 0 : conic->theta;
        for (int k = 0; k < 3; ++k) {
          const double d = p[k] - model_centre[k];
          local[0] += d * (std::cos(th) * conic->orient[k][0] + std::sin(th) * conic->orient[k][1]);
          local[1] += d * (-std::sin(th) * conic->orient[k][0] + std::cos(th) * conic->orient[k][1]);
        }
        // Each coordinate is divided by its own half axis, so a point on the conic gives 1
        // whatever the size, and the bound of 1e-12 is relative.
        const double r = std::hypot(local[0] / a, local[1] / bb);
        worst = std::max(worst, std::fabs(r - 1));
      }
      EXPECT_LT(worst, 1e-12) << "on the conic";
      // The knots carry the conic's own angles, from 0.5 to 0.5 + sweep, not 0 to 1; knot 5 is the
      // last of 4 + 3 - 1 = 6.
      EXPECT_EQ(c->knots[0], 0.5);
      EXPECT_EQ(c->knots[5], 0.5 + row.sweep);
    }
    free_pcurve(&c);
    free_conic(&conic);
  }
}

TEST_F(KernelPreparationTest, SmallEndPatchesAreCutAndNamed) {
  open_progress();
  // The label is a global shared with other tests, so it is put back at the end. The loop uses
  // EXPECT only: a failing ASSERT would return before the restore.
  const char* kept = entity_id_label;
  entity_id_label = "CATIA id";
  struct Row {
    const char* what;
    std::vector<double> vknots;
    double second_row_y;
    int rows;  // afterwards
  };
  // Only the first row has both a tiny first span and nearly equal first rows, and only there is a
  // row of poles removed. Each of the others lacks one of the two conditions.
  const std::vector<Row> rows = {
      {"a first span of 0.0005 over nearly equal rows", {0, 0, 0, 0.0005, 1, 1, 1}, 0.0002, 4},
      {"the same span over rows apart", {0, 0, 0, 0.0005, 1, 1, 1}, 0.5, 5},
      {"an ordinary first span", {0, 0, 0, 0.5, 1, 1, 1}, 0.0002, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Test_block b;
    const int surface = add_row_surface(b, 3, {0, row.second_row_y, 0.2, 5, 10}, {0, 0, 0, 1, 0}, row.vknots, 57);
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1);
    b.add(GCO_FACE, f, with_id(2));
    // Kept so that only the text added by this call is searched; otherwise the message from the
    // first row could be found again in later ones.
    const std::string text = progress_text();
    EXPECT_EQ(avoid_small_surface_patches(b.block()), 0);
    const PSURFACE* s = static_cast<const PSURFACE*>(b[surface].entity);
    EXPECT_EQ(s->nrows, row.rows);
    const std::string line = "Surface CATIA id 57 has been modified to avoid small patches\n";
    EXPECT_EQ(progress_text().substr(text.size()).find(line) != std::string::npos, row.rows == 4)
        << progress_text();
  }
  entity_id_label = kept;
}

TEST_F(KernelPreparationTest, GeneratorEndsNearTheAxisAreSnappedOntoIt) {
  struct Row {
    double gap;
    bool moved;
  };
  // The tolerance passed below is 0.001, so a start 0.0005 from the axis moves and one 0.002 away
  // stays.
  for (const Row& row : {Row{0.0005, true}, Row{0.002, false}}) {
    for (const bool as_pcurve : {false, true}) {
      SCOPED_TRACE(std::to_string(row.gap) + (as_pcurve ? " pcurve" : " string"));
      const double points[6] = {row.gap, 0, 1, 2, 0, 5};
      GENERATOR* generator = nullptr;
      if (as_pcurve) {
        // The second pole is relative to the origin (gap, 0, 1), so it ends at (2, 0, 5), the same
        // far end as the string's.
        const double poles[8] = {0, 0, 0, 1, 2 - row.gap, 0, 4, 1};
        const double knots[2] = {0, 1}, origin[3] = {row.gap, 0, 1}, extents[2] = {0, 1};
        PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, short{1}, short{2}, poles, knots, origin, short{0},
                                  extents, short{0}, short{0}, short{0}, short{0}, short{0});
        generator = create_generator(GENERATOR_MODE_COPY, GCO_PCURVE, reinterpret_cast<void**>(&c));
        // The test drops its own curve here but goes on using the generator, so it relies on the
        // generator having been given a copy. The same holds for the axis line and the generator
        // once the surface is made.
        free_pcurve(&c);
      } else {
        STRING* s = create_string(STRING_ITEM_POINTS_ADDRESS, 2, points, STRING_ITEM_END);
        generator = create_generator(GENERATOR_MODE_COPY, GCO_STRING, reinterpret_cast<void**>(&s));
        free_string(&s);
      }
      const double axis[6] = {0, 0, 0, 0, 0, 1};
      STRING* line = create_string(STRING_ITEM_POINTS_ADDRESS, 2, axis, STRING_ITEM_END);
      SREVOLUTION* srev = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * PI, &line, &generator);
      free_string(&line);
      free_generator(&generator);
      ASSERT_NE(srev, nullptr);
      EXPECT_EQ(snap_srev_generator_ends(srev, 0.001), 0);
      double start[3];
      if (as_pcurve) {
        const PCURVE* c = static_cast<const PCURVE*>(srev->generator->gen_entity);
        // Pole and origin are added because either could carry the move. Shifting the origin alone
        // would drag the far end along, which the next check would catch.
        for (int k = 0; k < 3; ++k) start[k] = c->poles[0][k] + c->origin[k];
        EXPECT_NEAR(c->poles[1][0] + c->origin[0], 2, 1e-15) << "the far end stays";
      } else {
        const GCO_XYZ& p = static_cast<const STRING*>(srev->generator->gen_entity)->sections[0].points[0];
        start[0] = p.x, start[1] = p.y, start[2] = p.z;
      }
      if (row.moved) {
        // The comparison is exact: the end must lie on the axis itself, not merely nearer to it,
        // while its height of 1 stays as it was.
        EXPECT_EQ(start[0], 0.0);
        EXPECT_EQ(start[1], 0.0);
        EXPECT_EQ(start[2], 1.0);
      } else {
        EXPECT_EQ(start[0], row.gap);
      }
      free_srevolution(&srev);
    }
  }
}

namespace {

// A surface of revolution about the z axis of the STRING generator from
// (1, 0, 0) to (1, 0, 5), turned from 0 to `end`, and a face on it whose
// (u, v) curve runs round the box; the face's id.
int revolved_face(Test_block& b, double end, const double box[4]) {
  const double axis[6] = {0, 0, 0, 0, 0, 1}, points[6] = {1, 0, 0, 1, 0, 5};
  STRING* line = create_string(STRING_ITEM_POINTS_ADDRESS, 2, axis, STRING_ITEM_END);
  STRING* profile = create_string(STRING_ITEM_POINTS_ADDRESS, 2, points, STRING_ITEM_END);
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, GCO_STRING, reinterpret_cast<void**>(&profile));
  free_string(&profile);
  const int surface = b.add(GCO_SREVOLUTION,
                            create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, end, &line, &generator), with_id(4));
  free_string(&line);
  free_generator(&generator);
  // `box` holds u0, v0, u1, v1, with v the angle of the turn. The five poles visit the four
  // corners and return to the first, so the degree 1 curve is closed, with one knot per pole.
  const double poles[20] = {box[0], box[1], 0, 1, box[2], box[1], 0, 1, box[2], box[3], 0, 1,
                            box[0], box[3], 0, 1, box[0], box[1], 0, 1};
  const double knots[5] = {0, 1, 2, 3, 4}, origin[3] = {0, 0, 0}, extents[2] = {0, 4};
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1);
  f->nedges[0] = 1;
  f->edgecurve[0] = create_pcurve(PCURVE_MODE_NURBS, short{1}, short{5}, poles, knots, origin, short{0},
                                  extents, short{0}, short{0}, short{0}, short{0}, short{0});
  return b.add(GCO_FACE, f, with_id(5));
}

}  // namespace

TEST_F(KernelPreparationTest, RevolvedRangesAreWidenedToTheirFaceWithinAPeriod) {
  struct Row {
    const char* what;
    double end;     // of the turn
    double box[4];  // of the face
    int result;
    double v0, v1;  // the angles afterwards
  };
  // The margin at each end is 5e-5 of the face's extent in v: the first row spans 4 - (-0.5) = 4.5
  // and the third 7 - 1 = 6. The third range becomes 0.9997 to 7.0003, still under 2 pi; keeping
  // its start at 0 would have made it longer than a period.
  const double e1 = 5e-5 * 4.5, e2 = 5e-5 * 6;
  const std::vector<Row> rows = {
      {"half turn, the face beyond both ends", PI, {0, -0.5, 1, 4}, 1, -0.5 - e1, 4 + e1},
      {"half turn, the face inside", PI, {0, 0.5, 1, 2}, 0, 0, PI},
      {"full turn, the face within a period", 2 * PI, {0, 1, 1, 7}, 1, 1 - e2, 7 + e2},
      {"full turn, the face wider than a period", 2 * PI, {0, 1, 1, 7.5}, 0, 0, 2 * PI},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Test_block b;
    const int face = revolved_face(b, row.end, row.box);
    // The result is 1 when the angles were changed and 0 when they were left alone, either because
    // the face already fits or because its 6.5 exceeds a period.
    EXPECT_EQ(fit_srev_range_to_face(b.block(), face), row.result);
    const SREVOLUTION* s = static_cast<const SREVOLUTION*>(b[static_cast<FACE*>(b[face].entity)->surfid].entity);
    EXPECT_NEAR(s->start_angle, row.v0, 1e-12);
    EXPECT_NEAR(s->end_angle, row.v1, 1e-12);
  }
}

TEST_F(KernelPreparationTest, RuledSurfacesBetweenArcsBecomePsurfacesOnTheirRails) {
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const int jdir : {0, 1}) {
    SCOPED_TRACE(jdir);
    // The rails are quarter circles about the z axis, of radius 1 at z = 0 and radius 2 at z = 3,
    // so distance from the axis and height tell which rail a point is on.
    const double low[3] = {0, 0, 0}, high[3] = {0, 0, 3};
    CONIC* a = create_conic(CONIC_MODE_ARC, low, 1.0, 0.0, PI / 2, orient);
    CONIC* c = create_conic(CONIC_MODE_ARC, high, 2.0, 0.0, PI / 2, orient);
    GENERATOR* g1 = create_generator(GENERATOR_MODE_COPY, GCO_CONIC, reinterpret_cast<void**>(&a));
    GENERATOR* g2 = create_generator(GENERATOR_MODE_COPY, GCO_CONIC, reinterpret_cast<void**>(&c));
    STRING* none = nullptr;
    RSURFACE* r = create_rsurface(RSURFACE_MODE_VALUES, jdir, 0, 0.0, 1.0, &none, &g1, &g2);
    free_conic(&a);
    free_conic(&c);
    free_generator(&g1);
    free_generator(&g2);
    ASSERT_NE(r, nullptr);
    PSURFACE* s = nullptr;
    ASSERT_EQ(rsurface_to_psurface(r, &s), 0);
    // Row 0 on the first rail (reversed when jdir is 1), the last row on
    // the second: every sampled point on its circle.
    const double u0 = s->uknots[0], u1 = s->uknots[s->ncols + s->degree_u - 2];
    const double v0 = s->vknots[0], v1 = s->vknots[s->nrows + s->degree_v - 2];
    for (int i = 0; i <= 20; ++i) {
      const double u = u0 + (u1 - u0) * i / 20;
      for (const int side : {0, 1}) {
        const double uv[2] = {u, side == 0 ? v0 : v1};
        double p[3];
        ASSERT_EQ(eval_psurface_point(s, 1, uv, p), 0);
        EXPECT_NEAR(std::hypot(p[0], p[1]), side == 0 ? 1 : 2, 1e-12) << u;
        EXPECT_NEAR(p[2], side == 0 ? 0 : 3, 1e-12);
      }
    }
    const double start[2] = {u0, v0};
    double p[3];
    ASSERT_EQ(eval_psurface_point(s, 1, start, p), 0);
    // The circle checks above pass in either direction along the rail; this one tells them apart.
    // The first rail starts at (1, 0, 0) and ends at (0, 1, 0), so x at the corner is 1, or 0 when
    // reversed.
    EXPECT_NEAR(p[0], jdir == 1 ? 0 : 1, 1e-12) << "the first rail's start, or its end when reversed";
    free_psurface(&s);
    free_rsurface(&r);
  }
}
