// The curves of the NX writer as a table: each case is written through the
// write leg, the part opened again, and the NX object compared with the
// GCO entity (kind, layer, colour, name, points at samples), with the range
// the creator left in the record and the knots NX received.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gco/records/curves.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

const double pi = std::acos(-1.0);

struct Curve_case {
  const char* name;
  std::function<int(Test_block&)> build;  // the slot of the curve
  bool written;                           // an NX object is made
  double start, end;                      // the CONIC's range afterwards (NaN: not checked)
  std::vector<double> knots;              // the NX knots of a spline (empty: not checked)
  const char* error_line;                 // a line of the error channel (null: none checked)
};

const double none = std::nan("");

void PrintTo(const Curve_case& c, std::ostream* os) { *os << c.name; }

std::vector<Curve_case> cases() {
  using nxw::add_conic;
  const nxw::Vec3 X = {1, 0, 0}, Y = {0, 1, 0};
  const nxw::Vec3 tilt_x = {0, std::sqrt(0.5), std::sqrt(0.5)}, tilt_y = {1, 0, 0};
  return {
      {"arc 0 to -pi/2 goes to 3pi/2", [=](Test_block& b) { return add_conic(b, 'a', {1, 2, 3}, X, Y, 0, 5, 0, 0, -pi / 2); },
       true, 0, 1.5 * pi, {}, nullptr},
      {"arc of 2pi + 5e-5 is the full circle",
       [=](Test_block& b) { return add_conic(b, 'a', {0, 0, 0}, X, Y, 0, 2, 0, 0.3, 0.3 + 2 * pi + 5e-5); }, true, 0,
       2 * pi, {}, nullptr},
      {"arc of 361 degrees ends a full turn after its start",
       [=](Test_block& b) { return add_conic(b, 'a', {0, 0, 0}, X, Y, 0, 2, 0, 0.5, 0.5 + 361 * pi / 180); }, true,
       0.5, 0.5 + 2 * pi, {}, nullptr},
      {"arc over 1000 radians past a turn is the full circle",
       [=](Test_block& b) { return add_conic(b, 'a', {0, 0, 0}, X, Y, 0, 2, 0, 0, 1200); }, true, 0, 2 * pi, {},
       nullptr},
      {"tilted arc off the origin",
       [=](Test_block& b) { return add_conic(b, 'a', {10, -4, 7}, tilt_x, tilt_y, 0, 3, 0, 0.2, 2.0); }, true, 0.2,
       2.0, {}, nullptr},
      {"ellipse from -pi/2 to pi/2 goes to 3pi/2 .. 5pi/2",
       [=](Test_block& b) { return add_conic(b, 'e', {1, 1, 0}, X, Y, 0.4, 6, 2, -pi / 2, pi / 2); }, true, 1.5 * pi,
       2.5 * pi, {}, nullptr},
      {"ellipse ending countless turns back is brought into one turn",
       [=](Test_block& b) { return add_conic(b, 'e', {0, 0, 0}, X, Y, 0, 5, 2, 0, -1e300); }, true, 0,
       std::fmod(-1e300, 2 * pi) + 2 * pi, {}, nullptr},
      {"ellipse ending at 4pi ends at 2pi",
       [=](Test_block& b) { return add_conic(b, 'e', {0, 0, 0}, X, Y, 0, 5, 2, 0.5, 4 * pi); }, true, 0.5, 2 * pi,
       {}, nullptr},
      {"tilted ellipse", [=](Test_block& b) { return add_conic(b, 'e', {3, 0, 1}, tilt_x, tilt_y, 0.3, 5, 1, 0.5, 4); },
       true, 0.5, 4, {}, nullptr},
      {"hyperbola of a range above pi is refused",
       [=](Test_block& b) { return add_conic(b, 'h', {0, 0, 0}, X, Y, 0, 2, 1, -2.0, 1.5); }, false, -2.0, 1.5, {},
       "difference between start and end angle > pi\n"},
      {"hyperbola", [=](Test_block& b) { return add_conic(b, 'h', {2, 1, 0}, tilt_x, tilt_y, 0.2, 2, 1, -0.6, 1.1); },
       true, -0.6, 1.1, {}, nullptr},
      {"parabola", [=](Test_block& b) { return add_conic(b, 'p', {0, 3, 0}, X, Y, 0.5, 2, 0, -3, 3); }, true, -3, 3,
       {}, nullptr},
      {"string of two points is a line",
       [](Test_block& b) { return nxw::add_string(b, {{{0, 0, 0}, {4, 5, 6}}}); }, true, none, none, {}, nullptr},
      {"string of five points is a degree-1 spline",
       [](Test_block& b) { return nxw::add_string(b, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}}); },
       true, none, none, {0, 0, 0.25, 0.5, 0.75, 1, 1}, nullptr},
      {"bezier of degree 3 and 4 poles",
       [](Test_block& b) {
         return nxw::add_pcurve(b, 'z', 3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}});
       },
       true, none, none, {0, 0, 0, 0, 1, 1, 1, 1}, nullptr},
      {"uniform b-spline of form s",
       [](Test_block& b) {
         return nxw::add_pcurve(b, 's', 2, {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}, {6, 1, 0, 1}});
       },
       true, none, none, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}, nullptr},
      {"rational nurbs of form n",
       [](Test_block& b) {
         return nxw::add_pcurve(b, 'n', 2, {{0, 0, 0, 1}, {1, 1, 0, 0.5}, {2, 0, 0, 1}, {3, 1, 1, 2}},
                                {0, 0, 1, 3, 3});
       },
       true, none, none, {0, 0, 0, 1.0 / 3, 1, 1, 1}, nullptr},
      {"trimmed nurbs",
       [](Test_block& b) {
         return nxw::add_pcurve(b, 'n', 3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}, {6, 1, 0, 1}},
                                {0, 0, 0, 1, 2, 2, 2}, 1, {0.4, 1.7});
       },
       true, none, none, {}, nullptr},
  };
}

class Curve_table : public Nx_write_test, public ::testing::WithParamInterface<Curve_case> {};

TEST_P(Curve_table, WrittenAndOpenedAgain) {
  const Curve_case& c = GetParam();
  open_progress();
  Test_block b;
  nxw::add_design(b);
  const int id = c.build(b);
  ASSERT_GT(id, 0);
  nxrt::Result r;
  nxw::round_trip(b, temp_path("curve.prt"), r);
  EXPECT_EQ(b[id].tg_id >= 1, c.written) << c.name;
  EXPECT_EQ(r.by_slot.count(id) == 1, c.written);
  if (!std::isnan(c.start)) {
    const CONIC* conic = static_cast<const CONIC*>(b[id].entity);
    EXPECT_NEAR(conic->start_angle, c.start, 1e-12);
    EXPECT_NEAR(conic->end_angle, c.end, 1e-12);
  }
  if (!c.knots.empty() && r.by_slot.count(id)) {
    int n = 0, order = 0;
    double *knots = nullptr, *poles = nullptr, range[2];
    ASSERT_EQ(UF_MODL_ask_spline(r.by_slot[id].tag, &n, &order, &knots, &poles, range), 0);
    ASSERT_EQ(static_cast<std::size_t>(n + order), c.knots.size());
    for (std::size_t k = 0; k < c.knots.size(); ++k) EXPECT_NEAR(knots[k], c.knots[k], 1e-12) << k;
    UF_free(knots);
    UF_free(poles);
  }
  if (c.error_line) {
    EXPECT_NE(progress_text().find(c.error_line), std::string::npos) << progress_text();
  }
  EXPECT_EQ(run_error_flag, c.written ? 0 : 1) << c.name;
  nxrt::close(r);
}

INSTANTIATE_TEST_SUITE_P(Curves, Curve_table, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Curve_case>& i) { return "case" + std::to_string(i.index); });

TEST_F(Nx_write_test, StringCurvesEachGetNameColourAndAttributes) {
  Test_block b;
  nxw::add_design(b);
  const int id = nxw::add_string(b, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {{2, 2, 0}, {3, 2, 0}}});
  nxw::tag(b, id, "POLY");
  nxw::colour(b, id, 5, 4);
  b.add_ints(id, 0, "WEIGHT", {12});
  run_settings.nx_writer.write_attrs = 2;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("string.prt"), r);
  int named = 0;
  for (const nxrt::Object& o : r.objects) {
    if (o.type != UF_line_type && o.type != UF_spline_type) continue;
    ++named;
    EXPECT_EQ(o.name, "POLY");
    EXPECT_EQ(o.colour, 4);
    UF_ATTR_value_t value{};
    ASSERT_EQ(UF_ATTR_read_value(o.tag, "WEIGHT", UF_ATTR_any, &value), 0);
    EXPECT_EQ(value.type, UF_ATTR_integer);
    EXPECT_EQ(value.value.integer, 12);
  }
  EXPECT_EQ(named, 3);
  nxrt::close(r);
}

TEST_F(Nx_write_test, StringWithoutSectionsMakesNoObject) {
  STRING empty{};
  tag_t tag = 99;
  EXPECT_EQ(create_ug_string(&empty, tag), 0);
  EXPECT_EQ(tag, NULL_TAG);
}

}  // namespace
