// The psurface solver: target curves per side, then the corner fix or the
// vertex corner snap.
#include "geometry/constraints/psurf_solver.h"

#include <algorithm>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/massaged_pcurve.h"
#include "geometry/constraints/psurf_corners.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/convert/contour_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The edge of the face shared with the neighbour on the side: the last
// one whose form on the psurface is the side's code, else the last one
// shared with the neighbour; -1 when the face shares none.
int side_edge(const FACE_CHECK_REC& face, const EDGE_CHECK_REC* edges, int surface, int neighbour, int code) {
  int found = -1, fallback = -1;
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    const bool first = e.surface1 == surface && e.surface2 == neighbour;
    if (!first && !(e.surface2 == surface && e.surface1 == neighbour)) continue;
    if ((first ? e.form1 : e.form2) == code) found = index;
    else fallback = index;
  }
  return found >= 0 ? found : fallback;
}

int own_form(const EDGE_CHECK_REC& e, int surface) { return e.surface1 == surface ? e.form1 : e.form2; }
int other_form(const EDGE_CHECK_REC& e, int surface) { return e.surface1 == surface ? e.form2 : e.form1; }

// The psurface's boundary iso curve of the side code.
int boundary_iso(GCO_block_struct* block, int surface, int code, int* type, void** curve) {
  const int direction = code <= 2 ? 1 : 2;
  const double at = code == 2 || code == 4 ? 1.0 : 0.0;
  return surface_iso_curve(block, surface, direction, at, 1, type, curve);
}

// The shared edge's curve on the neighbour as a model-space pcurve marked
// with the neighbour; 0, or -1 with "Error in psurf edge constraint type
// 0" written.
int extract_edge(GCO_block_struct* block, int neighbour, int curve_id, double check, int* type, void** curve) {
  double ends[6];
  PCURVE* uv = nullptr;
  PCURVE* model = nullptr;
  int result = -1;
  if (create_edge_curve(block, neighbour, curve_id, 1, ends, &uv) == 0 && uv &&
      uv_curve_to_model_pcurve(uv, &block->gco_data[neighbour], 0.1 * check, &model) == 0 && model) {
    set_pcurve_fix_target(model, neighbour);
    *type = GCO_PCURVE;
    *curve = model;
    result = 0;
  } else {
    free_pcurve(&model);
  }
  free_pcurve(&uv);
  if (result != 0 && fix_debug_flag) log_debug(own_text, "Error in psurf edge constraint type 0\n");
  return result;
}

void repeat_line(bool constrained, int type) {
  if (constrained && fix_debug_flag) log_debug("Error in psurf repeat edge constraint type %d\n", type);
}

// The target curve of one constraint on its side: 1 made, 0 none (the
// side stays as it was), -1 the solver stops.
int target_curve(GCO_block_struct* block, int surface, const SURF_CONSTRAINT& c, const EDGE_CHECK_REC& edge,
                 const Psurf_sides& sides, int side, const VERTEX_CHECK_REC* vertices, double check, int* type,
                 void** curve) {
  const int neighbour = c.surf_gco_id;
  const int nform = other_form(edge, surface);
  const int oform = own_form(edge, surface);
  const bool constrained = sides.constrained[side] != 0;
  const EDGE* record = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  const int curve_id = record ? record->curvid : 0;
  auto iso = [&](int direction, const char* failure, int value) {
    if (surface_iso_curve(block, neighbour, direction, c.value2, 0, type, curve) == 0 && *curve) return 1;
    if (fix_debug_flag) log_debug(failure, value);
    return -1;
  };
  switch (c.type) {
    case 1:
    case 2: repeat_line(constrained, c.type); return iso(nform < 3 ? 1 : 2, "iso gen error for psurf %d\n", c.type);
    case 3:
    case 4:
      if (fix_debug_flag) log_debug("psurf psurf type %d match required\n", c.type);
      repeat_line(constrained, c.type);
      if (nform <= 0) return extract_edge(block, neighbour, curve_id, check, type, curve) == 0 ? 1 : 0;
      if (psurf_match_iso_curve(block, neighbour, iso_direction(nform), edge.start_vertex, edge.end_vertex,
                                vertices, type, curve) == 0)
        return 1;
      if (fix_debug_flag) log_debug(own_text, "iso gen error for psurf 6\n");
      return -1;
    case 5: repeat_line(constrained, 5); return iso(2, "iso gen error for psurf %d\n", 5);
    case 6: repeat_line(constrained, 6); return iso(1, "iso gen error for psurf %d\n", 6);
    case 7: {
      const auto* plane = brep_record<PLANE>(block, neighbour, GCO_PLANE);
      if (constrained) {
        const auto* recorded = brep_record<PLANE>(block, sides.neighbour[side], GCO_PLANE);
        if (fix_debug_flag)
          log_debug(own_text, plane && recorded && same_axis_tol(plane, recorded, check) > 0
                                  ? "psurf constraint - matching plane\n"
                                  : "psurf constraint - non match edge\n");
        return 0;
      }
      // A fallback edge on no side of the psurface takes the side's own.
      const int code = oform >= 1 && oform <= 4 ? oform : side + 1;
      if (boundary_iso(block, surface, code, type, curve) != 0 || !*curve) {
        if (fix_debug_flag) log_debug(own_text, "iso gen error for psurf 6\n");
        return -1;
      }
      if (*type == GCO_PCURVE && (!plane || project_pcurve_to_plane(static_cast<PCURVE*>(*curve), plane) != 0)) {
        free_generator_entity(*type, curve);
        *curve = nullptr;
        return -1;
      }
      return 1;
    }
    default:
      if (constrained) {
        if (fix_debug_flag) log_debug(own_text, "Error in psurf repeat edge constraint type 0\n");
        return 0;
      }
      return extract_edge(block, neighbour, curve_id, check, type, curve) == 0 ? 1 : 0;
  }
}

}  // namespace

int psurf_match_iso_curve(GCO_block_struct* block, int neighbour, int direction, int start_vertex, int end_vertex,
                          const VERTEX_CHECK_REC* vertices, int* type, void** curve) {
  if (!block || !vertices || !type || !curve) return -1;
  double uv[2][2];
  const int rows[2] = {start_vertex, end_vertex};
  for (int m = 0; m < 2; ++m) {
    if (rows[m] < 0) return -1;
    const VERTEX* v = brep_record<VERTEX>(block, vertices[rows[m]].vertex_id, GCO_VERTEX);
    double eval[9];
    uv[m][0] = uv[m][1] = 0;
    if (!v || surface_point_to_uv(v->org, block, neighbour, 1e-9, 0, 1, eval, uv[m]) != 0) return -1;
  }
  const int fixed = direction == 1 ? 0 : 1, runs = 1 - fixed;
  if (std::fabs(uv[0][fixed] - uv[1][fixed]) > 0.01) return -1;
  const double value = (uv[0][fixed] + uv[1][fixed]) / 2;
  int kind = 0;
  void* made = nullptr;
  if (surface_iso_curve(block, neighbour, direction, value, 0, &kind, &made) != 0 || !made) return -1;
  if (kind != GCO_PCURVE) {
    free_generator_entity(kind, &made);
    return -1;
  }
  auto* pc = static_cast<PCURVE*>(made);
  pc->trim_flag = 1;
  pc->extents[0] = std::min(uv[0][runs], uv[1][runs]);
  pc->extents[1] = std::max(uv[0][runs], uv[1][runs]);
  if (trim_pcurve(&pc) != 0) {
    free_pcurve(&pc);
    return -1;
  }
  *type = GCO_PCURVE;
  *curve = pc;
  return 0;
}

int snap_corner_pole(const EDGE_CHECK_REC& edge, const VERTEX_CHECK_REC* vertices, GCO_block_struct* block,
                     PSURFACE* psurface, int column, int row, double tolerance) {
  if (!vertices || !psurface || row < 0 || row >= psurface->nrows || column < 0 || column >= psurface->ncols)
    return -1;
  double* pole = psurface->rows[row][column];
  double corner[3];
  vec_add(pole, psurface->origin, corner);
  for (int at : {edge.start_vertex, edge.end_vertex}) {
    if (at < 0) continue;
    const VERTEX* v = brep_record<VERTEX>(block, vertices[at].vertex_id, GCO_VERTEX);
    if (!v) continue;
    double d[3];
    vec_sub(v->org, corner, d);
    if (vector_dot(d, d) >= tolerance) continue;
    vec_sub(v->org, psurface->origin, pole);
    free_psurface_cache(&psurface->cache);
    return 1;
  }
  return -1;
}

int fix_psurf_vertex_corners(GCO_block_struct* block, int surface, const EDGE_CHECK_REC* edges,
                             const VERTEX_CHECK_REC* vertices, const int constrained[4], const int side_edges[4]) {
  PSURFACE* s = brep_record<PSURFACE>(block, surface, GCO_PSURFACE);
  if (!s || !s->rows || !edges || !vertices) return -1;
  if (fix_debug_flag) log_debug("psurf %d vertex corner fix\n", surface);
  const double f = model_unit_factor();
  const double tolerance = 6e-4 / (f * f);
  struct Corner {
    int row, column, first, second;  // the two side indices
  };
  const int last_row = s->nrows - 1, last_col = s->ncols - 1;
  const Corner corners[4] = {{0, 0, 0, 2}, {last_row, 0, 0, 3}, {0, last_col, 1, 2}, {last_row, last_col, 1, 3}};
  for (const Corner& c : corners) {
    if (constrained[c.first] || constrained[c.second]) continue;
    int moved = -1;
    if (side_edges[c.first] >= 0)
      moved = snap_corner_pole(edges[side_edges[c.first]], vertices, block, s, c.column, c.row, tolerance);
    if (moved != 1 && side_edges[c.second] >= 0)
      snap_corner_pole(edges[side_edges[c.second]], vertices, block, s, c.column, c.row, tolerance);
  }
  return 0;
}

namespace {

bool lone_type10(const SURF_CONSTRAINT_LIST& r, int nbefore) {
  return r.nbefore == nbefore && r.nconstraint == 1 && r.constraints && r.constraints[0].type == 10;
}

// The (u, v) box of the face's curves, the curve list made first when the
// face has none.
bool face_uv_box(GCO_block_struct* block, int face_id, double box[4]) {
  const FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face) return false;
  if (uv_box_of_face_curves(face, box) == 0) return true;
  if (make_face_curvelist(block, face_id) != 0) return false;
  face = brep_record<FACE>(block, face_id, GCO_FACE);
  return face && uv_box_of_face_curves(face, box) == 0;
}

// The split value s snapped onto the first knot from index `degree` up to
// `count` - 1 within 0.001 of the knot range.
double snap_to_knot(double s, const double* knots, int degree, int count) {
  if (!knots || count < 1) return s;
  const double r = knots[count - 1] - knots[0];
  for (int i = degree; i <= count - 1; ++i)
    if (std::fabs(knots[i] - s) < 0.001 * r) return knots[i];
  return s;
}

// The two shared edges of a pair split in one parameter (direction 1 u, 2
// v): the boundary edge onto the iso line at the low end, the interior one
// at the split value, then the two copies' ranges split there and their
// closure flags cleared.  0, or -1 when a face box fails or an edge cannot
// be refitted (ranges and flags then unchanged).
int split_identical_pair(GCO_block_struct* block, int direction, int s_id, int t_id, int face, int partner_face,
                         int boundary_edge, int interior_edge, const double box[4], PSURFACE* s, PSURFACE* t,
                         EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  double own[4], other[4];
  if (!face_uv_box(block, face, own) || !face_uv_box(block, partner_face, other)) return -1;
  const int k = direction == 1 ? 0 : 1;
  const bool own_first = other[k] > own[k];
  double split = own_first ? own[k + 2] : other[k + 2];
  if (direction == 1)
    split = snap_to_knot(split, s->uknots, s->degree_u, s->ncols);
  else
    split = snap_to_knot(split, s->vknots, s->degree_v, s->nrows);
  const int boundary = place_psurf_edge_vertices(block, s_id, boundary_edge, direction, box[k], edges, vertices);
  const int interior = place_psurf_edge_vertices(block, s_id, interior_edge, direction, split, edges, vertices);
  if (boundary != 0 || interior != 0) return -1;
  const int first = own_first ? s_id : t_id, second = own_first ? t_id : s_id;
  auto set_range = direction == 1 ? set_gco_surface_u_range : set_gco_surface_v_range;
  if (set_range(block, first, box[k], split) != 0 || set_range(block, second, split, box[k + 2]) != 0) return -1;
  for (PSURFACE* p : {s, t}) (direction == 1 ? p->uclosed : p->vclosed) = 0;
  return 0;
}

// The one shared edge refitted: onto its iso line, or its curve rebuilt as
// a cubic massaged onto the surface.  0 or -1.
int refit_single_edge(GCO_block_struct* block, int s_id, int edge, int kind, const double box[4],
                      EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double check_tolerance) {
  struct Iso {
    int direction;
    double value;
  };
  const EDGE_CHECK_REC& e = edges[edge];
  const Iso table[6] = {{1, box[0]}, {1, box[2]}, {2, box[1]}, {2, box[3]}, {1, e.iso_param1}, {2, e.iso_param1}};
  if (kind >= 1 && kind <= 6) {
    const Iso& iso = table[kind - 1];
    return place_psurf_edge_vertices(block, s_id, edge, iso.direction, iso.value, edges, vertices);
  }
  const EDGE* record = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
  if (!record) return -1;
  PCURVE* made = nullptr;
  if (curve_to_massaged_pcurve(block, record->curvid, 3, 1, s_id, -1, check_tolerance, &made) != 0 || !made)
    return -1;
  HEntity_definition& slot = block->gco_data[record->curvid];
  free_entity_data(block->gco_data, record->curvid);
  slot.entity = made;
  slot.header->entity_type = GCO_PCURVE;
  return 0;
}

}  // namespace

int fix_psurf_type10(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, const FACE_CHECK_REC* faces,
                     EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double check_tolerance) {
  if (!block || !lists || !faces || !edges || !vertices || row < 0) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!lone_type10(r, 1)) return -1;
  const int partner = r.constraints[0].face_id;
  if (partner < 0 || !lone_type10(lists[partner], 0)) return -1;
  const int s_id = r.surf_gco_id, t_id = lists[partner].surf_gco_id;
  PSURFACE* s = brep_record<PSURFACE>(block, s_id, GCO_PSURFACE);
  PSURFACE* t = brep_record<PSURFACE>(block, t_id, GCO_PSURFACE);
  if (!s || !t) return -1;
  // The edges shared with the partner copy (or seams of this one), in
  // face order, with their kinds.
  int shared[2] = {-1, -1}, kinds[2] = {0, 0}, count = 0;
  const FACE_CHECK_REC& face = faces[row];
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    const int other = e.surface1 == s_id ? e.surface2 : e.surface1;
    if (other != s_id && other != t_id) continue;
    if (count == 2) return -1;
    shared[count] = index;
    kinds[count] = other == s_id ? e.form1 : e.form2;
    ++count;
  }
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  check_psurface_closed(s, &uclosed, &vclosed, box);
  if (count == 2) {
    const int k0 = kinds[0], k1 = kinds[1];
    auto side = [](int k, int low, int high) { return k == low || k == high; };
    for (int direction = 1; direction <= 2; ++direction) {
      const bool closed = direction == 1 ? uclosed != 0 : vclosed != 0;
      const int low = direction == 1 ? 1 : 3, interior = direction == 1 ? 5 : 6;
      if (!((closed && side(k0, low, low + 1) && k1 == interior) || (side(k1, low, low + 1) && k0 == interior)))
        continue;
      const bool boundary_first = side(k0, low, low + 1);
      return split_identical_pair(block, direction, s_id, t_id, face.face_id, faces[partner].face_id,
                                  shared[boundary_first ? 0 : 1], shared[boundary_first ? 1 : 0], box, s, t, edges,
                                  vertices);
    }
    return 0;
  }
  if (count == 1 && refit_single_edge(block, s_id, shared[0], kinds[0], box, edges, vertices, check_tolerance) != 0 &&
      fix_debug_flag)
    log_debug(own_text, "Error - processing unfinished option for psurf type10\n");
  return 0;
}

int solve_psurf_constraints(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists,
                            const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                            double check_tolerance) {
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  const int surface = r.surf_gco_id;
  if (r.nconstraint == 1 && r.constraints && r.constraints[0].type == 10) {
    if (r.nbefore == 0) return 0;
    if (r.nbefore == 1) return fix_psurf_type10(block, row, lists, faces, edges, vertices, check_tolerance);
  }
  Psurf_sides sides;
  int result = 0;
  const FACE_CHECK_REC& face = faces[row];
  for (int b = 0; r.before_list && b < r.nbefore; ++b) {
    // Vertex constraints name vertex rows in face_id: face ones only.
    const SURF_CONSTRAINT* c = nullptr;
    for (int j = 0; r.constraints && j < r.nconstraint && !c; ++j)
      if (r.constraints[j].face_id == r.before_list[b] && face_constraint(r.constraints[j].type))
        c = &r.constraints[j];
    if (!c) continue;
    if (c->iso_type < 1 || c->iso_type > 4) {
      if (fix_debug_flag) log_debug("psurf constraint isurface %d type %d not supported\n", surface, c->iso_type);
      result = -1;
      continue;
    }
    const int side = c->iso_type - 1;
    const int neighbour = c->surf_gco_id;
    const int edge = side_edge(face, edges, surface, neighbour, c->iso_type);
    sides.edge[side] = edge;
    if (edge < 0) {
      // No shared edge to fit and rebuild: the side stays free.
      result = -1;
      continue;
    }
    if (fix_debug_flag) log_debug("psurf fix edge %d type %d to surface %d\n", side, c->type, neighbour);
    int type = 0;
    void* curve = nullptr;
    const int made =
        target_curve(block, surface, *c, edges[edge], sides, side, vertices, check_tolerance, &type, &curve);
    if (made < 0) {
      release_psurf_sides(&sides);
      return -1;
    }
    if (made == 0) continue;
    if (sides.curve[side]) free_generator_entity(sides.type[side], &sides.curve[side]);
    sides.curve[side] = curve;
    sides.type[side] = type;
    sides.constrained[side] = 1;
    sides.neighbour[side] = neighbour;
  }
  for (int side = 0; side < 4; ++side) {
    if (sides.constrained[side]) continue;
    for (int k = 0; k < face.nedges; ++k) {
      const int index = face.edges[k];
      if (index < 0) continue;
      const EDGE_CHECK_REC& e = edges[index];
      if ((e.surface1 == surface || e.surface2 == surface) && own_form(e, surface) == side + 1)
        sides.edge[side] = index;
    }
  }
  const bool any = sides.constrained[0] || sides.constrained[1] || sides.constrained[2] || sides.constrained[3];
  if (result == 0 && any)
    result = fix_psurf_corner_constraints(block, row, lists, faces, edges, vertices, &sides, check_tolerance);
  release_psurf_sides(&sides);
  if (result != 0) return result;
  return fix_psurf_vertex_corners(block, surface, edges, vertices, sides.constrained, sides.edge);
}
