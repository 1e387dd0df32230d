/*
 * Finds where a face's (u, v) edge curve passes nearest a model point, and makes check points from
 * a face's facets. Both work through the surface: a curve is evaluated in (u, v), its points are
 * mapped to model space by the surface evaluator, and distances are measured there. Facet centres
 * go the other way, from model space to (u, v), and are stored as attribute rows on the face.
 * Nothing is kept between calls, apart from what is added to the block.
 */
#include "catia4/decode/faces/face_points.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/file/element_size.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

double d2(const double* a, const double* b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}
double dot_diff(const double* p, const double* a, const double* b, const double* c) {
  // (p - a) . (c - b)
  return (p[0] - a[0]) * (c[0] - b[0]) + (p[1] - a[1]) * (c[1] - b[1]) + (p[2] - a[2]) * (c[2] - b[2]);
}

// Model points of the curve at the parameters: 0, or -1 after the message.
int model_points(GCO_block_struct& block, int surface, PCURVE* curve, const std::vector<double>& t,
                 std::vector<double>& out, const char* surface_message) {
  // The curve evaluator gives three numbers per point while the surface evaluator takes packed
  // pairs, so the third is dropped on the way: for 2 points, uvw holds 6 values, uv 4 and out 6.
  const int n = static_cast<int>(t.size());
  std::vector<double> uvw(static_cast<size_t>(3 * n)), uv(static_cast<size_t>(2 * n));
  out.assign(static_cast<size_t>(3 * n), 0.0);
  if (eval_pcurve(curve, n, t.data(), 0, uvw.data()) != 0) {
    log_error("Error: in evaluation of face edge curve points\n");
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    uv[2 * i] = uvw[3 * i];
    uv[2 * i + 1] = uvw[3 * i + 1];
  }
  if (eval_gco_surface(&block, surface, n, uv.data(), out.data()) != 0) {
    log_error(own_text, surface_message);
    return -1;
  }
  return 0;
}

}  // namespace

// Works in two stages: a coarse search over samples in every knot span, then repeated projection
// of the point onto a chord between neighbouring samples. The coarse search matters because the
// projection only finds the nearest place close to where it starts.
int face_edge_point_parameter(GCO_block_struct& block, int surface, PCURVE* c, const double P[3], double& parameter) {
  if (c == nullptr || c->knots == nullptr) return -1;
  const int nk = c->npoints + c->degree - 1;
  double* found = nullptr;
  int n = 0;
  get_distinct_knots(c->knots, nk, c->degree, &n, &found);
  // The knots are copied so that the array from get_distinct_knots can be freed at once, before
  // the returns below. A null array gives an empty list, which the next test turns into -1.
  const std::vector<double> values(found, found + (found != nullptr ? n : 0));
  gco_free(found);
  if (n < 2 || values.empty()) return -1;
  std::vector<double> t;
  t.push_back(values[0]);
  // Five steps per span, with each span's start coming from the span before: distinct knots 0, 1,
  // 3 give 0, 0.2 to 1.0, then 1.4 to 3.0, 11 samples in all. One span already gives 6, so three
  // neighbours can be picked below.
  for (int k = 1; k < n; ++k)
    for (int j = 1; j <= 5; ++j) t.push_back(values[k - 1] + (values[k] - values[k - 1]) * j / 5.0);
  std::vector<double> q;
  if (model_points(block, surface, c, t, q, "Eror in evaluation of surface points for face edge\n") != 0) return -1;
  const int m = static_cast<int>(t.size());
  int f = 0;
  // The strict comparison keeps the earliest of equal distances, so a closed curve whose ends meet
  // exactly at the point is treated as nearest at its start.
  for (int i = 1; i < m; ++i)
    if (d2(&q[3 * i], P) < d2(&q[3 * f], P)) f = i;
  enum { kStart, kEnd, kInner } mode = f == 0 ? kStart : (f == m - 1 ? kEnd : kInner);
  // The three samples must stay inside the list, so at an end the window is shifted inwards. With
  // 11 samples, a nearest index of 4 takes 3 to 5, index 0 takes 0 to 2 and index 10 takes 8 to
  // 10.
  const int i0 = mode == kStart ? 0 : (mode == kEnd ? m - 3 : f - 1);
  double ta = t[i0], tb = t[i0 + 1], tc = t[i0 + 2];
  double A[3], B[3], C[3];
  for (int d = 0; d < 3; ++d) {
    A[d] = q[3 * i0 + d];
    B[d] = q[3 * (i0 + 1) + d];
    C[d] = q[3 * (i0 + 2) + d];
  }
  double previous = tb, est = tb, before = tb;
  for (int iter = 0; iter < 15; ++iter) {
    if (mode == kStart) {
      const double l = d2(B, A);
      // l is a squared length, so chords shorter than about 0.001 count as collapsed. The estimate
      // then stays at the chord's start instead of being divided by a value near zero.
      est = l > 1e-6 ? ta + (tb - ta) * dot_diff(P, A, A, B) / l : ta;
    } else if (mode == kEnd) {
      const double l = d2(C, B);
      est = l > 1e-6 ? tb + (tb - ta) * dot_diff(P, B, B, C) / l : tb;
    } else {
      const double l = d2(C, A);
      est = l > 1e-6 ? tb + (tc - ta) * dot_diff(P, B, B, C) / l : tb;
    }
    if (std::fabs(est - previous) < 1e-5) {
      parameter = (est + previous) / 2;
      return 0;
    }
    std::vector<double> one{est}, T;
    if (model_points(block, surface, c, one, T, "Error: in evaluation of surface points for face edge\n") != 0)
      return -1;
    // The window closes in on the side where the estimate fell. With 0, 0.2, 0.4 and an estimate
    // of 0.05, which is below 0.1, the upper end becomes 0.2 and the middle 0.05.
    if (est < (ta + tb) / 2) {
      tc = tb;
      for (int d = 0; d < 3; ++d) C[d] = B[d];
    } else if (est > (tb + tc) / 2) {
      ta = tb;
      for (int d = 0; d < 3; ++d) A[d] = B[d];
    }
    tb = est;
    for (int d = 0; d < 3; ++d) B[d] = T[d];
    before = previous;
    previous = est;
  }
  // Fifteen rounds without settling still count as success; the mean of the last two estimates
  // damps a value that swings between two places.
  parameter = (previous + before) / 2;
  return 0;
}

void get_point_description_block(int, int, double*, int, int& status) { status = -1; }

// The point is never written, so a caller may use only the status.
int read_point_description(int model, int point_element, double point[3]) {
  (void)point;
  int size = 0, status = 0;
  cirsiz(model, point_element, size, status);
  if (status != 0) {
    log_error("ERROR : %d getting description block size for point %d\n", status, point_element);
    return status;
  }
  std::vector<double> block(static_cast<size_t>(size > 0 ? size : 1));
  get_point_description_block(model, point_element, block.data(), size, status);
  log_error("ERROR : %d getting description block for pt %d\n", status, point_element);
  return -1;
}

int compute_facet_surface_points(int, GCO_block_struct& block, int face, const Face_facet_set& facets) {
  if (face <= 0 || face >= block.num_ents || block.gco_data[face].entity == nullptr) return -1;
  const auto* f = static_cast<const FACE*>(block.gco_data[face].entity);
  const bool trace = std::getenv("VXL_DEBUG") != nullptr;
  if (trace) {
    double box[4] = {0, 0, 0, 0};
    if (uv_box_of_face_curves(f, box) == 0)
      log_info("UV extents from gco = %f %f %f %f\n", box[0], box[1], box[2], box[3]);
  }
  const int total = facets.nfacets;
  if (total < 1 || static_cast<int>(facets.indices.size()) < 3 * total) return 0;
  int n = total;
  // A cap of 0 or less would size nothing: it is not a cap.
  if (const char* cap = std::getenv("VXL_MAX_FACETS")) {
    // Text that does not start with a number reads as 0 and therefore sets no cap either.
    const int m = std::atoi(cap);
    if (m > 0 && m < n) n = m;
  }
  if (trace) log_info("No. of facets = %d\n", n);
  const int npoints = static_cast<int>(facets.points.size() / 3);
  int result = 0;
  for (int k = 0; k < n; ++k) {
    // Spreads the chosen facets over the whole list: 4 out of 10 gives 0, 2, 5 and 7. The product
    // is formed in 64 bits because it can exceed an int for large facet lists.
    const int facet = static_cast<int>(static_cast<long long>(k) * total / n);
    const int* ids = &facets.indices[static_cast<size_t>(3 * facet)];
    if (ids[0] < 0 || ids[1] < 0 || ids[2] < 0 || ids[0] >= npoints || ids[1] >= npoints || ids[2] >= npoints)
      continue;
    double c[3];
    for (int d = 0; d < 3; ++d)
      c[d] = (facets.points[3 * ids[0] + d] + facets.points[3 * ids[1] + d] + facets.points[3 * ids[2] + d]) / 3;
    if (trace) {
      log_info("Facet id '%d'\n", facet);
      log_info("   Pt ids '%d %d %d'\n", ids[0], ids[1], ids[2]);
      log_info("<SURF_CHCK> - Median Facet Pt = %f %f %f\n", c[0], c[1], c[2]);
    }
    double eval[9] = {}, uv[2] = {0, 0};
    result = surface_point_to_uv(c, &block, f->surfid, 1e-4, 0, 0, eval, uv);
    const double dist = std::sqrt(d2(c, eval));
    if (trace) {
      log_info("<SURF_CHCK> - Dist from gco = %f\n", dist);
      log_info("<SURF_CHCK> - Pt on surf from gco = %f %f %f\n", eval[0], eval[1], eval[2]);
      log_info("<SURF_CHCK> - UV on surf from gco = %f %f\n", uv[0], uv[1]);
    }
    // The centre of a flat facet lies off a curved surface, so it is replaced by its projection.
    // It stays as it is when the projection failed or the distance is at most 1e-6.
    if (result == 0 && dist > 1e-6)
      for (int d = 0; d < 3; ++d) c[d] = eval[d];
    add_facet_point_attribute(&block, face, c, uv[0], uv[1]);
    if (std::FILE* file = catia4_check_file()) std::fprintf(file, "%g %g %g\n", c[0], c[1], c[2]);
  }
  return result;
}
