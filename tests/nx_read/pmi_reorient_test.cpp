// Graphics and terminator symbols of a dim2 moved from the annotation frame
// into a view's: every point of a line or arc, moved on its own, lies on
// the moved graphic.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "math/vectors.h"
#include "nx/read/pmi/annotations/reorient.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Pmi_reorient : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    fresh();
  }
  // A dim2 with one text whose origin lies at depth 2.5.
  void fresh() {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    dim2->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    dim2->text[0] = create_dimension2_text(0);
    dim2->ntext = 1;
    dim2->text[0]->origin = {0, 0, 2.5};
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  void line(double x0, double y0, double x1, double y1) {
    Gco_dim_graphics* g = append_dim2_graphic(dim2, 2, 0, "test");
    g->dim_graphics.dim_line = {{x0, y0}, {x1, y1}};
  }
  void arc(double cx, double cy, double r, double s, double e) {
    Gco_dim_graphics* g = append_dim2_graphic(dim2, 2, 1, "test");
    g->dim_graphics.dim_arc = {{cx, cy}, r, s, e};
  }
  void symbol(int type, double x, double y, double degrees) {
    auto* s = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
    s->type = type;
    s->position = {x, y};
    s->angle = degrees;
    dim2->term_symbols = static_cast<Gco_dim2_term_symbol**>(gco_realloc(
        dim2->term_symbols, sizeof(Gco_dim2_term_symbol*) * static_cast<std::size_t>(dim2->nsymbols + 1)));
    dim2->term_symbols[dim2->nsymbols++] = s;
  }
  DIMENSION2* dim2 = nullptr;
};

void multiply(const double a[9], const double b[9], double out[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      out[3 * r + c] = 0;
      for (int k = 0; k < 3; ++k) out[3 * r + c] += a[3 * r + k] * b[3 * k + c];
    }
}

void transpose(const double m[9], double t[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[3 * c + r] = m[3 * r + c];
}

void rot_z(double t, double m[9]) {
  const double v[9] = {std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) m[k] = v[k];
}

// A annotation-to-world turn Mt and a view V whose product turns the
// plane into itself, as a PMI facing its view does.
struct Turn {
  const char* what;
  double in_plane[9];  // V Mt
};

std::vector<Turn> turns() {
  std::vector<Turn> all;
  Turn t{"a quarter turn", {}};
  rot_z(pi / 2, t.in_plane);
  all.push_back(t);
  t = {"an eighth turn the other way", {}};
  rot_z(-pi / 4, t.in_plane);
  all.push_back(t);
  all.push_back({"a half turn about X (facing away)", {1, 0, 0, 0, -1, 0, 0, 0, -1}});
  all.push_back({"a half turn about Y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}});
  all.push_back({"a mirror in X", {-1, 0, 0, 0, 1, 0, 0, 0, 1}});
  double m[9], flip[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  rot_z(0.7, m);
  t = {"a turn and a flip", {}};
  multiply(flip, m, t.in_plane);
  all.push_back(t);
  return all;
}

// The annotation matrix M, a general orientation; A = Mt, B = (V Mt) M.
void matrices_of(const Turn& turn, double A[9], double B[9]) {
  double m[9], rx[9] = {1, 0, 0, 0, std::cos(0.4), -std::sin(0.4), 0, std::sin(0.4), std::cos(0.4)};
  double rz[9];
  rot_z(1.1, rz);
  multiply(rx, rz, m);
  transpose(m, A);
  multiply(turn.in_plane, m, B);
}

void moved(const double A[9], const double B[9], double x, double y, double z, double out[2]) {
  const double p[3] = {x, y, z};
  double q[3];
  apply_two_matrices(A, B, p, q);
  out[0] = q[0], out[1] = q[1];
}

bool near2(const double a[2], double x, double y) { return std::hypot(a[0] - x, a[1] - y) < 1e-9; }

TEST_F(Pmi_reorient, EveryPointOfLinesAndArcsLandsOnTheMovedGraphic) {
  struct Arc {
    const char* what;
    double s, e;
  } arcs[] = {{"first quadrant", 0.3, 1.2},  {"second quadrant", 1.8, 2.9}, {"third quadrant", 3.4, 4.5},
              {"fourth quadrant", 4.9, 6.1}, {"full circle", 0, 2 * pi},    {"across 0", -0.5, 0.6},
              {"across pi", 2.8, 3.6},       {"most of a turn", 0.2, 6.0}};
  for (const Turn& turn : turns()) {
    double A[9], B[9];
    matrices_of(turn, A, B);
    fresh();
    line(1, 2, 5, -3);
    line(-4, -1, -2, 6);
    for (const Arc& a : arcs) arc(3, -1, 2, a.s, a.e);
    std::vector<Gco_dim_graphics> before;
    for (int g = 0; g < dim2->ngraphics; ++g) before.push_back(*dim2->graphics[g]);
    ASSERT_EQ(reorient_dim2_graphics(dim2, 0, dim2->ngraphics, A, B), 0) << turn.what;
    const double z = 2.5;
    for (int g = 0; g < 2; ++g) {
      const Gco_line2d& was = before[static_cast<std::size_t>(g)].dim_graphics.dim_line;
      const Gco_line2d& now = dim2->graphics[g]->dim_graphics.dim_line;
      double p[2];
      moved(A, B, was.start.x, was.start.y, z, p);
      EXPECT_TRUE(near2(p, now.start.x, now.start.y)) << turn.what;
      moved(A, B, was.end.x, was.end.y, z, p);
      EXPECT_TRUE(near2(p, now.end.x, now.end.y)) << turn.what;
    }
    for (int k = 0; k < static_cast<int>(std::size(arcs)); ++k) {
      const Gco_arc2d& was = before[static_cast<std::size_t>(k + 2)].dim_graphics.dim_arc;
      const Gco_arc2d& now = dim2->graphics[k + 2]->dim_graphics.dim_arc;
      const std::string what = std::string(turn.what) + ", " + arcs[k].what;
      EXPECT_NEAR(now.end_angle - now.start_angle, was.end_angle - was.start_angle, 1e-12) << what;
      auto at = [&](double t, double out[2]) {
        out[0] = now.origin.x + now.radius * std::cos(t);
        out[1] = now.origin.y + now.radius * std::sin(t);
      };
      double ps[2], pm[2], pe[2], qs[2], qm[2], qe[2];
      const double mid = (was.start_angle + was.end_angle) / 2;
      moved(A, B, was.origin.x + 2 * std::cos(was.start_angle), was.origin.y + 2 * std::sin(was.start_angle), z, ps);
      moved(A, B, was.origin.x + 2 * std::cos(mid), was.origin.y + 2 * std::sin(mid), z, pm);
      moved(A, B, was.origin.x + 2 * std::cos(was.end_angle), was.origin.y + 2 * std::sin(was.end_angle), z, pe);
      at(now.start_angle, qs);
      at((now.start_angle + now.end_angle) / 2, qm);
      at(now.end_angle, qe);
      EXPECT_TRUE(near2(pm, qm[0], qm[1])) << what << ": the middle";
      const bool same_way = near2(ps, qs[0], qs[1]) && near2(pe, qe[0], qe[1]);
      const bool other_way = near2(ps, qe[0], qe[1]) && near2(pe, qs[0], qs[1]);
      EXPECT_TRUE(same_way || other_way) << what << ": the ends";
      EXPECT_GE(now.start_angle, 0) << what;
      EXPECT_LT(now.start_angle, 2 * pi + 1e-12) << what;
    }
  }
}

TEST_F(Pmi_reorient, AnglesNearTheAxesSnapBeforeTheyAreMoved) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  arc(0, 0, 1, -1e-5, 3.14155);
  arc(0, 0, 1, -pi / 2 + 5e-5, pi / 2 - 5e-5);
  ASSERT_EQ(reorient_dim2_graphics(dim2, 0, 2, identity, identity), 0);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_arc.start_angle, 0);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_arc.end_angle, pi);
  // A negative angle snaps to its own side: the half circle keeps its sweep.
  EXPECT_NEAR(dim2->graphics[1]->dim_graphics.dim_arc.start_angle, 1.5 * pi, 1e-12);
  EXPECT_NEAR(dim2->graphics[1]->dim_graphics.dim_arc.end_angle, 2.5 * pi, 1e-12);
}

TEST_F(Pmi_reorient, SymbolsMoveWithTheirAnglesForArrowsOnly) {
  double A[9], B[9];
  const Turn quarter = turns()[0];
  matrices_of(quarter, A, B);
  symbol(1, 1, 0, 30);
  symbol(13, 0, 2, 300);
  symbol(5, 3, 4, 45);
  ASSERT_EQ(reorient_dim2_symbols(dim2, 0, 3, A, B), 0);
  double p[2];
  moved(A, B, 1, 0, 2.5, p);
  EXPECT_TRUE(near2(p, dim2->term_symbols[0]->position.x, dim2->term_symbols[0]->position.y));
  EXPECT_NEAR(dim2->term_symbols[0]->angle, 120, 1e-9);
  EXPECT_NEAR(dim2->term_symbols[1]->angle, 30, 1e-9);  // 300 + 90, round again
  moved(A, B, 3, 4, 2.5, p);
  EXPECT_TRUE(near2(p, dim2->term_symbols[2]->position.x, dim2->term_symbols[2]->position.y));
  EXPECT_EQ(dim2->term_symbols[2]->angle, 45);
}

TEST_F(Pmi_reorient, WhatCannotBeMovedIsRefused) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(reorient_dim2_graphics(dim2, 0, 0, identity, identity), -1);
  EXPECT_NE(progress_text().find("ERROR: Can't reorient dim2 graphics - ngraphics = 0\n"), std::string::npos);
  line(0, 0, 1, 1);
  EXPECT_EQ(reorient_dim2_graphics(dim2, 0, 2, identity, identity), -1);
  EXPECT_NE(progress_text().find("ERROR: Can't reorient dim2 graphics - mis-match in ngraphics\n"), std::string::npos);
  EXPECT_EQ(reorient_dim2_symbols(dim2, 0, 1, identity, identity), -1);
  EXPECT_NE(progress_text().find("ERROR: Can't reorient dim2 symbols - nsymbols = 0\n"), std::string::npos);
  Gco_dim_graphics* other = append_dim2_graphic(dim2, 2, 3, "test");
  other->dim_graphics.dim_pcurve = 7;
  EXPECT_EQ(reorient_dim2_graphics(dim2, 0, 2, identity, identity), 0);
  EXPECT_NE(progress_text().find("Error : unsupported graphics subtype (3) for reorientation\n"), std::string::npos);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_pcurve, 7);
  free_dimension2_text(&dim2->text[0]);
  dim2->ntext = 0;
  EXPECT_EQ(reorient_dim2_graphics(dim2, 0, 1, identity, identity), -1);
  EXPECT_NE(progress_text().find("ERROR: Can't reorient dim2 graphics - no text (origin)\n"), std::string::npos);
}

}  // namespace
