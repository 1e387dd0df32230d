// Alignment of the defining planes and directions of a solid's surfaces.
#include "geometry/solidfix/surface_alignment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/brep_topology.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/srev_range.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/fix_records.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Two components below this size put a direction on a coordinate axis.
constexpr double AXIS_ZERO = 1e-10;

// Counts the components below AXIS_ZERO; two or more put the vector on an axis. (1e-11, -1, 0)
// passes, while (1e-9, 1, 0) has one such component and does not. A zero vector passes as well, so
// callers hand in unit vectors.
bool along_axis(const double v[3]) {
  int small = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(v[i]) < AXIS_ZERO) ++small;
  }
  return small >= 2;
}

// Sets a direction along a coordinate axis to exactly that axis.
void snap_to_axis(double v[3]) {
  // The strict comparison keeps the lower index on a tie, and the sign of the largest component
  // survives: (1e-11, -0.99999, 0) becomes (0, -1, 0).
  int largest = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(v[i]) > std::fabs(v[largest])) largest = i;
  }
  for (int i = 0; i < 3; ++i) v[i] = i == largest ? (v[i] < 0.0 ? -1.0 : 1.0) : 0.0;
}

// One normal or direction of the solve, pointing into its record.
struct Entry {
  // Points into the caller's record, so the record array must stay where it is while the entries
  // are in use.
  double* vector;  // the entry's unit vector
  double* offset;  // the plane's offset; null for a direction
  // A point the plane passes through, also inside the record; the offset is worked out again from
  // it after the normal has turned. Null for a direction.
  const double* point;
  // Index into the groups, -1 until form_groups has placed the entry.
  int group = -1;
  // 1 when the vector runs with its group's direction, -1 when it runs against it; it lets
  // opposite faces share one direction and still keep their own sense.
  double sign = 1.0;
  // Used by merge_planes alone: the plane has already been taken into a set of equal offsets.
  bool merged = false;
};

// One direction shared by parallel entries. A treated group is no longer taken as the later one of
// a pair in square_groups, though it can still stand as the first.
struct Group {
  double direction[3];
  bool treated = false;
};

// (g x o) x g normalised: o turned in the plane of g and o until it is
// square to g.  False when it cannot be formed.
bool square_to(const double g[3], double o[3]) {
  // For a unit g this is o less its part along g: g = (1, 0, 0) and o = (0.001, 1, 0) give g x o =
  // (0, 0, 1) and then (0, 1, 0). The result is built in a local, so o is untouched on failure.
  double gxo[3];
  double out[3];
  vector_cross(g, o, gxo);
  vector_cross(gxo, g, out);
  if (normalise_vector(out) != 0) return false;
  vec_copy(out, o);
  return true;
}

// Puts every entry into exactly one group: an entry still without a group starts a new one and
// gathers the later entries parallel or opposite to it. The groups come out in entry order, so
// earlier records have the first say.
void form_groups(std::vector<Entry>& entries, std::vector<Group>& groups, double e, double zero) {
  // For a small angle t the cosine is about 1 - t*t/2, so the bound admits angles up to about 4.5
  // e. With e = 0.001 it is 1e-5, an angle of some 0.0045 radians.
  const double near_one = 10.0 * e * e;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].group >= 0) continue;
    const int index = static_cast<int>(groups.size());
    Group group;
    vec_copy(entries[i].vector, group.direction);
    if (along_axis(group.direction)) snap_to_axis(group.direction);
    entries[i].group = index;
    entries[i].sign = 1.0;
    // Running sum of the members' vectors, each turned to the seed's sense; normalised, it is the
    // group's mean direction.
    double sum[3];
    vec_copy(group.direction, sum);
    // The direction moves as members join, so a second sweep tests the entries against the moved
    // one and can catch some that the first sweep passed over. Members are visited again and added
    // to the sum again; one that now fails the test keeps its group and sign.
    for (int sweep = 0; sweep < 2; ++sweep) {
      for (size_t j = i + 1; j < entries.size(); ++j) {
        Entry& other = entries[j];
        // Entries of other groups are skipped; those of this group go on, for the second sweep.
        if (other.group >= 0 && other.group != index) continue;
        const double dot = vector_dot(other.vector, group.direction);
        double sign = 0.0;
        if (std::fabs(dot - 1.0) <= near_one) {
          sign = 1.0;
        } else if (std::fabs(dot + 1.0) <= near_one) {
          sign = -1.0;
        } else {
          continue;
        }
        other.group = index;
        other.sign = sign;
        const bool group_on_axis = along_axis(group.direction);
        if (along_axis(other.vector)) {
          if (!group_on_axis) {
            double snapped[3];
            vec_copy(other.vector, snapped);
            snap_to_axis(snapped);
            // A member on a coordinate axis overrides the mean: the group takes that exact axis,
            // in the seed's sense. From then on the group counts as on an axis and the averaging
            // below is skipped, so later members cannot tilt it.
            for (int k = 0; k < 3; ++k) group.direction[k] = sign * snapped[k];
          }
        } else if (!group_on_axis) {
          for (int k = 0; k < 3; ++k) sum[k] += sign * other.vector[k];
          double mean[3];
          vec_copy(sum, mean);
          if (normalise_vector(mean) == 0) vec_copy(mean, group.direction);
        }
      }
    }
    // Small leftovers are cleared before the last normalisation, which restores unit length after
    // the clearing.
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(group.direction[k]) < zero) group.direction[k] = 0.0;
    }
    normalise_vector(group.direction);
    groups.push_back(group);
  }
}

// Makes nearly perpendicular groups exactly perpendicular, pair by pair in group order. A
// direction on a coordinate axis is held and the other one turned; with neither on an axis the
// earlier group is held.
void square_groups(std::vector<Group>& groups, double e) {
  for (size_t a = 0; a < groups.size(); ++a) {
    for (size_t b = a + 1; b < groups.size(); ++b) {
      if (groups[b].treated) continue;
      double* first = groups[a].direction;
      double* later = groups[b].direction;
      // The dot product is the cosine, close to the deviation from a right angle in radians, so
      // the pairs within about e of square go on.
      if (std::fabs(vector_dot(first, later)) >= e) continue;
      const bool first_on_axis = along_axis(first);
      const bool later_on_axis = along_axis(later);
      // Two different axis directions are square already, so nothing needs to turn.
      if (first_on_axis && later_on_axis) {
        groups[b].treated = true;
        continue;
      }
      if (later_on_axis) {
        square_to(later, first);
      } else {
        square_to(first, later);
      }
      // The later group is squared to one earlier group; being turned again for another could
      // spoil the first right angle.
      groups[b].treated = true;
    }
  }
}

// Nearly equal offsets of one group's planes become one offset, on the
// 0.01 grid when one of them lies on it already.
void merge_planes(std::vector<Entry>& entries, double e) {
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& first = entries[i];
    if (first.offset == nullptr || first.merged) continue;
    first.merged = true;
    // The offset as measured along the group's direction. A plane with normal (-1, 0, 0), offset 5
    // and sign -1 gives -5, the same as normal (1, 0, 0) with offset -5, so the two can be
    // compared.
    double mean = *first.offset * first.sign;
    const double start = mean;
    // The lift away from zero keeps the truncation from dropping a value just short of a grid
    // line. With e = 0.001, 2.49999 becomes 2.50009 and truncates to 2.50, not 2.49.
    const double lift = start < 0.0 ? -0.1 * e : 0.1 * e;
    const double grid = std::trunc((start + lift) * 100.0) / 100.0;
    bool on_grid = std::fabs(start - grid) <= 1e-12;
    std::vector<Entry*> members{&first};
    for (size_t j = i + 1; j < entries.size(); ++j) {
      Entry& other = entries[j];
      if (other.offset == nullptr || other.merged || other.group != first.group) continue;
      const double signed_offset = *other.offset * other.sign;
      // Compared with the running mean, not with the first offset, so the order of the entries can
      // decide who joins.
      if (std::fabs(signed_offset - mean) > e) continue;
      other.merged = true;
      members.push_back(&other);
      // Updates the mean without a second pass: 5.0 and then 5.0004 give 5.0 + 0.0004 / 2 =
      // 5.0002.
      mean += (signed_offset - mean) / static_cast<double>(members.size());
      if (std::fabs(signed_offset - grid) <= 1e-12) on_grid = true;
    }
    // A plane with no partner keeps its own offset, even when a grid value is near.
    if (members.size() < 2) continue;
    // With e = 0.001, offsets 5.0 and 5.0001 have the mean 5.00005 and become 5.0; 5.0 and 5.0004
    // have the mean 5.0002, more than 0.0001 off the grid, and keep it.
    if (on_grid && std::fabs(mean - grid) <= 0.1 * e) mean = grid;
    // Dividing by the sign, which is 1 or -1, turns the common offset back to each member's own
    // sense. The record's point is not moved, so from here on the offset is what places the plane.
    for (Entry* member : members) *member->offset = mean / member->sign;
  }
}


// ---------------------------------------------------------------------------
// The curves of the swept surfaces.

void store_string_point(STRING* string, int index, const double point[3]) {
  // Writes into the first section without a range test; callers have had the string accepted by
  // two_point_string before they store points 0 and 1.
  GCO_XYZ& p = string->sections[0].points[index];
  p.x = point[0];
  p.y = point[1];
  p.z = point[2];
}

// Null also stands for a generator of another type, so callers use this and the two functions
// below as type tests. The pointer is the generator's own entity: writing through it changes the
// model.
STRING* generator_string(const GENERATOR* generator) {
  if (generator == nullptr || generator->gen_type != GCO_STRING) return nullptr;
  return static_cast<STRING*>(generator->gen_entity);
}
PCURVE* generator_pcurve(const GENERATOR* generator) {
  if (generator == nullptr || generator->gen_type != GCO_PCURVE) return nullptr;
  return static_cast<PCURVE*>(generator->gen_entity);
}
CONIC* generator_conic(const GENERATOR* generator) {
  if (generator == nullptr || generator->gen_type != GCO_CONIC) return nullptr;
  return static_cast<CONIC*>(generator->gen_entity);
}

// Poles are stored relative to the pcurve's origin, so the origin is added to get model
// coordinates. Callers come here after pcurve_line_or_plane has accepted the pcurve, which
// guarantees at least two poles.
void first_pole(const PCURVE* pcurve, double point[3]) {
  for (int k = 0; k < 3; ++k) point[k] = pcurve->poles[0][k] + pcurve->origin[k];
}

// A conic's unit normal (the local z axis) and its model centre.
void conic_normal(const CONIC* conic, double normal[3]) {
  // The columns of orient are the local axes in model space; column 2 is z.
  for (int k = 0; k < 3; ++k) normal[k] = conic->orient[k][2];
}
// The vertex is held in the conic's own frame, so the model centre is orient times vertex. Any
// change to orient alone would therefore move the conic.
void conic_centre(const CONIC* conic, double centre[3]) {
  const double local[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  for (int r = 0; r < 3; ++r) {
    centre[r] = conic->orient[r][0] * local[0] + conic->orient[r][1] * local[1] +
                conic->orient[r][2] * local[2];
  }
}

// The conic's orientation built again about a new normal, its x axis the
// old one squared up to it, its model centre kept.  0, or -1 (the conic
// unchanged) when the frame cannot be formed.
int turn_conic(CONIC* conic, const double normal[3]) {
  double n[3] = {};
  vec_copy(normal, n);
  // The normal need not be of unit length; the callers that remove a part of it rely on this.
  if (normalise_vector(n) != 0) return -1;
  double x_axis[3] = {};
  for (int k = 0; k < 3; ++k) x_axis[k] = conic->orient[k][0];
  const double along = vector_dot(x_axis, n);
  for (int k = 0; k < 3; ++k) x_axis[k] -= along * n[k];
  if (normalise_vector(x_axis) != 0) {
    // The old x axis lies along the new normal: take its y axis instead.
    for (int k = 0; k < 3; ++k) x_axis[k] = conic->orient[k][1];
    const double y_along = vector_dot(x_axis, n);
    for (int k = 0; k < 3; ++k) x_axis[k] -= y_along * n[k];
    if (normalise_vector(x_axis) != 0) return -1;
  }
  // With unit n and x square to each other, x cross (n cross x) is n again, so the new frame is
  // right-handed with its z axis on the new normal.
  double y_direction[3] = {};
  vector_cross(n, x_axis, y_direction);
  double centre[3] = {};
  // Must be read while orient still holds the old frame, since the centre is derived from it.
  conic_centre(conic, centre);
  double local[3] = {};
  double orient[3][3];
  if (make_axis_system(centre, x_axis, y_direction, local, orient) != 0) return -1;
  // Orientation and vertex are replaced together, after every step that can fail, so that the
  // centre stays the same point in the new frame.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) conic->orient[r][c] = orient[r][c];
  }
  conic->vertex.x = local[0];
  conic->vertex.y = local[1];
  conic->vertex.z = local[2];
  return 0;
}

// The signed distance of a point from a plane entry (n . p + d).
double plane_distance(const double* plane, const double point[3]) {
  return vector_dot(plane, point) + plane[3];
}

// Moves the point along the normal by its signed distance, which is right for a unit normal only.
void project_onto_plane(const double* plane, double point[3]) {
  const double distance = plane_distance(plane, point);
  for (int k = 0; k < 3; ++k) point[k] -= distance * plane[k];
}

// Adds a plane entry of unit normal `normal` through `point`.
void add_plane(SURFACE_ALIGNMENT_REC* record, const double normal[3], const double point[3]) {
  // An entry holds the normal in 0 to 2, the offset in 3 and the point in 4 to 6. Normal (0, 0, 1)
  // through (1, 2, 3) gets the offset -3. There is no bound test here: a tcylinder adds up to
  // three planes, so ALIGNMENT_MAX_PLANES must allow for them.
  double* entry = record->planes[record->nplanes];
  vec_copy(normal, entry);
  entry[3] = -vector_dot(normal, point);
  vec_copy(point, entry + 4);
  ++record->nplanes;
}

void add_direction(SURFACE_ALIGNMENT_REC* record, const double direction[3]) {
  vec_copy(direction, record->directions[record->ndirections]);
  ++record->ndirections;
}

// The unit normal of the plane that holds the line direction `line` and
// the axis direction `axis`; when the two are parallel, that of the plane
// holding the axis and `offset` (a point's offset from the axis).
bool plane_holding(const double line[3], const double axis[3], const double offset[3], double e,
                   double normal[3]) {
  // A profile line parallel to the axis, as on a cylinder, spans no plane with it, hence the
  // second try with the offset. When that is parallel to the axis too, the line lies on the axis
  // and the result is false.
  if (cross_product_tol(line, axis, normal, e) == 0) return true;
  return cross_product_tol(offset, axis, normal, e) == 0;
}

// Points and tangents of a curve record at its two ends.
bool curve_end_tangents(void* curve, int type, double start[3], double start_tangent[3],
                        double end[3], double end_tangent[3]) {
  // The curve is evaluated at the two ends of the range 0 to 1 with first derivatives; each
  // parameter fills six values, the point and then the tangent.
  const double params[2] = {0.0, 1.0};
  double out[12];
  if (eval_curve_points(curve, type, 2, params, 1, out) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    start[k] = out[k];
    start_tangent[k] = out[3 + k];
    end[k] = out[6 + k];
    end_tangent[k] = out[9 + k];
  }
  return true;
}

// Collectors call this first, so an early return leaves an empty record, which
// modify_surface_by_type takes as nothing to change.
void clear_record(SURFACE_ALIGNMENT_REC* record, int flags[ALIGNMENT_FLAG_COUNT]) {
  *record = SURFACE_ALIGNMENT_REC{};
  for (int i = 0; i < ALIGNMENT_FLAG_COUNT; ++i) flags[i] = 0;
}

// ---------------------------------------------------------------------------
// Debug dumps of the write-back.

bool moved(const double* before, const double* after, int count) {
  // The bound matches the nine decimals that the dumps print; a smaller change would show as two
  // equal lines.
  for (int i = 0; i < count; ++i) {
    if (std::fabs(before[i] - after[i]) > 1e-9) return true;
  }
  return false;
}

void dump_line_change(const char* label, const double before[6], const double after[6]) {
  if (fix_debug_flag == 0 || !moved(before, after, 6)) return;
  log_info("original %s\n   %-.9f, %-.9f, %-.9f   %-.9f, %-.9f, %-.9f\n", label, before[0], before[1],
           before[2], before[3], before[4], before[5]);
  log_info("modded %s\n   %-.9f, %-.9f, %-.9f   %-.9f, %-.9f, %-.9f\n", label, after[0], after[1],
           after[2], after[3], after[4], after[5]);
}

// A conic's centre, radius and orientation, as the dumps compare them.
struct Conic_state {
  // Values 0 to 2 are the centre, 3 is hmajor and 4 to 12 the orientation row by row, so row r,
  // column c sits at 4 + 3r + c.
  double values[13];
};

Conic_state conic_state(const CONIC* conic) {
  Conic_state state{};
  conic_centre(conic, state.values);
  state.values[3] = conic->hmajor;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) state.values[4 + 3 * r + c] = conic->orient[r][c];
  }
  return state;
}

// The state before must be taken before the conic is turned; the state after is read from the
// conic here.
void dump_conic_change(const char* label, const Conic_state& before, const CONIC* conic) {
  if (fix_debug_flag == 0) return;
  const Conic_state after = conic_state(conic);
  if (!moved(before.values, after.values, 13)) return;
  const double* b = before.values;
  const double* a = after.values;
  log_info("%s start origin %-.9f %-.9f %-.9f  radius %.9f\n", label, b[0], b[1], b[2], b[3]);
  for (int r = 0; r < 3; ++r) {
    log_info("conic orient start %-.9f %-.9f %-.9f\n", b[4 + 3 * r], b[5 + 3 * r], b[6 + 3 * r]);
  }
  log_info("%s modded origin %-.9f %-.9f %-.9f  radius %.9f\n", label, a[0], a[1], a[2], a[3]);
  for (int r = 0; r < 3; ++r) {
    log_info("conic orient modded %-.9f %-.9f %-.9f\n", a[4 + 3 * r], a[5 + 3 * r], a[6 + 3 * r]);
  }
}

// Moves every pole of the pcurve (origin added) onto the plane; under the
// debug switch each pole moved by more than 1e-9 is printed before and
// after with the given two formats.
void move_poles_onto_plane(PCURVE* pcurve, const double* plane, const char* start_format,
                           const char* modded_format) {
  // Projection onto a plane is an affine map, so moving the poles moves the whole curve by the
  // same projection; the weights and knots can stay.
  for (int i = 0; i < pcurve->npoints; ++i) {
    double point[3] = {};
    for (int k = 0; k < 3; ++k) point[k] = pcurve->poles[i][k] + pcurve->origin[k];
    double before[3] = {};
    vec_copy(point, before);
    project_onto_plane(plane, point);
    if (fix_debug_flag != 0 && point_distance(before, point) > 1e-9) {
      log_debug(start_format, before[0], before[1], before[2]);
      log_debug(modded_format, point[0], point[1], point[2]);
    }
    for (int k = 0; k < 3; ++k) pcurve->poles[i][k] = point[k] - pcurve->origin[k];
  }
  // The cache was built from the old poles and must not outlive them.
  free_pcurve_cache(&pcurve->cache);
}

// Turns a directrix (an offset from `start` to `end`) parallel to the
// plane, its start kept.
void lay_along_plane(const double* plane, const double start[3], double end[3]) {
  // Removes the part of the offset along the unit normal. With normal (0, 0, 1) an offset of (3,
  // 0, 0.01) becomes (3, 0, 0), so the directrix gets slightly shorter.
  double offset[3] = {};
  vec_sub(end, start, offset);
  const double across = vector_dot(plane, offset);
  for (int k = 0; k < 3; ++k) end[k] = start[k] + offset[k] - across * plane[k];
}

void move_string_onto_plane(STRING* string, const double* plane) {
  for (int s = 0; s < string->nsections; ++s) {
    for (int i = 0; i < string->sections[s].npoints; ++i) {
      GCO_XYZ& p = string->sections[s].points[i];
      double point[3] = {p.x, p.y, p.z};
      project_onto_plane(plane, point);
      p.x = point[0];
      p.y = point[1];
      p.z = point[2];
    }
  }
}

bool record_empty(const SURFACE_ALIGNMENT_REC* record) {
  return record->nplanes == 0 && record->ndirections == 0;
}

}  // namespace

// Classes a pcurve by its poles: 2 for a line, with the unit direction in out[0] to out[2] and
// out[3] not set; 1 for a plane, with its unit normal and offset; 0 for neither; -1 when there are
// too few poles or no direction can be formed.
int pcurve_line_or_plane(const PCURVE* pcurve, double tolerance, double out[4]) {
  if (pcurve == nullptr || pcurve->npoints < 2 || pcurve->poles == nullptr) return -1;
  const int count = pcurve->npoints;
  std::vector<double> points(3 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) points[3 * i + k] = pcurve->poles[i][k] + pcurve->origin[k];
  }
  const double* start = &points[0];
  // The direction goes to a pole in the middle, not to the last one: on a closed curve the last
  // pole meets the first and would give no direction. Five poles use index 2, two poles index 1.
  const int middle = count > 2 ? count / 2 : 1;
  double direction[3];
  vec_sub(&points[3 * middle], start, direction);
  if (normalise_vector(direction) != 0) return -1;

  // Starting below zero lets the first pole, at distance 0, count, so largest and across are set
  // together.
  double largest = -1.0;
  double across[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    double offset[3];
    vec_sub(&points[3 * i], start, offset);
    const double along = vector_dot(offset, direction);
    double off_line[3];
    for (int k = 0; k < 3; ++k) off_line[k] = offset[k] - along * direction[k];
    const double distance = vector_length(off_line);
    if (distance > largest) {
      largest = distance;
      vec_copy(off_line, across);
    }
  }
  // A pcurve whose poles all lie this close to the line has no dependable plane of its own; the
  // callers find one from the axis or the sweep.
  if (largest < tolerance) {
    vec_copy(direction, out);
    return 2;
  }
  double normal[3];
  // The line and the farthest pole's offset from it span the plane; taking the farthest pole gives
  // the steadiest normal.
  vector_cross(direction, across, normal);
  if (normalise_vector(normal) != 0) return 0;
  const double d = -vector_dot(normal, start);
  // One pole beyond the tolerance is enough to reject the plane.
  for (int i = 0; i < count; ++i) {
    if (std::fabs(vector_dot(normal, &points[3 * i]) + d) > tolerance) return 0;
  }
  vec_copy(normal, out);
  out[3] = d;
  return 1;
}

// The normal comes from the plane's u and v vectors, not from its stored coefficients, and the
// offset from its origin point. When u and v span no plane the record is left as it was.
int collect_plane_alignment(const PLANE* plane, double e, SURFACE_ALIGNMENT_REC* record) {
  double normal[3];
  if (cross_product_tol(plane->uvec, plane->vvec, normal, e) != 0) return -1;
  double* entry = record->planes[0];
  vec_copy(normal, entry);
  entry[3] = -vector_dot(normal, plane->org);
  vec_copy(plane->org, entry + 4);
  record->nplanes = 1;
  return 0;
}

// Works on all records together, so that parallel and perpendicular surfaces come to agree. The
// results are written back into the records; the surfaces themselves change when the modify
// functions are run with them.
int solve_surface_alignment(SURFACE_ALIGNMENT_REC* records, int count, double e, double zero) {
  std::vector<Entry> entries;
  for (int r = 0; r < count; ++r) {
    SURFACE_ALIGNMENT_REC& record = records[r];
    // The stored counts are capped at the array sizes, so a larger count cannot lead past the
    // record.
    for (int p = 0; p < record.nplanes && p < ALIGNMENT_MAX_PLANES; ++p) {
      Entry entry;
      entry.vector = record.planes[p];
      entry.offset = &record.planes[p][3];
      entry.point = &record.planes[p][4];
      entries.push_back(entry);
    }
    for (int d = 0; d < record.ndirections && d < ALIGNMENT_MAX_DIRECTIONS; ++d) {
      Entry entry;
      entry.vector = record.directions[d];
      entry.offset = nullptr;
      entry.point = nullptr;
      entries.push_back(entry);
    }
  }
  std::vector<Group> groups;
  form_groups(entries, groups, e, zero);
  square_groups(groups, e);
  for (Entry& entry : entries) {
    const double* direction = groups[entry.group].direction;
    for (int k = 0; k < 3; ++k) entry.vector[k] = entry.sign * direction[k];
    // The plane turns about its own point. With the old offset it would swing about the model
    // origin: a turn of 0.0001 radians would shift it by 0.1 at a distance of 1000.
    if (entry.offset != nullptr) *entry.offset = -vector_dot(entry.vector, entry.point);
  }
  // Has to follow the loop above, which would overwrite merged offsets, and it relies on the
  // planes of one group being exactly parallel by now.
  merge_planes(entries, e);
  return 0;
}

int modify_plane(PLANE* plane, int surface_id, const SURFACE_ALIGNMENT_REC* record) {
  if (record->nplanes != 1) return -1;
  const double* entry = record->planes[0];
  if (fix_debug_flag != 0) {
    const double old_values[4] = {plane->a, plane->b, plane->c, plane->d};
    bool changed = false;
    for (int k = 0; k < 4; ++k) {
      if (std::fabs(old_values[k] - entry[k]) > 1e-10) changed = true;
    }
    if (changed) {
      log_debug(" Plane %d\n", surface_id);
      log_debug(" Plane fixes a %-.9f to %-.9f\n", old_values[0], entry[0]);
      log_debug("             b %-.9f to %-.9f\n", old_values[1], entry[1]);
      log_debug("             c %-.9f to %-.9f\n", old_values[2], entry[2]);
      log_debug("             d %-.9f to %-.9f\n", old_values[3], entry[3]);
    }
  }
  plane->a = entry[0];
  plane->b = entry[1];
  plane->c = entry[2];
  plane->d = entry[3];
  // The origin is moved along the new normal onto the new plane, which after an offset merge may
  // no longer pass through it.
  const double off_plane = vector_dot(entry, plane->org) + entry[3];
  for (int k = 0; k < 3; ++k) plane->org[k] -= off_plane * entry[k];
  double vvec[3];
  double uvec[3];
  // v is formed as n cross u and then u as v cross n, so u stays as near its old direction as the
  // new plane allows. Both are formed before either is stored, so a failure leaves the old pair
  // together.
  if (cross_product_tol(entry, plane->uvec, vvec, 1e-6) != 0) return -1;
  if (cross_product_tol(vvec, entry, uvec, 1e-6) != 0) return -1;
  vec_copy(vvec, plane->vvec);
  vec_copy(uvec, plane->uvec);
  return 0;
}

// Collects the axis as a direction and the profile's plane as a plane entry. Since the solver sees
// them as two entries, it can make the plane's normal exactly square to the axis, which puts the
// axis parallel to the plane.
int collect_srev_alignment(const SREVOLUTION* srevolution, double e, SURFACE_ALIGNMENT_REC* record,
                           int flags[ALIGNMENT_FLAG_COUNT]) {
  clear_record(record, flags);
  double axis_start[3] = {};
  double axis_end[3] = {};
  if (srevolution == nullptr || !two_point_string(srevolution->axis, axis_start, axis_end)) return -1;
  double axis[3] = {};
  vec_sub(axis_end, axis_start, axis);
  if (normalise_vector(axis) != 0) return -1;
  const GENERATOR* profile = srevolution->generator;
  double normal[3] = {};
  double point[3] = {};
  int flag = PROFILE_OTHER;
  if (const PCURVE* pcurve = generator_pcurve(profile)) {
    double out[4] = {};
    const int form = pcurve_line_or_plane(pcurve, e, out);
    // A pcurve that is neither straight nor flat gives no plane; 0 with an empty record leaves the
    // surface as it is.
    if (form != 1 && form != 2) return 0;
    first_pole(pcurve, point);
    if (form == 1) {
      vec_copy(out, normal);
      flag = PROFILE_PCURVE_IN_PLANE;
    } else {
      double offset[3] = {};
      vec_sub(point, axis_start, offset);
      // A straight profile lies in many planes; the one that also holds the axis is wanted.
      if (!plane_holding(out, axis, offset, e, normal)) return -1;
      flag = PROFILE_PCURVE_ON_LINE;
    }
  } else if (const STRING* string = generator_string(profile)) {
    double a[3] = {};
    double b[3] = {};
    if (!first_segment(string, a, b)) return -1;
    double line[3] = {};
    vec_sub(b, a, line);
    double offset[3] = {};
    vec_sub(a, axis_start, offset);
    if (!plane_holding(line, axis, offset, e, normal)) return -1;
    // The middle of the segment is the pivot, so a turn of the plane is shared evenly between the
    // two ends.
    for (int k = 0; k < 3; ++k) point[k] = 0.5 * (a[k] + b[k]);
  } else if (const CONIC* conic = generator_conic(profile)) {
    conic_normal(conic, normal);
    if (normalise_vector(normal) != 0) return -1;
    conic_centre(conic, point);
  } else {
    return -1;
  }
  // Added after the last step that can fail, so -1 goes with an empty record.
  add_direction(record, axis);
  add_plane(record, normal, point);
  flags[0] = flag;
  return 0;
}

// A curved generator gives its own plane, up to two side planes at its ends and the sweep
// direction. A straight one gives a single plane that holds both the line and the sweep, and no
// direction.
int collect_tcyl_alignment(const TCYLINDER* tcylinder, double e, SURFACE_ALIGNMENT_REC* record,
                           int flags[ALIGNMENT_FLAG_COUNT]) {
  clear_record(record, flags);
  double sweep[3] = {};
  double low = 0.0;
  double high = 0.0;
  if (tcyl_direction(tcylinder, sweep, &low, &high) != 0) return -1;
  const GENERATOR* generator = tcylinder->generator;
  double normal[3] = {};
  void* curve = nullptr;
  int type = 0;
  double centre[3] = {};
  int flag = PROFILE_OTHER;
  if (PCURVE* pcurve = generator_pcurve(generator)) {
    double out[4] = {};
    const int form = pcurve_line_or_plane(pcurve, e, out);
    if (form != 1 && form != 2) return 0;
    double point[3] = {};
    first_pole(pcurve, point);
    if (form == 2) {
      if (cross_product_tol(out, sweep, normal, e) != 0) return -1;
      add_plane(record, normal, point);
      flags[0] = PROFILE_PCURVE_ON_LINE;
      // No direction is recorded here, so modify_tcyl gets the new sweep by laying the directrix
      // along the plane.
      return 0;
    }
    vec_copy(out, normal);
    vec_copy(point, centre);
    curve = pcurve;
    type = GCO_PCURVE;
    flag = PROFILE_PCURVE_IN_PLANE;
  } else if (CONIC* conic = generator_conic(generator)) {
    conic_normal(conic, normal);
    if (normalise_vector(normal) != 0) return -1;
    conic_centre(conic, centre);
    curve = conic;
    type = GCO_CONIC;
  } else if (const STRING* string = generator_string(generator)) {
    double a[3] = {};
    double b[3] = {};
    if (!first_segment(string, a, b)) return -1;
    double line[3] = {};
    vec_sub(b, a, line);
    if (cross_product_tol(line, sweep, normal, e) != 0) return -1;
    double middle[3] = {};
    for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (a[k] + b[k]);
    add_plane(record, normal, middle);
    return 0;
  } else {
    return -1;
  }
  double ends[2][3];
  double tangents[2][3];
  // Evaluated before the first plane is added, so a failure leaves the record empty.
  if (!curve_end_tangents(curve, type, ends[0], tangents[0], ends[1], tangents[1])) return -1;
  // The generator's plane must come first: modify_tcyl reads planes[0] and no other. The side
  // planes have their effect in the solve, where they help shape the group directions.
  add_plane(record, normal, centre);
  for (int end = 0; end < 2; ++end) {
    double side[3] = {};
    // A tangent parallel to the sweep spans no side plane; that end is left out and the collection
    // goes on.
    if (cross_product_tol(tangents[end], sweep, side, e) != 0) continue;
    add_plane(record, side, ends[end]);
  }
  add_direction(record, sweep);
  flags[0] = flag;
  return 0;
}

// Goes from the face to its surface and hands over by the surface's type. A type without a
// collector returns 0 with an empty record; -1 is for a slot that cannot be followed or a
// collector that fails.
int collect_face_alignment_by_type(GCO_block_struct* block, int face, double e,
                                   SURFACE_ALIGNMENT_REC* record, int flags[ALIGNMENT_FLAG_COUNT]) {
  clear_record(record, flags);
  if (block == nullptr || face < 0 || face >= block->num_ents) return -1;
  const HEntity_definition& face_slot = block->gco_data[face];
  if (face_slot.header == nullptr || face_slot.header->entity_type != GCO_FACE ||
      face_slot.entity == nullptr) {
    return -1;
  }
  const int surface = static_cast<const FACE*>(face_slot.entity)->surfid;
  if (surface < 0 || surface >= block->num_ents) return -1;
  const HEntity_definition& slot = block->gco_data[surface];
  if (slot.header == nullptr || slot.entity == nullptr) return -1;
  switch (slot.header->entity_type) {
    case GCO_SREVOLUTION:
      return collect_srev_alignment(static_cast<const SREVOLUTION*>(slot.entity), e, record, flags);
    case GCO_TCYLINDER:
      return collect_tcyl_alignment(static_cast<const TCYLINDER*>(slot.entity), e, record, flags);
    case GCO_PLANE:
      return collect_plane_alignment(static_cast<const PLANE*>(slot.entity), e, record);
    default:
      return 0;
  }
}

// Needs a plane and a direction in the record. The axis keeps its start and is turned to the
// solved direction; what happens to the profile depends on its type.
int modify_srev(SREVOLUTION* srevolution, int surface_id, double e, const SURFACE_ALIGNMENT_REC* record,
                const int flags[ALIGNMENT_FLAG_COUNT]) {
  double axis_start[3] = {};
  double axis_end[3] = {};
  if (srevolution == nullptr || !two_point_string(srevolution->axis, axis_start, axis_end) ||
      record->nplanes < 1 || record->ndirections < 1) {
    return -1;
  }
  const double* plane = record->planes[0];
  const double* direction = record->directions[0];
  double before[6] = {};
  vec_copy(axis_start, before);
  vec_copy(axis_end, before + 3);
  double new_end[3] = {};
  // The new end lies one direction vector from the start, so the axis line is kept but its length
  // becomes 1.
  vec_add(axis_start, direction, new_end);
  const GENERATOR* profile = srevolution->generator;
  if (PCURVE* pcurve = generator_pcurve(profile)) {
    if (flags[0] == PROFILE_PCURVE_IN_PLANE || flags[0] == PROFILE_PCURVE_ON_LINE) {
      move_poles_onto_plane(pcurve, plane, "srev pcurve start point %-.9f, %-.9f, %-.9f\n",
                            "           modded point %-.9f, %-.9f, %-.9f\n");
      // The axis turns together with the poles; a pcurve without a usable flag keeps both as they
      // were.
      vec_copy(new_end, axis_end);
    }
  } else if (generator_string(profile) != nullptr) {
    vec_copy(new_end, axis_end);
  } else if (CONIC* conic = generator_conic(profile)) {
    const Conic_state start = conic_state(conic);
    double normal[3] = {};
    conic_normal(conic, normal);
    const double across = vector_dot(direction, normal);
    // When the solved axis is already square to the conic's own normal to within 1e-7, that normal
    // is kept and just its rest along the axis removed. Otherwise the conic takes the solved
    // plane's normal.
    if (std::fabs(across) < 1e-7) {
      double held[3] = {};
      for (int k = 0; k < 3; ++k) held[k] = normal[k] - across * direction[k];
      turn_conic(conic, held);
    } else {
      turn_conic(conic, plane);
    }
    dump_conic_change("srev conic", start, conic);
    vec_copy(new_end, axis_end);
    double conic_plane[4] = {};
    conic_normal(conic, conic_plane);
    double centre[3] = {};
    conic_centre(conic, centre);
    conic_plane[3] = -vector_dot(conic_plane, centre);
    // An axis close to the conic's plane at both ends is laid into it, so that axis and profile
    // share one plane; with e = 0.001 close means under 0.01. One end alone is not moved, as that
    // would tilt the axis.
    if (std::fabs(plane_distance(conic_plane, axis_start)) < 10.0 * e &&
        std::fabs(plane_distance(conic_plane, axis_end)) < 10.0 * e) {
      project_onto_plane(conic_plane, axis_start);
      project_onto_plane(conic_plane, axis_end);
    }
  }
  store_string_point(srevolution->axis, 0, axis_start);
  store_string_point(srevolution->axis, 1, axis_end);
  double after[6] = {};
  vec_copy(axis_start, after);
  vec_copy(axis_end, after + 3);
  dump_line_change("srev axis", before, after);
  // Freed before the range is asked for below, so that the range is not taken from data of the old
  // shape.
  free_srevolution_cache(&srevolution->cache);
  int udegen = 0;
  int vdegen = 0;
  double box[4] = {};
  // A failure here shows in the debug log alone; the result stays 0, as the surface has already
  // been changed.
  if (srev_uv_range_tol(srevolution, 10.0 * e, &udegen, &vdegen, box) != 0 && fix_debug_flag != 0) {
    log_debug("Error in surface degeneracy constraint for surface %d\n", surface_id);
  }
  return 0;
}

// Turns the sweep and lays the generator into its solved plane. The new directrix is worked out in
// locals and stored at the end, once the generator's type is known to be handled.
int modify_tcyl(TCYLINDER* tcylinder, int /*surface_id*/, const SURFACE_ALIGNMENT_REC* record,
                const int flags[ALIGNMENT_FLAG_COUNT]) {
  double start[3] = {};
  double end[3] = {};
  if (tcylinder == nullptr || tcylinder->directrix == nullptr ||
      !two_point_string(generator_string(tcylinder->directrix), start, end)) {
    return -1;
  }
  STRING* directrix = generator_string(tcylinder->directrix);
  double before[6] = {};
  vec_copy(start, before);
  vec_copy(end, before + 3);
  if (record->ndirections >= 1) {
    const double* direction = record->directions[0];
    // The directrix's points are an offset added to the generator: its
    // start stays, so that the surface is only turned, never shifted.
    const double length = point_distance(start, end);
    for (int k = 0; k < 3; ++k) end[k] = start[k] + length * direction[k];
  }
  const GENERATOR* generator = tcylinder->generator;
  const double* plane = record->nplanes >= 1 ? record->planes[0] : nullptr;
  int result = 0;
  if (PCURVE* pcurve = generator_pcurve(generator)) {
    if (plane != nullptr &&
        (flags[0] == PROFILE_PCURVE_IN_PLANE || flags[0] == PROFILE_PCURVE_ON_LINE)) {
      move_poles_onto_plane(pcurve, plane, "pcurve start point %-.8f, %-.8f, %-.8f\n",
                            "       modded point %-.8f, %-.8f, %-.8f\n");
      // The plane of a straight generator holds the sweep too, so the directrix has to follow the
      // poles; otherwise the sweep would leave the plane.
      if (flags[0] == PROFILE_PCURVE_ON_LINE) lay_along_plane(plane, start, end);
    }
  } else if (CONIC* conic = generator_conic(generator)) {
    if (plane != nullptr) {
      const Conic_state state = conic_state(conic);
      turn_conic(conic, plane);
      dump_conic_change("tcyl conic", state, conic);
    }
  } else if (STRING* string = generator_string(generator)) {
    if (plane != nullptr) {
      double line_before[6] = {};
      double line_after[6] = {};
      const bool dump = first_segment(string, line_before, line_before + 3);
      // Every point of the string is moved, although the plane was found from its first segment.
      move_string_onto_plane(string, plane);
      lay_along_plane(plane, start, end);
      if (dump && first_segment(string, line_after, line_after + 3)) {
        dump_line_change("tcyl generator", line_before, line_after);
      }
    }
  } else {
    result = -1;
  }
  if (result == 0) {
    store_string_point(directrix, 0, start);
    store_string_point(directrix, 1, end);
    double after[6] = {};
    vec_copy(start, after);
    vec_copy(end, after + 3);
    dump_line_change("tcyl vector", before, after);
  }
  free_tcylinder_cache(&tcylinder->cache);
  return result;
}

int modify_surface_by_type(GCO_block_struct* block, int surface, double e,
                           const SURFACE_ALIGNMENT_REC* record, const int flags[ALIGNMENT_FLAG_COUNT]) {
  if (block == nullptr || surface < 0 || surface >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[surface];
  // An empty record means that the collector had nothing to align, which is no failure.
  if (slot.header == nullptr || slot.entity == nullptr || record_empty(record)) return 0;
  switch (slot.header->entity_type) {
    case GCO_SREVOLUTION:
      return modify_srev(static_cast<SREVOLUTION*>(slot.entity), surface, e, record, flags);
    case GCO_TCYLINDER:
      return modify_tcyl(static_cast<TCYLINDER*>(slot.entity), surface, record, flags);
    case GCO_PLANE:
      return record->nplanes == 1 ? modify_plane(static_cast<PLANE*>(slot.entity), surface, record) : 0;
    default:
      return 0;
  }
}

// Turns a conic generator exactly square to the sweep when it is nearly so already. Returns 0 in
// every case, also for a slot of another type and for a conic left as it is.
int align_tcyl_conic(GCO_block_struct* block, int surface, double tolerance, double /*e*/) {
  if (block == nullptr || surface < 0 || surface >= block->num_ents) return 0;
  HEntity_definition& slot = block->gco_data[surface];
  if (slot.header == nullptr || slot.header->entity_type != GCO_TCYLINDER || slot.entity == nullptr) {
    return 0;
  }
  auto* tcylinder = static_cast<TCYLINDER*>(slot.entity);
  CONIC* conic = generator_conic(tcylinder->generator);
  double sweep[3] = {};
  double low = 0.0;
  double high = 0.0;
  if (conic == nullptr || tcyl_direction(tcylinder, sweep, &low, &high) != 0) return 0;
  double normal[3] = {};
  conic_normal(conic, normal);
  // Rounding can carry the dot product of two unit vectors just past 1, and the square root below
  // would then be taken of a negative number.
  const double c = std::clamp(vector_dot(sweep, normal), -1.0, 1.0);
  // The sine of the angle times hmajor is how far the conic's rim rises out of the square plane.
  // An hmajor of 50 tilted by 0.0001 gives 0.005: turned with a tolerance of 0.01, left with
  // 0.001.
  if (std::sqrt(1.0 - c * c) * conic->hmajor >= tolerance) return 0;
  // The sweep is put on the normal's side first, so the turn is a small one and the conic's normal
  // does not flip.
  if (c < 0.0) scale_vector(sweep, -1.0);
  if (turn_conic(conic, sweep) == 0) free_tcylinder_cache(&tcylinder->cache);
  return 0;
}

// Cleans up the axis and then brings axis and profile into one plane where they nearly share one.
// The new axis is stored on each path past the axis test; the profile's points are written back
// only when all of them fit the plane.
int align_srev_profile(GCO_block_struct* block, int surface, double tolerance, double e) {
  if (block == nullptr || surface < 0 || surface >= block->num_ents) return 0;
  HEntity_definition& slot = block->gco_data[surface];
  if (slot.header == nullptr || slot.header->entity_type != GCO_SREVOLUTION || slot.entity == nullptr) {
    return 0;
  }
  auto* srevolution = static_cast<SREVOLUTION*>(slot.entity);
  double start[3] = {};
  double end[3] = {};
  if (!two_point_string(srevolution->axis, start, end)) return 0;
  const double t = 0.1 * e;
  for (int k = 0; k < 3; ++k) {
    // Coordinates near zero become zero, then nearly equal coordinates of the two ends become
    // equal. With e = 0.001 the bound is 0.0001, so x values of 2.0 and 2.00005 both become 2.0
    // and the axis has no x component.
    if (std::fabs(start[k]) < t) start[k] = 0.0;
    if (std::fabs(end[k]) < t) end[k] = 0.0;
    if (std::fabs(end[k] - start[k]) < t) end[k] = start[k];
  }
  int result = 0;
  double axis[3] = {};
  vec_sub(end, start, axis);
  const bool axis_formed = normalise_vector(axis) == 0;
  const GENERATOR* profile = srevolution->generator;
  if (CONIC* conic = generator_conic(profile)) {
    if (conic->hmajor > 0.0) {
      // An error of this size in a matrix entry moves a point at radius hmajor by about t: with t
      // = 0.0001 and hmajor 50 the bound is 2e-6.
      const double small = t / conic->hmajor;
      for (auto& row : conic->orient) {
        for (double& value : row) {
          if (std::fabs(value) < small) value = 0.0;
        }
      }
    }
    double plane[4] = {};
    conic_normal(conic, plane);
    double centre[3] = {};
    conic_centre(conic, centre);
    plane[3] = -vector_dot(plane, centre);
    const bool start_on = std::fabs(plane_distance(plane, start)) < t;
    const bool end_on = std::fabs(plane_distance(plane, end)) < t;
    // Axis and conic plane already agree to within t. The normal is made square to the axis first
    // and the centre then moved until the plane passes through the start; with both done the plane
    // holds the whole axis line.
    if (start_on && end_on && axis_formed) {
      double held[3] = {};
      const double along = vector_dot(plane, axis);
      for (int k = 0; k < 3; ++k) held[k] = plane[k] - along * axis[k];
      if (turn_conic(conic, held) == 0) {
        conic_normal(conic, plane);
        conic_centre(conic, centre);
        const double off = vector_dot(plane, centre) - vector_dot(plane, start);
        for (int k = 0; k < 3; ++k) centre[k] -= off * plane[k];
        // The new centre in the conic's own frame.
        conic->vertex.x = conic->orient[0][0] * centre[0] + conic->orient[1][0] * centre[1] +
                          conic->orient[2][0] * centre[2];
        conic->vertex.y = conic->orient[0][1] * centre[0] + conic->orient[1][1] * centre[1] +
                          conic->orient[2][1] * centre[2];
        conic->vertex.z = conic->orient[0][2] * centre[0] + conic->orient[1][2] * centre[1] +
                          conic->orient[2][2] * centre[2];
      }
    } else if (start_on) {
      // With one end near the plane, just that end is put on it; the other is a real distance away
      // and stays.
      project_onto_plane(plane, start);
    } else if (end_on) {
      project_onto_plane(plane, end);
    }
  } else if (generator_string(profile) != nullptr || generator_pcurve(profile) != nullptr) {
    STRING* string = generator_string(profile);
    PCURVE* pcurve = generator_pcurve(profile);
    // String points and poles go into one flat list in model coordinates, so the steps below serve
    // both; the write-back has to walk them in the same order.
    std::vector<double> points;
    if (string != nullptr) {
      for (int s = 0; s < string->nsections; ++s) {
        for (int i = 0; i < string->sections[s].npoints; ++i) {
          const GCO_XYZ& p = string->sections[s].points[i];
          points.insert(points.end(), {p.x, p.y, p.z});
        }
      }
    } else {
      for (int i = 0; i < pcurve->npoints; ++i) {
        for (int k = 0; k < 3; ++k) points.push_back(pcurve->poles[i][k] + pcurve->origin[k]);
      }
    }
    const size_t count = points.size() / 3;
    // The distance of a point across the axis line, with the foot on it.
    auto across = [&](const double* point, double foot[3]) {
      double offset[3] = {};
      vec_sub(point, start, offset);
      const double along = vector_dot(offset, axis);
      for (int k = 0; k < 3; ++k) foot[k] = start[k] + along * axis[k];
      return point_distance(point, foot);
    };
    size_t farthest = 0;
    double largest = -1.0;
    double foot[3] = {};
    // Without an axis direction no distance can be measured, and the profile stays unchanged.
    if (axis_formed) {
      for (size_t i = 0; i < count; ++i) {
        const double distance = across(&points[3 * i], foot);
        if (distance > largest) {
          largest = distance;
          farthest = i;
        }
      }
    }
    // The farthest point fixes the plane through the axis, so it must stand clear of the axis. The
    // squared distance is compared: a tolerance of 0.01 asks for more than 0.1.
    if (axis_formed && count > 0 && largest * largest > tolerance) {
      double* far_point = &points[3 * farthest];
      for (int k = 0; k < 3; ++k) {
        // Coordinates that nearly match an axis end are made equal to it, so a profile in a
        // coordinate plane yields a normal exactly along an axis.
        if (std::fabs(far_point[k] - start[k]) < t) {
          far_point[k] = start[k];
        } else if (std::fabs(far_point[k] - end[k]) < t) {
          far_point[k] = end[k];
        }
      }
      double offset[3] = {};
      vec_sub(far_point, start, offset);
      double plane[4] = {};
      if (cross_product_tol(axis, offset, plane, 1e-12) != 0) {
        result = -1;
      } else {
        plane[3] = -vector_dot(plane, start);
        // All points must lie within t of the plane. If one does not, the profile is not flat with
        // the axis and is left alone, with the result still 0.
        bool holds = true;
        for (size_t i = 0; i < count && holds; ++i) {
          if (std::fabs(plane_distance(plane, &points[3 * i])) >= t) holds = false;
        }
        if (holds) {
          double previous = -1.0;
          for (size_t i = 0; i < count; ++i) {
            double* point = &points[3 * i];
            project_onto_plane(plane, point);
            double distance = across(point, foot);
            // A point this near the axis is put exactly on it, so the surface closes to a single
            // point there.
            if (distance < t) {
              vec_copy(foot, point);
              distance = 0.0;
            } else if (previous >= 0.0 && std::fabs(distance - previous) < t) {
              for (int k = 0; k < 3; ++k) {
                point[k] = foot[k] + (point[k] - foot[k]) * (previous / distance);
              }
              distance = previous;
            }
            // Holds the distance after correction, so a run of nearly equal points follows its
            // first one and does not drift.
            previous = distance;
          }
          // Runs on across the sections, matching the order in which the points were gathered.
          size_t next = 0;
          if (string != nullptr) {
            for (int s = 0; s < string->nsections; ++s) {
              for (int i = 0; i < string->sections[s].npoints; ++i, ++next) {
                GCO_XYZ& p = string->sections[s].points[i];
                p.x = points[3 * next];
                p.y = points[3 * next + 1];
                p.z = points[3 * next + 2];
              }
            }
          } else {
            for (int i = 0; i < pcurve->npoints; ++i, ++next) {
              for (int k = 0; k < 3; ++k) pcurve->poles[i][k] = points[3 * next + k] - pcurve->origin[k];
            }
            free_pcurve_cache(&pcurve->cache);
          }
        }
      }
    }
  }
  // Done for each profile type and also when the result is -1, because the axis clean-up stands on
  // its own; the cache goes with it.
  store_string_point(srevolution->axis, 0, start);
  store_string_point(srevolution->axis, 1, end);
  free_srevolution_cache(&srevolution->cache);
  return result;
}
