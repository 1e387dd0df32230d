// Face boundaries in the parameter space of their surfaces.
#include "nx/read/geometry/face_edge_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/entity_dumps.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/curves/degen_edge_curves.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "nx/read/geometry/ps_surfaces.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The use arrays edgeptr, direction and edgecurve run in parallel, and a use index counts through
// the domains one after another. An edgeptr value above 0 is an edge id, 0 is a collapsed side
// with no edge, and below 0 is a negated vertex id.
int total_uses(const FACE* f) { return f->nedges && f->ndom > 0 ? sum_counts(f->nedges, f->ndom) : 0; }

// The index of the first use of each domain.
std::vector<int> domain_starts(const FACE* f) {
  // A running sum of the counts: nedges {3, 2, 4} gives starts {0, 3, 5}. The result is a
  // snapshot, so it must be taken again after a use or domain is inserted.
  std::vector<int> starts(f->ndom > 0 ? f->ndom : 0);
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) starts[d] = first;
  return starts;
}

double millimetres_per_unit() { return run_settings.units; }

// Indexing by axis (0 u, 1 v) lets join_along and box_pass handle both directions with the same
// code.
struct Uv {
  double u = 0, v = 0;
  double operator[](int axis) const { return axis == 0 ? u : v; }
};

Uv curve_start(const PCURVE* c) {
  double p[2] = {0, 0};
  uv_curve_end(c, false, p);
  return {p[0], p[1]};
}
Uv curve_end(const PCURVE* c) {
  double p[2] = {0, 0};
  uv_curve_end(c, true, p);
  return {p[0], p[1]};
}
// Callers pass -1 and -2 for the last pole and the one before it, so a curve needs at least poles
// when this is reached.
double curve_pole(const PCURVE* c, int index, int axis) {
  double p[2] = {0, 0};
  uv_curve_pole(c, index, p);
  return p[axis];
}
bool has_poles(const PCURVE* c) { return c && c->npoints > 0 && c->poles; }

// The sign of the curve's first (last) pole step in u.
int first_step_u(const PCURVE* c) {
  const double d = curve_pole(c, 1, 0) - curve_pole(c, 0, 0);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}
int last_step_u(const PCURVE* c) {
  const double d = curve_pole(c, -1, 0) - curve_pole(c, -2, 0);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}
double u_extent(const PCURVE* c) {
  // The origin is left out because a shift of the whole curve does not change its extent.
  if (!has_poles(c)) return 0;
  double lo = c->poles[0][0], hi = lo;
  for (int k = 1; k < c->npoints; ++k) lo = std::min(lo, c->poles[k][0]), hi = std::max(hi, c->poles[k][0]);
  return hi - lo;
}

// Twice the signed area of a (u, v) curve against the u axis.
double curve_area(PCURVE* c) {
  // A curve without poles or whose area cannot be computed counts as 0, so the sum of its domain
  // still comes out, without that curve's share.
  double a = 0;
  if (!has_poles(c)) return 0;
  const int rc = c->rational == 1 ? pcurve_signed_area(c, &a) : profile_signed_area(c, &a);
  return rc == 0 ? a : 0;
}
double domain_area(const FACE* f, int first, int count) {
  double sum = 0;
  for (int k = first; k < first + count; ++k) sum += curve_area(f->edgecurve[k]);
  return sum;
}

// Puts the curve into use `index`, freeing the one it held.
void set_use_curve(FACE* f, int index, PCURVE* curve) {
  // The face takes ownership of the curve. Callers therefore must not free it afterwards.
  if (f->edgecurve[index]) free_pcurve(&f->edgecurve[index]);
  f->edgecurve[index] = curve;
}

// Inserts a use (edge id, direction 1, the curve) at `at`, into the domain
// `domain`.  False, the face unchanged and the curve freed, when the lists
// cannot grow.
bool insert_use(FACE* f, int domain, int at, int edge, PCURVE* curve) {
  // The total is read while nedges still holds the old counts; it is both the old length of the
  // lists and the index of the new last place.
  const int total = total_uses(f);
  if (!grow_use_array(f->edgeptr, total, total + 1) || !grow_use_array(f->direction, total, total + 1) ||
      !grow_use_array(f->edgecurve, total, total + 1)) {
    free_pcurve(&curve);
    return false;
  }
  // Runs from the end down so that no entry is overwritten before it has been copied.
  for (int k = total; k > at; --k) {
    f->edgeptr[k] = f->edgeptr[k - 1];
    f->direction[k] = f->direction[k - 1];
    f->edgecurve[k] = f->edgecurve[k - 1];
  }
  f->edgeptr[at] = edge;
  f->direction[at] = 1;
  f->edgecurve[at] = curve;
  // The count goes up last, once the new entry is in place, because total_uses and domain_starts
  // read the lists through it.
  ++f->nedges[domain];
  return true;
}

// A new first domain of one use.  False as insert_use.
bool insert_front_domain(FACE* f, int edge, PCURVE* curve) {
  if (!grow_use_array(f->nedges, f->ndom, f->ndom + 1)) {
    free_pcurve(&curve);
    return false;
  }
  // Opens an empty domain in front, which insert_use then fills: counts {4, 2} become {0, 4, 2}
  // and then {1, 4, 2}.
  for (int d = f->ndom; d > 0; --d) f->nedges[d] = f->nedges[d - 1];
  f->nedges[0] = 0;
  ++f->ndom;
  if (insert_use(f, 0, 0, edge, curve)) return true;
  // insert_use has already freed the curve and left the uses alone, so only the counts have to
  // move back.
  for (int d = 0; d + 1 < f->ndom; ++d) f->nedges[d] = f->nedges[d + 1];
  --f->ndom;
  return false;
}

// A degenerate-side use's straight curve, inserted at `at` of `domain`.
bool insert_side_line(FACE* f, int domain, int at, double ua, double va, double ub, double vb) {
  PCURVE* line = nullptr;
  if (!create_uv_line_pcurve(ua, va, ub, vb, &line)) return false;
  // Edge id 0 marks the use as a collapsed side, which the edge pass and the vertex loop pass of
  // rd_face_edge_curves both leave alone.
  return insert_use(f, domain, at, 0, line);
}

// A new VERTEX at the point in slot *next (the block grown when full):
// its gco id, or -1.
int new_loop_vertex(GCO_block_struct* block, int* next, const double point[3], int solid) {
  if (*next >= block->n_alloc && increase_gco_block(block, 16) != 0) return -1;
  // The reference is taken after any growth of the block, so that it refers to the slot array as
  // it then stands.
  HEntity_definition& slot = block->gco_data[*next];
  VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, point, solid, 0, nullptr);
  if (!vertex) return -1;
  vertex->ncurves = 0;
  slot.header = create_entity_header(600, GCO_VERTEX, 1, 'm', 'y', 'y', 'g');
  if (!slot.header) {
    // The vertex is not in the slot yet, so it has to be freed here; *next has not moved and the
    // place can be used again.
    free_vertex(&vertex);
    return -1;
  }
  slot.entity = vertex;
  slot.he_id = 0;
  slot.tg_id = -1;
  // The slot is counted only when header and entity are both set. Raising num_ents as well is what
  // makes slot_is accept the new id.
  const int id = (*next)++;
  if (block->num_ents < *next) block->num_ents = *next;
  return id;
}

bool slot_is(GCO_block_struct* block, int id, int type) {
  // The range is tested before the slot is touched. A true result is the precondition of the
  // static_casts on the slot's entity in the functions below.
  return id >= 0 && id < block->num_ents && gco_slot_type(block, id) == type && block->gco_data[id].entity;
}

// Box, collapsed sides and closure of a face's surface.
struct Surface_facts {
  // In udegen and vdegen bit 1 means the low side is collapsed to a point and bit 2 the high side,
  // so 3 means both. The box is u0, v0, u1, v1, which is why box[axis] and box[axis + 2] are the
  // limits along an axis.
  int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
};
bool surface_facts(GCO_block_struct* block, int surface, Surface_facts& s) {
  double closed_box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, surface, &s.uclosed, &s.vclosed, closed_box) != 0) return false;
  // The closure box goes in first as the starting value, and the range call that follows may then
  // replace it.
  std::copy(closed_box, closed_box + 4, s.box);
  get_gco_surface_uv_range(block, surface, &s.udegen, &s.vdegen, s.box);
  return true;
}

// Moves every curve of the domain by `shift` along `axis` (its origin).
void shift_domain(FACE* f, int first, int count, int axis, double shift) {
  for (int k = first; k < first + count; ++k)
    if (has_poles(f->edgecurve[k])) f->edgecurve[k]->origin[axis] += shift;
}

// The continuity step of one curve along `axis` (0 u, 1 v) against the
// reference point (the end of the curve before it).
void join_along(FACE* f, int index, int previous, int axis, const Uv& ref, const Surface_facts& s, double period,
                double tol) {
  // Shifts go into the curve's origin, so the poles themselves stay as they were made. The start
  // is read afresh on each call, so the v step sees what the u step did.
  PCURVE* c = f->edgecurve[index];
  const int across = 1 - axis;
  // Moving along u, the sides that matter are the v sides, and the other way round: on a collapsed
  // v side u can change without the point moving.
  const int degen = axis == 0 ? s.vdegen : s.udegen;
  const double lo = s.box[across], hi = s.box[across + 2];
  const Uv start = curve_start(c);
  const double g = ref[axis] - start[axis], a = std::fabs(g);
  // The number of periods the gap is compared with. A gap of 1.2 periods is tested against 1, and
  // one of 1.95 gives floor(0.1 + 1.95) = 2.
  const double k = a <= 1.5 * period ? 1.0 : std::floor((0.1 * period + a) / period);
  const bool low_side =
      (degen & 1) && std::fabs(start[across] - lo) < 0.01 && std::fabs(ref[across] - lo) < 0.01;
  const bool high_side =
      (degen & 2) && std::fabs(start[across] - hi) < 0.01 && std::fabs(ref[across] - hi) < 0.01;
  // A gap near 0 fails this test, since k is at least 1, so curves that already meet stay put.
  // With period 1 and tolerance 0.1, a gap of 0.98 passes.
  if (std::fabs(a - k * period) < tol) {
    // Adds the gap itself and not a whole period, so the start lands exactly on the reference
    // point and small errors do not build up round the loop.
    c->origin[axis] += g;
    const PCURVE* p = f->edgecurve[previous];
    if ((low_side || high_side) && f->edgeptr[index] > 0 && f->edgeptr[previous] > 0 && has_poles(p)) {
      // At a collapsed side the curve must leave the way the loop runs on.
      const double leaving = curve_pole(c, 1, axis), arriving = curve_pole(p, -2, axis);
      // On the low side the second pole must lie above the pole the previous curve came from, on
      // the high side below it; otherwise the shift is taken back.
      if ((low_side && !(leaving > arriving)) || (!low_side && !(leaving < arriving))) c->origin[axis] -= g;
    }
  } else if (a > period && (low_side || high_side)) {
    double& o = c->origin[axis];
    // Here only whole periods are added, because on a collapsed side the curves need not meet
    // exactly. The low side brings the start above the reference, the high side below it, by less
    // than a period: with period 1, start 0 and reference 2.3, the start moves to 3 on the low
    // side and to 2 on the high side.
    const double us = start[axis], ur = ref[axis];
    if (low_side)
      o += ur > us ? (std::floor(g / period) + 1) * period : -std::floor((us - ur) / period) * period;
    else
      o += ur < us ? -(std::floor((us - ur) / period) + 1) * period : std::floor(g / period) * period;
  }
}

// The box pass along `axis`: domains lying wholly beyond the box move back
// by one period, up to the first domain found inside (true when the pass
// stopped there).
bool box_pass(FACE* f, int axis, const Surface_facts& s, double period) {
  // The margin e keeps curves that run along the box's border from counting as inside or as beyond
  // it.
  const double lo = s.box[axis], hi = s.box[axis + 2], e = 0.001 * period;
  const std::vector<int> starts = domain_starts(f);
  for (int d = 0; d < f->ndom; ++d) {
    const int first = starts[d], n = f->nedges[d];
    // Domains that begin with a vertex loop are passed over, as their lines are laid on the box's
    // sides already.
    if (n < 1 || f->edgeptr[first] < 0) continue;
    bool inside = false;
    // The first sample found beyond the box sets the side, 1 above and -1 below; later samples do
    // not change it.
    int mark = 0;
    for (int k = first; k < first + n && !inside; ++k) {
      PCURVE* c = f->edgecurve[k];
      if (!has_poles(c)) continue;
      double values[3] = {curve_start(c)[axis], curve_end(c)[axis], 0};
      const double half = 0.5;
      double mid[3];
      // Start, end and the point at parameter 0.5 are tested; when the evaluation fails only the
      // two ends count.
      const int nvalues = eval_pcurve(c, 1, &half, 1, mid) == 0 ? 3 : 2;
      values[2] = mid[axis];
      for (int i = 0; i < nvalues; ++i) {
        const double x = values[i];
        if (x > lo + e && x < hi - e) {
          inside = true;
          break;
        }
        if (mark == 0 && x > hi + e) mark = 1;
        if (mark == 0 && x < lo - e) mark = -1;
      }
    }
    if (inside) return true;
    // In a box from 0 to 1, a domain lying from 1.2 to 1.6 has mark 1 and moves by -1 to 0.2 to
    // 0.6. A domain lying on the border has mark 0 and stays.
    if (mark != 0) shift_domain(f, first, n, axis, -mark * period);
  }
  return false;
}

// The curve id is 0 when the use's slot holds no EDGE. The message counts edges from 1, hence
// index + 1.
int report_edge_failure(GCO_block_struct* block, FACE* f, int face, int index, int curve) {
  log_read("curve %d surface %d\n", curve, f->surfid);
  print_gco_curve(block->gco_data, curve);
  print_gco_surface(block->gco_data, f->surfid);
  return log_error_fail("Error in generation of face edge curve for edge %d of face id %d\n", index + 1,
                        block->gco_data[face].he_id);
}

// The curve of the use `index` (an edge) of the face.
int edge_use_curve(GCO_block_struct* block, FACE* f, int face, int index, int kind, double point_tol) {
  const int edge = f->edgeptr[index];
  // The entity is cast to EDGE next, so an id out of range or of another type has to end here.
  if (!slot_is(block, edge, GCO_EDGE)) return report_edge_failure(block, f, face, index, 0);
  const int curve = static_cast<EDGE*>(block->gco_data[edge].entity)->curvid;
  const int type = curve >= 0 && curve < block->num_ents ? gco_slot_type(block, curve) : 0;
  if (run_settings.nx_reader.read_diags)
    log_read("      surftype = %d, curveid = %d, curvetype  = %d\n", kind, curve, type);
  const int direction = f->direction[index];
  double ends[6];
  PCURVE* made = nullptr;
  // A PCURVE on a blend surface goes straight to the creator for collapsed sides; other
  // combinations try the general one first and reach the fallbacks below only when it fails.
  int rc = kind == KERNEL_SURFACE_BLEND && type == GCO_PCURVE
               ? create_edge_curve_degen(block, f->surfid, curve, direction, ends, &made)
               : create_edge_curve(block, f->surfid, curve, direction, ends, &made);
  bool retry = rc != 0 && kind != KERNEL_SURFACE_BLEND;
  // A sphere held as a B-surface gets its own fallback in place of the general retry: its poles
  // are corrected in the surface record itself, so later edges on that surface see the change, and
  // then a PCURVE is tried again.
  if (rc != 0 && kind == KERNEL_SURFACE_SPHERE && slot_is(block, f->surfid, GCO_PSURFACE)) {
    retry = false;
    auto* ps = static_cast<PSURFACE*>(block->gco_data[f->surfid].entity);
    if (fix_sphere_psurface_poles(ps) == 0) {
      if (type == GCO_PCURVE) {
        // The creators write a new pointer into made, so what a failed try left there is freed
        // first.
        if (made) free_pcurve(&made);
        rc = create_edge_curve_degen(block, f->surfid, curve, direction, ends, &made);
      } else {
        log_error("Error - PS surftype = %d, gco surftype = PSURF, but curve type %d\n", kind, type);
      }
    }
  }
  if (retry) {
    // A second try is made only where the surface is closed or has a collapsed side. A PCURVE then
    // goes to the creator for collapsed sides, any other curve to the one that takes tolerances.
    Surface_facts s;
    if (surface_facts(block, f->surfid, s) && s.udegen + s.vdegen + s.uclosed + s.vclosed > 0) {
      if (made) free_pcurve(&made);
      rc = type == GCO_PCURVE ? create_edge_curve_degen(block, f->surfid, curve, direction, ends, &made)
                              : create_edge_curve_tol(block, f->surfid, curve, direction, point_tol, 5e-5, ends,
                                                      &made);
    }
  }
  // Success without a curve is treated as a failure too, so a return of 0 means that the use holds
  // a curve.
  if (rc != 0 || !made) {
    if (made) free_pcurve(&made);
    return report_edge_failure(block, f, face, index, curve);
  }
  set_use_curve(f, index, made);
  return 0;
}

// Whether some domain of the face climbs (1) or falls (-1) in v by more
// than half the box; 0 when none does or a real use has no curve.
int domain_v_trend(const FACE* f, double half) {
  for (int k = 0; k < total_uses(f); ++k)
    if (f->edgeptr[k] >= 0 && !f->edgecurve[k]) return 0;
  const std::vector<int> starts = domain_starts(f);
  for (int d = 0; d < f->ndom; ++d) {
    const int first = starts[d], n = f->nedges[d];
    if (n < 1 || !has_poles(f->edgecurve[first]) || !has_poles(f->edgecurve[first + n - 1])) continue;
    // The rise is taken from the start of the first curve to the end of the last. A loop that
    // closes in the parameter plane gives about 0, one that runs once round v gives the box height
    // up or down.
    const double rise = curve_end(f->edgecurve[first + n - 1]).v - curve_start(f->edgecurve[first]).v;
    if (rise > half) return 1;
    if (rise < -half) return -1;
  }
  return 0;
}

}  // namespace

// Works in two passes. The edges get their curves first because domain_v_trend, which helps to
// place a vertex loop, answers 0 as long as a real edge is without its curve.
int rd_face_edge_curves(GCO_block_struct* block, int face, int kind) {
  if (!block || !slot_is(block, face, GCO_FACE)) return -1;
  FACE* f = static_cast<FACE*>(block->gco_data[face].entity);
  const double mm = millimetres_per_unit();
  // This is 0.01 mm in model units: with 25.4 mm to the unit, 0.01 / 25.4 is about 0.00039.
  // Outside the range 0 to 1000 the plain value 0.01 is used.
  const double point_tol = mm > 0 && mm < 1000 ? 0.01 / mm : 0.01;
  bool vertex_loops = false;
  for (int k = 0; k < total_uses(f); ++k) {
    if (f->edgeptr[k] < 0) vertex_loops = true;
    if (f->edgeptr[k] > 0 && edge_use_curve(block, f, face, k, kind, point_tol) != 0) return -1;
  }
  if (!vertex_loops) return 0;
  // The loop header advances nothing, because removing a domain leaves d and first pointing at the
  // one that follows it.
  for (int d = 0, first = 0; d < f->ndom;) {
    bool removed = false;
    for (int k = first; k < first + f->nedges[d]; ++k) {
      if (f->edgeptr[k] >= 0) continue;
      const int rc = rd_vertex_loop_edge_curve(block, f, k);
      if (rc == 0) continue;
      // The code -2 says that the vertex lies on no collapsed side. A domain made of this use
      // alone is then dropped and the face goes on; in a domain with other uses it is an error.
      if (rc == -2 && f->nedges[d] == 1) {
        if (remove_face_domain(d, f) == 0) {
          removed = true;
          break;
        }
        log_error("Error in identification of loop vertex edge for surface id %d\n", f->surfid);
      }
      return log_error_fail("Error in generation of vertex loop edge curve for edge %d of face id %d\n", k + 1,
                            block->gco_data[face].he_id);
    }
    if (removed) continue;  // the next domain moved into this place
    first += f->nedges[d];
    ++d;
  }
  return 0;
}

// Returns 0 with the line set into the use, -2 when the vertex is at neither tested corner, and -1
// for anything else. The caller relies on -2 being distinct.
int rd_vertex_loop_edge_curve(GCO_block_struct* block, FACE* f, int index) {
  if (!block || !f || index < 0 || index >= total_uses(f) || f->edgeptr[index] >= 0) return -1;
  const int vertex_id = -f->edgeptr[index];
  if (!slot_is(block, vertex_id, GCO_VERTEX)) return -1;
  const VERTEX* vertex = static_cast<const VERTEX*>(block->gco_data[vertex_id].entity);
  int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0}, closed_box[4];
  get_gco_surface_uv_range_tol(block, f->surfid, 0.01, &udegen, &vdegen, box);
  // When closure cannot be determined the surface counts as open, and the collapse codes alone
  // decide whether to go on.
  if (check_surface_closed(block, f->surfid, &uclosed, &vclosed, closed_box) != 0) uclosed = vclosed = 0;
  if (udegen == 0 && vdegen == 0 && uclosed == 0 && vclosed == 0) return -1;
  const double u0 = box[0], v0 = box[1], u1 = box[2], v1 = box[3];
  if (udegen == 0 && vdegen != 0) {
    // The collapsed sides are v sides (a cone's B-surface running round in
    // u): the vertex takes the line along the one it lies on, run as an
    // outer loop runs it: on v0 from (u0, v0) to (u1, v0), on v1 from (u1,
    // v1) to (u0, v1).
    const double corners[4] = {u0, v0, u1, v1};
    // Both corners are evaluated in one call: the low one fills points[0] to [2], the high one
    // points[3] to [5]. One corner is enough for a side because a collapsed side is a single
    // point.
    double points[6];
    if (eval_gco_surface(block, f->surfid, 2, corners, points) != 0) {
      log_error("Error in evaluation of surface id %d for vertex loop\n", f->surfid);
      return -1;
    }
    auto on = [&](const double* p) {
      const double dx = p[0] - vertex->org[0], dy = p[1] - vertex->org[1], dz = p[2] - vertex->org[2];
      // The limit is on the squared distance, so it means 0.01 in length: 0.009 gives 0.000081 and
      // passes, 0.011 gives 0.000121 and fails.
      return dx * dx + dy * dy + dz * dz < 1e-4;
    };
    const bool low = (vdegen & 1) && on(points), high = (vdegen & 2) && on(points + 3);
    if (!low && !high) return -2;
    PCURVE* line = nullptr;
    // The low side wins when both sides hold the vertex.
    if (low ? !create_uv_line_pcurve(u0, v0, u1, v0, &line) : !create_uv_line_pcurve(u1, v1, u0, v1, &line))
      return -1;
    set_use_curve(f, index, line);
    return 0;
  }
  // The candidate corners: (u0, v0) for the low side, (u1, v1) for the high.
  const bool want_low = udegen != 2, want_high = udegen != 1;
  // With code 1 only the low corner can match, with 2 only the high one, and with 0 or 3 either.
  const double corners[4] = {u0, v0, u1, v1};
  double points[6];
  if (eval_gco_surface(block, f->surfid, 2, corners, points) != 0) {
    log_error("Error in evaluation of surface id %d for vertex loop\n", f->surfid);
    return -1;
  }
  auto on = [&](const double* p) {
    const double dx = p[0] - vertex->org[0], dy = p[1] - vertex->org[1], dz = p[2] - vertex->org[2];
    return dx * dx + dy * dy + dz * dz < 1e-4;
  };
  const bool low = want_low && on(points), high = want_high && on(points + 3);
  if (!low && !high) return -2;
  // Code 1 gives the u0 side, codes 0 and 2 the u1 side. Code 3 is settled below.
  bool side_low = udegen == 1;
  if (udegen == 3) {
    if (low && high) {
      // Both poles can hold the vertex when they are the same point in space. A domain climbing in
      // v is then answered by the u0 line, which runs down, and a falling one by the u1 line,
      // which runs up.
      const int trend = domain_v_trend(f, 0.5 * (v1 - v0));
      if (trend != 0) {
        side_low = trend > 0;
      } else {
        // The face's first vertex loop takes u0, every later one u1.
        int first_loop = -1;
        for (int k = 0; k < total_uses(f) && first_loop < 0; ++k)
          if (f->edgeptr[k] < 0) first_loop = k;
        side_low = first_loop == index;
      }
    } else {
      // Only one pole holds the vertex: its side.
      side_low = low;
    }
  }
  PCURVE* line = nullptr;
  // The u0 line runs from v1 down to v0 and the u1 line from v0 up to v1, the way an anticlockwise
  // outer loop passes those sides.
  if (side_low ? !create_uv_line_pcurve(u0, v1, u0, v0, &line) : !create_uv_line_pcurve(u1, v0, u1, v1, &line))
    return -1;
  set_use_curve(f, index, line);
  return 0;
}

// Joins the curves of each loop end to start by moving them in the parameter plane, then brings
// whole domains back towards the box. It returns 0 also when there is nothing to do or the surface
// cannot be examined.
int align_closed_surface_edge_curves(FACE* f, GCO_block_struct* block) {
  if (!f || !block || f->ndom < 1) return 0;
  Surface_facts s;
  if (!surface_facts(block, f->surfid, s) || (!s.uclosed && !s.vclosed)) return 0;
  // The extent of the box serves as the period along each axis.
  double pu = s.box[2] - s.box[0], pv = s.box[3] - s.box[1];
  const double tu = pu < 1e-4 ? 1e-5 : 0.1 * pu, tv = pv < 1e-4 ? 1e-5 : 0.1 * pv;
  // join_along divides by the period, so it must not be 0. The tolerances were taken from the
  // extents before this floor.
  pu = std::max(pu, 1e-9), pv = std::max(pv, 1e-9);

  const std::vector<int> starts = domain_starts(f);
  for (int d = 0; d < f->ndom; ++d) {
    const int first = starts[d], n = f->nedges[d];
    // Vertex loops and single curves are left alone. The last curve must have poles because its
    // end is the first reference point.
    if (n < 2 || f->edgeptr[first] <= 0 || !has_poles(f->edgecurve[first + n - 1])) continue;
    Uv ref = curve_end(f->edgecurve[first + n - 1]);
    for (int j = 0; j < n; ++j) {
      // The curve before the first one is the last: with n = 3 and j = 0 this is (0 + 2) % 3 = 2.
      const int index = first + j, previous = first + (j + n - 1) % n;
      if (!has_poles(f->edgecurve[index])) continue;
      if (s.uclosed) join_along(f, index, previous, 0, ref, s, pu, tu);
      if (s.vclosed) join_along(f, index, previous, 1, ref, s, pv, tv);
      // Read after the shifts, so a correction to one curve carries on to those after it.
      ref = curve_end(f->edgecurve[index]);
    }
  }
  // Each box pass runs over the domains on its own: a stop of the u pass at
  // a domain inside the box does not keep the v pass from its domains.
  if (s.uclosed) box_pass(f, 0, s, pu);
  if (s.vclosed) box_pass(f, 1, s, pv);
  return 0;
}

// Brings one domain to the front: the one with the most negative area or, if no area is negative,
// the first found whose curves do not join up in the parameter plane.
int order_face_loops(FACE* f) {
  if (!f || f->ndom < 2) return 0;
  const std::vector<int> starts = domain_starts(f);
  double c = 0;
  int chosen = -1;
  for (int d = 0; d < f->ndom; ++d) {
    const int first = starts[d], n = f->nedges[d];
    if (n < 1 || f->edgeptr[first] <= 0) continue;
    // The gap test runs only until a domain has been chosen. A loop round a closed surface has
    // such a gap, for example an end at u = 1 and the next start at u = 0.
    if (chosen < 0) {
      bool gap = false;
      Uv previous = has_poles(f->edgecurve[first + n - 1]) ? curve_end(f->edgecurve[first + n - 1]) : Uv{};
      for (int k = first; k < first + n && !gap; ++k) {
        PCURVE* curve = f->edgecurve[k];
        if (!has_poles(curve) || !has_poles(f->edgecurve[first + n - 1])) {
          gap = true;
          break;
        }
        const Uv start = curve_start(curve);
        if (std::fabs(start.u - previous.u) + std::fabs(start.v - previous.v) > 0.01) gap = true;
        previous = curve_end(curve);
      }
      if (gap) {
        // c stays 0 here, so a later domain with a negative area still takes the place of this
        // one.
        chosen = d;
        continue;
      }
    }
    const double area = domain_area(f, first, n);
    // As c begins at 0, a domain of positive area is never chosen; of areas -1 and -3 the second
    // wins.
    if (area < c) chosen = d, c = area;
  }
  // Nothing to move when no domain was chosen or the chosen one is in front already.
  if (chosen <= 0) return 0;
  // The chosen domain first, the others in their order.
  const int total = total_uses(f);
  std::vector<int> edges, directions, counts;
  std::vector<PCURVE*> curves;
  edges.reserve(total), directions.reserve(total), curves.reserve(total);
  // Copies into separate lists, leaving the face alone until the new order is complete, since
  // starts and nedges still describe the old one. Curve pointers only change places and keep their
  // owner.
  auto take = [&](int d) {
    for (int k = starts[d]; k < starts[d] + f->nedges[d]; ++k)
      edges.push_back(f->edgeptr[k]), directions.push_back(f->direction[k]), curves.push_back(f->edgecurve[k]);
    counts.push_back(f->nedges[d]);
  };
  take(chosen);
  for (int d = 0; d < f->ndom; ++d)
    if (d != chosen) take(d);
  for (int k = 0; k < total; ++k)
    f->edgeptr[k] = edges[k], f->direction[k] = directions[k], f->edgecurve[k] = curves[k];
  // With counts {1, 4, 2} and domain 1 chosen, the new counts are {4, 1, 2}.
  for (int d = 0; d < f->ndom; ++d) f->nedges[d] = counts[d];
  return 0;
}

int rd_sphere_face_domain(FACE* f, GCO_block_struct* block, int* next) {
  if (!f || !block) return -1;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, f->surfid, &udegen, &vdegen, box);
  return add_face_degenerate_sides(f, udegen, vdegen, block, next);
}

// Looks at the first domain only. Where one curve ends and the next starts at the same collapsed u
// side but at another v, a straight line along that side is put between them. *count tells how
// many were added.
int insert_degenerate_side_edges(FACE* f, const double box[4], int u_code, int v_closed, int* count) {
  if (count) *count = 0;
  if (!f || !box || f->ndom < 1 || f->nedges[0] < 1) return 0;
  const double u0 = box[0], u1 = box[2];
  // The length in v taken as one turn: the box height where v closes, otherwise twice that.
  const double b = v_closed ? box[3] - box[1] : 2 * (box[3] - box[1]);
  const int n = f->nedges[0];
  for (int k = 0; k < n; ++k)
    if (!has_poles(f->edgecurve[k])) return log_error_fail("Error in processing sphere domain - error for surface %d\n", f->surfid);
  struct Insertion {
    int at;
    double segment[4];
  };
  std::vector<Insertion> found;
  bool error = false;
  const PCURVE* previous = f->edgecurve[n - 1];
  for (int k = 0; k < n && !error; ++k) {
    const PCURVE* c = f->edgecurve[k];
    const Uv e = curve_end(previous), s = curve_start(c);
    const double gap = std::fabs(s.v - e.v);
    // A gap up to 0.01 counts as joined, and one within 0.01 of a full turn as the same place
    // across the seam; neither needs a line.
    if (gap > 0.01 && std::fabs(gap - b) > 0.01) {
      // How close in u both points must be to each other and to the side: a tenth of the wider
      // curve's extent, but at least 0.0001.
      const double r = std::max(0.1 * std::max(u_extent(c), u_extent(previous)), 1e-4);
      const int arriving = last_step_u(previous), leaving = first_step_u(c);
      if (std::fabs(s.u - e.u) >= r) {
        // Gaps in v between 0.01 and 0.025 that fit no side are let through; larger ones fail the
        // face.
        if (gap > 0.025) error = true;
      } else if ((u_code & 1) && std::fabs(s.u - u0) < r && arriving < 0 && leaving > 0) {
        // On the low side the line must run down in v, so an end that lies higher is lowered by a
        // turn: from 0.2 to 0.7 with b = 1 it goes from 0.2 to -0.3.
        found.push_back({k, {e.u, e.v, s.u, e.v > s.v ? s.v : s.v - b}});
      } else if ((u_code & 2) && std::fabs(s.u - u1) < r && arriving > 0 && !(leaving > 0)) {
        // On the high side it must run up: from 0.7 to 0.2 with b = 1 it goes from 0.7 to 1.2.
        found.push_back({k, {e.u, e.v, s.u, e.v < s.v ? s.v : s.v + b}});
      } else if (gap > 0.025) {
        error = true;
      }
    }
    previous = c;
  }
  // There are only two u sides to collapse, so more than two lines cannot be right. The check
  // comes before the first insertion, and the domain is still unchanged here.
  if (error || found.size() > 2) return log_error_fail("Error in processing sphere domain - error for surface %d\n", f->surfid);
  // From the last so that the earlier positions stay.
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (!insert_side_line(f, 0, it->at, it->segment[0], it->segment[1], it->segment[2], it->segment[3]))
      return log_error_fail("Error in processing sphere domain - error for surface %d\n", f->surfid);
  if (count) *count = static_cast<int>(found.size());
  return 0;
}

// Closes the face at the collapsed u sides: first with lines inside the first loop, then, where
// loops run right round in v, with new vertex loops along whole sides.
int rd_torus_face_domain(FACE* f, GCO_block_struct* block, int* next) {
  if (!f || !block || !next) return -1;
  Surface_facts s;
  get_gco_surface_uv_range(block, f->surfid, &s.udegen, &s.vdegen, s.box);
  if (s.udegen == 0 && s.vdegen == 0) return 0;
  if (s.vdegen != 0)
    return log_error_fail("Error in processing for torus bounds - inconsistency for surface id %d\n", f->surfid);
  double closed_box[4];
  if (check_surface_closed(block, f->surfid, &s.uclosed, &s.vclosed, closed_box) != 0) return -1;
  int inserted = 0;
  if (insert_degenerate_side_edges(f, s.box, s.udegen, s.vclosed, &inserted) != 0) return -1;
  // A new line may end a full turn away from the curve that follows it, so the loops have to be
  // joined again.
  if (inserted > 0) align_closed_surface_edge_curves(f, block);
  if (inserted == 2) return 0;
  if (!s.uclosed && !s.vclosed) return 0;
  // A vertex loop already present stands for a collapsed side, so no further one is added.
  for (int k = 0; k < total_uses(f); ++k)
    if (f->edgeptr[k] < 0) return 0;

  const double u0 = s.box[0], v0 = s.box[1], u1 = s.box[2], v1 = s.box[3];
  const double pv = v1 - v0;
  // Taken after the insertions above, which move the starts of later domains.
  const std::vector<int> starts = domain_starts(f);
  int smallest = -1, greatest = -1, smallest_wrap = 0, greatest_wrap = 0;
  double smallest_u = 0, greatest_u = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int first = starts[d], n = f->nedges[d];
    if (n < 1 || !has_poles(f->edgecurve[first]) || !has_poles(f->edgecurve[first + n - 1])) continue;
    const Uv start = curve_start(f->edgecurve[first]);
    const double rise = curve_end(f->edgecurve[first + n - 1]).v - start.v;
    // 1 for a loop that climbs exactly one box height in v, -1 for one that falls by it, 0 for a
    // loop that closes on itself, which is then passed over.
    const int wrap = std::fabs(rise - pv) < 1e-5 ? 1 : std::fabs(rise + pv) < 1e-5 ? -1 : 0;
    if (wrap == 0) continue;
    if (smallest < 0 || start.u < smallest_u) smallest = d, smallest_u = start.u, smallest_wrap = wrap;
    if (greatest < 0 || start.u > greatest_u) greatest = d, greatest_u = start.u, greatest_wrap = wrap;
  }
  bool on_u1 = false, on_u0 = false;
  if (smallest >= 0) {
    // A loop falling at the greatest u has the face on its u1 side, so the u1 side needs a
    // climbing line; a loop climbing at the smallest u likewise needs the falling line at u0. A
    // single falling loop at u = 0.5 thus gets the u1 line alone.
    on_u1 = greatest_wrap < 0;
    on_u0 = smallest_wrap > 0;
    if (s.udegen == 1 && on_u1 && on_u0)
      return log_error_fail("Error 2 in processing torus edges - inconsistency for surface id %d\n", f->surfid);
  } else {
    if (inserted > 0) return 0;
    // A first domain of negative area already bounds the face, so no side has to be added.
    if (f->ndom > 0 && domain_area(f, 0, f->nedges[0]) < 0) return 0;
    if (s.udegen != 3)
      return log_error_fail("Error 1 in processing torus edges - inconsistency for surface id %d\n", f->surfid);
    // With no loop running round and none bounding the face, it spans the surface from one
    // collapsed side to the other and needs both lines.
    on_u1 = on_u0 = true;
  }
  // The u0 loop goes in front first so that the u1 loop ends up before it.
  if (on_u0) {
    // Any v would do, as the whole side is one point.
    const double uv[2] = {u0, v0};
    double point[3];
    if (eval_gco_surface(block, f->surfid, 1, uv, point) != 0)
      return log_error_fail("Error 2 in evaluation of suface with gco id %d\n", f->surfid);
    PCURVE* line = nullptr;
    const int vertex = new_loop_vertex(block, next, point, f->solid);
    // The use holds the negated vertex id, the mark of a vertex loop. insert_front_domain frees
    // the line itself when it fails.
    if (vertex < 0 || !create_uv_line_pcurve(u0, v1, u0, v0, &line) || !insert_front_domain(f, -vertex, line))
      return log_error_fail("Error 2 in evaluation of suface with gco id %d\n", f->surfid);
  }
  if (on_u1) {
    const double uv[2] = {u1, v0};
    double point[3];
    if (eval_gco_surface(block, f->surfid, 1, uv, point) != 0)
      return log_error_fail("Error 1 in evaluation of suface with gco id %d\n", f->surfid);
    PCURVE* line = nullptr;
    const int vertex = new_loop_vertex(block, next, point, f->solid);
    if (vertex < 0 || !create_uv_line_pcurve(u1, v0, u1, v1, &line) || !insert_front_domain(f, -vertex, line))
      return log_error_fail("Error 1 in evaluation of suface with gco id %d\n", f->surfid);
  }
  return 0;
}

// Fills the jumps that loops on a blend's B-surface make along a collapsed side, so that each such
// jump gets a line of its own. Surfaces of other types are left as they are.
int close_blend_face_loops(FACE* f, GCO_block_struct* block) {
  if (!f || !block || !slot_is(block, f->surfid, GCO_PSURFACE)) return 0;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  psurface_degeneracy(static_cast<PSURFACE*>(block->gco_data[f->surfid].entity), &udegen, &vdegen, box);
  if (udegen == 0 && vdegen == 0) return 0;
  auto near_side = [&](double x, int code, double lo, double hi) {
    return ((code & 1) && std::fabs(x - lo) < 1e-4) || ((code & 2) && std::fabs(x - hi) < 1e-4);
  };
  // The step reads nedges[d] after the inner loop has run, so lines inserted into this domain are
  // counted in the start of the next.
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    const int n = f->nedges[d];
    if (n < 1 || !has_poles(f->edgecurve[first + n - 1])) continue;
    Uv e = curve_end(f->edgecurve[first + n - 1]);
    for (int k = first; k < first + f->nedges[d]; ++k) {
      PCURVE* c = f->edgecurve[k];
      if (!has_poles(c)) continue;
      const Uv s = curve_start(c);
      // With v0 = 0 collapsed, an end at (0.2, 0) and a start at (0.7, 0) differ in u only and get
      // a line between them. A jump in both u and v matches neither test and is left.
      const bool along_v_side =
          std::fabs(e.u - s.u) > 0.001 && std::fabs(s.v - e.v) < 1e-4 && near_side(s.v, vdegen, box[1], box[3]);
      const bool along_u_side =
          std::fabs(e.v - s.v) > 0.001 && std::fabs(s.u - e.u) < 1e-4 && near_side(s.u, udegen, box[0], box[2]);
      if (along_v_side || along_u_side) {
        if (!insert_side_line(f, d, k, e.u, e.v, s.u, s.v))
          return log_error_fail("Error in processing blend face domain for surface id %d\n", f->surfid);
        ++k;  // past the new use, onto this curve
      }
      e = curve_end(f->edgecurve[k]);
    }
  }
  return 0;
}

// The face tag goes into a kernel list, as the distance call takes a list. On failure the result
// is -1 and the outputs are not written.
int ps_face_closest_point(int face_tag, const double point[3], double* distance, double closest[3], double uv[2]) {
  if (!point || !distance || !closest || !uv) return -1;
  const double mm = millimetres_per_unit() > 0 ? millimetres_per_unit() : 1.0;
  // The kernel works in metres, so this is metres per model unit: with 25.4 mm to the unit it is
  // 0.0254, and a coordinate of 10 becomes 0.254.
  const double f = mm / 1000;
  const double p[3] = {point[0] * f, point[1] * f, point[2] * f};
  const int type = KERNEL_LIST_TAGS;
  int list = 0, ifail = 0;
  CRLIST(&type, &list, &ifail);
  if (ifail != 0) {
    log_error("<INFO> - Error creating list for mindist faces calc\n");
    return -1;
  }
  const int one = 1;
  PTTGLI(&list, &one, &one, &face_tag, &ifail);
  if (ifail != 0) {
    log_error("<INFO> - Error writing tag_list for faces\n");
    // From here on the list exists and must be deleted on each way out.
    DELENT(&list, &ifail);
    return -1;
  }
  double d = 0, q[3] = {0, 0, 0}, parameters[2] = {0, 0};
  int nearest = 0;
  CLPTEN(p, &list, &d, &nearest, q, parameters, &ifail);
  // A separate code for the deletions keeps the distance call's own result for the test below.
  int ignored = 0;
  DELENT(&list, &ignored);
  if (nearest != 0) DELENT(&nearest, &ignored);
  if (ifail != 0) {
    log_error("<INFO> - Error %d getting min dist from PS face %d\n", ifail, face_tag);
    // Where the point lies on the face's surface, for the report.
    int surface = 0, sense = 0, code = 0;
    // The calls from here only add detail to the log; the function returns -1 whatever they find.
    IDSOFF(&face_tag, &surface, &sense, &code);
    if (code != 0) {
      log_error("<INFO> - Error %d getting surf tag for face \n", code);
      return -1;
    }
    double on_surface[2];
    ENPAPS(&surface, p, on_surface, &code);
    if (code == 0) {
      log_error("<INFO> - Surface point located\n");
      log_error("<INFO> -  Pt (%f %f %f) surf_tag = %d, face tag = %d\n", point[0], point[1], point[2], surface,
                face_tag);
    }
    return -1;
  }
  *distance = d / f;
  // Lengths go back to model units by the same factor, while the surface parameters below are
  // handed on as the kernel gives them.
  for (int k = 0; k < 3; ++k) closest[k] = q[k] / f;
  uv[0] = parameters[0], uv[1] = parameters[1];
  if (std::getenv("VXL_DEBUG"))
    log_debug("<INFO> - Face (PS tag %d), Min Pt (%f %f %f) - min dist = %f\n", face_tag, closest[0], closest[1],
              closest[2], *distance);
  return 0;
}
