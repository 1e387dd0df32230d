// The type 5, 6 and 7 fixes of a surface of revolution and their echoes.
#include "geometry/constraints/srev_fixes_contacts.h"

#include <cmath>
#include <numbers>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/srev_fixes_bends.h"
#include "geometry/constraints/srev_fix_parts.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/generator_curves.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

using namespace srev_fix;

namespace {

constexpr double kPi = std::numbers::pi;

const SURF_CONSTRAINT* constraint_of(const SURF_CONSTRAINT_LIST* lists, int row, int index) {
  const SURF_CONSTRAINT_LIST& r = lists[row];
  return r.constraints && index >= 0 && index < r.nconstraint ? &r.constraints[index] : nullptr;
}

bool ready(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, const FACE_CHECK_REC* faces,
           const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices) {
  return block && lists && faces && edges && vertices;
}

void debug_text(const char* text) { write_text(Channel::debug, text); }

// The constraint and this surface of a fix, or false when an argument or
// record is missing.
bool open_fix(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int index, int surface,
              const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
              const SURF_CONSTRAINT** c, SREVOLUTION** s) {
  *c = ready(block, lists, faces, edges, vertices) ? constraint_of(lists, row, index) : nullptr;
  *s = *c ? brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION) : nullptr;
  return *c && *s;
}

// The surface's axis: its writable points, start and unit direction.
struct Axis {
  GCO_XYZ* points = nullptr;
  double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 0}, d[3] = {0, 0, 0};
};
bool read_axis(SREVOLUTION* s, Axis* out) {
  double ends[6];
  if (!s || string_line_direction(s->axis, ends, out->d) != 0) return false;
  out->points = s->axis->sections[0].points;
  vec_copy(ends, out->a0);
  vec_copy(ends + 3, out->a1);
  return true;
}

void write_axis(SREVOLUTION* s, Axis& axis, const double a0[3], const double a1[3]) {
  axis.points[0] = {a0[0], a0[1], a0[2]};
  axis.points[1] = {a1[0], a1[1], a1[2]};
  free_srevolution_cache(&s->cache);
}

// The angle of T on the conic, sought over the whole turn centred on the
// middle of its arc; the arc's range is the same afterwards.
bool touching_angle(CONIC* conic, const double t[3], double* angle) {
  const double start = conic->start_angle, end = conic->end_angle;
  const double middle = 0.5 * (start + end);
  conic->start_angle = middle - kPi;
  conic->end_angle = middle + kPi;
  double foot[3], distance = 0;
  const bool ok = project_point_to_conic_form(conic, t, foot, angle, &distance) == 0;
  conic->start_angle = start;
  conic->end_angle = end;
  return ok;
}

// The edge pass of the line member.
int refit_lines(GCO_block_struct* block, int row, int surface, int partner, const FACE_CHECK_REC* faces,
                EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, const double point[3], const double direction[3],
                Channel channel, const char* refix, const char* location) {
  return refit_partner_edges(
      row, surface, partner, faces, edges,
      [&](int index) { return fix_srev_type5_curve(block, index, edges, vertices, point, direction); }, channel,
      refix, location);
}

// The edge pass of the parallel-circle members at the generator parameter.
int refit_circles(GCO_block_struct* block, int row, int surface, int partner, const FACE_CHECK_REC* faces,
                  EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double u, bool type6, const char* refix,
                  const char* location) {
  return refit_partner_edges(
      row, surface, partner, faces, edges,
      [&](int index) {
        return type6 ? fix_srev_type6_curve(block, surface, index, edges, vertices, u)
                     : fix_srev_type5cp_curve(block, surface, index, edges, vertices, u);
      },
      Channel::error, refix, location);
}

}  // namespace

int fix_srev_type5(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  const int partner = c->surf_gco_id;
  double n[3], o[3];
  if (const auto* p = brep_record<PLANE>(block, partner, GCO_PLANE)) {
    if (cross_product_tol(p->uvec, p->vvec, n, 1e-8) != 0) return -1;
    vec_copy(p->org, o);
  } else if (const auto* t = brep_record<TCYLINDER>(block, partner, GCO_TCYLINDER)) {
    const int kind = swept::generator_type(t->generator);
    if (kind != GCO_STRING) {
      if (fix_debug_flag) log_debug("srev-tcyl type 5 fix required for curve type %d\n", kind);
      return -1;
    }
    double d[3], low = 0, high = 0, ends[6], g[3];
    if (tcyl_direction(t, d, &low, &high) != 0 ||
        string_line_direction(static_cast<STRING*>(t->generator->gen_entity), ends, g) != 0) {
      debug_text("Error in srev-tcyl type 5 fix tcyl\n");
      return -1;
    }
    if (cross_product_tol(d, g, n, 1e-8) != 0) return -1;
    vec_copy(ends, o);
  } else {
    log_error("Error - missing srev type 5 solution required for surface type %d\n",
              surface_entity_type(block, partner));
    return -1;
  }
  const int kind = swept::generator_type(s->generator);
  if (kind == GCO_CONIC) return fix_srev_type5cp(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
  if (kind != GCO_STRING) {
    if (fix_debug_flag) log_debug("srev-plane type 5 fix required for curve type %d\n", kind);
    return -1;
  }
  auto* generator = static_cast<STRING*>(s->generator->gen_entity);
  Axis axis;
  if (!read_axis(s, &axis) || !two_points(generator)) return -1;
  double e[2], foot[3], param = 0;
  if (project_point_to_string(generator, axis.a0, foot, &param, &e[0]) != 0 ||
      project_point_to_string(generator, axis.a1, foot, &param, &e[1]) != 0)
    return -1;
  double p0[3], p1[3], rel[3];
  point_plane_foot(o, n, axis.a0, p0);
  point_plane_foot(o, n, axis.a1, p1);
  vec_sub(axis.a0, o, rel);
  const double side = sign_of(vector_dot(rel, n));
  double b0[3], b1[3], shift0[3], shift1[3];
  for (int i = 0; i < 3; ++i) {
    b0[i] = p0[i] + side * e[0] * n[i];
    b1[i] = p1[i] + side * e[1] * n[i];
    shift0[i] = b0[i] - axis.a0[i];
    shift1[i] = b1[i] - axis.a1[i];
  }
  if (fix_debug_flag) {
    log_debug(own_text, "String axis shift:-\n");
    for (int i = 0; i < 3; ++i) log_debug("a %-.8f  b %-.8f : ", shift0[i], shift1[i]);
    log_debug(own_text, " \n");
  }
  write_axis(s, axis, b0, b1);
  if (!carry_generator(generator, s->axis, shift0, shift1)) return -1;
  double point[3], direction[3];
  if (!line_between(p0, p1, point, direction)) return -1;
  return refit_lines(block, row, surface, partner, faces, edges, vertices, point, direction, Channel::error,
                     "Error in refix of srev type5 edge %d\n", "Error in location of srev type5 constraint edge\n");
}

int fix_srev_type5cp(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                     const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                     double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  const int partner = c->surf_gco_id;
  // A flat tabulated cylinder is read through a plane of its own, freed on
  // every way out.
  PLANE* temporary = nullptr;
  const PLANE* plane = brep_record<PLANE>(block, partner, GCO_PLANE);
  if (!plane) {
    const auto* t = brep_record<TCYLINDER>(block, partner, GCO_TCYLINDER);
    if (t && swept::generator_type(t->generator) == GCO_STRING && surface_to_plane(t, &temporary) == 0) plane = temporary;
  }
  const auto done = [&](int result) {
    if (temporary) free_plane(&temporary);
    return result;
  };
  if (!plane) {
    log_error(own_text, "Error - srev type 5 cp plane not found\n");
    return done(-1);
  }
  double n[3];
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-8) != 0) return done(-1);
  if (swept::generator_type(s->generator) != GCO_CONIC) {
    log_error(own_text, "Error srev-plane type 5 cp conic not found\n");
    return done(-1);
  }
  auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
  Axis axis;
  if (!read_axis(s, &axis)) return done(-1);
  double np[3], rel[3], b1[3];
  const double sense = sign_of(vector_dot(n, axis.d));
  for (int i = 0; i < 3; ++i) np[i] = sense * n[i];
  vec_sub(axis.a1, axis.a0, rel);
  const double length = vector_dot(rel, np);
  for (int i = 0; i < 3; ++i) b1[i] = axis.a0[i] + length * np[i];
  if (fix_debug_flag) {
    log_debug("srev type5 cp original axis point %-.8f %-.8f %-.8f\n", axis.a1[0], axis.a1[1], axis.a1[2]);
    log_debug("srev type5 cp modded axis point %-.8f %-.8f %-.8f\n", b1[0], b1[1], b1[2]);
  }
  write_axis(s, axis, axis.a0, b1);
  // The generator's plane squared to the new axis direction (the normal).
  const Conic_frame f = conic_frame(conic);
  double w[3], z[3], y[3], x[3];
  if (cross_product_tol(np, f.normal, w, 1e-8) != 0 || cross_product_tol(w, np, z, 1e-8) != 0 ||
      cross_product_tol(z, f.first, y, 1e-8) != 0 || cross_product_tol(y, z, x, 1e-8) != 0) {
    log_error(own_text, "Error in srev type 5 cp vector correction\n");
    return done(-1);
  }
  vec_sub(f.centre, plane->org, rel);
  const double height = vector_dot(rel, np), g = sign_of(height);
  double centre[3], touch[3];
  for (int i = 0; i < 3; ++i) {
    centre[i] = f.centre[i] + (g * conic->hmajor - height) * np[i];
    touch[i] = centre[i] - g * conic->hmajor * np[i];
  }
  if (fix_debug_flag) {
    log_debug(own_text, "srev type5 cp original conic\n");
    print_conic(conic);
  }
  if (!place_conic(conic, centre, x, y)) return done(-1);
  free_srevolution_cache(&s->cache);
  if (fix_debug_flag) {
    log_debug(own_text, "srev type5 cp modded conic\n");
    print_conic(conic);
  }
  double angle = 0;
  if (!touching_angle(conic, touch, &angle)) {
    log_error(own_text, "Error in srev plane type5 cp iso definition\n");
    return done(-1);
  }
  return done(refit_circles(block, row, surface, partner, faces, edges, vertices, angle, false,
                            "Error in refix of srev type5cp edge %d\n",
                            "Error in location of srev type5cp constraint edge\n"));
}

int fix_srev_echo_type5(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance) {
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  const int partner = c->surf_gco_id;
  const auto* plane = brep_record<PLANE>(block, partner, GCO_PLANE);
  if (!plane) {
    if (fix_debug_flag)
      log_info("Error - missing srev echo type 5 solution for surface type %d\n", surface_entity_type(block, partner));
    return -1;
  }
  const int kind = swept::generator_type(s->generator);
  if (kind == GCO_CONIC)
    return fix_srev_echo_type5cp(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
  if (kind != GCO_STRING) {
    if (fix_debug_flag) log_info("srev-plane type 5 echo required for curve type %d\n", kind);
    return -1;
  }
  Axis axis;
  double n[3];
  if (!read_axis(s, &axis) || cross_product_tol(plane->uvec, plane->vvec, n, 1e-8) != 0) return -1;
  double p0[3], p1[3], point[3], direction[3];
  point_plane_foot(plane->org, n, axis.a0, p0);
  point_plane_foot(plane->org, n, axis.a1, p1);
  if (!line_between(p0, p1, point, direction)) return -1;
  return refit_lines(block, row, surface, partner, faces, edges, vertices, point, direction, Channel::info,
                     "Error in refix of srev echo type5 edge %d\n",
                     "Error in location of srevecho type5 constraint edge\n");
}

int fix_srev_echo_type5cp(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                          const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                          double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  const auto* plane = brep_record<PLANE>(block, c->surf_gco_id, GCO_PLANE);
  if (!plane) {
    log_error(own_text, "Error - srev echo type 5 cp plane not found\n");
    return -1;
  }
  double n[3];
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-8) != 0) return -1;
  if (swept::generator_type(s->generator) != GCO_CONIC) {
    log_error(own_text, "Error srev-plane echo type 5 cp conic not found\n");
    return -1;
  }
  auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
  const Conic_frame f = conic_frame(conic);
  double rel[3], touch[3];
  vec_sub(f.centre, plane->org, rel);
  const double g = sign_of(vector_dot(rel, n));
  for (int i = 0; i < 3; ++i) touch[i] = f.centre[i] - g * conic->hmajor * n[i];
  double angle = 0;
  if (!touching_angle(conic, touch, &angle)) {
    log_error(own_text, "Error in srev plane echo type5 cp iso definition\n");
    return -1;
  }
  return refit_circles(block, row, surface, c->surf_gco_id, faces, edges, vertices, angle, false,
                       "Error in refix of srev echo type5cp edge %d\n",
                       "Error in location of srev echo type5cp constraint edge\n");
}

namespace {

// The circular tabulated cylinder of a type 6 constraint: its axis line
// and radius.  False after the fix's message for another partner.
bool circular_partner(GCO_block_struct* block, int partner, const char* surface_message, double centre[3],
                      double direction[3], double* radius) {
  const auto* t = brep_record<TCYLINDER>(block, partner, GCO_TCYLINDER);
  if (!t) {
    log_error(surface_message, surface_entity_type(block, partner));
    return false;
  }
  if (swept::generator_type(t->generator) != GCO_CONIC) {
    log_error("Error - srev-tcyl type 6 curve type %d\n", swept::generator_type(t->generator));
    return false;
  }
  const auto* conic = static_cast<const CONIC*>(t->generator->gen_entity);
  vec_copy(conic_frame(conic).centre, centre);
  *radius = conic->hmajor;
  double low = 0, high = 0;
  return tcyl_direction(t, direction, &low, &high) == 0 && normalise_vector(direction) == 0;
}

}  // namespace

int fix_srev_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  double cc[3], d[3], r = 0;
  // A cylinder without a direction leaves the surface as it is.
  if (!circular_partner(block, c->surf_gco_id, "Error - srev type6 surface type %d\n", cc, d, &r)) return -1;
  const int kind = swept::generator_type(s->generator);
  if (kind != GCO_CONIC && kind != GCO_STRING && kind != GCO_PCURVE) return -1;
  Axis axis;
  if (!read_axis(s, &axis)) return -1;
  double b0[3], b1[3];
  point_line_foot(cc, d, axis.a0, b0);
  point_line_foot(cc, d, axis.a1, b1);
  if (fix_debug_flag)
    log_debug("srev type6 axis shift\n%-.8f %-.8f %-.8f %-.8f %-.8f %-.8f\n", b0[0] - axis.a0[0], b0[1] - axis.a0[1],
              b0[2] - axis.a0[2], b1[0] - axis.a1[0], b1[1] - axis.a1[1], b1[2] - axis.a1[2]);
  write_axis(s, axis, b0, b1);
  double x[3], foot[3], param = 0, rho = 0;
  if (eval_generator_curve(s->generator, 1, &c->value1, 0, x) != 0 ||
      project_point_to_string(s->axis, x, foot, &param, &rho) != 0)
    return -1;
  if (std::fabs(rho - r) > 1e-9) {
    double e[3];
    vec_sub(x, foot, e);
    if (normalise_vector(e) != 0) return -1;
    double move[3];
    for (int i = 0; i < 3; ++i) move[i] = (r - rho) * e[i];
    if (kind == GCO_CONIC) {
      auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
      const Conic_frame f = conic_frame(conic);
      double to[3];
      for (int i = 0; i < 3; ++i) to[i] = f.centre[i] + move[i];
      if (!place_conic(conic, to, f.first, f.second)) return -1;
    } else if (kind == GCO_STRING) {
      STRING_SECTION& section = static_cast<STRING*>(s->generator->gen_entity)->sections[0];
      for (int j = 0; j < section.npoints; ++j) {
        section.points[j].x += move[0];
        section.points[j].y += move[1];
        section.points[j].z += move[2];
      }
    } else {
      auto* pcurve = static_cast<PCURVE*>(s->generator->gen_entity);
      for (int i = 0; i < 3; ++i) pcurve->origin[i] += move[i];
      free_pcurve_cache(&pcurve->cache);
    }
    free_srevolution_cache(&s->cache);
  }
  return refit_circles(block, row, surface, c->surf_gco_id, faces, edges, vertices, c->value1, true,
                       "Error in refix of srev type6 edge %d\n", "Error in location of srev type6 constraint edge\n");
}

int fix_srev_echo_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = ready(block, lists, faces, edges, vertices) ? constraint_of(lists, row, index) : nullptr;
  if (!c || !brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION)) return -1;
  double cc[3], d[3], r = 0;
  if (!circular_partner(block, c->surf_gco_id, "Error - srev echo type6 surface type %d\n", cc, d, &r)) return -1;
  return refit_circles(block, row, surface, c->surf_gco_id, faces, edges, vertices, c->value1, true,
                       "Error in refix of srev echo type6 edge %d\n",
                       "Error in location of srev echo type6 constraint edge\n");
}

namespace {

void axis_pair_text(const char* heading, const double p[3], const double q[3]) {
  if (!fix_debug_flag) return;
  log_debug(own_text, heading);
  log_debug("%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p[0], p[1], p[2], q[0], q[1], q[2]);
}

void info_pair_text(const char* heading, const double p[3], const double q[3]) {
  if (!fix_debug_flag) return;
  log_info(own_text, heading);
  log_info("%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p[0], p[1], p[2], q[0], q[1], q[2]);
}

bool moved_more(const double a[3], const double b[3], double tol) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > tol) return true;
  return false;
}

// A one-section two-point line generator: its writable points.
GCO_XYZ* line_generator(SREVOLUTION* s) {
  if (swept::generator_type(s->generator) != GCO_STRING) return nullptr;
  auto* g = static_cast<STRING*>(s->generator->gen_entity);
  return g->nsections == 1 && g->sections[0].npoints == 2 ? g->sections[0].points : nullptr;
}

// The generator's two points placed at radius r from the axis line (a0,
// unit d) in the direction of the first point: false when a foot or the
// direction cannot be had.
bool generator_at_radius(SREVOLUTION* s, GCO_XYZ* g, double r, double out0[3], double out1[3]) {
  double p0[3], p1[3], f0[3], f1[3], param = 0, d = 0, e[3];
  to_xyz(g[0], p0);
  to_xyz(g[1], p1);
  if (project_point_to_string(s->axis, p0, f0, &param, &d) != 0) return false;
  vec_sub(p0, f0, e);
  if (normalise_vector(e) != 0) return false;
  if (project_point_to_string(s->axis, p1, f1, &param, &d) != 0) return false;
  for (int i = 0; i < 3; ++i) {
    out0[i] = f0[i] + r * e[i];
    out1[i] = f1[i] + r * e[i];
  }
  return true;
}

}  // namespace

int fix_srev_type7(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  if (brep_record<TCYLINDER>(block, c->surf_gco_id, GCO_TCYLINDER))
    return fix_srev_type7t(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
  if (const auto* p = brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION)) {
    const int here = swept::generator_type(s->generator), there = swept::generator_type(p->generator);
    if (here == GCO_CONIC && there == GCO_STRING)
      return fix_srev_type7c(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
    if (here == GCO_STRING && there == GCO_CONIC)
      return fix_srev_type7s(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
  }
  log_error(own_text, "Error in srev type7 surfaces or generator curves\n");
  return -1;
}

int fix_srev_type7t(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  const auto* t = brep_record<TCYLINDER>(block, c->surf_gco_id, GCO_TCYLINDER);
  if (!t) return -1;
  if (swept::generator_type(s->generator) != GCO_STRING || swept::generator_type(t->generator) != GCO_CONIC) {
    log_error(own_text, "Error in srev type7t generator curves\n");
    return -1;
  }
  GCO_XYZ* g = line_generator(s);
  if (!g) {
    log_error(own_text, "Error in srev type7t generator curve\n");
    return -1;
  }
  double d[3], low = 0, high = 0;
  if (tcyl_direction(t, d, &low, &high) != 0 || normalise_vector(d) != 0) return -1;
  const auto* conic = static_cast<const CONIC*>(t->generator->gen_entity);
  double cc[3];
  vec_copy(conic_frame(conic).centre, cc);
  Axis axis;
  double ends[6], gd[3];
  if (!read_axis(s, &axis) || string_line_direction(static_cast<STRING*>(s->generator->gen_entity), ends, gd) != 0)
    return -1;
  axis_pair_text("srev type7t original axis \n", axis.a0, axis.a1);
  axis_pair_text("srev type7t original generator \n", ends, ends + 3);
  double b0[3], b1[3];
  point_line_foot(cc, d, axis.a0, b0);
  point_line_foot(cc, d, axis.a1, b1);
  write_axis(s, axis, b0, b1);
  double n0[3], n1[3];
  if (!generator_at_radius(s, g, conic->hmajor, n0, n1)) return -1;
  g[0] = {n0[0], n0[1], n0[2]};
  g[1] = {n1[0], n1[1], n1[2]};
  free_srevolution_cache(&s->cache);
  axis_pair_text("srev type7t modded axis \n", b0, b1);
  axis_pair_text("srev type7t modded generator \n", n0, n1);
  return refit_partner_edges(
      row, surface, c->surf_gco_id, faces, edges,
      [&](int e) { return fix_srev_type7_curve(block, surface, e, edges, vertices); }, Channel::error,
      "Error in refix of srev type7t edge %d\n", "Error in location of srev type7t constraint edge\n");
}

int fix_srev_type7c(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  auto* p = brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION);
  if (!p) return -1;
  if (swept::generator_type(p->generator) != GCO_STRING || swept::generator_type(s->generator) != GCO_CONIC) {
    write_text(Channel::info_debug, "Error in srev type7c generator curves\n");
    return -1;
  }
  if (!line_generator(p)) {
    write_text(Channel::info_debug, "Error in srev type7c generator curve\n");
    return -1;
  }
  auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
  const Conic_frame f = conic_frame(conic);
  Axis axis, pipe;
  if (!read_axis(s, &axis) || !read_axis(p, &pipe)) return -1;
  double f1[3], f2[3], e[3], a[3];
  project_between_lines(axis.a0, axis.d, pipe.a0, pipe.d, f1, f2);
  // a' is the part of this axis square to the pipe's: parallel axes fail.
  if (cross_product_tol(axis.d, pipe.d, e, 1e-5) != 0 || cross_product_tol(pipe.d, e, a, 1e-5) != 0) return -1;
  double b0[3], b1[3];
  point_line_foot(f1, a, axis.a0, b0);
  point_line_foot(f1, a, axis.a1, b1);
  project_between_lines(b0, a, pipe.a0, pipe.d, f1, f2);
  info_pair_text("srev type7c original axis \n", axis.a0, axis.a1);
  write_axis(s, axis, b0, b1);
  info_pair_text("srev type7c modded axis \n", b0, b1);
  double fc[3], param = 0, g = 0;
  if (project_point_to_string(s->axis, f.centre, fc, &param, &g) != 0 || g <= 0) return -1;
  const double offset = point_distance(f1, f2);
  if (std::fabs(g - offset) > 0.01 && fix_debug_flag)
    log_info("type7c surface fix - offset change from %.8f to %.8f\n", g, offset);
  double centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = f1[i] + (f.centre[i] - fc[i]) * offset / g;
  double foot[3], lambda = 0, rho = 0;
  if (project_point_to_string(static_cast<STRING*>(p->generator->gen_entity), f2, foot, &lambda, &rho) != 0) return -1;
  if (std::fabs(rho - conic->hmajor) > 0.001 && fix_debug_flag)
    log_info("type7c surface fix - radius change from %.8f to %.8f\n", conic->hmajor, rho);
  double w[3], t[3], z[3], y[3], x[3];
  vec_sub(f1, centre, w);
  if (cross_product_tol(f.normal, w, t, 1e-5) != 0 || cross_product_tol(w, t, z, 1e-5) != 0 ||
      cross_product_tol(z, f.first, y, 1e-5) != 0 || cross_product_tol(y, z, x, 1e-5) != 0)
    return -1;
  if (fix_debug_flag) {
    log_info(own_text, "srev type7c original conic \n");
    print_conic(conic);
  }
  if (!place_conic(conic, centre, x, y)) return -1;
  conic->hmajor = rho;
  free_srevolution_cache(&s->cache);
  if (fix_debug_flag) {
    log_info(own_text, "srev type7c modded conic \n");
    print_conic(conic);
  }
  return refit_partner_edges(
      row, surface, c->surf_gco_id, faces, edges,
      [&](int edge) { return fix_srev_type7cs_curve(block, c->surf_gco_id, edge, edges, vertices, lambda); },
      Channel::info_debug, "Error in refix of srev type7c edge %d\n",
      "Error in location of srev type7c constraint edge\n");
}

int fix_srev_type7s(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = nullptr;
  SREVOLUTION* s = nullptr;
  if (!open_fix(block, lists, row, index, surface, faces, edges, vertices, &c, &s)) return -1;
  auto* p = brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION);
  if (!p) return -1;
  if (fix_debug_flag) log_debug("srev type7s constraint - %d fixed to %d\n", surface, c->surf_gco_id);
  if (swept::generator_type(s->generator) != GCO_STRING || swept::generator_type(p->generator) != GCO_CONIC) {
    debug_text("Error in srev type7ss generator curves\n");
    return -1;
  }
  GCO_XYZ* g = line_generator(s);
  if (!g) {
    log_error(own_text, "Error in srev type7s generator curve\n");
    return -1;
  }
  const auto* conic = static_cast<const CONIC*>(p->generator->gen_entity);
  const Conic_frame f = conic_frame(conic);
  Axis axis, bend;
  double ends[6], gd[3];
  if (!read_axis(s, &axis) || !read_axis(p, &bend) ||
      string_line_direction(static_cast<STRING*>(s->generator->gen_entity), ends, gd) != 0)
    return -1;
  const double r0 = swept::line_distance(ends, gd, axis.a0), r1 = swept::line_distance(ends, gd, axis.a1);
  if (std::fabs(r0 - r1) > 0.01) {
    debug_text("Error in srev type7ss srev definition\n");
    return -1;
  }
  double fc[3], param = 0, delta = 0, through[3], along[3];
  if (project_point_to_string(p->axis, f.centre, fc, &param, &delta) != 0) return -1;
  if (delta < 1e-5) {
    double e[3];
    if (cross_product_tol(bend.d, axis.d, e, 1e-5) != 0 || cross_product_tol(e, bend.d, along, 1e-5) != 0) return -1;
    vec_copy(f.centre, through);
  } else {
    double radial[3], h[3], k[3], t[3];
    vec_sub(f.centre, fc, radial);
    if (normalise_vector(radial) != 0 || swept::parallel(radial, bend.d, 1e-8)) return -1;
    point_line_foot(axis.a0, axis.d, fc, h);
    point_line_foot(bend.a0, bend.d, h, k);
    double hk[3];
    vec_sub(h, k, hk);
    if (normalise_vector(hk) != 0) return -1;
    for (int i = 0; i < 3; ++i) through[i] = fc[i] + delta * hk[i];
    if (cross_product_tol(bend.d, hk, t, 1e-5) != 0) return -1;
    if (vector_dot(t, axis.d) < 0) scale_vector(t, -1);
    vec_copy(t, along);
  }
  double b0[3], b1[3];
  point_line_foot(through, along, axis.a0, b0);
  point_line_foot(through, along, axis.a1, b1);
  if (moved_more(b0, axis.a0, 1e-8) || moved_more(b1, axis.a1, 1e-8)) {
    axis_pair_text("srev type7s original axis \n", axis.a0, axis.a1);
    axis_pair_text("srev type7s modified axis \n", b0, b1);
  }
  write_axis(s, axis, b0, b1);
  double n0[3], n1[3];
  if (!generator_at_radius(s, g, conic->hmajor, n0, n1)) return -1;
  if (moved_more(n0, ends, 1e-8) || moved_more(n1, ends + 3, 1e-8)) {
    axis_pair_text("srev type7s original generator \n", ends, ends + 3);
    axis_pair_text("srev type7s modded generator \n", n0, n1);
  }
  g[0] = {n0[0], n0[1], n0[2]};
  g[1] = {n1[0], n1[1], n1[2]};
  free_srevolution_cache(&s->cache);
  double foot[3], lambda = 0, d = 0;
  if (project_point_to_string(static_cast<STRING*>(s->generator->gen_entity), through, foot, &lambda, &d) != 0)
    return -1;
  return refit_partner_edges(
      row, surface, c->surf_gco_id, faces, edges,
      [&](int edge) { return fix_srev_type7cs_curve(block, surface, edge, edges, vertices, lambda); },
      Channel::error, "Error in refix of srev type7s edge %d\n", "Error in location of srev type7s constraint edge\n");
}

int fix_srev_type7s_edge(GCO_block_struct* block, int surface1, int surface2, int edge, EDGE_CHECK_REC* edges,
                         VERTEX_CHECK_REC* vertices) {
  if (!block || !edges || !vertices) return -1;
  auto* s1 = brep_record<SREVOLUTION>(block, surface1, GCO_SREVOLUTION);
  auto* s2 = brep_record<SREVOLUTION>(block, surface2, GCO_SREVOLUTION);
  SREVOLUTION* pipe = s1 && swept::generator_type(s1->generator) == GCO_STRING   ? s1
                      : s2 && swept::generator_type(s2->generator) == GCO_STRING ? s2
                                                                                 : nullptr;
  if (!pipe) return -1;
  const int pipe_id = pipe == s1 ? surface1 : surface2;
  const EDGE_CHECK_REC& e = edges[edge];
  const EDGE* record = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
  if (!record) return -1;
  double u[2] = {0, 0};
  int status[2] = {0, 0};
  const int rows[2] = {e.start_vertex, e.end_vertex};
  for (int k = 0; k < 2; ++k) {
    const VERTEX_CHECK_REC& v = vertices[rows[k]];
    const auto* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
    double uv[2], eval[9];
    if (!vertex || !swept::srev_uv(pipe, vertex->org, 1e-9, uv, eval)) return -1;
    u[k] = uv[0];
    if (v.ctype == 1) {
      status[k] = 2;
      const int type = surface_entity_type(block, v.ctype_curve);
      void* earlier = block->gco_data[v.ctype_curve].entity;
      double foot[3], param = 0, d = 0, tangent[6];
      if ((type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE) &&
          project_point_to_curve(earlier, type, vertex->org, foot, &param, &d) == 0 &&
          eval_curve_points(earlier, type, 1, &param, 0, tangent) == 0) {
        const double* dv = eval + 6;
        const double dd = vector_dot(dv, dv), tt = vector_dot(tangent + 3, tangent + 3);
        if (dd > 1e-7 && tt > 1e-8 && vector_dot(dv, tangent + 3) / std::sqrt(dd * tt) > 0.1) status[k] = 1;
      }
    } else {
      status[k] = v.ctype != 0 ? 2 : 0;
    }
  }
  double at = 0.5 * (u[0] + u[1]);
  if (status[0] == 2 && status[1] == 2) {
    if (std::fabs(u[0] - u[1]) > 1e-4 && fix_debug_flag)
      log_error(own_text, "Edge ype 7s vertex Error - over constrained vertices\n");
  } else if (status[0] == 2) {
    at = u[0];
  } else if (status[1] == 2) {
    at = u[1];
  } else if (status[0] == 1) {
    at = u[0];
  } else if (status[1] == 1) {
    at = u[1];
  }
  return fix_srev_type7cs_curve(block, pipe_id, edge, edges, vertices, at);
}

int fix_srev_echo_type7(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance) {
  (void)check_tolerance;
  const SURF_CONSTRAINT* c = ready(block, lists, faces, edges, vertices) ? constraint_of(lists, row, index) : nullptr;
  if (!c) return -1;
  const int partner = c->surf_gco_id;
  const bool cylinder = brep_record<TCYLINDER>(block, partner, GCO_TCYLINDER) != nullptr;
  if (!cylinder && !brep_record<SREVOLUTION>(block, partner, GCO_SREVOLUTION)) return -1;
  return refit_partner_edges(
      row, surface, partner, faces, edges,
      [&](int edge) {
        return cylinder ? fix_srev_type7_curve(block, surface, edge, edges, vertices)
                        : fix_srev_type7s_edge(block, surface, partner, edge, edges, vertices);
      },
      Channel::error, "Error in refix of srev echo type7 edge %d\n",
      "Error in location of srev echo type7 constraint edge\n");
}
