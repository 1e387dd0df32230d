// The pipe-bend fix of a surface of revolution with a circular generator.
#include "geometry/constraints/srev_fixes_bends.h"

#include <cmath>
#include <vector>

#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/srev_fix_parts.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {


// The axis line of a pipe or coaxial cylinder: a circular tabulated
// cylinder's arc centre and direction, a line-generator surface of
// revolution's axis start and direction.  False for another surface.
bool pipe_axis(GCO_block_struct* block, int id, double q[3], double w[3]) {
  if (const auto* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER)) {
    const CONIC* arc = swept::arc_of(t->generator);
    double low = 0, high = 0;
    if (!arc || tcyl_direction(t, w, &low, &high) != 0 || normalise_vector(w) != 0) return false;
    vec_copy(conic_frame(arc).centre, q);
    return true;
  }
  const auto* s = brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION);
  double ends[6], gd[3];
  if (!s || !swept::line_of(s->generator, ends, gd) || !swept::axis_of(s, ends, w)) return false;
  vec_copy(ends, q);
  return true;
}

bool pipe_kind(GCO_block_struct* block, int id) {
  if (const auto* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER)) return t != nullptr;
  const auto* s = brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION);
  return s && swept::generator_type(s->generator) == GCO_STRING;
}

// The bend: its axis points (writable), axis start and unit direction, and
// its generator circle.
struct Bend {
  SREVOLUTION* surface = nullptr;
  GCO_XYZ* axis = nullptr;
  double a0[3] = {0, 0, 0};
  double a[3] = {0, 0, 0};
  CONIC* conic = nullptr;
};

bool read_bend(GCO_block_struct* block, int surface, Bend* b) {
  b->surface = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!b->surface || swept::generator_type(b->surface->generator) != GCO_CONIC) return false;
  b->conic = static_cast<CONIC*>(b->surface->generator->gen_entity);
  STRING* axis = b->surface->axis;
  if (!axis || axis->nsections < 1 || axis->sections[0].npoints < 2) return false;
  b->axis = axis->sections[0].points;
  double ends[6];
  if (string_line_direction(axis, ends, b->a) != 0) return false;
  vec_copy(ends, b->a0);
  return true;
}

// Each axis point moved onto the line (p, unit d), with the shift line of
// `format` when it moves.
void lay_axis(Bend& b, const double p[3], const double d[3], const char* format) {
  for (int i = 0; i < 2; ++i) {
    const double at[3] = {b.axis[i].x, b.axis[i].y, b.axis[i].z};
    double to[3], shift[3];
    point_line_foot(p, d, at, to);
    vec_sub(to, at, shift);
    if (vector_dot(shift, shift) > 1e-16) log_info(format, i, shift[0], shift[1], shift[2]);
    b.axis[i] = {to[0], to[1], to[2]};
  }
  free_srevolution_cache(&b.surface->cache);
}

bool in_list(const std::vector<int>& list, int id) {
  for (const int v : list)
    if (v == id) return true;
  return false;
}

}  // namespace

void project_between_lines(const double p1[3], const double d1[3], const double p2[3], const double d2[3],
                           double f1[3], double f2[3]) {
  point_line_foot(p2, d2, p1, f2);
  point_line_foot(p1, d1, f2, f1);
}

int shift_srev_type11_conic(CONIC* conic, const double a0[3], const double n[3], const double q[3], const double w[3],
                            double centre[3]) {
  if (!conic) return -1;
  const Conic_frame f = conic_frame(conic);
  double axis_point[3], t[3], on_axis[3];
  point_line_foot(a0, n, q, axis_point);
  point_line_foot(q, w, axis_point, t);
  point_line_foot(a0, n, f.centre, on_axis);
  double c1[3], c2[3], radial[3];
  for (int i = 0; i < 3; ++i) c1[i] = f.centre[i] + axis_point[i] - on_axis[i];
  vec_sub(c1, axis_point, radial);
  const double len = std::sqrt(vector_dot(radial, radial));
  if (len <= 0) return -1;
  const double reach = point_distance(t, axis_point);
  for (int i = 0; i < 3; ++i) c2[i] = axis_point[i] + radial[i] * reach / len;
  double r[3], v[3], z[3], y[3], x[3];
  vec_sub(c2, a0, r);
  if (cross_product_tol(r, f.normal, v, 1e-6) != 0 || cross_product_tol(v, r, z, 1e-6) != 0 ||
      cross_product_tol(z, f.first, y, 1e-6) != 0 || cross_product_tol(y, z, x, 1e-6) != 0)
    return -1;
  double moved[3];
  vec_sub(c2, f.centre, moved);
  if (vector_dot(moved, moved) > 1e-16) log_info("Srev type 11 conic shift %.9f %.9f %.9f\n", moved[0], moved[1], moved[2]);
  double local[3], orient[3][3];
  if (make_axis_system(c2, x, y, local, orient) != 0) return -1;
  if (fix_debug_flag) {
    log_debug(own_text, "Srev type 11 original conic \n");
    print_conic(conic);
  }
  conic->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  if (fix_debug_flag) {
    log_debug(own_text, "Srev type 11 modded conic \n");
    print_conic(conic);
  }
  vec_copy(t, centre);
  return 0;
}

int fix_srev_type11a(GCO_block_struct* block, int surface, int neighbour, double centres[][3]) {
  double q[3], w[3], u[3], n[3];
  Bend b;
  if (!pipe_axis(block, neighbour, q, w) || !read_bend(block, surface, &b)) return -1;
  if (cross_product_tol(w, b.a, u, 1e-6) != 0 || cross_product_tol(u, w, n, 1e-6) != 0) return -1;
  double f[3], param = 0, distance = 0;
  if (project_point_to_string(b.surface->axis, q, f, &param, &distance) != 0) return -1;
  const double start[3] = {b.a0[0], b.a0[1], b.a0[2]};
  lay_axis(b, f, n, "Srev type 11 string pt %d shift %.9f %.9f %.9f\n");
  return shift_srev_type11_conic(b.conic, start, n, q, w, centres[0]);
}

int fix_srev_type11b(GCO_block_struct* block, int surface, int first, int second, double centres[][3]) {
  double q1[3], w1[3], q2[3], w2[3];
  if (!pipe_axis(block, first, q1, w1) || !pipe_axis(block, second, q2, w2)) return -1;
  if (std::fabs(std::fabs(vector_dot(w1, w2)) - 1) < 1e-5) {
    // A U-bend: aligned with the first pipe; the second pipe's circle is
    // centred at the foot on its axis of the bend's new axis, as for two
    // pipes at an angle.
    if (fix_srev_type11a(block, surface, first, centres) != 0) return -1;
    Bend b;
    if (!read_bend(block, surface, &b)) return -1;
    double foot[3];
    project_between_lines(q2, w2, b.a0, b.a, centres[1], foot);
    return 0;
  }
  double t1 = 0, t2 = 0, x[3], m[3], sum[3], line[3];
  if (intersect_lines_3d(q1, w1, q2, w2, &t1, &t2, x) != 1) return -1;
  // The bend line bisects the corner the pipes make at X: their directions
  // are taken along the run (into X on the first pipe, out of X on the
  // second), whichever way each pipe was swept.
  double in[3], out[3];
  vec_sub(x, q1, in);
  vec_sub(q2, x, out);
  const double s1 = vector_dot(in, w1) < 0 ? -1.0 : 1.0, s2 = vector_dot(out, w2) < 0 ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i) sum[i] = s1 * w1[i] + s2 * w2[i];
  if (cross_product_tol(w1, w2, m, 1e-6) != 0 || cross_product_tol(m, sum, line, 1e-6) != 0) return -1;
  Bend b;
  if (!read_bend(block, surface, &b)) return -1;
  double n[3];
  vec_copy(m, n);
  if (vector_dot(m, b.a) < 0) scale_vector(n, -1);
  double f[3], g[3], param = 0, distance = 0;
  if (project_point_to_string(b.surface->axis, q1, f, &param, &distance) != 0) return -1;
  point_line_foot(x, line, f, g);
  lay_axis(b, g, n, "Srev type 11 string pt %d shift %.9f %.9f %.9f\n");
  const double start[3] = {b.axis[0].x, b.axis[0].y, b.axis[0].z};
  if (shift_srev_type11_conic(b.conic, start, n, q1, w1, centres[0]) != 0) return -1;
  double foot[3];
  project_between_lines(q2, w2, start, n, centres[1], foot);
  return 0;
}

namespace {

// The coaxial cylinder's axis: a tabulated cylinder with an arc.
bool coaxial_axis(GCO_block_struct* block, int id, double p[3], double w[3]) {
  return brep_record<TCYLINDER>(block, id, GCO_TCYLINDER) && pipe_axis(block, id, p, w);
}

}  // namespace

int fix_srev_type11c(GCO_block_struct* block, int surface, int neighbour, int coaxial, double centres[][3]) {
  double pt[3], wt[3], q[3], w[3];
  if (!coaxial_axis(block, coaxial, pt, wt) || !pipe_axis(block, neighbour, q, w)) return -1;
  const double dot = vector_dot(w, wt);
  if (std::fabs(dot) > 1e-8) log_error("Error in type 11c vector relationship - dot %.9f\n", dot);
  Bend b;
  if (!read_bend(block, surface, &b)) return -1;
  lay_axis(b, pt, wt, "Srev type 11c string pt %d shift %.9f %.9f %.9f\n");
  if (!read_bend(block, surface, &b)) return -1;
  if (shift_srev_type11_conic(b.conic, b.a0, b.a, q, w, centres[0]) != 0) return -1;
  vec_copy(centres[0], centres[1]);
  return 0;
}

int fix_srev_type11d(GCO_block_struct* block, int surface, const int* pipes, int coaxial, double centres[][3]) {
  double pt[3], wt[3];
  Bend b;
  if (!coaxial_axis(block, coaxial, pt, wt) || !read_bend(block, surface, &b)) return -1;
  lay_axis(b, pt, wt, "Srev type 11d string pt %d shift %.9f %.9f %.9f\n");
  if (!read_bend(block, surface, &b)) return -1;
  double q[2][3], w[2][3], offset[2];
  for (int k = 0; k < 2; ++k) {
    if (!pipe_axis(block, pipes[k], q[k], w[k])) return -1;
    const double dot = vector_dot(w[k], wt);
    if (std::fabs(dot) > 1e-8) log_error("Error in type 11d vector relationship - dot %.9f\n", dot);
    double foot[3], rel[3];
    point_line_foot(b.a0, b.a, q[k], foot);
    vec_sub(foot, q[k], rel);
    const double along = vector_dot(rel, w[k]);
    for (int i = 0; i < 3; ++i) rel[i] -= along * w[k][i];
    offset[k] = vector_dot(rel, rel);
  }
  if (std::fabs(offset[0] - offset[1]) > 1e-10 && fix_debug_flag)
    log_info("srev type 11d centre offsets %.9f %.9f\n", offset[0], offset[1]);
  if (shift_srev_type11_conic(b.conic, b.a0, b.a, q[1], w[1], centres[1]) != 0) return -1;
  double foot[3];
  project_between_lines(q[0], w[0], b.a0, b.a, centres[0], foot);
  vec_copy(foot, centres[2]);
  return 0;
}

int fix_srev_type11(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int count,
                    const int* list, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  if (!block || !lists || !list || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  std::vector<int> pipes, coaxial;
  for (int k = 0; k < count; ++k) {
    const SURF_CONSTRAINT& c = r.constraints[list[k]];
    const int id = r.constraints && c.face_id >= 0 ? lists[c.face_id].surf_gco_id : 0;
    if ((c.type == 11 || c.type == 5) && pipe_kind(block, id) && !in_list(pipes, id)) pipes.push_back(id);
    if (c.type == 6 && brep_record<TCYLINDER>(block, id, GCO_TCYLINDER) && !in_list(coaxial, id))
      coaxial.push_back(id);
  }
  const int npipes = static_cast<int>(pipes.size()), ncoaxial = static_cast<int>(coaxial.size());
  if (npipes < 1 || npipes > 2) {
    log_error("Error %d in fillet block set for type 11 constraint\n", npipes);
    return -1;
  }
  if (ncoaxial >= 2) {
    log_error("Error %d in fillet block set for type 6 constraint\n", ncoaxial);
    return -1;
  }
  double centres[3][3] = {};
  int fixed = -1;
  if (npipes == 1 && ncoaxial == 0) fixed = fix_srev_type11a(block, surface, pipes[0], centres);
  if (npipes == 1 && ncoaxial == 1) fixed = fix_srev_type11c(block, surface, pipes[0], coaxial[0], centres);
  if (npipes == 2 && ncoaxial == 0) fixed = fix_srev_type11b(block, surface, pipes[0], pipes[1], centres);
  if (npipes == 2 && ncoaxial == 1) fixed = fix_srev_type11d(block, surface, pipes.data(), coaxial[0], centres);
  if (fixed != 0) {
    if (npipes == 2 && ncoaxial == 0)
      log_error("Error in type11b constraint processing of srev %d to %d & %d\n", surface, pipes[0], pipes[1]);
    else
      log_error("Error in type11a constraint processing of srev %d to %d\n", surface, pipes[0]);
    return -1;
  }
  std::vector<int> members = pipes;
  members.insert(members.end(), coaxial.begin(), coaxial.end());
  const FACE_CHECK_REC& face = faces[row];
  std::vector<bool> done(static_cast<std::size_t>(face.nedges > 0 ? face.nedges : 0), false);
  int result = 0;
  for (std::size_t m = 0; m < members.size(); ++m) {
    bool found = false;
    for (int k = 0; k < face.nedges; ++k) {
      const int index = face.edges[k];
      if (index < 0) continue;
      const EDGE_CHECK_REC& e = edges[index];
      if ((e.surface1 == surface ? e.surface2 : e.surface1) != members[m]) continue;
      found = true;
      const EDGE* edge = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
      log_info("srev type11 required curve %d\n", edge ? edge->curvid : 0);
      log_info("srev type11 vertices %d %d\n", edge ? edge->vertid[0] : 0, edge ? edge->vertid[1] : 0);
      if (fix_srev_type10_11_curve(block, members[m], index, edges, vertices, centres[m]) != 0) {
        log_error("Error in refix of srev type11 edge %d\n", e.edge_id);
        result = -1;
      }
      done[static_cast<std::size_t>(k)] = true;
    }
    if (!found) {
      log_info(own_text, "Error in location of srev type11 constraint edge\n");
      result = -1;
    }
  }
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0 || done[static_cast<std::size_t>(k)]) continue;
    if (fix_srev_type11v6_curve(block, index, edges, vertices, check_tolerance) != 0) {
      log_error("Error in refix of srev type11 edge %d\n", edges[index].edge_id);
      result = -1;
    }
  }
  return result;
}
