// Blocks written as CATIA V4 models and read back by the model read: every
// written entity comes back from its element as the same entity, on its
// layer, in its display state, with its TAG and COLOUR and its geometry at
// samples, in both number forms.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "gco/model/gco_block.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/scoped_env.h"

namespace {

using c4w::Look;
using c4w::Vec3;
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// The packed RGB that the model read gives a colour number of the default
// table.
int default_rgb(int index) {
  // Each component comes as a fraction and is scaled to 0..255 by cutting off, not rounding, then
  // packed red first: (r * 256 + g) * 256 + b. The comparison of colours is by this whole number,
  // so rounding here instead could miss by one.
  double r = 0, g = 0, b = 0;
  default_colour_rgb(index, r, g, b);
  return (static_cast<int>(r * 255) * 256 + static_cast<int>(g * 255)) * 256 + static_cast<int>(b * 255);
}
// The packed RGB read back for a colour the writer stores in the model's
// table: each component kept to 4 bits (15 steps).
int stored_rgb(int r, int g, int b) {
  // The first cut to int picks the step, the second turns it back to 0..255. For 200: 15 * 200 /
  // 255 = 11.76, kept as 11, read back as 11 / 15 * 255 = 187. So 10, 200, 30 becomes 0, 187, 17.
  auto step = [](int c) { return static_cast<int>(static_cast<int>(15 * (c / 255.0)) / 15.0 * 255); };
  return (step(r) * 256 + step(g)) * 256 + step(b);
}

// The model's own axes as a text plane: text direction, up direction and normal, in the same order
// as kTurned.
const std::array<Vec3, 3> kFlat = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
// A text plane turned about z by 30 degrees and tilted.
const std::array<Vec3, 3> kTurned = {Vec3{std::cos(kPi / 6), std::sin(kPi / 6), 0},
                                     Vec3{-std::sin(kPi / 6) * std::cos(0.4), std::cos(kPi / 6) * std::cos(0.4), std::sin(0.4)},
                                     Vec3{std::sin(kPi / 6) * std::sin(0.4), -std::cos(kPi / 6) * std::sin(0.4), std::cos(0.4)}};

// One block to write and what to expect of it beyond what the expectations derive by themselves.
// The later fields have defaults, so an entry stops at the last one it needs; an entry that sets
// tags has to spell out the options and text_angle before them.
struct Case {
  const char* name;
  // The colours may be left empty or shorter than the block: slots past the end keep the colour
  // that the expectations gave them.
  std::function<void(Test_block&, std::vector<int>& colours)> build;  // colours: per made slot, -1 none
  // Null leaves the options at their defaults, apart from the number form that the test sets.
  std::function<void(c4rt::Options&)> options = nullptr;
  bool text_angle = false;
  // Tags expected where the writer shortens them: slot to TAG.
  std::vector<std::pair<int, std::string>> tags = {};
};

// The builders run after this function has returned, so the lambdas capture its local poles and
// grid makers by value; a capture by reference would dangle. Slots count from the design that the
// test adds first, which makes the first entity of a case slot 1.
std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"point", [](Test_block& b, std::vector<int>&) { c4w::add_point(b, {1.5, -2.25, 1e3}); }});
  // The same two ends in either order: a line that came back with its ends swapped would show in
  // one of them.
  c.push_back({"line both ways", [](Test_block& b, std::vector<int>&) {
                 c4w::add_line(b, {1, 2, 3}, {10, -4, 6});
                 c4w::add_line(b, {10, -4, 6}, {1, 2, 3});
               }});
  c.push_back({"polyline", [](Test_block& b, std::vector<int>&) {
                 c4w::add_string(b, {{{1, 2, 3}, {4, 2, 3}, {4, 6, 3}, {-2, 6, 9}}});
               }});
  // Each inner list is one member of the string, and the second starts where the first ends, here
  // at 5, 0, 0. Two points make a line, three or more a polyline.
  c.push_back({"line then polyline", [](Test_block& b, std::vector<int>&) {
                 c4w::add_string(b, {{{0, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {5, 5, 0}, {0, 5, 5}}});
               }});
  c.push_back({"polyline then line", [](Test_block& b, std::vector<int>&) {
                 c4w::add_string(b, {{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, {{5, 5, 0}, {7, 8, 9}}});
               }});
  c.push_back({"hidden polyline on layer 12", [](Test_block& b, std::vector<int>&) {
                 c4w::Look look = c4w::hidden();
                 look.layer = 12;
                 c4w::add_string(b, {{{1, 1, 1}, {2, 1, 1}, {2, 3, 1}}}, look);
               }});
  // Both ends lie past a full turn. The arc covers the points at 10 to 20 degrees, a sweep of 10
  // degrees, and must not come back as its complement of 350.
  c.push_back({"arc from 370 to 380 degrees", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'a', {5, 6, 7}, {1, 0, 0}, {0, 0.6, 0.8}, 0, 12.5, 0, 370 * kDegree, 380 * kDegree);
               }});
  // The range starts below zero and crosses it: from -1 to 2.5 radians, a sweep of 3.5, which is
  // more than half a turn.
  c.push_back({"arc before its start turn", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'a', {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 3, 0, -1.0, 2.5);
               }});
  c.push_back({"ellipse, major axis first", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'e', {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 0.3, 20, 10, 0.2, 2.5);
               }});
  // As the case before with the lengths 10 and 20 swapped, so the longer axis is the second one.
  // The range stays 0.2 to 2.5, so a writer that reorders the axes has to move the parameters with
  // them.
  c.push_back({"ellipse, minor axis first", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'e', {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 0.3, 10, 20, 0.2, 2.5);
               }});
  // A circle in the form of an ellipse: neither axis is the major one, yet the turn of 0.7 still
  // decides where the range 0.1 to 1.0 lies.
  c.push_back({"ellipse of equal axes", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'e', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.7, 8, 8, 0.1, 1.0);
               }});
  // The parabola has a single length, so the second is 0. The range runs through parameter 0 and
  // covers both branches.
  c.push_back({"parabola", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'p', {4, 0, -1}, {0, 1, 0}, {1, 0, 0}, 0.25, 2, 0, -1, 3);
               }});
  c.push_back({"hyperbola", [](Test_block& b, std::vector<int>&) {
                 c4w::add_conic(b, 'h', {0, 3, 0}, {1, 0, 0}, {0, 0, 1}, -0.2, 5, 3, -1, 1.2);
               }});
  c.push_back({"plane", [](Test_block& b, std::vector<int>&) {
                 c4w::add_plane(b, {1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1});
               }});
  // The first two directions are the same in both systems and their cross product is 0, 0, 1. The
  // third direction agrees with it in RIGHT and is opposite in LEFT, so only its sign tells the
  // hands apart.
  c.push_back({"axis systems of both hands", [](Test_block& b, std::vector<int>&) {
                 c4w::add_axis(b, "RIGHT", {10, 20, 30}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
                 c4w::add_axis(b, "LEFT", {-1, 0, 5}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1});
               }});
  // The same block is built twice; only the environment variable that the test sets from
  // text_angle differs.
  for (bool angle : {false, true}) {
    c.push_back({angle ? "texts in the text-angle mode" : "texts",
                 [](Test_block& b, std::vector<int>&) {
                   c4w::add_dimension_text(b, {"ONE LINE"}, {3, 4, 5}, 2, 1.5, 0, kFlat, 900);
                   c4w::add_dimension_text(b, {"FIRST", "SECOND", "THIRD"}, {-3, 4, 5}, 2, 1.5, 0.5, kTurned, 901);
                   c4w::add_text(b, {"PLAIN", "TEXT"}, {7, 8, 9}, 3, 1.25);
                 },
                 nullptr, angle});
  }
  c.push_back({"a point with its text", [](Test_block& b, std::vector<int>&) {
                 c4w::add_point(b, {1, 1, 1});
                 // The point is tied to its text by the shared identifier 777. The index means the
                 // entity added last, so this has to come before the text is added.
                 b[b.count() - 1].he_id = 777;
                 c4w::add_dimension_text(b, {"LABEL"}, {2, 3, 4}, 2, 1.5, 0, kFlat, 777);
               }});
  c.push_back({"layers 0, 254 and 300", [](Test_block& b, std::vector<int>&) {
                 c4w::add_point(b, {0, 0, 0}, c4w::on_layer(0));
                 c4w::add_point(b, {1, 0, 0}, c4w::on_layer(254));
                 c4w::add_point(b, {2, 0, 0}, c4w::on_layer(300));
                 c4w::add_line(b, {0, 0, 0}, {1, 1, 1}, c4w::on_layer(300));
               }});
  c.push_back({"hidden", [](Test_block& b, std::vector<int>&) {
                 const Look hidden = c4w::hidden();
                 c4w::add_point(b, {1, 2, 3}, hidden);
                 c4w::add_line(b, {0, 0, 0}, {5, 0, 0}, hidden);
                 c4w::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 0, kPi, hidden);
                 c4w::add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, hidden);
                 c4w::add_dimension_text(b, {"HIDDEN"}, {0, 0, 0}, 2, 1.5, 0, kFlat, 950, hidden);
               }});
  c.push_back({"colours of systems 0, 5, 9 and 100", [](Test_block& b, std::vector<int>& colours) {
                 // The systems' codes named in the colour table: system 0 code 5 and
                 // system 5 code 4 are red (2), system 9's blue is 4, RGB 250, 5, 3
                 // is within 8 of red and 128, 128, 128 of the grey 13.
                 struct Colour {
                   int system, value, index;
                 };
                 // Each row is the system, the value in that system and the number in the default
                 // table whose RGB must come back.
                 const Colour list[] = {{0, 5, 2}, {0, 10, 110}, {5, 4, 2}, {5, 15, 15}, {9, 0x0000FF, 4},
                                        {100, (250 << 16) | (5 << 8) | 3, 2}, {100, 0x808080, 13}};
                 double x = 0;
                 for (const Colour& k : list) {
                   c4w::add_point(b, {x++, 0, 0}, c4w::coloured(k.system, k.value));
                   // Slots without an expected colour, such as the design's, are filled with -1,
                   // and the last element then belongs to the point just added. After the first
                   // point the block counts 2, so the list is -1 and the RGB of that point.
                   colours.resize(static_cast<std::size_t>(b.count()), -1);
                   colours.back() = default_rgb(k.index);
                 }
               }});
  // The first two points share one colour that the table has to take in, and both must read back
  // as its 4-bit form. The third is pure red, for which the default entry 2 is expected even with
  // the override on.
  c.push_back({"colours stored in the model's table",
               [](Test_block& b, std::vector<int>& colours) {
                 c4w::add_point(b, {0, 0, 0}, c4w::coloured(100, (10 << 16) | (200 << 8) | 30));
                 c4w::add_point(b, {1, 0, 0}, c4w::coloured(100, (10 << 16) | (200 << 8) | 30));
                 c4w::add_point(b, {2, 0, 0}, c4w::coloured(9, 0xFF0000));
                 colours.resize(static_cast<std::size_t>(b.count()), -1);
                 // The three points are the last three slots, so counting from the end stays right
                 // whatever was added before them.
                 colours[colours.size() - 3] = colours[colours.size() - 2] = stored_rgb(10, 200, 30);
                 colours.back() = default_rgb(2);
               },
               [](c4rt::Options& o) { o.override_colour = true; }});
  c.push_back({"tags of 8, 11 and 90 characters",
               [](Test_block& b, std::vector<int>&) {
                 c4w::add_point(b, {0, 0, 0}, c4w::tagged("bracket1"));
                 c4w::add_line(b, {0, 0, 0}, {1, 0, 0}, c4w::tagged("Edge_number"));
                 // 80 letters and 10 blanks, 90 characters in all: without the blanks it fits 80
                 // and nothing else is removed.
                 c4w::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 0, 1,
                                c4w::tagged(std::string(80, 'a') + std::string(10, ' ')));
                 // 8 characters and 82 x make 90. Without the three blanks 87 are left, without
                 // the underscore 86, and the cut to 80 keeps ABCD and 76 of the X.
                 c4w::add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c4w::tagged("a b c_d " + std::string(82, 'x')));
               },
               nullptr, false,
               // 90 characters: its ten trailing blanks go; or its blanks, then
               // its underscores, then it is cut to 80.
               {{3, std::string(80, 'A')}, {4, "ABCD" + std::string(76, 'X')}}});
  // The entities carry tags in the block, but with tag_names off the expectations are made for
  // counted identifiers instead.
  c.push_back({"counted identifiers without tag names",
               [](Test_block& b, std::vector<int>&) {
                 c4w::add_point(b, {0, 0, 0}, c4w::tagged("kept out"));
                 c4w::add_line(b, {0, 0, 0}, {1, 0, 0}, c4w::tagged("kept out"));
               },
               [](c4rt::Options& o) { o.tag_names = false; }});
  // Curves: each comes back as the same shape; rational ones within the
  // segment tolerance of the model (its dimension 10,000 x 1e-7).
  using Poles = std::vector<std::array<double, 4>>;
  // Each pole is x, y, z and weight; with all weights 1 the curve is polynomial.
  const Poles six = {{{0, 0, 0, 1}}, {{10, 5, 0, 1}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1}},
                     {{50, 3, 0, 1}}};
  auto loose = [](c4rt::Options& o) { o.shape_tolerance = 1e-3; };
  c.push_back({"Bezier curve", [](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'z', 3, {{{1, 2, 3, 1}}, {{5, 9, 3, 1}}, {{12, -4, 6, 1}}, {{20, 0, 0, 1}}});
               }});
  // No knots are given for this kind. The two zeros hold the place of the trim limits so that the
  // look can follow.
  c.push_back({"uniform B-spline of degree 3 and 6 poles", [six](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 's', 3, six, {}, false, 0, 0, c4w::on_layer(17));
               }});
  // Knot lists here hold each end knot as often as the degree, not once more, so their length is
  // poles + degree - 1: 6 + 3 - 1 = 8. The double knot at 0.4 leaves a cubic with a continuous
  // first derivative only.
  c.push_back({"B-spline with a double inner knot, hidden", [six](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, six, {0, 0, 0, 0.4, 0.4, 1, 1, 1}, false, 0, 0, c4w::hidden());
               }});
  // The knots span 0 to 3, so the trim cuts into the first and the last of the three spans and
  // leaves the middle one whole.
  c.push_back({"B-spline trimmed inside its range", [six](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, six, {0, 0, 0, 1, 2, 3, 3, 3}, false, 0.5, 2.25);
               }});
  c.push_back({"B-spline trimmed 1e-6 and 1e-3 outside its range", [six](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, six, {0, 0, 0, 1, 2, 3, 3, 3}, false, -1e-6, 3 + 1e-3);
               }});
  // A quarter circle of radius 10 about the origin: the middle weight is the cosine of 45 degrees,
  // which puts the point at parameter 0.5 at 7.071, 7.071. Nurbs is off here, so the curve comes
  // back as an approximation and needs the loose tolerance.
  c.push_back({"rational quadratic arc", [](Test_block& b, std::vector<int>&) {
                 const double h = std::sqrt(0.5);
                 c4w::add_pcurve(b, 'n', 2, {{{10, 0, 0, 1}}, {{10, 10, 0, h}}, {{0, 10, 0, 1}}}, {0, 0, 1, 1}, true);
               }, loose});
  c.push_back({"rational curve with all weights 1, nurbs on", [six](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, six, {0, 0, 0, 1, 2, 3, 3, 3}, true);
               }, [](c4rt::Options& o) { o.nurbs = true; }});
  // The weight function is 1 - 1.05 * B1, where B1 is the second cubic Bernstein polynomial, at
  // most 4/9. It stays above 0.53, so the curve is finite over its whole range in spite of the
  // negative weight.
  c.push_back({"rational curve with a negative weight, nurbs on", [](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, {{{0, 0, 0, 1}}, {{10, 5, 0, -0.05}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}},
                                 {0, 0, 0, 1, 1, 1}, true);
               }, [](c4rt::Options& o) { o.nurbs = true; o.shape_tolerance = 1e-2; }});
  // With nurbs a rational curve is its own element: the same curve exactly.
  auto nurbs = [](c4rt::Options& o) { o.nurbs = true; };
  const Poles weighted = {{{0, 0, 0, 1}}, {{10, 5, 0, 2}}, {{20, -5, 2, 0.5}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1.5}},
                          {{50, 3, 0, 1}}};
  c.push_back({"rational curve as a rational element, nurbs on", [weighted](Test_block& b, std::vector<int>&) {
                 c4w::add_pcurve(b, 'n', 3, weighted, {0, 0, 0, 1, 2, 3, 3, 3}, true, 0, 0, c4w::on_layer(21));
               }, nurbs});
  c.push_back({"trimmed rational arc as a rational element, hidden, nurbs on", [](Test_block& b, std::vector<int>&) {
                 const double h = std::sqrt(0.5);
                 c4w::add_pcurve(b, 'n', 2, {{{10, 0, 0, 1}}, {{10, 10, 0, h}}, {{0, 10, 0, 1}}}, {0, 0, 1, 1}, true,
                                 0.2, 0.9, c4w::hidden());
               }, nurbs});
  // Surfaces: the patches read back as the same surface at a grid of
  // points (the breakpoints are evenly spaced, so the ranges match).
  using Rows = std::vector<std::vector<std::array<double, 4>>>;
  // Poles in nr rows of nc columns, x growing by 10 per column, all weights 1. Open grids are a
  // wavy sheet; closed ones put the rows on a circle of radius 20 about the x axis, 1.2 radians
  // apart.
  auto grid = [](int nc, int nr, bool closed_v) {
    Rows rows;
    for (int r = 0; r < nr; ++r) {
      std::vector<std::array<double, 4>> row;
      // The last row of a closed grid repeats the first exactly. With 6 rows the angles are 0,
      // 1.2, 2.4, 3.6, 4.8 and 0 again; going on to 6.0 would leave the surface open.
      const int rr = closed_v && r == nr - 1 ? 0 : r;
      for (int q = 0; q < nc; ++q)
        row.push_back({q * 10.0, closed_v ? 20 * std::cos(rr * 1.2) : rr * 8.0,
                       closed_v ? 20 * std::sin(rr * 1.2) : std::sin(q + 0.5 * rr) * 4, 1});
      rows.push_back(row);
    }
    return rows;
  };
  auto relative = [](c4rt::Options& o) { o.shape_tolerance = 1e-11; };
  c.push_back({"constraints of codes 0, 10 and 111, hidden on a layer",
               [](Test_block& b, std::vector<int>&) {
                 // The three codes differ in what they carry: code 0 has no direction, code 10 has
                 // one, and code 111 has two and a value. The directions are unit vectors.
                 c4w::add_cst(b, {{{0, 0, 0}, 0, 0}, {{5, 1, -2}, 1, 10, {{0, 0.6, 0.8}}},
                                  {{10, 3, 1}, 2, 111, {{1, 0, 0}, {0, -1, 0}}, 0.125}});
                 c4w::Look look = c4w::hidden();
                 look.layer = 7;
                 c4w::add_cst(b, {{{1, 2, 3}, 0, 111, {{0, 0, 1}, {0.6, 0, 0.8}}, -4.5}, {{4, 5, 6}, 0, 0}}, 1, look);
               }});
  c.push_back({"Bezier patch", [grid](Test_block& b, std::vector<int>&) { c4w::add_psurface(b, 'z', 3, 3, grid(4, 4, false)); },
               relative});
  // 7 poles at degree 3 give 7 - 3 = 4 spans in each direction.
  c.push_back({"B-spline surface of 4 x 4 patches, on a layer",
               [grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 's', 3, 3, grid(7, 7, false), {}, {}, c4w::on_layer(33));
               },
               relative});
  // The degrees differ, 2 in u and 3 in v, and so do the spans, 2 and 3, so a mix-up of the two
  // directions would show.
  c.push_back({"surface closed in v, hidden",
               [grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 2, 3, grid(4, 6, true), {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 3, 3, 3},
                                   c4w::hidden());
               },
               relative});
  // A rational grid: the weights of the second and third columns raised.
  auto weighted_grid = [grid](int nc, int nr) {
    Rows rows = grid(nc, nr, false);
    // The first and last columns keep weight 1. Those between get 1.5 in even rows and 1.75 in odd
    // ones, so the weight varies in both directions; a grid of 5 columns has its fourth raised
    // too.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t q = 1; q + 1 < rows[r].size(); ++q) rows[r][q][3] = 1.5 + 0.25 * static_cast<double>(r % 2);
    return rows;
  };
  c.push_back({"rational surface as a rational element, on a layer, nurbs on",
               [weighted_grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 2, 3, weighted_grid(4, 5), {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2},
                                   c4w::on_layer(40), true);
               },
               [](c4rt::Options& o) { o.nurbs = true; o.shape_tolerance = 1e-11; }});
  // The surface is flagged rational although its weights are all 1, the counterpart of the curve
  // case above.
  c.push_back({"rational surface with all weights 1, nurbs on",
               [grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 2, 3, grid(4, 5, false), {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, {}, true);
               },
               [](c4rt::Options& o) { o.nurbs = true; o.shape_tolerance = 1e-11; }});
  // Without nurbs a rational surface is fitted by polynomial patches within
  // the segment tolerance (its breakpoints evenly spaced), at the degrees
  // of the table or, with surfopt, at the degrees its tolerance needs at
  // the fitted samples (between them a few times more).
  c.push_back({"rational surface as polynomial patches",
               [weighted_grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 2, 3, weighted_grid(4, 5), {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, {}, true);
               },
               [](c4rt::Options& o) { o.shape_tolerance = 1e-4; }});
  // The tolerance checked is twice the surfopt value, because surfopt bounds the error at the
  // fitted samples and the comparison also looks between them.
  c.push_back({"rational surface as polynomial patches within surfopt 0.001",
               [weighted_grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 3, 3, weighted_grid(5, 5), {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2},
                                   c4w::hidden(), true);
               },
               [](c4rt::Options& o) { o.surfopt = 1e-3; o.shape_tolerance = 2e-3; }});
  // A u knot held beyond the degree: the second of the two pole columns
  // that meet there goes with it.
  c.push_back({"surface with a u knot beyond its degree",
               [grid](Test_block& b, std::vector<int>&) {
                 Rows rows = grid(6, 3, false);
                 // The knot 1 is held three times at degree 2, so the surface falls into two
                 // pieces, the first ending on column 2 and the second starting on column 3.
                 // Making these columns equal closes the gap: without it x would jump from 20 to
                 // 30 at u = 1.
                 for (auto& row : rows) row[3] = row[2];
                 c4w::add_psurface(b, 'n', 2, 1, rows, {0, 0, 1, 1, 1, 2, 2}, {0, 1, 2});
               },
               relative});
  // The knots 0 to 4 written out give the same 4 x 4 spans as the uniform surface above, here
  // written with shade_surf on.
  c.push_back({"shaded surface of 4 x 4 patches",
               [grid](Test_block& b, std::vector<int>&) {
                 c4w::add_psurface(b, 'n', 3, 3, grid(7, 7, false), {0, 0, 0, 1, 2, 3, 4, 4, 4},
                                   {0, 0, 0, 1, 2, 3, 4, 4, 4}, c4w::on_layer(12));
               },
               [](c4rt::Options& o) {
                 o.shade_surf = true;
                 o.shape_tolerance = 1e-11;
               }});
  return c;
}

// The parameter is the number form: true for MVS, false for AIX.
class Round_trip_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {};

// For each case the block is built, its expectations are taken from the block itself and corrected
// by the case, and only then is it written, read and compared. Failures after the read do not stop
// the loop, so one run reports on all cases.
TEST_P(Round_trip_test, EveryEntityReadsBackFromItsElement) {
  const bool mvs = GetParam();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that the settings of one case end with it.
    Scoped_env env;
    env.assign("VX_CATIAV4_USE_TEXT_ANGLE", c.text_angle ? "1" : nullptr);
    // The curves' own elements: the preparation's arcs made of circular
    // pcurves are tested with the preparation.
    env.assign("VX_DONT_CONVERT_PCURVES_TO_ARCS", "1");
    Test_block b;
    // The design goes in before the case's entities; the slot numbers in the tags of a case rely
    // on this.
    c4w::add_design(b);
    std::vector<int> colours;
    c.build(b, colours);
    c4rt::Options options;
    options.mvs = mvs;
    // The case changes the options before the expectations are made, since these depend on them as
    // much as the writing does.
    if (c.options) c.options(options);
    std::vector<c4rt::Expectation> expected = c4rt::expectations(*b.block(), options);
    // Without expectations the comparison would have nothing to find wrong and the case would pass
    // unseen. Stopping here leaves nothing to free, as the second block is not yet made.
    ASSERT_FALSE(expected.empty());
    for (c4rt::Expectation& e : expected) {
      // The slot is checked against the length because most cases leave the list empty. Inside the
      // list a -1 is copied as well and means that no colour is given.
      if (static_cast<std::size_t>(e.slot) < colours.size()) e.colour = colours[static_cast<std::size_t>(e.slot)];
      for (const auto& [slot, tag] : c.tags)
        if (e.slot == slot) e.tag = tag;
    }
    GCO_block_struct read{nullptr, 0, 0, 1};
    // A failed write or read is recorded without leaving the test, so the differences are still
    // listed and the block is still freed.
    EXPECT_EQ(c4rt::write_and_read(*b.block(), temp_path("round_trip.model"), options, read), 0);
    const std::vector<std::string> differences = c4rt::compare(expected, *b.block(), read);
    // All differences are joined into one message, so a failure shows every entity that changed
    // and not just the first.
    std::string text;
    for (const std::string& d : differences) text += d + "\n";
    EXPECT_TRUE(differences.empty()) << text;
    free_gco_block(&read);
  }
}

// The names become the last part of the test names, as in
// Forms/Round_trip_test.EveryEntityReadsBackFromItsElement/Mvs, and have to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Forms, Round_trip_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

}  // namespace
