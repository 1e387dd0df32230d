// The viewer tolerance check: the measures of a solid's edges, vertices and
// faces written as its attribute rows.
#include "geometry/brep/analysis/viewer_tol_rows.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/analysis/face_crossings.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/split_vertex.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_projection.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Measures the edges, vertices and faces of a solid and stores each measure as an attribute row on
// the entity it belongs to. check_viewer_tols collects the topology, fills the edge and vertex
// records, clears the old rows, writes the edge and vertex rows and then passes each face to
// check_face. The edge length rows must exist before the faces are handled, because
// tidy_face_width_attributes, the last step on a face, reads them. report_edge_tol_improvement
// picks its edges by the stored rows, so a solid without them has nothing to improve.
constexpr double two_pi = 2.0 * std::numbers::pi;

int face_use_count(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// Falls back to 1 for a setting of 0 or below, so the division in check_viewer_tols never meets
// zero.
double unit_factor() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// The first row of the code and its values: false when it is absent or
// cannot be read.
bool read_row(GCO_block_struct* block, int id, int code, int* row, std::vector<double>* values) {
  *row = -1;
  if (find_attribute_key(block, id, code, row) != 0) return false;
  int key = 0, count = 0;
  char type = 0;
  if (get_attribute_info(block, id, *row, &key, &type, &count) != 0 || type != 'd') return false;
  // At least one slot is made, so data() points at real storage even for a count of 0; the resize
  // below then cuts the list to the number read.
  values->assign(static_cast<size_t>(std::max(count, 1)), 0.0);
  int n = count;
  if (get_attribute_reals(block, id, *row, &n, values->data()) != 0) return false;
  values->resize(static_cast<size_t>(n));
  return true;
}

bool has_row(GCO_block_struct* block, int id, int code) {
  int row = -1;
  return find_attribute_key(block, id, code, &row) == 0;
}

bool delete_first(GCO_block_struct* block, int id, int code) {
  int row = -1;
  return find_attribute_key(block, id, code, &row) == 0 && delete_attribute_row(block, id, row) == 0;
}

// The -10 for a missing edge is the filler that tidy_face_width_attributes keeps in its id list,
// so an end without a neighbour leaves that list unchanged.
int edge_curve(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  return e ? e->curvid : -10;
}

// The face pass of the check on one face.
void check_face(GCO_block_struct* block, const Tol_face_record& rec, std::vector<double>& values,
                size_t& room, const std::vector<Curve_boxes*>* trees,
                const std::vector<int>& edges, double a, double b, double c) {
  const FACE* f = brep_record<FACE>(block, rec.id, GCO_FACE);
  if (!f || !f->edgeptr) return;
  const int face = rec.id;
  const int n = face_use_count(f);
  if (static_cast<size_t>(n) > room) {
    log_debug("INFO : check_viewer_tols values realloc from %d to %d\n", static_cast<int>(room), n);
    values.assign(static_cast<size_t>(n), 0.0);
  }

  int opening = 0;
  // Vertex uses and corners that cannot be measured keep two_pi, which cannot win the search for
  // the sharpest corner because that search starts at pi.
  std::vector<double> angles(static_cast<size_t>(n), two_pi);
  for (int i = 0; i < n; ++i) {
    double angle = two_pi;
    int open = 0;
    if (f->edgeptr[i] >= 1 && check_edge_curves_overlap(block, face, i, a, &angle, &open) == 0)
      angles[static_cast<size_t>(i)] = angle;
    opening = open;
  }
  if (n > 0) add_real_attribute(block, face, FACE_EDGE_ANGLES_CODE, "FACE_EDGE_ANGLES", n, angles.data());

  double h = 0;
  if (a > 0) {
    double A = std::numbers::pi;
    int v = -1;
    for (int i = 0; i < n; ++i) {
      const double x = angles[static_cast<size_t>(i)];
      if (x > 0 && x < A) A = x, v = i;
    }
    double w = 0;
    if (opening == 1) {
      // Below 45 degrees (pi / 4) the sharpest corner alone decides the width. If there is no such
      // corner, or its width cannot be measured, the widest result over all edge uses counts
      // instead.
      h = 2 * a;
    } else if (A < 0.7853981633974483 && v >= 0 && f->edgeptr[v] > 0 &&
               face_sliver_width(block, face, v, a, &w) == 0) {
      // 2 * a stands for "wide enough" and keeps the row from being written. With a = 0.1, a width
      // of 0.05 is stored as 0.05, while 0.12 exceeds 0.11, becomes 0.2 and gives no row.
      h = w > 1.1 * a ? 2 * a : w > 0 ? w : 0;
    } else {
      h = 0;
      for (int i = 0; i < n; ++i) {
        if (f->edgeptr[i] <= 0 || face_sliver_width(block, face, i, a, &w) != 0) continue;
        if (w > h) h = w;
        if (w > 1.1 * a) {
          h = 2 * a;
          break;
        }
      }
    }
    if (h < 1.0001 * a) add_real_attribute_value(block, face, FACE_SLIVER_WIDTH_CODE, "FACE_SLIVER_WIDTH", h);
  }
  // A face that counts as a sliver skips the remaining width and crossing tests. A negative a
  // leaves out the sliver test but still runs them; a = 0 runs neither.
  const bool examine = a < 0 || (a > 0 && h > 1.0001 * a);

  if (b > 0 && examine && n > 0) {
    // The row holds one value per use, in use order, so position i matches edgeptr[i]. Uses with
    // no width below b keep 2 * b, and without a single narrow use no row is written.
    std::vector<double> widths(static_cast<size_t>(n), 2 * b);
    bool marked = false;
    for (int i = 0; i < n; ++i) {
      double w;
      if (f->edgeptr[i] > 0 && edge_edge_width(block, face, i, b, &w) == 0 && w < b) {
        widths[static_cast<size_t>(i)] = w;
        marked = true;
      }
    }
    if (marked)
      add_real_attribute(block, face, FACE_EDGE_EDGE_WIDTH_CODE, "FACE_EDGE_EDGE_WIDTH", n, widths.data());
  }

  if (c > 0 && examine) {
    if (trees) {
      // One tree per real use; a use whose edge is not listed keeps the
      // test off this face.
      std::vector<Curve_boxes*> face_trees;
      bool usable = true;
      // rec.map is indexed by the running number of the real uses, not by the position in edgeptr,
      // and yields an index into topo.edges, which the trees follow one to one.
      for (int r = 0; r < rec.nreal; ++r) {
        const int e = rec.map[static_cast<size_t>(r)];
        if (e < 0 || e >= static_cast<int>(edges.size())) {
          usable = false;
          break;
        }
        face_trees.push_back((*trees)[static_cast<size_t>(e)]);
      }
      if (usable) face_self_intersections(block, face, face_trees, c);
    }
    int second = 0, first = 0, vertex = 0;
    if (find_face_split_vertex(block, face, &second, &first, &vertex) == 1) {
      const double ids[3] = {static_cast<double>(second), static_cast<double>(first),
                             static_cast<double>(vertex)};
      add_real_attribute(block, face, FACE_SPLIT_DOMAINS_CODE, "FACE_SPLIT_DOMAINS", 3, ids);
    }
  }
  // Must come last, since it removes some of the rows written above.
  tidy_face_width_attributes(block, face, a);
}

}  // namespace

// A nonzero sum does not stop the check: only vertex_face_deviations and vertex_edge_gaps are left
// out, and the rows are written from what the records hold.
int check_viewer_tols(GCO_block_struct* block, int solid, double sliver_width, double edge_width,
                      double min_width) {
  Solid_topology topo;
  if (collect_solid_topology(block, solid, &topo) != 0) return -1;
  std::vector<Tol_edge_record> edges;
  std::vector<Tol_vertex_record> vertices;
  int sum = eval_solid_edge_tolerances(block, topo.edges, edges);
  sum += compute_vertex_tolerances(block, topo.vertices, vertices);
  sum += link_edge_vertex_data(block, vertices, edges);
  if (sum == 0) vertex_face_deviations(block, vertices);

  // Old rows have to go before the first new one is added, because readers such as read_row take
  // the first row of a code and could pick up a stale value.
  clear_solid_tol_attributes(block, solid);

  for (Tol_edge_record& r : edges) {
    // A gap that was never measured is no gap of 0: the edge gets no row.
    if (r.gap_surface[0] < 0) continue;
    // The larger of the two surface gaps counts, and face_gap is raised to it, so FACE_EDGE_TOL is
    // not below EDGE_TOL. Gaps of 0.01 and 0.02 with a face_gap of 0.015 give 0.02 for both,
    // stored as 0.0204 with the 2 percent margin.
    double g = r.gap_surface[0] > 0 ? r.gap_surface[0] : 0;
    if (r.gap_surface[1] > g) g = r.gap_surface[1];
    if (g > r.face_gap) r.face_gap = g;
    add_real_attribute_value(block, r.id, EDGE_TOL_CODE, "EDGE_TOL", 1.02 * g);
  }
  for (const Tol_edge_record& r : edges) {
    const EDGE* e = brep_record<EDGE>(block, r.id, GCO_EDGE);
    if (e && e->nface > 1 && r.face_gap >= 0)
      add_real_attribute_value(block, r.id, FACE_EDGE_TOL_CODE, "FACE_EDGE_TOL", 1.02 * r.face_gap);
  }
  for (const Tol_edge_record& r : edges) {
    const EDGE* e = brep_record<EDGE>(block, r.id, GCO_EDGE);
    if (e) add_int_attribute(block, r.id, EDGE_TYPE_AND_FORM_CODE, "EDGE_TYPE_AND_FORM", edge_type_and_form(e->nface, r));
  }

  const double projection_tol = 1e-6 / unit_factor();
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Tol_vertex_record& r = vertices[i];
    const VERTEX* v = brep_record<VERTEX>(block, r.id, GCO_VERTEX);
    if (!v) continue;
    double m = 0;
    // The count may exceed the distances held, so the smaller of the two bounds the loop.
    const int k = std::min<int>(r.count, static_cast<int>(r.distance.size()));
    for (int j = 0; j < k; ++j) {
      m = std::max(m, r.distance[static_cast<size_t>(j)]);
      const int e = r.edge_index[static_cast<size_t>(j)];
      // A negative entry was not filled by link_edge_vertex_data. Its distance has already counted
      // in m; only the projection onto the edge's curve is skipped.
      if (e < 0) {
        log_debug("ERROR : vertex_data[%d].edges[%d] = %d\n", static_cast<int>(i), j, e);
        continue;
      }
      const EDGE* edge = e < static_cast<int>(edges.size())
                             ? brep_record<EDGE>(block, edges[static_cast<size_t>(e)].id, GCO_EDGE)
                             : nullptr;
      double foot[3], t, d;
      if (edge && project_point_gco_curve_tol(block, edge->curvid, v->org, projection_tol, foot, &t, &d) == 0)
        m = std::max(m, d);
    }
    add_real_attribute_value(block, r.id, VERTEX_TOL_CODE, "VERTEX_TOL", 1.02 * m);
  }
  // Runs after the VERTEX_TOL rows are written and before the distances are read again for
  // VERTEX_CURVE_TOL, so that the two rows can differ.
  if (sum == 0) vertex_edge_gaps(block, vertices, edges);
  for (const Tol_vertex_record& r : vertices) {
    if (!brep_record<VERTEX>(block, r.id, GCO_VERTEX)) continue;
    double m = 0;
    const int k = std::min<int>(r.count, static_cast<int>(r.distance.size()));
    for (int j = 0; j < k; ++j) m = std::max(m, r.distance[static_cast<size_t>(j)]);
    add_real_attribute_value(block, r.id, VERTEX_CURVE_TOL_CODE, "VERTEX_CURVE_TOL", 1.02 * m);
  }
  for (const Tol_edge_record& r : edges) {
    double length = 0;
    if (edge_curve_length(block, r.id, &length) == 0)
      add_real_attribute_value(block, r.id, EDGE_CURVE_LENGTH_CODE, "EDGE_CURVE_LENGTH", length);
  }

  size_t room = topo.edges.size() + 2;
  std::vector<double> values(room, 0.0);
  std::vector<Curve_boxes*> trees;
  bool have_trees = false;
  // Trees are all or nothing: trees[i] must belong to topo.edges[i], so one curve that is out of
  // range or cannot be built drops the whole set, and the crossing test is then skipped on every
  // face.
  if (edge_width > 0) {
    have_trees = true;
    for (int id : topo.edges) {
      const EDGE* e = brep_record<EDGE>(block, id, GCO_EDGE);
      Curve_boxes* tree = nullptr;
      const int curve = e ? e->curvid : -1;
      const bool in_block = curve > 0 && curve < block->num_ents && block->gco_data[curve].header;
      if (!in_block ||
          build_curve_boxes(block->gco_data[curve].entity, block->gco_data[curve].header->entity_type, &tree) != 0) {
        have_trees = false;
        break;
      }
      trees.push_back(tree);
    }
    if (!have_trees) {
      for (Curve_boxes* t : trees) free_curve_boxes(t);
      trees.clear();
    }
  }
  for (const Tol_face_record& rec : topo.faces)
    check_face(block, rec, values, room, have_trees ? &trees : nullptr, topo.edges, sliver_width,
               edge_width, min_width);
  // The faces only borrow the trees, and an edge shared by two faces uses the same one, so they
  // are freed after the last face.
  for (Curve_boxes* t : trees) free_curve_boxes(t);
  return sum;
}

int tidy_face_width_attributes(GCO_block_struct* block, int face, double a) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  // Each pass removes at most one row of each code, and the loop ends at the first pass that finds
  // none. The width row is normally gone after this, which ends the second loop at its first read.
  if (has_row(block, face, FACE_SLIVER_WIDTH_CODE)) {
    for (int pass = 0; pass < 100; ++pass) {
      bool any = false;
      for (int code : {FACE_SELF_INTERSECT_CODE, FACE_MIN_WIDTH_CODE, FACE_EDGE_EDGE_WIDTH_CODE})
        if (delete_first(block, face, code)) any = true;
      if (!any) break;
    }
  }
  const int n = face_use_count(f);
  // With a = 0.1 the window runs from 0.000001 to 0.101, both ends excluded. For a of 0 or below
  // it is empty, so no width qualifies.
  const double e = 1e-5 * a, m = 1.01 * a;
  const auto in_window = [&](double x) { return x > e && x < m; };
  // Deleting a row can shift the others, so each pass reads the width row afresh and the loop goes
  // on only while a pass has deleted something.
  for (int pass = 0; pass < 50; ++pass) {
    bool deleted = false;
    int row_w = -1;
    std::vector<double> widths;
    if (!read_row(block, face, FACE_EDGE_EDGE_WIDTH_CODE, &row_w, &widths)) break;
    const int count = std::min<int>(n, static_cast<int>(widths.size()));
    for (int i = 0; i < count; ++i) {
      if (f->edgeptr[i] < 1 || !in_window(widths[static_cast<size_t>(i)])) continue;
      const int edge = f->edgeptr[i];
      const EDGE* ed = brep_record<EDGE>(block, edge, GCO_EDGE);
      if (!ed) continue;
      // Holds the curve of the short edge and those of its neighbours in the loop at either end; a
      // crossing or minimum-width row that names one of them is put down to this edge.
      int ids[3] = {ed->curvid, -10, -10};
      for (int end = 0; end < 2; ++end) {
        int adjacent = 0;
        if (find_edge_in_face_loops(block, face, edge, ed->vertid[end], &adjacent) == 0) {
          const int cid = edge_curve(block, adjacent);
          if (cid != -10) ids[end + 1] = cid;
        }
      }
      // Looks at the first row of the code only and treats its first two values as curve ids.
      // Returns the row's index, or -1 when neither value is in ids.
      const auto names = [&](int code) {
        int row = -1;
        std::vector<double> v;
        if (!read_row(block, face, code, &row, &v) || v.size() < 2) return -1;
        for (int k = 0; k < 2; ++k)
          for (int id : ids)
            if (static_cast<int>(v[static_cast<size_t>(k)]) == id) return row;
        return -1;
      };
      bool matched = false;
      int row = names(FACE_MIN_WIDTH_CODE);
      // A minimum-width row is preferred; the crossing row is tried only when there is none to
      // drop and this pass has deleted nothing yet.
      if (row < 0 && !deleted) row = names(FACE_SELF_INTERSECT_CODE);
      if (row >= 0) {
        delete_attribute_row(block, face, row);
        deleted = matched = true;
      }
      int length_row = -1;
      std::vector<double> length;
      if (read_row(block, edge, EDGE_CURVE_LENGTH_CODE, &length_row, &length) && !length.empty() &&
          length[0] < m) {
        // 10 * a lies outside the window, so this entry no longer counts as narrow, here or in a
        // later pass that reads the stored row.
        widths[static_cast<size_t>(i)] = 10 * a;
        bool still = false;
        for (int j = 0; j < count; ++j)
          if (in_window(widths[static_cast<size_t>(j)])) still = true;
        // The row is looked up again because the deletion above may have moved it. It is rewritten
        // while another use is still in the window and removed once none is.
        if (find_attribute_key(block, face, FACE_EDGE_EDGE_WIDTH_CODE, &(row_w = -1)) != 0) break;
        if (still) {
          set_attribute_values(block, face, row_w, static_cast<int>(widths.size()), widths.data());
        } else {
          delete_attribute_row(block, face, row_w);
          deleted = true;
          break;
        }
      }
      if (matched) break;
    }
    if (!deleted) break;
  }
  return 0;
}

int report_edge_tol_improvement(GCO_block_struct* block, int solid, double tolerance, int report) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return -1;
  if (!s->nfaces || !s->faceid) return 0;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < nfaces; ++k) {
    const int face = s->faceid[k];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || !f->edgeptr) continue;
    const int n = face_use_count(f);
    for (int i = 0; i < n; ++i) {
      const int E = f->edgeptr[i];
      const EDGE* e = E > 0 ? brep_record<EDGE>(block, E, GCO_EDGE) : nullptr;
      // An edge shared by two faces is handled only from the face in its first slot, so the second
      // face does not improve it again.
      if (!e || e->faceid[0] != face) continue;
      int row = -1;
      std::vector<double> tol;
      if (!read_row(block, E, EDGE_TOL_CODE, &row, &tol) || tol.empty() || !(tol[0] > tolerance)) continue;
      int type_row = -1, count = 1, type = 0;
      // Type 1 is what edge_type_and_form gives an edge with two or more faces and tangency 2.
      // Edges of another type, or without the row, are left as they are.
      if (find_attribute_key(block, E, EDGE_TYPE_AND_FORM_CODE, &type_row) != 0 ||
          get_attribute_ints(block, E, type_row, &count, &type) != 0 || type != 1)
        continue;
      // The improvement is made whatever the report flag says; the flag only controls the lines
      // written below.
      if (improve_edge_tolerance(block, E, tolerance) != 0 || report != 1) continue;
      std::FILE* out = progress_stream();
      if (!out) continue;
      // tol[0] was read before the improvement and so is the old value; the new one is asked from
      // get_edge_tolerance.
      std::fprintf(out, "Edge %d tolerance improved from %f", E, tol[0]);
      double now = 0;
      if (get_edge_tolerance(block, E, &now) == 0) std::fprintf(out, " to %f\n", now);
      else std::fprintf(out, " to **not obtained**\n");
      std::fflush(out);
    }
  }
  return 0;
}
