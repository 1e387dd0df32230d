// Transformation of texts, dimensions and cross-hatchings: drawing points,
// angles that follow the points, text frames and the entities that
// DIMENSION2 graphics refer to.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"
#include "tests/model_ops/transform_checks.h"

namespace {

constexpr double pi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Transform_dimensions_test : public Gcv_test {};

// The drawing point (x, y) moved as (x, y, 0).
Gco_xy moved(const Test_transform& t, Gco_xy p) {
  double v[3] = {p.x, p.y, 0.0};
  transform_point3(t.transform, v);
  return {v[0], v[1]};
}

void expect_xy(Gco_xy p, Gco_xy q, double tol = 1e-9) {
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
}

Gco_xy arc_point(const Gco_arc2d& a, double angle) {
  return {a.origin.x + a.radius * std::cos(angle), a.origin.y + a.radius * std::sin(angle)};
}

// The unit direction of an angle in radians.
Gco_xy direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The direction turned by the linear part of the transform, made unit.
Gco_xy turned(const Test_transform& t, Gco_xy d) {
  const double x = d.x * t.unit_trans[0][0] + d.y * t.unit_trans[1][0];
  const double y = d.x * t.unit_trans[0][1] + d.y * t.unit_trans[1][1];
  const double n = std::hypot(x, y);
  return {x / n, y / n};
}

// Two line directions agree when they are parallel either way.
void expect_same_line(Gco_xy a, Gco_xy b) { EXPECT_NEAR(std::fabs(a.x * b.y - a.y * b.x), 0.0, 1e-9); }

const struct Named_transform {
  const char* name;
  Test_transform t;
} kTurns[] = {
    {"turn 90 about z", turn_about_z(90)},
    {"turn 120 about z, scale 2, shift", turn_about_z(120, 2.0, std::vector<double>{3, -4, 1}.data())},
    {"turn -30 about z", turn_about_z(-30)},
    {"mirror in x = 0, shift", mirror_x(5, 1, 0)},
};

// ---- DIMENSION --------------------------------------------------------------
TEST_F(Transform_dimensions_test, TranslationMovesDimensionPointsAndReducesItsAngles) {
  const struct {
    double dim_angle;
    double expected;
  } angles[] = {{270, 90}, {179.5, 0}, {90, 90}, {400, 40}, {-30, 150}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a.dim_angle);
    Test_block block;
    DIMENSION* dim = build_dimension();
    dim->dim_angle = a.dim_angle;
    const int id = block.add(GCO_DIMENSION, dim);
    const Test_transform t = scaled(1.0, 10, 20, 30);
    EXPECT_EQ(transform_gco_entity(block.block(), id, t.transform, t.unit_trans, t.scale, t.det), 0);
    EXPECT_DOUBLE_EQ(dim->dim_angle, a.expected);
    EXPECT_DOUBLE_EQ(dim->proj_angle, 90);
    expect_xy(dim->dimline[0]->start, {11, 22});
    expect_xy(dim->dimline[1]->end, {17, 28});
    expect_xy(dim->extline[0]->start, {9, 18});
    expect_xy(dim->dimarc[0]->origin, {10.5, 20.25});
    EXPECT_DOUBLE_EQ(dim->dimarc[0]->radius, 9.0);
    EXPECT_DOUBLE_EQ(dim->dimarc[0]->start_angle, 0.1);
    EXPECT_DOUBLE_EQ(dim->dimarc[0]->end_angle, 1.2);
    EXPECT_DOUBLE_EQ(dim->value_text[0]->origin.x, 22.5);
    EXPECT_DOUBLE_EQ(dim->value_text[0]->origin.z, 0.75);  // the third coordinate stays
    EXPECT_DOUBLE_EQ(dim->text[9]->params.base_angle, 0.7853981633974483);
  }
}

// Arcs, texts and angles of a DIMENSION turn with its points.
TEST_F(Transform_dimensions_test, DimensionAnglesFollowTheTurnOfItsPoints) {
  for (const auto& tr : kTurns) {
    SCOPED_TRACE(tr.name);
    Test_block block;
    DIMENSION* dim = build_dimension();
    dim->dim_angle = 30.0;
    const Gco_dim_arc before = *dim->dimarc[0];
    const Gco_arc2d arc_before = {before.origin, before.radius, before.start_angle, before.end_angle};
    const double text_angle = dim->prefix[1]->params.base_angle;
    const int id = block.add(GCO_DIMENSION, dim);
    EXPECT_EQ(transform_dimension(tr.t.transform, &block[id]), 0);
    const Gco_dim_arc& after = *dim->dimarc[0];
    const Gco_arc2d arc_after = {after.origin, after.radius, after.start_angle, after.end_angle};
    // The arc's ends are where the transform takes them (a mirror runs the
    // arc the other way, so its ends change places).
    const bool mirror = tr.t.det < 0;
    expect_xy(arc_point(arc_after, mirror ? after.end_angle : after.start_angle),
              moved(tr.t, arc_point(arc_before, before.start_angle)));
    expect_xy(arc_point(arc_after, mirror ? after.start_angle : after.end_angle),
              moved(tr.t, arc_point(arc_before, before.end_angle)));
    EXPECT_LT(after.start_angle, after.end_angle);
    expect_same_line(direction(dim->dim_angle * pi / 180), turned(tr.t, direction(pi / 6)));
    EXPECT_GE(dim->dim_angle, 0.0);
    EXPECT_LT(dim->dim_angle, 180.0);
    const Gco_xy text_dir = direction(dim->prefix[1]->params.base_angle);
    const Gco_xy expected_dir = turned(tr.t, direction(text_angle));
    EXPECT_NEAR(text_dir.x, expected_dir.x, 1e-9);
    EXPECT_NEAR(text_dir.y, expected_dir.y, 1e-9);
  }
}

// ---- DIMENSION2 ----------------------------------------------------------------
TEST_F(Transform_dimensions_test, TerminatorSymbolAnglesTurnAsDirections) {
  const struct {
    double angle;
    double expected;
  } cases[] = {{0, 90}, {90, 180}, {300, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Test_block block;
    DIMENSION2* dim = build_dimension2();
    dim->term_symbols[0]->angle = c.angle;
    const int id = block.add(GCO_DIMENSION2, dim);
    const Test_transform t = turn_about_z(90);
    EXPECT_EQ(transform_dimension2(t.transform, block.block(), id), 0);
    EXPECT_NEAR(dim->term_symbols[0]->angle, c.expected, 1e-9);
    expect_xy(dim->term_symbols[0]->position, {1.5, 1.5});
  }
}

// The model point of a text: orient times its origin.
void text_point(const Gco_char_block2* text, double out[3]) {
  const double local[3] = {text->origin.x, text->origin.y, text->origin.z};
  mat3_mul_point(&text->orient[0][0], local, out);
}

double column_length(const double m[3][3], int j) {
  return std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]);
}

TEST_F(Transform_dimensions_test, ScaledDimension2TextFramesByEachEntry) {
  for (int through_dimension = 0; through_dimension < 2; ++through_dimension) {
    SCOPED_TRACE(through_dimension ? "transform_dimension" : "transform_dimension2");
    Test_block block;
    DIMENSION2* dim = build_dimension2();
    dim->graphics[2]->sub_type = 7;  // no referenced entities in this block
    dim->graphics[3]->sub_type = 7;
    dim->graphics[4]->sub_type = 7;
    const int id = block.add(GCO_DIMENSION2, dim);
    Gco_char_block2* text = dim->text[0];
    double before[3];
    text_point(text, before);
    const Gco_xy sub_before = text->stxt[0]->origin;
    const Gco_xy text_xy_before = {text->origin.x, text->origin.y};
    const Test_transform t = scaled(2.0, 1, 2, 3);
    if (through_dimension)
      transform_dimension(t.transform, &block[id]);
    else
      transform_dimension2(t.transform, block.block(), id);

    EXPECT_DOUBLE_EQ(text->stxt[0]->params.height, 7.0);
    EXPECT_DOUBLE_EQ(text->stxt[1]->params.width, 4.2);
    EXPECT_DOUBLE_EQ(dim->term_symbols[0]->length, 7.0);
    EXPECT_DOUBLE_EQ(dim->term_symbols[1]->diam, 2.5);
    EXPECT_DOUBLE_EQ(dim->graphics[1]->dim_graphics.dim_arc.radius, 14.0);
    EXPECT_EQ(text->orientation_relative_to, 2);
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(column_length(text->orient, j), through_dimension ? 2.0 : 1.0, 1e-12);
    double after[3];
    text_point(text, after);
    transform_point3(t.transform, before);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << k;
    // Sub-texts with an origin move as their text's origin moved.
    EXPECT_NEAR(text->stxt[0]->origin.x - sub_before.x, text->origin.x - text_xy_before.x, 1e-12);
    EXPECT_NEAR(text->stxt[0]->origin.y - sub_before.y, text->origin.y - text_xy_before.y, 1e-12);
  }
}

TEST_F(Transform_dimensions_test, TextOnlyDimension2KeepsItsFrameAndTurnsItsAngle) {
  Test_block block;
  DIMENSION2* dim = build_dimension2();
  dim->dim_type = 9;
  dim->sub_type = 0;
  dim->ngraphics = 0;  // the graphics stay allocated and freed with the record
  Gco_char_block2* text = dim->text[0];
  double orient[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) orient[i][j] = text->orient[i][j];
  const int id = block.add(GCO_DIMENSION2, dim);
  const Test_transform t = turn_about_z(90, 1.0, std::vector<double>{0, 0, 7}.data());
  EXPECT_EQ(transform_dimension2(t.transform, block.block(), id), 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(text->orient[i][j], orient[i][j]);
  EXPECT_NEAR(text->origin.x, -50, 1e-12);
  EXPECT_NEAR(text->origin.y, 40, 1e-12);
  EXPECT_EQ(text->origin.z, 0.5);
  EXPECT_NEAR(text->params.base_angle, 0.5 + pi / 2, 1e-12);
  dim->ngraphics = 6;
}

TEST_F(Transform_dimensions_test, ReferencedConicAndPcurveMoveOnlyWithTheDimension2Rule) {
  for (int through_dimension = 0; through_dimension < 2; ++through_dimension) {
    SCOPED_TRACE(through_dimension ? "transform_dimension" : "transform_dimension2");
    Test_block block;
    for (int k = 0; k < 41; ++k) block.add(GCO_POINT, create_point(-1));
    const double v[3] = {1, 2, 0};
    const int conic = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 1.5, 0.0, pi, kIdentity));
    const int pcurve = block.add(
        GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}}, {0, 1}, {4, 5, 0}));
    ASSERT_EQ(conic, 41);
    ASSERT_EQ(pcurve, 42);
    block.add(GCO_POINT, create_point(-1));  // 43: not a facetted solid
    DIMENSION2* dim = build_dimension2();
    const int id = block.add(GCO_DIMENSION2, dim);
    const double params[2] = {0.0, 1.0};
    double conic_before[6], curve_before[6];
    ASSERT_EQ(eval_conic(static_cast<CONIC*>(block[conic].entity), 2, params, 1, conic_before), 0);
    ASSERT_EQ(eval_pcurve(static_cast<PCURVE*>(block[pcurve].entity), 2, params, 1, curve_before), 0);
    const Test_transform t = turn_about_z(90, 2.0, std::vector<double>{10, 0, 0}.data());
    if (through_dimension)
      transform_dimension(t.transform, &block[id]);
    else
      transform_dimension2(t.transform, block.block(), id);
    double conic_after[6], curve_after[6];
    ASSERT_EQ(eval_conic(static_cast<CONIC*>(block[conic].entity), 2, params, 1, conic_after), 0);
    ASSERT_EQ(eval_pcurve(static_cast<PCURVE*>(block[pcurve].entity), 2, params, 1, curve_after), 0);
    for (int i = 0; i < 2; ++i) {
      if (!through_dimension) {
        transform_point3(t.transform, conic_before + 3 * i);
        transform_point3(t.transform, curve_before + 3 * i);
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(conic_after[3 * i + k], conic_before[3 * i + k], 1e-9);
        EXPECT_NEAR(curve_after[3 * i + k], curve_before[3 * i + k], 1e-9);
      }
    }
  }
}

TEST_F(Transform_dimensions_test, LinkedSemanticDimensionsAreFollowedOnce) {
  Test_block block;
  DIMENSION2* a = create_dimension2(-1);
  DIMENSION2* b = create_dimension2(-1);
  a->dim_angle = 10.0;
  b->dim_angle = 20.0;
  const int ida = block.add(GCO_DIMENSION2, a);
  const int idb = block.add(GCO_DIMENSION2, b);
  block.add_ints(ida, 30311, "LINKED_SEMANTIC", {idb});
  block.add_ints(idb, 30311, "LINKED_SEMANTIC", {ida});  // back to the first
  progress_switches.debug = 1;
  open_progress();
  const Test_transform t = turn_about_z(90);
  EXPECT_EQ(transform_gco_entity(block.block(), ida, t.transform, t.unit_trans, t.scale, t.det), 0);
  EXPECT_DOUBLE_EQ(a->dim_angle, 100.0);
  EXPECT_DOUBLE_EQ(b->dim_angle, 110.0);
  EXPECT_EQ(progress_text(), "DIM2 [0] - has linked semantic data id =1\n"
                             "DIM2 [1] - has linked semantic data id =0\n"
                             "Warning - DIM2 [1] - linked semantic data id 0 leads back to a "
                             "dimension being transformed - link not followed\n");
}

TEST_F(Transform_dimensions_test, DimensionLinkedToItselfIsTransformedOnceAndReported) {
  Test_block block;
  DIMENSION2* a = create_dimension2(-1);
  a->dim_angle = 10.0;
  const int ida = block.add(GCO_DIMENSION2, a);
  block.add_ints(ida, 30311, "LINKED_SEMANTIC", {ida});
  open_progress();
  const Test_transform t = turn_about_z(90);
  EXPECT_EQ(transform_dimension2(t.transform, block.block(), ida), 0);
  EXPECT_DOUBLE_EQ(a->dim_angle, 100.0);
  EXPECT_EQ(progress_text(), "Warning - DIM2 [0] - linked semantic data id 0 leads back to a "
                             "dimension being transformed - link not followed\n");
}

TEST_F(Transform_dimensions_test, UnmovedReferencesAreReportedAboveDebugLevelFour) {
  for (int level : {4, 5}) {
    SCOPED_TRACE(level);
    Test_block block;
    DIMENSION2* dim = build_dimension2();
    dim->nsymbols = 0;  // no angle lines
    const int id = block.add(GCO_DIMENSION2, dim);
    progress_switches.debug = 1;
    run_settings.debug_level = level;
    open_progress();
    transform_dimension(turn_about_z(0).transform, &block[id]);
    dim->nsymbols = 2;
    EXPECT_EQ(progress_text(), level > 4 ? "DEBUG Warning conic not moved to drawing\n"
                                           "DEBUG Warning pcurve not moved to drawing\n"
                                         : "");
  }
}

// ---- X_HATCH ----------------------------------------------------------------------
TEST_F(Transform_dimensions_test, HatchAnglesAndArcsFollowTheTurn) {
  for (const auto& tr : kTurns) {
    SCOPED_TRACE(tr.name);
    Test_block block;
    X_HATCH* hatch = build_xhatch();
    const Gco_arc2d before = hatch->graphics[1]->dim_graphics.dim_arc;
    const Gco_line2d line_before = *hatch->lines[1];
    const int id = block.add(GCO_X_HATCH, hatch);
    EXPECT_EQ(transform_gco_entity(block.block(), id, tr.t.transform, tr.t.unit_trans, tr.t.scale, tr.t.det), 0);
    const Gco_arc2d& after = hatch->graphics[1]->dim_graphics.dim_arc;
    const bool mirror = tr.t.det < 0;
    expect_xy(arc_point(after, mirror ? after.end_angle : after.start_angle),
              moved(tr.t, arc_point(before, before.start_angle)));
    expect_xy(arc_point(after, mirror ? after.start_angle : after.end_angle),
              moved(tr.t, arc_point(before, before.end_angle)));
    EXPECT_DOUBLE_EQ(after.radius, 7.0 * tr.t.scale);
    expect_xy(hatch->lines[1]->end, moved(tr.t, line_before.end));
    expect_same_line(direction(hatch->angle), turned(tr.t, direction(0.7853981633974483)));
    EXPECT_GE(hatch->angle, 0.0);
    EXPECT_LT(hatch->angle, pi);
    EXPECT_EQ(hatch->offset, 2.5);
    EXPECT_EQ(hatch->tolerance, 0.01);
  }
}

TEST_F(Transform_dimensions_test, QuarterTurnOfAHatch) {
  Test_block block;
  X_HATCH* hatch = build_xhatch();
  const int id = block.add(GCO_X_HATCH, hatch);
  const Test_transform t = turn_about_z(90);
  EXPECT_EQ(transform_xhatch(t.transform, &block[id]), 0);
  EXPECT_NEAR(hatch->angle, 0.7853981633974483 + pi / 2, 1e-12);
  const Gco_arc2d& arc = hatch->graphics[1]->dim_graphics.dim_arc;
  EXPECT_NEAR(arc.start_angle, 0.125 + pi / 2, 1e-12);
  EXPECT_NEAR(arc.end_angle, 3.0625 + pi / 2, 1e-12);
  expect_xy(arc.origin, {6.25, 5.5});
}

// ---- TEXT ------------------------------------------------------------------------
TEST_F(Transform_dimensions_test, TextEntityMovesWithItsFrame) {
  const struct {
    const char* name;
    Test_transform t;
    double column;  // length of the frame's columns afterwards
  } cases[] = {
      {"pure translation", scaled(1.0, 3, 4, 5), 1.0},
      {"turn 30, scale 2, translation", turn_about_z(30, 2.0, std::vector<double>{3, 4, 5}.data()), 2.0},
      {"mirror", mirror_x(2, 0, 0), 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gco_char_block* text = build_text("A", "B");
    double before[3];
    const double local[3] = {text->origin.x, text->origin.y, text->origin.z};
    mat3_mul_point(&text->orient[0][0], local, before);
    const double base_angle = text->params.base_angle;
    EXPECT_EQ(transform_text(c.t.transform, &text), 0);
    double after[3];
    const double moved_local[3] = {text->origin.x, text->origin.y, text->origin.z};
    mat3_mul_point(&text->orient[0][0], moved_local, after);
    transform_point3(c.t.transform, before);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << k;
    EXPECT_NEAR(column_length(text->orient, 0), c.column, 1e-12);
    EXPECT_EQ(text->params.base_angle, base_angle);
    free_text(&text);
  }
  Gco_char_block* none = nullptr;
  EXPECT_EQ(transform_text(scaled(2.0).transform, &none), -1);
}

TEST_F(Transform_dimensions_test, PureTranslationOfATextShiftsItsLocalOrigin) {
  Gco_char_block* text = build_text("A", "B");  // orient: local x along model -y
  const Gco_xyz origin = text->origin;
  EXPECT_EQ(transform_text(scaled(1.0, 1, 0, 0).transform, &text), 0);
  EXPECT_EQ(text->orient[0][1], 1.0);
  EXPECT_DOUBLE_EQ(text->origin.x, origin.x);
  EXPECT_DOUBLE_EQ(text->origin.y, origin.y + 1.0);
  free_text(&text);
}

}  // namespace
