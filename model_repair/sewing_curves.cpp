#include "model_repair/sewing_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/constraints/cone_cylinder_sections.h"
#include "geometry/constraints/massaged_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "model_repair/sewing_slots.h"
#include "runtime/core/gco_error.h"

namespace {

int curve_type(GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents) return 0;
  return gco_slot_type(&block->gco_data[id], {.needs_entity = true});
}

EDGE* edge_record(GCO_block_struct* block, int id) {
  return brep_record<EDGE>(block, id, GCO_EDGE);
}

// Puts a copy of the absorbed curve in place of the kept one's record.
int take_absorbed_curve(GCO_block_struct* block, int kept, int absorbed, int type, bool reversed) {
  void* copy = nullptr;
  copy_curve(block->gco_data[absorbed].entity, type, &copy);
  if (copy == nullptr) return SEW_NO_MEMORY;
  if (reversed) reverse_curve_record(copy, type);
  HEntity_definition& slot = block->gco_data[kept];
  free_entity_data(block->gco_data, kept);
  slot.entity = copy;
  slot.header->entity_type = type;
  return SEW_DONE;
}

// The surface of a face, or 0.
int face_surface(GCO_block_struct* block, int face) {
  const auto* f = brep_record<FACE>(block, face, GCO_FACE);
  return f != nullptr ? f->surfid : 0;
}

// The end of the merged string nearest both surfaces: midway between the
// point's feet on them, or where the foot on the first moves onto both
// when the feet lie apart.  False when a foot cannot be found.
bool end_between_surfaces(GCO_block_struct* block, int s1, int s2, double tol, const double point[3],
                          double out[3]) {
  double e1[9], e2[9], uv1[2] = {0, 0}, uv2[2] = {0, 0};
  if (surface_point_to_uv(point, block, s1, 0.01 * tol, 0, 0, e1, uv1) != 0) return false;
  if (surface_point_to_uv(point, block, s2, 0.01 * tol, 0, 0, e2, uv2) != 0) return false;
  const double gap = point_distance(e1, e2);
  for (int k = 0; k < 3; ++k) out[k] = 0.5 * (e1[k] + e2[k]);
  if (gap > 0.1 * tol) {
    double moved[3] = {e1[0], e1[1], e1[2]}, n1[3], n2[3];
    if (massage_point_to_intersection(block, s1, s2, 0.01 * tol, moved, n1, n2, uv1, uv2, 1) == 0 &&
        point_distance(moved, out) < gap)
      for (int k = 0; k < 3; ++k) out[k] = moved[k];
  }
  return true;
}

}  // namespace

void copy_curve(void* curve, int type, void** result) {
  *result = nullptr;
  const bool curve_type_code = type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE || type == GCO_COMP_CRV;
  if (curve != nullptr && curve_type_code && copy_record_by_type(type, curve, result) == 0) return;
  *result = nullptr;
  if (curve == nullptr || !curve_type_code) print_gco_error(1, "copy_curve");
}

int sample_edge_curve(GCO_block_struct* block, int curve, double** samples, int* count) {
  *samples = nullptr;
  *count = 0;
  const int type = curve_type(block, curve);
  std::vector<double> r;
  int a = 10;
  if (type == GCO_PCURVE) {
    const auto* p = static_cast<const PCURVE*>(block->gco_data[curve].entity);
    if (p->knots == nullptr || p->npoints < 2) return SEW_CURVE_FAILED;
    int n = 0;
    double* values = nullptr;
    get_distinct_knots(p->knots, p->npoints + p->degree - 1, p->degree, &n, &values);
    if (values == nullptr) return SEW_NO_MEMORY;
    r.assign(values, values + n);
    gco_free(values);
    a = p->degree + 1;
  } else {
    double r0 = 0, r1 = 0;
    if (get_curve_extents(block, curve, &r0, &r1) != 0) return SEW_CURVE_FAILED;
    r = {r0, r1};
    if (type == GCO_CONIC) a = static_cast<int>((r1 - r0) * 20.0 / 3.0 + 1.0);
  }
  const int n = static_cast<int>(r.size());
  if (n < 2 || a < 1) return SEW_CURVE_FAILED;
  std::vector<double> t;
  t.reserve(static_cast<std::size_t>(a * (n - 1) + 3));
  const double s0 = 0.9999 * r[0] + 0.0001 * r[1];
  t.push_back(s0);
  t.push_back(s0 + (r[1] - s0) / (3.0 * a));
  double f = 0;
  for (int i = 1; i < n; ++i) {
    const double b = i == 1 ? s0 : r[static_cast<std::size_t>(i - 1)];
    f = (r[static_cast<std::size_t>(i)] - b) / a;
    for (int k = 1; k < a; ++k) t.push_back(t.back() + f);
    t.push_back(r[static_cast<std::size_t>(i)]);
  }
  t.back() = t[t.size() - 2] + 0.666 * f;
  t.push_back(0.9999 * r[static_cast<std::size_t>(n - 1)] + 0.0001 * r[static_cast<std::size_t>(n - 2)]);
  const int m = static_cast<int>(t.size());
  auto* out = static_cast<double*>(gco_malloc(sizeof(double) * 6 * static_cast<std::size_t>(m)));
  if (out == nullptr) return SEW_NO_MEMORY;
  if (eval_curve_points(block, curve, m, t.data(), 0, out) != 0) {
    gco_free(out);
    return SEW_CURVE_FAILED;
  }
  *samples = out;
  *count = m;
  return SEW_DONE;
}

int max_curve_deviation(const double* samples, int count, GCO_block_struct* block, int curve, double tol,
                        double* deviation) {
  double worst = 0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    double foot[3], t = 0, d = 0;
    if (project_point_gco_curve_tol(block, curve, samples + 6 * i, 0.01 * tol, foot, &t, &d) != 0) continue;
    any = true;
    if (d > worst) worst = d;
  }
  *deviation = any ? worst : 100.0 * tol;
  return SEW_DONE;
}

int vectors_parallel(const double a[3], const double b[3]) {
  const double g = vector_dot(a, b);
  if (g <= 0) return 0;
  const double ab = vector_dot(a, a) * vector_dot(b, b);
  return std::fabs(g * g - ab) < 0.008 * ab ? 1 : 0;
}

int choose_edge_curve(GCO_block_struct* block, const int group[2], const int directions[2]) {
  const EDGE* kept = edge_record(block, group[0]);
  const EDGE* absorbed = edge_record(block, group[1]);
  if (kept == nullptr || absorbed == nullptr) return SEW_DONE;
  const int k = kept->curvid, a = absorbed->curvid;
  const int kt = curve_type(block, k), at = curve_type(block, a);
  const bool reversed = directions[0] * directions[1] < 0;
  if (kt == GCO_STRING) return SEW_DONE;
  if (at == GCO_STRING) return take_absorbed_curve(block, k, a, at, reversed);
  if (kt == GCO_CONIC) return SEW_DONE;
  if (at == GCO_CONIC) return take_absorbed_curve(block, k, a, at, reversed);
  if (kt == GCO_PCURVE && at == GCO_PCURVE) {
    const auto* pk = static_cast<const PCURVE*>(block->gco_data[k].entity);
    const auto* pa = static_cast<const PCURVE*>(block->gco_data[a].entity);
    if (pk->degree < pa->degree || (pk->degree == pa->degree && pa->npoints >= pk->npoints)) return SEW_DONE;
    return take_absorbed_curve(block, k, a, at, reversed);
  }
  return SEW_DONE;
}

int average_edge_curve(GCO_block_struct* block, const int group[2], double tol, void** curve, int* type) {
  *curve = nullptr;
  *type = 0;
  const EDGE* kept = edge_record(block, group[0]);
  const EDGE* absorbed = edge_record(block, group[1]);
  if (kept == nullptr || absorbed == nullptr) return SEW_DONE;
  const int k = kept->curvid;
  *type = curve_type(block, k);
  // The new ends go on a copy, which the merge puts in place of the kept
  // record: short of memory the kept curve stays as it was.
  copy_curve(*type != 0 ? block->gco_data[k].entity : nullptr, *type, curve);
  if (*curve == nullptr) return SEW_DONE;
  const int s1 = face_surface(block, kept->faceid[0]);
  const int s2 = face_surface(block, kept->nface > 1 ? kept->faceid[1] : absorbed->faceid[0]);
  if (*type == GCO_STRING && curve_type(block, absorbed->curvid) == GCO_STRING) {
    auto* string = static_cast<STRING*>(*curve);
    double ends[6], direction[3], first[3], last[3];
    if (string_line_direction(string, ends, direction) == 0 &&
        end_between_surfaces(block, s1, s2, tol, ends, first) &&
        end_between_surfaces(block, s1, s2, tol, ends + 3, last)) {
      STRING_SECTION& section = string->sections[0];
      section.points[0] = {first[0], first[1], first[2]};
      section.points[section.npoints - 1] = {last[0], last[1], last[2]};
    }
    return SEW_DONE;
  }
  // Two arcs between a plane and a cylinder or cone of revolution become the
  // plane's section of that surface.
  if (*type == GCO_CONIC && curve_type(block, absorbed->curvid) == GCO_CONIC) {
    const int t1 = gco_slot_type(block, s1), t2 = gco_slot_type(block, s2);
    const int plane = t1 == GCO_PLANE && t2 == GCO_SREVOLUTION ? s1 : t2 == GCO_PLANE && t1 == GCO_SREVOLUTION ? s2 : 0;
    if (plane != 0) {
      const int srev = plane == s1 ? s2 : s1;
      CONIC* section = nullptr;
      if (recognise_cone_cylinder(static_cast<const SREVOLUTION*>(block->gco_data[srev].entity),
                                  static_cast<const PLANE*>(block->gco_data[plane].entity), &section) == 0 &&
          section != nullptr) {
        free_record_by_type(GCO_CONIC, curve);
        *curve = section;
        return SEW_DONE;
      }
    }
  }
  // Any other pair: a cubic fitted along the kept curve between the two
  // surfaces, or, when that fails, the copy.
  PCURVE* fitted = nullptr;
  if (curve_to_massaged_pcurve(block, k, 3, 1, s1, s2, 0.1 * tol, &fitted) == 0 && fitted != nullptr) {
    free_record_by_type(*type, curve);
    *curve = fitted;
    *type = GCO_PCURVE;
  }
  return SEW_DONE;
}
