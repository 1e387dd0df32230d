// The projection primitive as closed B-rep.
#include "geometry/primitives/projection_solids.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/primitives/close_open_surface.h"
#include "geometry/primitives/projection_faces.h"
#include "geometry/primitives/sweep_slots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int type_of(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : 0;
}

HEntity_definition* slot_at(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return nullptr;
  return &block->gco_data[id];
}

// A length in millimetres in model units.
double mm(double length) { return run_settings.units > 1e-6 ? length / run_settings.units : length; }

// The curve slot of the face's edge use u, or null.
HEntity_definition* edge_curve_slot(GCO_block_struct* block, const FACE* face, int u) {
  HEntity_definition* edge_slot = slot_at(block, face->edgeptr[u]);
  if (!edge_slot || type_of(*edge_slot) != GCO_EDGE) return nullptr;
  return slot_at(block, static_cast<EDGE*>(edge_slot->entity)->curvid);
}

// The re-entrant end fix of one end of a pole sequence: the second pole p1
// that lies behind the end pole p0, seen along v, is mirrored forward when
// it lies within the tolerance; beyond it the warning names it.
void fix_reentrant_end(const double p0[3], double p1[3], const double p2[3], const double v[3],
                       double tolerance, const char* warning) {
  double a[3] = {}, c[3] = {}, w[3] = {}, b[3] = {};
  vec_sub(p2, p0, a);
  vector_cross(v, a, c);
  vector_cross(c, v, w);
  if (normalise_vector(w) != 0) return;
  const double da = vector_dot(a, w);
  vec_sub(p1, p0, b);
  const double db = vector_dot(b, w);
  if (db >= 0) return;
  if (std::fabs(db) < tolerance && std::fabs(db) < da) {
    for (int k = 0; k < 3; ++k) p1[k] += 2 * std::fabs(db) * w[k];
  } else if (std::fabs(db) > tolerance) {
    log_warning(own_text, warning);
    log_warning("    %f %f %f\n", p1[0], p1[1], p1[2]);
  }
}

// Both ends of a run of absolute poles (x, y, z each).
void fix_reentrant_run(std::vector<double>& run, const double v[3], double tolerance,
                       const char* warning) {
  const int n = static_cast<int>(run.size() / 3);
  if (n < 3) return;
  fix_reentrant_end(&run[0], &run[3], &run[6], v, tolerance, warning);
  fix_reentrant_end(&run[3 * (n - 1)], &run[3 * (n - 2)], &run[3 * (n - 3)], v, tolerance, warning);
}

// Puts a run of points exactly on its line when they lie on one within the
// tolerance, on their common point when they all coincide, or exactly on
// the plane through its chord and its farthest point when they lie on that
// within the tolerance.  True when the run was changed.
bool straighten_run(std::vector<double>& run, double tolerance) {
  const int n = static_cast<int>(run.size() / 3);
  if (n < 2) return false;
  double origin[3] = {}, direction[3] = {};
  std::vector<double> params(n);
  int farthest = 0;
  const int fit = fit_line_to_points(run.data(), n, tolerance, origin, direction, params.data(),
                                     &farthest);
  if (fit == 1) {
    if (snap_unit_vector(direction, mm(1e-4)) != 0) return false;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) run[3 * i + k] = origin[k] + params[i] * direction[k];
    return true;
  }
  if (fit == -1) {
    // Only a run that is one point throughout is set to it (a closed run
    // ends where it starts as well).
    for (int i = 0; i < n; ++i)
      if (point_distance(&run[3 * i], origin) > tolerance) return false;
    for (int i = 0; i < n; ++i) vec_copy(origin, &run[3 * i]);
    return true;
  }
  // Not on a line: on the plane through the chord and the farthest point,
  // when every point lies within the tolerance of it.
  double axis[3] = {};
  std::vector<double> in_plane(n, 0.0);
  if (boundary_plane_fit(run.data(), n, tolerance, origin, direction, params.data(), farthest, axis,
                         in_plane.data()) != 1 ||
      snap_unit_vector(direction, mm(1e-4)) != 0 || snap_unit_vector(axis, mm(1e-4)) != 0)
    return false;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) run[3 * i + k] = origin[k] + params[i] * direction[k] + in_plane[i] * axis[k];
  return true;
}

// The rows and columns of a psurface's boundary as runs of absolute
// poles, and back.
std::vector<double> boundary_run(const PSURFACE* s, int which) {
  std::vector<double> run;
  const bool row = which < 2;
  const int count = row ? s->ncols : s->nrows;
  for (int i = 0; i < count; ++i) {
    const int r = row ? (which == 0 ? 0 : s->nrows - 1) : i;
    const int c = row ? i : (which == 2 ? 0 : s->ncols - 1);
    const GCO_POLE& p = s->rows[r][c];
    run.insert(run.end(), {p[0] + s->origin[0], p[1] + s->origin[1], p[2] + s->origin[2]});
  }
  return run;
}

void put_boundary_run(PSURFACE* s, int which, const std::vector<double>& run) {
  const bool row = which < 2;
  const int count = row ? s->ncols : s->nrows;
  for (int i = 0; i < count; ++i) {
    const int r = row ? (which == 0 ? 0 : s->nrows - 1) : i;
    const int c = row ? i : (which == 2 ? 0 : s->ncols - 1);
    for (int k = 0; k < 3; ++k) s->rows[r][c][k] = run[3 * i + k] - s->origin[k];
  }
}

std::vector<double> pcurve_run(const PCURVE* c) {
  std::vector<double> run;
  for (int i = 0; i < c->npoints; ++i)
    run.insert(run.end(), {c->poles[i][0] + c->origin[0], c->poles[i][1] + c->origin[1],
                           c->poles[i][2] + c->origin[2]});
  return run;
}

void put_pcurve_run(PCURVE* c, const std::vector<double>& run) {
  for (int i = 0; i < c->npoints; ++i)
    for (int k = 0; k < 3; ++k) c->poles[i][k] = run[3 * i + k] - c->origin[k];
  free_pcurve_cache(&c->cache);
}

// Re-entrant fix and straightening of the face's psurface boundary and of
// its pcurve edges, in the block.
void clean_face_geometry(GCO_block_struct* block, const FACE* face, const double v[3]) {
  HEntity_definition* surface_slot = slot_at(block, face->surfid);
  PSURFACE* surface = surface_slot && type_of(*surface_slot) == GCO_PSURFACE
                          ? static_cast<PSURFACE*>(surface_slot->entity)
                          : nullptr;
  const int total = sum_counts(face->nedges, face->ndom);
  std::vector<PCURVE*> curves;
  for (int u = 0; u < total; ++u) {
    HEntity_definition* c = edge_curve_slot(block, face, u);
    if (c && type_of(*c) == GCO_PCURVE) {
      PCURVE* curve = static_cast<PCURVE*>(c->entity);
      if (curve->poles && std::find(curves.begin(), curves.end(), curve) == curves.end())
        curves.push_back(curve);
    }
  }
  if (surface && surface->rows) {
    for (int which = 0; which < 4; ++which) {
      std::vector<double> run = boundary_run(surface, which);
      fix_reentrant_run(run, v, mm(0.05), "Warning for project surface edge - reentrant at\n");
      put_boundary_run(surface, which, run);
    }
  }
  for (PCURVE* curve : curves) {
    if (curve->npoints <= 2) continue;
    std::vector<double> run = pcurve_run(curve);
    fix_reentrant_run(run, v, mm(0.05), "Warning for project primitive edge curve - reentrant at\n");
    put_pcurve_run(curve, run);
  }
  if (surface && surface->rows) {
    for (int which = 0; which < 4; ++which) {
      std::vector<double> run = boundary_run(surface, which);
      if (straighten_run(run, mm(0.01))) put_boundary_run(surface, which, run);
    }
    free_psurface_cache(&surface->cache);
  }
  for (PCURVE* curve : curves) {
    std::vector<double> run = pcurve_run(curve);
    if (straighten_run(run, mm(0.01))) put_pcurve_run(curve, run);
  }
}

// The start vertex of use u: the edge's first vertex when the face uses it
// forwards, else its second.
const VERTEX* start_vertex(GCO_block_struct* block, const FACE* face, int u) {
  HEntity_definition* edge_slot = slot_at(block, face->edgeptr[u]);
  if (!edge_slot || type_of(*edge_slot) != GCO_EDGE) return nullptr;
  const EDGE* edge = static_cast<const EDGE*>(edge_slot->entity);
  HEntity_definition* vertex = slot_at(block, edge->vertid[face->direction[u] >= 1 ? 0 : 1]);
  if (!vertex || type_of(*vertex) != GCO_VERTEX) return nullptr;
  return static_cast<const VERTEX*>(vertex->entity);
}

// The vertex projection: the flags, the points and the side of the
// projection.  0 or -1.
int project_vertices(const PPROJ* pproj, GCO_block_struct* block, const FACE* face,
                     Projection_layout& layout, std::vector<double>& points) {
  const double* v = pproj->direction;
  const double* origin = pproj->axes;
  double n[3] = {};
  vector_cross(pproj->axes + 3, pproj->axes + 6, n);
  const double o = vector_dot(n, v);
  if (std::fabs(o) < 0.01) {
    log_error(own_text, "Projection vector and plane are parallel\n");
    return -1;
  }
  const int total = sum_counts(face->nedges, face->ndom);
  // Trimmed edge curves are cut to their range first.
  for (int u = 0; u < total; ++u) {
    HEntity_definition* c = edge_curve_slot(block, face, u);
    if (c && type_of(*c) == GCO_PCURVE && static_cast<PCURVE*>(c->entity)->trim_flag == 1) {
      PCURVE* curve = static_cast<PCURVE*>(c->entity);
      if (trim_pcurve(&curve) != 0) return -1;
      c->entity = curve;
    }
  }
  // The entries with an edge, domain by domain, and the entry that ends each.
  int first_use = 0;
  for (int dom = 0; dom < face->ndom; ++dom) {
    const int first_entry = static_cast<int>(layout.use.size());
    for (int u = first_use; u < first_use + face->nedges[dom]; ++u) {
      if (face->edgeptr[u] < 1) continue;
      layout.use.push_back(u);
      layout.a.push_back(face->direction[u] >= 1 ? 1 : -1);
    }
    const int last_entry = static_cast<int>(layout.use.size());
    for (int k = first_entry; k < last_entry; ++k)
      layout.next.push_back(k + 1 < last_entry ? k + 1 : first_entry);
    first_use += face->nedges[dom];
  }
  layout.i = static_cast<int>(layout.use.size());
  const int i = layout.i;
  if (i < 1) return -1;
  layout.p.assign(i, 0);
  layout.q.assign(i, 0);
  points.assign(6 * i, 0.0);
  double reference = 0;
  for (int k = 0; k < i; ++k) {
    const VERTEX* vertex = start_vertex(block, face, layout.use[k]);
    if (!vertex) return -1;
    const double* P = vertex->org;
    double r[3] = {};
    vec_sub(P, origin, r);
    const double t = -vector_dot(r, n) / o;
    vec_copy(P, &points[3 * k]);
    if (std::fabs(t) < 1e-4) {
      vec_copy(P, &points[3 * (i + k)]);
      edge_curve_off_plane(edge_curve_slot(block, face, layout.use[k]), origin, n,
                           1e-4 * std::fabs(o), &layout.p[k]);
    } else {
      layout.q[k] = 1;
      layout.p[k] = 1;
      for (int c = 0; c < 3; ++c) points[3 * (i + k) + c] = P[c] + t * v[c];
      if (t * reference < 0) {
        log_error(own_text, "Projection direction altered sides - invalid projection\n");
        return -1;
      }
      if (std::fabs(t) > std::fabs(reference)) reference = t;
    }
  }
  if (std::fabs(reference) < 1e-4) {
    // Every vertex lies on the plane: the side is taken at the face's
    // interior.
    double box[4] = {};
    if (uv_box_of_face_curves(face, box) != 0) return -1;
    const double uv[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    double P[3] = {};
    if (eval_gco_surface(block, face->surfid, 1, uv, P) != 0) return -1;
    double r[3] = {};
    vec_sub(P, origin, r);
    reference = -vector_dot(r, n) / o;
  }
  layout.s = reference > 0 ? 1 : -1;
  // Side faces and side edges, in order.
  layout.side_face.assign(i, -1);
  layout.side_edge.assign(i, -1);
  for (int k = 0; k < i; ++k) {
    if (layout.p[k] == 1) layout.side_face[k] = layout.d++;
    if (layout.q[k] == 1) layout.side_edge[k] = layout.e++;
  }
  return 0;
}

EDGE* new_edge(int curve, int face0, int face1, int vertex0, int vertex1) {
  const int faces[2] = {face0, face1};
  const int vertices[2] = {vertex0, vertex1};
  return create_edge(CREATE_EDGE_FULL, curve, 2, faces, vertices);
}

// The copy of a face's edge curve, a PCURVE re-based on its first pole.
void* copy_edge_curve(HEntity_definition* slot, int* type) {
  *type = type_of(*slot);
  if (*type == GCO_STRING) {
    STRING* s = static_cast<STRING*>(slot->entity);
    return copy_string(&s);
  }
  PCURVE* c = static_cast<PCURVE*>(slot->entity);
  PCURVE* copy = copy_pcurve(&c);
  if (!copy || copy->npoints < 1) return copy;
  const double first[3] = {copy->poles[0][0], copy->poles[0][1], copy->poles[0][2]};
  for (int i = 0; i < copy->npoints; ++i)
    for (int k = 0; k < 3; ++k) copy->poles[i][k] -= first[k];
  for (int k = 0; k < 3; ++k) copy->origin[k] += first[k];
  free_pcurve_cache(&copy->cache);
  return copy;
}

// The edges, their curves and the vertices of the layout.
int make_edges_and_vertices(GCO_block_struct* block, const FACE* face,
                            const Projection_layout& layout, const std::vector<double>& points,
                            GCO_block_struct* out) {
  const int i = layout.i;
  // Which entry ends where: the entry whose end vertex is k's start.
  std::vector<int> previous(i, 0);
  for (int k = 0; k < i; ++k) previous[layout.next[k]] = k;
  for (int k = 0; k < i; ++k) {
    const int u = layout.use[k];
    HEntity_definition* curve_slot = edge_curve_slot(block, face, u);
    const int type = curve_slot ? type_of(*curve_slot) : 0;
    if (type != GCO_STRING && type != GCO_PCURVE) {
      const EDGE* edge = static_cast<const EDGE*>(block->gco_data[face->edgeptr[u]].entity);
      log_error(own_text, "Unsupported face edge curve for project ");
      log_error("type %d curve %d\n",
                curve_slot && curve_slot->header ? curve_slot->header->entity_type : 0,
                edge->curvid);
      return -1;
    }
    int copied_type = 0;
    void* curve = copy_edge_curve(curve_slot, &copied_type);
    if (!curve) return -1;
    const int id = layout.face_edge(k);
    put_sweep_slot(out, layout.curve_of(id), copied_type, curve);
    const int start = layout.vertex(k), end = layout.vertex(layout.next[k]);
    const int other = layout.p[k] == 1 ? 6 + 2 * layout.side_face[k] : 4;
    EDGE* edge = layout.a[k] >= 1 ? new_edge(layout.curve_of(id), 2, other, start, end)
                                  : new_edge(layout.curve_of(id), 2, other, end, start);
    if (!edge) return -1;
    put_sweep_slot(out, id, GCO_EDGE, edge);
    if (layout.p[k] == 1) {
      // The projected edge runs as the face's edge curve does.
      const int pid = layout.projected_edge(k);
      const int ps = layout.projected_vertex(k), pe = layout.projected_vertex(layout.next[k]);
      EDGE* projected = layout.a[k] >= 1 ? new_edge(layout.curve_of(pid), 4, other, ps, pe)
                                         : new_edge(layout.curve_of(pid), 4, other, pe, ps);
      if (!projected) return -1;
      put_sweep_slot(out, pid, GCO_EDGE, projected);
    }
    if (layout.q[k] == 1) {
      // The side edge from the vertex to its projection, between the side
      // face of the edge that ends here and that of the edge that starts.
      const int sid = layout.side_edge_id(k);
      const double ends[6] = {points[3 * k],           points[3 * k + 1],
                              points[3 * k + 2],       points[3 * (i + k)],
                              points[3 * (i + k) + 1], points[3 * (i + k) + 2]};
      STRING* line = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
      if (!line) return -1;
      put_sweep_slot(out, layout.curve_of(sid), GCO_STRING, line);
      const int before = 6 + 2 * layout.side_face[previous[k]];
      const int after = 6 + 2 * layout.side_face[k];
      EDGE* side = new_edge(layout.curve_of(sid), before, after, layout.vertex(k),
                            layout.projected_vertex(k));
      if (!side) return -1;
      put_sweep_slot(out, sid, GCO_EDGE, side);
    }
  }
  // The vertices: each face vertex with its two face edges and its side
  // edge or, on the plane, the projected edges meeting there; each
  // projected vertex with its two projected edges and its side edge.  An
  // edge closed on one vertex is listed at it twice.
  for (int k = 0; k < i; ++k) {
    const int before = previous[k];
    std::vector<int> edges{layout.face_edge(before), layout.face_edge(k)};
    if (layout.q[k] == 1) {
      edges.push_back(layout.side_edge_id(k));
    } else {
      if (layout.p[before] == 1) edges.push_back(layout.projected_edge(before));
      if (layout.p[k] == 1) edges.push_back(layout.projected_edge(k));
    }
    std::sort(edges.begin(), edges.end());
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &points[3 * k], 0,
                                   static_cast<int>(edges.size()), edges.data());
    if (!vertex) return -1;
    put_sweep_slot(out, layout.vertex(k), GCO_VERTEX, vertex);
    if (layout.q[k] != 1) continue;
    std::vector<int> projected{layout.projected_edge(before), layout.projected_edge(k),
                               layout.side_edge_id(k)};
    std::sort(projected.begin(), projected.end());
    VERTEX* image = create_vertex(CREATE_VERTEX_FULL, &points[3 * (i + k)], 0,
                                  static_cast<int>(projected.size()), projected.data());
    if (!image) return -1;
    put_sweep_slot(out, layout.projected_vertex(k), GCO_VERTEX, image);
  }
  return 0;
}

int fail(GCO_block_struct* out) {
  free_gco_block(out);
  *out = GCO_block_struct{};
  return -1;
}

}  // namespace

int snap_unit_vector(double vector[3], double tolerance) {
  if (std::fabs(vector[0]) < tolerance && std::fabs(vector[1]) < tolerance &&
      std::fabs(vector[2]) < tolerance)
    return -1;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(vector[k]) < tolerance) vector[k] = 0.0;
  const double length = vector_length(vector);
  if (std::fabs(length - 1.0) < tolerance)
    for (int k = 0; k < 3; ++k) vector[k] /= length;
  return 0;
}

void edge_curve_off_plane(const HEntity_definition* curve, const double origin[3],
                          const double normal[3], double tolerance, int* flag) {
  *flag = 0;
  const int type = curve ? type_of(*curve) : 0;
  auto off = [&](double x, double y, double z) {
    const double r[3] = {x - origin[0], y - origin[1], z - origin[2]};
    return std::fabs(vector_dot(r, normal)) > tolerance;
  };
  if (type == GCO_STRING && curve->entity) {
    const STRING* s = static_cast<const STRING*>(curve->entity);
    for (int j = 0; j < s->nsections; ++j)
      for (int k = 0; k < s->sections[j].npoints; ++k) {
        const GCO_XYZ& p = s->sections[j].points[k];
        if (off(p.x, p.y, p.z)) {
          *flag = 1;
          return;
        }
      }
  } else if (type == GCO_PCURVE && curve->entity) {
    const PCURVE* c = static_cast<const PCURVE*>(curve->entity);
    for (int k = 0; k < c->npoints; ++k)
      if (off(c->poles[k][0] + c->origin[0], c->poles[k][1] + c->origin[1],
              c->poles[k][2] + c->origin[2])) {
        *flag = 1;
        return;
      }
  } else {
    log_error(own_text, "Unsupported face edge curve for project");
    log_error("- type %d\n", curve && curve->header ? curve->header->entity_type : 0);
  }
}

int project_primitive_to_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                              GCO_block_struct* out) {
  if (!primitive || !primitive->entity || !block || !out) return -1;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  const PPROJ* pproj = static_cast<const PPROJ*>(psol->primitive);
  if (psol->prim_type != PSOL_PROJECT || !pproj) return -1;
  HEntity_definition* projected = slot_at(block, pproj->surface_id);
  const int type = projected ? type_of(*projected) : 0;
  if (type == GCO_FACE) return project_face_to_brep(primitive, block, out);
  if (type == GCO_PSURFACE)
    log_error(own_text, "Project primitive - surface not yet supported\n");
  else
    log_error("Project primitive - unsupported projection entity type %d\n",
              projected && projected->header ? projected->header->entity_type : 0);
  return -1;
}

int project_face_to_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                         GCO_block_struct* out) {
  if (!primitive || !primitive->entity || !block || !out) return -1;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  PPROJ* pproj = static_cast<PPROJ*>(psol->primitive);
  if (!pproj) return -1;
  HEntity_definition* face_slot = slot_at(block, pproj->surface_id);
  if (!face_slot || type_of(*face_slot) != GCO_FACE) return -1;
  const FACE* face = static_cast<const FACE*>(face_slot->entity);
  if (!face->nedges || !face->edgeptr || !face->direction || !face->edgecurve) return -1;

  // The record's vectors cleaned in place.
  snap_unit_vector(pproj->direction, mm(1e-4));
  snap_unit_vector(pproj->axes + 3, mm(1e-4));
  snap_unit_vector(pproj->axes + 6, mm(1e-4));
  clean_face_geometry(block, face, pproj->direction);

  Projection_layout layout;
  std::vector<double> points;
  if (project_vertices(pproj, block, face, layout, points) != 0) return fail(out);
  if (!open_sweep_slots(primitive, out, layout.count())) return fail(out);
  std::vector<int> nfaces{layout.d + 2};
  std::vector<int> faces;
  for (int f = 0; f < layout.d + 2; ++f) faces.push_back(2 * f + 2);
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, nfaces.data(), faces.data());
  if (!solid) return fail(out);
  put_sweep_slot(out, 0, GCO_BREPSOL, solid);
  out->gco_data[0].he_id = primitive->he_id;
  if (create_projection_faces(pproj, face, layout, block, out) != 0) return fail(out);
  if (make_edges_and_vertices(block, face, layout, points, out) != 0) return fail(out);
  return 0;
}
