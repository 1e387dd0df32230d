// Prisms written to NX as extrusions (see prisms_ug.h).
#include "nx/writer/features/prisms_ug.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/contour_end_poles.h"
#include "geometry/primitives/contour_fixing.h"
#include "geometry/primitives/prism_sweep.h"
#include "math/vectors.h"
#include "model_ops/entity_transforms.h"
#include "model_ops/transform.h"
#include "nx/writer/features/contours_ug.h"
#include "nx/writer/features/csg_operations.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/features/feature_faces_ug.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/geometry/surfaces_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

double model_mm(double mm) { return mm / (run_settings.units > 0 ? run_settings.units : 1.0); }

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm3(const double a[3]) { return vector_length(a); }
void unit3(double v[3]) {
  const double l = norm3(v);
  if (l > 0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

PLSWP* prism_of(GCO_block_struct* block, int id) {
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != GCO_PRIMSOL || !slot.entity) return nullptr;
  PRIMSOL* solid = static_cast<PRIMSOL*>(slot.entity);
  return solid->prim_type == PSOL_PRISM ? static_cast<PLSWP*>(solid->primitive) : nullptr;
}

// The curve ids of the contour, domain by domain (each domain's loops in
// order).
std::vector<std::vector<int>> contour_domains(const PLSWP& prism) {
  std::vector<std::vector<int>> domains;
  const CONT_DEF* c = prism.contour;
  for (int s = 0; c && s < c->ncsols; ++s) {
    std::vector<int> ids;
    const CONT_SOL* sol = c->csols[s];
    for (int d = 0; sol && d < sol->ndoms; ++d)
      for (int k = 0; k < sol->doms[d]->ncurves; ++k) ids.push_back(sol->doms[d]->curve_ids[k]);
    domains.push_back(ids);
  }
  return domains;
}

// P: the start of the first curve of the first loop of the first domain.
bool sweep_start(GCO_block_struct* block, const PLSWP& prism, double p[3]) {
  const auto domains = contour_domains(prism);
  if (domains.empty() || domains[0].empty()) return false;
  double ends[6];
  if (eval_gco_curve_ends(block, domains[0][0], ends) != 0) return false;
  for (int i = 0; i < 3; ++i) p[i] = ends[i];
  return true;
}

// The kept side of each limit's object from the sweep direction and the
// limits' normals.
void trim_directions(const double d[3], const double normals[2][3], const tag_t objects[2], int directions[2]) {
  for (int k = 0; k < 2; ++k) {
    if (objects[k] == NULL_TAG) continue;
    const bool against = dot3(d, normals[k]) < 0;
    directions[k] = k == 0 ? (against ? -1 : 1) : (against ? 1 : -1);
  }
  if (feat_diags()) log_debug("<FEAT> : Trim Directions : %d : %d \n", directions[0], directions[1]);
}

// One limit of the analysis.
struct Limit {
  int id = 0;        // the limit entity
  int kind = 0;      // its limit kind code
  bool face = false; // given as a FACE
  int surface = 0;   // the surface's gco id
  int type = 0;      // the surface's entity type
  tag_t object = NULL_TAG;
  double nearest = 0, largest = 0;
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
  bool found = false;
};

// The (u, v) of the face nearest to a point, by Newton steps from the
// middle of its box: false when the face does not answer.
bool face_parameter(tag_t face, const double point[3], double uv[2]) {
  double box[4];
  if (UF_MODL_ask_face_uv_minmax(face, box) != 0) return false;
  uv[0] = (box[0] + box[1]) / 2;
  uv[1] = (box[2] + box[3]) / 2;
  for (int step = 0; step < 30; ++step) {
    double p[3], du[3], dv[3], d2u[3], d2v[3], n[3], radii[2];
    if (UF_MODL_ask_face_props(face, uv, p, du, dv, d2u, d2v, n, radii) != 0) return false;
    const double r[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    const double a = dot3(du, du), b = dot3(du, dv), c = dot3(dv, dv);
    const double det = a * c - b * b;
    if (!(std::fabs(det) > 1e-30)) break;
    const double ru = dot3(r, du), rv = dot3(r, dv);
    const double su = (c * ru - b * rv) / det, sv = (a * rv - b * ru) / det;
    uv[0] = std::min(std::max(uv[0] + su, box[0]), box[1]);
    uv[1] = std::min(std::max(uv[1] + sv, box[2]), box[3]);
    if (std::fabs(su) + std::fabs(sv) < 1e-12) break;
  }
  return true;
}

// The sweep line met by a limit's B-surface body: nearest and farthest
// points from P, and the normal at the nearest.
int meet_bsurface(Limit& limit, tag_t line, const double p[3]) {
  uf_list_p_t faces = nullptr;
  int status = report_uf_error("Failure to ask body faces", UF_MODL_ask_body_faces(limit.object, &faces));
  if (status != 0) return status;
  int n = 0;
  status = report_uf_error("Failure to ask body face count", UF_MODL_ask_list_count(faces, &n));
  tag_t nearest_face = NULL_TAG;
  for (int k = 0; k < n; ++k) {
    tag_t face = NULL_TAG;
    if ((status = report_uf_error("Failure to ask body face list item", UF_MODL_ask_list_item(faces, k, &face))) != 0)
      continue;
    int count = 0;
    UF_MODL_intersect_info_t* hits = nullptr;
    status = report_uf_error("Failure to intersect face with sweep line",
                             UF_MODL_intersect_objects(face, line, model_mm(0.001), &count, &hits));
    for (int h = 0; h < count; ++h) {
      const double* q = hits[h].point;
      const double v[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const double dist = norm3(v);
      if (!limit.found || dist < limit.nearest) {
        limit.nearest = dist;
        for (int i = 0; i < 3; ++i) limit.point[i] = q[i];
        nearest_face = face;
      }
      if (!limit.found || dist > limit.largest) limit.largest = dist;
      limit.found = true;
    }
    if (hits) UF_free(hits);
  }
  report_uf_error("Failure to delete to body face list", UF_MODL_delete_list(&faces));
  if (nearest_face != NULL_TAG) {
    double uv[2];
    if (!face_parameter(nearest_face, limit.point, uv)) {
      return report_uf_error("Failure to ask face parameter point", UF_ERR_BAD_VALUE);
    }
    double q[3], du[3], dv[3], d2u[3], d2v[3], radii[2];
    status = report_uf_error("Failure to ask face properties",
                             UF_MODL_ask_face_props(nearest_face, uv, q, du, dv, d2u, d2v, limit.normal, radii));
  }
  return status;
}

// The line P + s d met by the plane of a nine-double frame (origin, two
// axes): false when parallel.
bool meet_frame(const double p[3], const double d[3], const double frame[9], double point[3], double normal[3]) {
  cross_product_tol(frame + 3, frame + 6, normal, 1e-12);
  return intersect_line_plane(p, d, frame, normal, point) == 0;
}

// The extrusion's range from the two limits: each limit with an object
// gets the margin on its outer side (the split removes it); a limit
// without one is taken as it is.
void limit_distances(const Limit limits[2], const double p[3], const double d[3], Prism_limits& out) {
  for (int k = 0; k < 2; ++k) {
    const Limit& l = limits[k];
    double margin = 0;
    if (l.object != NULL_TAG) {
      margin = (l.largest - l.nearest) / 2;
      if (margin < model_mm(0.01)) margin = model_mm(50);
    }
    double v[3] = {l.point[0] - p[0], l.point[1] - p[1], l.point[2] - p[2]};
    const double mag = norm3(v);
    if (feat_diags()) log_debug("<FEAT> : Trim Vector : X=%f Y=%f Z=%f : Mag = %f ", v[0], v[1], v[2], mag);
    if (mag > 1e-4) {
      unit3(v);
      const double along = dot3(v, d);
      if (feat_diags()) log_debug("Dot = %f\n", along);
      const double signed_nearest = along > 0 ? l.nearest : -l.nearest;
      out.limits[k] = k == 0 ? signed_nearest - margin : signed_nearest + margin;
    } else {
      if (feat_diags()) log_debug("\n");
      out.limits[k] = k == 0 ? -margin : margin;
    }
  }
}

const char* limit_label(const Limit& l) {
  if (l.object == NULL_TAG) return "Limit";
  if (l.type == GCO_PLANE) return l.face ? "Face - Plane" : "Surface - Plane";
  return l.face ? "Face - Psurf" : "Surface - Psurf";
}

}  // namespace

int analyse_prism_trim_limits(GCO_block_struct* block, int primitive_id, Prism_limits& out) {
  out = Prism_limits{};
  out.limits[0] = -model_mm(5000);
  out.limits[1] = model_mm(5000);
  PLSWP* prism = prism_of(block, primitive_id);
  if (!prism || !prism->finfo) return 0;
  const FEATURE_INFO* finfo = prism->finfo;
  Limit limits[2];
  int n = 0, faces = 0;
  for (int k = 0; k < finfo->nfaces && n < 2; ++k) {
    const int id = finfo->face_ids[k];
    if (id <= 0 || id >= block->num_ents || !block->gco_data[id].header) continue;
    Limit& l = limits[n++];
    l.id = id;
    l.kind = finfo->face_data ? finfo->face_data[k] : 0;
    l.surface = id;
    if (block->gco_data[id].header->entity_type == GCO_FACE) {
      l.face = true;
      ++faces;
      l.surface = static_cast<const FACE*>(block->gco_data[id].entity)->surfid;
    }
    const HEntity_definition* s =
        l.surface > 0 && l.surface < block->num_ents ? &block->gco_data[l.surface] : nullptr;
    l.type = s && s->header ? s->header->entity_type : 0;
  }
  if (feat_diags()) log_debug("<FEAT> : Trim Analysis : %d Faces : %d Surfaces\n", faces, n - faces);
  if (n == 0) return 0;
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    Limit& l = limits[k];
    const HEntity_definition& s = block->gco_data[l.surface];
    int status = 0;
    if (l.type == GCO_PLANE)
      status = create_ug_plane(static_cast<const PLANE*>(s.entity), &l.object);
    else if (l.type == GCO_PSURFACE)
      status = create_ug_bsurface(static_cast<const PSURFACE*>(s.entity), &l.object);
    else {
      if (feat_diags()) log_debug("<FEAT> : Unsuitable surface type %d for trim analysis\n", l.type);
      continue;
    }
    if (status != 0) {
      log_error("ERROR : %d in creation of prism trimming object\n", status);
      return status;
    }
    if (kept != k) std::swap(limits[kept], limits[k]);
    ++kept;
  }
  if (kept == 0) return 0;
  n = kept;
  if (n == 1) limits[1] = Limit{};
  if (feat_diags())
    log_debug("<FEAT> : Trim Objects : %d - %s : %d - %s\n", static_cast<int>(limits[0].object), limit_label(limits[0]),
              static_cast<int>(limits[1].object), limit_label(limits[1]));

  double p[3], d[3] = {prism->direction[0], prism->direction[1], prism->direction[2]};
  if (!sweep_start(block, *prism, p)) return -1;
  UF_CURVE_line_t sweep{};
  for (int i = 0; i < 3; ++i) {
    sweep.start_point[i] = p[i] - model_mm(5000) * d[i];
    sweep.end_point[i] = p[i] + model_mm(5000) * d[i];
  }
  tag_t line = NULL_TAG;
  int status = report_uf_error("Failure to create sweep line", UF_CURVE_create_line(&sweep, &line));
  if (status != 0) return status;
  if (feat_diags())
    log_debug("<FEAT> : Sweep Line Tag %d : Pt. X=%f Y=%f Z=%f : Vec. X=%f Y=%f Z=%f\n", static_cast<int>(line), p[0],
              p[1], p[2], d[0], d[1], d[2]);

  for (int k = 0; k < n; ++k) {
    Limit& l = limits[k];
    if (l.type == GCO_PLANE) {
      // The GCO plane itself is met by the line.
      const PLANE* plane = static_cast<const PLANE*>(block->gco_data[l.surface].entity);
      double normal[3] = {plane->a, plane->b, plane->c};
      unit3(normal);
      if (intersect_line_plane(p, d, plane->org, normal, l.point) != 0) {
        status = report_uf_error("Failure to intersect plane with sweep line", UF_ERR_BAD_VALUE);
      } else {
        const double v[3] = {l.point[0] - p[0], l.point[1] - p[1], l.point[2] - p[2]};
        l.nearest = l.largest = norm3(v);
        l.found = true;
      }
      for (int i = 0; i < 3; ++i) l.normal[i] = normal[i];
    } else {
      status = meet_bsurface(l, line, p);
    }
    if (feat_diags()) {
      log_debug("<FEAT> : Intersection Tag %d : Min dist %f : Max dist %f : Pt. X=%f Y=%f Z=%f \n",
                static_cast<int>(l.object), l.nearest, l.largest, l.point[0], l.point[1], l.point[2]);
      log_debug("<FEAT> : Face Normal : X=%f Y=%f Z=%f \n", l.normal[0], l.normal[1], l.normal[2]);
    }
  }

  if (n == 1) {
    // The missing limit: a limit plane of the record with its length.
    Limit& present = limits[0];
    Limit& other = limits[1];
    double q1[3], n1[3], q2[3], n2[3];
    const bool m1 = meet_frame(p, d, prism->frame1, q1, n1), m2 = meet_frame(p, d, prism->frame2, q2, n2);
    int use = 2;
    if (present.kind >= 3 && present.kind <= 5)
      use = 2;
    else if (present.kind >= 6 && present.kind <= 8)
      use = 1;
    else if (m1 && m2) {
      const double a[3] = {q1[0] - present.point[0], q1[1] - present.point[1], q1[2] - present.point[2]};
      const double b[3] = {q2[0] - present.point[0], q2[1] - present.point[1], q2[2] - present.point[2]};
      use = norm3(a) > norm3(b) ? 1 : 2;
    }
    const double* q = use == 1 ? q1 : q2;
    const double* nn = use == 1 ? n1 : n2;
    const double length = use == 1 ? prism->limit1 : prism->limit2;
    if (use == 1 ? m1 : m2)
      for (int i = 0; i < 3; ++i) other.point[i] = q[i];
    else
      for (int i = 0; i < 3; ++i) other.point[i] = p[i] + length * d[i];
    for (int i = 0; i < 3; ++i) other.normal[i] = nn[i];
    other.nearest = other.largest = std::fabs(length);
    if (feat_diags()) {
      log_debug("<FEAT> : Data from limit : Min dist %f : Max dist %f : Pt. X=%f Y=%f Z=%f \n", other.nearest,
                other.largest, other.point[0], other.point[1], other.point[2]);
      log_debug("<FEAT> : Face Normal : X=%f Y=%f Z=%f \n", other.normal[0], other.normal[1], other.normal[2]);
    }
  }

  double overall[3] = {limits[1].point[0] - limits[0].point[0], limits[1].point[1] - limits[0].point[1],
                       limits[1].point[2] - limits[0].point[2]};
  unit3(overall);
  const double along = dot3(overall, d);
  if (feat_diags())
    log_debug("<FEAT> : Overall Trim Vector : X=%f Y=%f Z=%f : Dot = %f\n", overall[0], overall[1], overall[2], along);
  if (along < 0) std::swap(limits[0], limits[1]);

  limit_distances(limits, p, d, out);
  const double normals[2][3] = {{limits[0].normal[0], limits[0].normal[1], limits[0].normal[2]},
                                {limits[1].normal[0], limits[1].normal[1], limits[1].normal[2]}};
  out.objects[0] = limits[0].object;
  out.objects[1] = limits[1].object;
  trim_directions(d, normals, out.objects, out.directions);

  // A face limit opposite a plane square to the sweep: the contour is moved
  // onto that plane.
  for (int k = 0; k < 2; ++k) {
    const Limit& f = limits[k];
    const Limit& o = limits[1 - k];
    if (!f.face || (o.object != NULL_TAG && o.type != GCO_PLANE) || o.face) continue;
    if (std::fabs(dot3(d, o.normal)) <= 0.99999) continue;
    const double v[3] = {o.point[0] - p[0], o.point[1] - p[1], o.point[2] - p[2]};
    if (norm3(v) <= model_mm(1e-4)) continue;
    if (feat_diags()) log_debug("<FEAT> : Applying translation X=%f, Y=%f, Z=%f to contour curves \n", v[0], v[1], v[2]);
    Gco_transform move = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {v[0], v[1], v[2]}};
    for (const auto& domain : contour_domains(*prism))
      for (int id : domain)
        if (transform_entity(block->gco_data[id], move) != 0) log_error("ERROR : applying transform to contour curve %d\n", id);
    // The contour's plane goes with it, and the range is measured from the
    // moved contour so that the extrusion stays where it was.
    for (int i = 0; i < 3; ++i) prism->contour->plane_axes[i] += v[i];
    out.shift = dot3(v, d);
    out.limits[0] -= out.shift;
    out.limits[1] -= out.shift;
    break;
  }

  const int deleted = report_uf_error("Failure to delete sweep line", UF_OBJ_delete_object(line));
  return status != 0 ? status : deleted;
}

int create_prism_limit_planes(GCO_block_struct* block, int primitive_id, Prism_limits& out) {
  out = Prism_limits{};
  out.limits[0] = -model_mm(5000);
  out.limits[1] = model_mm(5000);
  PLSWP* prism = prism_of(block, primitive_id);
  if (!prism) return -1;
  double p[3], d[3] = {prism->direction[0], prism->direction[1], prism->direction[2]};
  if (!sweep_start(block, *prism, p)) return -1;
  double q[2][3], n[2][3];
  const bool met[2] = {meet_frame(p, d, prism->frame1, q[0], n[0]), meet_frame(p, d, prism->frame2, q[1], n[1])};
  if (!met[0] || !met[1]) return -1;
  int status = report_uf_error("Failure to create non-parallel plane 1", UF_MODL_create_plane(q[0], n[0], &out.objects[0]));
  if (status != 0) return status;
  status = report_uf_error("Failure to create non-parallel plane 2", UF_MODL_create_plane(q[1], n[1], &out.objects[1]));
  if (status != 0) return status;
  double between[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
  unit3(between);
  if (dot3(d, between) < 0) {
    std::swap(out.objects[0], out.objects[1]);
    std::swap(q[0], q[1]);
    std::swap(n[0], n[1]);
  }
  trim_directions(d, n, out.objects, out.directions);
  const double g = model_mm(5000);
  for (int k = 0; k < 2; ++k) {
    double v[3] = {q[k][0] - p[0], q[k][1] - p[1], q[k][2] - p[2]};
    const double l = norm3(v);
    if (l > 1e-4) {
      unit3(v);
      const double s = dot3(v, d) > 0 ? l : -l;
      out.limits[k] = k == 0 ? s - g : s + g;
    } else {
      out.limits[k] = k == 0 ? -g : g;
    }
  }
  return status;
}

namespace {

// The working state of one prism.
struct Prism_work {
  std::vector<std::vector<int>> domains;
  std::vector<std::pair<int, PCURVE*>> pcurves;  // the records before the contour was tidied
  bool all_pcurves = true;
  std::vector<std::vector<tag_t>> curves;  // NX curves per domain
  std::vector<tag_t> all_curves;
  ~Prism_work() {
    for (auto& p : pcurves)
      if (p.second) free_pcurve(&p.second);
  }
};

void free_text(char*& text, bool nx) {
  if (text && nx)
    UF_free(text);
  else if (text)
    std::free(text);
  text = nullptr;
}

// Writes the contour's curves, domain by domain: 0, or -1.
int write_contour(GCO_block_struct* block, const PLSWP& prism, Prism_work& work) {
  work.curves.clear();
  work.all_curves.clear();
  for (const auto& domain : work.domains) {
    std::vector<tag_t> tags;
    if (create_contour_curves_ug(static_cast<int>(domain.size()), domain.data(), block, prism.contour->plane_axes,
                                 tags) != 0)
      return -1;
    work.curves.push_back(tags);
    work.all_curves.insert(work.all_curves.end(), tags.begin(), tags.end());
  }
  return 0;
}

// Deletes extrusions made on their own bodies (a signed one has changed
// its target and stays).
void delete_extrusions(const std::vector<tag_t>& features, int sign, const char* text) {
  if (sign != 0) return;
  for (tag_t f : features) delete_sweep_feature(f, text);
}

}  // namespace

int create_prism_ug(GCO_block_struct* block, int* count, int primitive_id, Csg_operation_row& row, int operand,
                    std::vector<tag_t>& results) {
  results.clear();
  PLSWP* prism = prism_of(block, primitive_id);
  if (!prism || !prism->contour) return -1;
  Prism_limits limits;
  int status = prism->limit_flag == 1 ? analyse_prism_trim_limits(block, primitive_id, limits)
                                      : create_prism_limit_planes(block, primitive_id, limits);
  if (status != 0) return status;

  // The other operand's bodies.
  const int other = 1 - operand;
  std::vector<tag_t> bodies;
  if (row.bodies[other]) {
    int n = 0;
    report_uf_error("Failure to ask body count for trim prism", UF_MODL_ask_list_count(row.bodies[other], &n));
    if (n != 1) log_warning("WARNING : More than one trim body \n");
    for (int k = 0; k < n; ++k) {
      tag_t b = NULL_TAG;
      if (report_uf_error("Failure to ask prism body list item", UF_MODL_ask_list_item(row.bodies[other], k, &b)) == 0)
        bodies.push_back(b);
    }
  }

  // Trimming to the other operand's faces.
  std::vector<tag_t> trim_faces;
  UF_MODL_SWEEP_TRIM_object_t trim{};
  bool trimmed = false;
  int sign = UF_NULLSIGN;
  const FEATURE_INFO* finfo = prism->finfo;
  if (finfo && (finfo->nfaces > 0 || finfo->nextra2 > 0) && !bodies.empty()) {
    int selection = 0;
    std::vector<uf_list_p_t> lists;
    select_feature_faces(block, *count, primitive_id, static_cast<int>(bodies.size()), bodies.data(), &selection,
                         lists);
    if (selection != 3) {
      for (uf_list_p_t list : lists) {
        int n = 0;
        report_uf_error("Failure to ask prism trim body face count", UF_MODL_ask_list_count(list, &n));
        if (feat_diags()) log_debug("<FEAT> : No. of faces in prism trim body = %d\n", n);
        for (int k = 0; k < n; ++k) {
          tag_t f = NULL_TAG;
          report_uf_error("Failure to ask body face list item", UF_MODL_ask_list_item(list, k, &f));
          if (f == NULL_TAG) continue;
          if (feat_diags()) log_debug("<FEAT> : Trim face found tag = %d\n", static_cast<int>(f));
          trim_faces.push_back(f);
        }
      }
    }
    for (uf_list_p_t& list : lists) UF_MODL_delete_list(&list);
    if (!trim_faces.empty()) {
      trim.trim_objects = trim_faces.data();
      trim.trim_count = static_cast<int>(trim_faces.size());
      trim.sign = trim.trim_count == 1 ? UF_MODL_TRIM_TO_FACE
                  : trim.trim_count == 2 ? UF_MODL_TRIM_BETWEEN_FACES
                                         : UF_MODL_TRIM_TO_FACES;
      trimmed = true;
      sign = row.code == 1 ? UF_POSITIVE : row.code == 3 ? UF_NEGATIVE : row.code == 2 ? UF_UNSIGNED : UF_NULLSIGN;
      if (sign != UF_NULLSIGN) row.code = 0;
      limits.objects[0] = limits.objects[1] = NULL_TAG;
    }
  }

  double direction[3] = {prism->direction[0], prism->direction[1], prism->direction[2]};
  double lengths[2] = {prism->limit1, prism->limit2};
  double taper = prism->taper_angle;
  if (!trimmed && limits.objects[0] == NULL_TAG && limits.objects[1] == NULL_TAG) {
    double frame1[9], frame2[9];
    for (int i = 0; i < 9; ++i) {
      frame1[i] = prism->frame1[i];
      frame2[i] = prism->frame2[i];
    }
    const double start = lengths[0];
    orient_prism_sweep(prism->contour->plane_axes, frame1, frame2, direction, lengths);
    if (lengths[0] != start) taper = -taper;
  }

  // The contour tidied, its PCURVE records kept for the B-rep route.
  Prism_work work;
  work.domains = contour_domains(*prism);
  std::vector<int> ids;
  for (const auto& d : work.domains) ids.insert(ids.end(), d.begin(), d.end());
  for (int id : ids) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.header && slot.header->entity_type == GCO_PCURVE && slot.entity) {
      PCURVE* source = static_cast<PCURVE*>(slot.entity);
      work.pcurves.push_back({id, copy_pcurve(&source)});
    } else {
      work.all_pcurves = false;
    }
  }
  if (close_contour(static_cast<int>(ids.size()), ids.data(), block) != 0) {
    log_error("ERROR : in contour curves for prism primitive\n");
    return -1;
  }
  fix_primitive_contour(block, count, primitive_id, feat_diags() ? 1 : 0);
  work.domains = contour_domains(*prism);

  // Curves written with the primitive's sketches are taken as they are.
  write_primitive_sketches(block, *count, primitive_id, static_cast<int>(bodies.size()), bodies.data());
  bool need_curves = false;
  for (const auto& d : work.domains) {
    std::vector<tag_t> tags;
    for (int id : d) {
      const int tg = block->gco_data[id].tg_id;
      if (tg <= 0) need_curves = true;
      tags.push_back(static_cast<tag_t>(tg));
    }
    work.curves.push_back(tags);
    work.all_curves.insert(work.all_curves.end(), tags.begin(), tags.end());
  }

  // The expression texts.
  const bool taper_reversed = taper != 0 && taper != prism->taper_angle;
  char* taper_text = nullptr;
  bool taper_nx = false;
  if (taper_reversed) {
    taper_text = create_multiplied_expression(prism->taper_angle_expr, prism->taper_angle, -1);
    if (taper_text) delete_feature_expression(taper_text);
    taper_nx = taper_text != nullptr;
  }
  if (!taper_text) taper_text = get_feature_expression(prism->taper_angle_expr, taper);
  char* limit_texts[2];
  const char* length_exprs[2] = {prism->limit1_expr, prism->limit2_expr};
  const double record_lengths[2] = {prism->limit1, prism->limit2};
  for (int k = 0; k < 2; ++k) {
    if (limits.objects[k] != NULL_TAG) lengths[k] = limits.limits[k];
    else lengths[k] -= limits.shift;
    limit_texts[k] = get_feature_expression(
        limits.objects[k] == NULL_TAG && lengths[k] == record_lengths[k] ? length_exprs[k] : nullptr, lengths[k]);
  }
  char* offset_texts[2] = {get_feature_expression(prism->offset1_expr, prism->offset1),
                           get_feature_expression(prism->offset2_expr, prism->offset2)};
  // The texts of the second and later domains.
  char* more_taper = get_feature_expression(taper_text, taper);
  char* more_limits[2] = {get_feature_expression(limit_texts[0], lengths[0]),
                          get_feature_expression(limit_texts[1], lengths[1])};
  char* more_offsets[2] = {get_feature_expression(offset_texts[0], prism->offset1),
                           get_feature_expression(offset_texts[1], prism->offset2)};

  const std::size_t ndomains = work.domains.size();
  std::vector<tag_t> features;
  bool sketch_pass = true, failed = false, fall_back = false;
  tag_t sketch = NULL_TAG;
  for (bool again = true; again;) {
    again = false;
    if (need_curves || !sketch_pass) {
      if (write_contour(block, *prism, work) != 0) {
        log_error("ERROR : creating contour for Extruded Solid\n");
        run_error_flag = 1;
        status = -1;
        break;
      }
      if (sketch_pass && create_sketch_from_curves(work.all_curves, prism->contour->plane_axes, &sketch) != 0) {
        log_error("Error creating sketch from curves - using curves\n");
        sketch = NULL_TAG;
      }
    }
    failed = false;
    features.clear();
    for (int attempt = trimmed ? 1 : 3; attempt <= 3; ++attempt) {
      std::vector<tag_t> made;
      int failures = 0;
      for (std::size_t k = 0; k < ndomains; ++k) {
        uf_list_p_t objects = nullptr;
        UF_MODL_create_list(&objects);
        for (tag_t c : work.curves[k]) UF_MODL_put_list_item(objects, c);
        const double region[3] = {0, 0, 0};
        uf_list_p_t list = nullptr;
        const int s = report_uf_error(
            "Creating Extruded Solid",
            UF_MODL_create_extrusion(objects, attempt < 3 ? &trim : nullptr, k == 0 ? taper_text : more_taper,
                                     k == 0 ? limit_texts : more_limits, k == 0 ? offset_texts : more_offsets, region,
                                     false, true, direction, attempt < 3 ? sign : UF_NULLSIGN, &list));
        UF_MODL_delete_list(&objects);
        if (s != 0) {
          ++failures;
          status = s;
          continue;
        }
        int n = 0;
        UF_MODL_ask_list_count(list, &n);
        for (int i = 0; i < n; ++i) {
          tag_t f = NULL_TAG;
          UF_MODL_ask_list_item(list, i, &f);
          if (made.size() < ndomains)
            made.push_back(f);
          else
            log_warning("WARNING : more solids than expected from extrude feature\n");
        }
        UF_MODL_delete_list(&list);
      }
      if (attempt == 2)
        for (double& c : direction) c = -c;
      features = made;
      if (failures == 0) {
        status = 0;
        if (features.size() > 1) log_info("INFO : more than 1 Extruded solid created\n");
        break;
      }
      if (attempt == 1) {
        delete_extrusions(made, sign, "Failure to delete extruded feature");
        features.clear();
        log_warning("WARNING : failure creating trimmed extrude feature\n");
        log_warning("WARNING : retrying with reversed direction\n");
        for (double& c : direction) c = -c;
        continue;
      }
      if (attempt == 2) {
        delete_extrusions(made, sign, "Failure to delete extruded feature");
        features.clear();
        log_warning("WARNING : failure creating trimmed extrude feature\n");
        log_warning("WARNING : retrying without any trimming\n");
        if (sign == UF_POSITIVE) row.code = 1;
        if (sign == UF_NEGATIVE) row.code = 3;
        if (sign == UF_UNSIGNED) row.code = 2;
        sign = UF_NULLSIGN;
        trimmed = false;
        continue;
      }
      run_error_flag = 1;
      failed = true;
    }

    // Solid results only.
    std::vector<tag_t> solids;
    for (tag_t f : features) {
      tag_t body = NULL_TAG;
      int type = 0;
      if (report_uf_error("Failure to ask feature body", UF_MODL_ask_feat_body(f, &body)) != 0) run_error_flag = 1;
      if (report_uf_error("Failure to ask feature body type", UF_MODL_ask_body_type(body, &type)) != 0)
        run_error_flag = 1;
      if (type == UF_MODL_SOLID_BODY) solids.push_back(f);
    }
    if (!features.empty() && (solids.empty() || failed)) {
      log_error("ERROR : Sheet body created as Extruded Feature\n");
      for (tag_t f : features) delete_sweep_feature(f, "Failure to delete sheet body extruded feature");
      features.clear();
      run_error_flag = 1;
      if (sketch_pass && sketch != NULL_TAG) {
        log_info("INFO : Removing sketch and retrying\n");
        report_uf_error("Failure to delete sketch for extruded feature", UF_OBJ_delete_object(sketch));
        sketch = NULL_TAG;
        sketch_pass = false;
        again = true;
        continue;
      }
      if (!work.all_pcurves) {
        status = -1;
        break;
      }
      log_error("ERROR : Parasolid processing will be used for this feature\n");
      fall_back = true;
      break;
    }
    if (failed) {
      if (work.all_pcurves) fall_back = true;
      else status = status != 0 ? status : -1;
      break;
    }
    results = solids;
  }

  if (fall_back) {
    for (auto& p : work.pcurves) {
      HEntity_definition& slot = block->gco_data[p.first];
      free_entity_data(block->gco_data, p.first);
      slot.header->entity_type = GCO_PCURVE;
      slot.entity = p.second;
      p.second = nullptr;
    }
    ENTITY_HEADER* header = block->gco_data[primitive_id].header;
    const char usage = header->usage;
    header->usage = 'n';
    tag_t body = NULL_TAG;
    status = write_solid_ps_ug(block->gco_data, *count, primitive_id, body);
    header->usage = usage;
    if (status == 0 && body != NULL_TAG) {
      results = {body};
      log_info("INFO : Linear sweep solid successfully created via Parasolid\n");
    } else if (status == 0) {
      status = -1;
    }
  }

  for (tag_t c : work.all_curves)
    if (c != NULL_TAG) UF_OBJ_set_blank_status(c, 1);

  if (status == 0 && !fall_back) {
    for (int k = 0; k < 2; ++k) {
      if (limits.objects[k] == NULL_TAG) continue;
      if (feat_diags()) log_debug("<FEAT> : Trim extrude(s) with trim object = %d\n", static_cast<int>(limits.objects[k]));
      std::vector<tag_t> targets, out;
      int type = 0;
      for (tag_t f : results) {
        tag_t body = NULL_TAG;
        UF_MODL_ask_feat_body(f, &body);
        UF_MODL_ask_body_type(body, &type);
        targets.push_back(body);
      }
      std::string name;
      const int s = split_bodies(limits.directions[k] > 0 ? 4 : 5, limits.objects[k], targets, out, name);
      if (s == 0) {
        log_info("INFO : SPLIT%cVE Operation successful - Feature Name %s\n", limits.directions[k] > 0 ? '+' : '-',
                 name.c_str());
      } else {
        log_error("ERROR : Failure to trim extrude %d with trim object = %d\n", type,
                  static_cast<int>(limits.objects[k]));
        status = s;
      }
    }
  }

  free_text(taper_text, taper_nx);
  free_text(more_taper, false);
  for (int k = 0; k < 2; ++k) {
    free_text(limit_texts[k], false);
    free_text(offset_texts[k], false);
    free_text(more_limits[k], false);
    free_text(more_offsets[k], false);
  }
  return status;
}
