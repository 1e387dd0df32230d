// The type 1, 2, 3 and 14 fixes of a surface of revolution and their echo.
#include "geometry/constraints/srev_fixes.h"

#include <cmath>
#include <numbers>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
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
  const FACE_CHECK_REC& face = faces[row];
  bool found = false;
  int result = 0;
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    const int other = e.surface1 == surface ? e.surface2 : e.surface1;
    if (other != partner) continue;
    found = true;
    if (fix_srev_type1_2_curve(block, surface, index, edges, vertices, tol) != 0) {
      result = -1;
      if (words.errors)
        log_error(words.refix, e.edge_id);
      else if (fix_debug_flag)
        log_debug(words.refix, e.edge_id);
    }
  }
  if (found) return result;
  if (words.errors)
    log_error(own_text, words.location);
  else
    swept::debug_line(words.location);
  return -1;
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

// The foot of p on the line a + t d (d unit) and its parameter.
void line_foot(const double a[3], const double d[3], const double p[3], double foot[3], double* t) {
  double rel[3];
  vec_sub(p, a, rel);
  *t = vector_dot(rel, d);
  for (int i = 0; i < 3; ++i) foot[i] = a[i] + d[i] * *t;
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
  line_foot(pends, pd, ends, f0, &t);
  line_foot(pends, pd, ends + 3, f1, &t);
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
  double x[3], y[3], local[3], orient[3][3];
  vec_copy(f.first, x);
  vec_copy(f.second, y);
  if (make_axis_system(centre, x, y, local, orient) != 0) return false;
  conic->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  return true;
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
  line_foot(a, d, p, foot, &t);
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
        line_foot(pends, pd, p, f, &t);
        pts[k] = {f[0], f[1], f[2]};
      }
      string_change("type3", before, pts);
    }
  }
  if (!handled) {
    swept::debug_line("Error in processing of srev type3 constraint\n");
    return -1;
  }
  free_srevolution_cache(&s->cache);
  return refit_shared_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                            check_tolerance, kType3);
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
    line_foot(a0, a, pf.centre, f, &t);
    line_foot(a0, a, own.centre, g, &t2);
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
      line_foot(a0, a, hp, hf, &s0);
      const double d0 = point_distance(hp, hf);
      xyz(h[1], hp);
      line_foot(a0, a, hp, hf, &s1);
      const double d1 = point_distance(hp, hf);
      const GCO_XYZ before[2] = {pts[0], pts[1]};
      if (std::fabs(s1 - s0) > 1e-5) {
        for (int k = 0; k < 2; ++k) {
          double p[3], f[3], tk = 0;
          xyz(pts[k], p);
          line_foot(a0, a, p, f, &tk);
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
  if (!handled) {
    swept::debug_line("Error in processing of srev type14 constraint\n");
    return -1;
  }
  free_srevolution_cache(&s->cache);
  return refit_shared_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                            check_tolerance, kType14);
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
