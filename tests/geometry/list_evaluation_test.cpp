// Long parameter lists evaluated by the list evaluators (which expand the
// spans they keep reaching into polynomials) against the same parameters
// evaluated one by one through the basis functions; and evaluation that
// follows its record when the record changes between calls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_trim.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

class ListEvaluationTest : public Gcv_test {};

enum Order { SORTED, SHUFFLED, CLUSTERED };
const char* order_name(Order o) { return o == SORTED ? "sorted" : o == SHUFFLED ? "shuffled" : "clustered"; }

// count parameters over [lo, hi] in the order; clustered ones lie in the
// span [a, b].
std::vector<double> parameters(double lo, double hi, double a, double b, Order order, int count) {
  std::vector<double> t(count);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> within(0.0, 1.0);
  for (int i = 0; i < count; ++i) {
    t[i] = order == CLUSTERED ? a + (b - a) * within(random) : lo + (hi - lo) * (i + 0.5) / count;
  }
  if (order == SHUFFLED) std::shuffle(t.begin(), t.end(), random);
  return t;
}

// The point and derivatives of a pcurve at t through the basis functions
// (the span searched, the table summed), three rows of three.
std::vector<double> basis_rows(const PCURVE* c, double t) {
  const int m = c->npoints + c->degree - 1;
  std::vector<double> xyz, w;
  for (int i = 0; i < c->npoints; ++i) {
    xyz.insert(xyz.end(), c->poles[i], c->poles[i] + 3);
    w.push_back(c->poles[i][3]);
  }
  std::vector<double> table(3 * (c->degree + 1)), rows(9);
  int span = -1;
  EXPECT_EQ(bspline_basis_values_from(m, c->degree, c->knots, t, 2, table.data(), &span), 0);
  EXPECT_EQ(eval_nurbs_derivatives(xyz.data(), w.data(), c->degree, c->rational, 3, 2,
                                   table.data(), span, c->origin, rows.data()),
            0);
  return rows;
}

// The largest coordinate of each of `kinds` rows of three over a run.
std::vector<double> scales(const std::vector<std::vector<double>>& reference, int kinds) {
  std::vector<double> s(kinds, 0.0);
  for (const auto& r : reference)
    for (int k = 0; k < kinds; ++k)
      for (int c = 0; c < 3; ++c) s[k] = std::max(s[k], std::fabs(r[3 * k + c]));
  return s;
}

struct Curve_net {
  int degree, poles;
  bool rational;
};

const Curve_net curve_nets[] = {{1, 4, false}, {2, 9, true},  {3, 50, false}, {3, 20, true},
                                {4, 30, false}, {5, 12, true}, {5, 60, false}, {7, 40, true}};

}  // namespace

// Every kind of net and order of parameters: the list evaluators' points and
// first derivatives, and the general evaluator's second derivatives called
// point after point, lie within 1e-13 of the largest value of their kind
// from the values the basis functions give for each parameter alone.
TEST_F(ListEvaluationTest, CurveListsAgreeWithTheBasis) {
  for (const Curve_net& net : curve_nets) {
    for (Order order : {SORTED, SHUFFLED, CLUSTERED}) {
      PCURVE* c = nurbs_nets::wavy_curve(net.degree, net.poles, net.rational);
      ASSERT_NE(c, nullptr);
      const std::string what = "degree " + std::to_string(net.degree) + ", " +
                               std::to_string(net.poles) + " poles" +
                               (net.rational ? ", rational, " : ", ") + order_name(order);
      const std::vector<double> k = nurbs_nets::curve_knots(c);
      const int mid = int(k.size()) / 2;
      const std::vector<double> t =
          parameters(k.front(), k.back(), k[mid - 1], k[mid], order, 3000);
      const int n = int(t.size());
      std::vector<std::vector<double>> reference;
      for (double x : t) reference.push_back(basis_rows(c, x));
      const std::vector<double> s = scales(reference, 3);
      std::vector<double> points(3 * n), with_d1(6 * n);
      ASSERT_EQ(eval_pcurve(c, n, t.data(), 0, points.data()), 0) << what;
      ASSERT_EQ(eval_pcurve_points(c, n, t.data(), 0, with_d1.data()), 0) << what;
      std::vector<double> xyz, w;
      for (int i = 0; i < c->npoints; ++i) {
        xyz.insert(xyz.end(), c->poles[i], c->poles[i] + 3);
        w.push_back(c->poles[i][3]);
      }
      int bad = 0;
      for (int i = 0; i < n && bad < 5; ++i) {
        double d2[9];
        ASSERT_EQ(eval_pcurve_derivatives(xyz.data(), c->npoints, c->degree, c->knots,
                                          c->rational, w.data(), 3, 2, t[i], d2),
                  0);
        for (int a = 0; a < 3; ++a) {
          const double* r = reference[i].data();
          const bool near =
              std::fabs(points[3 * i + a] - r[a]) <= 1e-13 * s[0] &&
              std::fabs(with_d1[6 * i + a] - r[a]) <= 1e-13 * s[0] &&
              std::fabs(with_d1[6 * i + 3 + a] - r[3 + a]) <= 1e-13 * s[1] &&
              std::fabs(d2[a] + c->origin[a] - r[a]) <= 1e-13 * s[0] &&
              std::fabs(d2[3 + a] - r[3 + a]) <= 1e-13 * s[1] &&
              std::fabs(d2[6 + a] - r[6 + a]) <= 1e-13 * s[2];
          if (!near) {
            ADD_FAILURE() << what << " at t = " << t[i] << ", coordinate " << a;
            ++bad;
            break;
          }
        }
      }
      free_pcurve(&c);
    }
  }
}

// The same for surfaces: the points and both first derivatives of the list
// evaluators against eval_psurface_derivs pair by pair.
TEST_F(ListEvaluationTest, SurfaceListsAgreeWithTheBasis) {
  struct Net {
    int pu, pv, nu, nv;
    bool rational;
  };
  const Net nets[] = {{1, 1, 4, 4, false}, {3, 3, 4, 4, true}, {3, 3, 20, 20, false},
                      {2, 2, 7, 6, true},  {5, 4, 12, 9, true}, {7, 2, 10, 5, false}};
  for (const Net& net : nets) {
    for (Order order : {SORTED, SHUFFLED, CLUSTERED}) {
      PSURFACE* s = nurbs_nets::wavy_surface(net.pu, net.pv, net.nu, net.nv, net.rational);
      ASSERT_NE(s, nullptr);
      const std::string what = "degrees " + std::to_string(net.pu) + " x " +
                               std::to_string(net.pv) + (net.rational ? ", rational, " : ", ") +
                               order_name(order);
      const std::vector<double> ku = nurbs_nets::surface_knots(s, 1);
      const std::vector<double> kv = nurbs_nets::surface_knots(s, 2);
      const int mu = int(ku.size()) / 2, mv = int(kv.size()) / 2;
      // A grid row by row, shuffled, or random pairs inside one span pair.
      const int side = 40;
      std::vector<double> uv;
      if (order == CLUSTERED) {
        std::mt19937 random(9);
        std::uniform_real_distribution<double> within(0.0, 1.0);
        for (int i = 0; i < side * side; ++i)
          uv.insert(uv.end(), {ku[mu - 1] + (ku[mu] - ku[mu - 1]) * within(random),
                               kv[mv - 1] + (kv[mv] - kv[mv - 1]) * within(random)});
      } else {
        const std::vector<double> u = parameters(ku.front(), ku.back(), 0, 0, SORTED, side);
        const std::vector<double> v = parameters(kv.front(), kv.back(), 0, 0, SORTED, side);
        for (int j = 0; j < side; ++j)
          for (int i = 0; i < side; ++i) uv.insert(uv.end(), {u[i], v[j]});
      }
      if (order == SHUFFLED) {
        std::vector<int> at(side * side);
        for (int i = 0; i < side * side; ++i) at[i] = i;
        std::shuffle(at.begin(), at.end(), std::mt19937(3));
        std::vector<double> mixed;
        for (int i : at) mixed.insert(mixed.end(), {uv[2 * i], uv[2 * i + 1]});
        uv.swap(mixed);
      }
      const int n = int(uv.size() / 2);
      std::vector<std::vector<double>> reference;
      for (int i = 0; i < n; ++i) {
        std::vector<double> e(9);
        int us = -1, vs = -1;
        ASSERT_EQ(eval_psurface_derivs(&uv[2 * i], s, e.data(), &us, &vs), 0);
        reference.push_back(e);
      }
      const std::vector<double> sc = scales(reference, 3);
      std::vector<double> points(3 * n), with_d1(9 * n);
      ASSERT_EQ(eval_psurface_point(s, n, uv.data(), points.data()), 0) << what;
      ASSERT_EQ(eval_psurface_points(s, n, uv.data(), with_d1.data()), 0) << what;
      int bad = 0;
      for (int i = 0; i < n && bad < 5; ++i) {
        const double* r = reference[i].data();
        for (int a = 0; a < 3; ++a) {
          const bool near = std::fabs(points[3 * i + a] - r[a]) <= 1e-13 * sc[0] &&
                            std::fabs(with_d1[9 * i + a] - r[a]) <= 1e-13 * sc[0] &&
                            std::fabs(with_d1[9 * i + 3 + a] - r[3 + a]) <= 1e-13 * sc[1] &&
                            std::fabs(with_d1[9 * i + 6 + a] - r[6 + a]) <= 1e-13 * sc[2];
          if (!near) {
            ADD_FAILURE() << what << " at " << uv[2 * i] << ", " << uv[2 * i + 1]
                          << ", coordinate " << a;
            ++bad;
            break;
          }
        }
      }
      free_psurface(&s);
    }
  }
}

namespace {

// The poles of a curve split as the callers of eval_pcurve_derivatives
// split them, into the same storage each time.
void split(const PCURVE* c, std::vector<double>& xyz, std::vector<double>& w) {
  xyz.resize(3 * c->npoints);
  w.resize(c->npoints);
  for (int i = 0; i < c->npoints; ++i) {
    std::copy(c->poles[i], c->poles[i] + 3, &xyz[3 * i]);
    w[i] = c->poles[i][3];
  }
}

}  // namespace

// A curve changed between evaluations, in place or through its operations,
// is never evaluated from what an earlier call made of it: after each
// change, a list through the middle span and repeated single calls at one
// parameter there give what the basis functions give for the changed curve.
TEST_F(ListEvaluationTest, CurveEvaluationFollowsTheRecord) {
  struct Change {
    std::string name;
    std::function<void(PCURVE**)> apply;
  };
  const Change changes[] = {
      {"a pole of the span moved in place", [](PCURVE** c) { (*c)->poles[10][1] += 0.75; }},
      {"a weight of the span changed in place", [](PCURVE** c) { (*c)->poles[10][3] *= 1.3; }},
      {"a knot of the span moved in place",
       [](PCURVE** c) {
         double* k = (*c)->knots;
         k[12] = 0.7 * k[12] + 0.3 * k[13];
       }},
      {"the origin moved", [](PCURVE** c) { (*c)->origin[2] += 4.0; }},
      {"reversed", [](PCURVE** c) { reverse_pcurve(c); }},
      {"freed and made again with other poles",
       [](PCURVE** c) {
         free_pcurve(c);
         *c = nurbs_nets::wavy_curve(3, 20, false);
         for (int i = 0; i < (*c)->npoints; ++i) (*c)->poles[i][2] -= 0.2 * i;
       }},
  };
  for (const Change& change : changes) {
    PCURVE* c = nurbs_nets::wavy_curve(3, 20, true);
    ASSERT_NE(c, nullptr);
    std::vector<double> xyz, w;
    const auto evaluate = [&](double t0, std::vector<double>& list, double single[9]) {
      std::vector<double> k = nurbs_nets::curve_knots(c);
      const std::vector<double> t = parameters(k.front(), k.back(), k[11], k[13], CLUSTERED, 400);
      list.resize(6 * t.size());
      ASSERT_EQ(eval_pcurve_points(c, int(t.size()), t.data(), 0, list.data()), 0);
      split(c, xyz, w);
      for (int call = 0; call < 4; ++call) {
        ASSERT_EQ(eval_pcurve_derivatives(xyz.data(), c->npoints, c->degree, c->knots,
                                          c->rational, w.data(), 3, 2, t0, single),
                  0);
      }
      // The list's parameters are the same before and after: compare its
      // first one.
      const std::vector<double> r = basis_rows(c, t[0]);
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(list[a], r[a], 1e-12) << change.name;
        EXPECT_NEAR(list[3 + a], r[3 + a], 1e-11) << change.name;
      }
    };
    std::vector<double> k = nurbs_nets::curve_knots(c);
    const double t0 = 0.4 * k[11] + 0.6 * k[12];
    std::vector<double> before_list, after_list;
    double before[9], after[9];
    evaluate(t0, before_list, before);
    change.apply(&c);
    ASSERT_NE(c, nullptr) << change.name;
    evaluate(t0, after_list, after);
    const std::vector<double> r = basis_rows(c, t0);
    for (int a = 0; a < 9; ++a) {
      const double expected = a < 3 ? r[a] - c->origin[a] : r[a];
      EXPECT_NEAR(after[a], expected, 1e-11) << change.name << ", value " << a;
    }
    free_pcurve(&c);
  }
}

// The same for surfaces and their list evaluators.
TEST_F(ListEvaluationTest, SurfaceEvaluationFollowsTheRecord) {
  struct Change {
    std::string name;
    std::function<void(PSURFACE*)> apply;
  };
  const Change changes[] = {
      {"a pole moved in place", [](PSURFACE* s) { s->rows[4][5][2] += 0.5; }},
      {"a weight changed in place", [](PSURFACE* s) { s->rows[4][5][3] *= 1.4; }},
      {"a u knot moved in place",
       [](PSURFACE* s) { s->uknots[6] = 0.6 * s->uknots[6] + 0.4 * s->uknots[7]; }},
      {"reversed", [](PSURFACE* s) { reverse_psurface(s); }},
      {"trimmed in u",
       [](PSURFACE* s) {
         const double lo = s->uknots[0], hi = s->uknots[s->ncols + s->degree_u - 2];
         trim_psurface_u(s, lo + 0.1 * (hi - lo), hi - 0.05 * (hi - lo));
       }},
  };
  for (const Change& change : changes) {
    PSURFACE* s = nurbs_nets::wavy_surface(3, 3, 10, 9, true);
    ASSERT_NE(s, nullptr);
    const auto check = [&](const char* when) {
      const std::vector<double> ku = nurbs_nets::surface_knots(s, 1);
      const std::vector<double> kv = nurbs_nets::surface_knots(s, 2);
      std::vector<double> uv;
      for (int i = 0; i < 200; ++i)
        uv.insert(uv.end(), {ku[5] + (ku[6] - ku[5]) * (i + 0.5) / 200, 0.5 * (kv[5] + kv[6])});
      std::vector<double> d1(9 * 200), d0(3 * 200);
      ASSERT_EQ(eval_psurface_points(s, 200, uv.data(), d1.data()), 0);
      ASSERT_EQ(eval_psurface_point(s, 200, uv.data(), d0.data()), 0);
      for (int i : {0, 100, 199}) {
        double e[9];
        int us = -1, vs = -1;
        ASSERT_EQ(eval_psurface_derivs(&uv[2 * i], s, e, &us, &vs), 0);
        for (int a = 0; a < 9; ++a)
          EXPECT_NEAR(d1[9 * i + a], e[a], 1e-11) << change.name << " " << when << " " << a;
        for (int a = 0; a < 3; ++a)
          EXPECT_NEAR(d0[3 * i + a], e[a], 1e-12) << change.name << " " << when << " " << a;
      }
    };
    check("before");
    change.apply(s);
    check("after");
    free_psurface(&s);
  }
}
