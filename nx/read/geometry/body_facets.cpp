// Facet points of faces and edges checked against the kernel's geometry.
#include "nx/read/geometry/body_facets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_surfaces.h"
#include "geometry/facets/facet_records.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "model_repair/read_brep_tidy.h"
#include "nx/read/geometry/face_edge_curves.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "runtime/core/facet_tolerance.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool tracing() { return run_settings.nx_reader.read_diags != 0; }
bool debugging() { return std::getenv("VXL_DEBUG") != nullptr; }

// The nearest point of the kernel entity to P (part units): 0 with the
// distance, the point and the range end on the entity, else the kernel's
// code.
int kernel_closest_point(int entity, const double p[3], double* distance, double q[3], Kernel_range_end* end) {
  // Lengths are divided by the run's scale on the way into the kernel and multiplied by it on the
  // way back. With a scale of 1000, a coordinate of 250 goes in as 0.25 and a distance of 0.002
  // comes out as 2.
  const double f = run_settings.scale;
  const double kp[3] = {p[0] / f, p[1] / f, p[2] / f};
  double d = 0;
  Kernel_range_end on;
  const int code = kernel_point_range(entity, kp, &d, &on);
  if (code != 0) return code;
  *distance = d * f;
  for (int k = 0; k < 3; ++k) q[k] = on.point[k] * f;
  if (end) *end = on;
  return 0;
}

// The closest point of the kernel face to P: 0, or -1 (the check then
// keeps the GCO point).
int face_closest_point(int face, const double p[3], double* distance, double q[3]) {
  double uv[2] = {0, 0};
  return ps_face_closest_point(face, p, distance, q, uv) == 0 ? 0 : -1;
}

}  // namespace

double surf_check_facet_tolerance() {
  // Held by reference so that the fallback is written into the run settings and later calls return
  // it at once. With units of 25.4 it starts from 0.01 / 25.4, about 0.00039; units of zero or
  // less count as 1.
  double& tol = run_settings.facet.soltol;
  if (tol > 0) return tol;
  const double fallback = 0.01 / (run_settings.units > 0 ? run_settings.units : 1.0);
  tol = surface_facet_tolerance_from_env(fallback, "facet_tol");
  return tol;
}

int surf_check_face_points(GCO_block_struct* block, int face, const ogl_fsurf* points) {
  const FACE* record = static_cast<const FACE*>(block->gco_data[face].entity);
  const int tag = block->gco_data[face].he_id;
  double gco_box[4] = {0, 0, 0, 0};
  const bool have_gco_box = uv_box_of_face_curves(record, gco_box) == 0;
  if (tracing()) {
    if (!have_gco_box) log_error("UV extents calculation failure\n");
    else log_debug("UV extents from gco = %f %f %f %f\n", gco_box[0], gco_box[1], gco_box[2], gco_box[3]);
  }
  // The kernel's box: u low, v low, u high, v high.
  double kbox[4] = {0, 0, 0, 0};
  int status = PK_FACE_find_uvbox(tag, kbox);
  if (status != 0) log_error("Error %d finding face %d UV box\n", status, tag);
  // The kernel box lists both lows before both highs, while the GCO box keeps the two ends of each
  // direction together. Naming the values here lets the comparison below pair u with u and v with
  // v.
  const double ku0 = kbox[0], kv0 = kbox[1], ku1 = kbox[2], kv1 = kbox[3];
  bool agree = false;
  const int surface_type = block->gco_data[record->surfid].header->entity_type;
  if (have_gco_box && status == 0 && surface_type != GCO_PLANE) {
    // GCO 0 to 10 against kernel 0.2 to 10.1 agrees: the ratio is 10 / 9.9 and the ends are off by
    // 0.2 and 0.1, within the limit of 0.5. Kernel 0 to 9 fails with a ratio of 1.11. An empty or
    // reversed range fails before the division.
    auto direction_agrees = [](double g0, double g1, double k0, double k1) {
      const double ge = g1 - g0, ke = k1 - k0;
      if (ke <= 0 || ge <= 0) return false;
      const double ratio = ge / ke;
      return ratio >= 0.95 && ratio <= 1.05 && std::fabs(g0 - k0) <= 0.05 * ge && std::fabs(g1 - k1) <= 0.05 * ge;
    };
    agree = direction_agrees(gco_box[0], gco_box[1], ku0, ku1) && direction_agrees(gco_box[2], gco_box[3], kv0, kv1);
  }
  int n = points->npoints;
  // The variable can only lower the number of samples. Text without a leading number reads as 0,
  // and then nothing is stored on the face.
  if (const char* text = std::getenv("VXL_MAX_FACETS"); text && *text) n = std::min(n, std::atoi(text));
  if (tracing()) log_debug("<SURF_CHCK> - No. of points = %d\n", n);
  if (n <= 0) return 0;
  const int total = points->npoints;
  int result = 0;
  for (int l = 0; l < n; ++l) {
    // Spreads the samples evenly over all facet points: 10 points with n = 4 give the indices 0,
    // 2, 5 and 7. The product is formed in long long because total * l can exceed an int.
    const int k = static_cast<int>((static_cast<long long>(total) * l) / n);
    double p[3] = {points->points[3 * k], points->points[3 * k + 1], points->points[3 * k + 2]};
    double uv[2] = {points->uv ? points->uv[2 * k] : 0, points->uv ? points->uv[2 * k + 1] : 0};
    if (tracing()) log_read("<SURF_CHCK> - Point id[%d] = %f %f %f\n", k, p[0], p[1], p[2]);
    if (agree) {
      const double cu = std::clamp(uv[0], ku0, ku1), cv = std::clamp(uv[1], kv0, kv1);
      if (cu != uv[0] || cv != uv[1]) {
        uv[0] = cu;
        uv[1] = cv;
        double q[3];
        if (eval_surface_points(block, record->surfid, 1, uv, q) == 0) std::copy(q, q + 3, p);
      }
    }
    double d = 0, q[3] = {p[0], p[1], p[2]};
    bool moved = false;
    // The status carries over from the box call and from one point to the next, so after the first
    // failure no further projection is tried and the remaining points keep their GCO position. It
    // is also what the method returns.
    if (status == 0 && tag > 0) {
      status = face_closest_point(tag, p, &d, q);
      moved = status == 0;
      if (moved && tracing()) {
        log_read("<SURF_CHCK> - Dist from PS = %f\n", d);
        log_read("<SURF_CHCK> - Pt on surf from PS = %f %f %f\n", q[0], q[1], q[2]);
      }
    }
    if (!moved) {
      log_debug("<SURF_CHCK> - Using gco to calc surface point\n");
      std::copy(p, p + 3, q);
      d = 0;
    }
    // A point within 1e-6 of the kernel face keeps its own coordinates; only a larger distance
    // replaces it by the projected point.
    if (d > 1e-6) std::copy(q, q + 3, p);
    if (add_facet_point_attribute(block, face, p, uv[0], uv[1]) != 0) {
      log_error("Error: in malloc/realloc for facet attr points\n");
      return -1;
    }
    result = status;
  }
  return result;
}

int surf_check_edge_points(GCO_block_struct* block, int edge) {
  const EDGE* record = static_cast<const EDGE*>(block->gco_data[edge].entity);
  const int tag = block->gco_data[edge].he_id;
  const int curve = record->curvid;
  if (curve <= 0 || curve >= block->num_ents || !block->gco_data[curve].header) return -1;
  const double tol = surf_check_facet_tolerance();
  const double step = 10.0 / (run_settings.units > 0 ? run_settings.units : 1.0);
  std::vector<double> samples;
  if (discretise_curve(block->gco_data[curve].entity, block->gco_data[curve].header->entity_type, tol, 0.51, step,
                       samples) != 0)
    return -1;
  std::vector<double> kept;
  for (std::size_t i = 0; i + 2 < samples.size(); i += 3) {
    double p[3] = {samples[i], samples[i + 1], samples[i + 2]};
    double d = 0, q[3];
    // Unlike a face point, an edge point the kernel cannot project is dropped, not kept at its GCO
    // position.
    if (kernel_closest_point(tag, p, &d, q, nullptr) != 0) continue;
    log_debug("<INFO> - Edge (PS tag %d), GCO Min Pt (%f %f %f)\n", tag, p[0], p[1], p[2]);
    log_debug("<INFO> - Edge (PS tag %d), PS Min Pt (%f %f %f) Minimum Distance %f\n", tag, q[0], q[1], q[2], d);
    // On an edge with two faces, points where the faces meet at an angle below 0.01745 are left
    // out. Edges with any other face count keep all their projected points.
    if (record->nface == 2) {
      double angle = 0;
      if (edge_face_angle(block, edge, q, &angle) == 0 && angle < 0.01745) continue;
    }
    kept.insert(kept.end(), q, q + 3);
  }
  // The size passed counts doubles, three to a point, so four kept points give 12. An edge with no
  // point left gets no attribute.
  if (!kept.empty()) add_real_attribute(block, edge, 241103, "FACET_POINT", static_cast<int>(kept.size()), kept.data());
  return 0;
}

int surf_check_face(GCO_block_struct* block, int face) {
  // Fixes the run's tolerance before the face is facetted.
  surf_check_facet_tolerance();
  const FACE* record = static_cast<const FACE*>(block->gco_data[face].entity);
  if (debugging())
    log_debug("<SURF_CHCK> - solid %d face gco_id %d he_id %d\n", record->solid, face, block->gco_data[face].he_id);
  ogl_fsurf points{};
  if (ogl_facet_face(block, face, &points) != 0)
    log_debug("<SURF_CHCK> - Error in processing face %d of solid %d\n", face, record->solid);
  int result = 0;
  if (points.npoints > 0) {
    if (debugging()) log_debug("<SURF_CHCK> - face %d fsol points total %d\n", face, points.npoints);
    result = surf_check_face_points(block, face, &points);
  }
  free_ogl_facets(&points);
  record = static_cast<const FACE*>(block->gco_data[face].entity);
  // The loops' edge counts are added up because edgeptr holds the edge uses of all loops one after
  // another. Entries of zero or less name no edge and are passed over.
  const int uses = sum_counts(record->nedges, record->ndom);
  for (int u = 0; u < uses; ++u) {
    const int e = record->edgeptr[u];
    if (e <= 0 || e >= block->num_ents) continue;
    int row = 0;
    // An edge that already carries its points is skipped, so an edge shared by two faces is
    // discretised once.
    if (find_attribute_index(block->gco_data, e, 241103, &row) == 0) continue;
    surf_check_edge_points(block, e);
  }
  return result;
}
