// Alignment of the defining planes and directions of a solid's surfaces.
#include "geometry/solidfix/surface_alignment.h"

#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/solidfix/fix_records.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Two components below this size put a direction on a coordinate axis.
constexpr double AXIS_ZERO = 1e-10;

bool along_axis(const double v[3]) {
  int small = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(v[i]) < AXIS_ZERO) ++small;
  }
  return small >= 2;
}

// Sets a direction along a coordinate axis to exactly that axis.
void snap_to_axis(double v[3]) {
  int largest = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(v[i]) > std::fabs(v[largest])) largest = i;
  }
  for (int i = 0; i < 3; ++i) v[i] = i == largest ? (v[i] < 0.0 ? -1.0 : 1.0) : 0.0;
}

// One normal or direction of the solve, pointing into its record.
struct Entry {
  double* vector;  // the entry's unit vector
  double* offset;  // the plane's offset; null for a direction
  const double* point;
  int group = -1;
  double sign = 1.0;
  bool merged = false;
};

struct Group {
  double direction[3];
  bool treated = false;
};

// (g x o) x g normalised: o turned in the plane of g and o until it is
// square to g.  False when it cannot be formed.
bool square_to(const double g[3], double o[3]) {
  double gxo[3];
  double out[3];
  vector_cross(g, o, gxo);
  vector_cross(gxo, g, out);
  if (normalise_vector(out) != 0) return false;
  vec_copy(out, o);
  return true;
}

void form_groups(std::vector<Entry>& entries, std::vector<Group>& groups, double e, double zero) {
  const double near_one = 10.0 * e * e;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].group >= 0) continue;
    const int index = static_cast<int>(groups.size());
    Group group;
    vec_copy(entries[i].vector, group.direction);
    if (along_axis(group.direction)) snap_to_axis(group.direction);
    entries[i].group = index;
    entries[i].sign = 1.0;
    double sum[3];
    vec_copy(group.direction, sum);
    for (int sweep = 0; sweep < 2; ++sweep) {
      for (size_t j = i + 1; j < entries.size(); ++j) {
        Entry& other = entries[j];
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
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(group.direction[k]) < zero) group.direction[k] = 0.0;
    }
    normalise_vector(group.direction);
    groups.push_back(group);
  }
}

void square_groups(std::vector<Group>& groups, double e) {
  for (size_t a = 0; a < groups.size(); ++a) {
    for (size_t b = a + 1; b < groups.size(); ++b) {
      if (groups[b].treated) continue;
      double* first = groups[a].direction;
      double* later = groups[b].direction;
      if (std::fabs(vector_dot(first, later)) >= e) continue;
      const bool first_on_axis = along_axis(first);
      const bool later_on_axis = along_axis(later);
      if (first_on_axis && later_on_axis) {
        groups[b].treated = true;
        continue;
      }
      if (later_on_axis) {
        square_to(later, first);
      } else {
        square_to(first, later);
      }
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
    double mean = *first.offset * first.sign;
    const double start = mean;
    const double lift = start < 0.0 ? -0.1 * e : 0.1 * e;
    const double grid = std::trunc((start + lift) * 100.0) / 100.0;
    bool on_grid = std::fabs(start - grid) <= 1e-12;
    std::vector<Entry*> members{&first};
    for (size_t j = i + 1; j < entries.size(); ++j) {
      Entry& other = entries[j];
      if (other.offset == nullptr || other.merged || other.group != first.group) continue;
      const double signed_offset = *other.offset * other.sign;
      if (std::fabs(signed_offset - mean) > e) continue;
      other.merged = true;
      members.push_back(&other);
      mean += (signed_offset - mean) / static_cast<double>(members.size());
      if (std::fabs(signed_offset - grid) <= 1e-12) on_grid = true;
    }
    if (members.size() < 2) continue;
    if (on_grid && std::fabs(mean - grid) <= 0.1 * e) mean = grid;
    for (Entry* member : members) *member->offset = mean / member->sign;
  }
}

}  // namespace

int pcurve_line_or_plane(const PCURVE* pcurve, double tolerance, double out[4]) {
  if (pcurve == nullptr || pcurve->npoints < 2 || pcurve->poles == nullptr) return -1;
  const int count = pcurve->npoints;
  std::vector<double> points(3 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) points[3 * i + k] = pcurve->poles[i][k] + pcurve->origin[k];
  }
  const double* start = &points[0];
  const int middle = count > 2 ? count / 2 : 1;
  double direction[3];
  vec_sub(&points[3 * middle], start, direction);
  if (normalise_vector(direction) != 0) return -1;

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
  if (largest < tolerance) {
    vec_copy(direction, out);
    return 2;
  }
  double normal[3];
  vector_cross(direction, across, normal);
  if (normalise_vector(normal) != 0) return 0;
  const double d = -vector_dot(normal, start);
  for (int i = 0; i < count; ++i) {
    if (std::fabs(vector_dot(normal, &points[3 * i]) + d) > tolerance) return 0;
  }
  vec_copy(normal, out);
  out[3] = d;
  return 1;
}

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

int solve_surface_alignment(SURFACE_ALIGNMENT_REC* records, int count, double e, double zero) {
  std::vector<Entry> entries;
  for (int r = 0; r < count; ++r) {
    SURFACE_ALIGNMENT_REC& record = records[r];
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
    if (entry.offset != nullptr) *entry.offset = -vector_dot(entry.vector, entry.point);
  }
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
  const double off_plane = vector_dot(entry, plane->org) + entry[3];
  for (int k = 0; k < 3; ++k) plane->org[k] -= off_plane * entry[k];
  double vvec[3];
  double uvec[3];
  if (cross_product_tol(entry, plane->uvec, vvec, 1e-6) != 0) return -1;
  if (cross_product_tol(vvec, entry, uvec, 1e-6) != 0) return -1;
  vec_copy(vvec, plane->vvec);
  vec_copy(uvec, plane->uvec);
  return 0;
}
