// Transformation of the topology and solid records: VERTEX, FACE, BREPSOL
// and OPENSOL, the facetted solids, the analytic surfaces CYLINDER, CONE,
// SPHERE and TORUS, the CSG solid, and the sketch records SKETCH and
// CONSTRAINT.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "gco/records/brep_entity_ids.h"
#include "geometry/eval/reverse.h"
#include "model_ops/face_reversal.h"
#include "gco/access/attribute_access.h"

namespace {

constexpr double two_pi = 6.283185307179586;

// While a mirrored solid turns its faces: the surfaces of revolution already
// reversed in this pass, so that faces sharing one surface are turned with
// one reversal of it instead of undoing each other's.
std::map<int, Surface_reversal>* reversed_in_solid = nullptr;

void turn_face_on_revolution(GCO_block_struct* block, int face_id, int surface_id) {
  if (!reversed_in_solid) {
    reverse_face(block, face_id);
    return;
  }
  auto done = reversed_in_solid->find(surface_id);
  if (done == reversed_in_solid->end()) {
    Surface_reversal boxes{};
    if (!reverse_face_surface(block, surface_id, &boxes)) {
      reverse_face(block, face_id);
      return;
    }
    done = reversed_in_solid->emplace(surface_id, boxes).first;
  }
  reverse_face_on_surface(block, face_id, done->second);
}

int slot_type_of(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return 0;
  const ENTITY_HEADER* header = block->gco_data[id].header;
  return header ? gco_dispatch_type(header->entity_type) : 0;
}

bool analytic_type(int type) {
  return type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
}

// Applies `step` to the (u, v) edge curve of every use of the face that
// has one.
template <class Step>
void each_edge_curve(FACE* face, Step step) {
  if (!face->edgecurve) return;
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i)
    if (face->edgecurve[i]) step(face->edgecurve[i]);
}

// A face on a cylinder, cone, sphere or torus after a mirror: the surface's
// angle about its axis runs the other way (the turned frame's third axis is
// flipped), so the mirrored surface point at (u, v) is the old one at
// (u, -v).  Every edge curve takes v' = 2 pi - v, exactly the curve a refit
// from the mirrored edges would give, kept within the same turn.
void mirror_angle_of_edge_curves(FACE* face) {
  each_edge_curve(face, [](PCURVE* curve) {
    curve->origin[1] = two_pi - curve->origin[1];
    for (int p = 0; curve->poles && p < curve->npoints; ++p) curve->poles[p][1] = -curve->poles[p][1];
    free_pcurve_cache(&curve->cache);
  });
}

}  // namespace

// ---- VERTEX ---------------------------------------------------------------
int rotate_vertex(const Gco_transform m, VERTEX* vertex) {
  if (!vertex) return -1;
  rotate_point(vertex->org, &m[0][0]);
  return 0;
}

int translate_point_record(const double translation[3], VERTEX* vertex) {
  if (!vertex) return -1;
  for (int k = 0; k < 3; ++k) vertex->org[k] += translation[k];
  return 0;
}

int transform_vertex(const Gco_transform transform, VERTEX** vertex) {
  if (!vertex || !*vertex) return -1;
  transform_point3(transform, (*vertex)->org);
  return 0;
}

// ---- FACE -----------------------------------------------------------------
int scale_face_edge_curves(FACE* face, double u_factor, double v_factor) {
  if (!face) return -1;
  each_edge_curve(face, [&](PCURVE* curve) {
    curve->origin[0] *= u_factor;
    curve->origin[1] *= v_factor;
    for (int p = 0; curve->poles && p < curve->npoints; ++p) {
      curve->poles[p][0] *= u_factor;
      curve->poles[p][1] *= v_factor;
    }
    free_pcurve_cache(&curve->cache);
  });
  return 0;
}

int transform_face(GCO_block_struct* block, int id, const Gco_transform /*transform*/,
                   const Gco_transform /*unit_trans*/, double scale, double det) {
  if (slot_type_of(block, id) != GCO_FACE) return -1;
  FACE* face = static_cast<FACE*>(block->gco_data[id].entity);
  if (!face) return -1;
  const int surface = slot_type_of(block, face->surfid);
  if (det < 0.0) {
    face->dirn = -face->dirn;
    if (analytic_type(surface))
      flip_face_record(face);
    else if (surface == GCO_SREVOLUTION)
      turn_face_on_revolution(block, id, face->surfid);
  }
  if (std::fabs(scale - 1.0) > 1e-6) {
    if (surface == GCO_PLANE)
      scale_face_edge_curves(face, scale, scale);
    else if (surface == GCO_CYLINDER || surface == GCO_CONE)
      scale_face_edge_curves(face, scale, 1.0);
  }
  return 0;
}

// ---- BREPSOL and OPENSOL --------------------------------------------------
int transform_brep(GCO_block_struct* block, int id, const Gco_transform transform,
                   const Gco_transform unit_trans, double scale, double det) {
  const int type = slot_type_of(block, id);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  if (!solid || !solid->faceid) return -1;
  const int nfaces = sum_counts(solid->nfaces, solid->nshells);
  if (nfaces < 1) return -1;
  std::vector<int> ids;
  if (collect_solid_entity_ids(block, id, ids) != 0) return -1;
  int sum = 0;
  for (int member : ids) sum += transform_gco_entity(block, member, transform, unit_trans, scale, det);
  return sum + transform_brep_faces(block, id, transform, unit_trans, scale, det);
}

int transform_brep_faces(GCO_block_struct* block, int id, const Gco_transform transform,
                         const Gco_transform unit_trans, double scale, double det) {
  const int sum = turn_brep_faces(block, id, transform, unit_trans, scale, det);
  const int type = slot_type_of(block, id);
  if (det >= 0.0 || (type != GCO_BREPSOL && type != GCO_OPENSOL)) return sum;
  const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  const int nfaces = solid && solid->faceid ? sum_counts(solid->nfaces, solid->nshells) : 0;
  for (int f = 0; f < nfaces; ++f) {
    const int face = solid->faceid[f];
    if (slot_type_of(block, face) != GCO_FACE) continue;
    FACE* record = static_cast<FACE*>(block->gco_data[face].entity);
    if (record && analytic_type(slot_type_of(block, record->surfid))) mirror_angle_of_edge_curves(record);
  }
  return sum;
}

int turn_brep_faces(GCO_block_struct* block, int id, const Gco_transform transform,
                    const Gco_transform unit_trans, double scale, double det) {
  const int type = slot_type_of(block, id);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  if (!solid) return -1;
  const int nfaces = solid->faceid ? sum_counts(solid->nfaces, solid->nshells) : 0;
  int sum = 0;
  std::map<int, Surface_reversal> reversed;
  std::map<int, Surface_reversal>* outer = std::exchange(reversed_in_solid, &reversed);
  for (int f = 0; f < nfaces; ++f) {
    const int face = solid->faceid[f];
    if (slot_type_of(block, face) != GCO_FACE) {
      sum -= 1;  // a face id that names no face is left alone
      continue;
    }
    sum += transform_gco_entity(block, face, transform, unit_trans, scale, det);
  }
  reversed_in_solid = outer;
  return sum;
}

// ---- FCETSOL --------------------------------------------------------------
int transform_fsol(int cgr_flag, const Gco_transform transform, FCETSOL** solid) {
  if (!solid || !*solid) return -1;
  FCETSOL* s = *solid;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  const int n = cgr_flag == 1 ? s->npts / 2 : s->npts;
  if (s->points) {
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) s->points[i][k] *= scale;
    transform_points(s->points, s->npts, unit_trans);
    translate_points(s->points, n, transform[3]);
  }
  if (s->facets)
    for (int f = 0; f < s->nfac; ++f) rotate_point(s->facets[f].normal, &unit_trans[0][0]);
  return 0;
}

int scale_fsol_points(double scale, FCETSOL* solid) {
  if (!solid) return -1;
  for (int i = 0; solid->points && i < solid->npts; ++i)
    for (int k = 0; k < 3; ++k) solid->points[i][k] *= scale;
  return 0;
}

namespace {

// Each loop of a loop list (a count, then that many indices) in reverse
// order, the count kept at its head.
void reverse_loops(int* loops, int ndom) {
  if (!loops) return;
  const int n = ndom < 0 ? -ndom : ndom;
  int at = 0;
  for (int l = 0; l < n; ++l) {
    const int count = loops[at] > 0 ? loops[at] : 0;
    for (int i = at + 1, j = at + count; i < j; ++i, --j) std::swap(loops[i], loops[j]);
    at += count + 1;
  }
}

}  // namespace

int transform_fsol_facets(FCETSOL* solid, int cgr_flag) {
  if (!solid) return -1;
  if (cgr_flag == 1) {
    const int n = solid->npts / 2;
    for (int i = n; solid->points && i < 2 * n; ++i)
      for (int k = 0; k < 3; ++k) solid->points[i][k] = -solid->points[i][k];
    return 0;
  }
  for (int f = 0; solid->facets && f < solid->nfac; ++f)
    reverse_loops(solid->facets[f].loops, solid->facets[f].ndom);
  return 0;
}

// ---- FCETSOL2 -------------------------------------------------------------
int transform_fsol2(const Gco_transform transform, FCETSOL2** solid) {
  if (!solid || !*solid) return -1;
  FCETSOL2* s = *solid;
  Gco_transform unit_trans;
  double scale = 0.0, det = 0.0;
  if (derive_transform_values(transform, unit_trans, &scale, &det) != 0) return -1;
  if (s->points) {
    transform_points(s->points, s->npts, transform);
    translate_points(s->points, s->npts, transform[3]);
  }
  // The normals turn without taking on the scale: they stay unit vectors.
  if (s->normals) transform_points(s->normals, s->npts, unit_trans);
  return 0;
}

int transform_fsol2_normals(FCETSOL2* solid) {
  if (!solid) return -1;
  for (int f = 0; solid->facets && f < solid->nfac; ++f)
    reverse_loops(solid->facets[f].loops, solid->facets[f].ndom);
  return 0;
}

// ---- CYLINDER, CONE, SPHERE, TORUS ----------------------------------------
namespace {

template <class Analytic>
void rotate_axis_system(const Gco_transform m, Analytic* record) {
  rotate_point(record->centre_point, &m[0][0]);
  rotate_point(record->ref_axis, &m[0][0]);
  rotate_point(record->centre_vector, &m[0][0]);
}

template <class Analytic>
int translate_centre(const double translation[3], Analytic* record) {
  if (!record) return -1;
  for (int k = 0; k < 3; ++k) record->centre_point[k] += translation[k];
  return 0;
}

template <class Analytic>
void scale_centre(double scale, Analytic* record) {
  for (int k = 0; k < 3; ++k) record->centre_point[k] *= scale;
}

}  // namespace

int rotate_cylinder_sphere(const Gco_transform m, CYLINDER* record) {
  if (!record) return -1;
  rotate_axis_system(m, record);
  return 0;
}

int rotate_cone_torus(const Gco_transform m, CONE* record) {
  if (!record) return -1;
  rotate_axis_system(m, record);
  return 0;
}

int rotate_cone_torus(const Gco_transform m, TORUS* record) {
  if (!record) return -1;
  rotate_axis_system(m, record);
  return 0;
}

int transform_cylinder_sphere(const Gco_transform m, CYLINDER* record) {
  if (rotate_cylinder_sphere(m, record) != 0) return -1;
  return translate_centre(m[3], record);
}

int transform_cone_torus(const Gco_transform m, CONE* record) {
  if (rotate_cone_torus(m, record) != 0) return -1;
  return translate_centre(m[3], record);
}

int transform_cone_torus(const Gco_transform m, TORUS* record) {
  if (rotate_cone_torus(m, record) != 0) return -1;
  return translate_centre(m[3], record);
}

int scale_cylinder_sphere(double scale, CYLINDER* record) {
  if (!record) return -1;
  record->radius *= scale;
  scale_centre(scale, record);
  return 0;
}

int scale_cone(double scale, CONE* record) {
  if (!record) return -1;
  record->radius *= scale;
  scale_centre(scale, record);
  return 0;
}

int scale_torus(double scale, TORUS* record) {
  if (!record) return -1;
  record->major_radius *= scale;
  record->minor_radius *= scale;
  scale_centre(scale, record);
  return 0;
}

int translate_cylinder_sphere(const double translation[3], CYLINDER* record) {
  return translate_centre(translation, record);
}

int translate_cone_torus(const double translation[3], CONE* record) {
  return translate_centre(translation, record);
}

int translate_cone_torus(const double translation[3], TORUS* record) {
  return translate_centre(translation, record);
}

// ---- CSGSOL ---------------------------------------------------------------
int transform_csol(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                   CSGSOL* solid, GCO_block_struct* block) {
  if (!solid) return -1;
  // An operand named by several operations is moved once.
  std::vector<int> moved;
  auto first_time = [&](int id) {
    for (int done : moved)
      if (done == id) return false;
    moved.push_back(id);
    return true;
  };
  auto primitive = [&](int id) {
    return id > 0 && first_time(id) ? transform_csg_primitive(transform, unit_trans, scale, id, block)
                                    : 0;
  };
  int sum = 0;
  for (int i = 0; solid->oper && i < solid->noper; ++i) {
    const int code = solid->oper[i][0];
    const int first = solid->oper[i][1], second = solid->oper[i][2];
    if (code < 4) {
      sum += primitive(first);
      sum += primitive(second);
    } else if (code == 4 || code == 5) {
      const int type = slot_type_of(block, first);
      if (type == 0) {
        sum -= 1;  // a split without its cutting surface
      } else if (first_time(first)) {
        if (type == GCO_PSURFACE) {
          PSURFACE* surface = static_cast<PSURFACE*>(block->gco_data[first].entity);
          sum += transform_psurface(transform, &surface);
        } else if (type == GCO_PLANE) {
          PLANE* plane = static_cast<PLANE*>(block->gco_data[first].entity);
          if (plane) {
            sum += transform_plane_data(unit_trans, plane);
            for (int k = 0; k < 3; ++k) plane->org[k] *= scale;
            plane->d *= scale;
            translate_plane_data(transform[3], plane);
          } else {
            sum -= 1;
          }
        }
      }
      sum += primitive(second);
    }
  }
  return sum;
}

void swap_split_operations(CSGSOL* solid) {
  if (!solid || !solid->oper) return;
  for (int i = 0; i < solid->noper; ++i) {
    if (solid->oper[i][0] == 4)
      solid->oper[i][0] = 5;
    else if (solid->oper[i][0] == 5)
      solid->oper[i][0] = 4;
  }
}

// ---- SKETCH and CONSTRAINT ------------------------------------------------
int rotate_sketch(const Gco_transform m, SKETCH* sketch) {
  if (!sketch) return -1;
  for (int k = 0; k < 3; ++k) rotate_point(sketch->cpln + 3 * k, &m[0][0]);
  return 0;
}

int translate_point_record(const double translation[3], SKETCH* sketch) {
  if (!sketch) return -1;
  for (int k = 0; k < 3; ++k) sketch->cpln[k] += translation[k];
  return 0;
}

int transform_sketch(const Gco_transform transform, SKETCH** sketch) {
  if (!sketch || rotate_sketch(transform, *sketch) != 0) return -1;
  return translate_point_record(transform[3], *sketch);
}

namespace {
template <class Step>
int each_help_point(CONSTRAINT* constraint, Step step) {
  if (!constraint) return -1;
  for (int i = 0; constraint->con_geoms && i < constraint->no_of_geoms; ++i) {
    Constraint_geometry* g = constraint->con_geoms[i];
    if (g && g->use_help == 1) step(g->help_point);
  }
  return 0;
}
}  // namespace

int rotate_constraint(const Gco_transform m, CONSTRAINT* constraint) {
  return each_help_point(constraint, [&](double* p) { rotate_point(p, &m[0][0]); });
}

int translate_constraint(const double translation[3], CONSTRAINT* constraint) {
  return each_help_point(constraint, [&](double* p) {
    for (int k = 0; k < 3; ++k) p[k] += translation[k];
  });
}

int transform_constraint(const Gco_transform transform, CONSTRAINT** constraint) {
  if (!constraint || rotate_constraint(transform, *constraint) != 0) return -1;
  return translate_constraint(transform[3], *constraint);
}
