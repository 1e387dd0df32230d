// The edge fixes by edge type, dependent edges first, each curve attached
// to its vertices afterwards.
#include "geometry/solidfix/edge_fixes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/solidfix/edge_attachment.h"
#include "geometry/solidfix/edge_fix_psurfaces.h"
#include "geometry/solidfix/geometric_pairs.h"
#include "geometry/solidfix/overdetermined_vertices.h"
#include "geometry/solidfix/plane_edge_refits.h"
#include "geometry/solidfix/plane_section_conics.h"
#include "geometry/solidfix/side_fit.h"
#include "geometry/solidfix/side_refit.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Gives -1 for an id out of range or an empty slot, so callers can pass the -1 of edge_curve or of
// an absent second surface and simply match no type.
int entity_type(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity)
    return -1;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

// Looks the record up afresh on each call. A pointer obtained earlier may be stale once a fix has
// replaced the record in the slot.
PSURFACE* psurface_of(GCO_block_struct* block, int id) {
  return entity_type(block, id) == GCO_PSURFACE ? static_cast<PSURFACE*>(block->gco_data[id].entity) : nullptr;
}

// Forms 1 and 2 are the low and high ends of u, 3 and 4 those of v. The iso-line forms lie above 4
// and are not sides.
bool side_form(int form) { return form >= 1 && form <= 4; }

bool is_side_psurface(GCO_block_struct* block, int surface, int form) {
  return side_form(form) && entity_type(block, surface) == GCO_PSURFACE;
}

// The EDGE of the record and its two VERTEX records; false when missing.
bool edge_and_vertices(GCO_block_struct* block, const EDGE_CHECK_REC& edge, const VERTEX_CHECK_REC* vertices,
                       EDGE** e, VERTEX** v0, VERTEX** v1) {
  // Just negative indexes are caught here; the caller has to keep them within the vertex array.
  // The outputs may be partly set when the result is false.
  if (!block || !vertices || edge.start_vertex < 0 || edge.end_vertex < 0) return false;
  *e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  *v0 = brep_record<VERTEX>(block, vertices[edge.start_vertex].vertex_id, GCO_VERTEX);
  *v1 = brep_record<VERTEX>(block, vertices[edge.end_vertex].vertex_id, GCO_VERTEX);
  return *e && *v0 && *v1;
}

// The result is a slot id, so it stays valid when the record in that slot is exchanged for one of
// another type.
int edge_curve(GCO_block_struct* block, const EDGE_CHECK_REC& edge) {
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  return e ? e->curvid : -1;
}

// The id is kept, so everything that refers to it sees the new record. The old one is freed under
// its old type, hence before the type is overwritten. The block owns the new record afterwards,
// and pointers to the old one are dead.
void replace_record(GCO_block_struct* block, int id, int type, void* record) {
  HEntity_definition* slot = &block->gco_data[id];
  void* old = slot->entity;
  free_record_by_type(slot->header->entity_type, &old);
  slot->entity = record;
  slot->header->entity_type = type;
}

// The description of a surface in the "not fixed" debug lines, with or
// without its trailing separator.
void describe_surface(GCO_block_struct* block, int surface, int form, const char* end) {
  char text[96];
  switch (entity_type(block, surface)) {
    case GCO_PSURFACE: std::snprintf(text, sizeof text, "psurf %d form %d%s", surface, form, end); break;
    case GCO_TCYLINDER: std::snprintf(text, sizeof text, "tcyl %d form %d%s", surface, form, end); break;
    case GCO_SREVOLUTION: std::snprintf(text, sizeof text, "srev %d form %d%s", surface, form, end); break;
    case GCO_PLANE: std::snprintf(text, sizeof text, "plane %d%s", surface, end); break;
    // An unknown type ends with its own newline and ignores the separator passed in.
    default: std::snprintf(text, sizeof text, "unknown %d\n", surface); break;
  }
  log_debug(own_text, text);
}

int fix_psurf_edge_type0(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                         int psurface, int f, int other, int g);
int fix_edge_type0_sur(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// The share of the psurface's side of `form` that the edge covers; 2 when
// it cannot be measured.
double side_share(GCO_block_struct* block, int surface, int form, const VERTEX* v0, const VERTEX* v1,
                  double tolerance) {
  // Takes the side as a curve, projects both vertices onto it and divides their parameter distance
  // by the curve's range: vertices at 1 and 3 on a side running from 0 to 4 give 0.5.
  const PSURFACE* p = psurface_of(block, surface);
  if (!p) return 2;
  PCURVE* side = nullptr;
  // Forms 1 and 2 are lines of constant u, 3 and 4 of constant v; the value 0 or 1 picks the low
  // or the high end.
  const int direction = form <= 2 ? 1 : 2;
  const double value = form == 1 || form == 3 ? 0.0 : 1.0;
  if (nsurface_iso_curve(p, direction, value, 1, &side) != 0 || !side) return 2;
  // The value 2 ranks above the 1 of a fully covered side, so a side that cannot be projected onto
  // wins the comparison in choose_free_psurface.
  double share = 2;
  double foot[3], t1 = 0, t2 = 0, d = 0;
  if (project_point_to_pcurve_near(side, v0->org, tolerance, foot, &t1, &d) == 0 &&
      project_point_to_pcurve_near(side, v1->org, tolerance, foot, &t2, &d) == 0) {
    double a = 0, b = 0;
    get_pcurve_extents(side, &a, &b);
    // A range of nearly zero length would make the quotient meaningless, so the share stays at 2.
    if (b - a > 1e-5) share = std::fabs(t2 - t1) / (b - a);
  }
  free_pcurve(&side);
  return share;
}

// The curve's type is read after the fix, because a fix may have turned a conic or string into a
// pcurve in the same slot. A curve of any other type counts as a failure.
int attach_curve(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  const int curve = edge_curve(block, edge);
  switch (entity_type(block, curve)) {
    case GCO_CONIC: return attach_conic_to_vertices(block, curve, edge, vertices) != 0 ? -1 : 0;
    case GCO_STRING: return attach_string_to_vertices(block, curve, edge, vertices) != 0 ? -1 : 0;
    case GCO_PCURVE: return attach_pcurve_to_vertices(block, curve, edge, vertices) != 0 ? -1 : 0;
    default: return -1;
  }
}

// Selects the fix by the carrier's type. Against a plane a psurface, a tabulated cylinder or a
// surface of revolution can carry the edge; against anything else just a psurface can.
int refit_edge_one_boundary(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                            int carrier, int form, int other) {
  int flags = 0;
  // A coverage other than 3 rules this way out, but when the check itself fails the refit is still
  // tried.
  if (check_edge_side_coverage(block, carrier, form, edge, &flags) == 0 && flags != 3) return -1;
  const int ct = entity_type(block, carrier);
  if (entity_type(block, other) == GCO_PLANE) {
    if (ct == GCO_PSURFACE) return fix_psurf_plane_edge(block, edge, vertices, other, carrier, form);
    if (ct == GCO_TCYLINDER) return fix_tcyl_plane_edge(block, edge, vertices, other, carrier, form, t);
    if (ct == GCO_SREVOLUTION) return fix_srev_plane_edge(block, edge, vertices, other, carrier, t);
    return -1;
  }
  // Failure is reduced to -1, which sends fix_edge_type2 on to the general refit of the curve.
  if (ct == GCO_PSURFACE && fix_psurf_edge_to_surface(block, t, carrier, form, other, edge, vertices, 0) == 0)
    return 0;
  return -1;
}

// The free surface is the psurface whose side is fitted, the reference the one it is fitted to.
// With one psurface the choice is fixed; with two, choose_free_psurface decides by coverage.
int refit_edge_two_boundaries(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  const bool p1 = entity_type(block, edge.surface1) == GCO_PSURFACE;
  const bool p2 = entity_type(block, edge.surface2) == GCO_PSURFACE;
  if (!p1 && !p2) return -1;
  int free = p1 ? edge.surface1 : edge.surface2;
  int reference = p1 ? edge.surface2 : edge.surface1;
  if (p1 && p2) {
    free = edge.surface1;
    reference = edge.surface2;
    choose_free_psurface(block, edge, &free, &reference, 0.01 * t);
  }
  // Read after the choice, since the surfaces may have been exchanged and the form must belong to
  // the free one.
  const int form = free == edge.surface1 ? edge.form1 : edge.form2;
  return fix_psurf_edge_to_surface(block, t, free, form, reference, edge, vertices, 0);
}

// One pcurve fit of the refit: trimmed to the edge's range when that
// overlaps the stored one, its ends then on the vertices.
int fit_pcurve_step(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, int curve, const VERTEX* v0,
                    const VERTEX* v1, bool* trimmed) {
  // Points at the block's own pointer, so that when the trim exchanges the record the slot
  // follows; the curve is read again from it afterwards.
  auto** slot = reinterpret_cast<PCURVE**>(&block->gco_data[curve].entity);
  double range[2];
  double a = 0, b = 0;
  get_pcurve_extents(*slot, &a, &b);
  bool cut = false;
  // The edge's range is used when it is increasing and overlaps the stored one. On a curve from 0
  // to 1, a range of 0.2 to 0.8 cuts, while 2 to 3 is ignored.
  if (edge_param_range(block, edge.edge_id, range) == 0 && range[0] < range[1] && range[0] < b && range[1] > a) {
    (*slot)->trim_flag = 1;
    (*slot)->extents[0] = range[0];
    (*slot)->extents[1] = range[1];
    cut = true;
    *trimmed = true;
  }
  if (trim_pcurve(slot) != 0) return -1;
  PCURVE* c = *slot;
  const int n = c->npoints;
  if (n < 2) return -1;
  std::vector<double> poles(3 * static_cast<std::size_t>(n)), weights(static_cast<std::size_t>(n));
  int rational = 0;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * static_cast<std::size_t>(i) + k] = c->poles[i][k] + c->origin[k];
    weights[static_cast<std::size_t>(i)] = c->poles[i][3];
    // Whether the fit is rational is decided from the weights themselves: equal weights within
    // 1e-7 count as polynomial.
    if (std::fabs(c->poles[i][3] - c->poles[0][3]) > 1e-7) rational = 1;
  }
  // After a cut the end poles belong to the edge's ends and may take the vertex points. Without
  // one they mark the ends of the whole curve, which can lie elsewhere.
  if (cut) {
    vec_copy(v0->org, poles.data());
    vec_copy(v1->org, poles.data() + 3 * (n - 1));
  }
  // Copied, as are the poles and weights, because the fit rewrites the curve these values come
  // from.
  const std::vector<double> knots(c->knots, c->knots + n + c->degree - 1);
  return massage_points_fit(block, edge.surface1, edge.surface2, c, t, n, c->degree, knots.data(), poles.data(),
                            weights.data(), rational, 0);
}

// Against a plane the edge is projected. Otherwise a small gap lets the edge simply take the
// side's curve, and a larger one first moves the side itself onto the other surface, so that edge
// and surface change together.
int fix_psurf_edge_type3(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                         int psurface, int f, int other) {
  if (entity_type(block, other) == GCO_PLANE) return project_psurf_edge_to_plane(block, psurface, f, other, edge);
  // The side is already within tolerance of the other surface, so the psurface needs no change.
  if (edge.gap < t) {
    const int rc = replace_edge_by_psurf_iso(block, psurface, f, edge);
    if (fix_debug_flag) {
      if (rc != 0) log_debug(own_text, "Failure to fix the psurf edge\n");
      else log_debug("psurf type 3 edge curve %d fixed\n", edge_curve(block, edge));
    }
    return rc;
  }
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  const PSURFACE* p = psurface_of(block, psurface);
  double corners[4][3];
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1) || !p || psurface_corner_points(p, corners) != 0)
    return -1;
  // Indexed directly by the form, so row 0 is a filler and f has to be 1 to 4; the caller tests
  // this. Form 1 joins corners 0 and 2, form 3 corners 0 and 1.
  static const int side_corners[5][2] = {{0, 0}, {0, 2}, {1, 3}, {0, 1}, {2, 3}};
  const double* c0 = corners[side_corners[f][0]];
  const double* c1 = corners[side_corners[f][1]];
  // The m values pair the side's corners with the vertices in order, the x values crosswise.
  const double m0 = point_distance(c0, v0->org), m1 = point_distance(c1, v1->org);
  const double x0 = point_distance(c0, v1->org), x1 = point_distance(c1, v0->org);
  int order = 0;  // 1 in order, 2 crosswise
  if (m0 < 0.001 && m1 < 0.001) order = 1;
  else if (x0 < 0.001 && x1 < 0.001) order = 2;
  // Wider limits are tried in turn, and then the other pairing must be clearly out of reach. With
  // m0 = m1 = 0.002 and x0 = x1 = 5 the first limit gives order 1; if the x values were 0.002 as
  // well, no limit would decide.
  for (double limit : {0.0025, 0.00625, 0.015625}) {
    if (order) break;
    if (m0 < limit && m1 < limit && x0 > limit && x1 > limit) order = 1;
    else if (x0 < limit && x1 < limit && m0 > limit && m1 > limit) order = 2;
  }
  // The edge does not run corner to corner, so the side as a whole cannot be laid on it and the
  // general fit takes over.
  if (!order) return fix_psurf_edge_to_surface(block, t, psurface, f, other, edge, vertices, 0);

  // Ordered along the side, not along the edge, because the fit puts start on the side's first
  // pole. They are copies, so the fit moves these points and not the vertex records.
  double start[3], end[3];
  vec_copy(order == 1 ? v0->org : v1->org, start);
  vec_copy(order == 1 ? v1->org : v0->org, end);
  int type = 0;
  void* record = nullptr;
  const int direction = f <= 2 ? 1 : 2;
  const double value = f == 1 || f == 3 ? 0.0 : 1.0;
  if (surface_iso_curve(block, psurface, direction, value, 1, &type, &record) != 0 || !record) return -1;
  // The fit works on poles and knots, which other curve types do not have in this form.
  if (type != GCO_PCURVE) {
    free_record_by_type(type, &record);
    return -1;
  }
  auto* side = static_cast<PCURVE*>(record);
  double* poles = nullptr;
  double* weights = nullptr;
  double* added = nullptr;
  int npoles = 0, nadded = 0;
  int rc = fit_iso_curve_to_surface(side, start, end, block, other, t, &poles, &weights, &npoles, &added, &nadded);
  if (rc == 0) {
    PSURFACE* target = psurface_of(block, psurface);
    // The fitted poles and the added knots go into the psurface, which turns its side into the
    // fitted curve.
    rc = target ? fix_psurf_to_points(target, f, poles, weights, npoles, added, nadded) : -1;
  }
  // Released on success and on failure; the pointers start as null and are set when the fit
  // succeeds.
  gco_free(poles);
  gco_free(weights);
  gco_free(added);
  free_pcurve(&side);
  if (fix_debug_flag)
    log_debug(rc == 0 ? "edge 3ps surface %d form %d edge %d to surface %d ok\n"
                      : "edge 3ps surface %d form %d edge %d to surface %d not ok\n",
              psurface, f, edge.edge_id, other);
  if (rc != 0) return rc;
  // Taken from the changed psurface, so the edge and the side share one curve. If this step fails,
  // the psurface keeps its new side.
  rc = replace_edge_by_psurf_iso(block, psurface, f, edge);
  if (rc == 0 && fix_debug_flag) log_debug("psurf type 3 edge curve %d fixed\n", edge_curve(block, edge));
  return rc;
}

// The fix depends on the type of the other surface. Between two psurfaces there are three ways,
// from least to most change: take the side as the edge, make the two sides identical, or fit the
// side to the other surface.
int fix_psurf_edge_type0(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                         int psurface, int f, int other, int g) {
  const int curve = edge_curve(block, edge);
  switch (entity_type(block, other)) {
    case GCO_PSURFACE: {
      int result = 0;
      // A failed replacement is just logged here; the vertex check after this block decides
      // whether the fit is needed.
      if (edge.gap < t) {
        const int rc = replace_edge_by_psurf_iso(block, psurface, f, edge);
        if (fix_debug_flag) {
          if (rc != 0) log_debug(own_text, "Failure to fix the psurf edge\n");
          else log_debug("psurf edge curve %d fixed\n", edge_curve(block, edge));
        }
      } else {
        const PSURFACE* p = psurface_of(block, psurface);
        const PSURFACE* o = psurface_of(block, other);
        // A units setting of zero or less counts as 1. The tolerance shrinks with the units: 1000
        // gives 0.01 / 1000 = 0.00001.
        const double units = run_settings.units > 0 ? run_settings.units : 1.0;
        if (!p || !o || match_psurface_boundaries(p, o, f, g, 0.01 / units) != 1) {
          if (!psurface_of(block, psurface)) {
            if (fix_debug_flag) log_debug("psurf %d -> psurf %d not available for curve %d\n", psurface, other, curve);
            return 0;
          }
          return fix_psurf_edge_to_surface(block, t, psurface, f, other, edge, vertices, 0);
        }
        // The other psurface's side takes the knots and poles of this one, then the edge takes
        // this side's curve, so all three coincide.
        result = match_psurf_edges(block, psurface, f, other, g);
        if (result == 0) result = replace_edge_by_psurf_iso(block, psurface, f, edge);
        if (fix_debug_flag)
          log_debug(result == 0 ? "edge matched psurfs %d, %d fixed, curve %d\n"
                                : "edge matched psurfs %d, %d not fixed, curve %d\n",
                    psurface, other, edge_curve(block, edge));
      }
      // Laying the edge on the side may have left a vertex farther than t from the curve. The fit
      // then runs, and its result replaces the earlier one.
      if (check_edge_vertices_on_curve(block, edge, vertices, t) != 0 && psurface_of(block, psurface))
        return fix_psurf_edge_to_surface(block, t, psurface, f, other, edge, vertices, 0);
      return result;
    }
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION: {
      const char* name = entity_type(block, other) == GCO_TCYLINDER ? "tcyl" : "srev";
      const int rc = fix_psurf_edge_to_surface(block, t, psurface, f, other, edge, vertices, 0);
      if (fix_debug_flag) {
        if (rc == 0) log_debug("psurf %d -> %s %d successful\n", psurface, name, other);
        else log_debug("psurf %d -> %s %d not successful curve %d\n", psurface, name, other, curve);
      }
      return rc;
    }
    case GCO_PLANE: return project_psurf_edge_to_plane(block, psurface, f, other, edge);
    default:
      if (fix_debug_flag) log_debug("unknown %d curve %d\n", other, curve);
      // Nothing is attempted against other surface types, and this is not counted as a failure.
      return 0;
  }
}

// Converts the tabulated cylinder or surface of revolution in slot `id`
// into a psurface; `raise` lifts a tabulated cylinder's linear direction
// to degree 3.  False when it does not convert.
bool swept_to_psurface_in_slot(GCO_block_struct* block, int id, bool raise) {
  // The slot is changed after the conversion has succeeded, so on false the block still holds the
  // swept surface.
  PSURFACE* converted = nullptr;
  const int type = entity_type(block, id);
  if (type == GCO_TCYLINDER) {
    if (tcyl_to_psurface(static_cast<TCYLINDER*>(block->gco_data[id].entity), &converted) != 0 || !converted)
      return false;
    PSURFACE* raised = nullptr;
    // Raising the degree is optional: when it fails, the linear psurface is used as it is.
    if (raise && raise_linear_psurface_degree(converted, 3, &raised) == 0 && raised) {
      free_psurface(&converted);
      converted = raised;
    }
  } else if (type == GCO_SREVOLUTION) {
    if (srev_to_psurface(static_cast<SREVOLUTION*>(block->gco_data[id].entity), &converted) != 0 || !converted)
      return false;
  } else {
    return false;
  }
  replace_record(block, id, GCO_PSURFACE, converted);
  return true;
}

// Turns the swept surface whose side carries the edge into a psurface under the same id, rebuilds
// the curve list of its face and hands the edge back to fix_edge_type0, which then finds a
// psurface side.
int fix_edge_type0_sur(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (fix_debug_flag) log_debug("fix_edge_type0_sur edge gco_id %d forms %d, %d\n", edge.edge_id, edge.form1, edge.form2);
  int surface = -1;
  // The first surface has priority and is raised to degree 3; the second is tried when the first
  // has no side form or does not convert, and it stays linear.
  if (side_form(edge.form1) && swept_to_psurface_in_slot(block, edge.surface1, true)) surface = edge.surface1;
  else if (side_form(edge.form2) && swept_to_psurface_in_slot(block, edge.surface2, false)) surface = edge.surface2;
  if (surface < 0) return -1;
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  for (int k = 0; e && k < e->nface && k < 2; ++k) {
    FACE* face = brep_record<FACE>(block, e->faceid[k], GCO_FACE);
    // Just the face lying on the converted surface has curves to rebuild.
    if (!face || face->surfid != surface) continue;
    // One curve entry for each edge use, summed over the face's ndom groups. The old entries
    // belong to the surface before conversion and are dropped before new ones are made.
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; face->edgecurve && i < uses; ++i)
      if (face->edgecurve[i]) free_pcurve(&face->edgecurve[i]);
    if (make_face_curvelist(block, e->faceid[k]) != 0) return -1;
    break;
  }
  // The converted surface keeps its side form, so this call takes the psurface branch and does not
  // come back here.
  return fix_edge_type0(block, t, edge, vertices);
}

}  // namespace

// The result is parallel to the edge array. The free surface is the one a fix is expected to
// change, the references those it relies on; fix_edge_by_type derives its order from them.
std::vector<Edge_surface_triple> pair_edge_surfaces(GCO_block_struct* block, int nedges, const EDGE_CHECK_REC* edges) {
  std::vector<Edge_surface_triple> triples(static_cast<std::size_t>(std::max(0, nedges)));
  for (int i = 0; i < nedges; ++i) {
    const EDGE_CHECK_REC& e = edges[i];
    Edge_surface_triple& r = triples[static_cast<std::size_t>(i)];
    const bool p1 = is_side_psurface(block, e.surface1, e.form1);
    const bool p2 = e.surface2 >= 0 && is_side_psurface(block, e.surface2, e.form2);
    if (e.type == EDGE_SHARP || e.type == EDGE_TANGENT || e.type == EDGE_NEARLY_TANGENT || e.type == EDGE_MIXED) {
      // Coverage is measured for sharp edges alone; for the other types the first psurface side is
      // taken.
      if (p1 && p2 && e.type == EDGE_SHARP) {
        int free = e.surface1, reference = e.surface2;
        choose_free_psurface(block, e, &free, &reference, 1e-8);
        r.free_surface = free;
        r.reference[0] = reference;
      } else if (p1) {
        r.free_surface = e.surface1;
        r.reference[0] = e.surface2;
      } else if (p2) {
        r.free_surface = e.surface2;
        r.reference[0] = e.surface1;
      } else {
        // No side can be changed here, so both surfaces are references and the edge waits for
        // edges that change either one.
        r.reference[0] = e.surface1;
        r.reference[1] = e.surface2;
      }
    } else if (e.type == EDGE_ONE_FACE) {
      r.reference[0] = e.surface1;
    }
  }
  return triples;
}

void choose_free_psurface(GCO_block_struct* block, EDGE_CHECK_REC edge, int* free, int* reference,
                          double tolerance) {
  const int s1 = *free, s2 = *reference;
  *free = s1;
  *reference = s2;
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  const VERTEX* v0 = e ? brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX) : nullptr;
  const VERTEX* v1 = e ? brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX) : nullptr;
  // Without both vertices nothing can be measured, and the pair keeps the order it came in.
  if (!v0 || !v1) return;
  // The form is found by comparing ids, because the incoming pair may already be in either order.
  const double share1 = side_share(block, s1, s1 == edge.surface1 ? edge.form1 : edge.form2, v0, v1, tolerance);
  const double share2 = side_share(block, s2, s2 == edge.surface1 ? edge.form1 : edge.form2, v0, v1, tolerance);
  // The side that the edge covers more fully becomes free: shares of 0.4 and 1.0 exchange the
  // pair. A tie keeps the incoming order.
  if (share2 > share1) {
    *free = s2;
    *reference = s1;
  }
}

int check_edge_vertices_on_curve(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices,
                                 double t) {
  EDGE* e = nullptr;
  VERTEX* v[2] = {nullptr, nullptr};
  // Missing records give 0, so the edge is not treated as being off its vertices.
  if (!edge_and_vertices(block, edge, vertices, &e, &v[0], &v[1])) return 0;
  int result = 0;
  for (int end = 0; end < 2; ++end) {
    const VERTEX* vertex = v[end];
    double foot[3], param = 0, d = 0;
    // Projected a hundred times finer than the distance tested below. A vertex that cannot be
    // projected is passed over and does not count as off.
    if (project_point_gco_curve_tol(block, e->curvid, vertex->org, 0.01 * t, foot, &param, &d) != 0) continue;
    if (d > t) {
      // The loop goes on to the other end so that both distances can be logged.
      result = -1;
      if (fix_debug_flag)
        log_debug("Edge gco id %d curve id %d vertex gco id %d - dist %.10f\n", edge.edge_id, e->curvid, e->vertid[end], d);
    }
  }
  return result;
}

// Tries to keep a conic where a plane meets a swept surface; otherwise the curve becomes a pcurve
// in its own slot and is fitted to both surfaces.
int refit_edge_to_surfaces(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1)) return -1;
  const int curve = e->curvid;
  const int t1 = entity_type(block, edge.surface1), t2 = entity_type(block, edge.surface2);
  // An exact conic is preferred to a fitted pcurve, so this comes before the conversion. Failure
  // simply falls through.
  if (entity_type(block, curve) == GCO_CONIC && (t1 == GCO_PLANE || t2 == GCO_PLANE)) {
    const int other = t1 == GCO_PLANE ? t2 : t1;
    if (other == GCO_TCYLINDER && recalc_edge_conic(block, t, edge, vertices) == 0) return 0;
    if (other == GCO_SREVOLUTION && recalc_edge_conic_srev(block, t, edge, vertices) == 0) return 0;
  }
  const int type = entity_type(block, curve);
  if (type == GCO_CONIC || type == GCO_STRING) {
    PCURVE* converted = nullptr;
    const int rc = type == GCO_CONIC ? conic_to_pcurve(static_cast<CONIC*>(block->gco_data[curve].entity), &converted)
                                     : string_to_pcurve(static_cast<STRING*>(block->gco_data[curve].entity), &converted);
    if (rc != 0 || !converted) {
      free_pcurve(&converted);
      return -1;
    }
    // The curve stays a pcurve from here on, even when the fit below fails.
    replace_record(block, curve, GCO_PCURVE, converted);
  } else if (type != GCO_PCURVE) {
    return -1;
  }
  bool trimmed = false;
  int rc = fit_pcurve_step(block, t, edge, curve, v0, v1, &trimmed);
  // When the first pass could not apply the edge's range, a second one starts from the curve it
  // left, where the range may now overlap. The second result replaces the first.
  if (!trimmed && entity_type(block, curve) == GCO_PCURVE) rc = fit_pcurve_step(block, t, edge, curve, v0, v1, &trimmed);
  return rc;
}

// Fits the side of a surface first and refits the edge's curve to both surfaces when that fails or
// when neither surface has a side on the edge.
int fix_edge_type2(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (fix_debug_flag)
    log_debug("fix_edge_type2 edge gco_id %d surfs %d %d forms %d, %d\n", edge.edge_id, edge.surface1, edge.surface2,
              edge.form1, edge.form2);
  const bool b1 = side_form(edge.form1), b2 = side_form(edge.form2);
  bool refit = false;
  if (b1 && b2) {
    if (refit_edge_two_boundaries(block, t, edge, vertices) == 0) return 0;
    refit = true;
  } else if (b1 || b2) {
    const int carrier = b1 ? edge.surface1 : edge.surface2;
    const int other = b1 ? edge.surface2 : edge.surface1;
    if (refit_edge_one_boundary(block, t, edge, vertices, carrier, b1 ? edge.form1 : edge.form2, other) == 0) return 0;
    // With one side the refit's result goes back to the caller; the refit at the end of this
    // function logs a failure and returns 0.
    return refit_edge_to_surfaces(block, t, edge, vertices);
  }
  // Reached with no side on either surface. A plane meeting a swept surface may then give a conic,
  // which is tried before the general refit.
  if (!refit) {
    const int t1 = entity_type(block, edge.surface1), t2 = entity_type(block, edge.surface2);
    const bool plane = t1 == GCO_PLANE || t2 == GCO_PLANE;
    const int other = t1 == GCO_PLANE ? t2 : t1;
    if (plane && other == GCO_SREVOLUTION && recalc_edge_conic_srev(block, t, edge, vertices) == 0) return 0;
    if (plane && other == GCO_TCYLINDER && recalc_edge_conic(block, t, edge, vertices) == 0) return 0;
  }
  if (refit_edge_to_surfaces(block, t, edge, vertices) != 0 && fix_debug_flag)
    log_debug("Error in type2 intersection calculation for edge %d\n", edge.edge_id);
  return 0;
}

// Surface 1 is looked at before surface 2, and the first psurface carrying the edge as a side or
// an iso line settles the outcome; its failure does not lead to the other side or to the refit.
int fix_edge_type3(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (fix_debug_flag)
    log_debug("fix_edge_type3 edge gco_id %d surfs %d %d forms %d, %d\n", edge.edge_id, edge.surface1, edge.surface2,
              edge.form1, edge.form2);
  for (int side = 0; side < 2; ++side) {
    const int s = side == 0 ? edge.surface1 : edge.surface2;
    const int f = side == 0 ? edge.form1 : edge.form2;
    const int o = side == 0 ? edge.surface2 : edge.surface1;
    if (entity_type(block, s) != GCO_PSURFACE) continue;
    if (side_form(f)) return fix_psurf_edge_type3(block, t, edge, vertices, s, f, o);
    // An iso line inside a psurface goes through fix_edge_type0, which can trim the surface so
    // that the line becomes a side.
    if (f == FORM_U_ISO || f == FORM_V_ISO) return fix_edge_type0(block, t, edge, vertices);
  }
  const int rc = refit_edge_to_surfaces(block, t, edge, vertices);
  if (rc != 0 && fix_debug_flag) {
    log_debug("type 3 required for curve %d on ", edge_curve(block, edge));
    describe_surface(block, edge.surface1, edge.form1, " ");
    log_debug(own_text, "with ");
    describe_surface(block, edge.surface2, edge.form2, "");
    log_debug(own_text, "\ntype3 edge not fixed\n");
  }
  return rc;
}

// Tests run from the most direct case onwards: a psurface side is fixed at once, a swept surface's
// side after conversion, and an iso line after the surface is trimmed to it. An edge that fits
// none of these is left alone with 0.
int fix_edge_type0(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (fix_debug_flag)
    log_debug("fix_edge_type0 edge gco_id %d surfs %d %d forms %d, %d\n", edge.edge_id, edge.surface1, edge.surface2,
              edge.form1, edge.form2);
  const int t1 = entity_type(block, edge.surface1), t2 = entity_type(block, edge.surface2);
  if (t1 == GCO_PSURFACE && side_form(edge.form1))
    return fix_psurf_edge_type0(block, t, edge, vertices, edge.surface1, edge.form1, edge.surface2, edge.form2);
  if (t2 == GCO_PSURFACE && side_form(edge.form2))
    return fix_psurf_edge_type0(block, t, edge, vertices, edge.surface2, edge.form2, edge.surface1, edge.form1);
  // Used for the debug lines alone; it does not influence which fix is chosen.
  const bool off = edge.distance1 > t || edge.distance2 > t;
  if (t1 == GCO_PSURFACE || t2 == GCO_PSURFACE) {
    const int other_form = t1 == GCO_PSURFACE ? edge.form2 : edge.form1;
    // The psurface itself has no side on the edge, but the other surface does, so that one is
    // converted and takes the lead.
    if (side_form(other_form)) return fix_edge_type0_sur(block, t, edge, vertices);
    // Side forms are already ruled out here, so this means that neither surface has the edge as an
    // iso line.
    if (edge.form1 <= 4 && edge.form2 <= 4) {
      if (fix_debug_flag && off) log_debug(own_text, "psurface type0 edge not fixed\n");
      return 0;
    }
  } else {
    const auto swept = [](int type) { return type == GCO_TCYLINDER || type == GCO_SREVOLUTION; };
    if ((swept(t1) && side_form(edge.form1)) || (swept(t2) && side_form(edge.form2)))
      return fix_edge_type0_sur(block, t, edge, vertices);
    // A swept surface with a form above 4 carries the edge as an iso line and goes on to the
    // trimming below.
    if (!(swept(t1) && edge.form1 > 4) && !(swept(t2) && edge.form2 > 4)) {
      if (fix_debug_flag && off) {
        log_debug("type 0 required for curve %d on ", edge_curve(block, edge));
        describe_surface(block, edge.surface1, edge.form1, " ");
        log_debug(own_text, "with ");
        describe_surface(block, edge.surface2, edge.form2, "\n");
      }
      return 0;
    }
  }
  return fix_edge_type0_tsur(block, t, edge, vertices);
}

// An iso line close to the border of its face can become a side: the surface is trimmed to it, the
// form changed to match, and the edge sent through fix_edge_type0 again.
int fix_edge_type0_tsur(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (fix_debug_flag)
    log_debug("fix_edge_type0_tsur edge gco_id %d forms %d, %d\n", edge.edge_id, edge.form1, edge.form2);
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  for (int side = 0; side < 2; ++side) {
    const int s = side == 0 ? edge.surface1 : edge.surface2;
    const int f = side == 0 ? edge.form1 : edge.form2;
    if (f != FORM_U_ISO && f != FORM_V_ISO) continue;
    const double p = side == 0 ? edge.iso_param1 : edge.iso_param2;
    const FACE* face = nullptr;
    for (int k = 0; e && k < e->nface && k < 2 && !face; ++k) {
      const FACE* candidate = brep_record<FACE>(block, e->faceid[k], GCO_FACE);
      // The face is needed for its extent in (u, v), which can be much smaller than that of the
      // surface.
      if (candidate && candidate->surfid == s) face = candidate;
    }
    double box[4];
    if (!face || uv_box_of_face_curves(face, box) != 0) continue;
    const int direction = f == FORM_U_ISO ? 1 : 2;
    // The box is ordered u low, v low, u high, v high, so direction 1 reads entries 0 and 2 and
    // direction 2 entries 1 and 3.
    const double a = box[direction - 1], b = box[direction + 1];
    double umin, vmin, umax, vmax;
    get_surface_extents(block, s, &umin, &vmin, &umax, &vmax);
    const double low = direction == 1 ? umin : vmin, high = direction == 1 ? umax : vmax;
    int form = 0;
    // Near means within 1 percent of the face's width. With a face from 0 to 10, a line at 0.05
    // lies inside the limit of 0.1 and the surface is cut to start there.
    if (std::fabs(p - a) < 0.01 * (b - a)) {
      if (trim_surface_to_knot(block, s, direction, 1, p, high) != 0) continue;
      form = direction == 1 ? FORM_U_MIN : FORM_V_MIN;
    } else if (std::fabs(p - b) < 0.01 * (b - a)) {
      if (trim_surface_to_knot(block, s, direction, 2, low, p) != 0) continue;
      form = direction == 1 ? FORM_U_MAX : FORM_V_MAX;
    } else {
      // The line runs through the inside of the face, where a trim would cut away part of it, so
      // the other surface is tried.
      continue;
    }
    // The edge is a copy, so the new form serves the call below and does not reach the caller's
    // array.
    if (side == 0) edge.form1 = form;
    else edge.form2 = form;
    return fix_edge_type0(block, t, edge, vertices);
  }
  return -1;
}

// Works depth first: edges whose free surface is a reference of this one are fixed before it, so
// that this edge meets surfaces already in their new shape. The path of open positions breaks
// cycles.
int fix_edge_by_type(GCO_block_struct* block, double t, int nedges, VERTEX_CHECK_REC* vertices,
                     EDGE_CHECK_REC* edges, int position, std::vector<char>& done, std::vector<int>& path,
                     int depth, const std::vector<Edge_surface_triple>& triples) {
  // The path has room for nedges positions, so a deeper call must not write to it.
  if (depth >= nedges) return 0;
  path[static_cast<std::size_t>(depth)] = position;
  int dependents = 0;
  const Edge_surface_triple& own = triples[static_cast<std::size_t>(position)];
  for (int reference : own.reference) {
    // Entries of 0 or less are not followed.
    if (reference <= 0) continue;
    for (int k = 0; k < nedges; ++k) {
      // If this edge refers to surface 12 and edge k has 12 as its free surface, k is fixed first.
      if (done[static_cast<std::size_t>(k)] || triples[static_cast<std::size_t>(k)].free_surface != reference) continue;
      // An edge already open further up the path is waiting for this one; calling it again would
      // never end.
      if (std::find(path.begin(), path.begin() + depth + 1, k) != path.begin() + depth + 1) continue;
      dependents += fix_edge_by_type(block, t, nedges, vertices, edges, k, done, path, depth + 1, triples);
    }
  }
  const EDGE_CHECK_REC& e = edges[position];
  const bool close = e.distance1 < t && e.distance2 < t;
  // The vertices are examined when both surface distances are already below t; otherwise the edge
  // is due for a fix anyway.
  const int vertex_check = close ? check_edge_vertices_on_curve(block, e, vertices, t) : 0;
  int result = dependents;
  // A gap alone does not trigger a fix for a sharp edge; a surface distance or a vertex off the
  // curve does.
  if (e.distance1 > t || e.distance2 > t || (e.gap > t && e.type != EDGE_SHARP) || vertex_check == -1) {
    int fixed = 0;
    switch (e.type) {
      case EDGE_SHARP: fixed = fix_edge_type2(block, t, e, vertices); break;
      case EDGE_MIXED: fixed = fix_edge_type3(block, t, e, vertices); break;
      case EDGE_ONE_FACE:
        if (fix_debug_flag)
          log_debug("fix_edge_type5 edge gco_id %d surf %d form %d\n", e.edge_id, e.surface1, e.form1);
        fixed = fit_open_edge_curve(block, t, e, vertices);
        break;
      case EDGE_TANGENT:
      case EDGE_NEARLY_TANGENT: fixed = fix_edge_type0(block, t, e, vertices); break;
      // An unknown type is logged and adds nothing to the result, but its curve is still attached
      // below.
      default: log_error("fix edge type %d required\n", e.type); break;
    }
    result = fixed + dependents;
    // Attaching follows the fix whether or not it succeeded, since the fix may have moved or
    // replaced the curve. A failure here overrides the sum.
    if (attach_curve(block, e, vertices) != 0) result = -1;
  }
  // An edge already close to both surfaces, picked up because a vertex was off its curve, is
  // reported as 0 unless the edges fixed before it returned something else.
  if (close && vertex_check == -1 && dependents == 0) result = 0;
  // Set after a failure too, so an edge is not tried again when another one refers to it. Until
  // this point the path guards against re-entry.
  done[static_cast<std::size_t>(position)] = 1;
  return result;
}

int fix_solid_edges(GCO_block_struct* block, double y, int nedges, VERTEX_CHECK_REC* vertices,
                    EDGE_CHECK_REC* edges) {
  if (nedges <= 0) return 0;
  // Worked out once before the first fix, so the order reflects the surfaces as they were and is
  // not revised while they change.
  const std::vector<Edge_surface_triple> triples = pair_edge_surfaces(block, nedges, edges);
  std::vector<char> done(static_cast<std::size_t>(nedges), 0);
  std::vector<int> path(static_cast<std::size_t>(nedges), -1);
  // The fixes aim slightly inside the tolerance: y = 0.01 gives t = 0.0095.
  const double t = 0.95 * y;
  int result = 0;
  for (int i = 0; i < nedges; ++i) {
    // The edge may have been fixed already, as one that an earlier edge depended on.
    if (done[static_cast<std::size_t>(i)]) continue;
    // A failure is remembered but does not stop the loop; the remaining edges are still fixed.
    if (fix_edge_by_type(block, t, nedges, vertices, edges, i, done, path, 0, triples) != 0) result = -1;
  }
  return result;
}
