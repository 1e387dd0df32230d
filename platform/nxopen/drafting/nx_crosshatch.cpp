// Crosshatches: boundaries chained and checked, their lines computed by the
// even-odd rule and kept, read back and checked in the part file
// (uf_drafting_xhatch.h, nx_crosshatch.h).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_crosshatch.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

constexpr int chords_per_curve = 64;
constexpr long most_segments = 100000;
constexpr int most_boundaries = 10000;
// Places in the two preference arrays. Creation reads them and nx_crosshatch_preferences writes
// the stored values back to the same places, so the two must share these constants.
enum { material_at = 31, colour_at = 67, density_at = 68 };
enum { angle_at = 11, distance_at = 12, tolerance_at = 13 };

// The array is wrapped in a struct so that points can be copied and held in a vector.
struct P3 {
  double v[3];
};

double gap(const P3& a, const P3& b) {
  return std::hypot(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]);
}

// The chord points of a curve from its start to its end.
std::vector<P3> points_of(const Nx_curve& curve) {
  // A line is exact with its two ends; other kinds become 64 chords, that is 65 points, spaced
  // evenly in the curve's parameter and not in length.
  const int n = curve.kind == nx_line ? 1 : chords_per_curve;
  std::vector<P3> points(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    const double t = curve.limits[0] + (curve.limits[1] - curve.limits[0]) * k / n;
    nx_curve_eval(curve, t, 0, points[static_cast<std::size_t>(k)].v, nullptr);
  }
  return points;
}

// Chains one boundary's curves into a closed polygon, from the first curve
// (run forwards, or backwards when `turned`), taking next whichever unused
// curve has an end within the tolerance of the chain's end, either way
// round: true with it, false when the chain breaks or does not close.
bool chain_from(const std::vector<std::vector<P3>>& curves, double tol, bool turned, std::vector<P3>& polygon) {
  polygon = curves[0];
  if (turned) std::reverse(polygon.begin(), polygon.end());
  std::vector<bool> used(curves.size(), false);
  used[0] = true;
  for (std::size_t joined = 1; joined < curves.size(); ++joined) {
    bool found = false;
    // The first unused curve in index order that fits is taken, not the nearest, so the order of
    // the input can matter where several curves meet.
    for (std::size_t k = 1; k < curves.size() && !found; ++k) {
      if (used[k]) continue;
      const std::vector<P3>& c = curves[k];
      // The joining point is skipped, so the chain keeps its own end and gains no near-duplicate
      // vertex within the tolerance.
      if (gap(polygon.back(), c.front()) <= tol) {
        polygon.insert(polygon.end(), c.begin() + 1, c.end());
      } else if (gap(polygon.back(), c.back()) <= tol) {
        polygon.insert(polygon.end(), c.rbegin() + 1, c.rend());
      } else {
        continue;
      }
      used[k] = found = true;
    }
    if (!found) return false;
  }
  // A single curve reaches this test directly, so a full circle closes on itself while a lone open
  // curve fails.
  return gap(polygon.back(), polygon.front()) <= tol;
}

bool chain(const std::vector<std::vector<P3>>& curves, double tol, std::vector<P3>& polygon) {
  // Where several curves meet, taking the first that fits can lead the chain astray; starting from
  // the other end may meet them in another order. The second attempt starts the polygon afresh.
  return chain_from(curves, tol, false, polygon) || chain_from(curves, tol, true, polygon);
}

// The lines of the hatch over the polygons (plane coordinates), as the
// header states: 0, or UF_ERR_BAD_VALUE for too many.
int hatch_lines(const std::vector<std::vector<double>>& polygons, double angle_degrees, double distance,
                std::vector<std::vector<double>>& lines) {
  // Points are handled as t along the hatch direction u and s along its normal n. A hatch line is
  // one fixed value of s.
  const double a = angle_degrees * M_PI / 180;
  const double u[2] = {std::cos(a), std::sin(a)}, n[2] = {-std::sin(a), std::cos(a)};
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const auto& poly : polygons)
    for (std::size_t k = 0; k + 1 < poly.size(); k += 2) {
      const double s = poly[k] * n[0] + poly[k + 1] * n[1];
      low = std::min(low, s);
      high = std::max(high, s);
    }
  lines.clear();
  // With no points at all low stays above high, and the result is no lines and no error.
  if (!(low <= high)) return 0;
  // Lines lie at whole multiples of the distance from the coordinate origin, not from the
  // boundary, so neighbouring hatches with the same angle and distance line up. Offsets from 0.5
  // to 3.2 at distance 1 give k = 1, 2 and 3.
  const double first = std::ceil(low / distance), last = std::floor(high / distance);
  // Checked in doubles before the loop, so a tiny distance is refused at once instead of being
  // stepped through.
  if (last - first > static_cast<double>(most_segments)) return UF_ERR_BAD_VALUE;
  long segments = 0;
  std::vector<double> crossings;
  for (double k = first; k <= last; ++k) {
    const double s = k * distance;
    crossings.clear();
    for (const auto& poly : polygons) {
      const std::size_t m = poly.size() / 2;
      for (std::size_t i = 0; i < m; ++i) {
        const double* p = &poly[2 * i];
        const double* q = &poly[2 * ((i + 1) % m)];
        const double sp = p[0] * n[0] + p[1] * n[1], sq = q[0] * n[0] + q[1] * n[1];
        // An edge counts when exactly one of its ends lies below s. A vertex on the line is thus
        // counted once where the boundary passes through it, edges parallel to the hatch are
        // skipped, and sq - sp below cannot be zero.
        if ((sp < s) == (sq < s)) continue;
        const double tp = p[0] * u[0] + p[1] * u[1], tq = q[0] * u[0] + q[1] * u[1];
        // Linear interpolation along the edge: with sp = 0, sq = 4, tp = 0, tq = 8 and s = 1 the
        // crossing is at t = 2.
        crossings.push_back(tp + (tq - tp) * (s - sp) / (sq - sp));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<double> line;
    // Sorted crossings are taken in pairs, inside then outside. An outer boundary crossed at 0 and
    // 10 with an inner one at 3 and 6 gives 0 to 3 and 6 to 10, leaving the hole clear whichever
    // way the boundaries run.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double t0 = crossings[i], t1 = crossings[i + 1];
      // Slivers, such as those where the line just touches a corner, are dropped so that no
      // segment of practically no length is stored.
      if (!(t1 - t0 > 1e-12)) continue;
      line.insert(line.end(), {u[0] * t0 + n[0] * s, u[1] * t0 + n[1] * s, u[0] * t1 + n[0] * s, u[1] * t1 + n[1] * s});
    }
    if (line.empty()) continue;
    segments += static_cast<long>(line.size() / 4);
    if (segments > most_segments) return UF_ERR_BAD_VALUE;
    lines.push_back(std::move(line));
  }
  return 0;
}

bool in(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

int UF_DRF_create_crosshatch(int num_boundaries, const int num_entities[], const tag_t entities[], tag_t view,
                             tag_t* crosshatch) {
  if (int s = nx_enter("UF_DRF_create_crosshatch")) return s;
  if (!num_entities || !entities || !crosshatch) return UF_ERR_NULL_ARGUMENT;
  *crosshatch = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (num_boundaries < 1 || num_boundaries > most_boundaries) return UF_ERR_BAD_VALUE;
  long members = 0;
  // The entities come as one flat array, so its length is known only from these counts. They are
  // checked and summed before any entity is read.
  for (int b = 0; b < num_boundaries; ++b) {
    if (num_entities[b] < 1 || num_entities[b] > most_segments) return UF_ERR_BAD_VALUE;
    members += num_entities[b];
    if (members > most_segments) return UF_ERR_BAD_VALUE;
  }
  // The members: curves of the work part.
  std::vector<int> locals;
  std::vector<std::vector<P3>> curve_points;
  for (long m = 0; m < members; ++m) {
    Nx_part* owner;
    int local;
    if (int s = nx_find(entities[m], owner, local)) return s;
    // Curves are stored by local index, which has meaning only within their own part.
    if (owner != part) return UF_ERR_WRONG_CLASS;
    Nx_curve curve;
    if (nx_curve_of(*part, local, curve) != 0) return UF_ERR_WRONG_CLASS;
    locals.push_back(local);
    curve_points.push_back(points_of(curve));
  }
  // A local index of 0 stands for no view from here on.
  int view_local = 0;
  if (view != NULL_TAG) {
    Nx_part* owner;
    if (int s = nx_find(view, owner, view_local)) return s;
    if (owner != part || store_find(part->store, view_local)->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  const double angle = mpr[angle_at], distance = mpr[distance_at], tolerance = mpr[tolerance_at];
  // The same ranges are demanded of a stored crosshatch by nx_check_crosshatch; a change here has
  // to be made there too.
  if (!in(mpi[material_at], 1, 10) || !in(mpi[colour_at], 1, UF_DISP_MAX_COLOR) || mpi[density_at] < 0 ||
      !std::isfinite(angle) || !std::isfinite(distance) || !(distance > 0) || !std::isfinite(tolerance) ||
      tolerance < 0)
    return UF_ERR_BAD_VALUE;

  // Every boundary a closed chain; all in one plane.
  const bool inches = part->store.settings.at("units").ints[0] == 2;
  // Ends must meet, and points lie in the plane, within 0.1 mm; in an inch part that is 0.1 /
  // 25.4, about 0.0039. The tolerance preference read above does not enter into this and is only
  // stored.
  const double tol = inches ? 0.1 / 25.4 : 0.1;
  std::vector<std::vector<P3>> polygons;
  std::size_t at = 0;
  for (int b = 0; b < num_boundaries; ++b) {
    const auto n = static_cast<std::size_t>(num_entities[b]);
    std::vector<std::vector<P3>> curves(curve_points.begin() + static_cast<long>(at),
                                        curve_points.begin() + static_cast<long>(at + n));
    at += n;
    std::vector<P3> polygon;
    if (!chain(curves, tol, polygon)) return UF_ERR_OPEN_BOUNDARY;
    // The loops over the polygons go round from the last point to the first by themselves, so a
    // kept closing point would add an edge of almost no length.
    polygon.pop_back();  // the closing point, the first again
    polygons.push_back(std::move(polygon));
  }
  double normal[3] = {0, 0, 0};
  // Newell's method: summing over the edges gives a normal whose length is twice the enclosed area
  // for a flat loop. It needs no choice of three points and tolerates small deviations from the
  // plane.
  for (const auto& poly : polygons)
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const double* p = poly[i].v;
      const double* q = poly[(i + 1) % poly.size()].v;
      normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
      normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
      normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
  const double length = std::hypot(normal[0], normal[1], normal[2]);
  // Boundaries that enclose no area, such as points all on one line, have no normal and are
  // refused before the division.
  if (!(length > 0)) return UF_ERR_OPEN_BOUNDARY;
  for (double& c : normal) c /= length;
  const P3 origin = polygons[0][0];
  for (const auto& poly : polygons)
    for (const P3& p : poly) {
      const double off =
          (p.v[0] - origin.v[0]) * normal[0] + (p.v[1] - origin.v[1]) * normal[1] + (p.v[2] - origin.v[2]) * normal[2];
      // Every boundary is measured from one point of the first, so boundaries in parallel but
      // separate planes are refused as well.
      if (std::fabs(off) > tol) return UF_ERR_OPEN_BOUNDARY;
    }
  // The coordinate in which the normal is largest is dropped, so the flattened outline cannot
  // collapse to a line. A normal near z keeps x and y, near y keeps x and z, near x keeps y and z.
  // Angle and distance are measured in the remaining pair.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
  const int c0 = axis == 0 ? 1 : 0, c1 = axis == 2 ? 1 : 2;
  std::vector<std::vector<double>> flat;
  for (const auto& poly : polygons) {
    std::vector<double> f;
    for (const P3& p : poly) f.insert(f.end(), {p.v[c0], p.v[c1]});
    flat.push_back(std::move(f));
  }
  std::vector<std::vector<double>> lines;
  if (int s = hatch_lines(flat, angle, distance, lines)) return s;

  std::vector<int> ints = {num_boundaries};
  ints.insert(ints.end(), num_entities, num_entities + num_boundaries);
  // After the count and the per-boundary counts come four fixed values, b + 5 integers in all. Two
  // boundaries of 4 and 1 curves give 2, 4, 1, material, colour, density, axis. The axis must stay
  // last, where nx_crosshatch_origin looks for it.
  ints.insert(ints.end(), {mpi[material_at], mpi[colour_at], mpi[density_at], axis});
  std::vector<int> counts;
  std::vector<double> segments;
  for (const auto& line : lines) {
    // Segments are stored flat, so these counts are what lets nx_crosshatch_lines divide them into
    // hatch lines again.
    counts.push_back(static_cast<int>(line.size() / 4));
    segments.insert(segments.end(), line.begin(), line.end());
  }
  const double reals[3] = {angle, distance, tolerance};
  Store_object o;
  o.type = nx_crosshatch;
  Store_property display = nx_new_display(*part, nx_crosshatch);
  // The hatch's own colour preference replaces the one nx_new_display set.
  display.ints[nx_d_color] = mpi[colour_at];
  // The order of this list has to agree with the xh_ indices by which the functions below read it.
  o.properties = {std::move(display), nx_text(""), nx_links(locals), nx_ints(std::move(ints)),
                  nx_links(view_local ? std::vector<int>{view_local} : std::vector<int>{}), nx_reals(reals, 3),
                  nx_ints(std::move(counts)), nx_reals(segments.data(), static_cast<int>(segments.size()))};
  const tag_t made = nx_add(*part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  // Making the hatch dependent on the view works on its local index, so it can be done only after
  // nx_add. The caller's tag is set after this succeeds.
  if (view_local) {
    Nx_part* owner;
    int local;
    nx_find(made, owner, local);
    if (int s = nx_make_view_dependent(*part, view_local, local)) return s;
  }
  *crosshatch = made;
  return 0;
}

int nx_crosshatch_lines(const Store_object& o, std::vector<std::vector<double>>& lines) {
  if (o.properties.size() != xh_properties) return UF_ERR_BAD_VALUE;
  const auto& counts = o.properties[xh_counts].ints;
  const auto& segments = o.properties[xh_segments].reals;
  std::vector<std::vector<double>> out;
  std::size_t at = 0;
  for (int c : counts) {
    // The room left is tested before each slice is cut; at never passes the end, so the
    // subtraction cannot wrap. Counts {1, 2} take 4 and then 8 reals.
    if (c < 1 || c > most_segments || segments.size() - at < 4 * static_cast<std::size_t>(c)) return UF_ERR_BAD_VALUE;
    out.emplace_back(segments.begin() + static_cast<long>(at), segments.begin() + static_cast<long>(at + 4 * c));
    at += 4 * static_cast<std::size_t>(c);
  }
  // Reals left over mean the counts and the segments disagree. The caller's lines are replaced
  // only after this test.
  if (at != segments.size()) return UF_ERR_BAD_VALUE;
  lines = std::move(out);
  return 0;
}

// Only the six hatch entries are overwritten; the rest of both arrays keeps the caller's values.
// If the object does not have the expected shape, nothing is changed and no error is reported.
void nx_crosshatch_preferences(const Store_object& o, int mpi[100], double mpr[70]) {
  if (o.properties.size() != xh_properties) return;
  const auto& ints = o.properties[xh_ints].ints;
  const auto& reals = o.properties[xh_reals].reals;
  if (ints.empty() || ints[0] < 1 || ints.size() != static_cast<std::size_t>(ints[0]) + 5 || reals.size() != 3) return;
  // The fixed values start after the boundary count and the per-boundary counts, so for 2
  // boundaries tail is 3.
  const std::size_t tail = static_cast<std::size_t>(ints[0]) + 1;
  mpi[material_at] = ints[tail];
  mpi[colour_at] = ints[tail + 1];
  mpi[density_at] = ints[tail + 2];
  mpr[angle_at] = reals[0];
  mpr[distance_at] = reals[1];
  mpr[tolerance_at] = reals[2];
}

int nx_check_crosshatch(const Store& store, const Store_object& o) {
  if (o.properties.size() != xh_properties) return UF_ERR_BAD_VALUE;
  const auto& curves = o.properties[xh_curves].ints;
  const auto& ints = o.properties[xh_ints].ints;
  const auto& reals = o.properties[xh_reals].reals;
  if (ints.empty() || ints[0] < 1 || ints[0] > most_boundaries ||
      ints.size() != static_cast<std::size_t>(ints[0]) + 5 || reals.size() != 3)
    return UF_ERR_BAD_VALUE;
  long members = 0;
  for (int b = 1; b <= ints[0]; ++b) {
    if (ints[static_cast<std::size_t>(b)] < 1) return UF_ERR_BAD_VALUE;
    members += ints[static_cast<std::size_t>(b)];
  }
  // The per-boundary counts must account for exactly the curves listed, or the curves could not be
  // divided among the boundaries.
  if (members != static_cast<long>(curves.size())) return UF_ERR_BAD_VALUE;
  for (int c : curves) {
    const Store_object* curve = store_find(store, c);
    // The curves are only looked up and their kinds tested; whether they still form closed
    // boundaries is not worked out again.
    if (!curve || (curve->type != nx_line && curve->type != nx_arc && curve->type != nx_conic &&
                   curve->type != nx_spline))
      return UF_ERR_WRONG_CLASS;
  }
  const std::size_t tail = static_cast<std::size_t>(ints[0]) + 1;
  if (!in(ints[tail], 1, 10) || !in(ints[tail + 1], 1, UF_DISP_MAX_COLOR) || ints[tail + 2] < 0 ||
      !in(ints[tail + 3], 0, 2))
    return UF_ERR_BAD_VALUE;
  const auto& view = o.properties[xh_view].ints;
  // The view property is a list of no view or one.
  if (view.size() > 1) return UF_ERR_BAD_VALUE;
  if (view.size() == 1) {
    const Store_object* v = store_find(store, view[0]);
    if (!v || v->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  if (!store_finite(reals.data(), reals.size()) || !(reals[1] > 0) || reals[2] < 0) return UF_ERR_BAD_VALUE;
  std::vector<std::vector<double>> lines;
  // The decoded lines are not needed here; the call serves to test the counts against the
  // segments.
  if (int s = nx_crosshatch_lines(o, lines)) return s;
  const auto& segments = o.properties[xh_segments].reals;
  return store_finite(segments.data(), segments.size()) ? 0 : UF_ERR_BAD_VALUE;
}

int nx_ask_crosshatch(tag_t crosshatch, Nx_crosshatch_info* info) {
  if (int s = nx_enter("nx_ask_crosshatch")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(crosshatch, nx_crosshatch, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  // The answer is built in a local record and moved to the caller at the end, so info is unchanged
  // on failure.
  Nx_crosshatch_info out;
  const auto& ints = o.properties[xh_ints].ints;
  // From here the properties are read by position without size tests, so the object has to have
  // the shape nx_check_crosshatch requires.
  const auto b = static_cast<std::size_t>(ints[0]);
  out.boundary_counts.assign(ints.begin() + 1, ints.begin() + 1 + static_cast<long>(b));
  out.material = ints[b + 1];
  out.colour = ints[b + 2];
  out.density = ints[b + 3];
  // Local indices are turned into session tags, the form in which callers refer to objects.
  for (int c : o.properties[xh_curves].ints) out.curves.push_back(nx_session_tag(*part, c));
  const auto& view = o.properties[xh_view].ints;
  out.view = view.empty() ? NULL_TAG : nx_session_tag(*part, view[0]);
  const auto& r = o.properties[xh_reals].reals;
  out.angle = r[0];
  out.distance = r[1];
  out.tolerance = r[2];
  if (int s = nx_crosshatch_lines(o, out.lines)) return s;
  *info = std::move(out);
  return 0;
}

int nx_crosshatch_origin(const Nx_part& part, const Store_object& o, double origin[3], int* axis) {
  if (o.properties.size() != xh_properties || o.properties[xh_curves].ints.empty()) return UF_ERR_BAD_VALUE;
  const auto& ints = o.properties[xh_ints].ints;
  if (ints.empty()) return UF_ERR_BAD_VALUE;
  const auto boundaries = static_cast<std::size_t>(ints[0]);
  // The size test guarantees that the last integer, handed out as the axis, really is the dropped
  // coordinate and not a curve count.
  if (ints.size() != boundaries + 5) return UF_ERR_BAD_VALUE;
  Nx_curve curve;
  if (int s = nx_curve_of(part, o.properties[xh_curves].ints[0], curve)) return s;
  // The origin is the start of the first boundary's first curve, evaluated from the curve as it is
  // now and not from stored points.
  nx_curve_eval(curve, curve.limits[0], 0, origin, nullptr);
  *axis = ints.back();
  return 0;
}
