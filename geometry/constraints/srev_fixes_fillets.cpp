// The two-neighbour fillet fixes of a surface of revolution with a
// straight generator.
#include "geometry/constraints/srev_fixes_fillets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/srev_fix_parts.h"
#include "geometry/constraints/srev_fixes.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

using namespace srev_fix;

// Each edge of the face whose other surface is the neighbour refitted onto
// the line.  0 or -1.
int refit_contact_edges(GCO_block_struct* block, int row, int surface, int neighbour, const FACE_CHECK_REC* faces,
                        EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, const double point[3],
                        const double direction[3]) {
  return refit_partner_edges(
      row, surface, neighbour, faces, edges,
      [&](int index) { return fix_srev_2xtype5_curve(block, surface, index, edges, vertices, point, direction); },
      Channel::info_debug, "Error in refix of srev 2xtype5 edge %d\n",
      "Error in location of srev 2xtype5 constraint edge\n");
}

void info_line(const char* text) { write_text(Channel::info_debug, text); }

// The shift line of one point: heading, the three components, the end.
void shift_text(const char* heading, const double shift[3], const char* end) {
  if (!fix_debug_flag) return;
  log_info(own_text, heading);
  for (int i = 0; i < 3; ++i) log_info(" %-.8f", shift[i]);
  log_info(own_text, end);
}

}  // namespace

int fix_srev_2xtype5(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, const int* list,
                     const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !list || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  Neighbour nb[2];
  int circular = 0;
  for (int k = 0; k < 2; ++k) {
    if (!read_neighbour(block, r.constraints[list[k]].surf_gco_id, &nb[k])) return -1;
    if (nb[k].kind == Neighbour::other) {
      info_line("2xtype5 for unsupported surface types required\n");
      return -1;
    }
    circular += nb[k].kind == Neighbour::circular;
  }
  if (circular == 1) return fix_srev_2xtype5b(block, row, lists, surface, list, faces, edges, vertices);
  if (circular == 2) {
    info_line("2xtype5 for unsupported tcyl types required\n");
    return -1;
  }
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!s) return -1;
  const int kind = swept::generator_type(s->generator);
  if (kind != GCO_STRING) {
    if (fix_debug_flag) log_info("srev-plane 2xtype 5 fix required for curve type %d\n", kind);
    return -1;
  }
  auto* generator = static_cast<STRING*>(s->generator->gen_entity);
  GCO_XYZ* axis = two_points(s->axis);
  if (!axis || !two_points(generator)) return -1;
  double a[2][3], shift[2][3];
  for (int i = 0; i < 2; ++i) {
    to_xyz(axis[i], a[i]);
    double foot[3], param = 0, radius = 0;
    if (project_point_to_string(generator, a[i], foot, &param, &radius) != 0) return -1;
    double d[2], sg[2];
    for (int k = 0; k < 2; ++k) {
      double rel[3];
      vec_sub(a[i], nb[k].point, rel);
      d[k] = vector_dot(rel, nb[k].normal);
      sg[k] = sign_of(d[k]);
    }
    const double q = std::fmin(sg[0] * sg[1] * vector_dot(nb[0].normal, nb[1].normal), 1.0);
    const double det = 1 - q * q;
    if (det < 1e-6) {
      info_line("srev 2xtype5 parallel planes required\n");
      return -1;
    }
    const double l1 = radius - sg[0] * d[0], l2 = radius - sg[1] * d[1];
    const double alpha = sg[0] * (l1 - q * l2) / det, beta = sg[1] * (l2 - q * l1) / det;
    for (int c = 0; c < 3; ++c) shift[i][c] = alpha * nb[0].normal[c] + beta * nb[1].normal[c];
  }
  for (int i = 0; i < 2; ++i) {
    shift_text("srev 2xtype5 string axis shift:- ", shift[i], " \n");
    for (int c = 0; c < 3; ++c) a[i][c] += shift[i][c];
    axis[i] = {a[i][0], a[i][1], a[i][2]};
  }
  const bool carried = carry_generator(generator, s->axis, shift[0], shift[1]);
  free_srevolution_cache(&s->cache);
  if (!carried) return -1;
  double line[2][2][3];
  for (int k = 0; k < 2; ++k) {
    double f0[3], f1[3];
    point_plane_foot(nb[k].point, nb[k].normal, a[0], f0);
    point_plane_foot(nb[k].point, nb[k].normal, a[1], f1);
    if (!line_between(f0, f1, line[k][0], line[k][1])) return -1;
  }
  int result = 0;
  for (int k = 0; k < 2; ++k)
    if (refit_contact_edges(block, row, surface, nb[k].id, faces, edges, vertices, line[k][0], line[k][1]) != 0)
      result = -1;
  return result;
}

int fix_srev_2xtype5b(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, const int* list,
                      const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !list || !faces || !edges || !vertices) return -1;
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!s || !s->generator) return -1;
  if (swept::generator_type(s->generator) == GCO_PCURVE) {
    auto* pcurve = static_cast<PCURVE*>(s->generator->gen_entity);
    STRING* line = nullptr;
    if (pcurve->npoints != 2 || pcurve_is_straight(pcurve, 1e-5, &line) != 0 || !line) return -1;
    free_pcurve(&pcurve);
    s->generator->gen_entity = line;
    s->generator->gen_type = GCO_STRING;
    free_srevolution_cache(&s->cache);
  }
  if (swept::generator_type(s->generator) != GCO_STRING) return -1;
  auto* generator = static_cast<STRING*>(s->generator->gen_entity);
  GCO_XYZ* axis = two_points(s->axis);
  GCO_XYZ* g = two_points(generator);
  if (!axis || !g) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  Neighbour nb[2];
  for (int k = 0; k < 2; ++k)
    if (!read_neighbour(block, r.constraints[list[k]].surf_gco_id, &nb[k])) return -1;
  const int flat = nb[0].kind == Neighbour::flat ? 0 : 1, cyl = 1 - flat;
  if (nb[flat].kind != Neighbour::flat || nb[cyl].kind != Neighbour::circular) return -1;
  const double theta = r.constraints[list[cyl]].value2;
  const auto* t = brep_record<TCYLINDER>(block, nb[cyl].id, GCO_TCYLINDER);
  const Conic_frame f = conic_frame(swept::arc_of(t->generator));
  const double radius = swept::arc_of(t->generator)->hmajor;
  double d[3], low = 0, high = 0;
  if (tcyl_direction(t, d, &low, &high) != 0 || normalise_vector(d) != 0) return -1;
  double rho[3];
  for (int c = 0; c < 3; ++c) rho[c] = f.first[c] * std::cos(theta) + f.second[c] * std::sin(theta);
  const double* n = nb[flat].normal;
  const double* o = nb[flat].point;
  double old_axis[2][3], new_axis[2][3], contact[2][3], shift[2][3];
  for (int i = 0; i < 2; ++i) {
    to_xyz(axis[i], old_axis[i]);
    double m[3];
    swept::line_distance(f.centre, d, old_axis[i], m);
    for (int c = 0; c < 3; ++c) contact[i][c] = m[c] + radius * rho[c];
    double rel[3];
    vec_sub(contact[i], old_axis[i], rel);
    const double y = vector_dot(rel, rho) < 0 ? 1.0 : -1.0;
    vec_sub(contact[i], o, rel);
    const double z = vector_dot(rel, n), sigma = sign_of(z);
    const double step = y * sigma * z / (1 - y * sigma * vector_dot(n, rho));
    for (int c = 0; c < 3; ++c) {
      new_axis[i][c] = contact[i][c] + step * rho[c];
      shift[i][c] = new_axis[i][c] - old_axis[i][c];
    }
  }
  const auto total = [](const double (*v)[3]) {
    double sum = 0;
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 3; ++c) sum += std::fabs(v[i][c]);
    return sum;
  };
  if (total(shift) > 1e-5) {
    shift_text("srev 2xtype5 b string axis shift:- ", shift[0], "\n");
    shift_text("srev 2xtype5 b string axis shift:- ", shift[1], "\n");
  }
  double new_g[2][3], g_shift[2][3], on_plane[2][3];
  for (int j = 0; j < 2; ++j) {
    double p[3], m[3];
    to_xyz(g[j], p);
    double ad[3];
    // Measured from the new axis, so that the generator keeps the radius
    // the new axis has from the plane.
    vec_sub(new_axis[1], new_axis[0], ad);
    if (normalise_vector(ad) != 0) return -1;
    const double gj = swept::line_distance(new_axis[0], ad, p, m);
    point_plane_foot(o, n, m, on_plane[j]);
    double rel[3];
    vec_sub(m, o, rel);
    if (gj <= 0) return -1;
    const double scale = std::fabs(vector_dot(rel, n)) / gj;
    for (int c = 0; c < 3; ++c) {
      new_g[j][c] = m[c] + (p[c] - m[c]) * scale;
      g_shift[j][c] = new_g[j][c] - p[c];
    }
  }
  if (total(g_shift) > 1e-5) {
    shift_text("srev 2xtype5 b string generator shift:- ", g_shift[0], "\n");
    shift_text("srev 2xtype5 b string generator shift:- ", g_shift[1], "\n");
  }
  for (int i = 0; i < 2; ++i) {
    axis[i] = {new_axis[i][0], new_axis[i][1], new_axis[i][2]};
    g[i] = {new_g[i][0], new_g[i][1], new_g[i][2]};
  }
  free_srevolution_cache(&s->cache);
  double line[2][2][3];
  if (!line_between(on_plane[0], on_plane[1], line[0][0], line[0][1]) ||
      !line_between(contact[0], contact[1], line[1][0], line[1][1]))
    return -1;
  int result = 0;
  if (refit_contact_edges(block, row, surface, nb[flat].id, faces, edges, vertices, line[0][0], line[0][1]) != 0)
    result = -1;
  if (refit_contact_edges(block, row, surface, nb[cyl].id, faces, edges, vertices, line[1][0], line[1][1]) != 0)
    result = -1;
  return result;
}

// ---------------------------------------------------------------------
// Type 10: a circular generator against its fillet block.

namespace {

// A member of the fillet block: its axis line (when it has one) and radius.
struct Member {
  int id = 0;
  bool has_axis = false;
  bool cone = false;
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double radius = 0;
};

bool block_kind(GCO_block_struct* block, int id) {
  if (brep_record<TCYLINDER>(block, id, GCO_TCYLINDER)) return true;
  const auto* s = brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION);
  return s && swept::generator_type(s->generator) == GCO_STRING;
}

// False when a direction does not normalise.
bool read_member(GCO_block_struct* block, int id, double check, Member* m) {
  m->id = id;
  if (const auto* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER)) {
    if (swept::generator_type(t->generator) != GCO_CONIC) return true;
    const auto* arc = static_cast<const CONIC*>(t->generator->gen_entity);
    double low = 0, high = 0;
    vec_copy(conic_frame(arc).centre, m->point);
    m->radius = arc->hmajor;
    m->has_axis = true;
    return tcyl_direction(t, m->direction, &low, &high) == 0 && normalise_vector(m->direction) == 0;
  }
  auto* s = brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION);
  double ends[6];
  if (!s || string_line_direction(s->axis, ends, m->direction) != 0) return false;
  vec_copy(ends, m->point);
  auto* g = static_cast<STRING*>(s->generator->gen_entity);
  const int n = g->sections[0].npoints;
  double p0[3], p1[3], foot[3], param = 0, last = 0;
  to_xyz(g->sections[0].points[0], p0);
  to_xyz(g->sections[g->nsections - 1].points[g->sections[g->nsections - 1].npoints - 1], p1);
  if (n < 1 || project_point_to_string(s->axis, p0, foot, &param, &m->radius) != 0 ||
      project_point_to_string(s->axis, p1, foot, &param, &last) != 0)
    return false;
  m->cone = std::fabs(last - m->radius) > check;
  m->has_axis = true;
  return true;
}

// True when either axis point moves by more than 1e-8 in a coordinate.
bool moved_by(const GCO_XYZ* axis, const double f0[3], const double f1[3]) {
  const double from[6] = {axis[0].x, axis[0].y, axis[0].z, axis[1].x, axis[1].y, axis[1].z};
  const double to[6] = {f0[0], f0[1], f0[2], f1[0], f1[1], f1[2]};
  for (int i = 0; i < 6; ++i)
    if (std::fabs(from[i] - to[i]) > 1e-8) return true;
  return false;
}

void info_debug(const char* format, double a) {
  if (fix_debug_flag) log_info(format, a);
}
void info_debug3(const char* format, const double p[3]) {
  if (fix_debug_flag) log_info(format, p[0], p[1], p[2]);
}

// The model-space centre and axes of the surface's generator circle.
CONIC* generator_circle(SREVOLUTION* s) {
  return s && swept::generator_type(s->generator) == GCO_CONIC ? static_cast<CONIC*>(s->generator->gen_entity)
                                                               : nullptr;
}

// The circle moved to a new centre with its own axes; the surface's
// derived data dropped.
bool move_circle(SREVOLUTION* s, CONIC* conic, const double centre[3]) {
  const Conic_frame f = conic_frame(conic);
  if (!place_conic(conic, centre, f.first, f.second)) return false;
  free_srevolution_cache(&s->cache);
  return true;
}

// The meridian coordinates of p about the line (a, unit d): along, across.
void meridian(const double a[3], const double d[3], const double p[3], double* z, double* rho) {
  double rel[3];
  vec_sub(p, a, rel);
  *z = vector_dot(rel, d);
  for (int i = 0; i < 3; ++i) rel[i] -= *z * d[i];
  *rho = std::sqrt(vector_dot(rel, rel));
}

// The edges of the surface's face shared with `member`, each made the
// member's circle through `centre`; the messages under `word` ("type10",
// "2xtype10").  false when one fails or there is none.
bool refit_member_circles(GCO_block_struct* block, int row, int surface, int member, const double centre[3],
                          const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                          const char* word) {
  const FACE_CHECK_REC& face = faces[row];
  bool found = false, ok = true;
  char line[96];
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    if ((e.surface1 == surface ? e.surface2 : e.surface1) != member) continue;
    found = true;
    if (fix_debug_flag) {
      const EDGE* edge = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
      std::snprintf(line, sizeof line, "srev %s curve %%d\n", word);
      log_info(line, edge ? edge->curvid : 0);
      std::snprintf(line, sizeof line, "srev %s vertices %%d %%d\n", word);
      log_info(line, edge ? edge->vertid[0] : 0, edge ? edge->vertid[1] : 0);
    }
    if (fix_srev_type10_11_curve(block, member, index, edges, vertices, centre) != 0) {
      std::snprintf(line, sizeof line, "Error in refix of srev %s edge %%d\n", word);
      if (fix_debug_flag) log_info(line, e.edge_id);
      ok = false;
    }
  }
  if (!found) {
    std::snprintf(line, sizeof line, "Error in location of srev %s constraint edge\n", word);
    info_line(line);
  }
  return found && ok;
}

}  // namespace

int fix_srev_type10_as_type4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int count,
                             const int* list, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                             VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !list || count != 1) return -1;
  SURF_CONSTRAINT& c = lists[row].constraints[list[0]];
  const auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  const auto* n = brep_record<SREVOLUTION>(block, lists[c.face_id].surf_gco_id, GCO_SREVOLUTION);
  if (c.type != 10 || !s || !n || swept::generator_type(s->generator) != GCO_STRING ||
      swept::generator_type(n->generator) != GCO_CONIC)
    return -1;
  SURF_CONSTRAINT_LIST& other = lists[c.face_id];
  for (int j = 0; other.constraints && j < other.nconstraint; ++j) {
    SURF_CONSTRAINT& back = other.constraints[j];
    if (back.type != 10 || back.face_id != row) continue;
    back.type = 4;
    c.type = 4;
    return fix_srev_type4(block, row, lists, surface, list[0], faces, edges, vertices, 0.0);
  }
  return -1;
}

int fix_srev_cone_type10_centre(GCO_block_struct* block, int surface, int cone, double centre[3]) {
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  auto* n = brep_record<SREVOLUTION>(block, cone, GCO_SREVOLUTION);
  CONIC* conic = generator_circle(s);
  if (!conic || !n || swept::generator_type(n->generator) != GCO_STRING) return -1;
  double ends[6], a[3];
  if (string_line_direction(n->axis, ends, a) != 0) return -1;
  auto* g = static_cast<STRING*>(n->generator->gen_entity);
  GCO_XYZ* gp = two_points(g);
  if (!gp) return -1;
  double p0[3], p1[3], z0 = 0, r0 = 0, z1 = 0, r1 = 0, zc = 0, rc = 0;
  to_xyz(gp[0], p0);
  to_xyz(gp[g->sections[0].npoints - 1], p1);
  meridian(ends, a, p0, &z0, &r0);
  meridian(ends, a, p1, &z1, &r1);
  double dir[2] = {r1 - r0, z1 - z0};
  const double len = std::hypot(dir[0], dir[1]);
  if (len < 1e-10) return -1;
  dir[0] /= len;
  dir[1] /= len;
  const Conic_frame f = conic_frame(conic);
  meridian(ends, a, f.centre, &zc, &rc);
  const double s_along = (rc - r0) * dir[0] + (zc - z0) * dir[1];
  const double foot[2] = {r0 + s_along * dir[0], z0 + s_along * dir[1]};
  const double e = std::hypot(rc - foot[0], zc - foot[1]);
  for (int i = 0; i < 3; ++i) centre[i] = ends[i] + foot[1] * a[i];
  double target[2] = {foot[0], foot[1]};
  if (e > 1e-5) {
    target[0] = foot[0] + conic->hmajor * (rc - foot[0]) / e;
    target[1] = foot[1] + conic->hmajor * (zc - foot[1]) / e;
  }
  if (std::fabs(target[0] - rc) <= 1e-8 && std::fabs(target[1] - zc) <= 1e-8) return 0;
  if (rc <= 0) return -1;
  if (fix_debug_flag) log_debug("fix arc cone type10 centre - original  %.8f %.8f %.8f\n", f.centre[0], f.centre[1], f.centre[2]);
  double moved[3];
  for (int i = 0; i < 3; ++i) {
    const double q = ends[i] + zc * a[i];
    moved[i] = q + (f.centre[i] - q) * target[0] / rc + (target[1] - zc) * a[i];
  }
  if (fix_debug_flag) log_debug("fix arc cone type10 centre - corrected %.8f %.8f %.8f\n", moved[0], moved[1], moved[2]);
  return move_circle(s, conic, moved) ? 0 : -1;
}

int fix_srev_2xtype10(GCO_block_struct* block, int row, int surface, const int* members, const FACE_CHECK_REC* faces,
                      EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double fix_tolerance,
                      double check_tolerance) {
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  CONIC* conic = generator_circle(s);
  double ends[6], a[3];
  if (!conic || !members || string_line_direction(s->axis, ends, a) != 0) return -1;
  // Each member's line in the meridian half-plane of the first member's
  // axis (p1, d1): a point (rho, z) and a direction (drho, dz).
  double p1[3] = {0, 0, 0}, d1[3] = {0, 0, 1}, line[2][4];
  for (int k = 0; k < 2; ++k) {
    Member m;
    if (!read_member(block, members[k], check_tolerance, &m) || !m.has_axis) return -1;
    if (k == 0) {
      vec_copy(m.point, p1);
      vec_copy(m.direction, d1);
    }
    if (const auto* t = brep_record<TCYLINDER>(block, members[k], GCO_TCYLINDER)) {
      double z = 0, rho = 0;
      meridian(p1, d1, conic_frame(static_cast<const CONIC*>(t->generator->gen_entity)).centre, &z, &rho);
      const double l[4] = {m.radius, z, 0, 1};
      std::copy(l, l + 4, line[k]);
    } else {
      const auto* n = brep_record<SREVOLUTION>(block, members[k], GCO_SREVOLUTION);
      auto* g = static_cast<STRING*>(n->generator->gen_entity);
      double q0[3], q1[3], z0 = 0, r0 = 0, z1 = 0, r1 = 0;
      to_xyz(g->sections[0].points[0], q0);
      to_xyz(g->sections[0].points[g->sections[0].npoints - 1], q1);
      meridian(p1, d1, q0, &z0, &r0);
      meridian(p1, d1, q1, &z1, &r1);
      const double len = std::hypot(r1 - r0, z1 - z0);
      if (len < 1e-10) return -1;
      const double l[4] = {r0, z0, (r1 - r0) / len, (z1 - z0) / len};
      std::copy(l, l + 4, line[k]);
    }
    if (k == 1 && swept::line_distance(p1, d1, m.point) > check_tolerance) return -1;
  }
  double f0[3], f1[3];
  if (swept::line_distance(p1, d1, ends, f0) > fix_tolerance || swept::line_distance(p1, d1, ends + 3, f1) > fix_tolerance)
    return -1;
  const Conic_frame f = conic_frame(conic);
  double zc = 0, rc = 0;
  meridian(p1, d1, f.centre, &zc, &rc);
  const double r = conic->hmajor;
  double offset[2][2];
  for (int k = 0; k < 2; ++k) {
    const double* l = line[k];
    const double s_along = (rc - l[0]) * l[2] + (zc - l[1]) * l[3];
    const double foot[2] = {l[0] + s_along * l[2], l[1] + s_along * l[3]};
    const double e = std::hypot(rc - foot[0], zc - foot[1]);
    offset[k][0] = e > 1e-5 ? foot[0] + r * (rc - foot[0]) / e : rc;
    offset[k][1] = e > 1e-5 ? foot[1] + r * (zc - foot[1]) / e : zc;
  }
  double nr = 0, nz = 0;
  const double det = line[0][2] * line[1][3] - line[0][3] * line[1][2];
  if (std::fabs(det) > 1e-12) {
    const double dr = offset[1][0] - offset[0][0], dz = offset[1][1] - offset[0][1];
    const double t = (dr * line[1][3] - dz * line[1][2]) / det;
    nr = offset[0][0] + t * line[0][2];
    nz = offset[0][1] + t * line[0][3];
  } else {
    if (std::fabs(offset[0][0] - offset[1][0]) > check_tolerance ||
        std::fabs(offset[0][1] - offset[1][1]) > check_tolerance)
      return -1;
    nr = 0.5 * (offset[0][0] + offset[1][0]);
    nz = 0.5 * (offset[0][1] + offset[1][1]);
  }
  if (rc <= 0) return -1;
  if (std::fabs(nr - rc) > 1e-8 || std::fabs(nz - zc) > 1e-8) {
    info_debug3("fix arc 2xtype10 centre - original %.8f %.8f %.8f\n", f.centre);
    double moved[3];
    for (int i = 0; i < 3; ++i) {
      const double q = p1[i] + zc * d1[i];
      moved[i] = q + (f.centre[i] - q) * nr / rc + (nz - zc) * a[i];
    }
    info_debug3("fix srev arc 2xtype10 centre - corrected %.8f %.8f %.8f\n", moved);
    if (!move_circle(s, conic, moved)) return -1;
  }
  GCO_XYZ* axis = s->axis->sections[0].points;
  if (moved_by(axis, f0, f1) && fix_debug_flag) {
    log_info(own_text, "fix srev 2xtype10 axis\n");
    log_info("   original %.8f %.8f %.8f,  %.8f %.8f %.8f\n", ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]);
    log_info("   modified %.8f %.8f %.8f,  %.8f %.8f %.8f\n", f0[0], f0[1], f0[2], f1[0], f1[1], f1[2]);
  }
  axis[0] = {f0[0], f0[1], f0[2]};
  axis[1] = {f1[0], f1[1], f1[2]};
  free_srevolution_cache(&s->cache);
  // A failed refit leaves the surface moved and makes the result -1.
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    const double* l = line[k];
    const double s_along = (nr - l[0]) * l[2] + (nz - l[1]) * l[3];
    const double z = l[1] + s_along * l[3];
    double centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = p1[i] + z * d1[i];
    if (!refit_member_circles(block, row, surface, members[k], centre, faces, edges, vertices, "2xtype10")) ok = false;
  }
  return ok ? 0 : -1;
}

int fix_srev_type10_single(GCO_block_struct* block, int row, int surface, int neighbour, double r,
                           const double direction[3], double centre[3], const FACE_CHECK_REC* faces,
                           EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, int* apex) {
  const FACE_CHECK_REC& face = faces[row];
  if (face.nedges != 3) return 0;
  int first = -1;
  for (int k = 0; k < 3 && first < 0; ++k) {
    const EDGE_CHECK_REC& e = edges[face.edges[k]];
    if (e.surface1 == neighbour || e.surface2 == neighbour) first = k;
  }
  if (first < 0) return 0;
  const EDGE_CHECK_REC& e1 = edges[face.edges[first]];
  const EDGE_CHECK_REC& other = edges[face.edges[first == 0 ? 1 : 0]];
  int top = -1;
  for (const int v : {other.start_vertex, other.end_vertex})
    if (top < 0 && v != e1.start_vertex && v != e1.end_vertex) top = v;
  if (top < 0) return 0;
  VERTEX_CHECK_REC& v = vertices[top];
  if (v.ns != 4 || v.ctype != 0) return 0;
  int sides[2] = {0, 0}, n = 0;
  for (int k = 0; k < 3; ++k) {
    if (k == first) continue;
    const EDGE_CHECK_REC& e = edges[face.edges[k]];
    sides[n++] = e.surface1 == surface ? e.surface2 : e.surface1;
  }
  if (sides[0] <= 0 || sides[1] <= 0) return 0;
  double t = -1, dist_far = -1;
  int far = 0;
  for (int k = 0; k < v.ns && (t < 0 || far == 0); ++k) {
    const int id = v.surfaces[k];
    if (id == surface) {
      t = v.distances[k];
    } else if (id != sides[0] && id != sides[1]) {
      if (far) return 0;
      far = id;
      dist_far = v.distances[k];
    }
  }
  if (t < 0 || !far) return 0;
  auto* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  double eval[9], uv[2];
  if (!vertex || surface_point_to_uv(vertex->org, block, far, 1e-5, 0, 1, eval, uv) != 0) return 0;
  const double slack = t + dist_far;
  double x[3], w[3], last_f = 1e300;
  vec_copy(centre, x);
  for (int step = 0; step < 3; ++step) {
    if (surface_point_to_uv(x, block, far, 1e-7, 1, 1, eval, uv) != 0) return 0;
    vec_copy(eval, w);
    const double d = point_distance(x, w), f = d - r;
    last_f = f;
    if (std::fabs(f) > 2 * slack || d < 1e-7) return 0;
    if (std::fabs(f) < 1e-9) break;
    double rel[3];
    vec_sub(w, x, rel);
    const double c = vector_dot(rel, direction) / d;
    if (std::fabs(c) <= 0.1) return 0;
    const double shift = f / c;
    if (std::fabs(shift) > 10 * slack) return 0;
    for (int i = 0; i < 3; ++i) x[i] += shift * direction[i];
    if (step == 2 && std::fabs(f) >= slack) return 0;
  }
  (void)last_f;
  if (fix_debug_flag) {
    log_info("Srev type 10 single constraint - vertex %d fixed to surfs %d %d\n", top, surface, far);
    log_info(" vertex position from %.9f  %.9f %.9f\n", vertex->org[0], vertex->org[1], vertex->org[2]);
    log_info("                 to   %.9f  %.9f %.9f\n", w[0], w[1], w[2]);
  }
  vec_copy(w, vertex->org);
  vec_copy(x, centre);
  v.ctype = 4;
  v.ctype_curve = surface;
  v.ctype_surface = far;
  v.ctype_surface2 = far;
  *apex = top;
  return 1;
}

int fix_srev_type10s_edges(GCO_block_struct* block, int edge1, int edge2, int apex, const double centre[3],
                           EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !edges || !vertices || !centre) return -1;
  const int which[2] = {edge1, edge2};
  for (int k = 0; k < 2; ++k) {
    const EDGE_CHECK_REC& e = edges[which[k]];
    const EDGE* edge = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
    if (!edge) return -1;
    const int c = edge->curvid;
    if (fix_debug_flag) log_debug("srev type10s curve %d fix\n", c);
    HEntity_definition& slot = block->gco_data[c];
    if (slot.header->entity_type == GCO_PCURVE) {
      CONIC* arc = nullptr;
      if (pcurve_to_arc(static_cast<PCURVE*>(slot.entity), 1e-5, &arc) == 0 && arc) {
        free_entity_data(block->gco_data, c);
        slot.entity = arc;
        slot.header->entity_type = GCO_CONIC;
      }
    }
    const auto* v1 = brep_record<VERTEX>(block, vertices[e.start_vertex].vertex_id, GCO_VERTEX);
    const auto* v2 = brep_record<VERTEX>(block, vertices[e.end_vertex].vertex_id, GCO_VERTEX);
    if (!v1 || !v2) return -1;
    if (slot.header->entity_type == GCO_PCURVE) {
      double f1[3], f2[3], t1 = 0, t2 = 0, d = 0;
      if (project_point_gco_curve(block, c, v1->org, f1, &t1, &d) != 0 ||
          project_point_gco_curve(block, c, v2->org, f2, &t2, &d) != 0 || t1 > t2)
        return -1;
      auto* pcurve = static_cast<PCURVE*>(slot.entity);
      pcurve->extents[0] = t1;
      pcurve->extents[1] = t2;
      pcurve->trim_flag = 1;
      if (trim_pcurve(&pcurve) != 0) return -1;
      slot.entity = pcurve;
      double start[3], end[3];
      vec_sub(v1->org, f1, start);
      vec_sub(v2->org, f2, end);
      std::vector<double> length(static_cast<std::size_t>(pcurve->npoints), 0.0);
      for (int j = 1; j < pcurve->npoints; ++j)
        length[static_cast<std::size_t>(j)] =
            length[static_cast<std::size_t>(j - 1)] + point_distance(pcurve->poles[j], pcurve->poles[j - 1]);
      const double total = length.back();
      if (total <= 0) return -1;
      for (int j = 0; j < pcurve->npoints; ++j) {
        const double s = length[static_cast<std::size_t>(j)] / total;
        for (int i = 0; i < 3; ++i) pcurve->poles[j][i] += end[i] * s + start[i] * (1 - s);
      }
      free_pcurve_cache(&pcurve->cache);
    } else if (slot.header->entity_type == GCO_CONIC) {
      auto* conic = static_cast<CONIC*>(slot.entity);
      const Conic_frame f = conic_frame(conic);
      double r1[3], r2[3], n[3], y[3], x[3];
      vec_sub(v1->org, centre, r1);
      vec_sub(v2->org, centre, r2);
      if (cross_product_tol(r1, r2, n, 1e-5) == 0) {
        if (vector_dot(n, f.normal) < 0) scale_vector(n, -1);
      } else {
        double t[3];
        if (cross_product_tol(r1, f.normal, t, 1e-5) != 0 || cross_product_tol(t, r1, n, 1e-5) != 0) return -1;
      }
      if (cross_product_tol(n, f.first, y, 1e-5) != 0 || cross_product_tol(y, n, x, 1e-5) != 0) return -1;
      if (!place_conic(conic, centre, x, y)) return -1;
      conic->hmajor = point_distance(centre, v1->org);
      double foot[3], a1 = 0, a2 = 0, d = 0;
      if (project_point_to_conic_form(conic, v1->org, foot, &a1, &d) != 0 ||
          project_point_to_conic_form(conic, v2->org, foot, &a2, &d) != 0) {
        log_debug(own_text, "srev type10s vertex fix Error\n");
        return -1;
      }
      if (a2 < a1) a2 += 2 * std::numbers::pi;
      conic->start_angle = a1;
      conic->end_angle = a2;
    } else {
      return -1;
    }
    VERTEX_CHECK_REC& top = vertices[apex];
    if (top.ctype == 4) {
      const double end = e.start_vertex == apex ? 0 : 1;
      if (k == 0) {
        top.ctype_curve = c;
        top.ctype_end = end;
      } else {
        top.ctype_surface = c;
        top.ctype_end2 = end;
      }
    }
  }
  if (vertices[apex].ctype == 4) vertices[apex].ctype = 2;
  return 0;
}

int fix_srev_type10(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int count,
                    const int* list, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance, double fix_tolerance) {
  if (!block || !lists || !list || !faces || !edges || !vertices || count <= 0) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  std::vector<int> ids;
  for (int k = 0; k < count; ++k) {
    const SURF_CONSTRAINT& c = r.constraints[list[k]];
    if (c.type != 10 || c.face_id < 0) continue;
    const int id = lists[c.face_id].surf_gco_id;
    if (block_kind(block, id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (ids.empty() || ids.size() > 3) {
    if (count == 1 && fix_srev_type10_as_type4(block, row, lists, surface, count, list, faces, edges, vertices) == 0)
      return 0;
    if (fix_debug_flag) log_info("Error %d in fillet block set for type 10 constraint\n", static_cast<int>(ids.size()));
    return -1;
  }
  std::vector<Member> axes;
  bool read_ok = true;
  for (const int id : ids) {
    Member m;
    if (!read_member(block, id, check_tolerance, &m)) read_ok = false;
    if (m.has_axis) axes.push_back(m);
  }
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  CONIC* conic = generator_circle(s);
  if (!read_ok || axes.empty() || !conic) {
    info_line("Error in fillet block set for type 10 constraint\n");
    return -1;
  }
  const double big_r = axes.back().radius;
  bool cone = false;
  for (const Member& m : axes) cone = cone || m.cone;
  const Conic_frame f = conic_frame(conic);
  const double r_arc = conic->hmajor;
  double p[3], d = 0;
  bool mismatch = false, placed = false;
  int apex = -1;
  if (axes.size() == 1) {
    d = swept::line_distance(axes[0].point, axes[0].direction, f.centre, p);
    mismatch = std::fabs(r_arc - big_r) > fix_tolerance;
    if (fix_srev_type10_single(block, row, surface, axes[0].id, r_arc, axes[0].direction, p, faces, edges, vertices,
                               &apex) == 1) {
      placed = true;
      info_line("Single type10 constraint srev processing successful\n");
    }
  } else {
    double t1 = 0, t2 = 0;
    bool met = intersect_lines_3d(axes[0].point, axes[0].direction, axes[1].point, axes[1].direction, &t1, &t2, p) == 1;
    if (!met && axes.size() == 3)
      met = intersect_lines_3d(axes[0].point, axes[0].direction, axes[2].point, axes[2].direction, &t1, &t2, p) == 1;
    if (!met) {
      const int members[2] = {ids[0], ids[1]};
      if (fix_srev_2xtype10(block, row, surface, members, faces, edges, vertices, fix_tolerance, check_tolerance) == 0)
        return 0;
      // No centre: the surface is left as it was.
      info_line("Error in fillet block centre calcs for type 10 constraint\n");
      return -1;
    }
    for (std::size_t k = 1; k < axes.size(); ++k) {
      const double off = swept::line_distance(axes[k].point, axes[k].direction, p);
      if (off > 1e-8) info_debug("type 10 centre offset %.9f\n", off);
    }
  }
  if (mismatch) {
    const Member& n = axes[0];
    if (!n.cone) {
      double moved[3];
      bool move = false;
      if (big_r > d && std::fabs(d + r_arc - big_r) > 1e-8 && d > 0) {
        for (int i = 0; i < 3; ++i) moved[i] = p[i] + (big_r - r_arc) * (f.centre[i] - p[i]) / d;
        move = true;
      } else if (big_r < d && std::fabs(d - r_arc - big_r) > 1e-8) {
        for (int i = 0; i < 3; ++i) moved[i] = p[i] + (big_r + r_arc) * (f.centre[i] - p[i]) / d;
        move = true;
      }
      if (move) {
        info_debug3("Srev type 10 original centre %.9f %.9f %.9f\n", f.centre);
        info_debug3("Srev type 10 modded centre %.9f %.9f %.9f\n", moved);
        if (!move_circle(s, conic, moved)) return -1;
      }
    } else if (fix_srev_cone_type10_centre(block, surface, n.id, p) != 0) {
      return -1;
    }
    // The axis laid onto the neighbour's axis line.
    GCO_XYZ* axis = s->axis->sections[0].points;
    for (int k = 0; k < 2; ++k) {
      double at[3], foot[3], shift[3];
      to_xyz(axis[k], at);
      swept::line_distance(n.point, n.direction, at, foot);
      vec_sub(foot, at, shift);
      if (vector_dot(shift, shift) > 1e-16 && fix_debug_flag)
        log_info("Srev type 10 axis string pt %d shift  %.9f %.9f %.9f\n", k, shift[0], shift[1], shift[2]);
      axis[k] = {foot[0], foot[1], foot[2]};
    }
    free_srevolution_cache(&s->cache);
  } else {
    if (point_distance(p, f.centre) > 1e-8) {
      info_debug3("Srev type 10 original centre %.9f %.9f %.9f\n", f.centre);
      info_debug3("Srev type 10 modded centre %.9f %.9f %.9f\n", p);
    }
    if (!move_circle(s, conic, p)) return -1;
    double foot[3], param = 0, dist = 0;
    if (project_point_to_string(s->axis, p, foot, &param, &dist) != 0) return -1;
    double shift[3];
    vec_sub(p, foot, shift);
    if (vector_dot(shift, shift) > 1e-16) info_debug3("Srev type 10 string shift %.9f %.9f %.9f\n", shift);
    GCO_XYZ* axis = s->axis->sections[0].points;
    for (int k = 0; k < 2; ++k) {
      axis[k].x += shift[0];
      axis[k].y += shift[1];
      axis[k].z += shift[2];
    }
    free_srevolution_cache(&s->cache);
  }
  bool ok = true;
  for (const int id : ids)
    if (!refit_member_circles(block, row, surface, id, p, faces, edges, vertices, "type10")) ok = false;
  const FACE_CHECK_REC& face = faces[row];
  if (ok && placed && face.nedges == 3) {
    int side[2] = {-1, -1}, n = 0;
    for (int k = 0; k < 3; ++k) {
      const EDGE_CHECK_REC& e = edges[face.edges[k]];
      if (e.surface1 == axes[0].id || e.surface2 == axes[0].id) continue;
      if (n < 2) side[n++] = face.edges[k];
    }
    if (n == 2 && fix_srev_type10s_edges(block, side[0], side[1], apex, p, edges, vertices) != 0) {
      if (fix_debug_flag)
        log_info("Error in refix of srev type10s edges %d %d\n", edges[side[0]].edge_id, edges[side[1]].edge_id);
      ok = false;
    }
  }
  return ok ? 0 : -1;
}

int fix_srev_echo_type10(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                         const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                         double check_tolerance) {
  (void)check_tolerance;
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return -1;
  const int neighbour = r.constraints[index].surf_gco_id;
  // The arc surface and the cylindrical one, either way round.
  const auto arc_surface = [&](int id) {
    return generator_circle(brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION)) != nullptr;
  };
  const auto iso_of = [&](int id) {
    if (const auto* s = brep_record<SREVOLUTION>(block, id, GCO_SREVOLUTION))
      return swept::generator_type(s->generator) == GCO_STRING ? 1 : 0;
    const auto* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER);
    return t && swept::generator_type(t->generator) == GCO_CONIC ? 2 : 0;
  };
  int arc = 0, straight = 0, iso = 0;
  if (arc_surface(surface) && iso_of(neighbour)) {
    arc = surface;
    straight = neighbour;
  } else if (arc_surface(neighbour) && iso_of(surface)) {
    arc = neighbour;
    straight = surface;
  } else {
    return -1;
  }
  iso = iso_of(straight);
  auto* s = brep_record<SREVOLUTION>(block, arc, GCO_SREVOLUTION);
  const Conic_frame f = conic_frame(generator_circle(s));
  const FACE_CHECK_REC& face = faces[row];
  int first = -1;
  for (int k = 0; k < face.nedges && first < 0; ++k) {
    const int i = face.edges[k];
    if (i >= 0 && (edges[i].surface1 == surface ? edges[i].surface2 : edges[i].surface1) == neighbour) first = i;
  }
  if (first < 0) {
    write_text(Channel::debug, "Error in location of srev echo type10 constraint edge\n");
    return -1;
  }
  const auto* v = brep_record<VERTEX>(block, vertices[edges[first].start_vertex].vertex_id, GCO_VERTEX);
  double ends[6], a[3];
  if (!v || string_line_direction(s->axis, ends, a) != 0) return -1;
  double fv[3], fc[3], turned[3];
  const double e = swept::line_distance(ends, a, v->org, fv), fdist = swept::line_distance(ends, a, f.centre, fc);
  vec_copy(f.centre, turned);
  if (e > 1e-4)
    for (int i = 0; i < 3; ++i) turned[i] = fc[i] + (v->org[i] - fv[i]) * fdist / e;
  double eval[9], uv[2];
  if (surface_point_to_uv(turned, block, straight, 0.001, 0, 1, eval, uv) != 0) return -1;
  double value = iso == 1 ? uv[0] : uv[1];
  int result = 0;
  for (int k = 0; k < face.nedges; ++k) {
    const int i = face.edges[k];
    if (i < 0 || (edges[i].surface1 == surface ? edges[i].surface2 : edges[i].surface1) != neighbour) continue;
    // Each shared edge takes its own copy of the circle.
    int type = 0;
    void* curve = nullptr;
    if (surface_iso_curve(block, straight, iso, value, 0, &type, &curve) != 0 || !curve) return -1;
    const EDGE* edge = brep_record<EDGE>(block, edges[i].edge_id, GCO_EDGE);
    if (!edge) {
      free_generator_entity(type, &curve);
      return -1;
    }
    const int c = edge->curvid;
    double mid = 0.5, old_point[6];
    HEntity_definition& slot = block->gco_data[c];
    const int old_type = slot.header->entity_type;
    if (eval_curve_points(slot.entity, old_type, 1, &mid, 1, old_point) != 0) {
      free_generator_entity(type, &curve);
      return -1;
    }
    free_entity_data(block->gco_data, c);
    slot.entity = curve;
    slot.header->entity_type = type;
    double foot[3], param = 0, dist = 0, tangent[6];
    if (project_point_gco_curve_tol(block, c, old_point, 0.001, foot, &param, &dist) == 0 &&
        eval_curve_points(slot.entity, type, 1, &param, 0, tangent) == 0 &&
        vector_dot(tangent + 3, old_point + 3) < 0)
      reverse_curve(&slot);
    if (fix_debug_flag) log_debug("srev echo type10 curve %d edge %d fixed\n", c, edges[i].edge_id);
    // The vertices placed by the family member of the cylindrical side's
    // surface type.
    double at = value;
    const int placed = iso == 2 ? place_tcyl_edge_vertices(block, straight, i, iso, value, "type10", edges, vertices)
                                : place_constrained_vertices(block, straight, i, iso, &at, "type10", edges, vertices);
    if (placed != 0) {
      if (fix_debug_flag) log_debug("Error in refix of srev echo type10 edge %d\n", edges[i].edge_id);
      result = -1;
    }
  }
  return result;
}
