// Description of CSG operands and its write-back.
#include "geometry/primitives/csg_operands.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/contour_plane.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns a CSG operand into flat arrays of planes, points, axes, radii and vectors, and writes such
// arrays back into the operand once the caller has adjusted them. Describing branches on the
// entity type and then on the primitive type; B-rep solids go through their planar faces instead.
// The arrays carry no tags, so write-back must consume values in the order in which describing
// appended them. Describing is not read-only: it can move plane and contour origins. Differences
// up to this 1e-10 are still written back, but they are not logged and do not trigger a contour
// refit.
constexpr double CHANGE = 1e-10;
// Below this length a vector counts as having no direction. It is tested before a division by the
// length, and before a primitive's axis or sweep is used.
constexpr double SHORT_AXIS = 1e-6;

// Null means either an empty input or a failed allocation, so the caller has to look at the vector
// to tell them apart. The caller owns the result, which comes from gco_malloc to match the
// gco_free_and_null of the description.
double* copy_values(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  double* out = static_cast<double*>(gco_malloc(values.size() * sizeof(double)));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return out;
}

// What one description gathers before it is stored.
struct Gathered {
  // Flat records of 7, 3, 6, 1 and 3 doubles. store() derives the counts by dividing by these
  // sizes, so values must be appended as whole records.
  std::vector<double> planes, points, axes, radii, vectors;

  // A plane of normal unit(a x b) through p; false when the normal cannot
  // be formed.
  bool plane(const double a[3], const double b[3], const double p[3], double tol) {
    double n[3];
    if (cross_product_tol(a, b, n, tol) != 0) return false;
    // With n = (0, 0, 1) and p = (2, 3, 5) the record is 0, 0, 1, -5, 2, 3, 5. The point is kept
    // beside d because the prism write-back measures its limits from it.
    planes.insert(planes.end(), {n[0], n[1], n[2], -vector_dot(n, p), p[0], p[1], p[2]});
    return true;
  }
  // The axis from `from` to `to` (false, nothing added, when shorter than
  // 1e-6).
  bool axis(const double from[3], const double to[3]) {
    double d[3];
    vec_sub(to, from, d);
    const double length = vector_length(d);
    if (length < SHORT_AXIS) return false;
    axes.insert(axes.end(), {from[0], from[1], from[2], d[0] / length, d[1] / length,
                             d[2] / length});
    return true;
  }
  // Replaces whatever the description held, which is why it must be zero-initialised or already
  // stored before: its old pointers are freed first. The outcome is all or nothing, since one
  // failed copy empties the whole description.
  bool store(Csg_operand_description& d) const {
    free_csg_operand_description(&d);
    d.planes = copy_values(planes);
    d.points = copy_values(points);
    d.axes = copy_values(axes);
    d.radii = copy_values(radii);
    d.vectors = copy_values(vectors);
    // A null array is an error just where there was something to copy; an operand without radii,
    // for instance, legitimately leaves radii null.
    const bool ok = (planes.empty() || d.planes) && (points.empty() || d.points) &&
                    (axes.empty() || d.axes) && (radii.empty() || d.radii) &&
                    (vectors.empty() || d.vectors);
    if (!ok) {
      free_csg_operand_description(&d);
      return false;
    }
    // Counts are set last, once the arrays are known to exist, and they count records: 14 doubles
    // in planes make 2 planes.
    d.nplanes = static_cast<int>(planes.size() / 7);
    d.npoints = static_cast<int>(points.size() / 3);
    d.naxes = static_cast<int>(axes.size() / 6);
    d.nradii = static_cast<int>(radii.size());
    d.nvectors = static_cast<int>(vectors.size() / 3);
    return true;
  }
};

// Compares component by component, not by distance, so a single coordinate off by more than the
// threshold is enough.
bool changed(const double* a, const double* b, int n) {
  for (int k = 0; k < n; ++k)
    if (std::fabs(a[k] - b[k]) > CHANGE) return true;
  return false;
}

// n must not be negative, because the cast would turn it into an enormous length.
std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A plane's frame rebuilt from the normal n and its old u: v' = n x u,
// u' = v' x n.  False when either cross product fails.
bool rebuild_frame(const double n[3], const double u[3], double tol, double new_u[3],
                   double new_v[3]) {
  // The first product gives a v perpendicular to n, and the second, which reads that v, gives u
  // without its part along n. For n = (0, 0, 1) and u = (1, 0, 0.1), v becomes (0, 1, 0) and u
  // becomes (1, 0, 0). The new frame thus stays as close to the old u as the normal allows.
  return cross_product_tol(n, u, new_v, tol) == 0 && cross_product_tol(new_v, n, new_u, tol) == 0;
}

// The plane set to the normal n (with its offset d through the origin),
// its u and v vectors rebuilt within `tol`; a changed vector is logged
// under `label`, the second line indented by `indent`.  False when no frame
// can be rebuilt (the plane is left as it is).
bool reframe_plane(PLANE* plane, const double* n, double tol, const char* label, int indent) {
  // The new vectors go to locals first, so a failed rebuild returns before the plane has been
  // touched.
  double u[3], v[3];
  if (!rebuild_frame(n, plane->uvec, tol, u, v)) return false;
  const double old_u[3] = {plane->uvec[0], plane->uvec[1], plane->uvec[2]};
  const double old_v[3] = {plane->vvec[0], plane->vvec[1], plane->vvec[2]};
  for (int k = 0; k < 3; ++k) {
    plane->uvec[k] = u[k];
    plane->vvec[k] = v[k];
  }
  plane->a = n[0];
  plane->b = n[1];
  plane->c = n[2];
  // The offset comes from the plane's own origin and not from the description's fourth value: the
  // plane turns about its origin, and its equation stays consistent with org.
  plane->d = -vector_dot(n, plane->org);
  const double* olds[2] = {old_u, old_v};
  const double* news[2] = {u, v};
  for (int i = 0; i < 2; ++i) {
    if (!changed(olds[i], news[i], 3)) continue;
    log_info("%s u vector changed from %.10f %.10f %.10f\n", label, olds[i][0], olds[i][1],
             olds[i][2]);
    log_info("%sto   %.10f %.10f %.10f\n", spaces(indent).c_str(), news[i][0], news[i][1],
             news[i][2]);
  }
  return true;
}

// The PLANE rule for an entity or a plane primitive.
int apply_plane(PLANE* plane, const Csg_operand_description& d) {
  // An empty description is not an error, and the entity keeps its plane. Just the first described
  // plane is used here.
  if (d.nplanes < 1 || !d.planes) return 0;
  return reframe_plane(plane, d.planes, 1e-5, "Plane", 23) ? 0 : -1;
}

struct Axis_texts {
  const char* first;  // "... axis pts change from %.10f %.10f %.10f\n"
  int to_indent, and_indent, to2_indent;
};

// The format is passed straight to log_info and must therefore take exactly two doubles, old value
// then new.
void report_radius(const char* format, double old_value, double new_value) {
  if (std::fabs(old_value - new_value) > CHANGE) log_info(format, old_value, new_value);
}

// The cylinder and cone rule: the axis from the description's point along
// its direction by the old length, then the radii.
void apply_axis(PROT* p, const Csg_operand_description& d, const Axis_texts& texts) {
  // Here p->axis is the axis's end point, not a direction, so the direction and length come from
  // subtracting the origin. Both must be read before the loop below overwrites the two points.
  double old_d[3];
  vec_sub(p->axis, p->origin, old_d);
  const double length = vector_length(old_d);
  if (length < SHORT_AXIS || d.naxes < 1 || !d.axes) return;
  const double old_start[3] = {p->origin[0], p->origin[1], p->origin[2]};
  const double old_end[3] = {p->axis[0], p->axis[1], p->axis[2]};
  for (int k = 0; k < 3; ++k) {
    // The described direction has unit length, so scaling by the old length keeps the primitive's
    // height. An axis from (0, 0, 0) to (0, 0, 10), given the point (0, 0, 1) and direction (0, 0,
    // 1), then ends at (0, 0, 11).
    p->origin[k] = d.axes[k];
    p->axis[k] = d.axes[k] + length * d.axes[3 + k];
  }
  // The points are already updated at this stage; the test decides just about the log, where a
  // change at either end prints both.
  if (!changed(old_start, p->origin, 3) && !changed(old_end, p->axis, 3)) return;
  log_info(texts.first, old_start[0], old_start[1], old_start[2]);
  log_info("%sto   %.10f %.10f %.10f\n", spaces(texts.to_indent).c_str(), p->origin[0],
           p->origin[1], p->origin[2]);
  log_info("%sand from %.10f %.10f %.10f\n", spaces(texts.and_indent).c_str(), old_end[0],
           old_end[1], old_end[2]);
  log_info("%sto   %.10f %.10f %.10f\n", spaces(texts.to2_indent).c_str(), p->axis[0],
           p->axis[1], p->axis[2]);
}


// The frame (origin, x, y) of an axis system rebuilt from the normal n and
// its old x, reported as "<name> x vector change from" lines with `indent`
// spaces before the y and z lines, for x then y.  False when the frame
// cannot be formed (nothing changed); *moved tells whether x or y changed.
bool apply_frame(double frame[9], const double n[3], double tol, const char* name, int indent,
                 bool* moved) {
  double x[3], y[3];
  // frame + 3 is the old x and is read here before being replaced. The origin in frame[0..2] is
  // left alone, so the frame turns about it.
  if (!rebuild_frame(n, frame + 3, tol, x, y)) return false;
  const double old_x[3] = {frame[3], frame[4], frame[5]};
  const double old_y[3] = {frame[6], frame[7], frame[8]};
  for (int k = 0; k < 3; ++k) {
    frame[3 + k] = x[k];
    frame[6 + k] = y[k];
  }
  const double* olds[2] = {old_x, old_y};
  const double* news[2] = {x, y};
  const std::string pad = spaces(indent);
  for (int i = 0; i < 2; ++i) {
    // *moved is set but not cleared, so the caller has to start it at false. Smaller changes are
    // stored without setting it, which spares the caller a needless contour refit.
    if (!changed(olds[i], news[i], 3)) continue;
    *moved = true;
    log_info("%s x vector change from %.10f to %.10f\n", name, olds[i][0], news[i][0]);
    log_info("%s%.10f to %.10f\n", pad.c_str(), olds[i][1], news[i][1]);
    log_info("%s%.10f to %.10f\n", pad.c_str(), olds[i][2], news[i][2]);
  }
  return true;
}

// A vector of the old length along the described unit direction, reported
// as "<name> vector change from" lines.
void apply_vector(double v[3], const double unit[3], const char* name, int indent) {
  // The length is taken before the vector is overwritten, and `unit` must really have unit length
  // or the vector would be rescaled. A prism keeps its sweep length this way while its direction
  // is aligned.
  const double length = vector_length(v);
  const double old[3] = {v[0], v[1], v[2]};
  for (int k = 0; k < 3; ++k) v[k] = length * unit[k];
  if (!changed(old, v, 3)) return;
  const std::string pad = spaces(indent);
  log_info("%s vector change from %.10f to %.10f\n", name, old[0], v[0]);
  log_info("%s%.10f to %.10f\n", pad.c_str(), old[1], v[1]);
  log_info("%s%.10f to %.10f\n", pad.c_str(), old[2], v[2]);
}

// The contour curves of a primitive moved into its plane after its frame
// changed; a failure is reported and recorded in the run's error flag.
void refit_contour(GCO_block_struct* block, int psol_id, const char* message) {
  // A failure does not reach the caller as a return code: the write-back still returns 0, and
  // run_error_flag is what records it.
  if (primitive_contour_to_plane(block, psol_id) != 0) {
    log_error(own_text, message);
    run_error_flag = 1;
  }
}

std::vector<int> contour_curve_ids(const CONT_DEF* contour) {
  // The ids keep the order of contour solids, then domains, then curves, repeats included. The
  // vase case depends on this order, because it takes the profile's start from the first id.
  std::vector<int> ids;
  for (int s = 0; contour && contour->csols && s < contour->ncsols; ++s) {
    const CONT_SOL* sol = contour->csols[s];
    for (int d = 0; sol && sol->doms && d < sol->ndoms; ++d) {
      const CONT_DOM* dom = sol->doms[d];
      if (dom && dom->curve_ids) ids.insert(ids.end(), dom->curve_ids, dom->curve_ids + dom->ncurves);
    }
  }
  return ids;
}

// A contour's plane origin moved to the contour's centre when it lies
// farther from it than five times the contour's size.
void centre_contour_origin(GCO_block_struct* block, int psol_id, double origin[3]) {
  double centre[3], size = 0;
  if (primitive_contour_centre(block, psol_id, centre, &size) != 0) {
    log_error("Error in evaluation of prism contour centre\n");
    run_error_flag = 1;
    return;
  }
  // For a contour of size 2, an origin 11 away is moved and one exactly 10 away is kept. Only the
  // three origin values change, so the plane's x and y vectors stay valid.
  if (point_distance(origin, centre) > 5 * size)
    for (int k = 0; k < 3; ++k) origin[k] = centre[k];
}

// The slot's record when the slot holds that type.
template <class T>
T* record_of(GCO_block_struct* block, int id, int type) {
  // The cast below is unchecked, so the caller must pair T with the matching type code. An
  // out-of-range id, an empty slot or another type gives null, which lets callers probe an id for
  // several types in turn.
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return static_cast<T*>(slot.entity);
}

// The faces of a B-rep solid in face-list order, with their planes.
struct Planar_face {
  FACE* face;
  PLANE* plane;
  int id;  // the face's
};
std::vector<Planar_face> planar_faces(GCO_block_struct* block, int solid_id) {
  std::vector<Planar_face> out;
  // Closed and open solids share the BREPSOL record and differ in their type code, hence the
  // second try.
  const BREPSOL* solid = record_of<BREPSOL>(block, solid_id, GCO_BREPSOL);
  if (!solid) solid = record_of<BREPSOL>(block, solid_id, GCO_OPENSOL);
  if (!solid || !solid->faceid) return out;
  // faceid runs on through all shells, so the loop bound is the sum of the per-shell face counts.
  const int n = sum_counts(solid->nfaces, solid->nshells);
  for (int f = 0; f < n; ++f) {
    FACE* face = record_of<FACE>(block, solid->faceid[f], GCO_FACE);
    if (!face) continue;
    PLANE* plane = record_of<PLANE>(block, face->surfid, GCO_PLANE);
    // Non-planar faces take no place in the sequence. With faces plane, cylinder, plane,
    // description planes 0 and 1 belong to faces 0 and 2. Measuring and applying both use this
    // list, which is what keeps their numbering in step.
    if (plane) out.push_back({face, plane, solid->faceid[f]});
  }
  return out;
}

// A PSURFACE (or the PSURFACE of a FACE) cleaned of pole noise at 1e-6.
void snap_projected_surface(GCO_block_struct* block, int id) {
  // A face id is first exchanged for its surface's id; an id that then names no PSURFACE is
  // silently ignored.
  if (const FACE* face = record_of<FACE>(block, id, GCO_FACE)) id = face->surfid;
  if (PSURFACE* surface = record_of<PSURFACE>(block, id, GCO_PSURFACE))
    snap_psurface_poles(surface, 1e-6);
}

int apply_brep(GCO_block_struct* block, int solid_id, const Csg_operand_description& d) {
  // Each planar face, in face-list order, takes the next description plane.
  int next = 0;
  for (const Planar_face& pf : planar_faces(block, solid_id)) {
    // With fewer described planes than planar faces, the remaining faces keep their planes.
    if (next >= d.nplanes || !d.planes) break;
    // An error stops at once: faces handled earlier keep their new planes, and the degenerate
    // sides below are not treated.
    if (!reframe_plane(pf.plane, d.planes + 7 * next++, 1e-4, "Brep Plane", 28)) return -1;
  }
  // Degenerate sides of the solid's free-form faces made exact.
  const BREPSOL* solid = record_of<BREPSOL>(block, solid_id, GCO_BREPSOL);
  if (!solid) solid = record_of<BREPSOL>(block, solid_id, GCO_OPENSOL);
  const int n = solid ? sum_counts(solid->nfaces, solid->nshells) : 0;
  for (int f = 0; solid && solid->faceid && f < n; ++f) {
    const FACE* face = record_of<FACE>(block, solid->faceid[f], GCO_FACE);
    if (!face) continue;
    PSURFACE* surface = record_of<PSURFACE>(block, face->surfid, GCO_PSURFACE);
    if (!surface) continue;
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 1, 1};
    // Reports which u and v sides have shrunk to a point within 1e-4. Just those sides are
    // collapsed, so that their poles agree exactly instead of nearly.
    get_gco_surface_uv_range_tol(block, face->surfid, 1e-4, &udegen, &vdegen, box);
    if (udegen != 0 || vdegen != 0) collapse_psurface_edge(surface, udegen, vdegen);
  }
  return 0;
}

}  // namespace

int measure_brep_operand_planes(GCO_block_struct* block, int solid_id,
                                Csg_operand_description* descriptions, int index) {
  // The caller must also supply more than `index` entries, since the array's length is not known
  // here.
  if (!descriptions || index < 0) return -1;
  std::vector<double> planes;
  int result = 0;
  for (const Planar_face& pf : planar_faces(block, solid_id)) {
    PLANE* plane = pf.plane;
    double n[3];
    // The normal is taken from u x v and not from the stored a, b, c. On failure the loop stops,
    // yet the planes measured so far are still stored and -1 is returned.
    if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-5) != 0) {
      result = -1;
      break;
    }
    // A face with its (u, v) curves (made when it has none): its box's
    // centre stands for a plane origin lying far from the face.
    const int uses = sum_counts(pf.face->nedges, pf.face->ndom);
    // A lambda because it is asked twice: before and again after make_face_curvelist, which may
    // have filled the missing entries. A face without edge uses counts as having no curves.
    auto all_curves = [&] {
      for (int k = 0; k < uses; ++k)
        if (!pf.face->edgecurve || !pf.face->edgecurve[k]) return false;
      return uses > 0;
    };
    // Past this line, `curves` being true guarantees a non-null curve for each use, and the loops
    // below dereference them on that strength.
    bool curves = all_curves() || (pf.face->edgecurve && uses > 0 && make_face_curvelist(block, pf.id) == 0 &&
                                   all_curves());
    // An inverted infinite box is the neutral start for fmin and fmax. If no curve contributes it
    // stays inverted, and the test after the loop then rejects it.
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int k = 0; curves && k < uses; ++k) {
      double b[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      edge_curve_uv_box(pf.face->edgecurve[k], b);
      box[0] = std::fmin(box[0], b[0]);
      box[1] = std::fmin(box[1], b[1]);
      box[2] = std::fmax(box[2], b[2]);
      box[3] = std::fmax(box[3], b[3]);
    }
    if (curves && box[0] <= box[2] && box[1] <= box[3]) {
      const double um = 0.5 * (box[0] + box[2]), vm = 0.5 * (box[1] + box[3]);
      const double diagonal = std::hypot(box[2] - box[0], box[3] - box[1]);
      double centre[3];
      // The centre is computed from the plane's own origin and vectors, so it lies in the plane,
      // and moving the origin there shifts the plane within itself.
      for (int k = 0; k < 3; ++k) centre[k] = plane->org[k] + um * plane->uvec[k] + vm * plane->vvec[k];
      // With unit u and v vectors and a box of u 100 to 102 and v 0 to 0, the diagonal is 2 and
      // the centre is 101 from the origin. That exceeds 10, so the origin moves.
      if (point_distance(plane->org, centre) > 5 * diagonal) {
        for (int k = 0; k < 3; ++k) plane->org[k] = centre[k];
        plane->d = -(plane->a * centre[0] + plane->b * centre[1] + plane->c * centre[2]);
        // The face's (u, v) curves follow the origin's move, and are then
        // made again in the plane's new frame (a use whose curve cannot be
        // made keeps its moved one).
        for (int k = 0; k < uses; ++k) {
          // Parameters count from the origin, so they must drop by what the origin gained: after a
          // move of 101 along u, the point at u = 102 is at u = 1 and stays put in space. The
          // cached evaluation belongs to the old parameters and has to go as well.
          pf.face->edgecurve[k]->origin[0] -= um;
          pf.face->edgecurve[k]->origin[1] -= vm;
          free_pcurve_cache(&pf.face->edgecurve[k]->cache);
        }
        make_face_curvelist(block, pf.id);
      }
    }
    const double* o = plane->org;
    // Appended after any move of the origin, so the described point and offset match the plane as
    // it now stands.
    planes.insert(planes.end(), {n[0], n[1], n[2], -vector_dot(n, o), o[0], o[1], o[2]});
  }
  Csg_operand_description& d = descriptions[index];
  // Just the planes are replaced; the other arrays of this description are left as they were. The
  // count is zeroed first so that a failed copy leaves no count without an array.
  gco_free_and_null(d.planes);
  d.nplanes = 0;
  if (!planes.empty()) {
    d.planes = copy_values(planes);
    if (!d.planes) return -1;
    d.nplanes = static_cast<int>(planes.size() / 7);
  }
  return result;
}

void snap_psurface_poles(PSURFACE* surface, double t) {
  // The surface needs at least one row and one column, since the corner poles are read
  // unconditionally.
  if (!surface || !surface->rows || surface->nrows < 1 || surface->ncols < 1) return;
  const int nr = surface->nrows, nc = surface->ncols;
  // Each of the first three values of a pole is snapped on its own, so a pole may take its x from
  // one neighbour and keep its own y.
  for (int c = 0; c < 3; ++c) {
    auto at = [&](int r, int k) -> double& { return surface->rows[r][k][c]; };
    auto near = [t](double a, double b) { return std::fabs(a - b) <= t; };
    // Corners.
    if (near(at(0, 0), 0)) at(0, 0) = 0;
    // These corners prefer the first corner's value, which has already been snapped to zero if
    // close, and try zero just after that. With t = 1e-6 and a first corner of 5, a corner at
    // 5.0000005 becomes exactly 5.
    for (double* corner : {&at(nr - 1, 0), &at(0, nc - 1)}) {
      if (near(*corner, at(0, 0)))
        *corner = at(0, 0);
      else if (near(*corner, 0))
        *corner = 0;
    }
    // Handled last because it compares with the other corners, which must have their final values
    // by now.
    double& last = at(nr - 1, nc - 1);
    if (near(last, at(0, nc - 1)))
      last = at(0, nc - 1);
    else if (near(last, at(nr - 1, 0)))
      last = at(nr - 1, 0);
    else if (near(last, at(0, 0)))
      last = at(0, 0);
    else if (near(last, 0))
      last = 0;
    // The first row, then the first column: runs from both ends.
    auto snap_line = [&](int n, auto value) {
      // Poles are compared with the end pole itself and not with their neighbour, so small steps
      // cannot add up to a large shift. The values 0, 3e-7, 2, 5.0000004, 5 become 0, 0, 2, 5, 5.
      int i = 1;
      for (; i < n; ++i) {
        if (!near(value(i), value(0))) break;
        value(i) = value(0);
      }
      // The whole line already equals its first pole, so nothing remains for the run from the far
      // end.
      if (i >= n) return;
      // Runs back from the far end and stops at i, so that it does not overwrite poles the first
      // run has claimed.
      for (int j = n - 2; j > i - 1 && j > 0; --j) {
        if (!near(value(j), value(n - 1))) break;
        value(j) = value(n - 1);
      }
    };
    // The corners have to be final before this point, because both runs copy from the ends of the
    // line.
    snap_line(nc, [&](int k) -> double& { return at(0, k); });
    snap_line(nr, [&](int r) -> double& { return at(r, 0); });
    // Every further row and column against its first pole.
    for (int r = 1; r < nr; ++r)
      for (int k = 1; k < nc && near(at(r, k), at(r, 0)); ++k) at(r, k) = at(r, 0);
    // Columns follow rows, so a pole still close to its column's first pole ends with that value
    // even if the row pass had set it. As with the rows, a run ends at the first pole that is too
    // far away.
    for (int k = 1; k < nc; ++k)
      for (int r = 1; r < nr && near(at(r, k), at(0, k)); ++r) at(r, k) = at(0, k);
  }
  // The cache was derived from the old poles and would no longer match them.
  free_psurface_cache(&surface->cache);
}

namespace {

const HEntity_definition* slot_of(GCO_block_struct* block, int id) {
  // Unlike record_of, this accepts any type but insists on a record being present, so callers may
  // read the header and cast the entity without further checks.
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return nullptr;
  return &slot;
}

}  // namespace

int describe_csg_operand(GCO_block_struct* block, int operand_id,
                         Csg_operand_description* descriptions, int index) {
  if (!descriptions || index < 0) return -1;
  const HEntity_definition* slot = slot_of(block, operand_id);
  // An empty or invalid slot counts as success, and descriptions[index] is then left unchanged
  // rather than emptied.
  if (!slot) return 0;
  const int type = gco_dispatch_type(slot->header->entity_type);
  if (type == GCO_BREPSOL || type == GCO_OPENSOL)
    return measure_brep_operand_planes(block, operand_id, descriptions, index);
  Gathered g;
  int result = 0;
  // The prism limits are filtered with this value, and the write-back must compute it in the same
  // way or it would pair limits with the wrong planes. A setting of zero or less counts as 1.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  if (type == GCO_PLANE) {
    const PLANE* plane = static_cast<const PLANE*>(slot->entity);
    if (!g.plane(plane->uvec, plane->vvec, plane->org, 1e-5)) result = -1;
  } else if (type == GCO_PRIMSOL) {
    PRIMSOL* psol = static_cast<PRIMSOL*>(slot->entity);
    if (psol->prim_type == PSOL_VOLUME)
      return measure_brep_operand_planes(block, psol->solid_id, descriptions, index);
    // Without a primitive an empty description is stored, which also releases what the entry held
    // before.
    if (!psol->primitive) return g.store(descriptions[index]) ? 0 : -1;
    switch (psol->prim_type) {
      case PSOL_SPHERE: {
        const PROT* p = static_cast<const PROT*>(psol->primitive);
        g.points.insert(g.points.end(), p->origin, p->origin + 3);
        break;
      }
      case PSOL_PPIPED: {
        const PPIPD* p = static_cast<const PPIPD*>(psol->primitive);
        const double* axes[3] = {p->x_axis, p->y_axis, p->z_axis};
        // Pairs: X x Y, Y x Z, Z x X, each through the origin and through
        // the origin moved along the third edge by its length.
        for (int k = 0; k < 3 && result == 0; ++k) {
          const double* a = axes[k];
          const double* b = axes[(k + 1) % 3];
          // The axis outside the pair: for k = 0, 1, 2 the pairs are XY, YZ, ZX and the third axes
          // Z, X, Y.
          const int far_axis = (k + 2) % 3;
          double far[3];
          for (int m = 0; m < 3; ++m)
            far[m] = p->origin[m] + p->lengths[far_axis] * axes[far_axis][m];
          // Each pair adds the near plane and then the far one, both with the same normal
          // direction, so a complete primitive gives six planes. A failed normal ends the loop and
          // keeps the planes of earlier pairs.
          if (!g.plane(a, b, p->origin, 1e-5) || !g.plane(a, b, far, 1e-5)) result = -1;
        }
        for (const double* a : axes) g.vectors.insert(g.vectors.end(), a, a + 3);
        break;
      }
      case PSOL_CYLINDER: {
        const PROT* p = static_cast<const PROT*>(psol->primitive);
        // Without a usable axis the radii are left out too, and the description stays empty.
        if (!g.axis(p->origin, p->axis)) break;
        // value2 comes first and value1, the inner radius, follows just when it exceeds 1e-5. A
        // solid cylinder thus yields one radius, and the write-back then leaves value1 alone. The
        // cone below uses the opposite order.
        g.radii.push_back(p->value2);
        if (p->value1 > 1e-5) g.radii.push_back(p->value1);
        break;
      }
      case PSOL_CONE: {
        const PROT* p = static_cast<const PROT*>(psol->primitive);
        if (!g.axis(p->origin, p->axis)) break;
        g.radii.insert(g.radii.end(), {p->value1, p->value2});
        break;
      }
      case PSOL_TORUS: {
        const PROT* p = static_cast<const PROT*>(psol->primitive);
        if (!g.axis(p->origin, p->axis)) break;
        g.radii.push_back(p->value1);
        break;
      }
      case PSOL_VASE: {
        const PRSWP* p = static_cast<const PRSWP*>(psol->primitive);
        if (!p->contour || vector_length(p->axis_dir) < SHORT_AXIS) break;
        // Nine values: the origin, then x at +3, then y at +6.
        const double* frame = p->contour->plane_axes;
        if (!g.plane(frame + 3, frame + 6, frame, 1e-4)) break;
        double to[3];
        for (int k = 0; k < 3; ++k) to[k] = p->axis_point[k] + p->axis_dir[k];
        g.axis(p->axis_point, to);
        // Points into g.axes at the axis just added. No further axis may be appended while the
        // lambda below uses it, because the vector could reallocate.
        const double* a = &g.axes[g.axes.size() - 6];
        // The distance from the axis of the profile's start and of the end
        // of each of its curves.
        auto radius = [&](const double q[3]) {
          double foot[3], t = 0, distance = 0;
          point_ray_deviation(a, a + 3, q, 3, foot, &t, &distance);
          g.radii.push_back(distance);
        };
        const std::vector<int> ids = contour_curve_ids(p->contour);
        for (std::size_t i = 0; i < ids.size(); ++i) {
          double ends[6];
          // A curve that cannot be evaluated adds no radius. Otherwise n curves give n + 1 radii:
          // the start of the first curve, then the end of each, so 3 curves give 4.
          if (eval_gco_curve_ends(block, ids[i], ends) != 0) continue;
          if (i == 0) radius(ends);
          radius(ends + 3);
        }
        break;
      }
      case PSOL_PRISM: {
        PLSWP* p = static_cast<PLSWP*>(psol->primitive);
        if (!p->contour || vector_length(p->direction) < SHORT_AXIS) break;
        double* frame = p->contour->plane_axes;
        double n[3];
        if (cross_product_tol(frame + 3, frame + 6, n, 1e-4) != 0) break;
        // The origin must move before any plane is recorded, because the planes below and the
        // limit points all start from it. This changes the operand itself, after its frame has
        // proved usable.
        centre_contour_origin(block, operand_id, frame);
        // A normalised copy, so the primitive's direction keeps its own length.
        double sweep[3] = {p->direction[0], p->direction[1], p->direction[2]};
        normalise_vector(sweep);
        // The contour's plane has to be the first one recorded: the write-back reads plane 0 for
        // the contour and starts the limits at plane 1.
        g.plane(frame + 3, frame + 6, frame, 1e-4);
        // With limit_flag 1 the ends are distances along the sweep from the contour plane;
        // otherwise each end has its own frame of origin, x and y.
        if (p->limit_flag == 1) {
          for (double limit : {p->limit1, p->limit2}) {
            // Such a limit lies on the contour plane, which is already recorded. The write-back
            // repeats this exact test, and the two must stay alike to keep the plane numbers
            // aligned. With units = 1000 the threshold is 1e-7.
            if (std::fabs(limit) <= 1e-4 / units) continue;
            double q[3];
            for (int k = 0; k < 3; ++k) q[k] = frame[k] + limit * sweep[k];
            g.plane(frame + 3, frame + 6, q, 1e-4);
          }
        } else {
          for (const double* limit : {p->frame1, p->frame2})
            if (!g.plane(limit + 3, limit + 6, limit, 1e-4)) break;
        }
        const std::vector<int> ids = contour_curve_ids(p->contour);
        for (int id : ids) {
          // A string is taken as the straight line from the first to the last point of its first
          // section; a string whose ends give no direction is passed over.
          if (const STRING* line = record_of<STRING>(block, id, GCO_STRING)) {
            if (line->nsections < 1 || !line->sections || line->sections[0].npoints < 2) continue;
            const GCO_XYZ& a = line->sections[0].points[0];
            const GCO_XYZ& b = line->sections[0].points[line->sections[0].npoints - 1];
            double dir[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
            if (normalise_vector(dir) != 0) continue;
            const double first[3] = {a.x, a.y, a.z};
            // The side wall swept by the string: it contains both the sweep and the string's
            // direction. These planes come after the contour's and the limits', so they do not
            // disturb the numbering used there.
            g.plane(sweep, dir, first, 1e-4);  // parallel strings are skipped
          }
        }
        double contour_normal[3];
        // An arc swept along its plane's normal makes a circular cylinder with a meaningful axis
        // and radius; a slanted sweep does not, so its arcs are left out.
        if (cross_product_tol(frame + 3, frame + 6, contour_normal, 1e-4) == 0 &&
            std::fabs(vector_dot(p->direction, contour_normal) - 1) < 0.005) {
          for (int id : ids) {
            const CONIC* arc = record_of<CONIC>(block, id, GCO_CONIC);
            if (!arc || arc->type != 'a') continue;
            double centre[3], normal[3];
            for (int r = 0; r < 3; ++r) {
              // The centre is stored in the arc's own rotated coordinates, and multiplying by
              // orient brings it into model space. The third column is the image of (0, 0, 1), the
              // arc's normal. With an identity orient, a vertex of (1, 2, 3) gives that same
              // centre and the normal (0, 0, 1).
              centre[r] = arc->orient[r][0] * arc->vertex.x + arc->orient[r][1] * arc->vertex.y +
                          arc->orient[r][2] * arc->vertex.z;
              normal[r] = arc->orient[r][2];
            }
            // Axis and radius are appended together, so in a prism's description axis i and radius
            // i belong to the same arc.
            g.axes.insert(g.axes.end(), {centre[0], centre[1], centre[2], normal[0], normal[1],
                                         normal[2]});
            g.radii.push_back(arc->hmajor);
          }
        }
        // Stored with unit length, as apply_vector expects when it scales the direction back to
        // its old length.
        g.vectors.insert(g.vectors.end(), sweep, sweep + 3);
        break;
      }
      case PSOL_PYRAMID: {
        PRMD* p = static_cast<PRMD*>(psol->primitive);
        double* frame = p->contour_axes;
        double n[3];
        if (cross_product_tol(frame + 3, frame + 6, n, 1e-5) != 0) break;
        // As for the prism, the origin is centred before the plane is recorded, so that the
        // recorded point is the new one.
        centre_contour_origin(block, operand_id, frame);
        g.plane(frame + 3, frame + 6, frame, 1e-5);
        break;
      }
      case PSOL_PLANE: {
        const PLANE* plane = static_cast<const PLANE*>(psol->primitive);
        if (!g.plane(plane->uvec, plane->vvec, plane->org, 1e-5)) result = -1;
        break;
      }
      case PSOL_PROJECT: {
        const PPROJ* p = static_cast<const PPROJ*>(psol->primitive);
        double unit[3] = {p->direction[0], p->direction[1], p->direction[2]};
        // A direction too short to normalise leaves the description empty. The vector is added
        // after the plane succeeds, so the two are present together or not at all.
        if (vector_length(unit) < SHORT_AXIS || normalise_vector(unit) != 0) break;
        if (!g.plane(p->axes + 3, p->axes + 6, p->axes, 1e-4)) break;
        g.vectors.insert(g.vectors.end(), unit, unit + 3);
        break;
      }
      default:
        break;
    }
  }
  // Reached after failures as well: what was gathered up to that point replaces the old
  // description, and the error is reported through the result.
  if (!g.store(descriptions[index])) return -1;
  return result;
}

int apply_csg_operand_description(GCO_block_struct* block, int operand_id,
                                  Csg_operand_description* descriptions, int index) {
  if (!descriptions || index < 0) return -1;
  const HEntity_definition* slot = slot_of(block, operand_id);
  if (!slot) return 0;
  const Csg_operand_description& d = descriptions[index];
  const int type = gco_dispatch_type(slot->header->entity_type);
  if (type == GCO_PLANE) return apply_plane(static_cast<PLANE*>(slot->entity), d);
  if (type == GCO_BREPSOL || type == GCO_OPENSOL) return apply_brep(block, operand_id, d);
  if (type != GCO_PRIMSOL) return 0;
  PRIMSOL* psol = static_cast<PRIMSOL*>(slot->entity);
  // An unknown primitive type is logged but still returns 0, so it does not count as a failure for
  // the caller.
  if (psol->prim_type < 1 || psol->prim_type > 15) {
    log_error("unknown type %d  %d\n", psol->prim_type, operand_id);
    return 0;
  }
  if (psol->prim_type == PSOL_VOLUME) return apply_brep(block, psol->solid_id, d);
  if (!psol->primitive) return 0;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  switch (psol->prim_type) {
    case PSOL_PLANE:
      return apply_plane(static_cast<PLANE*>(psol->primitive), d);
    case PSOL_CYLINDER: {
      PROT* p = static_cast<PROT*>(psol->primitive);
      // The axis and the radii are applied independently: an axis left alone for being too short
      // does not stop the radii below from being written.
      apply_axis(p, d, {"Cylinder axis pts change from %.10f %.10f %.10f\n", 25, 29, 33});
      if (d.nradii >= 1 && d.radii) {
        const double old_radius = p->value2;
        p->value2 = d.radii[0];
        report_radius("Cylinder radius changed from %.10f to %.10f\n", old_radius, p->value2);
      }
      // Follows the order of describing: the second radius exists just for a hollow cylinder, so a
      // solid one keeps its value1.
      if (d.nradii >= 2 && d.radii) {
        const double old_inner = p->value1;
        p->value1 = d.radii[1];
        report_radius("Cylinder inner radius changed from %.10f to %.10f\n", old_inner,
                      p->value1);
      }
      return 0;
    }
    case PSOL_CONE: {
      PROT* p = static_cast<PROT*>(psol->primitive);
      apply_axis(p, d, {"Cone axis pts change from %.10f %.10f %.10f\n", 21, 17, 21});
      // Both radii or neither, since describing a cone records them as a pair.
      if (d.nradii >= 2 && d.radii) {
        const double old1 = p->value1, old2 = p->value2;
        p->value1 = d.radii[0];
        p->value2 = d.radii[1];
        report_radius("Cone radius 1 changed from %.10f to %.10f\n", old1, p->value1);
        report_radius("Cone radius 2 changed from %.10f to %.10f\n", old2, p->value2);
      }
      return 0;
    }
    case PSOL_VASE: {
      PRSWP* p = static_cast<PRSWP*>(psol->primitive);
      if (vector_length(p->axis_dir) < SHORT_AXIS || !p->contour) return 0;
      if (d.naxes >= 1 && d.axes) {
        const double old_point[3] = {p->axis_point[0], p->axis_point[1], p->axis_point[2]};
        for (int k = 0; k < 3; ++k) p->axis_point[k] = d.axes[k];
        if (changed(old_point, p->axis_point, 3)) {
          log_info("Rotational sweep sol axis pt changed from %.10f %.10f %.10f\n", old_point[0],
                   old_point[1], old_point[2]);
          log_info("%sto   %.10f %.10f %.10f\n", spaces(37).c_str(), p->axis_point[0],
                   p->axis_point[1], p->axis_point[2]);
        }
        const double old_dir[3] = {p->axis_dir[0], p->axis_dir[1], p->axis_dir[2]};
        // Taken before the loop overwrites the direction; the described axis carries unit length,
        // and this restores the original one.
        const double length = vector_length(p->axis_dir);
        for (int k = 0; k < 3; ++k) p->axis_dir[k] = length * d.axes[3 + k];
        if (changed(old_dir, p->axis_dir, 3)) {
          log_info("Rotational sweep sol vector changed from %.10f %.10f %.10f\n", old_dir[0],
                   old_dir[1], old_dir[2]);
          log_info("%sto   %.10f %.10f %.10f\n", spaces(36).c_str(), p->axis_dir[0],
                   p->axis_dir[1], p->axis_dir[2]);
        }
      }
      if (d.nplanes < 1 || !d.planes) return 0;
      bool moved = false;
      // A frame that cannot be rebuilt still returns 0, and the axis changes made above remain in
      // place.
      if (!apply_frame(p->contour->plane_axes, d.planes, 1e-4, "Vase plane", 32, &moved)) return 0;
      if (moved) refit_contour(block, operand_id, "Error in fixing of vase contour curves to plane\n");
      return 0;
    }
    case PSOL_PRISM: {
      PLSWP* p = static_cast<PLSWP*>(psol->primitive);
      if (vector_length(p->direction) < SHORT_AXIS || !p->contour) return 0;
      // Has to come before the limits are handled, because they are distances along the sweep and
      // need its new direction.
      if (d.nvectors >= 1 && d.vectors) apply_vector(p->direction, d.vectors, "Prism", 25);
      if (d.nplanes < 1 || !d.planes) return 0;
      double* frame = p->contour->plane_axes;
      bool moved = false;
      // Without a contour frame the limits are skipped too, since they are measured from that
      // frame.
      if (!apply_frame(frame, d.planes, 1e-4, "Prism plane", 33, &moved)) return 0;
      if (moved)
        refit_contour(block, operand_id, "Error in fixing of prism contour curves to plane\n");
      double sweep[3] = {p->direction[0], p->direction[1], p->direction[2]};
      normalise_vector(sweep);
      int next = 1;  // the description plane after the contour's
      if (p->limit_flag == 1) {
        for (double* limit : {&p->limit1, &p->limit2}) {
          if (std::fabs(*limit) <= 1e-4 / units) continue;
          if (next >= d.nplanes) break;
          // The plane is used up even when the limit turns out to need no correction; otherwise
          // the second limit would be matched with the first one's plane.
          const double* m = d.planes + 7 * next++;
          const double* point = m + 4;
          double q[3], rel[3];
          for (int k = 0; k < 3; ++k) q[k] = frame[k] + *limit * sweep[k];
          vec_sub(q, point, rel);
          // The signed distance of the limit point from the described plane, while `along` is how
          // much that distance changes per unit of sweep. For the plane z = 10, a sweep along z
          // and a limit of 10.002, delta is 0.002 and along is 1, giving 10. With along = 0.5 the
          // same delta would take off 0.004.
          const double delta = vector_dot(rel, m);
          const double along = vector_dot(m, sweep);
          // Tiny differences are left as noise. A sweep running nearly within the plane is
          // refused, because dividing by a small `along` would throw the limit far away.
          if (std::fabs(delta) > 1e-9 && std::fabs(along) > 0.1) {
            const double old = *limit;
            *limit -= delta / along;
            log_info("Offset plane start distance change from %.10f\n", old);
            log_info("to %.10f\n", *limit);
          }
        }
      } else {
        for (double* limit : {p->frame1, p->frame2}) {
          if (next >= d.nplanes) break;
          bool limit_moved = false;
          // The limit frames carry no contour curves, so limit_moved needs no follow-up. A failure
          // on the second frame leaves the first one already changed.
          if (!apply_frame(limit, d.planes + 7 * next++, 1e-4, "Prism plane", 33, &limit_moved))
            return 0;
        }
      }
      return 0;
    }
    case PSOL_PYRAMID: {
      PRMD* p = static_cast<PRMD*>(psol->primitive);
      if (d.nplanes < 1 || !d.planes) return 0;
      bool moved = false;
      // The frame turns in place, and the contour curves must then be refitted or they would lie
      // outside the new plane.
      if (!apply_frame(p->contour_axes, d.planes, 1e-4, "Pyramid plane", 35, &moved)) return 0;
      if (moved)
        refit_contour(block, operand_id, "Error in fixing of pyramid contour curves to plane\n");
      return 0;
    }
    case PSOL_PROJECT: {
      PPROJ* p = static_cast<PPROJ*>(psol->primitive);
      if (vector_length(p->direction) < SHORT_AXIS) return 0;
      if (d.nvectors >= 1 && d.vectors) apply_vector(p->direction, d.vectors, "Project", 27);
      if (d.nplanes >= 1 && d.planes) {
        bool moved = false;
        // A failed rebuild returns before the surface below is snapped, though the direction has
        // already been updated.
        if (!apply_frame(p->axes, d.planes, 1e-6, "Project plane", 35, &moved)) return 0;
      }
      snap_projected_surface(block, p->surface_id);
      return 0;
    }
    case PSOL_OFFSET:
      // Nothing from the description is used for an offset; its surface is just cleaned of pole
      // noise.
      snap_projected_surface(block, static_cast<POFST*>(psol->primitive)->surface_id);
      return 0;
    // Spheres, tori and PSOL_PPIPED primitives end up here as well: describing records values for
    // them, but their geometry is left as it is.
    default:
      return 0;
  }
}
