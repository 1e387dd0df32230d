// Faces, surfaces and edge curves of a rotational sweep's B-rep.
#include "geometry/primitives/revolved_faces.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/primitives/primitive_curves.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double PI = std::numbers::pi;

int type_of(const HEntity_definition* slot) {
  return slot && slot->header ? gco_dispatch_type(slot->header->entity_type) : 0;
}

int type_code(const HEntity_definition* slot) {
  return slot && slot->header ? slot->header->entity_type : 0;
}

void turn_vector(const Revolve_rotation& r, const double in[3], double out[3]) {
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = r.m[i][0] * in[0] + r.m[i][1] * in[1] + r.m[i][2] * in[2];
  vec_copy(p, out);
}

void turn_string(const Revolve_rotation& r, STRING* string) {
  for (int s = 0; s < string->nsections; ++s)
    for (int i = 0; i < string->sections[s].npoints; ++i) {
      GCO_XYZ& q = string->sections[s].points[i];
      double p[3] = {q.x, q.y, q.z};
      rotate_revolve_point(r, p, p);
      q = GCO_XYZ{p[0], p[1], p[2]};
    }
}

void turn_pcurve(const Revolve_rotation& r, PCURVE* curve) {
  free_pcurve_cache(&curve->cache);
  rotate_revolve_point(r, curve->origin, curve->origin);
  for (int i = 0; i < curve->npoints; ++i) turn_vector(r, curve->poles[i], curve->poles[i]);
}

void turn_conic(const Revolve_rotation& r, CONIC* conic) {
  const double local[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  double centre[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) centre[i] += conic->orient[i][j] * local[j];
  rotate_revolve_point(r, centre, centre);
  double orient[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      orient[i][j] = r.m[i][0] * conic->orient[0][j] + r.m[i][1] * conic->orient[1][j] +
                     r.m[i][2] * conic->orient[2][j];
  double vertex[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) vertex[j] += orient[i][j] * centre[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  conic->vertex = GCO_XYZ{vertex[0], vertex[1], vertex[2]};
}

// The circular (u, v) arc of the radius about (0, 0) from angle phi over
// `sweep` in `spans` rational quadratic spans of equal angle, parametrised
// by the angle from its start.
PCURVE* uv_arc(double radius, double phi, double sweep, int spans) {
  const double step = sweep / spans;
  const double w = std::cos(step / 2);
  std::vector<double> poles;
  std::vector<double> knots;
  poles.insert(poles.end(), {radius * std::cos(phi), radius * std::sin(phi), 0, 1});
  knots.insert(knots.end(), {0, 0});
  for (int i = 0; i < spans; ++i) {
    const double a = phi + i * step;
    const double mid = a + step / 2;
    const double b = a + step;
    poles.insert(poles.end(), {radius / w * std::cos(mid), radius / w * std::sin(mid), 0, w});
    poles.insert(poles.end(), {radius * std::cos(b), radius * std::sin(b), 0, 1});
    knots.insert(knots.end(), {(i + 1) * step, (i + 1) * step});
  }
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, spans * step};
  return create_pcurve(PCURVE_MODE_NURBS, 2, 2 * spans + 1, poles.data(), knots.data(), origin, 0,
                       extents, 0, 1, 0, 0, 0);
}

// The (u, v) curve of a contour curve or outline line in the contour
// plane's unturned frame.
int plane_uv_curve(const Revolve_frame& f, int type, const void* record, PCURVE** out) {
  *out = nullptr;
  switch (type) {
    case GCO_CONIC: {
      PCURVE* pcurve = nullptr;
      if (conic_to_pcurve(static_cast<const CONIC*>(record), &pcurve) != 0 || !pcurve) return -1;
      const int result = pcurve_to_plane_uv(pcurve, f.plane_origin, f.u, f.v, out);
      free_pcurve(&pcurve);
      return result;
    }
    case GCO_STRING:
      return string_to_plane_uv_pcurve(static_cast<const STRING*>(record), f.plane_origin, f.u,
                                       f.v, out);
    case GCO_PCURVE:
      return pcurve_to_plane_uv(static_cast<const PCURVE*>(record), f.plane_origin, f.u, f.v,
                                out);
    default:
      return -1;
  }
}

// The turned contour plane and an empty FACE of one domain on it.
int open_end_face(const Revolve_frame& f, const Revolve_rotation& rotation, int count, int sense,
                  int solid, int surface_id, PLANE** plane, FACE** face) {
  double origin[3], u[3], v[3], uv[3], n[3];
  rotate_revolve_point(rotation, f.plane_origin, origin);
  turn_vector(rotation, f.u, u);
  turn_vector(rotation, f.v, v);
  vector_cross(f.u, f.v, uv);
  turn_vector(rotation, uv, n);
  *plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(origin, n), origin, u, v);
  *face = create_face(CREATE_FACE_FULL, solid, surface_id, 1, count, sense);
  if (!*plane || !*face) {
    if (*plane) free_plane(plane);
    if (*face) free_face(face);
    return -1;
  }
  (*face)->nedges[0] = count;
  return 0;
}

// One use of a planar end face: the edge, its direction and the (u, v)
// curve of the unturned curve record.
int put_end_use(const Revolve_frame& f, FACE* face, int use, int edge, int direction, int type,
                const void* record, int code) {
  face->edgeptr[use] = edge;
  face->direction[use] = direction;
  if (plane_uv_curve(f, type, record, &face->edgecurve[use]) != 0) {
    if (type != GCO_CONIC && type != GCO_STRING && type != GCO_PCURVE)
      log_error("Unsupported curve type %d\n", code);
    return -1;
  }
  return 0;
}

// The plane normal to the axis through the foot Q of `point`, with u axis r
// and v axis A x r; the signed radius of the point along r and its
// distance from the axis.
PLANE* axis_normal_plane(const Revolve_frame& f, const double point[3], double* signed_radius,
                         double* radius) {
  double offset[3], q[3], w[3];
  vec_sub(point, f.origin, offset);
  const double h = vector_dot(offset, f.axis);
  for (int i = 0; i < 3; ++i) q[i] = f.origin[i] + h * f.axis[i];
  *signed_radius = vector_dot(offset, f.r);
  double radial[3];
  vec_sub(point, q, radial);
  *radius = vector_length(radial);
  vector_cross(f.axis, f.r, w);
  return create_plane(PLANE_MODE_VALUES, f.axis[0], f.axis[1], f.axis[2], -vector_dot(q, f.axis),
                      q, f.r, w);
}

}  // namespace

bool init_revolve_frame(const PRSWP* sweep, Revolve_frame* f) {
  if (!sweep || !sweep->contour || !f) return false;
  *f = Revolve_frame{};
  const double* axes = sweep->contour->plane_axes;
  vec_copy(sweep->axis_point, f->origin);
  vec_copy(sweep->axis_dir, f->axis);
  vec_copy(axes, f->plane_origin);
  vec_copy(axes + 3, f->u);
  vec_copy(axes + 6, f->v);
  if (normalise_vector(f->axis) != 0 || normalise_vector(f->u) != 0 ||
      normalise_vector(f->v) != 0)
    return false;
  compute_frame_axes(f->axis, f->u, f->v, f->r, f->n);
  if (std::fabs(vector_length(f->r) - 1.0) > 1e-6 || std::fabs(vector_length(f->n) - 1.0) > 1e-6)
    return false;
  f->d = 1;
  const double units = run_settings.units;
  f->tolerance = units > 1e-6 ? 0.001 / units : 0.001;
  return true;
}

void profile_side_frame(Revolve_frame* f, const double point[3]) {
  double offset[3];
  vec_sub(point, f->origin, offset);
  double x[3];
  if (vector_dot(offset, f->r) > 0) {
    f->d = -1;
    vec_copy(f->r, x);
  } else {
    f->d = 1;
    for (int i = 0; i < 3; ++i) x[i] = -f->r[i];
  }
  for (int i = 0; i < 3; ++i) {
    f->arc_frame[i][0] = x[i];
    f->arc_frame[i][1] = f->d * f->n[i];
    f->arc_frame[i][2] = f->axis[i];
  }
}

void compute_rotated_frame_point(const Revolve_frame& f, double angle, Revolve_rotation* r) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double* a = f.axis;
  const double cross[3][3] = {{0, -a[2], a[1]}, {a[2], 0, -a[0]}, {-a[1], a[0], 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r->m[i][j] = (i == j ? c : 0.0) + s * cross[i][j] + (1 - c) * a[i] * a[j];
  double turned[3];
  turn_vector(*r, f.origin, turned);
  vec_sub(f.origin, turned, r->t);
}

void rotate_revolve_point(const Revolve_rotation& r, const double in[3], double out[3]) {
  double p[3];
  turn_vector(r, in, p);
  for (int i = 0; i < 3; ++i) out[i] = p[i] + r.t[i];
}

int create_srev_face(const Revolve_frame& f, const HEntity_definition* curve, double a, double b,
                     int solid, int surface_id, const int edges[4], int sense, void** surface,
                     FACE** face) {
  *surface = nullptr;
  *face = nullptr;
  const int type = type_of(curve);
  void* record = curve ? curve->entity : nullptr;
  int kind = 0;
  void* owned = nullptr;  // a curve made here for the generator
  double u0 = 0, u1 = 1;
  if (type == GCO_CONIC && record && static_cast<const CONIC*>(record)->type == 'a') {
    kind = GCO_CONIC;
    u0 = static_cast<const CONIC*>(record)->start_angle;
    u1 = static_cast<const CONIC*>(record)->end_angle;
  } else if (type == GCO_STRING && record) {
    kind = GCO_STRING;
  } else if (type == GCO_PCURVE && record) {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(static_cast<PCURVE*>(record), f.tolerance, &arc) == 0 && arc) {
      kind = GCO_CONIC;
      owned = arc;
      record = arc;
      u0 = arc->start_angle;
      u1 = arc->end_angle;
    } else {
      kind = GCO_PCURVE;
      get_pcurve_extents(static_cast<const PCURVE*>(record), &u0, &u1);
    }
  } else {
    log_error("Unsupported srev generator type %d\n", type_code(curve));
    return -1;
  }
  double ends[6];
  for (int i = 0; i < 3; ++i) {
    ends[i] = f.origin[i];
    ends[3 + i] = f.origin[i] + f.axis[i];
  }
  STRING* axis = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, kind, &record);
  SREVOLUTION* srev = axis && generator && generator->gen_entity
                          ? create_srevolution(SREVOLUTION_MODE_VALUES, a, b, &axis, &generator)
                          : nullptr;
  if (axis) free_string(&axis);
  if (generator) free_generator(&generator);
  if (owned) {
    CONIC* arc = static_cast<CONIC*>(owned);
    free_conic(&arc);
  }
  FACE* band = srev ? create_face(CREATE_FACE_FULL, solid, surface_id, 1, 4, sense) : nullptr;
  bool ok = band != nullptr;
  if (ok) {
    const double corners[4][2] = {{u0, a}, {u1, a}, {u1, b}, {u0, b}};
    static const int directions[4] = {1, 1, -1, -1};
    band->nedges[0] = 4;
    for (int k = 0; ok && k < 4; ++k) {
      band->edgeptr[k] = edges[k];
      band->direction[k] = directions[k];
      const double* p = corners[k];
      const double* q = corners[(k + 1) % 4];
      ok = (band->edgecurve[k] = uv_line(p[0], p[1], q[0], q[1])) != nullptr;
    }
  }
  if (!ok) {
    if (srev) free_srevolution(&srev);
    if (band) free_face(&band);
    return -1;
  }
  *surface = srev;
  *face = band;
  return 0;
}

int create_planar_conic_face(const Revolve_frame& f, const HEntity_definition* const* curves,
                             int count, int sense, int solid, int surface_id, const int* edges,
                             const Revolve_rotation& rotation, void** plane, FACE** face) {
  PLANE* p = nullptr;
  FACE* end = nullptr;
  *plane = nullptr;
  *face = nullptr;
  if (open_end_face(f, rotation, count, sense, solid, surface_id, &p, &end) != 0) return -1;
  for (int k = 0; k < count; ++k) {
    const HEntity_definition* c = curves[k];
    if (put_end_use(f, end, k, edges[k], 1, type_of(c), c ? c->entity : nullptr, type_code(c)) !=
        0) {
      free_plane(&p);
      free_face(&end);
      return -1;
    }
  }
  *plane = p;
  *face = end;
  return 0;
}

int create_open_profile_cap_face(const Revolve_frame& f, const HEntity_definition* const* curves,
                                 int count, int sense, int e0, int e1, const STRING* start_line,
                                 const STRING* end_line, const STRING* axis_line, int solid,
                                 int surface_id, const int* edges,
                                 const Revolve_rotation& rotation, void** plane, FACE** face) {
  PLANE* p = nullptr;
  FACE* end = nullptr;
  *plane = nullptr;
  *face = nullptr;
  const int total = count + e0 + e1 + 1;
  if (open_end_face(f, rotation, total, sense, solid, surface_id, &p, &end) != 0) return -1;
  bool ok = true;
  int use = 0;
  if (e0) {
    ok = put_end_use(f, end, use, edges[use], 1, GCO_STRING, start_line, GCO_STRING) == 0;
    ++use;
  }
  for (int k = 0; ok && k < count; ++k, ++use) {
    const HEntity_definition* c = curves[k];
    ok = put_end_use(f, end, use, edges[use], 1, type_of(c), c ? c->entity : nullptr,
                     type_code(c)) == 0;
  }
  if (ok && e1) {
    ok = put_end_use(f, end, use, edges[use], -1, GCO_STRING, end_line, GCO_STRING) == 0;
    ++use;
  }
  if (ok) ok = put_end_use(f, end, use, edges[use], 1, GCO_STRING, axis_line, GCO_STRING) == 0;
  if (!ok) {
    free_plane(&p);
    free_face(&end);
    return -1;
  }
  *plane = p;
  *face = end;
  return 0;
}

int create_revolved_disc_face(const Revolve_frame& f, int solid, int surface_id,
                              const int edges[2], int sense, const double point[3], void** plane,
                              FACE** face) {
  *plane = nullptr;
  *face = nullptr;
  double rho = 0, radius = 0;
  PLANE* p = axis_normal_plane(f, point, &rho, &radius);
  FACE* disc = p ? create_face(CREATE_FACE_FULL, solid, surface_id, 1, 2, sense) : nullptr;
  bool ok = disc != nullptr;
  if (ok) {
    const double start = rho >= 0 ? 0.0 : PI;
    disc->nedges[0] = 2;
    for (int k = 0; ok && k < 2; ++k) {
      disc->edgeptr[k] = edges[k];
      disc->direction[k] = 1;
      ok = (disc->edgecurve[k] = uv_arc(std::fabs(rho), start + k * PI, PI, 3)) != nullptr;
    }
  }
  if (!ok) {
    if (p) free_plane(&p);
    if (disc) free_face(&disc);
    return -1;
  }
  *plane = p;
  *face = disc;
  return 0;
}

int create_revolved_sector_face(const Revolve_frame& f, int solid, int surface_id,
                                const int edges[3], int sense, double theta1, double theta2,
                                const double point[3], void** plane, FACE** face) {
  *plane = nullptr;
  *face = nullptr;
  double rho = 0, radius = 0;
  PLANE* p = axis_normal_plane(f, point, &rho, &radius);
  FACE* sector = p ? create_face(CREATE_FACE_FULL, solid, surface_id, 1, 3, sense) : nullptr;
  bool ok = sector != nullptr;
  if (ok) {
    int spans = static_cast<int>((theta2 - theta1 - 0.1) / (PI / 3) + 1);
    if (spans < 1) spans = 1;
    static const int directions[3] = {1, 1, -1};
    sector->nedges[0] = 3;
    for (int k = 0; k < 3; ++k) {
      sector->edgeptr[k] = edges[k];
      sector->direction[k] = directions[k];
    }
    sector->edgecurve[0] =
        uv_line(0, 0, radius * std::cos(theta1), radius * std::sin(theta1));
    sector->edgecurve[1] = uv_arc(radius, theta1, theta2 - theta1, spans);
    sector->edgecurve[2] =
        uv_line(radius * std::cos(theta2), radius * std::sin(theta2), 0, 0);
    ok = sector->edgecurve[0] && sector->edgecurve[1] && sector->edgecurve[2];
  }
  if (!ok) {
    if (p) free_plane(&p);
    if (sector) free_face(&sector);
    return -1;
  }
  *plane = p;
  *face = sector;
  return 0;
}

int copy_profile_edge_curve(const Revolve_frame& f, const HEntity_definition* curve,
                            const Revolve_rotation* rotation, int* type, void** record) {
  *type = 0;
  *record = nullptr;
  const int kind = type_of(curve);
  void* source = curve ? curve->entity : nullptr;
  if (kind == GCO_CONIC && source && static_cast<CONIC*>(source)->type == 'a') {
    CONIC* c = copy_conic(reinterpret_cast<CONIC**>(&source));
    if (!c) return -1;
    if (rotation) turn_conic(*rotation, c);
    *type = GCO_CONIC;
    *record = c;
    return 0;
  }
  if (kind == GCO_STRING && source) {
    STRING* s = copy_string(reinterpret_cast<STRING**>(&source));
    if (!s) return -1;
    if (rotation) turn_string(*rotation, s);
    *type = GCO_STRING;
    *record = s;
    return 0;
  }
  if (kind == GCO_PCURVE && source) {
    PCURVE* p = copy_pcurve(reinterpret_cast<PCURVE**>(&source));
    if (!p || p->npoints < 1) {
      if (p) free_pcurve(&p);
      return -1;
    }
    if (rotation) turn_pcurve(*rotation, p);
    double first[3];
    vec_copy(p->poles[0], first);
    for (int i = 0; i < 3; ++i) p->origin[i] += first[i];
    for (int j = 0; j < p->npoints; ++j)
      for (int i = 0; i < 3; ++i) p->poles[j][i] -= first[i];
    free_pcurve_cache(&p->cache);
    CONIC* arc = nullptr;
    if (pcurve_to_arc(p, f.tolerance, &arc) == 0 && arc) {
      free_pcurve(&p);
      *type = GCO_CONIC;
      *record = arc;
      return 0;
    }
    *type = GCO_PCURVE;
    *record = p;
    return 0;
  }
  log_error("Unsupported curve type %d\n", type_code(curve));
  return -1;
}

CONIC* create_rotation_arc(const Revolve_frame& f, const double point[3], double a, double b) {
  double x[3], y[3], offset[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = f.arc_frame[i][0];
    y[i] = f.arc_frame[i][1];
  }
  vec_sub(point, f.origin, offset);
  const double h = vector_dot(offset, f.axis);
  double radial[3];
  for (int i = 0; i < 3; ++i) radial[i] = offset[i] - h * f.axis[i];
  const double vertex[3] = {vector_dot(f.origin, x), vector_dot(f.origin, y),
                            vector_dot(f.origin, f.axis) + h};
  const double orient[9] = {f.arc_frame[0][0], f.arc_frame[0][1], f.arc_frame[0][2],
                            f.arc_frame[1][0], f.arc_frame[1][1], f.arc_frame[1][2],
                            f.arc_frame[2][0], f.arc_frame[2][1], f.arc_frame[2][2]};
  return create_conic(CONIC_MODE_ARC, vertex, vector_length(radial), a, b, orient);
}
