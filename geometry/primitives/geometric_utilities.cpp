// Identity orientation, face id ranges, plane comparison and the meeting
// point of three planes.
#include "geometry/primitives/geometric_utilities.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/bezier.h"
#include "math/vectors.h"

namespace {

// Independent geometric helpers that read block records or plain vectors and hold no state. Those
// working on a block look entities up through a type-checked slot and pass over what does not
// resolve. The plane functions compare normals by the absolute value of their dot product, so
// opposite normals count as parallel. The string readers build on each other, from the first
// segment through the exact two-point string to the direction of a tabulated cylinder.
void widen(int id, int* low, int* high) {
  if (id < *low) *low = id;
  if (id > *high) *high = id;
}

// Null unless the id lies in the block and its slot holds an entity of the given type, which makes
// the casts of the callers valid.
const HEntity_definition* slot_of(const GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != type || !slot.entity) return nullptr;
  return &slot;
}

}  // namespace

// In a row-by-row 3 by 3 matrix the diagonal has the indices 0, 4 and 8, the multiples of 4.
void init_identity_matrix(double matrix[9]) {
  for (int k = 0; k < 9; ++k) matrix[k] = k % 4 == 0 ? 1.0 : 0.0;
}

void get_entity_id_range(const GCO_block_struct* block, int face_id, int* low, int* high) {
  *low = *high = face_id;
  const HEntity_definition* slot = slot_of(block, face_id, GCO_FACE);
  if (!slot) return;
  const FACE* face = static_cast<const FACE*>(slot->entity);
  // Face 50 on surface 12 with the uses 61 and -70, where edge 61 has curve 30 and vertices 5 and
  // 6, gives low 5 and high 70.
  if (face->surfid > 0) widen(face->surfid, low, high);
  if (!face->nedges || !face->edgeptr) return;
  int uses = 0;
  // edgeptr holds the uses of all domains in one run, so the domain counts are summed first;
  // negative counts add nothing.
  for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d] > 0 ? face->nedges[d] : 0;
  for (int k = 0; k < uses; ++k) {
    const int use = face->edgeptr[k];
    if (use == 0) continue;
    if (use < 0) {
      widen(-use, low, high);
      continue;
    }
    widen(use, low, high);
    const HEntity_definition* edge_slot = slot_of(block, use, GCO_EDGE);
    if (!edge_slot) continue;
    const EDGE* edge = static_cast<const EDGE*>(edge_slot->entity);
    for (int id : {edge->curvid, edge->vertid[0], edge->vertid[1]})
      if (id > 0) widen(id, low, high);
  }
}

int same_axis_tol(const PLANE* a, const PLANE* b, double tol) {
  if (!a || !b) return 0;
  bool same = true;
  for (int k = 0; k < 3 && same; ++k)
    same = std::fabs(a->org[k] - b->org[k]) <= tol && std::fabs(a->uvec[k] - b->uvec[k]) <= tol &&
           std::fabs(a->vvec[k] - b->vvec[k]) <= tol;
  if (same) return 1;
  double na[3], nb[3];
  if (cross_product_tol(a->uvec, a->vvec, na, tol) != 0 ||
      cross_product_tol(b->uvec, b->vvec, nb, tol) != 0)
    return 0;
  // Allows about 0.26 degrees between the normals, whatever tol is.
  if (std::fabs(1.0 - std::fabs(vector_dot(na, nb))) > 1e-5) return 0;
  double apart[3];
  vec_sub(a->org, b->org, apart);
  // Only the offset along the normal matters, not a shift within the plane. With normals along z
  // and tol 0.01, origins (0, 0, 0) and (5, 0, 0) give 2, while (0, 0, 0) and (5, 0, 2) give 3.
  return std::fabs(vector_dot(apart, na)) > tol ? 3 : 2;
}

int intersect_planes_point(const double p1[3], const double n1[3], const double p2[3],
                           const double n2[3], const double p3[3], const double n3[3],
                           double point[3]) {
  const double* normals[3] = {n1, n2, n3};
  const double* points[3] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (std::fabs(std::fabs(vector_dot(normals[i], normals[j])) - 1.0) < 5e-5) return -1;

  // The equation with the largest |x| first, of the others the one with the
  // larger |y| second.
  int order[3] = {0, 1, 2};
  // Only the order of the equations changes, not that of the unknowns, so the solution still comes
  // out as x, y, z.
  for (int i = 1; i < 3; ++i)
    if (std::fabs(normals[order[i]][0]) > std::fabs(normals[order[0]][0])) std::swap(order[0], order[i]);
  if (std::fabs(normals[order[2]][1]) > std::fabs(normals[order[1]][1])) std::swap(order[1], order[2]);
  const double* first = normals[order[0]];
  const double* second = normals[order[1]];
  // This is the y coefficient left in the second row after x is eliminated. With (0.7071, 0.7071,
  // 0) first and (0.5774, 0.5774, 0.5774) second it is 0, so the third equation takes its place. A
  // first[0] of 0 means that no equation has an x term, and the test is skipped to avoid the
  // division.
  if (first[0] != 0.0 && std::fabs(second[1] - second[0] / first[0] * first[1]) < 1e-6)
    std::swap(order[1], order[2]);

  // Three rows of four: the normal, then its dot product with the plane's point. Normal (0, 0, 1)
  // through (3, 4, 5) gives 0, 0, 1, 5.
  double rows[12];
  for (int r = 0; r < 3; ++r) {
    const double* n = normals[order[r]];
    for (int k = 0; k < 3; ++k) rows[4 * r + k] = n[k];
    rows[4 * r + 3] = vector_dot(n, points[order[r]]);
  }
  double solution[3];
  if (solve_linear_system(rows, 3, solution) != 0) return -1;
  // Written only on success, so point keeps its old value when -1 is returned.
  for (int k = 0; k < 3; ++k) point[k] = solution[k];
  return 0;
}

void compute_frame_axes(const double axis[3], const double p[3], const double q[3], double x_axis[3],
                        double normal[3]) {
  // Built in locals, so an output may be the same array as an input. Axis (0, 0, 1), p (1, 0, 0)
  // and q (0, 0, 1) give the normal (0, -1, 0) and the x axis (1, 0, 0).
  double n[3], x[3];
  vector_cross(p, q, n);
  vector_cross(axis, n, x);
  normalise_vector(n);
  normalise_vector(x);
  vec_copy(x, x_axis);
  vec_copy(n, normal);
}

// The first two points of a string's first section.
bool first_segment(const STRING* string, double first[3], double second[3]) {
  if (string == nullptr || string->nsections < 1 || string->sections == nullptr ||
      string->sections[0].npoints < 2 || string->sections[0].points == nullptr) {
    return false;
  }
  const GCO_XYZ* p = string->sections[0].points;
  first[0] = p[0].x;
  first[1] = p[0].y;
  first[2] = p[0].z;
  second[0] = p[1].x;
  second[1] = p[1].y;
  second[2] = p[1].z;
  return true;
}

// The two points of a STRING of one section of two points.
bool two_point_string(const STRING* string, double first[3], double second[3]) {
  // The exact counts are tested before first_segment runs, so the outputs stay untouched for any
  // other string.
  return string != nullptr && string->nsections == 1 && string->sections != nullptr &&
         string->sections[0].npoints == 2 && first_segment(string, first, second);
}

int tcyl_direction(const TCYLINDER* tcylinder, double direction[3], double* low, double* high) {
  if (!tcylinder || !tcylinder->directrix || tcylinder->directrix->gen_type != GCO_STRING) return -1;
  double p0[3], p1[3];
  if (!two_point_string(static_cast<const STRING*>(tcylinder->directrix->gen_entity), p0, p1)) return -1;
  double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double length = vector_length(d);
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!(length >= 1e-8)) return -1;
  for (double& x : d) x /= length;
  vec_copy(d, direction);
  // Either output may be null. Points (0, 0, 2) and (0, 0, 7) give the direction (0, 0, 1), low 2
  // and high 7; high less low is the distance between the points.
  if (low) *low = vector_dot(d, p0);
  if (high) *high = vector_dot(d, p1);
  return 0;
}
