/*
 * Checks that reversing the direction of curves and surfaces mirrors their parameters and turns
 * round their poles, first through the calls for one kind of record and then through those that
 * choose by slot type. Each test builds a record, reverses it in place and reads it back through
 * the pointer it already held, so the reversal must not move the record. On a knot vector that
 * ends at K, a parameter k becomes K - k and the order of the values is turned round. The slots of
 * a test share one header, which ties each call to the slot made last.
 */
#include "geometry/eval/reverse.h"

#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::nurbs_pcurve;
using curve_fixtures::pcurve_knots;

class ReverseTest : public Gcv_test {
 protected:
  // One header serves all slots of a test. slot() overwrites its entity_type, so a slot made
  // earlier changes type as well; reverse a slot before making the next one.
  ENTITY_HEADER header_{};
  HEntity_definition slot(int type, void* record) {
    header_.entity_type = type;
    return HEntity_definition{-1, -1, &header_, nullptr, nullptr, record};
  }
};

TEST_F(ReverseTest, NurbsCurveMirrorsKnotsExtentsAndCache) {
  // Four poles of degree 2 go with 4 + 2 - 1 = 5 knots. The weights 1 to 4 differ so that a weight
  // parted from its pole would show.
  PCURVE* curve = nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 1, 0, 2}, {2, 1, 0, 3}, {3, 0, 0, 4}},
                               {2, 2, 5, 7, 7}, {0, 0, 0}, 1, {3, 6});
  ASSERT_NE(curve, nullptr);
  auto* cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  cache->nknots = 3;
  cache->knot_values = static_cast<double*>(gco_malloc(3 * sizeof(double)));
  cache->knot_mults = static_cast<int*>(gco_malloc(3 * sizeof(int)));
  const double distinct[3] = {2, 5, 7};
  // The end multiplicities differ, so the test can tell a reversed list from an untouched one.
  const int mults[3] = {2, 1, 3};
  std::memcpy(cache->knot_values, distinct, sizeof distinct);
  std::memcpy(cache->knot_mults, mults, sizeof mults);
  cache->nsamples = 2;
  cache->sample_params = static_cast<double*>(gco_malloc(2 * sizeof(double)));
  cache->sample_params[0] = 2;
  cache->sample_params[1] = 6;
  cache->sample_points = static_cast<double*>(gco_malloc(12 * sizeof(double)));
  // A sample is six numbers, a point and then a vector. Reversal exchanges the two samples and
  // negates only the vectors: 4, 5, 6 at the end becomes -4, -5, -6 in the first sample.
  const double samples[12] = {0, 0, 0, 1, 2, 3, 9, 9, 9, 4, 5, 6};
  std::memcpy(cache->sample_points, samples, sizeof samples);
  curve->cache = cache;

  reverse_pcurve(&curve);
  // From the last knot 7: 7 - 7, 7 - 7, 7 - 5, 7 - 2, 7 - 2. The range 2 to 7 becomes 0 to 5, so
  // it starts at zero afterwards.
  EXPECT_EQ(pcurve_knots(curve), (std::vector<double>{0, 0, 2, 5, 5}));
  // The trim ends are mirrored and also swapped, which keeps the lower one first: 7 - 6 = 1 and 7
  // - 3 = 4.
  EXPECT_EQ(curve->extents[0], 1.0);
  EXPECT_EQ(curve->extents[1], 4.0);
  EXPECT_EQ(curve->trim_flag, 1);
  EXPECT_EQ(curve->poles[0][0], 3.0);
  EXPECT_EQ(curve->poles[0][3], 4.0);
  EXPECT_EQ(curve->poles[3][3], 1.0);
  // The cache is read through the pointer taken before the call: for a curve with knots it is
  // mirrored in place, not dropped or built anew.
  EXPECT_EQ(std::vector<double>(cache->knot_values, cache->knot_values + 3),
            (std::vector<double>{0, 2, 5}));
  EXPECT_EQ(std::vector<int>(cache->knot_mults, cache->knot_mults + 3),
            (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(cache->sample_params[0], 1.0);
  EXPECT_EQ(cache->sample_params[1], 5.0);
  const double mirrored[12] = {9, 9, 9, -4, -5, -6, 0, 0, 0, -1, -2, -3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cache->sample_points[i], mirrored[i]) << i;
  free_pcurve(&curve);
}

TEST_F(ReverseTest, UniformCurveReversesPolesMirrorsTrimAndDropsCache) {
  const double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1};
  PCURVE* curve = create_pcurve(PCURVE_MODE_BSPLINE, 2, 4, poles);  // range 0 to 2
  curve->trim_flag = 1;
  curve->extents[0] = 0.5;
  curve->extents[1] = 1.0;
  // An empty cache is enough here, since the test only asks whether it is gone. This differs from
  // the curve with knots above, whose cache is kept.
  curve->cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  reverse_pcurve(&curve);
  EXPECT_EQ(curve->poles[0][0], 3.0);
  EXPECT_EQ(curve->poles[3][0], 0.0);
  // Mirrored in the range 0 to 2: 2 - 1.0 = 1.0 and 2 - 0.5 = 1.5.
  EXPECT_EQ(curve->extents[0], 1.0);
  EXPECT_EQ(curve->extents[1], 1.5);
  EXPECT_EQ(curve->cache, nullptr);
  free_pcurve(&curve);
}

TEST_F(ReverseTest, ConicTwiceGivesTheSameRecord) {
  const double vertex[3] = {1, 2, 3};
  const double orient[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  CONIC* conic = create_conic(CONIC_MODE_ELLIPSE, vertex, 0.4, 3.0, 2.0, 0.5, 2.0, orient);
  ASSERT_NE(conic, nullptr);
  const CONIC before = *conic;
  reverse_conic(&conic);
  // The angles 0.5 to 2.0 are negated and swapped, so the start stays below the end.
  EXPECT_EQ(conic->start_angle, -2.0);
  EXPECT_EQ(conic->end_angle, -0.5);
  EXPECT_EQ(conic->theta, -0.4);
  // Negating y and z here together with the second and third columns of orient leaves their
  // product unchanged. In the first row, -1 * 2 = -2 before and 1 * -2 = -2 after.
  EXPECT_EQ(conic->vertex.x, 1.0);
  EXPECT_EQ(conic->vertex.y, -2.0);
  EXPECT_EQ(conic->vertex.z, -3.0);
  EXPECT_EQ(conic->orient[1][0], 1.0);   // first column kept
  EXPECT_EQ(conic->orient[0][1], 1.0);   // second negated
  EXPECT_EQ(conic->orient[2][2], -1.0);  // third negated
  reverse_conic(&conic);
  // A comparison of bytes tells -0.0 from 0.0, so the zeros of orient must come back with their
  // sign as well.
  EXPECT_EQ(std::memcmp(conic, &before, sizeof before), 0);
  free_conic(&conic);
}

TEST_F(ReverseTest, CurveBySlotType) {
  STRING* string = create_string(STRING_ITEM_POINTS, 3, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 2.0, 1.0,
                                 0.0, STRING_ITEM_LINE, 5.0, 5.0, 5.0, 6.0, 6.0, 6.0,
                                 STRING_ITEM_END);
  HEntity_definition s = slot(GCO_STRING, string);
  reverse_curve(&s);
  EXPECT_EQ(string->sections[0].points[0].x, 2.0);
  EXPECT_EQ(string->sections[0].points[2].x, 0.0);
  EXPECT_EQ(string->sections[1].points[0].x, 5.0);  // only the first section

  PCURVE* curve = nurbs_pcurve(1, {{0, 0, 0, 1}, {4, 0, 0, 1}}, {0, 1});
  HEntity_definition c = slot(GCO_PCURVE, curve);
  reverse_curve(&c);
  EXPECT_EQ(curve->poles[0][0], 4.0);

  // The type in the header decides, not the record behind it. Had the curve been reversed again,
  // its first pole would be back at 0.
  HEntity_definition wrong = slot(GCO_PSURFACE, curve);  // left alone
  reverse_curve(&wrong);
  EXPECT_EQ(curve->poles[0][0], 4.0);
  free_string(&string);
  free_pcurve(&curve);
}

TEST_F(ReverseTest, SurfacesBySlotType) {
  // PSURFACE: U knots mirrored about the last, every row reversed.
  std::vector<double> poles;
  // A pole holds its column in x and its row in y, so the checks below can tell a reversal within
  // the rows from an exchange of rows.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {double(c), double(r), 0, 1});
  }
  const double uknots[4] = {1, 1, 3, 3}, vknots[2] = {0, 1}, origin[3] = {0, 0, 0};
  PSURFACE* surface = create_psurface(PSURFACE_MODE_NURBS, 2, 1, 3, 2, poles.data(), 0.0, uknots,
                                      vknots, origin, 0, 0, 0, 0, 0, 0, 0);
  surface->cache = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
  HEntity_definition ps = slot(GCO_PSURFACE, surface);
  reverse_surface(&ps);
  // From the last U knot 3: 3 - 3 = 0 and 3 - 1 = 2, both twice.
  EXPECT_EQ(std::vector<double>(surface->uknots, surface->uknots + 4),
            (std::vector<double>{0, 0, 2, 2}));
  EXPECT_EQ(surface->rows[0][0][0], 2.0);
  EXPECT_EQ(surface->rows[1][2][0], 0.0);
  // y is still 1 in the second row: the rows keep their places.
  EXPECT_EQ(surface->rows[1][2][1], 1.0);
  EXPECT_EQ(surface->cache, nullptr);
  free_psurface(&surface);

  // PLANE: the normal turns over, vvec too; org and uvec stay.
  PLANE* plane = create_plane(0);
  plane->d = 2;
  HEntity_definition pl = slot(GCO_PLANE, plane);
  reverse_surface(&pl);
  EXPECT_EQ(plane->c, -1.0);
  // d changes sign with the normal, so the equation still describes the same points.
  EXPECT_EQ(plane->d, -2.0);
  EXPECT_EQ(plane->vvec[1], -1.0);
  EXPECT_EQ(plane->uvec[0], 1.0);
  free_plane(&plane);

  // SREVOLUTION: generator and axis reversed, angles kept, cache dropped.
  SREVOLUTION* rev = create_srevolution(-1);
  rev->cache = static_cast<SREVOLUTION_CACHE*>(gco_calloc(1, sizeof(SREVOLUTION_CACHE)));
  HEntity_definition sr = slot(GCO_SREVOLUTION, rev);
  reverse_surface(&sr);
  const auto* profile = static_cast<STRING*>(rev->generator->gen_entity);
  EXPECT_EQ(profile->sections[0].points[0].x, 1.0);
  EXPECT_EQ(rev->axis->sections[0].points[0].y, 1.0);
  EXPECT_EQ(rev->axis->sections[0].points[1].y, 0.0);
  EXPECT_EQ(rev->end_angle, 6.283185307179586);
  EXPECT_EQ(rev->cache, nullptr);
  // A second reversal puts the axis back, with y = 1 at its second point.
  reverse_surface(&sr);
  EXPECT_EQ(rev->axis->sections[0].points[1].y, 1.0);
  free_srevolution(&rev);

  // TCYLINDER: the generator reversed, the directrix kept.
  TCYLINDER* tcyl = create_tcylinder(-1);
  HEntity_definition tc = slot(GCO_TCYLINDER, tcyl);
  reverse_surface(&tc);
  const auto* circle = static_cast<CONIC*>(tcyl->generator->gen_entity);
  // The full circle 0 to 2 pi is negated and swapped like the conic above, giving -2 pi to 0.
  EXPECT_DOUBLE_EQ(circle->start_angle, -6.283185307179586);
  EXPECT_EQ(circle->end_angle, 0.0);
  EXPECT_EQ(static_cast<STRING*>(tcyl->directrix->gen_entity)->sections[0].points[1].z, 1.0);
  free_tcylinder(&tcyl);
}
