// The arrow and symbol primitives of an annotation's custom representation
// stroked as symbol graphics: arrowheads, datum triangles, squares, crosses
// and circles from their position, direction, size and opening angle;
// filled ones as facetted solids when filled arrows are asked for.
#include <cmath>
#include <cstdio>
#include <vector>

#include "catia5/read/annotations/stroked_rep.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "runtime/core/progress.h"

namespace {

// Item type given to each outline and circle made here; filled solids go through add_facet_solid,
// which makes its own item.
constexpr int symbol_item = 3;

// Points are worked out in double and rounded to float only when an outline or triangle list is
// handed to a builder.
struct Pt {
  double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }

// Whether the type's word goes to the info channel whatever the debug.
bool logged(int type) { return !(type >= 14 && type <= 21); }

// The symbol's outline points, their step, its circles (radii about P) and
// its filled triangles.
struct Drawing {
  // With step 1 all the points form one polyline, so consecutive rings in it are also joined to
  // each other; with step 2 each pair of points is a stroke of its own.
  std::vector<Pt> outline;
  int step = 1;
  std::vector<double> circles;
  // Three points per triangle, not yet offset by the level's (u, v).
  std::vector<std::vector<Pt>> fills;  // one add_facet_solid each
};

// Calls point once per ring with the inset m * m_step and the ring number m: count 4 and m_step 1
// give insets 0, 1, 2, 3. The callback appends to d itself.
void nested(Drawing& d, int count, double m_step, auto point) {
  for (int m = 0; m < count; ++m) point(d, m * m_step, m);
}

}  // namespace

const char* stroked_symbol_word(int type) {
  // Indexed directly by the type number, so the order of the words matters; the last index is 32.
  static const char* const words[] = {"NOTUSED",
                                      "CROSS",
                                      "PLUS",
                                      "CONCENTRIC",
                                      "COINCIDENT",
                                      "FULLCIRCLE",
                                      "FULLSQUARE",
                                      "STAR",
                                      "DOT",
                                      "SMALLDOT",
                                      "MISC1",
                                      "MISC2",
                                      "FULLCIRCLE2",
                                      "FULLSQUARE2",
                                      "OPEN_ARROW",
                                      "UNFILLED_ARROW",
                                      "BLANKED_ARROW",
                                      "FILLED_ARROW",
                                      "UNFILLED_CIRCLE",
                                      "BLANKED_CIRCLE",
                                      "FILLED_CIRCLE",
                                      "CROSSED_CIRCLE",
                                      "BLANKED_SQUARE",
                                      "FILLED_SQUARE",
                                      "BLANKED_TRIANGLE",
                                      "FILLED_TRIANGLE",
                                      "MANIPULATOR_SQUARE",
                                      "MANIPULATOR_DIAMOND",
                                      "MANIPULATOR_CIRCLE",
                                      "MANIPULATOR_TRIANGLE",
                                      "DOUBLE_OPEN_ARROW",
                                      "WAVE",
                                      "DOUBLE_FILLED_ARROW"};
  return type >= 0 && type <= 32 ? words[type] : "UNKNOWN";
}

// Works in three stages: the primitive's data gives a frame (P, u, w), the switch on the type
// fills a Drawing in that frame, and the tail turns its outline, circles and fills into graphics
// items. A type with no case leaves the Drawing empty and makes no item.
void stroke_symbol_primitive(Stroked_walk& walk, Stroked_level& level, Stroked_rep_state& state, int i,
                             const CATGraphicPrimitive& gp, int thickness, int line_type) {
  const float* position = nullptr;
  const float* direction = nullptr;
  float size = 0, angle = 0;
  int type = 0, flag = 0;
  // The cast is unchecked, so the caller must already know that gp is a CAT2DSymbolGP.
  static_cast<const CAT2DSymbolGP&>(gp).Get(&position, &direction, &size, &angle, &type, &flag);
  if (!position || !direction) return;
  const bool trace = walk.options.trace();
  if (trace) {
    log_info("%s\n", gp.ClassName());
    log_info("%g, %g  %g, %g %g %g, %d %d\n", position[0], position[1], direction[0], direction[1], size, angle, type,
             flag);
    log_info("Symbol Type: %s\n", stroked_symbol_word(type));
  }
  // A polygon before it drew the symbol.
  if (state.layout.polygon) return;
  if (trace) log_info("Info: Self stoked symbol\n");
  const Pt P{position[0], position[1]};
  const double L = size, M = size / 2.0;
  // N is the half width of an arrow's base, which makes angle half the opening at the tip. Size 8
  // with tan(angle) 0.25 gives N = 2, L8 = 1 and N4 = 0.5.
  const double N = static_cast<float>(size * std::tan(angle));
  const double L8 = size / 8.0, N4 = N / 4;
  // The symbol's frame: u runs from the tip back along its body.
  const float dx = direction[0], dy = direction[1];
  // The vertical direction is handled apart because dy / dx would divide by zero. A zero direction
  // gets 0 here and pi from the next step, the same frame as direction (1, 0).
  float theta = dx == 0 ? (dy > 0 ? -static_cast<float>(CATPI / 2) : dy < 0 ? static_cast<float>(CATPI / 2) : 0.0f)
                        : -std::atan(dy / dx);
  // The arctangent covers only half a turn, so directions with positive dx need the other half.
  // Direction (1, 0) gives theta = pi and u = (-1, 0); (-1, 0) keeps theta at 0 and u = (1, 0).
  if (dx > 0 || std::fabs(dx) < 1e-6f) theta += static_cast<float>(CATPI);
  // An arrow at the start of the rep's first line is its base.
  if (i == 1 && (type == 17 || type == 15)) {
    const CATGraphicPrimitive* first = state.rep->GetGP(0);
    if (first && first->IsAKindOf("CAT2DLineGP")) {
      const std::vector<float>& p = static_cast<const CAT2DLineGP*>(first)->points();
      const float length = std::sqrt(dx * dx + dy * dy);
      // The test asks whether position lies one size along the direction from the line's first
      // point, within 1e-4 in x and y. With the line starting at (0, 0), size 4 and direction (1,
      // 0), position (4, 0) matches. Testing length first keeps the division from meeting zero.
      if (p.size() >= 2 && length > 0 && std::fabs(position[0] - p[0] - size * dx / length) < 1e-4f &&
          std::fabs(position[1] - p[1] - size * dy / length) < 1e-4f) {
        type = type == 17 ? 25 : 24;
        // Turning the frame half round offsets the minus sign on L * u in cases 24 and 25, so the
        // base stays on the line's start: in the example above u becomes (1, 0) and P - L * u is
        // (0, 0).
        theta -= static_cast<float>(CATPI);
      }
    }
  }
  // Both are unit vectors, w being u turned by +90 degrees, so lengths along them are true sizes.
  // This must follow the theta correction above.
  const Pt u{std::cos(theta), -std::sin(theta)}, w{std::sin(theta), std::cos(theta)};
  const Pt A = P + L * u + N * w, B = P + L * u - N * w, Q = P + L8 * u;
  const bool fill = walk.options.fill_arrows != 0;
  Drawing d;
  // The square keeps to the x and y axes whatever the direction. Its corners come in order around
  // it and are not closed, so an outline must repeat the first one.
  const auto corners = [&](double h) {
    return std::vector<Pt>{{P.x - h, P.y - h}, {P.x - h, P.y + h}, {P.x + h, P.y + h}, {P.x + h, P.y - h}};
  };
  switch (type) {
    case 1:
    case 21: {
      // For type 21 the diagonal arms end exactly on the circle: size 4 gives h = 1.414, and h *
      // sqrt(2) = 2 is the radius M.
      const double h = type == 1 ? M : size / (2 * std::sqrt(2.0));
      d.step = 2;
      d.outline = {{P.x - h, P.y - h}, {P.x + h, P.y + h}, {P.x + h, P.y - h}, {P.x - h, P.y + h}};
      if (type == 21) d.circles = {M};
      break;
    }
    case 2:
      d.step = 2;
      d.outline = {{P.x - M, P.y}, {P.x + M, P.y}, {P.x, P.y - M}, {P.x, P.y + M}};
      break;
    case 14:
      d.outline = {A, P, B};
      break;
    case 15:
    case 16:
      d.outline = {P, A, B, P};
      break;
    case 17:
      if (fill) {
        // Three triangles fanned around Q, a point on the axis inside the arrow, together cover
        // the triangle P, A, B.
        d.fills.push_back({Q, A, B, Q, A, P, Q, P, B});
      } else {
        // Without fill the arrow is hatched by four shrinking triangles. For L = 8 and N = 2 the
        // last has its tip 3 from P, its base 5 from P and a half width of 0.5. Each ring closes
        // at its own tip, so the link to the next ring runs along the axis.
        nested(d, 4, L8, [&](Drawing& out, double h, int m) {
          const double e = N - m * N4;
          out.outline.insert(out.outline.end(),
                             {P + h * u, P + (L - h) * u + e * w, P + (L - h) * u - e * w, P + h * u});
        });
      }
      break;
    case 18:
    case 19:
      d.circles = {M};
      break;
    case 20:
      d.circles = {M, 3 * M / 4, M / 2, M / 4};
      break;
    case 22:
      d.outline = corners(M);
      d.outline.push_back(d.outline.front());
      break;
    case 23:
      if (fill) {
        const std::vector<Pt> c = corners(M);
        // Both triangles share the diagonal c[0] to c[2]; each becomes a separate solid.
        d.fills.push_back({c[0], c[1], c[2]});
        d.fills.push_back({c[0], c[2], c[3]});
      } else {
        nested(d, 4, L8, [&](Drawing& out, double h, int) {
          std::vector<Pt> c = corners(h);
          c.push_back(c.front());
          out.outline.insert(out.outline.end(), c.begin(), c.end());
        });
      }
      break;
    case 24: {
      const Pt T0 = P - L * u;
      d.outline = {P, T0 - N * w, T0 + N * w, P};
      break;
    }
    case 25: {
      const Pt B1 = P - L * u - N * w, B2 = P - L * u + N * w;
      if (fill) {
        d.fills.push_back({Q, B1, B2, Q, B1, P, Q, P, B2});
      } else {
        nested(d, 4, L8, [&](Drawing& out, double h, int m) {
          const double e = N - m * N4;
          out.outline.insert(out.outline.end(),
                             {P - h * u, P - (L - h) * u - e * w, P - (L - h) * u + e * w, P - h * u});
        });
      }
      break;
    }
    case 30:
    case 32: {
      // D, the second arrow's tip, is the middle of the first arrow's base, so the pair is 2 * L
      // long.
      const Pt C = P + 2 * L * u + N * w, D = P + L * u, E = P + 2 * L * u - N * w;
      if (type == 30) {
        d.step = 2;
        d.outline = {A, P, P, B, C, D, D, E};
      } else if (fill) {
        d.fills.push_back({A, P, B});
        d.fills.push_back({C, D, E});
      } else {
        for (int back = 0; back < 2; ++back)
          nested(d, 4, L / 16, [&](Drawing& out, double h, int m) {
            // o moves the second set of rings back by one arrow length; the same formula then
            // serves both arrows.
            const double e = N - m * N4, o = back * L;
            out.outline.insert(out.outline.end(), {P + (o + h) * u, P + (o + L - h) * u + e * w,
                                                   P + (o + L - h) * u - e * w, P + (o + h) * u});
          });
      }
      break;
    }
    default:
      break;
  }
  // The type may have been changed to 24 or 25 above, so a converted arrow is logged under its new
  // word, even though types 15 and 17 are not logged here.
  if (logged(type)) log_info("Symbol Type: %s\n", stroked_symbol_word(type));
  if (!d.outline.empty()) {
    if (trace) log_info("Ngraphics %d\n", walk.record->ngraphics);
    std::vector<float> points;
    for (const Pt& p : d.outline) {
      points.push_back(static_cast<float>(p.x));
      points.push_back(static_cast<float>(p.y));
    }
    add_stroked_polyline(walk, d.step, static_cast<int>(d.outline.size()), points.data(), level.u, level.v,
                         state.colour, thickness, line_type, level.depth + 1, symbol_item);
  }
  // The level's offset is added to the centre here because add_stroked_arc takes no offset, unlike
  // the polyline and solid builders.
  for (double radius : d.circles)
    add_stroked_arc(walk, P.x + level.u, P.y + level.v, radius, 0, 2 * CATPI, state.colour, thickness, line_type,
                    symbol_item, level.depth + 1);
  for (const std::vector<Pt>& triangles : d.fills) {
    std::vector<float> points;
    for (const Pt& p : triangles) {
      points.push_back(static_cast<float>(p.x));
      points.push_back(static_cast<float>(p.y));
    }
    // Mode 1 reads the points as independent triangles, which is why the fills repeat shared
    // corners.
    add_facet_solid(walk, false, level.depth, level.u, level.v, state.colour, 1, static_cast<int>(triangles.size()),
                    points.data());
  }
}
