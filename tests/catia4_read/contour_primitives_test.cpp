// Contour nodes of solid histories read from model files of both forms:
// prisms (the placed PLSWP with its direction, limits and texts, limits in
// either order, a sweep in the contour plane refused, a square with a hole
// whose contours run counter-clockwise and clockwise), a pyramid and pipes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/solids/contour_curves.h"
#include "catia4/decode/solids/contour_primitives.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct Prism_case {
  std::vector<std::vector<std::vector<double>>> contours;  // corner lists, each closed
  double sweep[3];
  double start[4], end[4];
  double circle = 0;  // > 0: one more contour, a circle of this radius about the origin
};

// The prism node with its lines; returns the node's handle.
int add_prism(Model_builder& m, const Prism_case& p) {
  std::vector<int> lines;
  std::vector<int> edges;
  for (const auto& corners : p.contours) {
    edges.push_back(static_cast<int>(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
      const auto& a = corners[k];
      const auto& b = corners[(k + 1) % corners.size()];
      lines.push_back(m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}));
    }
  }
  if (p.circle > 0) {
    edges.push_back(1);
    lines.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, p.circle, 0, 0, 2 * M_PI}, "*CIR"));
  }
  c4test::Laid_payload r;
  r.f64s(24, {p.sweep[0], p.sweep[1], p.sweep[2]});
  r.f64s(48, {p.start[0], p.start[1], p.start[2], p.start[3]});
  r.f64s(80, {p.end[0], p.end[1], p.end[2], p.end[3]});
  const double plane[4] = {0, 0, 1, 0};
  c4test::add_contour_support(r, 4, plane, edges);
  const int node = c4test::add_history_node(m, 4, r.payload());
  for (int l : lines) m.element(node).links.push_back(c4test::Link{0, l});
  return node;
}

class Contour_primitive_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  void TearDown() override {
    free_gco_block(&block_);
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // Opens the model as the file `name`, with a fresh block of four slots
  // (slot 0 taken) and the element table, all 0: false when the model
  // could not be opened.
  bool open(const Model_builder& m, const std::string& name, std::vector<int>& gco_ids) {
    const bool opened = c4test::open_model_file(m, temp_path(name), GetParam() == Form::mvs);
    grow_gco_block(&block_, 4, 0, nullptr);
    count_ = 1;
    gco_ids.assign(static_cast<size_t>(m.data_end() + 1), 0);
    return opened;
  }
  // Opens the model as the file `name` and reads `node` through `reader`
  // (placed by `trasfc`) with the progress file open, the element table in
  // gco_ids: the reader's error (-5 when it sets none); -100 when the model
  // could not be opened.
  template <class Reader>
  int read_node(Reader reader, const Model_builder& m, int node, const std::string& name,
                std::vector<int>& gco_ids, const double* trasfc = kIdentity) {
    const bool opened = open(m, name, gco_ids);
    EXPECT_TRUE(opened) << name;
    if (!opened) return -100;
    int error = -5;
    open_progress();
    reader(1, 900, m.data_pointer(node), trasfc, kIdentity, gco_ids, block_, count_, error);
    return error;
  }
  // Builds and opens the model, reads the prism node into a fresh block.
  int read(const Prism_case& p) {
    c4test::restart_model_read(block_, block_.num_ents);
    Model_builder m(GetParam());
    const int node = add_prism(m, p);
    std::vector<int> gco_ids;
    EXPECT_TRUE(open(m, "prism.model", gco_ids));
    int error = -5;
    read_prism_primitive(1, 900, m.data_pointer(node), kIdentity, kIdentity, gco_ids, block_, count_, error);
    block_.num_ents = count_;
    return error;
  }
  const PLSWP* prism() {
    const HEntity_definition& s = block_.gco_data[count_ - 1];
    EXPECT_NE(s.header, nullptr);
    if (s.header == nullptr || s.header->entity_type != GCO_PRIMSOL) return nullptr;
    const PRIMSOL* p = static_cast<const PRIMSOL*>(s.entity);
    EXPECT_EQ(p->prim_type, 8);
    EXPECT_EQ(s.he_id, 900);
    return static_cast<const PLSWP*>(p->primitive);
  }
  // Shoelace area about +z of the points evaluated along a domain's curves.
  double area(const CONT_DOM* d) {
    std::vector<double> xy;
    for (int i = 0; i < d->ncurves; ++i)
      for (int k = 0; k <= 8; ++k) {
        const double t = k / 8.0;
        double p[3];
        EXPECT_EQ(eval_gco_curve(&block_, d->curve_ids[i], 1, &t, 1, p), 0);
        xy.push_back(p[0]);
        xy.push_back(p[1]);
      }
    double a = 0;
    const size_t n = xy.size() / 2;
    for (size_t k = 0; k < n; ++k) {
      const size_t j = (k + 1) % n;
      a += xy[2 * k] * xy[2 * j + 1] - xy[2 * j] * xy[2 * k + 1];
    }
    return a / 2;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  int count_ = 0;
};

// The square given clockwise (seen from +z).
const std::vector<std::vector<double>> kSquare = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
const std::vector<std::vector<double>> kHole = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};

TEST_P(Contour_primitive_test, ASquareSweptBetweenParallelLimits) {
  for (bool swapped : {false, true}) {
    Prism_case p{{kSquare}, {0, 0, 2}, {0, 0, 1, 0}, {0, 0, 1, -10}};
    if (swapped) std::swap(p.start, p.end);
    open_progress();
    ASSERT_EQ(read(p), 0) << progress_text();
    EXPECT_EQ(count_, 6) << "four lines and the prism";
    const PLSWP* s = prism();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((std::vector<double>(s->direction, s->direction + 3)), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(s->limit_flag, 1);
    EXPECT_DOUBLE_EQ(s->limit1, 0);
    EXPECT_STREQ(s->limit1_expr, "0");
    EXPECT_DOUBLE_EQ(s->limit2, 10);
    EXPECT_STREQ(s->limit2_expr, "10");
    EXPECT_DOUBLE_EQ(s->frame1[2], 0) << "start plane origin z";
    EXPECT_DOUBLE_EQ(s->frame2[2], 10) << "end plane origin z";
    ASSERT_EQ(s->contour->ncsols, 1);
    const CONT_SOL* sol = s->contour->csols[0];
    ASSERT_EQ(sol->ndoms, 1);
    EXPECT_EQ(sol->closed, 1);
    EXPECT_STREQ(sol->doms[0]->value_exprs[0], "0.0");
    EXPECT_NEAR(area(sol->doms[0]), 16, 1e-9) << "the clockwise square turned counter-clockwise";
  }
}

TEST_P(Contour_primitive_test, ASquareWithAHoleAndATiltedLimit) {
  // The end plane tilted: no longer parallel, it keeps its own axes.
  const double s = std::sqrt(0.5);
  Prism_case p{{kSquare, kHole}, {0, 0, -2}, {0, 0, 1, 0}, {0, s, s, -10}};
  open_progress();
  ASSERT_EQ(read(p), 0) << progress_text();
  const PLSWP* sw = prism();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ((std::vector<double>(sw->direction, sw->direction + 3)), (std::vector<double>{0, 0, 1}))
      << "the sweep vector turned to the normal's side";
  EXPECT_EQ(sw->limit_flag, 0);
  const CONT_SOL* sol = sw->contour->csols[0];
  ASSERT_EQ(sol->ndoms, 2);
  EXPECT_NEAR(area(sol->doms[0]), 16, 1e-9);
  EXPECT_NEAR(area(sol->doms[1]), -4, 1e-9);
  EXPECT_NEAR(sw->limit2, 10 * s, 1e-9) << "the tilted plane's origin, 10 along its normal";
}

TEST_P(Contour_primitive_test, ACircleContourIsSplitIntoTwoHalvesBeforePreparation) {
  // A circle alone, and a circle of radius 1 as the hole of a square.
  for (bool hole : {false, true}) {
    SCOPED_TRACE(hole ? "hole" : "alone");
    const double r = hole ? 1 : 3;
    Prism_case p{{}, {0, 0, 2}, {0, 0, 1, 0}, {0, 0, 1, -10}, r};
    if (hole) p.contours = {{{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}};
    open_progress();
    ASSERT_EQ(read(p), 0) << progress_text();
    const PLSWP* s = prism();
    ASSERT_NE(s, nullptr);
    const CONT_SOL* sol = s->contour->csols[0];
    ASSERT_EQ(sol->ndoms, hole ? 2 : 1);
    const CONT_DOM* d = sol->doms[hole ? 1 : 0];
    ASSERT_EQ(d->ncurves, 2);
    double e0[6], e1[6];
    ASSERT_EQ(eval_gco_curve_ends(&block_, d->curve_ids[0], e0), 0);
    ASSERT_EQ(eval_gco_curve_ends(&block_, d->curve_ids[1], e1), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(e0[3 + k], e1[k], 1e-9);
      EXPECT_NEAR(e1[3 + k], e0[k], 1e-9);
    }
    EXPECT_NEAR(std::hypot(e0[0] - e0[3], e0[1] - e0[4]), 2 * r, 1e-9) << "each half spans a diameter";
    // Counter-clockwise alone, clockwise as a hole: an inscribed polygon,
    // a little short of pi r^2.
    const double a = area(d) * (hole ? -1 : 1);
    EXPECT_GT(a, 0.95 * M_PI * r * r);
    EXPECT_LT(a, M_PI * r * r + 1e-9);
    if (hole) {
      EXPECT_NEAR(area(sol->doms[0]), 16, 1e-9);
    }
  }
}

TEST_P(Contour_primitive_test, ASweepInTheContourPlaneIsRefused) {
  Prism_case p{{kSquare}, {1, 0, 0.00001}, {0, 0, 1, 0}, {0, 0, 1, -10}};
  open_progress();
  EXPECT_EQ(read(p), -1);
  EXPECT_NE(progress_text().find("Sweep vector in plane of contour\n"), std::string::npos) << progress_text();
  Prism_case q{{kSquare}, {0, 0, 0.0001}, {0, 0, 1, 0}, {0, 0, 1, -10}};
  open_progress();
  EXPECT_EQ(read(q), -1);
  EXPECT_NE(progress_text().find("Invalid sweep vector\n"), std::string::npos) << progress_text();
}

// A pyramid node over a square given clockwise, apex above its centre,
// read under a translation.
TEST_P(Contour_primitive_test, APyramidOverASquare) {
  c4test::restart_model_read(block_, block_.num_ents);
  Model_builder m(GetParam());
  std::vector<int> lines;
  for (size_t k = 0; k < kSquare.size(); ++k) {
    const auto& a = kSquare[k];
    const auto& b = kSquare[(k + 1) % kSquare.size()];
    lines.push_back(m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}));
  }
  c4test::Laid_payload r;
  r.f64s(24, {2, 2, 5});
  const double plane[4] = {0, 0, 1, 0};
  c4test::add_contour_support(r, 6, plane, {4});
  const int node = c4test::add_history_node(m, 6, r.payload());
  for (int l : lines) m.element(node).links.push_back(c4test::Link{0, l});
  std::vector<int> gco_ids;
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0};
  ASSERT_EQ(read_node(read_pyramid_primitive, m, node, "pyramid.model", gco_ids, shift), 0) << progress_text();
  ASSERT_EQ(count_, 6);
  const HEntity_definition& s = block_.gco_data[5];
  ASSERT_EQ(s.header->entity_type, GCO_PRIMSOL);
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(s.entity);
  EXPECT_EQ(psol->prim_type, 9);
  const PRMD* p = static_cast<const PRMD*>(psol->primitive);
  EXPECT_EQ((std::vector<double>(p->apex, p->apex + 3)), (std::vector<double>{12, 2, 5}));
  EXPECT_DOUBLE_EQ(p->contour_axes[0], 10) << "the placed plane's origin";
  ASSERT_EQ(p->ncurves, 4);
  CONT_DOM d{p->ncurves, p->curve_ids, nullptr, nullptr};
  EXPECT_NEAR(area(&d), 16, 1e-9) << "counter-clockwise about +z";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gco_ids[static_cast<size_t>(m.data_pointer(lines[static_cast<size_t>(i)]))] > 0, true);
}

// A pyramid over one closed circle gets the circle's two halves; an apex
// lying in the contour plane is taken without a message.
TEST_P(Contour_primitive_test, APyramidOverACircleAndOneWithItsApexInThePlane) {
  struct Case {
    const char* what;
    bool circle;  // a circle of radius 3 about (2, 2); else the square
    double apex_z;
    int curves;
  };
  const Case cases[] = {{"circle", true, 5, 2}, {"apex in the plane", false, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c4test::restart_model_read(block_, block_.num_ents);
    Model_builder m(GetParam());
    std::vector<int> curves;
    if (c.circle) {
      curves.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 2, 2, 3, 0, 0, 2 * M_PI}, "*CIR"));
    } else {
      for (size_t k = 0; k < kSquare.size(); ++k) {
        const auto& a = kSquare[k];
        const auto& b = kSquare[(k + 1) % kSquare.size()];
        curves.push_back(m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}));
      }
    }
    c4test::Laid_payload r;
    r.f64s(24, {2, 2, c.apex_z});
    const double plane[4] = {0, 0, 1, 0};
    c4test::add_contour_support(r, 6, plane, {static_cast<int>(curves.size())});
    const int node = c4test::add_history_node(m, 6, r.payload());
    for (int l : curves) m.element(node).links.push_back(c4test::Link{0, l});
    std::vector<int> gco_ids;
    ASSERT_EQ(read_node(read_pyramid_primitive, m, node, "pyramid.model", gco_ids), 0) << progress_text();
    EXPECT_EQ(progress_text().find("rror"), std::string::npos) << progress_text();
    EXPECT_EQ(progress_text().find("arning"), std::string::npos) << progress_text();
    const PRIMSOL* psol = static_cast<const PRIMSOL*>(block_.gco_data[count_ - 1].entity);
    ASSERT_EQ(psol->prim_type, 9);
    const PRMD* p = static_cast<const PRMD*>(psol->primitive);
    EXPECT_EQ((std::vector<double>(p->apex, p->apex + 3)), (std::vector<double>{2, 2, c.apex_z}));
    ASSERT_EQ(p->ncurves, c.curves);
    CONT_DOM d{p->ncurves, p->curve_ids, nullptr, nullptr};
    if (!c.circle) {
      EXPECT_NEAR(area(&d), 16, 1e-9);
      continue;
    }
    // Two halves of the circle, each ending where the other starts, 3 from
    // the centre all along, counter-clockwise about +z.
    EXPECT_NE(p->curve_ids[0], p->curve_ids[1]);
    double e0[6], e1[6];
    ASSERT_EQ(eval_gco_curve_ends(&block_, p->curve_ids[0], e0), 0);
    ASSERT_EQ(eval_gco_curve_ends(&block_, p->curve_ids[1], e1), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(e0[3 + k], e1[k], 1e-9);
      EXPECT_NEAR(e1[3 + k], e0[k], 1e-9);
    }
    EXPECT_NEAR(std::hypot(e0[0] - e0[3], e0[1] - e0[4]), 6, 1e-9) << "each half spans a diameter";
    for (int i = 0; i < 2; ++i)
      for (double t = 0; t <= 1.0; t += 0.125) {
        double q[3];
        ASSERT_EQ(eval_gco_curve(&block_, p->curve_ids[i], 1, &t, 1, q), 0);
        EXPECT_NEAR(std::hypot(q[0] - 2, q[1] - 2), 3, 1e-9);
        EXPECT_NEAR(q[2], 0, 1e-12);
      }
    const double a = area(&d);
    EXPECT_GT(a, 0.95 * 9 * M_PI);
    EXPECT_LT(a, 9 * M_PI + 1e-9);
  }
}

// The lines of a closed corner list, one element each.
std::vector<int> add_lines(Model_builder& m, const std::vector<std::vector<double>>& corners) {
  std::vector<int> lines;
  for (size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    lines.push_back(m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}));
  }
  return lines;
}

// Composite curves in contour lists, flattened one level a pass: two
// contours, the first [outer, x] with outer = [a, inner] and inner = [b, c],
// the second [y].
TEST_P(Contour_primitive_test, CompositeCurvesOfContoursAreFlattenedPassByPass) {
  Model_builder m(GetParam());
  const std::vector<int> l = add_lines(m, kSquare);
  const int extra = m.add_line({0, 1, 1, 0, 0, 5, 5, 0});
  const int inner = c4test::add_composite_curve(m, {l[1], l[2]}, "*IN");
  const int outer = c4test::add_composite_curve(m, {l[0], inner}, "*OUT");
  // A composite that claims no member.
  c4test::Element empty;
  empty.type = 12;
  empty.chain = c4test::Chain::none;
  empty.subs = {c4test::Sub_record{2, c4test::Payload().u16(0).zeros(6)}};
  const int none = m.add_element(empty);
  ASSERT_TRUE(c4test::open_model_file(m, temp_path("ccv.model"), GetParam() == Form::mvs));
  auto id = [&](int handle) { return m.data_pointer(handle); };

  std::vector<int> counts = {2, 1};
  std::vector<int> curves = {id(outer), id(l[3]), id(extra)};
  std::vector<int> sources = curves;
  struct Pass {
    int changed;
    std::vector<int> counts, curves, sources;
  };
  const Pass passes[] = {
      {1, {3, 1}, {id(l[0]), id(inner), id(l[3]), id(extra)}, {id(outer), id(outer), id(l[3]), id(extra)}},
      {1,
       {4, 1},
       {id(l[0]), id(l[1]), id(l[2]), id(l[3]), id(extra)},
       {id(outer), id(outer), id(outer), id(l[3]), id(extra)}},
      {0,
       {4, 1},
       {id(l[0]), id(l[1]), id(l[2]), id(l[3]), id(extra)},
       {id(outer), id(outer), id(outer), id(l[3]), id(extra)}},
  };
  for (const Pass& p : passes) {
    int changed = -5, error = -5;
    ASSERT_EQ(util_chk_ccv(1, counts, curves, sources, changed, error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(changed, p.changed);
    EXPECT_EQ(counts, p.counts);
    EXPECT_EQ(curves, p.curves);
    EXPECT_EQ(sources, p.sources);
  }
  // The readers' loop does the same in one call.
  counts = {2, 1};
  curves = {id(outer), id(l[3]), id(extra)};
  int error = -5;
  ASSERT_EQ(expand_contour_composites(1, counts, curves, sources, error), 0);
  EXPECT_EQ(curves, passes[2].curves);
  EXPECT_EQ(sources, passes[2].sources);

  // Failures leave the lists as they were.
  struct Failure {
    int element;
    int error;
    const char* line;
  };
  const Failure failures[] = {
      {id(none), 1997, "util_chk_ccv: Contour curve processing error 1997\n"},
      {m.data_end() + 40, -1, "Contour curve processing read error "},
  };
  for (const Failure& f : failures) {
    open_progress();
    counts = {2};
    curves = {id(l[0]), f.element};
    sources = curves;
    int changed = -5;
    error = 0;
    EXPECT_EQ(util_chk_ccv(1, counts, curves, sources, changed, error), -1);
    if (f.error != -1) {
      EXPECT_EQ(error, f.error);
    }
    EXPECT_NE(error, 0);
    EXPECT_EQ(curves, (std::vector<int>{id(l[0]), f.element}));
    EXPECT_NE(progress_text().find(f.line), std::string::npos) << progress_text();
  }
}

// A pyramid over the square given as a line and a composite of a line and
// a composite of two lines: four curves, the last three named by the outer
// composite.
TEST_P(Contour_primitive_test, APyramidOverANestedCompositeContour) {
  c4test::restart_model_read(block_, block_.num_ents);
  Model_builder m(GetParam());
  const std::vector<int> l = add_lines(m, kSquare);
  const int inner = c4test::add_composite_curve(m, {l[2], l[3]}, "*IN");
  const int outer = c4test::add_composite_curve(m, {l[1], inner}, "*OUT");
  c4test::Laid_payload r;
  r.f64s(24, {2, 2, 5});
  const double plane[4] = {0, 0, 1, 0};
  c4test::add_contour_support(r, 6, plane, {2});
  const int node = c4test::add_history_node(m, 6, r.payload());
  m.element(node).links = {c4test::Link{0, l[0]}, c4test::Link{0, outer}};
  std::vector<int> gco_ids;
  ASSERT_EQ(read_node(read_pyramid_primitive, m, node, "pyramid.model", gco_ids), 0) << progress_text();
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(block_.gco_data[count_ - 1].entity);
  ASSERT_EQ(psol->prim_type, 9);
  const PRMD* p = static_cast<const PRMD*>(psol->primitive);
  ASSERT_EQ(p->ncurves, 4);
  CONT_DOM d{p->ncurves, p->curve_ids, nullptr, nullptr};
  EXPECT_NEAR(area(&d), 16, 1e-9) << "the whole square, counter-clockwise about +z";
  int by_outer = 0, by_line = 0;
  for (int i = 0; i < p->ncurves; ++i) {
    const int he = block_.gco_data[p->curve_ids[i]].he_id;
    by_outer += he == m.data_pointer(outer) ? 1 : 0;
    by_line += he == m.data_pointer(l[0]) ? 1 : 0;
  }
  EXPECT_EQ(by_outer, 3);
  EXPECT_EQ(by_line, 1);
  const int named = gco_ids[static_cast<size_t>(m.data_pointer(outer))];
  EXPECT_GT(named, 0);
  EXPECT_EQ(block_.gco_data[named].he_id, m.data_pointer(outer));
  EXPECT_EQ(gco_ids[static_cast<size_t>(m.data_pointer(inner))], 0) << "the inner composite names nothing";
}

// Pipes along a spine of two lines given end first, with a gap of 2 at
// their joint: radius 5, facet counts 4 and 0.
TEST_P(Contour_primitive_test, PipesAlongAJoinedSpine) {
  for (int facets : {4, 0}) {
    c4test::restart_model_read(block_, block_.num_ents);
    Model_builder m(GetParam());
    // Spine: (12, 0, 0) -> (20, 0, 0) listed first, then (0, 0, 0) -> (10, 0, 0).
    const int a = m.add_line({0, 1, 8, 0, 0, 12, 0, 0});
    const int b = m.add_line({0, 1, 10, 0, 0, 0, 0, 0});
    c4test::Laid_payload r;
    // Payload offsets: the node record's bytes less its 8-byte header.
    r.u16(22, static_cast<unsigned>(facets));
    r.f64(24, 5);
    c4test::add_contour_support(r, 8, nullptr, {2}, 0);
    const int node = c4test::add_history_node(m, 8, r.payload());
    m.element(node).links = {c4test::Link{0, a}, c4test::Link{0, b}};
    std::vector<int> gco_ids;
    ASSERT_EQ(read_node(read_pipe_primitive, m, node, "pipe.model", gco_ids), 0) << progress_text();
    ASSERT_EQ(count_, 4);
    const PRIMSOL* psol = static_cast<const PRIMSOL*>(block_.gco_data[3].entity);
    ASSERT_EQ(psol->prim_type, 7);
    const PPIPE* p = static_cast<const PPIPE*>(psol->primitive);
    EXPECT_DOUBLE_EQ(p->outer_radius, 5);
    EXPECT_STREQ(p->outer_radius_expr, "5");
    EXPECT_STREQ(p->inner_radius_expr, "0.0");
    if (facets == 4) {
      EXPECT_NEAR(p->pipe_value, 0.0961, 5e-5);
      EXPECT_DOUBLE_EQ(p->pipe_value, (1 - std::cos(M_PI / 16)) * 5);
    } else {
      EXPECT_DOUBLE_EQ(p->pipe_value, (1 - std::cos(M_PI / 4)) * 5) << "a facet count of 0 taken as 1";
      EXPECT_NE(progress_text().find("Warning: pipe facet count 0 taken as 1\n"), std::string::npos)
          << progress_text();
    }
    ASSERT_EQ(p->ncurves, 2);
    // Chained end to end and joined at the middle of the gap, (11, 0, 0).
    double e0[6], e1[6];
    ASSERT_EQ(eval_gco_curve_ends(&block_, p->curve_ids[0], e0), 0);
    ASSERT_EQ(eval_gco_curve_ends(&block_, p->curve_ids[1], e1), 0);
    EXPECT_NEAR(e0[3], e1[0], 1e-12);
    EXPECT_NEAR(e0[3], 11, 1e-12);
    EXPECT_NEAR(std::fabs(e0[0] - e1[3]), 20, 1e-12) << "the spine keeps its far ends";
  }
}

// A closed spine of one circle: converted to a PCURVE that stays on the
// circle, not split, its end joined to its start.
TEST_P(Contour_primitive_test, APipeAlongAClosedCircle) {
  c4test::restart_model_read(block_, block_.num_ents);
  Model_builder m(GetParam());
  const int circle = m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 10, 0, 0, 2 * M_PI}, "*CIR");
  c4test::Laid_payload r;
  r.u16(22, 4);
  r.f64(24, 2);
  c4test::add_contour_support(r, 8, nullptr, {1}, 1);
  const int node = c4test::add_history_node(m, 8, r.payload());
  m.element(node).links = {c4test::Link{0, circle}};
  std::vector<int> gco_ids;
  ASSERT_EQ(read_node(read_pipe_primitive, m, node, "pipe.model", gco_ids), 0) << progress_text();
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(block_.gco_data[count_ - 1].entity);
  ASSERT_EQ(psol->prim_type, 7);
  const PPIPE* p = static_cast<const PPIPE*>(psol->primitive);
  EXPECT_STREQ(p->outer_radius_expr, "2");
  ASSERT_EQ(p->ncurves, 1) << "a closed spine is not split";
  const int c = p->curve_ids[0];
  ASSERT_EQ(block_.gco_data[c].header->entity_type, GCO_PCURVE);
  double e[6];
  ASSERT_EQ(eval_gco_curve_ends(&block_, c, e), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], e[3 + k], 1e-9) << "end joined to start";
  for (double t = 0; t <= 1.0; t += 0.0625) {
    double q[3];
    ASSERT_EQ(eval_gco_curve(&block_, c, 1, &t, 1, q), 0);
    EXPECT_NEAR(std::hypot(q[0], q[1]), 10, 1e-9) << t;
    EXPECT_NEAR(q[2], 0, 1e-12);
  }
}

TEST_P(Contour_primitive_test, VaseAxisChecks) {
  struct Case {
    const char* what;
    double nd;      // axis direction's component along the plane normal
    double offset;  // axis point's distance from the plane
    int result;
    const char* message;  // null: none
  };
  const Case cases[] = {
      {"parallel within 0.01", 0.005, 0, 0, nullptr},
      {"not parallel", 0.02, 0, -1, "Error: in contour plane - axis is not parallel to plane\n"},
      {"point near the plane", 0, 0.005, 0, nullptr},
      {"point off the plane", 0, 0.05, 0,
       "Error: in rotational solid definition - axis is not in contour plane\nError: is 0.050000 \n"
       "Warning: only - continuing with corrected plane definition\n"},
  };
  for (const Case& c : cases) {
    double plane[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
    const double point[3] = {0, 0, c.offset};
    const double dir[3] = {std::sqrt(1 - c.nd * c.nd), 0, c.nd};
    run_status = 0;
    open_progress();
    const std::string before = progress_text();
    EXPECT_EQ(check_vase_axis(point, dir, plane), c.result) << c.what;
    const std::string said = progress_text().substr(before.size());
    if (c.message == nullptr) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_NE(said.find(c.message), std::string::npos) << c.what << said;
    }
    if (c.result == 0) {
      EXPECT_DOUBLE_EQ(plane[6], c.offset) << c.what << ": the plane moved onto the axis point";
    }
    EXPECT_EQ(run_status, c.offset > 0.01 ? 1 : 0) << c.what;
  }
  run_status = 0;
}

TEST_P(Contour_primitive_test, VaseProfilesClosedThroughTheAxis) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> points;  // the profile's corners, lines between them
    int flag;                                 // the stored closed flag
    bool mirror;
    int result;
    int curves;
    const char* t1;
    const char* t2;
    bool arc = false;  // a half circle of radius 4 about the origin, from (4, 0) over (0, 4), comes first
  };
  const std::vector<Case> cases = {
      // A closed rectangle on the axis loses its side on the axis.
      {"closed", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}}, 1, false, 0, 3, "0", "90"},
      {"mirrored", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}}, 1, true, 0, 3, "-90", "-0"},
      // An open profile whose first and last lines lie on the axis.
      {"open", {{-2, 0, 0}, {0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}, {6, 0, 0}}, 0, false, 0, 3, "0", "90"},
      // Both ends above the same axis point.
      {"coincident", {{2, 1, 0}, {3, 2, 0}, {2, 3, 0}}, 0, false, -1, 0, nullptr, nullptr},
      // A closed half-disc: the arc and its diameter on the axis, which goes.
      {"half-disc", {{-4, 0, 0}, {4, 0, 0}}, 1, false, 0, 1, "0", "90", true},
  };
  for (const Case& c : cases) {
    c4test::restart_model_read(block_, block_.num_ents);
    Model_builder m(GetParam());
    std::vector<int> lines;
    if (c.arc) lines.push_back(m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 4, 0, 0, M_PI}, "*ARC"));
    for (size_t k = 0; k + 1 < c.points.size(); ++k) {
      const auto& a = c.points[k];
      const auto& b = c.points[k + 1];
      lines.push_back(m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}));
    }
    c4test::Laid_payload r;
    r.f64s(24, {1, 0, 0});         // axis direction
    r.f64s(48, {0, 0, 0});         // axis point
    r.f64s(72, {0, M_PI / 2});     // angles
    const double plane[4] = {0, 0, 1, 0};
    c4test::add_contour_support(r, 10, plane, {static_cast<int>(lines.size())}, c.flag);
    const int node = c4test::add_history_node(m, 10, r.payload());
    for (int l : lines) m.element(node).links.push_back(c4test::Link{0, l});
    std::vector<int> gco_ids;
    const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
    ASSERT_EQ(read_node(read_vase_primitive, m, node, "vase.model", gco_ids, c.mirror ? mirror : kIdentity),
              c.result)
        << c.what << progress_text();
    if (c.result != 0) {
      EXPECT_NE(progress_text().find("Error: in open contour closure - end points coincident\n"), std::string::npos)
          << progress_text();
      continue;
    }
    const PRIMSOL* psol = static_cast<const PRIMSOL*>(block_.gco_data[count_ - 1].entity);
    ASSERT_EQ(psol->prim_type, 6);
    const PRSWP* v = static_cast<const PRSWP*>(psol->primitive);
    EXPECT_STREQ(v->angle1_expr, c.t1) << c.what;
    EXPECT_STREQ(v->angle2_expr, c.t2) << c.what;
    EXPECT_EQ((std::vector<double>(v->axis_dir, v->axis_dir + 3)), (std::vector<double>{1, 0, 0})) << c.what;
    const CONT_SOL* sol = v->contour->csols[0];
    EXPECT_EQ(sol->closed, 0) << c.what;
    ASSERT_EQ(sol->doms[0]->ncurves, c.curves) << c.what;
    // The profile closed through the axis runs counter-clockwise about the
    // placed plane's normal (the polygon over the curves alone, closed by
    // the axis, as the shoelace closes it).
    const double nz = v->contour->plane_axes[3] * v->contour->plane_axes[7] - v->contour->plane_axes[4] * v->contour->plane_axes[6];
    if (!c.arc) {
      EXPECT_NEAR(area(sol->doms[0]) * nz, 12, 1e-9) << c.what;
      continue;
    }
    // The arc alone, closed by the axis: an inscribed polygon of the
    // half-disc, a little short of its area 8 pi.
    const double a = area(sol->doms[0]) * nz;
    EXPECT_GT(a, 0.95 * 8 * M_PI) << c.what;
    EXPECT_LT(a, 8 * M_PI + 1e-9) << c.what;
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(&block_, sol->doms[0]->curve_ids[0], ends), 0);
    EXPECT_NEAR(std::fabs(ends[0]), 4, 1e-9) << "the arc keeps its ends on the axis";
    EXPECT_NEAR(ends[0] + ends[3], 0, 1e-9);
    EXPECT_NEAR(std::hypot(ends[1], ends[2]) + std::hypot(ends[4], ends[5]), 0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, Contour_primitive_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
