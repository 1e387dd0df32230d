// Points, fills and bolt circles (uf_drafting_point_aids.h), kept as
// centrelines are (nx_centerlines.h).
#include <cmath>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_point_aids.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/store/store_checks.h"

namespace {

// Counts every point of an aid, the centre of a bolt circle included.
constexpr int most_points = 1000;

bool bolt_circle(int subtype) {
  return subtype == UF_draft_full_bolt_circle_subtype || subtype == UF_draft_part_bolt_circle_subtype;
}
bool fill(int subtype) { return subtype == UF_draft_area_fill_subtype || subtype == UF_draft_solid_fill_subtype; }

// In a bolt circle the first point is the centre, so a full one needs at least one hole and a
// partial one two. A fill needs three corners, an offset centre point exactly two points, and the
// rest one.
bool count_ok(int subtype, int n) {
  if (n < 1 || n > most_points) return false;
  if (fill(subtype)) return n >= 3;
  if (subtype == UF_draft_full_bolt_circle_subtype) return n >= 2;
  if (subtype == UF_draft_part_bolt_circle_subtype) return n >= 3;
  if (subtype == UF_draft_offset_center_point_subtype) return n == 2;
  return n == 1;
}

void add_line(std::vector<double>& segments, double x0, double y0, double x1, double y1) {
  segments.insert(segments.end(), {x0, y0, x1, y1});
}

// The two arms of a centre mark of half size s at c, along the plane's X
// and Y turned to (cos, sin) `turn`.
void centre_mark(const double c[2], double s, const double turn[2], std::vector<Nx_centerline_piece>& pieces) {
  // The second arm is the first turned a quarter. With c at (0, 0), s = 2 and turn (1, 0), they
  // run from (-2, 0) to (2, 0) and from (0, -2) to (0, 2).
  Nx_centerline_piece h, v;
  const double cx = s * turn[0], cy = s * turn[1];
  add_line(h.segments, c[0] - cx, c[1] - cy, c[0] + cx, c[1] + cy);
  add_line(v.segments, c[0] + cy, c[1] - cx, c[0] - cy, c[1] + cx);
  pieces.push_back(h);
  pieces.push_back(v);
}

}  // namespace

bool nx_point_aid_subtype(int subtype) {
  return subtype == UF_draft_intersection_subtype || subtype == UF_draft_target_point_subtype || fill(subtype) ||
         bolt_circle(subtype) || subtype == UF_draft_offset_center_point_subtype ||
         subtype == UF_draft_draft_point_subtype;
}

// r holds the size and then x, y, z for each point, so 7 reals mean two points. The test for at
// least one real comes first because reals is unsigned and reals - 1 would wrap at 0.
int nx_check_point_aid_values(int subtype, const double* r, std::size_t reals) {
  if (!nx_point_aid_subtype(subtype) || reals < 1 || (reals - 1) % 3 != 0) return UF_ERR_BAD_VALUE;
  const int n = static_cast<int>((reals - 1) / 3);
  // The size must be above zero; both 0 and a negative size are refused.
  if (!count_ok(subtype, n) || !store_finite(r, reals) || !(r[0] > 0)) return UF_ERR_BAD_VALUE;
  const double* p = r + 1;
  // Only points that coincide exactly fail this; no tolerance is applied.
  auto apart = [&](int a, int b) {
    return std::hypot(p[3 * a] - p[3 * b], p[3 * a + 1] - p[3 * b + 1], p[3 * a + 2] - p[3 * b + 2]) > 0;
  };
  if (bolt_circle(subtype)) {
    // Measured in X and Y alone, unlike `apart`: a hole that differs from the centre only in Z has
    // no direction from it and is refused.
    for (int k = 1; k < n; ++k)
      if (std::hypot(p[3 * k] - p[0], p[3 * k + 1] - p[1]) == 0) return UF_ERR_BAD_VALUE;  // on the centre
  } else if (fill(subtype)) {
    // The modulo also compares the last corner with the first. Only neighbours are compared, so an
    // outline may return to an earlier corner.
    for (int k = 0; k < n; ++k)
      if (!apart(k, (k + 1) % n)) return UF_ERR_BAD_VALUE;
  } else if (subtype == UF_draft_offset_center_point_subtype) {
    if (!apart(0, 1)) return UF_ERR_BAD_VALUE;
  }
  return 0;
}

void nx_point_aid_pieces(int subtype, double s, const std::vector<double>& q, const double turn[2],
                         std::vector<Nx_centerline_piece>& pieces) {
  // q holds x, y pairs, not the triples checked above. Some cases assign `pieces` and others
  // append to it, so the caller should pass it empty.
  const int n = static_cast<int>(q.size() / 2);
  const double c[2] = {q[0], q[1]};
  switch (subtype) {
    case UF_draft_intersection_subtype: {
      // Along the diagonals of the plane's X and Y as the view turns them.
      Nx_centerline_piece a, b;
      // The sum and the difference of the turned X and Y arms. With s = 2 and turn (1, 0) they are
      // (2, 2) and (2, -2), so each diagonal reaches s times the root of 2 from the centre.
      const double up[2] = {s * (turn[0] - turn[1]), s * (turn[1] + turn[0])};
      const double down[2] = {s * (turn[0] + turn[1]), s * (turn[1] - turn[0])};
      add_line(a.segments, c[0] - up[0], c[1] - up[1], c[0] + up[0], c[1] + up[1]);
      add_line(b.segments, c[0] - down[0], c[1] - down[1], c[0] + down[0], c[1] + down[1]);
      pieces = {a, b};
      return;
    }
    case UF_draft_target_point_subtype: {
      Nx_centerline_piece ring;
      ring.arc = true;
      ring.centre[0] = c[0];
      ring.centre[1] = c[1];
      // Half the arm length, so the cross stands out of the ring: s = 4 gives a ring of radius 2
      // with arms of 4.
      ring.radius = s / 2;
      ring.start = 0;
      ring.end = 2 * M_PI;
      // The ring has to be assigned before centre_mark appends the arms, or the assignment would
      // drop them.
      pieces = {ring};
      centre_mark(c, s, turn, pieces);
      return;
    }
    case UF_draft_area_fill_subtype:
    case UF_draft_solid_fill_subtype: {
      Nx_centerline_piece boundary;
      for (int k = 0; k < n; ++k) {
        // Wraps round to close the outline: a triangle gives 0-1, 1-2 and 2-0. Both fills yield
        // this boundary alone.
        const int next = (k + 1) % n;
        add_line(boundary.segments, q[2 * k], q[2 * k + 1], q[2 * next], q[2 * next + 1]);
      }
      pieces.push_back(boundary);
      return;
    }
    case UF_draft_full_bolt_circle_subtype:
    case UF_draft_part_bolt_circle_subtype: {
      // The first hole alone sets the radius, and the marks of the others are moved onto that
      // circle. With the centre at (0, 0) and a first hole at (3, 4) the radius is 5, so a hole at
      // (0, 6) is marked at (0, 5).
      const double r = std::hypot(q[2] - c[0], q[3] - c[1]);
      auto angle_of = [&](int k) { return std::atan2(q[2 * k + 1] - c[1], q[2 * k] - c[0]); };
      const Nx_centerline_piece arc =
          nx_circle_through_points(c, q.data(), n, subtype == UF_draft_full_bolt_circle_subtype, s);
      pieces.push_back(arc);
      for (int k = 1; k < n; ++k) {
        // The hole on the circle through the first, at its angle.
        const double u[2] = {std::cos(angle_of(k)), std::sin(angle_of(k))};
        const double h[2] = {c[0] + r * u[0], c[1] + r * u[1]};
        Nx_centerline_piece marks;
        // One line along the radius and, next, one along the tangent. These marks follow the
        // hole's angle and not `turn`, so for the hole marked at (0, 5) with s = 1 they run (0, 4)
        // to (0, 6) and (1, 5) to (-1, 5).
        add_line(marks.segments, h[0] - s * u[0], h[1] - s * u[1], h[0] + s * u[0], h[1] + s * u[1]);
        add_line(marks.segments, h[0] + s * u[1], h[1] - s * u[0], h[0] - s * u[1], h[1] + s * u[0]);
        pieces.push_back(marks);
      }
      return;
    }
    case UF_draft_offset_center_point_subtype: {
      Nx_centerline_piece link;
      // The cross goes at the second point, and this line ties it back to the first.
      add_line(link.segments, q[2], q[3], c[0], c[1]);
      pieces.push_back(link);
      const double shown[2] = {q[2], q[3]};
      centre_mark(shown, s, turn, pieces);
      return;
    }
    default: centre_mark(c, s, turn, pieces);  // a draft point
  }
}

// Tests nothing itself: count, points and size go on as given, and the status is that of the
// shared centreline creator.
int nx_create_point_aid(int subtype, int point_count, const double points[], double size, tag_t* aid) {
  return nx_add_centerline_record("nx_create_point_aid", true, subtype, point_count, points, size, aid);
}
