// Conics of plane sections of cylinders and cones recomputed from the two
// surfaces.
#include "geometry/solidfix/plane_section_conics.h"

#include <cmath>

#include "gco/model/block_references.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/entity_dumps.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2 * kPi;

// A right circular cylinder or cone: the radius at the axis point and the
// half angle (0 for a cylinder), the radius growing along the axis.
struct Revolved_solid {
  double point[3];
  double axis[3];
  double radius;
  double half_angle;
};

// The axes of a conic's frame, the columns of its orientation.
struct Conic_frame {
  double first[3], second[3], normal[3];
};

Conic_frame conic_frame(const CONIC* conic) {
  Conic_frame f{};
  for (int i = 0; i < 3; ++i) {
    f.first[i] = conic->orient[i][0];
    f.second[i] = conic->orient[i][1];
    f.normal[i] = conic->orient[i][2];
  }
  return f;
}

void conic_centre(const CONIC* conic, double centre[3]) {
  const double local[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  mat3_mul_point(&conic->orient[0][0], local, centre);
}

void negate(double v[3]) {
  for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// The section's conic before its angles are set.
struct Section {
  char type;
  double major, minor;
  double centre[3];
  double first[3], second[3], normal[3];
};

// The section of the solid by the plane, its frame turned after the
// reference frame.  0, 1 for a parabola (or a plane along a ruling), -1
// for a hyperbola or a failed vector operation.
int plane_section(const PLANE* plane, Revolved_solid solid, const Conic_frame& ref, double t, bool negate_half_angle,
                  Section* out) {
  double n[3], a[3] = {solid.axis[0], solid.axis[1], solid.axis[2]};
  if (cross_product_tol(plane->uvec, plane->vvec, n, t) != 0) return -1;
  if (normalise_vector(a) != 0) return -1;
  if (vector_dot(n, ref.normal) < 0) negate(n);
  if (negate_half_angle && vector_dot(a, ref.normal) < 0) {
    // The same cone about the reversed axis.
    negate(a);
    solid.half_angle = -solid.half_angle;
  }

  // The in-plane frame: W across the tilt, W' down it.
  double w[3], axn[3], tilt = 0;
  vector_cross(a, n, axn);
  if (vector_length(axn) < 5e-8) {
    if (cross_product_tol(a, ref.first, w, t) != 0) {
      vec_copy(plane->vvec, w);
      if (normalise_vector(w) != 0) return -1;
    }
  } else {
    vec_copy(axn, w);
    if (normalise_vector(w) != 0) return -1;
    tilt = std::acos(std::fmax(-1.0, std::fmin(1.0, vector_dot(n, a))));
  }
  if (vector_dot(w, ref.second) < 0) negate(w);
  double w1[3], w2[3], wxa[3];
  if (cross_product_tol(w, n, w1, t) != 0) return -1;
  if (cross_product_tol(n, w1, w2, t) != 0) return -1;
  vector_cross(w, a, wxa);
  if (vector_dot(n, wxa) < 0) tilt = -tilt;

  // The section in the plane.
  double diff[3];
  vec_sub(plane->org, solid.point, diff);
  const double d = vector_dot(diff, n);
  const double r = solid.radius, k = std::tan(solid.half_angle);
  const double c = std::cos(tilt), s = std::sin(tilt);
  const double K = c * c - (s * k) * (s * k);
  if (std::fabs(K) < 1e-6) return 1;
  if (K < 0) return -1;
  const double L = k * c * d + r;
  const double I = (L * k + c * d) * s;
  const double q = L * L - (s * d) * (s * d) + I * I / K;
  if (q < 0) return -1;  // the plane misses the solid
  out->major = std::sqrt(q / K);
  out->minor = std::sqrt(q);
  for (int i = 0; i < 3; ++i) out->centre[i] = solid.point[i] + w1[i] * (-I / K) + n[i] * d;
  out->type = std::fabs(out->major - out->minor) > t ? 'e' : 'a';
  vec_copy(w1, out->first);
  vec_copy(w2, out->second);
  vec_copy(n, out->normal);
  return 0;
}

// Writes the section into the conic: centre, orientation, form and axes.
int store_section(const Section& section, CONIC* conic) {
  double x[3], y[3], local[3], orient[3][3];
  vec_copy(section.first, x);
  vec_copy(section.second, y);
  if (make_axis_system(section.centre, x, y, local, orient) != 0) return -1;
  conic->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  conic->theta = 0;
  conic->type = section.type;
  conic->hmajor = section.major;
  conic->hminor = section.type == 'e' ? section.minor : 0;
  return 0;
}

// The angle nearest `near` among the turns of `angle`.
double next_to(double angle, double near) { return angle + kTurn * std::round((near - angle) / kTurn); }

// How the angles are set when a vertex cannot be projected.
enum class On_failure { widened_start_and_stop, keep_old };

// The new conic's angles from the vertices: the old range widened to a
// full turn about its middle, each vertex's angle taken in turn (next to
// the old one when the axes agree).  0, or -1 when the end vertex cannot
// be projected and the policy says stop.
int set_section_angles(CONIC* conic, double old_start, double old_end, bool agree, const double start_point[3],
                       const double end_point[3], On_failure policy) {
  const double middle = 0.5 * (old_start + old_end);
  conic->start_angle = middle - kPi;
  conic->end_angle = middle + kPi;
  double foot[3], a = 0, b = 0, distance = 0;
  if (project_point_to_conic_form(conic, start_point, foot, &a, &distance) == 0) {
    if (agree && std::fabs(old_start - a) > kPi) a = next_to(a, old_start);
    conic->start_angle = a;
  } else if (policy == On_failure::keep_old) {
    conic->start_angle = old_start;
  }
  if (!agree) conic->end_angle = conic->start_angle + 1.999 * kPi;
  if (project_point_to_conic_form(conic, end_point, foot, &b, &distance) == 0) {
    if (agree && std::fabs(old_end - b) > kPi) b = next_to(b, old_end);
    conic->end_angle = b;
  } else if (policy == On_failure::keep_old) {
    conic->end_angle = old_end;
  } else {
    return -1;
  }
  if (conic->end_angle <= conic->start_angle + 1e-6) conic->end_angle += kTurn;
  return 0;
}

bool axes_agree(const double a[3], const double b[3]) { return std::fabs(std::fabs(vector_dot(a, b)) - 1) <= 0.01; }

// The PLANE of the edge and the id of its other surface; null when neither
// surface is a plane.
const PLANE* edge_plane(GCO_block_struct* block, const EDGE_CHECK_REC& edge, int* other) {
  HEntity_definition* slots = block->gco_data;
  if (const auto* p = static_cast<const PLANE*>(typed_record(slots, block->num_ents, edge.surface1, GCO_PLANE))) {
    *other = edge.surface2;
    return p;
  }
  if (const auto* p = static_cast<const PLANE*>(typed_record(slots, block->num_ents, edge.surface2, GCO_PLANE))) {
    *other = edge.surface1;
    return p;
  }
  return nullptr;
}

bool vertex_points(GCO_block_struct* block, const EDGE_CHECK_REC& edge, const VERTEX_CHECK_REC* vertices,
                   const double** start, const double** end) {
  if (!vertices || edge.start_vertex < 0 || edge.end_vertex < 0) return false;
  HEntity_definition* slots = block->gco_data;
  const auto* v0 = static_cast<const VERTEX*>(typed_record(slots, block->num_ents, vertices[edge.start_vertex].vertex_id, GCO_VERTEX));
  const auto* v1 = static_cast<const VERTEX*>(typed_record(slots, block->num_ents, vertices[edge.end_vertex].vertex_id, GCO_VERTEX));
  if (!v0 || !v1) return false;
  *start = v0->org;
  *end = v1->org;
  return true;
}

// A cone or cylinder recognised in a surface of revolution of a straight
// generator.
bool srev_solid(const SREVOLUTION* srev, Revolved_solid* solid) {
  if (!srev || !srev->generator || srev->generator->gen_type != GCO_STRING) return false;
  void* record = nullptr;
  int type = 0, sense = 0;
  if (srev_to_analytic(srev, 5e-5, &record, &type, &sense) != 0 || !record) return false;
  bool ok = true;
  if (type == GCO_CYLINDER) {
    auto* cyl = static_cast<CYLINDER*>(record);
    vec_copy(cyl->centre_point, solid->point);
    vec_copy(cyl->centre_vector, solid->axis);
    solid->radius = cyl->radius;
    solid->half_angle = 0;
    free_cylinder(&cyl);
  } else if (type == GCO_CONE) {
    auto* cone = static_cast<CONE*>(record);
    vec_copy(cone->centre_point, solid->point);
    vec_copy(cone->centre_vector, solid->axis);
    solid->radius = cone->radius;
    solid->half_angle = cone->angle;
    free_cone(&cone);
  } else {
    // A sphere or torus is no solid of a straight generator.
    ok = false;
    if (type == GCO_TORUS) {
      auto* torus = static_cast<TORUS*>(record);
      free_torus(&torus);
    } else {
      auto* sphere = static_cast<SPHERE*>(record);
      free_sphere(&sphere);
    }
  }
  return ok;
}

}  // namespace

int recalc_edge_conic_srev(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (!block) return -1;
  HEntity_definition* slots = block->gco_data;
  const EDGE* e = static_cast<const EDGE*>(typed_record(slots, block->num_ents, edge.edge_id, GCO_EDGE));
  if (!e) return -1;
  auto* conic = static_cast<CONIC*>(typed_record(slots, block->num_ents, e->curvid, GCO_CONIC));
  int other = -1;
  const PLANE* plane = edge_plane(block, edge, &other);
  if (!conic || !plane) return -1;
  const auto* srev = static_cast<const SREVOLUTION*>(typed_record(slots, block->num_ents, other, GCO_SREVOLUTION));
  Revolved_solid solid{};
  if (!srev_solid(srev, &solid)) return -1;
  const double* start = nullptr;
  const double* end = nullptr;
  if (!vertex_points(block, edge, vertices, &start, &end)) return -1;

  const Conic_frame ref = conic_frame(conic);
  Section section{};
  const int rc = plane_section(plane, solid, ref, t, true, &section);
  if (rc == 1) return 0;
  if (rc != 0) return -1;
  const double old_start = conic->start_angle, old_end = conic->end_angle;
  CONIC updated = *conic;
  if (store_section(section, &updated) != 0) return -1;
  *conic = updated;
  return set_section_angles(conic, old_start, old_end, axes_agree(section.second, ref.second), start, end,
                            On_failure::widened_start_and_stop);
}

int recalc_edge_conic(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (!block) return -1;
  HEntity_definition* slots = block->gco_data;
  const EDGE* e = static_cast<const EDGE*>(typed_record(slots, block->num_ents, edge.edge_id, GCO_EDGE));
  if (!e) return -1;
  int other = -1;
  const PLANE* plane = edge_plane(block, edge, &other);
  if (!plane) return -1;
  const auto* tcyl = static_cast<const TCYLINDER*>(typed_record(slots, block->num_ents, other, GCO_TCYLINDER));
  if (!tcyl || !tcyl->generator || tcyl->generator->gen_type != GCO_CONIC || !tcyl->generator->gen_entity) return -1;
  const auto* arc = static_cast<const CONIC*>(tcyl->generator->gen_entity);
  if (arc->type != 'a') return -1;

  // The cylinder: the arc swept along its normal.
  const Conic_frame ref = conic_frame(arc);
  Revolved_solid solid{};
  conic_centre(arc, solid.point);
  solid.radius = arc->hmajor;
  solid.half_angle = 0;
  const auto* directrix = tcyl->directrix && tcyl->directrix->gen_type == GCO_STRING
                              ? static_cast<const STRING*>(tcyl->directrix->gen_entity)
                              : nullptr;
  bool have_axis = false;
  if (directrix && directrix->nsections >= 1 && directrix->sections[0].npoints >= 2) {
    const GCO_XYZ p = directrix->sections[0].points[0], q = directrix->sections[0].points[1];
    solid.axis[0] = q.x - p.x;
    solid.axis[1] = q.y - p.y;
    solid.axis[2] = q.z - p.z;
    have_axis = normalise_vector(solid.axis) == 0;
  }
  if (!have_axis) {
    vec_copy(ref.normal, solid.axis);
  } else if (std::fabs(std::fabs(vector_dot(solid.axis, ref.normal)) - 1) > t) {
    return -1;
  }

  // The edge's own conic.
  const int type = gco_dispatch_type(slots[e->curvid].header ? slots[e->curvid].header->entity_type : 0);
  CONIC* own = nullptr;
  CONIC* converted = nullptr;
  if (type == GCO_CONIC) {
    own = static_cast<CONIC*>(typed_record(slots, block->num_ents, e->curvid, GCO_CONIC));
  } else if (type == GCO_PCURVE) {
    auto* pcurve = static_cast<PCURVE*>(typed_record(slots, block->num_ents, e->curvid, GCO_PCURVE));
    if (pcurve && pcurve_to_arc(pcurve, 0.01, &converted) == 0) own = converted;
  }
  const double* start = nullptr;
  const double* end = nullptr;
  if (!own || !vertex_points(block, edge, vertices, &start, &end)) {
    free_conic(&converted);
    return -1;
  }
  Section section{};
  const int rc = plane_section(plane, solid, ref, t, false, &section);
  if (rc != 0) {
    free_conic(&converted);
    return rc == 1 ? 0 : -1;
  }

  // A circle keeps the edge's own in-plane axes; an ellipse its sense.
  const Conic_frame mine = conic_frame(own);
  bool agree = axes_agree(section.second, ref.second);
  if (section.type == 'a') {
    if (vector_dot(section.normal, mine.normal) < 0) negate(section.normal);
    double y[3], x[3];
    if (cross_product_tol(section.normal, mine.first, y, t) != 0 || cross_product_tol(y, section.normal, x, t) != 0) {
      free_conic(&converted);
      return -1;
    }
    vec_copy(x, section.first);
    vec_copy(y, section.second);
    agree = true;
  } else if (vector_dot(section.normal, mine.normal) < 0) {
    negate(section.first);
    vector_cross(section.normal, section.first, section.second);
  }

  if (fix_debug_flag) {
    log_debug("Original curve id %d\n", e->curvid);
    print_gco_curve(slots, e->curvid);
  }
  const double old_start = own->start_angle, old_end = own->end_angle;
  CONIC updated = *own;
  if (store_section(section, &updated) != 0) {
    free_conic(&converted);
    return -1;
  }
  *own = updated;
  set_section_angles(own, old_start, old_end, agree, start, end, On_failure::keep_old);
  if (own->end_angle - own->start_angle > kTurn) {
    const double turns = std::trunc((own->end_angle - own->start_angle - 0.001) / kTurn);
    own->end_angle -= turns * kTurn;
  }
  if (converted) {
    free_entity_data(slots, e->curvid);
    slots[e->curvid].entity = converted;
    slots[e->curvid].header->entity_type = GCO_CONIC;
  }
  if (fix_debug_flag) {
    log_debug("Recalculated conic\n");
    print_conic(own);
  }
  return 0;
}
