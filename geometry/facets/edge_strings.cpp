// Edge point strings: segment counts with the faces' bulge, points in the
// shared pool, ends at the vertices, (u, v) on both faces.
#include "geometry/facets/edge_strings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/facets/curve_segments.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// What an edge's face knows of it: the FACE, the use at the edge's place,
// its (u, v) curve and the surface.
struct Face_use {
  FACE* face = nullptr;
  int face_id = -1;
  int place = -1;
  PCURVE* uv = nullptr;
  bool reversed = false;
  int surface = -1;
};

// A missing face id or record gives the default use, with a null face. A place outside the face's
// edge count, summed over its loops, keeps the face but leaves place at -1 and uv null, so callers
// test these fields separately.
Face_use face_use(GCO_block_struct* block, const ogl_edge* edge, int side) {
  Face_use u;
  const int id = edge->face[side];
  if (id < 0) return u;
  FACE* f = facet_record<FACE>(block, id, GCO_FACE);
  if (!f) return u;
  u.face = f;
  u.face_id = id;
  u.surface = f->surfid;
  const int total = sum_counts(f->nedges, f->ndom);
  const int place = edge->place[side];
  if (place >= 0 && place < total) {
    u.place = place;
    if (f->edgecurve) u.uv = f->edgecurve[place];
    if (f->direction) u.reversed = f->direction[place] < 1;
  }
  return u;
}

// The (u, v) curve's range: its extents when trimmed, else its knots.
void uv_curve_range(const PCURVE* c, double* start, double* end) {
  if (c->trim_flag) {
    *start = c->extents[0];
    *end = c->extents[1];
  } else {
    curve_record_range(c, GCO_PCURVE, start, end);
  }
}

// The (u, v) of the use's curve at the edge's normalised parameter s.
bool uv_at(const Face_use& u, double s, double uv[2]) {
  if (!u.uv) return false;
  // s runs along the edge, while the (u, v) curve may run the other way on this face: at s = 0.25
  // a reversed use is evaluated at 0.75.
  double t = u.reversed ? 1 - s : s;
  double p[3];
  if (eval_pcurve(u.uv, 1, &t, 1, p) != 0) return false;
  uv[0] = p[0];
  uv[1] = p[1];
  return true;
}

// The PCURVE of a pcurve edge whose face 1 names it at the edge's place.
PCURVE* edge_pcurve_on_face1(GCO_block_struct* block, const ogl_edge* edge) {
  // A non-null result also guarantees that face 1, its place and its edgeptr are usable;
  // refine_edge_distribution dereferences them on that strength.
  PCURVE* curve = facet_record<PCURVE>(block, edge->curvid, GCO_PCURVE);
  if (!curve) return nullptr;
  const Face_use u = face_use(block, edge, 0);
  if (!u.face || u.place < 0 || !u.face->edgeptr) return nullptr;
  const int e = u.face->edgeptr[u.place];
  if (e <= 0) return nullptr;
  const EDGE* ed = facet_record<EDGE>(block, e, GCO_EDGE);
  if (!ed || ed->curvid != edge->curvid) return nullptr;
  return curve;
}

// The parameter where the cumulative count reaches w (the last parameter
// at or past the total).
double param_at_count(int n, const double* counts, const double* params, double w) {
  // Linear interpolation in the cumulative counts. With counts 0, 2, 6 at parameters 0, 0.5, 1 and
  // w = 3, k ends at 1, f is (3 - 2) / 4 = 0.25 and the result is 0.625.
  if (w >= counts[n]) return params[n];
  int k = 0;
  while (k < n - 1 && counts[k + 1] < w) ++k;
  // Two equal cumulative counts would divide by zero; such an interval yields its start parameter
  // instead.
  const double dc = counts[k + 1] - counts[k];
  const double f = dc > 0 ? std::clamp((w - counts[k]) / dc, 0.0, 1.0) : 0.0;
  return params[k] + f * (params[k + 1] - params[k]);
}

// Squared distance; callers compare it with squared limits or take the root themselves.
double dist2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// One segment end of the refinement walk: its point and, per face, its
// (u, v) from the uv curves or from a projection.
struct Walk_end {
  double point[3];
  // First index the face side, second u or v; meaningful only where has_uv is set for that side.
  double uv[2][2];
  bool has_uv[2];
};

// Two ways to place a segment end. With uv_mode the (u, v) curves are evaluated and the point is
// taken from face 1's surface; otherwise the point comes from the curve itself and is projected
// onto the faces' surfaces.
bool segment_end(GCO_block_struct* block, PCURVE* curve, const Face_use uses[2], bool uv_mode,
                 double range0, double range1, double param, double tol, const Walk_end* prev,
                 Walk_end& out) {
  out.has_uv[0] = out.has_uv[1] = false;
  if (uv_mode) {
    const double s = range1 > range0 ? (param - range0) / (range1 - range0) : 0;
    for (int f = 0; f < 2; ++f)
      if (uses[f].uv) out.has_uv[f] = uv_at(uses[f], s, out.uv[f]);
    // Face 1 supplies the point in this mode, so its failure ends the walk, while a failure on the
    // other face merely keeps that face from requesting segments.
    if (!out.has_uv[0]) return false;
    return eval_gco_surface(block, uses[0].surface, 1, out.uv[0], out.point) == 0;
  }
  if (eval_pcurve_in_range(curve, 1, &param, out.point) != 0) return false;
  for (int f = 0; f < 2; ++f) {
    if (!uses[f].face) continue;
    double eval[9];
    double uv[2] = {0, 0};
    int use_start = 0;
    // The previous end's (u, v) is a close first guess for the projection, and helps it stay on
    // the same branch of a surface where one point can have several (u, v).
    if (prev && prev->has_uv[f]) {
      uv[0] = prev->uv[f][0];
      uv[1] = prev->uv[f][1];
      use_start = 1;
    }
    // A failed projection is tolerated: has_uv stays false and bulge_request skips the face.
    if (surface_point_to_uv(out.point, block, uses[f].surface, 0.01 * tol, use_start, 0, eval, uv) == 0) {
      out.uv[f][0] = uv[0];
      out.uv[f][1] = uv[1];
      out.has_uv[f] = true;
    }
  }
  return true;
}

// The larger of the faces' requests for more segments on the chord.
int bulge_request(GCO_block_struct* block, const Face_use uses[2], const Walk_end& a,
                  const Walk_end& b, double tol) {
  const double chord = std::sqrt(dist2(a.point, b.point));
  int request = 0;
  for (int f = 0; f < 2; ++f) {
    if (!uses[f].face || !a.has_uv[f] || !b.has_uv[f]) continue;
    // The surface point at the mean (u, v) stands for the face's middle along the chord, so its
    // distance from the chord shows how far the face bulges away.
    const double mid[2] = {(a.uv[f][0] + b.uv[f][0]) / 2, (a.uv[f][1] + b.uv[f][1]) / 2};
    double s[3];
    if (eval_gco_surface(block, uses[f].surface, 1, mid, s) != 0) continue;
    double foot[3], t, dev;
    point_line_deviation(a.point, b.point, s, 3, foot, &t, &dev);
    if (dev > tol) {
      // Deviation falls roughly with the square of the segment count, hence the root; the second
      // term limits the request on short chords. A deviation of 9 tol asks for 3 on a chord of 50
      // tol, but 2 on one of 20 tol.
      const int r = static_cast<int>(std::min(std::floor(std::sqrt(dev / tol)), std::floor(0.1 * chord / tol)));
      request = std::max(request, r);
    }
  }
  return request;
}

// The edge's (u, v) list made to hold n points per face.
bool resize_string(ogl_edge* e, int n) {
  // The new arrays are complete before the old ones are freed, so a failed allocation leaves the
  // string intact. Old contents are not carried over: the caller must save what it needs first,
  // then fill the arrays and set npoints.
  auto* params = static_cast<double*>(gco_calloc(n, sizeof(double)));
  auto* ids = static_cast<int*>(gco_calloc(n, sizeof(int)));
  // Four doubles per point: n (u, v) pairs for the first face, then n for the second. Readers find
  // the second block at 2 * npoints, so npoints must match the allocated n.
  auto* uv = static_cast<double*>(gco_calloc(4 * static_cast<std::size_t>(n), sizeof(double)));
  if (!params || !ids || !uv) {
    gco_free_and_null(params);
    gco_free_and_null(ids);
    gco_free_and_null(uv);
    return false;
  }
  gco_free_and_null(e->params);
  gco_free_and_null(e->point_ids);
  gco_free_and_null(e->uv);
  e->params = params;
  e->point_ids = ids;
  e->uv = uv;
  return true;
}

// Moves the interior points of a string on a planar face onto the plane.
int snap_string_to_plane(GCO_block_struct* block, ogl_edge* edge, const Face_use& use,
                         ogl_fsurf* pool, bool to_error_channel) {
  const PLANE* plane = facet_record<PLANE>(block, use.surface, GCO_PLANE);
  // A string of two points has no interior, and the ends belong to the vertices, so they are left
  // where they are.
  if (!plane || edge->npoints <= 2) return 0;
  double normal[3];
  if (cross_product_tol(plane->uvec, plane->vvec, normal, 0.001) != 0) {
    log_error("  Invalid plane vectors - plane %s %d\n", facet_id_label(),
              facet_message_id(block, use.surface));
    return -1;
  }
  // The threshold is converted to model units, so smaller offsets, in effect rounding noise, do
  // not move points.
  const double limit = 4.5e-6 / model_unit_factor();
  for (int i = 1; i + 1 < edge->npoints; ++i) {
    const int id = edge->point_ids[i];
    if (id < 0 || id >= pool->npoints) continue;
    // The point is changed in the shared pool itself, so whatever else refers to this id sees the
    // new position.
    double* p = pool->points + 3 * id;
    const double d[3] = {p[0] - plane->org[0], p[1] - plane->org[1], p[2] - plane->org[2]};
    // With a unit normal, delta is the signed distance from the plane, and subtracting delta times
    // the normal drops the point perpendicularly onto it.
    const double delta = vector_dot(d, normal);
    if (std::fabs(delta) > limit) {
      for (int k = 0; k < 3; ++k) p[k] -= delta * normal[k];
      if (facet_diagnostics()) {
        if (to_error_channel) log_error("Curve %d points fixed to plane - err %f\n", edge->curvid, delta);
        else log_info("Curve %d points fixed to plane - err %f\n", edge->curvid, delta);
      }
    }
  }
  return 0;
}

}  // namespace

// Walks the edge one whole count at a time and raises the cumulative counts where a face bulges
// from the chord. Both params and counts hold n + 1 entries. Counts are edited in place, so a
// failure midway leaves them partly raised; the callers here pass a copy and drop it on -1.
int refine_edge_distribution(GCO_block_struct* block, const ogl_edge* edge, double tol, int n,
                             double* params, double* counts) {
  if (!block || !edge || !params || !counts || n < 1 || !(tol > 0)) return -1;
  PCURVE* curve = edge_pcurve_on_face1(block, edge);
  if (!curve) return -1;
  Face_use uses[2] = {face_use(block, edge, 0), face_use(block, edge, 1)};
  const EDGE* ed = facet_record<EDGE>(block, uses[0].face->edgeptr[uses[0].place], GCO_EDGE);
  const bool two_faces = ed && ed->nface == 2;
  // The (u, v) curves are used only if they cover the edge: face 1 needs one, and so does the
  // second face when the EDGE names two faces.
  const bool uv_mode = uses[0].uv && (!two_faces || (uses[1].face && uses[1].uv));
  if (!uv_mode) uses[1].uv = nullptr;
  double e0, e1;
  curve_record_range(curve, GCO_PCURVE, &e0, &e1);

  // The 0.01 absorbs rounding in the summed counts: 4.005 stays 4 segments, 4.02 becomes 5.
  int total = static_cast<int>(std::ceil(counts[n] - 0.01));
  Walk_end prev, end;
  if (!segment_end(block, curve, uses, uv_mode, e0, e1, params[0], tol, nullptr, prev)) return -1;
  for (int w = 1; w <= total; ++w) {
    double p = w >= total ? params[n] : param_at_count(n, counts, params, w);
    if (!segment_end(block, curve, uses, uv_mode, e0, e1, p, tol, &prev, end)) return -1;
    // Chords up to 10 tol are not refined. Beyond that length the chord term in bulge_request is
    // at least about 1, so it does not suppress a request by itself.
    if (dist2(prev.point, end.point) > 100 * tol * tol) {
      const int H = bulge_request(block, uses, prev, end, tol);
      if (H >= 1) {
        int v = 0;
        while (v < n - 1 && params[v + 1] <= p) ++v;
        const double reach = params[v + 1] - params[0];
        // The H extra segments are spread by parameter from the start to the end of the interval
        // holding p; later entries rise by the full H, which keeps the counts cumulative. With
        // parameters 0, 1, 2, 4, p = 1.5 and H = 2, the entries after the first rise by 1, 2 and
        // 2.
        for (int k = v + 1; k <= n; ++k) counts[k] += H;
        for (int k = 1; k <= v; ++k) counts[k] += reach > 0 ? H * (params[k] - params[0]) / reach : H;
        // Total and w grow together, so the number of steps left is unchanged and the walk ends
        // however many segments are added. The end is then evaluated again, because the next chord
        // must start at the new position of w.
        total += H;
        w += H;
        p = w >= total ? params[n] : param_at_count(n, counts, params, w);
        if (!segment_end(block, curve, uses, uv_mode, e0, e1, p, tol, &prev, end)) return -1;
      }
    }
    prev = end;
  }
  return 0;
}

int edge_curve_facet_segments(GCO_block_struct* block, const ogl_edge* edge, double tol) {
  if (!block || !edge) return 0;
  PCURVE* curve = edge_pcurve_on_face1(block, edge);
  // Curves that face 1 does not name as a PCURVE take the general count, without regard to the
  // faces' bulge.
  if (!curve)
    return curve_facet_segments(facet_slot_record(block, edge->curvid), facet_slot_type(block, edge->curvid), tol);
  const int capacity = facet_distribution_capacity(curve);
  std::vector<double> counts(capacity), params(capacity);
  std::vector<int> flags(capacity);
  int n = 0;
  if (nurbs_facet_segments(curve, counts.data(), params.data(), flags.data(), &n) != 0) return -1;
  if (n == 0) return 0;
  std::vector<double> refined = counts;
  // Refinement is optional: if it fails, the curve's own distribution still gives the count.
  if (refine_edge_distribution(block, edge, tol, n, params.data(), refined.data()) == 0) counts = refined;
  // Same rounding as in refine_edge_distribution, so the count agrees with the number of steps
  // walked there.
  return static_cast<int>(std::ceil(counts[n] - 0.01));
}

// Fills n + 1 points and n + 1 parameters for n segments; the buffers must have that room. Here
// too a failed refinement falls back to the curve's own distribution.
int edge_curve_points(GCO_block_struct* block, const ogl_edge* edge, double tol, int n,
                      double* points, double* params) {
  if (!block || !edge || n < 1 || !points || !params) return -1;
  void* record = facet_slot_record(block, edge->curvid);
  const int type = facet_slot_type(block, edge->curvid);
  if (type != GCO_PCURVE || !record) return curve_distributed_points(record, type, n, points, params) == 0 ? 0 : -1;
  PCURVE* curve = static_cast<PCURVE*>(record);
  const int capacity = facet_distribution_capacity(curve);
  std::vector<double> counts(capacity), dparams(capacity);
  std::vector<int> flags(capacity);
  int samples = 0;
  // The distribution is handed on below as samples / 4 groups, so fewer than 4 samples would leave
  // no group.
  if (nurbs_facet_segments(curve, counts.data(), dparams.data(), flags.data(), &samples) != 0 || samples < 4)
    return -1;
  std::vector<double> refined = counts;
  if (refine_edge_distribution(block, edge, tol, samples, dparams.data(), refined.data()) == 0) counts = refined;
  stretch_count_distribution(samples / 4, n, counts.data(), dparams.data(), flags.data());
  params_at_whole_counts(samples, counts.data(), dparams.data(), n, params);
  if (eval_pcurve_in_range(curve, n + 1, params, points) != 0) return -1;
  // Parameters leave here normalised to 0..1 along the edge: 2, 3, 6 become 0, 0.25, 1. A zero
  // span gives 0 throughout instead of dividing by it.
  const double first = params[0], span = params[n] - params[0];
  for (int i = 0; i <= n; ++i) params[i] = span != 0 ? (params[i] - first) / span : 0;
  return 0;
}

// Makes room for k more points without changing npoints. The arrays may move, so a pointer into
// the pool taken before this call must not be used after it.
int grow_point_pool(ogl_fsurf* pool, int k) {
  if (!pool || k < 0) return -1;
  if (pool->npoints + k <= pool->point_capacity && pool->points) return 0;
  // Either growth exceeds k or k is added as well, so the result holds k more points. With
  // capacity 100, 90 points and growth 50, k = 20 gives 150 and k = 60 gives 210.
  int capacity = std::max(pool->npoints, pool->point_capacity) + pool->growth;
  if (k >= pool->growth) capacity += k;
  auto fail = [] {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for points creation\n");
    return -1;
  };
  auto* points = static_cast<double*>(gco_realloc(pool->points, sizeof(double) * 3 * static_cast<std::size_t>(capacity)));
  if (!points) return fail();
  // Stored at once because the old block may already be gone. If the (u, v) array then fails to
  // grow, the pool stays consistent at its old capacity.
  pool->points = points;
  if (pool->uv) {
    auto* uv = static_cast<double*>(gco_realloc(pool->uv, sizeof(double) * 2 * static_cast<std::size_t>(capacity)));
    if (!uv) return fail();
    pool->uv = uv;
  }
  pool->point_capacity = capacity;
  return 0;
}

// Builds the string for n segments, except its end ids and its (u, v): match_curve_vertices
// supplies the ids, and calc_edge_surface_points the (u, v) afterwards.
int facet_curve_points(GCO_block_struct* block, int n, double* points, double* params,
                       ogl_edge* edge, ogl_fsurf* pool) {
  if (!block || !edge || !pool || !points || !params || n < 1) return -1;
  const int type = facet_slot_type(block, edge->curvid);
  int status;
  if (type == GCO_PCURVE) status = edge_curve_points(block, edge, facet_tolerance(), n, points, params);
  else status = curve_distributed_points(facet_slot_record(block, edge->curvid), type, n, points, params);
  if (status != 0) {
    log_error("Error in calculating points on curve %s %d\n", facet_id_label(),
              facet_message_id(block, edge->curvid));
    return -1;
  }
  // The pool grows before the string's points go in.
  if (grow_point_pool(pool, n - 1) != 0) return -1;
  if (!resize_string(edge, n + 1)) return -1;
  if (facet_diagnostics()) log_info("curve %d - ", edge->curvid);
  // Just the n - 1 interior points enter the pool; the two ends use the vertices' own points, so
  // edges meeting at a vertex share one id.
  for (int i = 1; i < n; ++i) {
    const int id = pool->npoints++;
    for (int k = 0; k < 3; ++k) pool->points[3 * id + k] = points[3 * i + k];
    edge->point_ids[i] = id;
    if (facet_diagnostics()) {
      log_info(" %d ", id);
      if (i % 11 == 0) log_info(own_text, "\n");
    }
  }
  if (facet_diagnostics()) log_info(own_text, "\n");
  for (int i = 0; i <= n; ++i) edge->params[i] = params[i];
  edge->npoints = n + 1;
  edge->npoints2 = n + 1;
  // Slots 4 to 6 and 7 to 9 keep the curve's true end points, from which match_curve_vertices
  // decides the direction; slots 0 to 3 are for the parameter ranges on the two faces.
  for (int k = 0; k < 3; ++k) {
    edge->end_data[4 + k] = points[k];
    edge->end_data[7 + k] = points[3 * n + k];
  }
  return 0;
}

// Orders the edge's two vertices to match the string's direction, writes their pool ids into its
// ends and sets the parameter ranges. It needs the end points left by facet_curve_points.
int match_curve_vertices(GCO_block_struct* block, const ogl_vertex* vertices, ogl_edge* edges,
                         int row) {
  if (!block || !vertices || !edges || row < 0) return 0;
  ogl_edge* e = &edges[row];
  const int a = e->vertex[0], b = e->vertex[1];
  if (a < 0 || b < 0) return 0;
  const double* first = e->end_data + 4;
  const double d1 = dist2(first, vertices[a].pos), d2 = dist2(first, vertices[b].pos);
  int start = d1 <= d2 ? a : b;
  const double lo = std::min(d1, d2), hi = std::max(d1, d2);
  // These are squared distances: the first test means both vertices lie within 1e-4, the second
  // that the distances differ by less than about 11 percent. Distances 9 and 10 are unclear (81 >
  // 80), 8 and 10 are clear (64). If the loop order settles nothing either, vertex b becomes the
  // start.
  if ((d1 < 1e-8 && d2 < 1e-8) || lo > 0.8 * hi) {
    // Unclear: the loop order of face 1 decides.
    start = b;
    const Face_use u = face_use(block, e, 0);
    if (u.face && u.place >= 0) {
      int loop_start = 0, count = 0;
      // Places run on through the face's loops, so the loop holding this one is found by adding up
      // the loop sizes.
      for (int d = 0; d < u.face->ndom; ++d) {
        if (u.place < loop_start + u.face->nedges[d]) {
          count = u.face->nedges[d];
          break;
        }
        loop_start += u.face->nedges[d];
      }
      if (count > 0) {
        // Neighbours wrap within the loop: for a loop starting at 4 with 3 edges, place 4 has 6
        // before it and 5 after it.
        const int prev = loop_start + (u.place - loop_start + count - 1) % count;
        const int next = loop_start + (u.place - loop_start + 1) % count;
        const ogl_vertex& va = vertices[a];
        for (int j = 0; j < va.nedges; ++j) {
          const int other = va.edges[j];
          if (other == row || other < 0) continue;
          const ogl_edge& o = edges[other];
          int place = -1;
          if (o.face[0] == e->face[0]) place = o.place[0];
          else if (o.face[1] == e->face[0]) place = o.place[1];
          if (place < 0) continue;
          // An edge at vertex a that precedes this one in the loop makes a the start; one that
          // follows makes a the end. In a loop of two edges both places coincide and this test,
          // coming first, wins.
          if (place == prev) {
            start = a;
            break;
          }
          if (place == next) {
            start = b;
            break;
          }
        }
      }
    }
  }
  const int end = start == a ? b : a;
  e->vertex[0] = start;
  e->vertex[1] = end;
  if (e->npoints >= 1 && e->point_ids) {
    e->point_ids[0] = vertices[start].id;
    e->point_ids[e->npoints - 1] = vertices[end].id;
  }
  if (facet_diagnostics()) log_info("curve %d - vertices %d %d\n", e->curvid, vertices[start].id, vertices[end].id);
  for (int f = 0; f < 2; ++f) {
    const Face_use u = face_use(block, e, f);
    if (!u.uv) continue;
    double s, t;
    uv_curve_range(u.uv, &s, &t);
    // The range is swapped on a reversed use so that parameter 0 falls on the start vertex. With
    // extents 2..5 reversed, the pair is 5, 2 and a string parameter of 0.25 maps to 4.25.
    e->end_data[2 * f] = u.reversed ? t : s;
    e->end_data[2 * f + 1] = u.reversed ? s : t;
  }
  return 0;
}

// Shifts the interior parameters p so that the surface points S move toward the string's pool
// points; returns 1 if one changed, so the caller evaluates again. The ends stay fixed.
int relax_edge_uv_params(const ogl_fsurf* pool, const ogl_edge* edge, const double* S, double* p) {
  const int n = edge->npoints;
  if (n <= 2) return 0;
  const double tol = facet_tolerance();
  // Steps are measured between the old parameters, so moving one point does not affect the step of
  // the next.
  std::vector<double> before(p, p + n);
  int moved = 0;
  for (int i = 1; i <= n - 2; ++i) {
    const int id = edge->point_ids[i];
    if (id < 0 || id >= pool->npoints) continue;
    const double* E = pool->points + 3 * id;
    const bool far = std::sqrt(dist2(E, S + 3 * i)) > 2 * tol;
    const double q = before[i - 1];
    double foot[3], t, dist;
    point_line_deviation(S + 3 * (i - 1), S + 3 * i, E, 3, foot, &t, &dist);
    const double old = p[i];
    // t is the pool point's position along the segment from S[i-1] to S[i], 1 being S[i]. Up to
    // there the parameter moves back; past it, the following segment is tried.
    if (t < 1.001) {
      if (far || t < 0.8) {
        // Damped so the parameter keeps at least a tenth of the step from its predecessor's old
        // value. With q = 0.2, an old value of 0.6 and t = 0.5, f is 0.55 and the new value 0.42.
        const double f = t < 0 ? 0.1 : (t <= 0.9 ? 0.9 * t + 0.1 : t);
        p[i] = q + (before[i] - q) * f;
      }
    } else {
      double t2;
      point_line_deviation(S + 3 * i, S + 3 * (i + 1), E, 3, foot, &t2, &dist);
      if (t2 > 0 && (far || t2 > 0.2)) {
        // The forward move stops at about nine tenths of the step, short of the next point's old
        // parameter; t2 = 0.5 gives 0.46.
        const double g = t2 < 0.1 ? t2 : (t2 < 0.99 ? 0.9 * t2 + 0.01 : 0.9);
        p[i] = before[i] + (before[i + 1] - before[i]) * g;
      }
    }
    if (p[i] != old) moved = 1;
  }
  return moved;
}

// Finds the string's (u, v) from the faces' (u, v) curves. match_curve_vertices must have set the
// ranges in end_data. The work and surface_points buffers are optional; if given, they need n and
// 3n doubles and are reused for the second face.
int calc_edge_surface_points(GCO_block_struct* block, ogl_edge* edge, double* work,
                             double* surface_points, ogl_fsurf* pool) {
  if (!block || !edge || !pool || edge->npoints < 1 || !edge->params || !edge->uv) return -1;
  const int n = edge->npoints;
  std::vector<double> own_work, own_points;
  if (!work) {
    own_work.resize(n);
    work = own_work.data();
  }
  if (!surface_points) {
    own_points.resize(3 * static_cast<std::size_t>(n));
    surface_points = own_points.data();
  }
  std::vector<double> uv(3 * static_cast<std::size_t>(n)), uv2(2 * static_cast<std::size_t>(n));
  for (int f = 0; f < 2; ++f) {
    const Face_use u = face_use(block, edge, f);
    if (!u.face) continue;
    const double r0 = edge->end_data[2 * f], r1 = edge->end_data[2 * f + 1];
    for (int i = 0; i < n; ++i) work[i] = r0 + edge->params[i] * (r1 - r0);
    // At most three evaluations, ending early once no parameter moves. The (u, v) stored are those
    // of the last evaluation.
    for (int pass = 0; pass < 3; ++pass) {
      if (!u.uv || eval_pcurve(u.uv, n, work, 0, uv.data()) != 0) {
        log_error("Error in calculating edge uv points on edge curve block %d\n", u.place);
        return -1;
      }
      // eval_pcurve delivers triples, whereas the surface evaluation and the edge's list take
      // pairs.
      for (int i = 0; i < n; ++i) {
        uv2[2 * i] = uv[3 * i];
        uv2[2 * i + 1] = uv[3 * i + 1];
      }
      if (eval_gco_surface(block, u.surface, n, uv2.data(), surface_points) != 0) {
        log_error("Error in calculating surface points on surface %s %d\n", facet_id_label(),
                  facet_message_id(block, u.surface));
        return -1;
      }
      if (relax_edge_uv_params(pool, edge, surface_points, work) == 0) break;
    }
    if (facet_slot_type(block, u.surface) == GCO_PLANE &&
        snap_string_to_plane(block, edge, u, pool, false) != 0)
      return -1;
    std::copy(uv2.begin(), uv2.end(), edge->uv + 2 * static_cast<std::size_t>(n) * f);
  }
  return 0;
}

// Puts k new points into each segment, at equal parameter steps. Existing points keep their ids,
// and the (u, v) are rebuilt for the longer string.
int increase_edge_definition(GCO_block_struct* block, int k, ogl_edge* edges, int row,
                             ogl_fsurf* pool) {
  if (!block || !edges || !pool || row < 0 || k < 0) return -1;
  ogl_edge* e = &edges[row];
  const int n = e->npoints;
  if (n < 2 || !e->params || !e->point_ids) return -1;
  // A string of 5 points with k = 3 has 4 segments and becomes 4 * 4 + 1 = 17 points.
  const int m = (k + 1) * (n - 1) + 1;
  std::vector<double> params(m);
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j <= k; ++j)
      params[i * (k + 1) + j] = e->params[i] + (e->params[i + 1] - e->params[i]) * j / (k + 1);
  // The loop fills from each segment's start, so the closing parameter has to be copied
  // separately.
  params[m - 1] = e->params[n - 1];
  std::vector<double> points(3 * static_cast<std::size_t>(m));
  if (eval_gco_curve(block, e->curvid, m, params.data(), 1, points.data()) != 0) {
    log_error("  Failure to evaluate curve %s %d to increase edge definition\n", facet_id_label(),
              facet_message_id(block, e->curvid));
    return -1;
  }
  if (grow_point_pool(pool, k * n) != 0) return -1;
  // resize_string frees the id array, so the ids are saved first.
  std::vector<int> old_ids(e->point_ids, e->point_ids + n);
  if (!resize_string(e, m)) return -1;
  for (int i = 0; i < m; ++i) {
    e->params[i] = params[i];
    // Positions divisible by k + 1 are the old points; reusing their ids keeps the vertex ends
    // shared with neighbouring edges.
    if (i % (k + 1) == 0) {
      e->point_ids[i] = old_ids[i / (k + 1)];
    } else {
      const int id = pool->npoints++;
      for (int x = 0; x < 3; ++x) pool->points[3 * id + x] = points[3 * i + x];
      e->point_ids[i] = id;
    }
  }
  e->npoints = m;
  e->npoints2 = m;
  return calc_edge_surface_points(block, e, nullptr, nullptr, pool);
}

// Finds the interior (u, v) by projecting the pool points onto each face's surface. end_uv holds,
// per face, the first point's (u, v) and then the last one's.
int project_edge_uv_points(GCO_block_struct* block, ogl_edge* edge, const double end_uv[8],
                           ogl_fsurf* pool) {
  if (!block || !edge || !pool || !end_uv || edge->npoints < 1 || !edge->uv) return -1;
  const int n = edge->npoints;
  std::vector<double> work(n), start(3 * static_cast<std::size_t>(n));
  for (int f = 0; f < 2; ++f) {
    const Face_use u = face_use(block, edge, f);
    if (!u.face) continue;
    double* uv = edge->uv + 2 * static_cast<std::size_t>(n) * f;
    const double r0 = edge->end_data[2 * f], r1 = edge->end_data[2 * f + 1];
    for (int i = 0; i < n; ++i) work[i] = r0 + edge->params[i] * (r1 - r0);
    // The (u, v) curve merely supplies first guesses; without one the projection starts unaided.
    const bool starts = u.uv && eval_pcurve(u.uv, n, work.data(), 0, start.data()) == 0;
    for (int i = 1; i + 1 < n; ++i) {
      const int id = edge->point_ids[i];
      double guess[2] = {starts ? start[3 * i] : 0, starts ? start[3 * i + 1] : 0};
      double eval[9];
      if (id < 0 || id >= pool->npoints ||
          surface_point_to_uv(pool->points + 3 * id, block, u.surface, 1e-6, starts ? 1 : 0, 0, eval, guess) != 0) {
        log_error(own_text, "Error in evaluation of surface normal for added point");
        log_error(" on surface %s %d\n", facet_id_label(), facet_message_id(block, u.surface));
        return -1;
      }
      uv[2 * i] = guess[0];
      uv[2 * i + 1] = guess[1];
    }
    if (facet_slot_type(block, u.surface) == GCO_PLANE &&
        snap_string_to_plane(block, edge, u, pool, true) != 0)
      return -1;
    // The ends are copied, not projected: on a seam or at a pole the same point has several (u,
    // v), and a projection could choose a different one from the boundary's.
    uv[0] = end_uv[4 * f];
    uv[1] = end_uv[4 * f + 1];
    uv[2 * (n - 1)] = end_uv[4 * f + 2];
    uv[2 * (n - 1) + 1] = end_uv[4 * f + 3];
  }
  return 0;
}

namespace {

// The (u, v) of both ends on both faces.
void end_uvs(const ogl_edge* e, double out[8]) {
  // Must run before resize_string, which replaces the list and discards the ends' (u, v).
  const int n = e->npoints;
  for (int f = 0; f < 2; ++f) {
    const double* uv = e->uv + 2 * static_cast<std::size_t>(n) * f;
    out[4 * f] = uv[0];
    out[4 * f + 1] = uv[1];
    out[4 * f + 2] = uv[2 * (n - 1)];
    out[4 * f + 3] = uv[2 * (n - 1) + 1];
  }
}

}  // namespace

int recompute_edge_uv(GCO_block_struct* block, ogl_edge* edges, int row, ogl_fsurf* pool) {
  if (!edges || row < 0 || edges[row].npoints < 1 || !edges[row].uv) return -1;
  double ends[8];
  end_uvs(&edges[row], ends);
  return project_edge_uv_points(block, &edges[row], ends, pool);
}

// Merges curve parameters, given in the curve's own range, into the string. They must ascend in
// the string's direction, since the merge passes over them once.
int insert_edge_points(GCO_block_struct* block, face_fsurf* faces, int /*face_row*/, ogl_edge* edges,
                       int row, int m, const double* params, ogl_fsurf* pool) {
  if (!block || !edges || !pool || row < 0 || m < 0 || (m > 0 && !params)) return -1;
  ogl_edge* e = &edges[row];
  const int n = e->npoints;
  if (n < 2 || !e->params || !e->point_ids || !e->uv) return -1;
  // Reserves for all m points; those dropped in the merge take no id.
  if (grow_point_pool(pool, m) != 0) return -1;
  const int curve = e->curvid;
  std::vector<double> points(3 * static_cast<std::size_t>(std::max(m, 1)));
  if (m > 0 && eval_gco_curve(block, curve, m, params, 0, points.data()) != 0) {
    log_error("  Failure to evaluate curve %s %d to correct overlapping edge\n", facet_id_label(),
              facet_message_id(block, curve));
    return -1;
  }
  double c0, c1;
  if (get_curve_extents(facet_slot_record(block, curve), facet_slot_type(block, curve), &c0, &c1) != 0) {
    log_error("  Failure to get curve %s %d extents\n", facet_id_label(), facet_message_id(block, curve));
    return -1;
  }
  // The extents are the divisor when parameters are normalised below.
  if (std::fabs(c1 - c0) < 1e-6) {
    log_error("  Degenerate curve %s %d extents\n", facet_id_label(), facet_message_id(block, curve));
    return -1;
  }
  double ends[8];
  end_uvs(e, ends);

  // Merge the new parameters into the string.
  std::vector<double> merged_params;
  std::vector<int> merged_ids;
  int j = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      while (j < m) {
        const double q = (params[j] - c0) / (c1 - c0);
        // Parameters within 1e-4 of an existing point are dropped, as are new ones that close
        // together. With extents 0..10 and a string point at 0.5, 5.0005 gives q = 0.50005: it
        // waits here, then fails the test against 0.5 on the next round.
        if (q >= e->params[i] - 1e-4) break;
        if (q > merged_params.back() + 1e-4) {
          const int id = pool->npoints++;
          for (int x = 0; x < 3; ++x) pool->points[3 * id + x] = points[3 * j + x];
          merged_params.push_back(q);
          merged_ids.push_back(id);
        }
        ++j;
      }
    }
    merged_params.push_back(e->params[i]);
    merged_ids.push_back(e->point_ids[i]);
  }
  const int count = static_cast<int>(merged_params.size());
  // With nothing inserted the arrays stay, yet the (u, v) are still projected anew below.
  if (count != n) {
    if (!resize_string(e, count)) return -1;
    std::copy(merged_params.begin(), merged_params.end(), e->params);
    std::copy(merged_ids.begin(), merged_ids.end(), e->point_ids);
    e->npoints = count;
    e->npoints2 = count;
  }
  if (project_edge_uv_points(block, e, ends, pool) != 0) return -1;
  if (!faces) return 0;
  const double tol = facet_tolerance() / 4;
  for (int f = 0; f < 2; ++f) {
    const int r = e->face_row[f];
    if (e->face[f] < 0 || r < 0) continue;
    // Planes need no distribution, and a face that already has one keeps it; the others get theirs
    // at a quarter of the facet tolerance.
    if (faces[r].surftype == GCO_PLANE || faces[r].nuvals > 0) continue;
    if (surface_facet_segments(block, r, faces, tol) != 0) return -1;
  }
  return 0;
}
