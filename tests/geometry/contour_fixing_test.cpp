// Profile and guide curves of swept primitives tidied for feature creation:
// B-splines that are lines or arcs converted, gaps and nearly closed ends
// closed, open Vase profiles closed against the axis, prism sweeps turned
// to the profile's normal.
#include "geometry/primitives/contour_fixing.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
// Turns short curve specs into records, wraps them in a Vase or Prism inside a test block and runs
// the contour fixing on it. The checks then read the same block again: curve types, how the ends
// meet, the lines appended to the domain and the text written to the progress file. Prisms are
// afterwards passed to align_sweep_to_contour_normal, and a separate test does the same work for
// the guide curves of a sweep. The progress file and its switches are shared state, so a pass
// opens the file before the call and reads the text before closing it.
class ContourFixingTest : public Gcv_test {};

constexpr double kPi = 3.14159265358979323846;
// Bound on how far a point of the old B-spline may lie from the line or arc that replaced it. The
// table's bulge of 5e-5 stays below it.
const double kConversionTol = 1e-4;

enum class Kind { string, line_pcurve, arc_pcurve };

// A profile curve in the plane z = 0.  A line from a to b (a B-spline line
// has its second pole `bulge` off the line, along z); an arc about a of
// radius b[0] from the angle b[1] (degrees) over `sweep` degrees.
struct Curve_spec {
  Kind kind;
  std::vector<double> a, b;
  double sweep = 0;
  double bulge = 0;
};
Curve_spec line(std::vector<double> a, std::vector<double> b) { return {Kind::string, a, b}; }
Curve_spec bspline_line(std::vector<double> a, std::vector<double> b, double bulge = 0) {
  return {Kind::line_pcurve, a, b, 0, bulge};
}
Curve_spec bspline_arc(std::vector<double> centre, double radius, double from, double sweep) {
  return {Kind::arc_pcurve, centre, {radius, from}, sweep};
}

// Returns the type code together with an untyped record, because the three kinds end up as two
// different record types. The two values must be handed to the block as a pair.
std::pair<int, void*> make_curve(const Curve_spec& c) {
  if (c.kind == Kind::string) {
    const double ends[6] = {c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]};
    return {GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END)};
  }
  if (c.kind == Kind::line_pcurve) {
    std::vector<std::vector<double>> poles;
    // Poles at the thirds of the segment make the cubic an evenly run straight line. A bulge lifts
    // the second pole alone, so the ends stay exact, and the curve itself leaves the line by at
    // most 4/9 of it: 5e-5 gives about 2.2e-5.
    for (int k = 0; k < 4; ++k) {
      const double t = k / 3.0;
      poles.push_back({c.a[0] + t * (c.b[0] - c.a[0]), c.a[1] + t * (c.b[1] - c.a[1]),
                       c.a[2] + t * (c.b[2] - c.a[2]) + (k == 1 ? c.bulge : 0), 1});
    }
    return {GCO_PCURVE, curve_fixtures::nurbs_pcurve(3, poles, {0, 0, 0, 1, 1, 1})};
  }
  const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double from = c.b[1] * kPi / 180, to = (c.b[1] + c.sweep) * kPi / 180;
  CONIC* arc = create_conic(CONIC_MODE_ARC, c.a.data(), c.b[0], from, to, axes);
  PCURVE* pcurve = nullptr;
  // The function returns a value, so an ASSERT, which returns without one, cannot be used here. If
  // the conversion fails the test is marked as failed but goes on with whatever pcurve holds. The
  // arc is a temporary and is freed in either case.
  EXPECT_EQ(conic_to_pcurve(arc, &pcurve), 0);
  free_conic(&arc);
  return {GCO_PCURVE, pcurve};
}

// A Vase (axis: the x axis) or Prism (contour frame: the xy plane at 0,
// limit frames at the two values along z) of one domain of the curves.
struct Primitive {
  int id = -1;
  std::vector<int> curves;
};
Primitive add_primitive(Test_block& b, int type, const std::vector<Curve_spec>& specs, const double direction[3] = nullptr,
                        double start = 0, double end = 10) {
  // The curves go into the block first and the primitive last, because the domain refers to the
  // curves by their ids. The order of p.curves is also the order of the curves in the domain,
  // which the checks rely on when they compare by index.
  Primitive p;
  for (const Curve_spec& c : specs) {
    auto [t, record] = make_curve(c);
    // The layer and the usage are set to recognisable values so that the added lines can later be
    // tested for the same ones.
    p.curves.push_back(b.add(t, record, Slot_spec{.layer = 7, .usage = 'g'}));
  }
  std::vector<double> values(p.curves.size(), 0.0);
  std::vector<const char*> texts(p.curves.size(), "0.0");
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, static_cast<int>(p.curves.size()), p.curves.data(), values.data(),
                                  texts.data());
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, type == PSOL_PRISM ? 1 : 0);
  const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, frame);
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* psol = create_psol(GCO_PSOL_MODE, type);
  if (type == PSOL_VASE) {
    const double origin[3] = {0, 0, 0}, axis[3] = {1, 0, 0};
    psol->primitive = create_prswp(GCO_PSOL_MODE, info, contour, origin, axis, 0.0, "0", kPi / 2, "90", 0.0,
                                   "0.0", 0.0, "0.0");
  } else {
    const double z[3] = {0, 0, 1};
    // The limit frames differ in the z of their origins, start and end, so a swap of the two can
    // be seen.
    double f1[9] = {0, 0, start, 1, 0, 0, 0, 1, 0}, f2[9] = {0, 0, end, 1, 0, 0, 0, 1, 0};
    psol->primitive = create_plswp(GCO_PSOL_MODE, info, contour, direction ? direction : z, 1, start, "s", end, "e",
                                   f1, f2, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0", 0);
  }
  // The parts are released once the primitive has been built from them. Later checks reach the
  // contour through the primitive and not through these handles.
  free_feature_info(&info);
  free_cont_def(&contour);
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  p.id = b.add(GCO_PRIMSOL, psol, Slot_spec{.layer = 7});
  return p;
}

const CONT_DOM* domain_of(Test_block& b, int id) {
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(b[id].entity);
  // Types other than a Vase are read as a linear sweep, so the id must belong to a Vase or a
  // Prism. The first domain of the first solid is enough because add_primitive builds exactly one.
  const CONT_DEF* contour = psol->prim_type == PSOL_VASE ? static_cast<const PRSWP*>(psol->primitive)->contour
                                                         : static_cast<const PLSWP*>(psol->primitive)->contour;
  return contour->csols[0]->doms[0];
}

// Gives six values, the start point at 0 to 2 and the end point at 3 to 5. The index arguments of
// gap select between them, 0 for the start and 1 for the end.
std::vector<double> ends_of(Test_block& b, int id) {
  double e[6];
  EXPECT_EQ(eval_gco_curve_ends(b.block(), id, e), 0) << id;
  return {e, e + 6};
}

double gap(const std::vector<double>& from, int at, const std::vector<double>& to, int at2) {
  return point_distance(from.data() + 3 * at, to.data() + 3 * at2);
}

// Two curves that end at one point (either end of each).
bool meet(const std::vector<double>& a, const std::vector<double>& b) {
  // All four pairings are tried, since the fixing may join curves without turning them round. A
  // start that touches a start counts as joined just like an end that touches a start.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (gap(a, i, b, j) < 1e-9) return true;
  return false;
}

// Parts of the debug lines: one, or a list.
struct Lines {
  std::vector<std::string> parts;
  // Neither constructor is explicit, so a table row can give a plain string or a braced list for
  // this member.
  Lines(const char* part) : parts{part} {}
  Lines(std::initializer_list<const char*> list) : parts(list.begin(), list.end()) {}
};

double off_axis(const double* p) { return std::hypot(p[1], p[2]); }

}  // namespace

TEST_F(ContourFixingTest, ThePartsCases) {
  const double s30 = std::sin(kPi / 6), c30 = std::cos(kPi / 6);
  // The members from direction onwards have defaults that describe a sweep along +z from 0 to 10
  // which the alignment leaves alone. Rows give them only when the sweep itself is the subject,
  // and they are compared for Prisms alone.
  struct Case {
    const char* what;
    int type;
    std::vector<Curve_spec> curves;
    std::vector<int> types_after;  // of the given curves
    bool joined;                   // every curve ends where the next one starts
    bool loop;                     // and, with the added lines, the last one where the first starts
    int added;                     // lines added
    Lines lines;                   // parts of the debug lines
    std::vector<double> direction = {0, 0, 1};
    std::vector<double> limits = {0, 10};
    std::vector<double> direction_after = {0, 0, 1};
    std::vector<double> limits_after = {0, 10};
    bool frames_swapped = false;
  };
  const std::vector<Curve_spec> square = {line({0, 0, 0}, {4, 0, 0}), line({4, 0, 0}, {4, 4, 0}),
                                          line({4, 4, 0}, {0, 4, 0}), line({0, 4, 0}, {0, 0, 0})};
  const int S = GCO_STRING, P = GCO_PCURVE, C = GCO_CONIC;
  // Rows come in pairs around a bound. Between neighbours a Vase closes 0.05 but leaves 0.2, while
  // a Prism closes 0.2. Between the last and the first curve a Prism closes 0.01 but leaves 1. A
  // Vase whose feet are 0.05 apart is joined directly, and one with 0.5 gets an axis line. In the
  // debug text Fix 2 is an end meeting a start, Fix 0 two starts and Fix 3 two ends.
  const std::vector<Case> cases = {
      {"B-spline lines within 1e-4 become lines",
       PSOL_PRISM,
       {bspline_line({0, 0, 0}, {4, 0, 0}, 5e-5), bspline_line({4, 0, 0}, {4, 4, 0}), line({4, 4, 0}, {0, 4, 0}),
        line({0, 4, 0}, {0, 0, 0})},
       {S, S, S, S},
       true,
       true,
       0,
       "to a line\n"},
      {"an arc of 0.3 degree stays a B-spline",
       PSOL_PRISM,
       {bspline_arc({0, 0, 0}, 100, 0, 0.3), line({100 * std::cos(0.3 * kPi / 180), 100 * std::sin(0.3 * kPi / 180), 0},
                                                   {0, 0, 0}),
        line({0, 0, 0}, {100, 0, 0})},
       {P, S, S},
       true,
       true,
       0,
       "Solid 0 Domain 0 No. of curves = 3\n"},
      {"an arc of 30 degrees becomes an arc",
       PSOL_PRISM,
       {bspline_arc({0, 0, 0}, 10, 0, 30), line({10 * c30, 10 * s30, 0}, {0, 0, 0}), line({0, 0, 0}, {10, 0, 0})},
       {C, S, S},
       true,
       true,
       0,
       "to a arc\n"},
      {"a gap of 0.05 on a Vase closes",
       PSOL_VASE,
       {line({1, 0, 0}, {1, 2, 0}), line({1.05, 2, 0}, {4, 2, 0}), line({4, 2, 0}, {4, 0, 0})},
       {S, S, S},
       true,
       true,
       1,
       "Fix 2 : Fixing curve 0 gco id "},
      {"a gap of 0.2 on a Vase stays",
       PSOL_VASE,
       {line({1, 0, 0}, {1, 2, 0}), line({1.2, 2, 0}, {4, 2, 0}), line({4, 2, 0}, {4, 0, 0})},
       {S, S, S},
       false,
       false,
       1,
       "Add 1 : Adding axis line  between point X 4.000000 Y 0.000000 Z 0.000000 and point X 1.000000 Y "
       "0.000000 Z 0.000000 \n"},
      {"a gap of 0.2 on a Prism closes",
       PSOL_PRISM,
       {line({1, 0, 0}, {1, 2, 0}), line({1.2, 2, 0}, {4, 2, 0}), line({4, 2, 0}, {4, 0, 0}), line({4, 0, 0}, {1, 0, 0})},
       {S, S, S, S},
       true,
       true,
       0,
       " end to be at point X 1.200000 Y 2.000000 Z 0.000000 \n"},
      {"a Prism missing its start by 0.01 closes",
       PSOL_PRISM,
       {square[0], square[1], square[2], line({0, 4, 0}, {0, 0.01, 0})},
       {S, S, S, S},
       true,
       true,
       0,
       "Fix ends : Fixing curve 3 gco id "},
      {"a first curve the wrong way round: its start joins, its end closes the profile",
       PSOL_PRISM,
       {line({4, 0, 0}, {0, 0, 0}), line({4, 0.05, 0}, {4, 4, 0}), square[2], line({0, 4, 0}, {0, 0.01, 0})},
       {S, S, S, S},
       true,
       true,
       0,
       "Fix 0 : Fixing curve 0 gco id "},
      {"curves the wrong way round: an end-to-end gap and a closing gap at the last curve's start",
       PSOL_PRISM,
       {line({0, 0, 0}, {4, 0, 0}), line({4, 4, 0}, {4, 0.05, 0}), square[2], line({0, 0.01, 0}, {0, 4, 0})},
       {S, S, S, S},
       true,
       true,
       0,
       {"Fix 3 : Fixing curve 0 gco id ", " end to be at point X 4.000000 Y 0.050000 Z 0.000000 \n",
        "Fix ends : Fixing curve 3 gco id "}},
      {"a Vase profile whose ends lie 0.5 apart is closed along the axis",
       PSOL_VASE,
       {line({1, 0, 0}, {1, 2, 0}), line({1, 2, 0}, {1.5, 2, 0}), line({1.5, 2, 0}, {1.5, 0, 0})},
       {S, S, S},
       true,
       true,
       1,
       "Add 1 : Adding axis line "},
      {"a Vase profile whose ends lie 0.05 apart is closed without lines",
       PSOL_VASE,
       {line({1, 0, 0}, {1, 2, 0}), line({1, 2, 0}, {1.05, 2, 0}), line({1.05, 2, 0}, {1.05, 0, 0})},
       {S, S, S},
       true,
       true,
       0,
       "Fix ends : Fixing curve 2 gco id "},
      {"a Prism missing its start by 1 stays open",
       PSOL_PRISM,
       {square[0], square[1], square[2], line({0, 4, 0}, {0, 1, 0})},
       {S, S, S, S},
       true,
       false,
       0,
       "Begin fixing contour for primitive "},
      {"a Vase profile off the axis gets three lines",
       PSOL_VASE,
       {line({1, 1, 0}, {1, 3, 0}), line({1, 3, 0}, {4, 3, 0}), line({4, 3, 0}, {4, 1, 0})},
       {S, S, S},
       true,
       true,
       3,
       "Add 2 : Adding join line  between point X 1.000000 Y 0.000000 Z 0.000000 and point X 1.000000 Y "
       "1.000000 Z 0.000000 \n"},
      {"a Prism swept along the negative normal",
       PSOL_PRISM,
       square,
       {S, S, S, S},
       true,
       true,
       0,
       "Solid 0 Domain 0 No. of curves = 4\n",
       {0, 0, -1},
       {0, 10},
       {0, 0, 1},
       {-10, 0},
       true},
      {"a sweep at 30 degrees to the normal",
       PSOL_PRISM,
       square,
       {S, S, S, S},
       true,
       true,
       0,
       "Solid 0 Domain 0 No. of curves = 4\n",
       {s30, 0, c30},
       {0, 10},
       {s30, 0, c30},
       {0, 10}},
  };
  for (const Case& c : cases) {
    for (int debug : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (debug ? ", with the debug lines" : ""));
      // The switch is on in both passes, so the debug argument of the call alone decides whether
      // the lines appear. This is what makes the check for missing text in the quiet pass
      // meaningful.
      progress_switches.debug = 1;
      open_progress();
      Test_block b;
      const Primitive p = add_primitive(b, c.type, c.curves, c.direction.data(), c.limits[0], c.limits[1]);
      std::vector<std::unique_ptr<void, void (*)(void*)>> before;
      std::vector<int> types_before;
      std::vector<std::vector<double>> ends_before;
      for (int id : p.curves) {
        types_before.push_back(b[id].header->entity_type);
        ends_before.push_back(ends_of(b, id));
        // The conversion changes what the slot holds, so the old B-spline has to be copied
        // beforehand to be measured against. Other curves get a null entry, which keeps the
        // indices in step with p.curves.
        PCURVE* copy = types_before.back() == GCO_PCURVE ? copy_pcurve(reinterpret_cast<PCURVE**>(&b[id].entity))
                                                         : nullptr;
        before.emplace_back(copy, [](void* r) {
          if (r) {
            PCURVE* pc = static_cast<PCURVE*>(r);
            free_pcurve(&pc);
          }
        });
      }
      const int count = b.count();
      // next is the id for the next new entity. The call must advance it by the number of lines
      // added, so that it equals the block's count again afterwards.
      int next = count;
      ASSERT_EQ(fix_primitive_contour(b.block(), &next, p.id, debug), 0);
      EXPECT_EQ(b.count() - count, c.added);
      EXPECT_EQ(next, b.count());

      const CONT_DOM* dom = domain_of(b, p.id);
      ASSERT_EQ(dom->ncurves, static_cast<int>(p.curves.size()) + c.added);
      // The given curves keep their ids and their places in the domain, whether or not they were
      // converted. Added lines follow behind them.
      for (size_t k = 0; k < p.curves.size(); ++k) {
        const int id = p.curves[k];
        EXPECT_EQ(dom->curve_ids[k], id);
        EXPECT_EQ(b[id].header->entity_type, c.types_after[k]) << "curve " << k;
        // A converted curve (none of the table's is moved afterwards) runs
        // the same way between the same ends, within the tolerance of the
        // B-spline it was.
        const PCURVE* old = static_cast<const PCURVE*>(before[k].get());
        if (!old || b[id].header->entity_type == GCO_PCURVE) continue;
        const std::vector<double> ends = ends_of(b, id);
        EXPECT_LT(gap(ends, 0, ends_before[k], 0), 1e-9) << "curve " << k;
        EXPECT_LT(gap(ends, 1, ends_before[k], 1), 1e-9) << "curve " << k;
        // Sampling the old curve and projecting onto the new one measures the deviation along the
        // whole length. Equal ends alone would not notice an arc that had been replaced by its
        // chord.
        for (int j = 0; j <= 64; ++j) {
          const double t = j / 64.0;
          // d starts at 1, far above the tolerance, so a projection that leaves it unset fails the
          // comparison.
          double q[3], foot[3], param, d = 1;
          ASSERT_EQ(eval_pcurve(const_cast<PCURVE*>(old), 1, &t, 1, q), 0);
          ASSERT_EQ(project_point_gco_curve(b.block(), id, q, foot, &param, &d), 0);
          EXPECT_LE(d, kConversionTol) << "curve " << k << " at " << t;
        }
      }
      // Consecutive ends, then the loop through the added lines.
      std::vector<std::vector<double>> ends;
      for (int k = 0; k < dom->ncurves; ++k) ends.push_back(ends_of(b, dom->curve_ids[k]));
      bool joined = true;
      for (size_t k = 0; k + 1 < p.curves.size(); ++k) joined = joined && meet(ends[k], ends[k + 1]);
      EXPECT_EQ(joined, c.joined);
      bool loop = joined;
      // The walk starts at the last given curve, goes through the added lines and wraps round to
      // the first curve. Three curves and one line give the pairs 2-3 and 3-0; four curves without
      // lines give just 3-0.
      for (size_t k = p.curves.size() - 1; k < ends.size(); ++k) loop = loop && meet(ends[k], ends[(k + 1) % ends.size()]);
      EXPECT_EQ(loop, c.loop);
      // The added lines: subordinate two-point strings of the primitive's
      // layer, valued 0, the one between the feet on the axis.
      for (int k = static_cast<int>(p.curves.size()); k < dom->ncurves; ++k) {
        const HEntity_definition& slot = b[dom->curve_ids[k]];
        EXPECT_EQ(slot.header->entity_type, GCO_STRING);
        EXPECT_EQ(slot.header->layer_number, 7);
        EXPECT_EQ(slot.header->usage, 'g');
        EXPECT_EQ(slot.he_id, 0);
        EXPECT_EQ(dom->values[k], 0.0);
        EXPECT_STREQ(dom->value_exprs[k], "0.0");
        // A single added line lies on the axis. Three lines are a join line down to the axis, the
        // axis line and a join line back up, so with three curves the axis line has index 4.
        const bool axis = c.added == 1 || k == static_cast<int>(p.curves.size()) + 1;
        const double* e = ends[static_cast<size_t>(k)].data();
        if (axis) {
          EXPECT_LT(off_axis(e) + off_axis(e + 3), 1e-12) << "the axis line";
        } else {
          // The inequality of the two tests means that exactly one end lies on the axis. The other
          // one reaches the profile.
          EXPECT_TRUE((off_axis(e) < 1e-12) != (off_axis(e + 3) < 1e-12)) << "a join line";
        }
      }

      if (c.type == PSOL_PRISM) {
        PLSWP* sweep = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b[p.id].entity)->primitive);
        // The alignment works in place on the record, so both frames are copied first. Without the
        // copies a swap could not be told from frames that were left alone.
        const std::vector<double> frame1(sweep->frame1, sweep->frame1 + 9), frame2(sweep->frame2, sweep->frame2 + 9);
        ASSERT_EQ(align_sweep_to_contour_normal(sweep->contour->plane_axes, sweep->frame1, sweep->frame2,
                                                sweep->direction, &sweep->limit1, &sweep->limit2),
                  0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sweep->direction[k], c.direction_after[k], 1e-15);
        // Reversing the direction negates the limits and exchanges them, so that the smaller one
        // still comes first: 0 to 10 along -z becomes -10 to 0 along +z. At 30 degrees the
        // direction still has a positive part along the normal, and nothing changes.
        EXPECT_EQ(sweep->limit1, c.limits_after[0]);
        EXPECT_EQ(sweep->limit2, c.limits_after[1]);
        EXPECT_EQ(std::vector<double>(sweep->frame1, sweep->frame1 + 9), c.frames_swapped ? frame2 : frame1);
        EXPECT_EQ(std::vector<double>(sweep->frame2, sweep->frame2 + 9), c.frames_swapped ? frame1 : frame2);
      }
      const std::string text = progress_text();
      for (const std::string& line : c.lines.parts) {
        if (debug) {
          EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
      }
      if (!debug) {
        EXPECT_EQ(text.find("<FEAT>"), std::string::npos) << text;
      }
      close_progress_file();
    }
  }
}

TEST_F(ContourFixingTest, AVaseThatCannotGetRoomForItsLinesChangesNothing) {
  open_progress();
  // Exactly as many slots as it holds: the room for the lines must be made.
  Test_block b(4);
  // The profile would need every kind of work: a B-spline to convert, and ends off the axis at
  // heights 1 and 1.05 that call for added lines. An early change would therefore show in one of
  // the checks below. Three curves and the primitive fill the four slots.
  const Primitive p = add_primitive(
      b, PSOL_VASE, {bspline_line({1, 1, 0}, {1, 3, 0}), line({1, 3, 0}, {4, 3, 0}), line({4, 3, 0}, {4, 1.05, 0})});
  ASSERT_EQ(b.block()->n_alloc, b.count());
  const std::vector<double> last_end = ends_of(b, p.curves[2]);
  int next = b.count();
  // The failure is armed for this one call and switched off before anything is checked, so the
  // checks can allocate again. The expected result holds only if room is made before a curve is
  // converted or moved.
  gco_alloc_fail_after(0);
  const int rc = fix_primitive_contour(b.block(), &next, p.id, 1);
  gco_alloc_faults_off();
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(b.count(), 4);
  EXPECT_EQ(b[p.curves[0]].header->entity_type, GCO_PCURVE) << "no curve converted";
  EXPECT_EQ(ends_of(b, p.curves[2]), last_end) << "no end moved";
  EXPECT_EQ(domain_of(b, p.id)->ncurves, 3);
  EXPECT_NE(progress_text().find("ERROR : unable to extend storage - no memory\n"), std::string::npos)
      << progress_text();
}

TEST_F(ContourFixingTest, TheGuideCurvesOfASweepAreConvertedAndJoined) {
  for (int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    progress_switches.debug = 1;
    open_progress();
    Test_block b;
    // The profile's only role is to supply a contour for the guided sweep, and to serve as the
    // primitive that has no guides.
    const Primitive profile = add_primitive(b, PSOL_PRISM, {line({0, 0, 0}, {1, 0, 0})});
    // Guides: a B-spline line, a gap of 0.2 (closed: no Vase bound), a
    // line that ends 0.01 from the start of the first.
    std::vector<int> guides;
    for (const Curve_spec& c : {bspline_line({0, 0, 0}, {0, 0, 5}), line({0, 0.2, 5}, {0, 3, 5}),
                                line({0, 3, 5}, {0, 0.01, 0})}) {
      auto [t, record] = make_curve(c);
      guides.push_back(b.add(t, record, Slot_spec{.usage = 'g'}));
    }
    const PLSWP* prism = static_cast<const PLSWP*>(static_cast<const PRIMSOL*>(b[profile.id].entity)->primitive);
    PRIMSOL* psol = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
    FEATURE_INFO* info = create_feature_info(0);
    psol->primitive = create_pswgd(GCO_PSOL_MODE, info, prism->contour, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0",
                                   static_cast<int>(guides.size()), guides.data(), -1, -1);
    free_feature_info(&info);
    const int sweep = b.add(GCO_PRIMSOL, psol);
    const int count = b.count();
    // The prism is no guided sweep: nothing to do.
    EXPECT_EQ(fix_guide_curves(b.block(), count, profile.id, debug), 0);
    // The count is passed by value and must still be right afterwards: gaps between guides are
    // closed by moving ends, not by adding lines.
    EXPECT_EQ(fix_guide_curves(b.block(), count, sweep, debug), 0);
    EXPECT_EQ(b.count(), count);
    EXPECT_EQ(b[guides[0]].header->entity_type, GCO_STRING);
    std::vector<std::vector<double>> ends;
    for (int g : guides) ends.push_back(ends_of(b, g));
    // The wrap to index 0 includes the closing gap, where the last guide ends at (0, 0.01, 0) and
    // the first starts at the origin.
    for (size_t k = 0; k < ends.size(); ++k) EXPECT_TRUE(meet(ends[k], ends[(k + 1) % ends.size()])) << k;
    const std::string text = progress_text();
    if (debug) {
      EXPECT_NE(text.find("<FEAT> : No. of guide curves = 3\n"), std::string::npos) << text;
      EXPECT_NE(text.find("<FEAT> : Fix ends : Fixing curve 2 gco id "), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("<FEAT>"), std::string::npos) << text;
    }
    close_progress_file();
  }
}
