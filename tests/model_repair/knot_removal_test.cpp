// Knot removal within a tolerance: pole grids against Open CASCADE's
// surfaces with inserted knots, the smallest count over the rows, the half
// tolerance of each removal and the running bound over close knots, and
// the pcurve and psurface removals of multiple knots.
#include "model_repair/knot_removal.h"

#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/model_repair/repair_nets.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// A grid in the form check_psurface_continuity_max takes, from a psurface.
struct Grid {
  Rows rows;
  int nrows = 0, ncols = 0, degu = 0, degv = 0, rational = 0;
  std::vector<double> U, V, ubreaks, vbreaks;
  std::vector<int> umults, vmults;
  int ucount = 0, vcount = 0;

  int run(double tolerance) {
    return check_psurface_continuity_max(rows, nrows, ncols, degu, degv, rational, U, ucount, V, vcount, umults, ubreaks,
                                         static_cast<int>(ubreaks.size()), vmults, vbreaks,
                                         static_cast<int>(vbreaks.size()), tolerance);
  }
};

void breaks_of(const std::vector<double>& U, std::vector<double>& values, std::vector<int>& mults) {
  for (double k : U) {
    if (!values.empty() && std::fabs(k - values.back()) <= 1e-12) {
      ++mults.back();
    } else {
      values.push_back(k);
      mults.push_back(1);
    }
  }
}

Grid grid_of(const PSURFACE* s) {
  Grid g;
  g.nrows = s->nrows;
  g.ncols = s->ncols;
  g.degu = s->degree_u;
  g.degv = s->degree_v;
  g.rational = s->rational ? 1 : 0;
  for (int r = 0; r < s->nrows; ++r) {
    std::vector<double> row;
    for (int c = 0; c < s->ncols; ++c) {
      const double* q = s->rows[r][c];
      const double w = g.rational ? q[3] : 1.0;
      row.insert(row.end(), {(q[0] + s->origin[0]) * w, (q[1] + s->origin[1]) * w, (q[2] + s->origin[2]) * w, w});
    }
    g.rows.push_back(row);
  }
  g.U = repair_nets::full_knots(s->uknots, s->ncols + s->degree_u - 1);
  g.V = repair_nets::full_knots(s->vknots, s->nrows + s->degree_v - 1);
  g.ucount = static_cast<int>(g.U.size());
  g.vcount = static_cast<int>(g.V.size());
  breaks_of(g.U, g.ubreaks, g.umults);
  breaks_of(g.V, g.vbreaks, g.vmults);
  return g;
}

double largest_pole_distance(const Grid& g, const PSURFACE* s) {
  double worst = 0;
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) {
      const double* h = &g.rows[r][4 * c];
      const double* q = s->rows[r][c];
      double d2 = 0;
      for (int x = 0; x < 3; ++x) d2 += std::pow(h[x] / h[3] - (q[x] + s->origin[x]), 2);
      worst = std::max(worst, std::sqrt(d2));
    }
  return worst;
}

class KnotRemovalTest : public Gcv_test {
 protected:
  void TearDown() override {
    for (PSURFACE*& s : surfaces_) free_psurface(&s);
    for (PCURVE*& c : curves_) free_pcurve(&c);
    Gcv_test::TearDown();
  }
  PSURFACE* keep(PSURFACE* s) {
    surfaces_.push_back(s);
    return s;
  }
  PCURVE* keep(PCURVE* c) {
    curves_.push_back(c);
    return c;
  }
  std::vector<PSURFACE*> surfaces_;
  std::vector<PCURVE*> curves_;
};

// Knots that Open CASCADE inserted (existing knots raised, new values put
// in) come out again: the knot vectors and poles of the net come back.
TEST_F(KnotRemovalTest, KnotsInsertedByOpenCascadeGo) {
  struct Case {
    const char* name;
    bool rational;
    int times;  // insertions of each knot
  };
  const Case cases[] = {{"twice", false, 2}, {"three times", false, 3}, {"rational twice", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* original = keep(nurbs_nets::wavy_surface(3, 3, 8, 7, c.rational));
    Handle(Geom_BSplineSurface) raised = nurbs_nets::to_occt(original);
    // An existing interior knot and a new value in each direction.
    const double u_old = raised->UKnot(3), v_old = raised->VKnot(2);
    const double u_new = 0.5 * (raised->UKnot(2) + raised->UKnot(3));
    const double v_new = 0.5 * (raised->VKnot(3) + raised->VKnot(4));
    raised->InsertUKnot(u_old, 1 + c.times, 1e-12, Standard_False);
    raised->InsertUKnot(u_new, c.times, 1e-12, Standard_True);
    raised->InsertVKnot(v_old, 1 + c.times, 1e-12, Standard_False);
    raised->InsertVKnot(v_new, c.times, 1e-12, Standard_True);
    PSURFACE* net = keep(repair_nets::from_occt(raised, original->origin));
    ASSERT_GT(net->ncols, original->ncols);
    Grid g = grid_of(net);
    const double tol = 1e-6;
    ASSERT_EQ(g.run(tol), 0);
    ASSERT_EQ(g.ncols, original->ncols);
    ASSERT_EQ(g.nrows, original->nrows);
    const std::vector<double> U = repair_nets::full_knots(original->uknots, original->ncols + 2);
    const std::vector<double> V = repair_nets::full_knots(original->vknots, original->nrows + 2);
    ASSERT_EQ(g.ucount, static_cast<int>(U.size()));
    ASSERT_EQ(g.vcount, static_cast<int>(V.size()));
    for (int k = 0; k < g.ucount; ++k) EXPECT_NEAR(g.U[k], U[k], 1e-12);
    for (int k = 0; k < g.vcount; ++k) EXPECT_NEAR(g.V[k], V[k], 1e-12);
    EXPECT_LE(largest_pole_distance(g, original), tol / 2);
  }
}

// Each removal is held to half the tolerance: the middle pole of a
// polyline off its chord by 0.4 of the tolerance goes, by 0.6 it stays.
TEST_F(KnotRemovalTest, HalfTheToleranceForEachRemoval) {
  struct Case {
    double offset;  // of the middle pole, in tolerances
    int ncols;      // after the removal
  };
  const double tol = 0.01;
  for (const Case& c : {Case{0.4, 2}, Case{0.6, 3}}) {
    SCOPED_TRACE(c.offset);
    const double h = c.offset * tol;
    PSURFACE* s = keep(nurbs_nets::make_psurface('n', 1, 1, 3, 2, {0, 0, 0, 1, 1, h, 0, 1, 2, 0, 0, 1,  //
                                                                 0, 0, 1, 1, 1, h, 1, 1, 2, 0, 1, 1},
                                                 {0, 1, 2}, {0, 1}));
    Grid g = grid_of(s);
    ASSERT_EQ(g.run(tol), 0);
    EXPECT_EQ(g.ncols, c.ncols);
    EXPECT_EQ(g.umults[1], c.ncols - 2);
  }
}

// One curve's counts, and those removals carried out: the counts of a
// polyline whose middle pole lies on its chord, and of a cubic split at a
// parameter three times (it goes entirely); a count of one leaves two
// copies of the cubic's knot.
TEST_F(KnotRemovalTest, CountedRemovalsOfOneCurve) {
  struct Case {
    const char* name;
    int p;
    std::vector<double> poles, knots;
    int wanted;       // removals carried out
    int count;        // removals found
    int poles_after;  // after the wanted removals
  };
  // The cubic (0, 0), (1, 2), (2, -1), (3, 0.5) split at 0.5.
  const std::vector<double> split = {0, 0,      0, 1, 0.5, 1,     0, 1, 1, 0.75, 0, 1, 1.5, 0.4375, 0, 1,
                                     2, 0.125, 0, 1, 2.5, -0.25, 0, 1, 3, 0.5,  0, 1};
  const Case cases[] = {
      {"polyline", 1, {0, 0, 0, 1, 1, 0.5, 0, 1, 2, 1, 0, 1}, {0, 0, 1, 2, 2}, 1, 1, 2},
      {"split cubic", 3, split, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 1, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.poles.size() / 4);
    std::vector<double> breaks;
    std::vector<int> mults;
    breaks_of(c.knots, breaks, mults);
    const int nb = static_cast<int>(breaks.size());
    std::vector<int> counts;
    EXPECT_EQ(count_removable_knots(c.poles, n, c.p, 0, mults, breaks, nb, c.knots, static_cast<int>(c.knots.size()),
                                    1e-9, counts),
              c.count);
    ASSERT_EQ(counts.size(), breaks.size());
    EXPECT_EQ(counts[1], c.count);
    std::vector<int> wanted(nb, 0), out_mults;
    wanted[1] = c.wanted;
    std::vector<double> poles = c.poles, out_knots;
    int count = n, out_count = 0;
    ASSERT_EQ(remove_counted_knots(poles, count, c.p, mults, breaks, nb, c.knots, static_cast<int>(c.knots.size()),
                                   wanted, out_mults, out_knots, out_count),
              0);
    EXPECT_EQ(count, c.poles_after);
    EXPECT_EQ(out_mults[1], mults[1] - c.wanted);
    EXPECT_EQ(out_count, static_cast<int>(c.knots.size()) - c.wanted);
  }
}

// Close knots whose removals each pass on their own: a polyline on a
// shallow parabola, whose knots would go one after the other, each close to
// the curve that the removals before it left, until the line is far from
// the parabola.  The running bound keeps the result within the tolerance.
TEST_F(KnotRemovalTest, CloseKnotsStayWithinTheTolerance) {
  const double tol = 0.01, c = 0.0005;
  std::vector<double> poles;
  std::vector<double> knots;
  const int n = 16;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < n; ++i) poles.insert(poles.end(), {1.0 * i, c * i * i, 1.0 * r, 1});
  for (int i = 0; i < n; ++i) knots.push_back(1.0 * i);
  PSURFACE* s = keep(nurbs_nets::make_psurface('n', 1, 1, n, 2, poles, knots, {0, 1}));
  Handle(Geom_BSplineSurface) reference = nurbs_nets::to_occt(s);
  Grid g = grid_of(s);
  ASSERT_EQ(g.run(tol), 0);
  ASSERT_LT(g.ncols, n);  // some removals are made
  std::vector<double> stored(g.U.begin() + 1, g.U.end() - 1), vstored(g.V.begin() + 1, g.V.end() - 1);
  std::vector<double> out;
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) out.insert(out.end(), g.rows[r].begin() + 4 * c, g.rows[r].begin() + 4 * c + 4);
  PSURFACE* result = keep(nurbs_nets::make_psurface('n', 1, 1, g.ncols, g.nrows, out, stored, vstored));
  EXPECT_LE(repair_nets::grid_distance(result, reference), tol) << g.ncols;
}

// Where the rows disagree the smallest count holds: a row that could lose
// a triple knot entirely and a row with a true C1 join there both lose one
// copy, and both keep their curves.
TEST_F(KnotRemovalTest, SmallestCountOverTheRowsHolds) {
  // Row 0: one cubic split at 0.5; row 1: two cubics meeting C1 at 0.5.
  TColgp_Array1OfPnt bezier(1, 4);
  bezier.SetValue(1, gp_Pnt(0, 0, 0));
  bezier.SetValue(2, gp_Pnt(1, 2, 0));
  bezier.SetValue(3, gp_Pnt(2, -1, 0));
  bezier.SetValue(4, gp_Pnt(3, 0.5, 0));
  TColStd_Array1OfReal k1(1, 2);
  TColStd_Array1OfInteger m1(1, 2);
  k1.SetValue(1, 0);
  k1.SetValue(2, 1);
  m1.SetValue(1, 4);
  m1.SetValue(2, 4);
  Handle(Geom_BSplineCurve) smooth = new Geom_BSplineCurve(bezier, k1, m1, 3);
  smooth->InsertKnot(0.5, 3, 1e-12, Standard_True);
  TColgp_Array1OfPnt c1poles(1, 6);
  const double ys[6] = {1, 1.5, 3, 1, 0.2, 2};
  for (int i = 1; i <= 6; ++i) c1poles.SetValue(i, gp_Pnt(0.6 * (i - 1), ys[i - 1], 1));
  TColStd_Array1OfReal k2(1, 3);
  TColStd_Array1OfInteger m2(1, 3);
  k2.SetValue(1, 0);
  k2.SetValue(2, 0.5);
  k2.SetValue(3, 1);
  m2.SetValue(1, 4);
  m2.SetValue(2, 2);
  m2.SetValue(3, 4);
  Handle(Geom_BSplineCurve) joined = new Geom_BSplineCurve(c1poles, k2, m2, 3);
  Handle(Geom_BSplineCurve) joined3 = Handle(Geom_BSplineCurve)::DownCast(joined->Copy());
  joined3->InsertKnot(0.5, 3, 1e-12, Standard_True);
  ASSERT_EQ(smooth->NbPoles(), 7);
  ASSERT_EQ(joined3->NbPoles(), 7);
  Grid g;
  g.nrows = 2;
  g.ncols = 7;
  g.degu = 3;
  g.degv = 1;
  for (const Handle(Geom_BSplineCurve)& c : {smooth, joined3}) {
    std::vector<double> row;
    for (int i = 1; i <= 7; ++i) row.insert(row.end(), {c->Pole(i).X(), c->Pole(i).Y(), c->Pole(i).Z(), 1});
    g.rows.push_back(row);
  }
  g.U = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  g.V = {0, 0, 1, 1};
  g.ucount = 11;
  g.vcount = 4;
  breaks_of(g.U, g.ubreaks, g.umults);
  breaks_of(g.V, g.vbreaks, g.vmults);
  ASSERT_EQ(g.run(1e-6), 0);
  ASSERT_EQ(g.ncols, 6);
  EXPECT_EQ(g.umults[1], 2);
  // The C1 row has its own poles back.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(g.rows[1][4 * i], joined->Pole(i + 1).X(), 1e-9) << i;
    EXPECT_NEAR(g.rows[1][4 * i + 1], joined->Pole(i + 1).Y(), 1e-9) << i;
  }
  // The smooth row still runs on its curve.
  for (int k = 0; k <= 10; ++k) {
    const double t = k / 10.0;
    double out[6];
    std::vector<double> xyz, w;
    for (int i = 0; i < 6; ++i) {
      xyz.insert(xyz.end(), g.rows[0].begin() + 4 * i, g.rows[0].begin() + 4 * i + 3);
      w.push_back(1);
    }
    const std::vector<double> stored(g.U.begin() + 1, g.U.end() - 1);
    ASSERT_EQ(eval_pcurve_derivatives(xyz.data(), 6, 3, stored.data(), 0, w.data(), 3, 0, t, out), 0);
    EXPECT_LT(smooth->Value(t).Distance(gp_Pnt(out[0], out[1], out[2])), 1e-6);
  }
}

// No interior knots: nothing to remove, the grid as it was.
TEST_F(KnotRemovalTest, GridWithoutInteriorKnotsIsUnchanged) {
  PSURFACE* s = keep(nurbs_nets::wavy_surface(3, 3, 4, 4, false));
  Grid g = grid_of(s);
  const Rows before = g.rows;
  ASSERT_EQ(g.run(1.0), 0);
  EXPECT_EQ(g.rows, before);
  EXPECT_EQ(g.ncols, 4);
  EXPECT_EQ(g.nrows, 4);
}

// The pcurve removal: a C2 double knot loses a copy, a corner triple
// stays, and no knot goes completely whatever the tolerance.
TEST_F(KnotRemovalTest, PcurveMultipleKnots) {
  PCURVE* wavy = keep(nurbs_nets::wavy_curve(3, 7, false));
  Handle(Geom_BSplineCurve) doubled = nurbs_nets::to_occt(wavy);
  doubled->InsertKnot(doubled->Knot(3), 1, 1e-12, Standard_True);
  PCURVE* c2 = keep(repair_nets::from_occt(doubled));
  ASSERT_EQ(c2->npoints, 8);
  PCURVE* c2_loose = keep(repair_nets::from_occt(doubled));
  // A corner: a triple knot between two unrelated cubics.
  PCURVE* corner = keep(nurbs_nets::make_pcurve(
      'n', 3, {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 3, 2, 0, 1, 4, 2, 0, 1, 5, 0, 1, 1},
      {0, 0, 0, 1, 1, 1, 2, 2, 2}));
  struct Case {
    const char* name;
    PCURVE* curve;
    double tolerance;
    int npoints;
  };
  const Case cases[] = {{"C2 double knot", c2, 1e-6, 7},
                        {"corner triple knot", corner, 1e-3, 7},
                        {"simple knots", wavy, 1e6, 7},
                        {"double knot at any tolerance", c2_loose, 1e6, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> knots_before = nurbs_nets::curve_knots(c.curve);
    EXPECT_EQ(remove_pcurve_knots_tol(c.curve, c.tolerance), 0);
    EXPECT_EQ(c.curve->npoints, c.npoints);
  }
  // The double knot's curve keeps its shape and gets the knots it had.
  const std::vector<double> k = nurbs_nets::curve_knots(c2), k0 = nurbs_nets::curve_knots(wavy);
  ASSERT_EQ(k.size(), k0.size());
  for (std::size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(k[i], k0[i], 1e-12);
  for (int i = 0; i < 7; ++i)
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(c2->poles[i][x], wavy->poles[i][x] + wavy->origin[x], 1e-7);
}

// The complete removal: knots inserted into a cubic go again, the shape
// kept; knots the shape needs stay.
TEST_F(KnotRemovalTest, PcurveKnotsThatAreNotNeededGoCompletely) {
  PCURVE* wavy = keep(nurbs_nets::wavy_curve(3, 7, false));
  Handle(Geom_BSplineCurve) refined = nurbs_nets::to_occt(wavy);
  refined->InsertKnot(0.5 * (refined->Knot(2) + refined->Knot(3)), 1, 1e-12, Standard_True);
  refined->InsertKnot(0.5 * (refined->Knot(4) + refined->Knot(5)), 2, 1e-12, Standard_True);
  PCURVE* c = keep(repair_nets::from_occt(refined));
  ASSERT_EQ(c->npoints, 10);
  EXPECT_EQ(remove_pcurve_knot_tol(c, 1e-7), 3);
  EXPECT_EQ(c->npoints, 7);
  for (int i = 0; i < 7; ++i)
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(c->poles[i][x], wavy->poles[i][x] + wavy->origin[x], 1e-7) << i;
  // The wavy curve's own knots are all needed.
  EXPECT_EQ(remove_pcurve_knot_tol(wavy, 1e-7), 0);
  EXPECT_EQ(wavy->npoints, 7);
}

TEST_F(KnotRemovalTest, RationalToleranceScalesByWeightAndSize) {
  // Weights from 0.5 to 2, the farthest pole 100 from the origin.
  const std::vector<double> poles = {0, 0, 0, 1, 100, 0, 0, 0.5, 0, 60, 80, 2, 10, 0, 0, 1};
  EXPECT_DOUBLE_EQ(rational_knot_tolerance(poles.data(), 4, 0.01), 0.01 * 0.5 / 101);
}

// A bicubic with a u knot of multiplicity 5 whose two extra columns lie on
// the column at the knot loses two u knots and two columns; with a pole
// of them 2t away it stays and the result is -1.  Forms 'z' and 's' are
// left alone.
TEST_F(KnotRemovalTest, PsurfaceKnotsBeyondTheDegree) {
  const double t = 1e-3;
  auto make = [&](double offset) {
    std::vector<double> poles;
    const double xs[9] = {0, 1, 2, 3, 3, 3, 4, 5, 6};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 9; ++c)
        poles.insert(poles.end(), {xs[c], 1.0 * r, (c == 5 && r == 2) ? offset : 0.1 * c * r, 1});
    // Columns 3, 4, 5 sit on one place: their z match in each row.
    for (int r = 0; r < 4; ++r)
      for (int c = 4; c <= 5; ++c) poles[4 * (r * 9 + c) + 2] = 0.3 * r + ((c == 5 && r == 2) ? offset : 0.0);
    return keep(nurbs_nets::make_psurface('n', 3, 3, 9, 4, poles, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1}));
  };
  PSURFACE* clean = make(0);
  ASSERT_EQ(remove_psurface_multi_knots(clean, t), 0);
  EXPECT_EQ(clean->ncols, 7);
  const std::vector<double> expect = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(clean->uknots[k], expect[k]);
  for (int r = 0; r < 4; ++r) {
    EXPECT_DOUBLE_EQ(clean->rows[r][3][0], 3);
    EXPECT_DOUBLE_EQ(clean->rows[r][4][0], 4);
    EXPECT_DOUBLE_EQ(clean->rows[r][6][0], 6);
    EXPECT_DOUBLE_EQ(clean->rows[r][6][2], 0.1 * 8 * r);
  }
  PSURFACE* jump = make(2 * t);
  EXPECT_EQ(remove_psurface_multi_knots(jump, t), -1);
  EXPECT_EQ(jump->ncols, 9);
  for (char form : {'z', 's'}) {
    PSURFACE* other = keep(nurbs_nets::make_psurface(form, 3, 3, 4, 4, std::vector<double>(64, 1.0)));
    other->form = form;
    const short before = other->ncols;
    EXPECT_EQ(remove_psurface_multi_knots(other, t), 0);
    EXPECT_EQ(other->ncols, before);
  }
}

// The psurface knot reduction through its own net: Open CASCADE's doubled
// knots go; a failed allocation leaves the record as it was.
TEST_F(KnotRemovalTest, PsurfaceKnotMultiplicities) {
  PSURFACE* original = keep(nurbs_nets::wavy_surface(3, 3, 7, 6, false));
  Handle(Geom_BSplineSurface) raised = nurbs_nets::to_occt(original);
  raised->InsertUKnot(raised->UKnot(3), 2, 1e-12, Standard_False);
  raised->InsertVKnot(raised->VKnot(2), 3, 1e-12, Standard_False);
  PSURFACE* s = keep(repair_nets::from_occt(raised, original->origin));
  ASSERT_EQ(reduce_psurface_knot_multiplicities(s, 1e-6), 0);
  EXPECT_EQ(s->ncols, 7);
  EXPECT_EQ(s->nrows, 6);
  EXPECT_LE(repair_nets::grid_distance(s, raised), 1e-6);
  PSURFACE* work = nullptr;
  Allocation_failures op;
  op.prepare = [&] { work = repair_nets::from_occt(raised, original->origin); };
  op.attempt = [&] { return reduce_psurface_knot_multiplicities(work, 1e-6) == 0; };
  op.release = [&] { free_psurface(&work); };
  op.input_differences = [&] {
    PSURFACE* fresh = repair_nets::from_occt(raised, original->origin);
    std::string d = work->ncols == fresh->ncols && work->nrows == fresh->nrows &&
                            repair_nets::grid_distance(work, raised) < 1e-12
                        ? ""
                        : "the net changed";
    free_psurface(&fresh);
    return d;
  };
  expect_allocation_failures_reported("reduce_psurface_knot_multiplicities", op);
}

}  // namespace
