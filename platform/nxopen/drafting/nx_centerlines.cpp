// Centrelines (uf_drafting_centerlines.h, nx_centerlines.h).
#include "platform/nxopen/drafting/nx_centerlines.h"

#include <cmath>
#include <cstdio>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Places in the property list after the common two; c_count is the exact number of properties a
// centreline has.
enum { c_subtype = 2, c_reals = 3, c_count = 4 };
constexpr int most_points = 1000;

bool circular(int subtype) {
  return subtype == UF_draft_full_cir_cline_subtype || subtype == UF_draft_part_cir_cline_subtype;
}
bool two_ends(int subtype) {
  return subtype == UF_draft_cylindrical_cline_subtype || subtype == UF_draft_sym_cline_subtype ||
         subtype == UF_draft_sym_cline_2_subtype;
}
// Point aids are stored in the same form but are not counted here, so check_values must sort them
// out before asking.
bool centreline(int subtype) {
  return subtype == UF_draft_center_mark_subtype || subtype == UF_draft_linear_cline_subtype || circular(subtype) ||
         two_ends(subtype);
}

// Whether the count of points suits the subtype.
bool count_ok(int subtype, int n) {
  if (n < 1 || n > most_points) return false;
  // In the circular kinds the first point is the centre. A full circle therefore needs one more
  // point and a partial one at least two, for its start and end.
  if (subtype == UF_draft_center_mark_subtype) return n == 1;
  if (two_ends(subtype)) return n == 2;
  if (subtype == UF_draft_full_cir_cline_subtype) return n >= 2;
  return n >= (subtype == UF_draft_part_cir_cline_subtype ? 3 : 2);
}

// The values are sound: 0 or UF_ERR_BAD_VALUE.
int check_values(int subtype, const double* r, std::size_t reals) {
  // Point aids branch off first because centreline would refuse their subtypes.
  if (nx_point_aid_subtype(subtype)) return nx_check_point_aid_values(subtype, r, reals);
  // The list is one extension and three coordinates per point, so 7 reals mean 2 points. Testing
  // for fewer than 1 first keeps the unsigned reals - 1 from wrapping.
  if (!centreline(subtype) || reals < 1 || (reals - 1) % 3 != 0) return UF_ERR_BAD_VALUE;
  const int n = static_cast<int>((reals - 1) / 3);
  // The extension must be above zero; the negated comparison fails for a NaN as well.
  if (!count_ok(subtype, n) || !store_finite(r, reals) || !(r[0] > 0)) return UF_ERR_BAD_VALUE;
  const double* p = r + 1;
  auto apart = [&](int a, int b) {
    return std::hypot(p[3 * a] - p[3 * b], p[3 * a + 1] - p[3 * b + 1], p[3 * a + 2] - p[3 * b + 2]) > 0;
  };
  if (circular(subtype)) {
    // Only x and y are compared with the centre, so with a centre of (0, 0, 0) the point (0, 0, 5)
    // is refused.
    for (int k = 1; k < n; ++k)
      if (std::hypot(p[3 * k] - p[0], p[3 * k + 1] - p[1]) == 0) return UF_ERR_BAD_VALUE;  // on the centre
  } else if (subtype != UF_draft_center_mark_subtype) {
    // Only the first and last points must differ; neighbours in between may coincide. A centre
    // mark is left out because its single point is both first and last.
    if (!apart(0, n - 1)) return UF_ERR_BAD_VALUE;
  }
  return 0;
}

void add_line(std::vector<double>& segments, double x0, double y0, double x1, double y1) {
  segments.insert(segments.end(), {x0, y0, x1, y1});
}

Nx_centerline_piece line_piece() { return {}; }

// A line across a circle at the angle, from radius r - e to r + e.
Nx_centerline_piece across(const double c[2], double r, double angle, double e) {
  // About (0, 0) with r = 10, e = 2 and angle 0, the line runs from (8, 0) to (12, 0).
  Nx_centerline_piece piece = line_piece();
  const double u[2] = {std::cos(angle), std::sin(angle)};
  add_line(piece.segments, c[0] + (r - e) * u[0], c[1] + (r - e) * u[1], c[0] + (r + e) * u[0], c[1] + (r + e) * u[1]);
  return piece;
}

}  // namespace

// The accessors below index the properties without checks, so an object should pass this before
// they are used on it.
int nx_check_centerline(const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != c_count || p[c_subtype].ints.size() != 1) return UF_ERR_BAD_VALUE;
  return check_values(p[c_subtype].ints[0], p[c_reals].reals.data(), p[c_reals].reals.size());
}

int nx_centerline_subtype(const Store_object& o) { return o.properties[c_subtype].ints[0]; }

// The leading extension is skipped, which requires the list to hold at least that one value.
std::vector<double> nx_centerline_points(const Store_object& o) {
  const auto& r = o.properties[c_reals].reals;
  return {r.begin() + 1, r.end()};
}

// The points in q are expected to correspond one to one with the stored ones; the cases index q by
// what the subtype requires and do not test its length again.
void nx_centerline_pieces(const Store_object& o, const std::vector<double>& q, double scale, const double turn[2],
                          std::vector<Nx_centerline_piece>& pieces) {
  pieces.clear();
  const int subtype = nx_centerline_subtype(o);
  const double e = o.properties[c_reals].reals[0] * scale;
  const int n = static_cast<int>(q.size() / 2);
  // Distinct points in space can fall together when seen in the plane. The direction then falls
  // back to (1, 0) instead of dividing by zero.
  auto unit = [&](int a, int b, double u[2]) {
    const double dx = q[2 * b] - q[2 * a], dy = q[2 * b + 1] - q[2 * a + 1];
    const double l = std::hypot(dx, dy);
    u[0] = l > 0 ? dx / l : 1;
    u[1] = l > 0 ? dy / l : 0;
  };
  switch (subtype) {
    case UF_draft_center_mark_subtype: {
      // Its arms along the plane's axes as the view turns them.
      Nx_centerline_piece h = line_piece(), v = line_piece();
      // The second arm is the first turned by a quarter: with turn (1, 0) and e = 2, h runs from 2
      // left to 2 right of the point and v from 2 below to 2 above.
      const double cx = e * turn[0], cy = e * turn[1];
      add_line(h.segments, q[0] - cx, q[1] - cy, q[0] + cx, q[1] + cy);
      add_line(v.segments, q[0] + cy, q[1] - cx, q[0] - cy, q[1] + cx);
      pieces = {h, v};
      return;
    }
    case UF_draft_linear_cline_subtype: {
      Nx_centerline_piece line = line_piece();
      // Only the two outer ends are lengthened. Points (0, 0), (10, 0), (10, 5) with e = 1 give
      // (-1, 0) to (10, 0) and (10, 0) to (10, 6). With two points both tests apply to the same
      // segment.
      for (int k = 0; k + 1 < n; ++k) {
        double a[2] = {q[2 * k], q[2 * k + 1]}, b[2] = {q[2 * k + 2], q[2 * k + 3]};
        double u[2];
        unit(k, k + 1, u);
        if (k == 0) a[0] -= e * u[0], a[1] -= e * u[1];
        if (k + 2 == n) b[0] += e * u[0], b[1] += e * u[1];
        add_line(line.segments, a[0], a[1], b[0], b[1]);
      }
      pieces.push_back(line);
      return;
    }
    case UF_draft_full_cir_cline_subtype:
    case UF_draft_part_cir_cline_subtype: {
      const double c[2] = {q[0], q[1]};
      const Nx_centerline_piece arc =
          nx_circle_through_points(c, q.data(), n, subtype == UF_draft_full_cir_cline_subtype, e);
      pieces.push_back(arc);
      auto angle_of = [&](int k) { return std::atan2(q[2 * k + 1] - c[1], q[2 * k] - c[0]); };
      // Each mark uses the arc's radius, which comes from the second point. A later point off the
      // circle therefore gets its mark on the circle, at that point's angle.
      for (int k = 1; k < n; ++k) pieces.push_back(across(c, arc.radius, angle_of(k), e));
      return;
    }
    case UF_draft_cylindrical_cline_subtype: return;  // given by its listing
    case UF_draft_sym_cline_subtype:
    case UF_draft_sym_cline_2_subtype: {
      double u[2];
      unit(0, 1, u);
      Nx_centerline_piece axis = line_piece();
      add_line(axis.segments, q[0] - e * u[0], q[1] - e * u[1], q[2] + e * u[0], q[3] + e * u[1]);
      pieces.push_back(axis);
      const double w[2] = {-u[1], u[0]};  // across the axis
      for (int k = 0; k < 2; ++k) {
        Nx_centerline_piece marks = line_piece();
        // Each end gets two strokes of length e, a quarter of e to either side of it. For e = 4,
        // an axis along x and an end at (0, 0), they stand at x = -1 and x = 1 and run from y = -2
        // to 2.
        for (const double side : {-0.25, 0.25}) {
          const double m[2] = {q[2 * k] + side * e * u[0], q[2 * k + 1] + side * e * u[1]};
          add_line(marks.segments, m[0] - e / 2 * w[0], m[1] - e / 2 * w[1], m[0] + e / 2 * w[0], m[1] + e / 2 * w[1]);
        }
        pieces.push_back(marks);
      }
      return;
    }
    default: nx_point_aid_pieces(subtype, e, q, turn, pieces);
  }
}

std::string nx_centerline_details(const Store_object& o) {
  const int subtype = nx_centerline_subtype(o);
  // Centre marks, circular centrelines and point aids have no ends to list.
  if (subtype != UF_draft_linear_cline_subtype && !two_ends(subtype)) return "";
  const std::vector<double> p = nx_centerline_points(o);
  // For a linear centreline with many points only the first and last are listed. The subtraction
  // relies on there being at least one point.
  const std::size_t last = p.size() - 3;
  std::string text;
  for (const std::size_t at : {std::size_t{0}, last})
    for (std::size_t axis = 0; axis < 3; ++axis) {
      char line[96];
      const char* head = axis ? "     " : at == 0 ? "Start" : "End  ";
      // Seventeen significant digits are enough to recover a double exactly. The heads are all
      // five characters wide so that the axis letters line up.
      std::snprintf(line, sizeof line, "%s %c = %.17g\n", head, "XYZ"[axis], p[at + axis]);
      text += line;
    }
  return text;
}

int nx_add_centerline_record(const char* routine, bool point_aid, int subtype, int point_count, const double points[],
                             double extension, tag_t* centerline) {
  // The tag is cleared even before nx_enter, so a caller finds NULL_TAG there after every failure,
  // including a refused entry.
  if (centerline) *centerline = NULL_TAG;
  if (int s = nx_enter(routine)) return s;
  if (!centerline || (point_count > 0 && !points)) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The range is tested before points is read to 3 * point_count. A negative count passes the null
  // test above and is stopped here.
  if (point_count < 1 || point_count > most_points) return UF_ERR_BAD_VALUE;
  // The subtype must belong to the family the calling routine makes, so a centreline routine
  // cannot store a point aid, nor the other way round.
  if (nx_point_aid_subtype(subtype) != point_aid) return UF_ERR_BAD_VALUE;
  std::vector<double> reals = {extension};
  reals.insert(reals.end(), points, points + 3 * point_count);
  // nx_check_centerline runs the same test on stored objects, so values accepted here also pass
  // when they are checked from the store.
  if (int s = check_values(subtype, reals.data(), reals.size())) return s;
  Store_object o;
  o.type = nx_centerline;
  o.properties = {nx_new_display(*part, nx_centerline), nx_text(""), nx_ints({subtype}),
                  nx_reals(reals.data(), static_cast<int>(reals.size()))};
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(*part, tag)) return s;
  *centerline = tag;
  return 0;
}

int nx_create_centerline(int subtype, int point_count, const double points[], double extension, tag_t* centerline) {
  return nx_add_centerline_record("nx_create_centerline", false, subtype, point_count, points, extension, centerline);
}

Nx_centerline_piece nx_circle_through_points(const double c[2], const double* q, int n, bool whole, double run) {
  // The radius is taken from the second point alone; further points contribute only angles. At
  // least two points are therefore needed.
  const double r = std::hypot(q[2] - c[0], q[3] - c[1]);
  auto angle_of = [&](int k) { return std::atan2(q[2 * k + 1] - c[1], q[2 * k] - c[0]); };
  Nx_centerline_piece arc;
  arc.arc = true;
  arc.centre[0] = c[0];
  arc.centre[1] = c[1];
  arc.radius = r;
  if (whole) {
    // A whole circle ignores run, having no ends to extend.
    arc.start = 0;
    arc.end = 2 * M_PI;
  } else {
    const double from = angle_of(1);
    // The end is moved on by whole turns until it lies past the start. From 170 to -170 degrees it
    // becomes 190, an arc of 20 degrees; equal angles give a full turn.
    double to = angle_of(n - 1);
    while (to <= from) to += 2 * M_PI;
    // An arc length over the radius is an angle: a run of 2 on radius 10 adds 0.2 radians at each
    // end. A zero radius adds none, which avoids the division.
    const double turn = r > 0 ? run / r : 0;
    arc.start = from - turn;
    arc.end = to + turn;
  }
  return arc;
}
