// The edge refit of the tabulated-cylinder types 1, 2 and 3.
#include "geometry/constraints/tcyl_curve_refits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/iso_curves.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The slot takes the new curve of `type`; the old record is released.
void install(GCO_block_struct* block, int id, void* curve, int type) {
  HEntity_definition& slot = block->gco_data[id];
  void* old = slot.entity;
  free_generator_entity(gco_dispatch_type(slot.header->entity_type), &old);
  slot.entity = curve;
  slot.header->entity_type = type;
}

// The iso kind of the edge's curve on the surface (0 none, 1 a ruling, 2 a
// generator copy) and, for a pcurve edge, its iso value.
int iso_kind_of(GCO_block_struct* block, const TCYLINDER* t, int surface, const EDGE_CHECK_REC& e, int curve,
                int type, double* p) {
  const int generator = swept::generator_type(t->generator);
  switch (type) {
    case GCO_STRING: return generator != GCO_STRING ? 1 : 0;
    case GCO_CONIC: {
      if (generator != GCO_CONIC) return 0;
      const Conic_frame a = conic_frame(brep_record<CONIC>(block, curve, GCO_CONIC));
      const auto* g = static_cast<const CONIC*>(t->generator->gen_entity);
      const Conic_frame b = conic_frame(g);
      if (std::fabs(std::fabs(vector_dot(a.normal, b.normal)) - 1) >= 1e-4) return 0;
      double apart[3];
      vec_sub(a.centre, b.centre, apart);
      const double along = vector_dot(apart, a.normal);
      const double across = vector_dot(apart, apart) - along * along;
      const double edge_major = brep_record<CONIC>(block, curve, GCO_CONIC)->hmajor;
      return across < 1e-4 && std::fabs(edge_major - g->hmajor) < 1e-4 ? 2 : 0;
    }
    case GCO_PCURVE: {
      const bool first = e.surface1 == surface;
      *p = first ? e.iso_param1 : e.iso_param2;
      return iso_direction(first ? e.form1 : e.form2);
    }
    default: return 0;
  }
}

// The iso curve of kind K at p as a PCURVE, or null.
PCURVE* iso_pcurve(const TCYLINDER* t, int kind, double p) {
  int type = 0;
  void* curve = nullptr;
  if (tcylinder_iso_curve(t, kind, p, 0, &type, &curve) != 0 || !curve) return nullptr;
  PCURVE* out = nullptr;
  switch (type) {
    case GCO_PCURVE: return static_cast<PCURVE*>(curve);
    case GCO_CONIC:
      if (conic_to_pcurve(static_cast<CONIC*>(curve), &out) != 0) out = nullptr;
      break;
    case GCO_STRING:
      if (string_to_pcurve(static_cast<STRING*>(curve), &out) != 0) out = nullptr;
      break;
    default: break;
  }
  free_generator_entity(type, &curve);
  return out;
}

// A PCURVE edge that is an iso line: the iso curve trimmed to the two
// vertices, run from the first, its ends moved onto them where they lie
// off it.
int refit_iso_pcurve(GCO_block_struct* block, const TCYLINDER* t, int kind, double p, int c, const VERTEX* ends[2]) {
  PCURVE* made = iso_pcurve(t, kind, p);
  if (!made) return -1;
  double q[2], d[2];
  for (int k = 0; k < 2; ++k) {
    double foot[3];
    if (project_point_to_pcurve_near(made, ends[k]->org, 1e-8, foot, &q[k], &d[k]) != 0) {
      free_pcurve(&made);
      return -1;
    }
  }
  made->extents[0] = std::min(q[0], q[1]);
  made->extents[1] = std::max(q[0], q[1]);
  made->trim_flag = 1;
  if (trim_pcurve(&made) != 0) {
    free_pcurve(&made);
    return -1;
  }
  if (q[0] > q[1]) reverse_pcurve(&made);
  for (int k = 0; k < 2; ++k)
    if (d[k] > 1e-8) set_pcurve_end(made, k, ends[k]->org);
  install(block, c, made, GCO_PCURVE);
  return 0;
}

// A PCURVE edge that is no iso line: rebuilt from the surface and trimmed
// to the edge's range.  -1 with the curve unchanged when it cannot be
// rebuilt.
int rebuild_pcurve(GCO_block_struct* block, int surface, const EDGE_CHECK_REC& e, int c, double check) {
  PCURVE* uv_curve = nullptr;
  PCURVE* made = nullptr;
  double uv_ends[6];
  const bool ok = create_edge_curve_simple(block, surface, c, 1, 0.1 * check, uv_ends, &uv_curve) == 0 && uv_curve &&
                  uv_curve_to_model_pcurve(uv_curve, &block->gco_data[surface], 0.25 * check, &made) == 0 && made;
  free_pcurve(&uv_curve);
  if (!ok) {
    free_pcurve(&made);
    if (fix_debug_flag) log_debug("Error in setting tcyl type 1/2 pcurve edge curve %d\n", c);
    return -1;
  }
  install(block, c, made, GCO_PCURVE);
  double range[2];
  if (edge_param_range(block, e.edge_id, range) != 0) return 0;
  auto* slot = reinterpret_cast<PCURVE**>(&block->gco_data[c].entity);
  bool trimmed = false;
  if (range[1] > range[0]) {
    (*slot)->extents[0] = range[0];
    (*slot)->extents[1] = range[1];
    (*slot)->trim_flag = 1;
    trimmed = trim_pcurve(slot) == 0;
  }
  if (!trimmed && fix_debug_flag) log_debug("Error in resetting tcyl type 1/2 pcurve edge curve %d\n", c);
  return 0;
}

// A CONIC edge that is a generator copy: the copy at p, turned like the
// old conic, its angles from the vertices.
int refit_conic(GCO_block_struct* block, const TCYLINDER* t, double p, int c, const VERTEX* ends[2]) {
  int type = 0;
  void* curve = nullptr;
  if (tcylinder_iso_curve(t, 2, p, 0, &type, &curve) != 0 || !curve) return -1;
  if (type != GCO_CONIC) {
    free_generator_entity(type, &curve);
    log_error(own_text, "Error in support for type1/2 iso v curve type\n");
    return -1;
  }
  auto* made = static_cast<CONIC*>(curve);
  const CONIC* old = brep_record<CONIC>(block, c, GCO_CONIC);
  if (vector_dot(conic_frame(made).normal, conic_frame(old).normal) < 0) reverse_conic(&made);
  double a[2];
  for (int k = 0; k < 2; ++k) {
    double foot[3], d = 0;
    if (project_point_to_conic(made, ends[k]->org, foot, &a[k], &d) != 0) {
      free_conic(&made);
      return -1;
    }
  }
  if (a[0] > a[1]) a[1] += kTwoPi;
  made->start_angle = a[0];
  made->end_angle = a[1];
  if (fix_debug_flag) {
    log_debug(own_text, "type 1/2 iso v edge original conic :-\n");
    print_conic(old);
    log_debug(own_text, "type 1/2 iso v edge modified conic :-\n");
    print_conic(made);
  }
  install(block, c, made, GCO_CONIC);
  return 0;
}

}  // namespace

int fix_tcyl_type1_2_curve(GCO_block_struct* block, int surface, int edge, EDGE_CHECK_REC* edges,
                           VERTEX_CHECK_REC* vertices, double check_tolerance) {
  if (!block || !edges || !vertices) return -1;
  const EDGE_CHECK_REC& e = edges[edge];
  const EDGE* record = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
  const auto* t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  if (!record || !t || e.start_vertex < 0 || e.end_vertex < 0) return -1;
  const int c = record->curvid;
  const int type = surface_entity_type(block, c);
  double p = 0;
  const int kind = iso_kind_of(block, t, surface, e, c, type, &p);
  if (place_constrained_vertices(block, surface, edge, kind, &p, "tcyl type1/2", edges, vertices) != 0) return -1;
  if (fix_debug_flag) log_debug("tcyl type1/2 curve %d fix\n", c);
  const VERTEX* ends[2] = {brep_record<VERTEX>(block, vertices[e.start_vertex].vertex_id, GCO_VERTEX),
                           brep_record<VERTEX>(block, vertices[e.end_vertex].vertex_id, GCO_VERTEX)};
  if (!ends[0] || !ends[1]) return -1;
  switch (type) {
    case GCO_STRING: {
      auto* s = brep_record<STRING>(block, c, GCO_STRING);
      if (s->nsections < 1 || s->sections[0].npoints < 2) return -1;
      for (int k = 0; k < 2; ++k) s->sections[0].points[k] = {ends[k]->org[0], ends[k]->org[1], ends[k]->org[2]};
      return 0;
    }
    case GCO_PCURVE:
      return kind == 0 ? rebuild_pcurve(block, surface, e, c, check_tolerance)
                       : refit_iso_pcurve(block, t, kind, p, c, ends);
    case GCO_CONIC:
      if (kind != 2) {
        log_error(own_text, "Error in support for type1/2 conic curve\n");
        return -1;
      }
      return refit_conic(block, t, p, c, ends);
    default: return 0;
  }
}
