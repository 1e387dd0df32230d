// Faces of a projection primitive's B-rep.
#include "geometry/primitives/projection_faces.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/sweep_slots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int type_of(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : 0;
}

const HEntity_definition* slot_at(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return nullptr;
  return &block->gco_data[id];
}

// The point P moved along D onto the plane through O with normal N, and its
// (X, Y) coordinates.  False when D runs parallel to the plane.
bool project_point(const double P[3], const double O[3], const double X[3], const double Y[3],
                   const double N[3], const double D[3], double Q[3], double uv[2]) {
  const double nd = vector_dot(N, D);
  if (std::fabs(nd) < 1e-12) return false;
  double r[3] = {};
  vec_sub(P, O, r);
  const double t = -vector_dot(r, N) / nd;
  for (int k = 0; k < 3; ++k) Q[k] = P[k] + t * D[k];
  vec_sub(Q, O, r);
  uv[0] = vector_dot(r, X);
  uv[1] = vector_dot(r, Y);
  return true;
}

// The absolute poles (x, y, z, w) of a pcurve; weight 1 for forms without
// weights.
std::vector<double> absolute_poles(const PCURVE* curve) {
  std::vector<double> out;
  const bool weighted = curve->form == 'n';
  for (int i = 0; i < curve->npoints; ++i) {
    const GCO_POLE& q = curve->poles[i];
    out.insert(out.end(), {q[0] + curve->origin[0], q[1] + curve->origin[1],
                           q[2] + curve->origin[2], weighted ? q[3] : 1.0});
  }
  return out;
}

std::vector<double> string_points(const STRING* string) {
  std::vector<double> out;
  if (!string || string->nsections < 1 || !string->sections || !string->sections[0].points)
    return out;
  const STRING_SECTION& section = string->sections[0];
  for (int i = 0; i < section.npoints; ++i)
    out.insert(out.end(), {section.points[i].x, section.points[i].y, section.points[i].z});
  return out;
}

PCURVE* make_pcurve(int degree, const std::vector<double>& poles, const std::vector<double>& knots,
                    const double origin[3], double lo, double hi, short trim, short rational) {
  const double extents[2] = {lo, hi};
  return create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree),
                       static_cast<short>(poles.size() / 4), poles.data(), knots.data(), origin,
                       trim, extents, short{0}, rational, short{0}, short{0}, short{0});
}

// The range of a pcurve: its extents when trimmed, else its knot range.
void pcurve_range(const PCURVE* curve, const std::vector<double>& knots, double* lo, double* hi) {
  if (curve->trim_flag == 1) {
    *lo = curve->extents[0];
    *hi = curve->extents[1];
  } else {
    *lo = knots.front();
    *hi = knots.back();
  }
}

// The plane of a side face through P with normal M and first axis E1;
// its second axis M x E1.
PLANE* side_plane(const double P[3], const double M[3], const double E1[3], double tolerance,
                  double E3[3]) {
  if (cross_product_tol(M, E1, E3, tolerance) != 0) return nullptr;
  return create_plane(PLANE_MODE_VALUES, M[0], M[1], M[2], -vector_dot(M, P), P, E1, E3);
}

// The (u, v) start and end point of a degree-n pcurve on a plane.
void uv_ends(const PCURVE* uv, double start[2], double end[2]) {
  const GCO_POLE& a = uv->poles[0];
  const GCO_POLE& b = uv->poles[uv->npoints - 1];
  start[0] = a[0] + uv->origin[0];
  start[1] = a[1] + uv->origin[1];
  end[0] = b[0] + uv->origin[0];
  end[1] = b[1] + uv->origin[1];
}

// The FACE of a planar side face from the (u, v) curve of the edge along
// the loop and that of the projected curve against it: the edges that
// exist, with lines joining the curves where side edges run.
int planar_side_face_from_uv(PCURVE* edge_uv, PCURVE* projected_uv, int a, int surface_slot,
                             const int edges[4], int sense, FACE** face) {
  double e0[2] = {}, e1[2] = {}, p0[2] = {}, p1[2] = {};
  uv_ends(edge_uv, e0, e1);
  uv_ends(projected_uv, p0, p1);
  int n = 2 + (edges[1] > 0) + (edges[3] > 0);
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface_slot, 1, n, sense);
  if (!f) return -1;
  f->nedges[0] = n;
  int k = 0;
  bool ok = true;
  f->edgeptr[k] = edges[0];
  f->direction[k] = a;
  f->edgecurve[k++] = edge_uv;
  if (edges[1] > 0) {
    f->edgeptr[k] = edges[1];
    f->direction[k] = 1;
    ok = ok && (f->edgecurve[k++] = uv_line(e1[0], e1[1], p0[0], p0[1])) != nullptr;
  }
  f->edgeptr[k] = edges[2];
  f->direction[k] = -a;
  f->edgecurve[k++] = projected_uv;
  if (edges[3] > 0) {
    f->edgeptr[k] = edges[3];
    f->direction[k] = -1;
    ok = ok && (f->edgecurve[k++] = uv_line(p1[0], p1[1], e0[0], e0[1])) != nullptr;
  }
  if (!ok) {
    free_face(&f);
    return -1;
  }
  *face = f;
  return 0;
}

// The ruled side face over two rows of absolute poles (x, y, z, w) taken
// along the loop, degree and u knots those of row 0.
int ruled_side_face(std::vector<double> row0, std::vector<double> row1, int degree,
                    std::vector<double> knots, short rational, int surface_slot,
                    const int edges[4], int sense, void** surface, FACE** face) {
  const int ncols = static_cast<int>(row0.size() / 4);
  if (ncols < 2 || row1.size() != row0.size() || knots.empty()) return -1;
  const double origin[3] = {row0[0], row0[1], row0[2]};
  std::vector<double> poles(8 * ncols);
  for (int i = 0; i < ncols; ++i) {
    for (int k = 0; k < 3; ++k) {
      poles[4 * i + k] = row0[4 * i + k] - origin[k];
      poles[4 * (ncols + i) + k] = row1[4 * i + k] - origin[k];
    }
    poles[4 * i + 3] = row0[4 * i + 3];
    poles[4 * (ncols + i) + 3] = row1[4 * i + 3];
  }
  const double k0 = knots.front();
  for (double& k : knots) k -= k0;
  const double K = knots.back();
  const double vknots[2] = {0, 1};
  PSURFACE* side = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(degree), short{1},
                                   static_cast<short>(ncols), short{2}, poles.data(), 0.0,
                                   knots.data(), vknots, origin, short{0}, short{0}, rational,
                                   short{0}, short{0}, short{0}, short{0});
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface_slot, 1, 4, sense);
  bool ok = side && f;
  if (ok) {
    const double corners[4][2] = {{0, 0}, {K, 0}, {K, 1}, {0, 1}};
    static const int directions[4] = {0, 1, 0, -1};
    f->nedges[0] = 4;
    for (int k = 0; ok && k < 4; ++k) {
      f->edgeptr[k] = edges[k];
      f->direction[k] = directions[k];
      const double* p = corners[k];
      const double* q = corners[(k + 1) % 4];
      ok = (f->edgecurve[k] = uv_line(p[0], p[1], q[0], q[1])) != nullptr;
    }
  }
  if (!ok) {
    if (side) free_psurface(&side);
    if (f) free_face(&f);
    return -1;
  }
  *surface = side;
  *face = f;
  return 0;
}

// Mirrored (a < 1) or moved to start at 0: the knots and the range.
void map_knots(std::vector<double>& knots, double* lo, double* hi, int a) {
  const double first = knots.front(), last = knots.back();
  if (a < 1) {
    std::vector<double> mirrored(knots.rbegin(), knots.rend());
    for (double& k : mirrored) k = last - k;
    knots = mirrored;
    const double l = last - *hi, h = last - *lo;
    *lo = l;
    *hi = h;
  } else {
    for (double& k : knots) k -= first;
    *lo -= first;
    *hi -= first;
  }
}

std::vector<double> reversed_poles(const std::vector<double>& poles) {
  std::vector<double> out;
  for (size_t i = poles.size(); i >= 4; i -= 4) out.insert(out.end(), &poles[i - 4], &poles[i]);
  return out;
}

// The side face in the plane through P (normal M, first axis E1): the
// plane, the edge and its image as (u, v) curves in it, and the face.
int project_to_plane(const STRING* c, int a, const double P[3], const double E1[3], const double E3[3],
                     const double M[3], PCURVE** uv) {
  return project_string_to_plane(c, a, P, E1, E3, M, M, false, uv, nullptr);
}
int project_to_plane(const PCURVE* c, int a, const double P[3], const double E1[3], const double E3[3],
                     const double M[3], PCURVE** uv) {
  return project_pcurve_to_plane(c, a, P, E1, E3, M, M, false, uv, nullptr);
}
template <class Curve>
int planar_side_face_in_plane(const Curve* edge, const Curve* projected, int a, const double P[3],
                              const double M[3], const double E1[3], double tolerance, int surface_slot,
                              const int edges[4], int sense, void** surface, FACE** face) {
  double E3[3] = {};
  PLANE* plane = side_plane(P, M, E1, tolerance, E3);
  if (!plane) return -1;
  PCURVE *edge_uv = nullptr, *projected_uv = nullptr;
  FACE* f = nullptr;
  if (project_to_plane(edge, a, P, E1, E3, M, &edge_uv) != 0 ||
      project_to_plane(projected, -a, P, E1, E3, M, &projected_uv) != 0 ||
      planar_side_face_from_uv(edge_uv, projected_uv, a, surface_slot, edges, sense, &f) != 0) {
    if (edge_uv) free_pcurve(&edge_uv);
    if (projected_uv) free_pcurve(&projected_uv);
    free_plane(&plane);
    return -1;
  }
  *surface = plane;
  *face = f;
  return 0;
}

}  // namespace

int project_string_to_plane(const STRING* string, int a, const double O[3], const double X[3],
                            const double Y[3], const double N[3], const double D[3], bool make_3d,
                            PCURVE** uv, STRING** curve) {
  if (!uv || (make_3d && !curve)) return -1;
  const std::vector<double> points = string_points(string);
  const int n = static_cast<int>(points.size() / 3);
  if (n < 2) return -1;
  std::vector<double> projected(3 * n), uv_poles(4 * n), knots(n);
  for (int i = 0; i < n; ++i) {
    double uvp[2] = {};
    if (!project_point(&points[3 * i], O, X, Y, N, D, &projected[3 * i], uvp)) return -1;
    const int j = a < 1 ? n - 1 - i : i;
    uv_poles[4 * j] = uvp[0];
    uv_poles[4 * j + 1] = uvp[1];
    uv_poles[4 * j + 2] = 0;
    uv_poles[4 * j + 3] = 1;
    knots[i] = i;
  }
  const double zero[3] = {0, 0, 0};
  PCURVE* u = make_pcurve(1, uv_poles, knots, zero, 0, n - 1, 0, 0);
  if (!u) return -1;
  if (make_3d) {
    STRING* s = create_string(STRING_ITEM_POINTS_ADDRESS, n, projected.data(), STRING_ITEM_END);
    if (!s) {
      free_pcurve(&u);
      return -1;
    }
    *curve = s;
  }
  *uv = u;
  return 0;
}

int project_pcurve_to_plane(const PCURVE* pcurve, int a, const double O[3], const double X[3],
                            const double Y[3], const double N[3], const double D[3], bool make_3d,
                            PCURVE** uv, PCURVE** curve) {
  if (!pcurve || !pcurve->poles || pcurve->npoints < 2 || !uv || (make_3d && !curve)) return -1;
  const std::vector<double> poles = absolute_poles(pcurve);
  const int n = pcurve->npoints;
  std::vector<double> projected(4 * n), uv_poles(4 * n);
  for (int i = 0; i < n; ++i) {
    double uvp[2] = {};
    if (!project_point(&poles[4 * i], O, X, Y, N, D, &projected[4 * i], uvp)) return -1;
    projected[4 * i + 3] = poles[4 * i + 3];
    uv_poles[4 * i] = uvp[0];
    uv_poles[4 * i + 1] = uvp[1];
    uv_poles[4 * i + 2] = 0;
    uv_poles[4 * i + 3] = poles[4 * i + 3];
  }
  const std::vector<double> knots = stored_pcurve_knots(pcurve);
  if (knots.empty()) return -1;
  double lo = 0, hi = 0;
  pcurve_range(pcurve, knots, &lo, &hi);
  std::vector<double> uv_knots = knots;
  double ulo = lo, uhi = hi;
  map_knots(uv_knots, &ulo, &uhi, a);
  const short rational = pcurve->form == 'n' ? pcurve->rational : 0;
  const double zero[3] = {0, 0, 0};
  PCURVE* u = make_pcurve(pcurve->degree, a < 1 ? reversed_poles(uv_poles) : uv_poles, uv_knots,
                          zero, ulo, uhi, pcurve->trim_flag == 1 ? 1 : 0, rational);
  if (!u) return -1;
  if (make_3d) {
    const double origin[3] = {projected[0], projected[1], projected[2]};
    for (int i = n - 1; i >= 0; --i)
      for (int k = 0; k < 3; ++k) projected[4 * i + k] -= origin[k];
    PCURVE* c = make_pcurve(pcurve->degree, projected, knots, origin, lo, hi,
                            pcurve->trim_flag == 1 ? 1 : 0, rational);
    if (!c) {
      free_pcurve(&u);
      return -1;
    }
    *curve = c;
  }
  *uv = u;
  return 0;
}

int create_planar_side_face(const STRING* edge, const STRING* projected, int a, int surface_slot,
                            const int edges[4], int sense, void** surface, FACE** face) {
  const std::vector<double> points = string_points(edge);
  const std::vector<double> image = string_points(projected);
  if (points.size() != 6 || image.size() != 6 || !surface || !face) return -1;
  const double* P = &points[0];
  double E1[3] = {}, E2[3] = {}, M[3] = {};
  vec_sub(&points[3], P, E1);
  if (a < 1)
    for (double& c : E1) c = -c;
  for (int k = 0; k < 3; ++k) E2[k] = (image[k] + image[3 + k]) / 2 - P[k];
  if (normalise_vector(E1) != 0 || normalise_vector(E2) != 0) return -1;
  if (cross_product_tol(E1, E2, M, 1e-4) != 0) return -1;
  return planar_side_face_in_plane(edge, projected, a, P, M, E1, 1e-4, surface_slot, edges, sense, surface, face);
}

int create_planar_side_face(const PCURVE* edge, const PCURVE* projected, int a, int surface_slot,
                            const int edges[4], int sense, void** surface, FACE** face) {
  if (!edge || !projected || !edge->poles || !projected->poles || edge->npoints < 2 ||
      projected->npoints < 1 || !surface || !face)
    return -1;
  const std::vector<double> poles = absolute_poles(edge);
  const std::vector<double> image = absolute_poles(projected);
  const int n = edge->npoints;
  const int m = projected->npoints;
  const double* P = &poles[0];
  double E1[3] = {}, E2[3] = {}, M[3] = {};
  vec_sub(&poles[4 * (n - 1)], P, E1);
  if (a < 1)
    for (double& c : E1) c = -c;
  vec_sub(&image[4 * ((m + 1) / 2 < m ? (m + 1) / 2 : m - 1)], P, E2);
  if (normalise_vector(E1) != 0 || normalise_vector(E2) != 0) return -1;
  if (cross_product_tol(E1, E2, M, 1e-5) != 0) return -1;
  const double tolerance = run_settings.units > 1e-6 ? 0.01 / run_settings.units : 0.01;
  auto off = [&](const double* X) {
    double r[3] = {};
    vec_sub(X, P, r);
    return std::fabs(vector_dot(r, M)) > tolerance;
  };
  for (int i = 1; i + 1 < n; ++i)
    if (off(&poles[4 * i])) return -1;
  for (int i = 0; i < m; ++i)
    if (off(&image[4 * i])) return -1;
  return planar_side_face_in_plane(edge, projected, a, P, M, E1, 1e-5, surface_slot, edges, sense, surface, face);
}

int create_ruled_side_face(const STRING* edge, const STRING* projected, int a, int surface_slot,
                           const int edges[4], int sense, void** surface, FACE** face) {
  const std::vector<double> points = string_points(edge);
  const std::vector<double> image = string_points(projected);
  if (points.size() < 6 || image.size() != points.size() || !surface || !face) return -1;
  const int n = static_cast<int>(points.size() / 3);
  std::vector<double> row0, row1, knots;
  for (int i = 0; i < n; ++i) {
    const int j = a < 1 ? n - 1 - i : i;
    row0.insert(row0.end(), {points[3 * j], points[3 * j + 1], points[3 * j + 2], 1.0});
    row1.insert(row1.end(), {image[3 * j], image[3 * j + 1], image[3 * j + 2], 1.0});
    knots.push_back(i);
  }
  int result = ruled_side_face(row0, row1, 1, knots, 0, surface_slot, edges, sense, surface, face);
  if (result == 0) {
    // The face edge along the loop and the projected edge back against it.
    (*face)->direction[0] = a;
    (*face)->direction[2] = -a;
  }
  return result;
}

int create_ruled_side_face(const PCURVE* edge, const PCURVE* projected, int a, int surface_slot,
                           const int edges[4], int sense, void** surface, FACE** face) {
  if (!edge || !projected || !edge->poles || !projected->poles ||
      edge->npoints != projected->npoints || !surface || !face)
    return -1;
  std::vector<double> row0 = absolute_poles(edge);
  std::vector<double> row1 = absolute_poles(projected);
  std::vector<double> knots = stored_pcurve_knots(edge);
  if (knots.empty()) return -1;
  if (a < 1) {
    row0 = reversed_poles(row0);
    row1 = reversed_poles(row1);
    double lo = knots.front(), hi = knots.back();
    map_knots(knots, &lo, &hi, a);
  }
  const short rational = edge->form == 'n' ? edge->rational : 0;
  int result = ruled_side_face(row0, row1, edge->degree, knots, rational, surface_slot, edges,
                               sense, surface, face);
  if (result == 0) {
    (*face)->direction[0] = a;
    (*face)->direction[2] = -a;
  }
  return result;
}

int create_projection_end_faces(const PPROJ* projection, const FACE* face,
                                const Projection_layout& layout, GCO_block_struct* block,
                                GCO_block_struct* out, int* sense) {
  if (!projection || !face || !block || !out || !sense) return -1;
  const double* v = projection->direction;
  const int s = layout.s;
  // Slot 1: the surface copy and its normal.
  const HEntity_definition* surface_slot = slot_at(block, face->surfid);
  const int surface_type = surface_slot ? type_of(*surface_slot) : 0;
  double Ns[3] = {0, 0, 0};
  void* surface = nullptr;
  if (surface_type == GCO_PSURFACE) {
    PSURFACE* source = static_cast<PSURFACE*>(surface_slot->entity);
    PSURFACE* copy = copy_psurface(&source);
    if (!copy) return -1;
    // The normal at the middle of the parameter box.
    const std::vector<double> uk = source->form == 'n' && source->uknots
                                       ? std::vector<double>(source->uknots,
                                                             source->uknots + source->ncols +
                                                                 source->degree_u - 1)
                                       : std::vector<double>{0.0, double(source->ncols - source->degree_u)};
    const std::vector<double> vk = source->form == 'n' && source->vknots
                                       ? std::vector<double>(source->vknots,
                                                             source->vknots + source->nrows +
                                                                 source->degree_v - 1)
                                       : std::vector<double>{0.0, double(source->nrows - source->degree_v)};
    const double uv[2] = {(uk.front() + uk.back()) / 2, (vk.front() + vk.back()) / 2};
    double d[9] = {};
    if (eval_psurface_points(source, 1, uv, d) != 0) {
      free_psurface(&copy);
      return -1;
    }
    vector_cross(d + 3, d + 6, Ns);
    surface = copy;
  } else if (surface_type == GCO_PLANE) {
    const PLANE* p = static_cast<const PLANE*>(surface_slot->entity);
    surface = create_plane(PLANE_MODE_VALUES, p->a, p->b, p->c, p->d, p->org, p->uvec, p->vvec);
    if (!surface) return -1;
    Ns[0] = p->a;
    Ns[1] = p->b;
    Ns[2] = p->c;
  } else {
    log_error("Project face - base surface %d\n", face->surfid);
    log_error(" unsupported face type %d\n",
              surface_slot && surface_slot->header ? surface_slot->header->entity_type : 0);
    return -1;
  }
  put_sweep_slot(out, 1, surface_type, surface);

  // Slot 2: the face copy.
  const int total = sum_counts(face->nedges, face->ndom);
  const int e = s * vector_dot(Ns, v) > 0 ? -1 : 1;
  FACE* copy = create_face(CREATE_FACE_FULL, 0, 1, face->ndom, total, e);
  if (!copy) return -1;
  put_sweep_slot(out, 2, GCO_FACE, copy);
  for (int dom = 0; dom < face->ndom; ++dom) copy->nedges[dom] = face->nedges[dom];
  {
    int k = 0;
    for (int u = 0; u < total; ++u) {
      copy->direction[u] = face->direction[u];
      copy->edgeptr[u] = face->edgeptr[u] > 0 ? layout.face_edge(k++) : 0;
      if (face->edgecurve[u]) {
        PCURVE* c = face->edgecurve[u];
        if (!(copy->edgecurve[u] = copy_pcurve(&c))) return -1;
      }
    }
  }
  *sense = -e;

  // Slot 3: the projection plane.
  double X[3] = {}, Y[3] = {}, N[3] = {};
  const double* O = projection->axes;
  vec_copy(projection->axes + 3, X);
  vec_copy(projection->axes + 6, Y);
  vector_cross(X, Y, N);
  double F = vector_dot(N, v);
  if (s * F * e > 0) {
    for (int k = 0; k < 3; ++k) {
      X[k] = -X[k];
      N[k] = -N[k];
    }
    F = -F;
  }
  PLANE* plane = create_plane(PLANE_MODE_VALUES, N[0], N[1], N[2], -vector_dot(O, N), O, X, Y);
  if (!plane) return -1;
  put_sweep_slot(out, 3, GCO_PLANE, plane);

  // Slot 4: the projected face, its (u, v) curves and the projected curves.
  FACE* image = create_face(CREATE_FACE_FULL, 0, 3, face->ndom, total, s * F > 0 ? 1 : -1);
  if (!image) return -1;
  put_sweep_slot(out, 4, GCO_FACE, image);
  for (int dom = 0; dom < face->ndom; ++dom) image->nedges[dom] = face->nedges[dom];
  for (int u = 0; u < total; ++u) {
    image->direction[u] = face->direction[u];
    image->edgeptr[u] = 0;
  }
  for (int k = 0; k < layout.i; ++k) {
    const int u = layout.use[k];
    const int a = layout.a[k];
    image->edgeptr[u] = layout.projected_edge(k);
    const HEntity_definition* edge_slot = slot_at(block, face->edgeptr[u]);
    const EDGE* edge = edge_slot && type_of(*edge_slot) == GCO_EDGE
                           ? static_cast<const EDGE*>(edge_slot->entity)
                           : nullptr;
    const HEntity_definition* curve_slot = edge ? slot_at(block, edge->curvid) : nullptr;
    const int curve_type = curve_slot ? type_of(*curve_slot) : 0;
    const bool side = layout.p[k] == 1;
    const int curve_id = layout.curve_of(layout.projected_edge(k));
    PCURVE* uv = nullptr;
    if (curve_type == GCO_STRING) {
      STRING* curve = nullptr;
      if (project_string_to_plane(static_cast<const STRING*>(curve_slot->entity), a, O, X, Y, N, v,
                                  side, &uv, &curve) != 0)
        return -1;
      if (side) put_sweep_slot(out, curve_id, GCO_STRING, curve);
    } else if (curve_type == GCO_PCURVE) {
      PCURVE* curve = nullptr;
      if (project_pcurve_to_plane(static_cast<const PCURVE*>(curve_slot->entity), a, O, X, Y, N, v,
                                  side, &uv, &curve) != 0)
        return -1;
      if (side) put_sweep_slot(out, curve_id, GCO_PCURVE, curve);
    } else {
      log_error(own_text, "Unsupported face edge geometry curve ");
      log_error(" type %d curve %d\n",
                curve_slot && curve_slot->header ? curve_slot->header->entity_type : 0,
                edge ? edge->curvid : 0);
      return -1;
    }
    if (image->edgecurve[u]) free_pcurve(&image->edgecurve[u]);
    image->edgecurve[u] = uv;
  }
  return 0;
}

int create_projection_faces(const PPROJ* projection, const FACE* face,
                            const Projection_layout& layout, GCO_block_struct* block,
                            GCO_block_struct* out) {
  int sense = 1;
  if (create_projection_end_faces(projection, face, layout, block, out, &sense) != 0) return -1;
  for (int k = 0; k < layout.i; ++k) {
    if (layout.p[k] != 1) continue;
    const int m = layout.side_face[k];
    const int a = layout.a[k];
    const int u = layout.use[k];
    const int edges[4] = {layout.face_edge(k), layout.side_edge_id(layout.next[k]),
                          layout.projected_edge(k), layout.side_edge_id(k)};
    const HEntity_definition* edge_slot = slot_at(block, face->edgeptr[u]);
    const EDGE* edge = static_cast<const EDGE*>(edge_slot->entity);
    const HEntity_definition* curve_slot = slot_at(block, edge->curvid);
    const HEntity_definition& image = out->gco_data[layout.curve_of(layout.projected_edge(k))];
    const int type = curve_slot ? type_of(*curve_slot) : 0;
    void* surface = nullptr;
    FACE* side = nullptr;
    int surface_type = GCO_PLANE;
    // A planar side face where the edge and its image lie in one plane,
    // else a ruled one.
    const auto make_side = [&](const auto* curve, const auto* projected) {
      if (create_planar_side_face(curve, projected, a, 5 + 2 * m, edges, sense, &surface, &side) == 0)
        return true;
      surface_type = GCO_PSURFACE;
      return create_ruled_side_face(curve, projected, a, 5 + 2 * m, edges, sense, &surface, &side) == 0;
    };
    if (type == GCO_STRING) {
      if (!make_side(static_cast<const STRING*>(curve_slot->entity), static_cast<const STRING*>(image.entity)))
        return -1;
    } else if (type == GCO_PCURVE) {
      if (!make_side(static_cast<const PCURVE*>(curve_slot->entity), static_cast<const PCURVE*>(image.entity)))
        return -1;
    } else {
      log_error("Unsupported project face edge curve %d", edge->curvid);
      log_error(" type %d\n", curve_slot && curve_slot->header ? curve_slot->header->entity_type : 0);
      return -1;
    }
    put_sweep_slot(out, 5 + 2 * m, surface_type, surface);
    put_sweep_slot(out, 6 + 2 * m, GCO_FACE, side);
  }
  return 0;
}
