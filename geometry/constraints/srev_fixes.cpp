// The type 1, 2, 3 and 14 fixes of a surface of revolution and their echo.
#include "geometry/constraints/srev_fixes.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/srev_fix_parts.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/generator_curves.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The lines of one fix; `errors` puts the edge lines on the error channel
// (else the debug channel, debug switch on).
struct Fix_words {
  const char* name;  // "type1" ...: "srev %s original axis \n" and the like
  const char* refix;
  const char* location;
  bool errors;
};

const Fix_words kType1{"type1", "Error in refix of srev type1 edge %d\n",
                       "Error in location of srev type1 constraint edge\n", true};
const Fix_words kType2{"type2", "Error in refix of srev type2 edge %d\n",
                       "Error in location of srev type2 constraint edge\n", true};
const Fix_words kType3{"type3", "Error in refix of srev type3 edge %d\n",
                       "Error in location of srev type3 constraint edge\n", false};
const Fix_words kType14{"type14", "Error in refix of srev type14 edge %d\n",
                        "Error in location of srev type14 constraint edge\n", false};
const Fix_words kEcho3{"echo type3", "Error in refix of srev echo type3 edge %d\n",
                       "Error in location of srev echo type3 constraint edge\n", false};

GCO_XYZ* axis_points(SREVOLUTION* s) {
  return s->axis && s->axis->nsections >= 1 && s->axis->sections[0].npoints >= 2 ? s->axis->sections[0].points
                                                                                  : nullptr;
}

void axis_line_text(const GCO_XYZ* p) {
  if (fix_debug_flag)
    log_debug("%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z);
}

void heading(const char* name, const char* what) {
  if (fix_debug_flag) log_debug("srev %s %s\n", name, what);
}

// The edges of the face shared with the partner, each refitted.
int refit_shared_edges(GCO_block_struct* block, int row, int surface, int partner, const FACE_CHECK_REC* faces,
                       EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double tol, const Fix_words& words) {
  return srev_fix::refit_partner_edges(
      row, surface, partner, faces, edges,
      [&](int index) { return fix_srev_type1_2_curve(block, surface, index, edges, vertices, tol); },
      words.errors ? srev_fix::Channel::error : srev_fix::Channel::debug, words.refix, words.location);
}

bool curve_generator(int kind) { return kind == GCO_CONIC || kind == GCO_STRING || kind == GCO_PCURVE; }

// The surface of revolution of the constraint's partner, or null.
SREVOLUTION* partner_of(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int index) {
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return nullptr;
  return brep_record<SREVOLUTION>(block, r.constraints[index].surf_gco_id, GCO_SREVOLUTION);
}

// Types 1 and 2: axis, generator and (type 1) angles of the partner.
int copy_partner(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                 const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double tol,
                 const Fix_words& words, bool same_angles) {
  SREVOLUTION* partner = partner_of(block, lists, row, index);
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!partner || !s || !faces || !edges || !vertices) return -1;
  GCO_XYZ* axis = axis_points(s);
  const GCO_XYZ* other = axis_points(partner);
  if (!axis || !other) return -1;
  // The generator is checked and copied before anything changes: a kind
  // without a rule, or a copy that cannot be had, leaves the surface.
  const int kind = swept::generator_type(s->generator);
  GENERATOR* copy = nullptr;
  if (curve_generator(kind) && curve_generator(swept::generator_type(partner->generator)))
    copy = copy_generator(&partner->generator);
  if (!copy) return -1;
  heading(words.name, "original axis ");
  axis_line_text(axis);
  axis[0] = other[0];
  axis[1] = other[1];
  heading(words.name, "modded axis ");
  axis_line_text(axis);
  if (same_angles) {
    s->start_angle = partner->start_angle;
    s->end_angle = partner->end_angle;
  } else {
    adjacent_angle_range(&s->start_angle, &s->end_angle, partner->start_angle, partner->end_angle);
  }
  free_generator(&s->generator);
  s->generator = copy;
  free_srevolution_cache(&s->cache);
  return refit_shared_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                            tol, words);
}

void xyz(const GCO_XYZ& p, double out[3]) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

bool moved(const GCO_XYZ& p, const double q[3], double x) {
  return std::fabs(p.x - q[0]) > x || std::fabs(p.y - q[1]) > x || std::fabs(p.z - q[2]) > x;
}

// Types 3 and 14: this axis projected onto the partner's axis line.
bool project_axis(SREVOLUTION* s, const SREVOLUTION* partner, const char* name) {
  double ends[6], d[3], pends[6], pd[3];
  if (!swept::axis_of(s, ends, d) || !swept::axis_of(partner, pends, pd)) return false;
  double f0[3], f1[3], t = 0;
  point_line_foot(pends, pd, ends, f0, &t);
  point_line_foot(pends, pd, ends + 3, f1, &t);
  GCO_XYZ* axis = axis_points(s);
  if (moved(axis[0], f0, 1e-8) || moved(axis[1], f1, 1e-8)) {
    heading(name, "original axis ");
    axis_line_text(axis);
    axis[0] = {f0[0], f0[1], f0[2]};
    axis[1] = {f1[0], f1[1], f1[2]};
    heading(name, "modded axis ");
    axis_line_text(axis);
  } else {
    heading(name, "axis no change");
  }
  free_srevolution_cache(&s->cache);
  return true;
}

// The conic's frame rebuilt about a new world centre, its own axes kept.
bool move_conic_centre(CONIC* conic, const double centre[3]) {
  const Conic_frame f = conic_frame(conic);
  return srev_fix::place_conic(conic, centre, f.first, f.second);
}

STRING* line_string(GENERATOR* g) {
  double ends[6], d[3];
  return swept::line_of(g, ends, d) ? static_cast<STRING*>(g->gen_entity) : nullptr;
}

void string_change(const char* name, const GCO_XYZ* before, const GCO_XYZ* after) {
  if (!fix_debug_flag) return;
  double a0[3], a1[3];
  xyz(after[0], a0);
  xyz(after[1], a1);
  if (moved(before[0], a0, 1e-8) || moved(before[1], a1, 1e-8)) {
    heading(name, "original string");
    axis_line_text(before);
    heading(name, "modded string");
    axis_line_text(after);
  } else {
    heading(name, "gen string no change");
  }
}

// p turned about the line (a, unit d) by the angle of cosine c and sine s.
void turn_about(const double a[3], const double d[3], double c, double s, const double p[3], double out[3]) {
  double r[3], cross[3];
  vec_sub(p, a, r);
  vector_cross(d, r, cross);
  const double k = vector_dot(d, r) * (1 - c);
  for (int i = 0; i < 3; ++i) out[i] = a[i] + r[i] * c + cross[i] * s + d[i] * k;
}

// A vector turned about the direction d.
void turn_vector(const double d[3], double c, double s, const double v[3], double out[3]) {
  const double zero[3] = {0, 0, 0};
  turn_about(zero, d, c, s, v, out);
}

// The radial unit vector of p about the axis (a, unit d), when p lies
// farther than 1e-4 from it.
bool radial(const double a[3], const double d[3], const double p[3], double out[3]) {
  double foot[3], t = 0, r[3], n[3];
  point_line_foot(a, d, p, foot, &t);
  vec_sub(p, foot, r);
  if (vector_length(r) <= 1e-4) return false;
  return cross_product_tol(d, r, n, 1e-6) == 0 && cross_product_tol(n, d, out, 1e-6) == 0;
}

// Type 14 pcurve: the partner's profile turned about the axis into this
// surface's half-plane; false when no pair of radial frames is found.
bool turned_profile(const PCURVE* own, PCURVE* other, const double a[3], const double d[3], PCURVE** out) {
  double r_own[3], r_other[3];
  bool found = false;
  if (radial(a, d, own->origin, r_own) && radial(a, d, other->origin, r_other)) found = true;
  for (int i = 0; !found && i < own->npoints && i < other->npoints; ++i) {
    double p[3], q[3];
    for (int j = 0; j < 3; ++j) p[j] = own->poles[i][j] + own->origin[j], q[j] = other->poles[i][j] + other->origin[j];
    found = radial(a, d, p, r_own) && radial(a, d, q, r_other);
  }
  if (!found) return false;
  double cross[3];
  vector_cross(r_other, r_own, cross);
  const double c = vector_dot(r_other, r_own), s = vector_dot(cross, d);
  PCURVE* copy = copy_pcurve(&other);
  if (!copy) return false;
  turn_about(a, d, c, s, other->origin, copy->origin);
  for (int i = 0; i < copy->npoints; ++i) {
    const double v[3] = {other->poles[i][0], other->poles[i][1], other->poles[i][2]};
    double w[3];
    turn_vector(d, c, s, v, w);
    for (int j = 0; j < 3; ++j) copy->poles[i][j] = w[j];
  }
  free_pcurve_cache(&copy->cache);
  *out = copy;
  return true;
}

// The end of the types 3 and 14: a generator without a rule gives the
// fix's processing line and -1, else the shared edges are refitted.
int finish_generator_fix(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, SREVOLUTION* s, int surface,
                         int index, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                         double tol, bool handled, const Fix_words& words) {
  if (!handled) {
    if (fix_debug_flag) log_debug("Error in processing of srev %s constraint\n", words.name);
    return -1;
  }
  free_srevolution_cache(&s->cache);
  return refit_shared_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                            tol, words);
}

}  // namespace

void adjacent_angle_range(double* start, double* end, double ps, double pe) {
  double& s = *start;
  double& e = *end;
  if (std::fabs((e - s) + (pe - ps) - kTwoPi) < 1e-4) {
    if (s > ps) {
      s = pe;
      e = ps + kTwoPi;
    } else {
      e = ps;
      s = pe - kTwoPi;
    }
  } else if (std::fabs(e - ps) < 1e-4) {
    s = ps - e + s;
    e = ps;
  } else if (std::fabs(s - pe) < 1e-4) {
    e = pe + e - s;
    s = pe;
  }
}

int fix_srev_type1(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  if (!block || !lists) return -1;
  return copy_partner(block, row, lists, surface, index, faces, edges, vertices, check_tolerance, kType1, true);
}

int fix_srev_type2(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  if (!block || !lists) return -1;
  return copy_partner(block, row, lists, surface, index, faces, edges, vertices, check_tolerance, kType2, false);
}

int fix_srev_type3(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  if (!block || !lists) return -1;
  SREVOLUTION* partner = partner_of(block, lists, row, index);
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!partner || !s || !faces || !edges || !vertices || !axis_points(s)) return -1;
  if (!project_axis(s, partner, "type3")) return -1;
  const int kind = swept::generator_type(s->generator);
  bool handled = false;
  if (kind == GCO_CONIC && swept::generator_type(partner->generator) == GCO_CONIC) {
    auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
    const CONIC* other = swept::conic_of(partner->generator);
    const Conic_frame pf = conic_frame(other);
    handled = move_conic_centre(conic, pf.centre);
    if (handled) {
      conic->hmajor = other->hmajor;
      conic->hminor = other->hminor;
    }
  } else if (STRING* line = line_string(s->generator)) {
    handled = true;
    double pends[6], pd[3];
    if (swept::line_of(partner->generator, pends, pd)) {
      GCO_XYZ* pts = line->sections[0].points;
      const GCO_XYZ before[2] = {pts[0], pts[1]};
      for (int k = 0; k < 2; ++k) {
        double p[3], f[3], t = 0;
        xyz(pts[k], p);
        point_line_foot(pends, pd, p, f, &t);
        pts[k] = {f[0], f[1], f[2]};
      }
      string_change("type3", before, pts);
    }
  }
  return finish_generator_fix(block, row, lists, s, surface, index, faces, edges, vertices, check_tolerance, handled,
                              kType3);
}

int fix_srev_type14(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  if (!block || !lists) return -1;
  SREVOLUTION* partner = partner_of(block, lists, row, index);
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  if (!partner || !s || !faces || !edges || !vertices || !axis_points(s)) return -1;
  if (!project_axis(s, partner, "type14")) return -1;
  double ends[6], a[3];
  if (!swept::axis_of(s, ends, a)) return -1;
  const double* a0 = ends;
  const int kind = swept::generator_type(s->generator);
  const int other_kind = swept::generator_type(partner->generator);
  bool handled = kind == other_kind;
  if (handled && kind == GCO_CONIC) {
    auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
    const CONIC* other = swept::conic_of(partner->generator);
    const Conic_frame pf = conic_frame(other), own = conic_frame(conic);
    double f[3], g[3], t = 0, t2 = 0;
    point_line_foot(a0, a, pf.centre, f, &t);
    point_line_foot(a0, a, own.centre, g, &t2);
    const double r = point_distance(pf.centre, f), r2 = point_distance(own.centre, g);
    if (std::fabs(r2 - r) > 1e-7 || std::fabs(t2 - t) > 1e-7) {
      log_debug(own_text, "srev type14 original conic \n");
      print_conic(conic);
    }
    double c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = r2 > 1e-4 ? f[i] + (own.centre[i] - g[i]) * r / r2 : own.centre[i] + (f[i] - g[i]);
    handled = move_conic_centre(conic, c);
    if (handled) {
      conic->hmajor = other->hmajor;
      conic->hminor = other->hminor;
    }
  } else if (handled && kind == GCO_STRING) {
    STRING* line = line_string(s->generator);
    const STRING* other = line_string(partner->generator);
    handled = line != nullptr;
    if (line && other) {
      GCO_XYZ* pts = line->sections[0].points;
      const GCO_XYZ* h = other->sections[0].points;
      double hp[3], hf[3], s0 = 0, s1 = 0;
      xyz(h[0], hp);
      point_line_foot(a0, a, hp, hf, &s0);
      const double d0 = point_distance(hp, hf);
      xyz(h[1], hp);
      point_line_foot(a0, a, hp, hf, &s1);
      const double d1 = point_distance(hp, hf);
      const GCO_XYZ before[2] = {pts[0], pts[1]};
      if (std::fabs(s1 - s0) > 1e-5) {
        for (int k = 0; k < 2; ++k) {
          double p[3], f[3], tk = 0;
          xyz(pts[k], p);
          point_line_foot(a0, a, p, f, &tk);
          const double rk = point_distance(p, f);
          if (rk <= 1e-5) continue;
          const double target = (tk - s0) * (d1 - d0) / (s1 - s0) + d0;
          for (int i = 0; i < 3; ++i) p[i] = f[i] + (p[i] - f[i]) * target / rk;
          pts[k] = {p[0], p[1], p[2]};
        }
      }
      string_change("type14", before, pts);
    }
  } else if (handled && kind == GCO_PCURVE) {
    auto* own = static_cast<PCURVE*>(s->generator->gen_entity);
    auto* other = static_cast<PCURVE*>(partner->generator->gen_entity);
    PCURVE* turned = nullptr;
    if (own && other && turned_profile(own, other, a0, a, &turned)) {
      free_pcurve(&own);
      s->generator->gen_entity = turned;
    }
  } else {
    handled = false;
  }
  return finish_generator_fix(block, row, lists, s, surface, index, faces, edges, vertices, check_tolerance, handled,
                              kType14);
}

int fix_srev_echo_type3(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance) {
  if (!block || !lists || !faces || !edges || !vertices || !partner_of(block, lists, row, index) ||
      !brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION))
    return -1;
  return refit_shared_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                            check_tolerance, kEcho3);
}

namespace {

// The edges of the face whose other surface is the partner, as rows.
std::vector<int> shared_edges(const FACE_CHECK_REC& face, const EDGE_CHECK_REC* edges, int surface, int partner) {
  std::vector<int> out;
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    if ((e.surface1 == surface ? e.surface2 : e.surface1) == partner) out.push_back(index);
  }
  return out;
}

double iso_value_on(const EDGE_CHECK_REC& e, int surface) { return e.surface1 == surface ? e.iso_param1 : e.iso_param2; }

// The partner's axis direction with this axis' sense.
void common_direction(const double own[3], const double partner[3], double d[3]) {
  vec_copy(partner, d);
  if (vector_dot(own, partner) < 0) scale_vector(d, -1);
}

void axis_move_text(const GCO_XYZ* from, const double to[6]) {
  if (!fix_debug_flag) return;
  log_debug(own_text, "srev type4 modded axis \n");
  log_debug("from %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", from[0].x, from[0].y, from[0].z, from[1].x, from[1].y,
            from[1].z);
  log_debug("to   %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", to[0], to[1], to[2], to[3], to[4], to[5]);
}

// Station and radial vector of p about the line (b0, unit d).
double radial_of(const double b0[3], const double d[3], const double p[3], double r[3]) {
  double rel[3];
  vec_sub(p, b0, rel);
  const double s = vector_dot(rel, d);
  for (int i = 0; i < 3; ++i) r[i] = rel[i] - s * d[i];
  return s;
}

// Type 4 on a shared parallel circle: the generator moved onto the
// partner's circle point; *lambda the refit parameter of a moved line.
// false for a failure that leaves everything unwritten.
bool circle_generator(SREVOLUTION* s, const SREVOLUTION* partner, const SURF_CONSTRAINT& c, const double b0[3],
                      const double d[3], double* lambda, bool* moved_line) {
  double q[3];
  if (eval_generator_curve(partner->generator, 1, &c.value2, 0, q) != 0) return false;
  double rq[3];
  const double u = radial_of(b0, d, q, rq), v = vector_length(rq);
  const int kind = swept::generator_type(s->generator);
  if (kind == GCO_CONIC) {
    auto* conic = static_cast<CONIC*>(s->generator->gen_entity);
    double x[3], r[3];
    if (eval_conic(conic, 1, &c.value1, 0, x) != 0) return false;
    const double f = radial_of(b0, d, x, r), g = vector_length(r);
    const Conic_frame frame = conic_frame(conic);
    const bool shift = std::fabs(f - u) > 1e-8 || std::fabs(g - v) > 1e-8;
    if (shift && fix_debug_flag) {
      log_debug(own_text, "Srev type4 conic org shift\n");
      log_debug("from %-.9f  %-.9f %-.9f\n", frame.centre[0], frame.centre[1], frame.centre[2]);
    }
    if (normalise_vector(r) != 0) return false;
    double centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = frame.centre[i] + (u - f) * d[i] + (v - g) * r[i];
    if (!move_conic_centre(conic, centre)) return false;
    if (shift && fix_debug_flag) log_debug("to   %-.9f  %-.9f %-.9f\n", centre[0], centre[1], centre[2]);
    return true;
  }
  STRING* line = kind == GCO_STRING ? line_string(s->generator) : nullptr;
  if (!line) return true;
  GCO_XYZ* pts = line->sections[0].points;
  double g0[3], g1[3], r0[3], r1[3];
  xyz(pts[0], g0);
  xyz(pts[1], g1);
  const double k0 = radial_of(b0, d, g0, r0), m = radial_of(b0, d, g1, r1);
  const double l0 = vector_length(r0), l1 = vector_length(r1);
  double dir[3], start[3];
  vec_copy(l0 < 1e-6 ? r1 : r0, dir);
  if (l0 < 1e-6) {
    for (int i = 0; i < 3; ++i) start[i] = b0[i] + k0 * d[i];
  } else {
    vec_copy(g0, start);
  }
  if (normalise_vector(dir) != 0) return false;
  double g1w[3], target[3];
  for (int i = 0; i < 3; ++i) g1w[i] = b0[i] + m * d[i] + l1 * dir[i], target[i] = b0[i] + u * d[i] + v * dir[i];
  if (point_distance(start, g1w) < 1e-10) return true;
  double foot[3], t = 0, dist = 0;
  point_line_deviation(start, g1w, target, 3, foot, &t, &dist);
  double delta[3];
  vec_sub(target, foot, delta);
  const bool change = std::fabs(delta[0]) > 1e-8 || std::fabs(delta[1]) > 1e-8 || std::fabs(delta[2]) > 1e-8;
  const char* pair = "%-.8f %-.8f %-.8f  %-.8f %-.8f %-.8f\n";
  if (change && fix_debug_flag) {
    log_debug(own_text, "srev type4 generator string mods\n");
    log_debug("from %-.8f %-.8f %-.8f  %-.8f %-.8f %-.8f\n", pts[0].x, pts[0].y, pts[0].z, pts[1].x, pts[1].y,
              pts[1].z);
  }
  if (l0 > 1e-5) pts[0] = {pts[0].x + delta[0], pts[0].y + delta[1], pts[0].z + delta[2]};
  if (l1 > 1e-5) pts[1] = {pts[1].x + delta[0], pts[1].y + delta[1], pts[1].z + delta[2]};
  if (change && fix_debug_flag) {
    log_debug(own_text, "to   ");
    log_debug(pair, pts[0].x, pts[0].y, pts[0].z, pts[1].x, pts[1].y, pts[1].z);
  }
  *lambda = t;
  *moved_line = true;
  return true;
}

// Type 4 on an edge that is no iso line: a straight generator given the
// partner's radius at each of its stations.
void ruled_generator(SREVOLUTION* s, const SREVOLUTION* partner) {
  const int kind = swept::generator_type(s->generator);
  if (kind != swept::generator_type(partner->generator)) return;
  if (kind == GCO_CONIC) return swept::debug_line("Srev type4 conic iso v required\n");
  if (kind == GCO_PCURVE) return swept::debug_line("Srev type4 pcurve iso v required\n");
  STRING* own = line_string(s->generator);
  STRING* other = line_string(partner->generator);
  double b[6], d[3];
  if (!own || !other || !swept::axis_of(partner, b, d)) return;
  double h[2], rho[2];
  for (int k = 0; k < 2; ++k) {
    double p[3], r[3];
    xyz(other->sections[0].points[k], p);
    h[k] = radial_of(b, d, p, r);
    rho[k] = vector_length(r);
  }
  if (std::fabs(h[1] - h[0]) < 1e-4) return;
  for (int j = 0; j < 2; ++j) {
    GCO_XYZ& g = own->sections[0].points[j];
    double p[3], r[3];
    xyz(g, p);
    const double station = radial_of(b, d, p, r), radius = vector_length(r);
    if (radius <= 0) continue;
    const double target = rho[0] + (rho[1] - rho[0]) * (station - h[0]) / (h[1] - h[0]);
    if (fix_debug_flag) log_debug("srev type4 iso v orig string pt %.9f %.9f %.9f\n", g.x, g.y, g.z);
    g = {p[0] - r[0] + r[0] * target / radius, p[1] - r[1] + r[1] * target / radius,
         p[2] - r[2] + r[2] * target / radius};
    if (fix_debug_flag) log_debug("srev type4 iso v new  string pt %.9f %.9f %.9f\n", g.x, g.y, g.z);
  }
}

}  // namespace

int fix_srev_type4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return -1;
  const SURF_CONSTRAINT& c = r.constraints[index];
  if (c.iso_type == 2)
    return fix_srev_type4v(block, row, lists, surface, index, faces, edges, vertices, check_tolerance);
  SREVOLUTION* partner = partner_of(block, lists, row, index);
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  double own[6], od[3], pb[6], pd[3];
  if (!partner || !s || !swept::axis_of(s, own, od) || !swept::axis_of(partner, pb, pd)) return -1;
  double d[3], next[6];
  common_direction(od, pd, d);
  for (int k = 0; k < 2; ++k) {
    double t = 0;
    point_line_foot(pb, d, own + 3 * k, next + 3 * k, &t);
  }
  double lambda = 0;
  bool moved_line = false;
  if (c.iso_type == 1) {
    if (!circle_generator(s, partner, c, pb, d, &lambda, &moved_line)) return -1;
  } else {
    ruled_generator(s, partner);
  }
  GCO_XYZ* axis = axis_points(s);
  if (moved(axis[0], next, 1e-8) || moved(axis[1], next + 3, 1e-8))
    axis_move_text(axis, next);
  axis[0] = {next[0], next[1], next[2]};
  axis[1] = {next[3], next[4], next[5]};
  free_srevolution_cache(&s->cache);
  const std::vector<int> shared = shared_edges(faces[row], edges, surface, c.surf_gco_id);
  if (shared.empty()) {
    log_error(own_text, "Error in location of srev type4 constraint edge\n");
    return -1;
  }
  int result = 0;
  for (int e : shared) {
    if (c.iso_type != 1) continue;
    const double t = moved_line ? lambda : iso_value_on(edges[e], surface);
    if (fix_srev_type4_curve(block, surface, e, edges, vertices, t) != 0) {
      if (fix_debug_flag) log_debug("Error in refix of srev type4 edge %d\n", edges[e].edge_id);
      result = -1;
    }
  }
  return result;
}

int fix_srev_type4v(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance) {
  (void)check_tolerance;
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint || r.constraints[index].iso_type != 2) return -1;
  const SURF_CONSTRAINT& c = r.constraints[index];
  SREVOLUTION* partner = partner_of(block, lists, row, index);
  auto* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
  double own[6], od[3], pb[6], pd[3];
  if (!partner || !s || !swept::axis_of(s, own, od) || !swept::axis_of(partner, pb, pd)) return -1;
  double d[3], mid[3], next[6];
  common_direction(od, pd, d);
  for (int i = 0; i < 3; ++i) mid[i] = (own[i] + own[3 + i]) / 2;
  for (int k = 0; k < 2; ++k) {
    double t = 0;
    point_line_foot(mid, d, own + 3 * k, next + 3 * k, &t);
  }
  GCO_XYZ* axis = axis_points(s);
  if (moved(axis[0], next, 1e-9) || moved(axis[1], next + 3, 1e-9)) {
    if (fix_debug_flag) {
      log_debug(own_text, "srev type4v original axis \n");
      log_debug("%-.9f %-.9f %-.9f, %-.9f %-.9f %-.9f\n", axis[0].x, axis[0].y, axis[0].z, axis[1].x, axis[1].y,
                axis[1].z);
      log_debug(own_text, "srev type4 modded axis \n");
      log_debug("%-.9f %-.9f %-.9f, %-.9f %-.9f %-.9f\n", next[0], next[1], next[2], next[3], next[4], next[5]);
    }
  }
  axis[0] = {next[0], next[1], next[2]};
  axis[1] = {next[3], next[4], next[5]};
  free_srevolution_cache(&s->cache);
  const std::vector<int> shared = shared_edges(faces[row], edges, surface, c.surf_gco_id);
  if (shared.size() != 1) {
    swept::debug_line(shared.empty() ? "Error in srev4v edge identification\n"
                                     : "Error in srev4v multiple edge identification\n");
    return -1;
  }
  const EDGE_CHECK_REC& e = edges[shared[0]];
  const double t = iso_value_on(e, surface);
  const VERTEX* start = brep_record<VERTEX>(block, vertices[e.start_vertex].vertex_id, GCO_VERTEX);
  if (!start) return -1;
  // The side test: which of the vertex and the two axes lies between.
  double foot = 0, r_own[3], r_partner[3], y_foot[3], r_sep[3];
  radial_of(next, d, start->org, r_own);
  const double s_p = radial_of(pb, pd, start->org, r_partner);
  for (int i = 0; i < 3; ++i) y_foot[i] = pb[i] + s_p * pd[i];
  radial_of(next, d, y_foot, r_sep);
  (void)foot;
  const double rho_s = vector_length(r_own), rho_p = vector_length(r_partner), delta = vector_length(r_sep);
  int layout = -1;
  if (delta > rho_p && delta > rho_s)
    layout = 0;
  else if (rho_p > delta && rho_p > rho_s)
    layout = 1;
  else if (rho_s > delta && rho_s > rho_p)
    layout = 2;
  if (layout < 0) {
    swept::debug_line("Error in srev4v mutuality check\n");
    return -1;
  }
  const int kind = swept::generator_type(s->generator);
  if (kind != swept::generator_type(partner->generator)) return -1;
  if (kind == GCO_CONIC) {
    swept::debug_line("Srev type4v conic iso v required\n");
  } else if (kind == GCO_PCURVE) {
    swept::debug_line("Srev type4v pcurve iso v required\n");
  } else if (STRING* line = line_string(s->generator)) {
    if (STRING* other = line_string(partner->generator)) {
      double h[2], dist[2], rr[2];
      for (int k = 0; k < 2; ++k) {
        double p[3], r[3], kf[3], sep[3];
        xyz(other->sections[0].points[k], p);
        const double st = radial_of(pb, pd, p, r);
        rr[k] = vector_length(r);
        for (int i = 0; i < 3; ++i) kf[i] = pb[i] + st * pd[i];
        h[k] = radial_of(next, d, kf, sep);
        dist[k] = vector_length(sep);
      }
      if (std::fabs(h[1] - h[0]) >= 1e-4) {
        if (std::fabs(dist[1] - dist[0]) > 1e-11) {
          swept::debug_line("Error in srev4v axis fix\n");
          return -1;
        }
        double target[2];
        for (int k = 0; k < 2; ++k)
          target[k] = layout == 0 ? dist[k] - rr[k] : layout == 1 ? rr[k] - dist[k] : dist[k] + rr[k];
        for (int j = 0; j < 2; ++j) {
          GCO_XYZ& g = line->sections[0].points[j];
          double p[3], r[3];
          xyz(g, p);
          const double st = radial_of(next, d, p, r), rho = vector_length(r);
          const double want = target[0] + (target[1] - target[0]) * (st - h[0]) / (h[1] - h[0]);
          if (rho <= 0 || std::fabs(want - rho) <= 1e-9) continue;
          if (fix_debug_flag) log_debug("srev type4v iso v orig string pt %d %.9f %.9f %.9f\n", j, g.x, g.y, g.z);
          g = {p[0] - r[0] + r[0] * want / rho, p[1] - r[1] + r[1] * want / rho, p[2] - r[2] + r[2] * want / rho};
          if (fix_debug_flag) log_debug("srev type4v iso v new  string pt %.9f %.9f %.9f\n", g.x, g.y, g.z);
        }
        free_srevolution_cache(&s->cache);
      }
    }
  }
  if (fix_srev_type4v_curve(block, surface, shared[0], edges, vertices, t) != 0) {
    if (fix_debug_flag) log_debug("Error in refix of srev type4v edge %d\n", e.edge_id);
    return -1;
  }
  return 0;
}

int fix_srev_echo_type4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance) {
  (void)check_tolerance;
  if (!block || !lists || !faces || !edges || !vertices || !partner_of(block, lists, row, index)) return -1;
  const SURF_CONSTRAINT& c = lists[row].constraints[index];
  const std::vector<int> shared = shared_edges(faces[row], edges, surface, c.surf_gco_id);
  if (shared.empty()) {
    swept::debug_line("Error in location of srev echo type4 constraint edge\n");
    return -1;
  }
  int result = 0;
  for (int e : shared) {
    const double t = iso_value_on(edges[e], surface);
    int rc = 0;
    if (c.iso_type == 1)
      rc = fix_srev_type4_curve(block, surface, e, edges, vertices, t);
    else if (c.iso_type == 2)
      rc = fix_srev_type4v_curve(block, surface, e, edges, vertices, t);
    if (rc != 0) {
      if (fix_debug_flag) log_debug("Error in refix of srev echo type4 edge %d\n", edges[e].edge_id);
      result = -1;
    }
  }
  return result;
}
