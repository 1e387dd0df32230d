// The facet grid of a face and the numbering of its facet set.
#include "geometry/facets/facet_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/facets/v4_general_face.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

// Lays a grid of nodes and two-triangle cells over a face, decides which nodes lie inside its
// boundary, and gives each position it uses an index, the catid, in two point arrays that grow
// together. Node (i, j) has index k = i * nv + j; its triangles are 2k and 2k+1, and a crossing
// number is 3k plus a line type. The order of calls matters: values, evaluation, node
// classification, node numbering, crossing points, boundary points, then the loop test, whose
// assignment table the single-facet builder reads. Grid, crossing records and both point arrays
// carry state between these steps.
int face_facet_grid_values(GCO_block_struct* block, int row, face_fsurf* faces, double tol) {
  face_fsurf& f = faces[row];
  if (f.surftype != GCO_PLANE) return surface_facet_segments(block, row, faces, tol);
  if (f.nbounds <= 0 || !f.nedges || !f.edges || f.nedges[0] <= 0) return -1;
  const EDGE* e = facet_record<EDGE>(block, f.edges[0], GCO_EDGE);
  if (!e || e->nface <= 0) return -1;
  const FACE* face = nullptr;
  // An edge can border two faces, so the surface id picks the one that belongs to this record. The
  // search looks at no more than two entries even if nface is larger.
  for (int k = 0; k < e->nface && k < 2 && !face; ++k) {
    const FACE* c = facet_record<FACE>(block, e->faceid[k], GCO_FACE);
    if (c && c->surfid == f.surfid) face = c;
  }
  double box[4];
  if (!face || uv_box_of_face_curves(face, box) != 0) return -1;
  double* u = static_cast<double*>(gco_malloc(2 * sizeof(double)));
  double* v = static_cast<double*>(gco_malloc(2 * sizeof(double)));
  if (!u || !v) {
    gco_free(u);
    gco_free(v);
    return -1;
  }
  const double wu = box[2] - box[0], wv = box[3] - box[1];
  // The margin is 1% of the box width on each side, so the boundary does not run along the outer
  // grid lines: u from 0 to 10 gives grid values -0.1 and 10.1. Two values each way make a single
  // cell, enough because a plane has no curvature to follow.
  u[0] = box[0] - 0.01 * wu;
  u[1] = box[2] + 0.01 * wu;
  v[0] = box[1] - 0.01 * wv;
  v[1] = box[3] + 0.01 * wv;
  // The old lists go only after the new ones are complete, so each failure return above leaves the
  // record as it was.
  gco_free_and_null(f.uvals);
  gco_free_and_null(f.vvals);
  f.uvals = u;
  f.vvals = v;
  f.nvvals = 2;
  f.nuvals = 2;
  return 0;
}

// Sets up the point side of the record only; the facet array and its capacity are not touched.
// Growth is a quarter of the capacity in integer arithmetic, so a capacity of 3 gives 0 and later
// growth then depends on the requested count. A capacity of zero still allocates room for one
// point, which keeps both pointers non-null on success.
int init_ogl_fsurf_points(ogl_fsurf* r, int capacity) {
  r->npoints = 0;
  r->nfacets = 0;
  r->point_capacity = capacity;
  r->growth = capacity / 4;
  const std::size_t n = static_cast<std::size_t>(capacity > 0 ? capacity : 1);
  r->points = static_cast<double*>(gco_malloc(3 * n * sizeof(double)));
  r->uv = static_cast<double*>(gco_malloc(2 * n * sizeof(double)));
  if (r->points && r->uv) return 0;
  gco_free_and_null(r->points);
  gco_free_and_null(r->uv);
  r->point_capacity = 0;
  log_error(own_text, "Memory allocation error - cannot allocate initial memory");
  log_error(own_text, " for ogl facetted surface points creation\n");
  return -1;
}

// Evaluates the nu * nv nodes in one surface call, then derives the cells from the stored node
// positions. It needs at least two values each way, since a cell spans two neighbours. A null
// pole_code skips the pole adjustment.
int eval_facet_grid(GCO_block_struct* block, const face_fsurf* face, facet_grid& g, int* pole_code) {
  const int nu = face->nuvals, nv = face->nvvals;
  g.nu = nu;
  g.nv = nv;
  if (nu < 2 || nv < 2 || !face->uvals || !face->vvals) return -1;
  g.nodes.assign(static_cast<std::size_t>(nu) * nv, grid_node{});
  std::vector<double> uv(2 * static_cast<std::size_t>(nu) * nv), p(3 * static_cast<std::size_t>(nu) * nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const int k = i * nv + j;
      uv[2 * k] = face->uvals[i];
      uv[2 * k + 1] = face->vvals[j];
    }
  if (eval_gco_surface(block, face->surfid, nu * nv, uv.data(), p.data()) != 0) {
    log_error("  Failure to evaluate surface %s %d for facet points\n", facet_id_label(),
              facet_message_id(block, face->surfid));
    return -1;
  }
  for (int k = 0; k < nu * nv; ++k) {
    g.nodes[k].u = uv[2 * k];
    g.nodes[k].v = uv[2 * k + 1];
    std::memcpy(g.nodes[k].p, &p[3 * k], sizeof g.nodes[k].p);
  }
  // Must come before the cells are built, because their edge vectors and normals are computed from
  // the node positions as they stand after this step.
  if (pole_code) nudge_grid_poles(g, facet_slot_type(block, face->surfid) == GCO_SREVOLUTION, pole_code);
  g.cells.assign(static_cast<std::size_t>(nu - 1) * (nv - 1), grid_cell{});
  bool warned = false;
  for (int i = 0; i + 1 < nu; ++i)
    for (int j = 0; j + 1 < nv; ++j) {
      // Cells have a stride of nv - 1, not the nv used for nodes, as the last v value starts no
      // cell.
      grid_cell& c = g.cells[i * (nv - 1) + j];
      const double* p00 = g.nodes[i * nv + j].p;
      const double* p10 = g.nodes[(i + 1) * nv + j].p;
      const double* p11 = g.nodes[(i + 1) * nv + j + 1].p;
      const double* p01 = g.nodes[i * nv + j + 1].p;
      c.u = face->uvals[i];
      c.du = face->uvals[i + 1] - c.u;
      c.v = face->vvals[j];
      c.dv = face->vvals[j + 1] - c.v;
      std::memcpy(c.p00, p00, sizeof c.p00);
      // e10 and e21 lead from p00 through p10 to p11 and span the lower triangle; e30 and e23 lead
      // through p01 to the same corner and span the upper one. Both cross products below take a u
      // side first and a v side second, so the two normals point to the same side of the surface.
      vec_sub(p10, p00, c.e10);
      vec_sub(p11, p10, c.e21);
      vec_sub(p11, p01, c.e23);
      vec_sub(p01, p00, c.e30);
      for (int t = 0; t < 2; ++t) {
        double* n = t == 0 ? c.nlow : c.nup;
        // When the cross product gives no usable normal, as can happen where a side shrinks to a
        // point, the surface normal at the cell's low corner stands in. If that fails too, a fixed
        // x direction keeps the normal at unit length, and the warning is logged once per call,
        // not per cell.
        if (cross_product_tol(t == 0 ? c.e10 : c.e23, t == 0 ? c.e21 : c.e30, n, 1e-6) == 0) continue;
        const double at[2] = {c.u, c.v};
        if (eval_surface_normal(block, face->surfid, at, n) == 0) continue;
        n[0] = 1;
        n[1] = n[2] = 0;
        if (!warned) {
          warned = true;
          log_warning("  Warning - facet normal evaluation error on surface %d\n",
                      facet_message_id(block, face->surfid));
          log_warning("        at %f, %f, %f\n", p00[0], p00[1], p00[2]);
        }
      }
    }
  return 0;
}

namespace {

// One boundary crossing on a line of constant u, ordered by its position in v.
struct Line_entry {
  double key;  // v index plus the fraction along the segment
  // Index into the crossing records, so sorting moves only this small entry.
  int record;
};

// Side codes (below, above) of the boundary at a record: first says
// whether the region below is inside, second the region above.
void side_codes(const grid_crossing& r, const double* uv, const std::vector<int>& prev_of,
                const std::vector<int>& next_of, int* first, int* second) {
  const int k = r.point;
  // The region lies to the left of the boundary's direction in (u, v). Moving towards larger u
  // therefore puts the inside above (-1, 1), and moving back puts it below (1, -1); 0 means this
  // segment runs along the line and decides nothing.
  auto one = [&](double du) {
    if (du > 0) { *first = -1; *second = 1; }
    else if (du < 0) { *first = 1; *second = -1; }
    else { *first = 0; *second = 0; }
  };
  const int p = prev_of[k], n = next_of[k];
  const double dun = uv[2 * n] - uv[2 * k], dvn = uv[2 * n + 1] - uv[2 * k + 1];
  // Away from the start of its segment a crossing depends on that one segment. At or very near the
  // start point, the incoming segment counts as well.
  if (r.seg_t > 1e-4) {
    one(dun);
    return;
  }
  const double dup = uv[2 * k] - uv[2 * p], dvp = uv[2 * k + 1] - uv[2 * p + 1];
  if (dup * dun > 0) one(dun);
  else if (dup * dun < 0) {
    // The boundary touches the line and turns back, so both sides have the same code. The cross
    // product of incoming and outgoing directions tells which: a left turn is a convex tip with
    // outside above and below (-1), a right turn is a notch with inside on both sides (1).
    const double c = dup * dvn - dvp * dun;
    *first = *second = c < 0 ? 1 : -1;
  } else if (dup > 0 && dun == 0) {
    // The boundary arrives and then follows the line. The side it follows gets 0 and the other
    // side gets the real code: arriving towards larger u and turning up gives (-1, 0), since the
    // left-hand region is then not below.
    if (dvn > 0) { *first = -1; *second = 0; } else { *first = 0; *second = 1; }
  } else if (dup < 0 && dun == 0) {
    if (dvn > 0) { *first = 1; *second = 0; } else { *first = 0; *second = -1; }
  } else if (dup == 0 && dun > 0) {
    if (dvp > 0) { *first = 0; *second = 1; } else { *first = -1; *second = 0; }
  } else if (dup == 0 && dun < 0) {
    if (dvp > 0) { *first = 0; *second = -1; } else { *first = 1; *second = 0; }
  } else {
    *first = *second = 0;
  }
}

// Writes the position to both point arrays at the same index and the parameters to fsurf alone.
// The two counts are set together, which is what lets one catid address either array.
bool add_point(ogl_fsurf* buffer, ogl_fsurf* fsurf, const double p[3], double u, double v) {
  if (buffer->npoints >= buffer->point_capacity && grow_point_buffer(buffer, fsurf, 1) != 0) return false;
  const int k = buffer->npoints;
  std::memcpy(&buffer->points[3 * k], p, 3 * sizeof(double));
  std::memcpy(&fsurf->points[3 * k], p, 3 * sizeof(double));
  fsurf->uv[2 * k] = u;
  fsurf->uv[2 * k + 1] = v;
  buffer->npoints = fsurf->npoints = k + 1;
  return true;
}

}  // namespace

// Fills two slots per node: the status, then the catid, which stays -1 until numbering. A status
// of 0 or more is the record lying on the node, -1 is inside and -2 outside. Each u line is
// scanned in v order, and the crossings nearest below and above a node must agree on the region
// between them.
int classify_grid_nodes(const face_fsurf* face, const face_boundary& bd, const double* uv,
                        grid_crossings& cr, facet_grid& g) {
  const int nu = g.nu, nv = g.nv, n = bd.npoints;
  (void)face;
  g.node_table.assign(2 * static_cast<std::size_t>(nu) * nv, -1);
  std::vector<int> prev_of(n), next_of(n);
  const std::vector<int> loops = boundary_loop_starts(bd.markers, n);
  for (std::size_t l = 0; l + 1 < loops.size(); ++l)
    for (int k = loops[l]; k < loops[l + 1]; ++k) {
      // Neighbours wrap within their own loop, so the first point of a hole is never joined to the
      // last point of the loop before it.
      prev_of[k] = k > loops[l] ? k - 1 : loops[l + 1] - 1;
      next_of[k] = k + 1 < loops[l + 1] ? k + 1 : loops[l];
    }
  const int nrec = static_cast<int>(cr.records.size());
  std::vector<int> on_node(static_cast<std::size_t>(nu) * nv, -1);
  std::vector<std::vector<Line_entry>> lines(nu);
  for (int r = 0; r < nrec; ++r) {
    const grid_crossing& x = cr.records[r];
    if (x.point < 0 || x.point >= n) return -1;
    if (crossing_on_node(x)) {
      const int node = crossing_node(x);
      if (node < 0 || node >= nu * nv) return -1;
      // When several records fall on one node, the first keeps it as status; number_grid_nodes
      // later gives the others the same catid.
      if (on_node[node] < 0) on_node[node] = r;
      if ((-x.number) % 3 == 0) lines[node / nv].push_back({static_cast<double>(node % nv), r});
    } else if (x.number % 3 == 0) {
      const int l = x.number / 3;
      if (l >= nu * nv) return -1;
      lines[l / nv].push_back({l % nv + std::clamp(x.line_t, 0.0, 0.999999), r});
    }
  }
  for (auto& line : lines)
    std::sort(line.begin(), line.end(), [](const Line_entry& a, const Line_entry& b) { return a.key < b.key; });
  for (int i = 0; i < nu; ++i) {
    const std::vector<Line_entry>& line = lines[i];
    // Moves only forward while j rises, so each sorted line is walked once for its nodes.
    std::size_t above = 0;
    for (int j = 0; j < nv; ++j) {
      const int node = i * nv + j, a = node * 3;
      int& status = g.node_table[2 * node];
      g.node_table[2 * node + 1] = -1;
      if (on_node[node] >= 0) {
        status = on_node[node];
        continue;
      }
      while (above < line.size() && line[above].key < j) ++above;
      // Nearest below and above; when both only touch the line there (code
      // 0), the next ones beyond them decide.
      long b = static_cast<long>(above) - 1;
      std::size_t t = above;
      int below_code = 0, above_code = 0, f, s;
      bool have_below = b >= 0, have_above = t < line.size();
      // The region containing the node is above the lower crossing and below the upper one, hence
      // the second code here and the first code on the next line.
      if (have_below) { side_codes(cr.records[line[b].record], uv, prev_of, next_of, &f, &s); below_code = s; }
      if (have_above) { side_codes(cr.records[line[t].record], uv, prev_of, next_of, &f, &s); above_code = f; }
      if (have_below && have_above && below_code == 0 && above_code == 0) {
        while (below_code == 0 && --b >= 0) {
          side_codes(cr.records[line[b].record], uv, prev_of, next_of, &f, &s);
          below_code = s;
        }
        while (above_code == 0 && ++t < line.size()) {
          side_codes(cr.records[line[t].record], uv, prev_of, next_of, &f, &s);
          above_code = f;
        }
        have_below = b >= 0;
        have_above = t < line.size();
      }
      if (have_below && have_above) {
        if (below_code == above_code) {
          // Crossings at keys 1.5 with codes (-1, 1) and 3.5 with codes (1, -1) give 1 and 1 for
          // nodes 2 and 3, which are inside. Nodes 0 and 4 have a crossing on one side only, with
          // code -1, and end up outside.
          status = below_code == 1 ? -1 : -2;
        } else {
          log_error(own_text, "Inconsistency in tracing facets 101\n");
          log_error("corner %d uline %d vseg %d dmin %d dmax %d\n", a, i, j, below_code, above_code);
          return -1;
        }
      } else if (have_above && above_code == 1) {
        // With no crossing below, the node must be outside; a code of 1 would mean a region
        // without a lower boundary. The next branch is the mirror case.
        log_error(own_text, "Inconsistency in tracing facets 1022\n");
        log_error("corner %d uline %d vseg %d dirmax %d\n", a, i, j, above_code);
        return -1;
      } else if (have_below && below_code == 1) {
        log_error(own_text, "Inconsistency in tracing facets 103\n");
        log_error("corner %d uline %d vseg %d dirmin %d\n", a, i, j, below_code);
        return -1;
      } else {
        status = -2;
      }
    }
  }
  return 0;
}

// Needs the statuses from classify_grid_nodes and must run before create_intersection_points,
// which expects records on nodes to have a catid already.
int number_grid_nodes(grid_crossings& cr, ogl_fsurf* buffer, ogl_fsurf* fsurf, facet_grid& g) {
  const int count = g.nu * g.nv;
  if (grow_point_buffer(buffer, fsurf, count) != 0) return -1;
  if (facet_diagnostics()) log_info("Grid starting catid after %d ", buffer->npoints);
  std::vector<int> catid_of(count, -1);
  for (int node = 0; node < count; ++node) {
    const int status = g.node_table[2 * node];
    // Only outside nodes (-2) are skipped. Inside nodes and nodes on the boundary both become
    // points.
    if (status < -1) continue;
    if (!add_point(buffer, fsurf, g.nodes[node].p, g.nodes[node].u, g.nodes[node].v)) return -1;
    g.node_table[2 * node + 1] = buffer->npoints - 1;
    catid_of[node] = buffer->npoints - 1;
  }
  // Every record on a numbered node shares its catid.
  for (grid_crossing& r : cr.records)
    if (crossing_on_node(r)) {
      const int node = crossing_node(r);
      if (node >= 0 && node < count && catid_of[node] >= 0) r.catid = catid_of[node];
    }
  if (facet_diagnostics()) log_info("     ending catid %d\n", buffer->npoints);
  return 0;
}

// Gives a point to each crossing not yet numbered. It is interpolated on the straight chord
// between two grid nodes rather than evaluated on the surface, so it lies exactly on the side
// shared by the neighbouring flat triangles.
int create_intersection_points(grid_crossings& cr, ogl_fsurf* buffer, ogl_fsurf* fsurf, facet_grid& g) {
  if (grow_point_buffer(buffer, fsurf, static_cast<int>(cr.records.size())) != 0) return -1;
  const int nu = g.nu, nv = g.nv;
  for (grid_crossing& r : cr.records) {
    if (r.catid >= 0) continue;
    if (crossing_on_node(r)) {
      log_error(own_text, "Error in generating intersection facet points\n");
      return -1;
    }
    const int l = r.number / 3, type = r.number % 3, i = l / nv, j = l % nv;
    // Type 0 runs along v, type 1 along u, and type 2 is the cell's diagonal, which advances both
    // indices.
    const int i1 = type == 0 ? i : i + 1, j1 = type == 1 ? j : j + 1;
    // A line starting at the last node of its direction has no far end: with nu = 3 and nv = 4,
    // number 25 is node 8, type 1, and would need u index 3.
    if (i1 >= nu || j1 >= nv) {
      log_error(own_text, "Error in generating intersection facet points\n");
      return -1;
    }
    const grid_node& a = g.nodes[i * nv + j];
    const grid_node& b = g.nodes[i1 * nv + j1];
    // Type 0 has equal u at both ends, so the fraction must come from v; the other types change in
    // u. With ends at v = 2 and 4, a crossing at 3 gives 0.5.
    const double f = type == 0 ? (r.v - a.v) / (b.v - a.v) : (r.u - a.u) / (b.u - a.u);
    double p[3];
    for (int c = 0; c < 3; ++c) p[c] = a.p[c] + f * (b.p[c] - a.p[c]);
    if (!add_point(buffer, fsurf, p, a.u + f * (b.u - a.u), a.v + f * (b.v - a.v))) return -1;
    r.catid = buffer->npoints - 1;
  }
  return 0;
}

// Finds the cell by binary search, so both lists must ascend and hold at least two values. r and o
// return the position within the cell as fractions of its u and v widths.
int grid_triangle_at(const face_fsurf* face, double u, double v, double* r, double* o) {
  const int nu = face->nuvals, nv = face->nvvals;
  int i = static_cast<int>(std::upper_bound(face->uvals, face->uvals + nu, u) - face->uvals) - 1;
  int j = static_cast<int>(std::upper_bound(face->vvals, face->vvals + nv, v) - face->vvals) - 1;
  // A value equal to the last grid value, or beyond either end, is assigned to the end cell;
  // outside the grid the fractions then leave the range 0 to 1.
  i = std::clamp(i, 0, nu - 2);
  j = std::clamp(j, 0, nv - 2);
  *r = (u - face->uvals[i]) / (face->uvals[i + 1] - face->uvals[i]);
  *o = (v - face->vvals[j]) / (face->vvals[j + 1] - face->vvals[j]);
  // With nv = 4, i = 1, j = 2, r = 0.25 and o = 0.5 the result is 2 * 6 + 1 = 13, an upper
  // triangle. A point on the diagonal goes to the lower one.
  return 2 * (i * nv + j) + (*o > *r ? 1 : 0);
}

// Fills the assignment table: catids in the first n entries, the facet or line of each point in
// the next n, and one last entry for classify_boundary_loops. Crossings must be numbered first,
// since a snapped point takes over its record's catid.
int create_boundary_points(const grid_crossings& cr, const double* uv, int n, ogl_fsurf* buffer,
                           ogl_fsurf* fsurf, facet_grid& g) {
  if (grow_point_buffer(buffer, fsurf, n) != 0) return -1;
  g.assignment.assign(2 * static_cast<std::size_t>(n) + 1, 0);
  const bool diag = facet_diagnostics();
  if (diag) {
    log_info(own_text, "Offset points catia ids and facet within grid\n");
    log_info(own_text, "triangular facets\n");
  }
  // A temporary view for grid_triangle_at. Its lists belong to the local vectors, so nothing here
  // is freed through it.
  face_fsurf grid_face{};
  std::vector<double> us(g.nu), vs(g.nv);
  for (int i = 0; i < g.nu; ++i) us[i] = g.nodes[i * g.nv].u;
  for (int j = 0; j < g.nv; ++j) vs[j] = g.nodes[j].v;
  grid_face.nuvals = g.nu;
  grid_face.nvvals = g.nv;
  grid_face.uvals = us.data();
  grid_face.vvals = vs.data();
  for (int k = 0; k < n; ++k) {
    const int s = k < static_cast<int>(cr.snapped_record.size()) ? cr.snapped_record[k] : -1;
    if (s >= 0) {
      const grid_crossing& r = cr.records[s];
      g.assignment[k] = r.catid;
      // The complement keeps grid-line entries negative even for number 0, which becomes -1, so
      // the sign alone separates them from triangle numbers.
      g.assignment[n + k] = ~std::abs(r.number);
      continue;
    }
    double r, o;
    const int f = grid_triangle_at(&grid_face, uv[2 * k], uv[2 * k + 1], &r, &o);
    // Converts the node stride to the cell stride: triangle 13 with nv = 4 is node 6, thus i = 1,
    // j = 2 and cell 1 * 3 + 2 = 5. The point is then placed in the plane of its triangle, not on
    // the curved surface.
    const grid_cell& c = g.cells[(f / 2 / g.nv) * (g.nv - 1) + (f / 2) % g.nv];
    double p[3];
    for (int q = 0; q < 3; ++q)
      p[q] = f % 2 == 0 ? c.p00[q] + r * c.e10[q] + o * c.e21[q] : c.p00[q] + r * c.e23[q] + o * c.e30[q];
    if (!add_point(buffer, fsurf, p, uv[2 * k], uv[2 * k + 1])) return -1;
    g.assignment[k] = buffer->npoints - 1;
    g.assignment[n + k] = f;
    if (diag) log_info("uvoff %f %f, catid %d facet %d\n", uv[2 * k], uv[2 * k + 1], g.assignment[k], f);
  }
  return 0;
}

namespace {

// Whether a point on grid line or node `line` (the complement of its facet
// value) lies on the boundary of facet f, or with `cell` of its cell.
bool on_facet_boundary(int line, bool node, int f, int nv, bool cell) {
  const int node_index = f / 2, a = node_index * 3;
  const int i = node_index / nv, j = node_index % nv;
  if (cell) {
    // The four outer sides of the cell are its own type 0 and type 1 lines, the type 0 line one u
    // step on, and the type 1 line one v step on. The diagonal a + 2 runs inside the cell and does
    // not count.
    if (!node) return line == a || line == a + 1 || line == a + 3 * nv || line == a + 4;
    const int m = line / 3, mi = m / nv, mj = m % nv;
    return (mi == i || mi == i + 1) && (mj == j || mj == j + 1);
  }
  if (node) {
    const int m = line / 3, mi = m / nv, mj = m % nv;
    if (f % 2 == 0) return (mi == i && mj == j) || (mi == i + 1 && mj == j) || (mi == i + 1 && mj == j + 1);
    return (mi == i && mj == j) || (mi == i + 1 && mj == j + 1) || (mi == i && mj == j + 1);
  }
  // The diagonal belongs to both triangles. For triangle 13 with nv = 4, a is 18 and the accepted
  // sides are 18, 20 and 22.
  if (f % 2 == 0) return line == a + 1 || line == a + 3 * nv || line == a + 2;
  return line == a || line == a + 2 || line == a + 4;
}

}  // namespace

// Looks for a loop that fits within one triangle, or one cell with whole_cells, and stops at the
// first. The table's last entry becomes 1 for the first loop, 2 for a later one and 0 for none.
void classify_boundary_loops(const grid_crossings& cr, const std::vector<int>& markers, int n,
                             facet_grid& g, bool whole_cells) {
  const std::vector<int> loops = boundary_loop_starts(markers, n);
  int value = 0;
  for (std::size_t l = 0; l + 1 < loops.size() && value == 0; ++l) {
    int f = -1;
    bool one = true;
    for (int k = loops[l]; k < loops[l + 1] && one; ++k) {
      // Rounding down to an even number merges the two triangles of a cell, so 12 and 13 both
      // count as 12. Negative line entries pass through unchanged.
      const int fv = whole_cells && g.assignment[n + k] >= 0 ? g.assignment[n + k] / 2 * 2 : g.assignment[n + k];
      if (fv >= 0) {
        if (f < 0) f = fv;
        else if (fv != f) one = false;
      }
    }
    // A loop whose points are all on grid lines names no triangle and is passed over.
    if (!one || f < 0) continue;
    // The points on grid lines or nodes must lie on the sides or corners
    // of that triangle.
    for (int k = loops[l]; k < loops[l + 1] && one; ++k) {
      if (g.assignment[n + k] >= 0) continue;
      const int s = cr.snapped_record[k];
      const grid_crossing& r = cr.records[s];
      const bool node = crossing_on_node(r);
      one = on_facet_boundary(node ? crossing_node(r) * 3 : r.number, node, f, g.nv, whole_cells);
    }
    if (one) value = l == 0 ? 1 : 2;
  }
  g.assignment[2 * n] = value;
}

// Covers the face with one polygon holding all loops and returns -1 when no boundary point lies
// strictly off the grid lines. The facet count rises only after both allocations succeed, and the
// facet then owns the loop list.
int create_single_face_facet(const std::vector<int>& markers, int n, int sense, const facet_grid& g,
                             ogl_fsurf* buffer) {
  int first = -1;
  for (int k = 0; k < n && first < 0; ++k)
    if (g.assignment[n + k] >= 0) first = k;
  if (first < 0) return -1;
  if (grow_facet_arrays(buffer, 1) != 0) return -1;
  const int f = g.assignment[n + first];
  const grid_cell& c = g.cells[(f / 2 / g.nv) * (g.nv - 1) + (f / 2) % g.nv];
  const double* normal = f % 2 == 0 ? c.nlow : c.nup;
  const std::vector<int> loops = boundary_loop_starts(markers, n);
  const int nloops = static_cast<int>(loops.size()) - 1;
  int* list = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(n + nloops)));
  if (!list) return -1;
  int at = 0;
  for (int l = 0; l < nloops; ++l) {
    const int p0 = loops[l], cnt = loops[l + 1] - p0;
    // Each loop is stored as its point count followed by that many catids, hence n + nloops
    // integers.
    list[at++] = cnt;
    for (int q = 0; q < cnt; ++q) {
      // For a negative sense the loop is reversed around its first point: four points are read as
      // 0, 3, 2, 1. The normal is negated below to match.
      const int src = sense < 0 && q > 0 ? p0 + cnt - q : p0 + q;
      list[at++] = g.assignment[src];
    }
  }
  ogl_facet& facet = buffer->facets[buffer->nfacets++];
  facet = ogl_facet{};
  for (int q = 0; q < 3; ++q) facet.normal[q] = sense < 0 ? -normal[q] : normal[q];
  facet.nloops = nloops;
  facet.loops = list;
  return 0;
}

// Makes room for count more points in both structures. The fill level is taken from b for both, as
// the two are kept equally full.
int grow_point_buffer(ogl_fsurf* b, ogl_fsurf* fsurf, int count) {
  if (count < 0) return -1;
  if (b->point_capacity >= b->npoints + count && fsurf->point_capacity >= b->npoints + count) return 0;
  // With capacity 100 and growth 25, a request for 10 gives 125 and one for 40 gives 165, so the
  // result covers the request in either case.
  const long cap = static_cast<long>(std::max(b->npoints, b->point_capacity)) + b->growth +
                   (count >= b->growth ? count : 0);
  if (cap > (1L << 28)) return -1;
  const std::size_t n = static_cast<std::size_t>(std::max(cap, 1L));
  double* p = static_cast<double*>(gco_realloc(b->points, 3 * n * sizeof(double)));
  // Each pointer is stored as soon as its realloc succeeds, because the old block is then gone. If
  // a later one fails, the unchanged capacities are still true for the arrays already enlarged.
  if (p) b->points = p;
  double* fp = p ? static_cast<double*>(gco_realloc(fsurf->points, 3 * n * sizeof(double))) : nullptr;
  if (fp) fsurf->points = fp;
  double* fuv = fp ? static_cast<double*>(gco_realloc(fsurf->uv, 2 * n * sizeof(double))) : nullptr;
  if (fuv) fsurf->uv = fuv;
  if (!p || !fp || !fuv) {
    log_error(own_text, "Memory allocation error - cannot allocate additional memory");
    log_error(own_text, " for ogl facetted surface points creation\n");
    return -1;
  }
  b->point_capacity = static_cast<int>(cap);
  fsurf->point_capacity = static_cast<int>(cap);
  return 0;
}

// Makes room for count more facets and settles for a smaller reserve when memory is short.
int grow_facet_arrays(ogl_fsurf* b, int count) {
  if (count < 0) return -1;
  if (b->facet_capacity >= b->nfacets + count) return 0;
  long inc = b->growth + (count >= b->growth ? count : 0);
  const long base = std::max(b->nfacets, b->facet_capacity);
  for (int attempt = 0; attempt < 6; ++attempt) {
    const long cap = base + inc;
    ogl_facet* f = cap <= (1L << 26)
                       ? static_cast<ogl_facet*>(gco_realloc(b->facets, static_cast<std::size_t>(cap) * sizeof(ogl_facet)))
                       : nullptr;
    if (f) {
      // Clears just the added entries, so unused ones have null loop pointers while existing
      // facets stay intact.
      std::memset(static_cast<void*>(f + b->facet_capacity), 0,
                  static_cast<std::size_t>(cap - b->facet_capacity) * sizeof(ogl_facet));
      b->facets = f;
      b->facet_capacity = static_cast<int>(cap);
      return 0;
    }
    if (inc <= count) break;
    // Halves the surplus over the request: growth 100 and count 20 try 100, 60, 40, 30, 25 and 22.
    // The increment never drops below count, so a success is always large enough.
    inc = (count + inc) / 2;
  }
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for facet creation\n");
  log_error("Current allocation %d facets, require %d additional facets\n", b->facet_capacity, count);
  return -1;
}

// Without points the old box is left unchanged.
void ogl_fsurf_extents(ogl_fsurf* r) {
  if (!r->points || r->npoints <= 0) return;
  // Starting from the first point rather than zero keeps the origin out of the box when the points
  // lie away from it.
  for (int c = 0; c < 3; ++c) r->box_min[c] = r->box_max[c] = r->points[c];
  for (int k = 1; k < r->npoints; ++k)
    for (int c = 0; c < 3; ++c) {
      r->box_min[c] = std::min(r->box_min[c], r->points[3 * k + c]);
      r->box_max[c] = std::max(r->box_max[c], r->points[3 * k + c]);
    }
}
