// The fillet group procedure of the ordering and its side-face rules.
#include "geometry/constraints/fillet_order.h"

#include <algorithm>
#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/annulus_order.h"
#include "geometry/constraints/constraint_order.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

void restore_fillet_changes(Fillet_changes* changes) {
  if (!changes) return;
  for (auto it = changes->changes.rbegin(); it != changes->changes.rend(); ++it) {
    *it->value = it->old;
    if (it->srev) free_srevolution_cache(&it->srev->cache);
    if (it->tcyl) free_tcylinder_cache(&it->tcyl->cache);
  }
  changes->changes.clear();
}

int insert_face_constraint(SURF_CONSTRAINT_LIST* lists, int face, int partner, int type) {
  SURF_CONSTRAINT_LIST& r = lists[face];
  if (!r.constraints) return -1;
  if (r.nconstraint >= r.room) {
    const int room = 2 * r.room + 1;
    const std::size_t n = static_cast<std::size_t>(room);
    auto* constraints = static_cast<SURF_CONSTRAINT*>(gco_calloc(n, sizeof(SURF_CONSTRAINT)));
    auto* before = static_cast<int*>(gco_calloc(n, sizeof(int)));
    auto* after = static_cast<int*>(gco_calloc(n, sizeof(int)));
    if (!constraints || !before || !after) {
      gco_free_and_null(constraints);
      gco_free_and_null(before);
      gco_free_and_null(after);
      log_error("Constraint room of surface %d exceeded\n", r.surf_gco_id);
      return -1;
    }
    std::copy(r.constraints, r.constraints + r.nconstraint, constraints);
    std::copy(r.before_list, r.before_list + r.nbefore, before);
    std::copy(r.after_list, r.after_list + r.nafter, after);
    gco_free_and_null(r.constraints);
    gco_free_and_null(r.before_list);
    gco_free_and_null(r.after_list);
    r.constraints = constraints;
    r.before_list = before;
    r.after_list = after;
    r.room = room;
  }
  for (int k = r.nconstraint; k > r.fconstraint; --k) r.constraints[k] = r.constraints[k - 1];
  SURF_CONSTRAINT& c = r.constraints[r.fconstraint];
  c = SURF_CONSTRAINT{};
  c.type = type;
  c.face_id = partner;
  c.surf_gco_id = lists[partner].surf_gco_id;
  ++r.fconstraint;
  ++r.nconstraint;
  return 0;
}

namespace {

bool has_face_constraint_with(const SURF_CONSTRAINT_LIST& r, int partner) {
  for (int j = 0; r.constraints && j < r.fconstraint; ++j)
    if (r.constraints[j].face_id == partner) return true;
  return false;
}

// A plane's normal, or a string tabulated cylinder's plane normal.
bool side_normal(GCO_block_struct* block, int surface, double normal[3]) {
  const int type = surface_entity_type(block, surface);
  if (type == GCO_PLANE) {
    const PLANE* p = brep_record<PLANE>(block, surface, GCO_PLANE);
    return p && cross_product_tol(p->uvec, p->vvec, normal, 1e-5) == 0;
  }
  if (type != GCO_TCYLINDER) return false;
  const TCYLINDER* t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  if (tcyl_generator_kind(t) != GCO_STRING) return false;
  double points[6], along[3], direction[3], low = 0, high = 0;
  if (string_line_direction(static_cast<const STRING*>(t->generator->gen_entity), points, along) != 0) return false;
  if (tcyl_direction(t, direction, &low, &high) != 0) return false;
  return cross_product_tol(along, direction, normal, 1e-5) == 0;
}

void record_with_line(SURF_CONSTRAINT_LIST* lists, int earlier, int later, const char* rule) {
  if (record_order_relation(lists, earlier, later) == 0 && fix_debug_flag)
    log_debug("constraint %s - %d is after %d\n", rule, later, earlier);
}

// M after P when `m_later`, else P after M; the opposite when refused.
void record_either_way(SURF_CONSTRAINT_LIST* lists, int m, int p, bool m_later, const char* rule) {
  const int earlier = m_later ? p : m, later = m_later ? m : p;
  if (record_order_relation(lists, earlier, later) == 0) {
    if (fix_debug_flag) log_debug("constraint %s - %d is after %d\n", rule, later, earlier);
  } else if (record_order_relation(lists, later, earlier) == 0) {
    if (fix_debug_flag) log_debug("constraint %s - %d is after %d\n", rule, earlier, later);
  }
}

int fillet_constraint_count(const SURF_CONSTRAINT_LIST& r) {
  int count = 0;
  for (int j = 0; r.constraints && j < r.fconstraint; ++j) count += r.constraints[j].type == 10 || r.constraints[j].type == 11;
  return count;
}

bool plane_or_string_tcyl(GCO_block_struct* block, int surface) {
  return surface_entity_type(block, surface) == GCO_PLANE || tcyl_kind_of(block, surface) == GCO_STRING;
}

// The working state of one fillet group.
struct Fillet_group {
  GCO_block_struct* block;
  SURF_CONSTRAINT_LIST* lists;
  double x, c, e;
  std::vector<int> group, sides, held, marks;
  int radius_matches = 0;

  bool in_group(int f) const { return std::find(group.begin(), group.end(), f) != group.end(); }
  bool matches(double r) const { return std::fabs(c - r) < e; }
  bool arc_matches(const CONIC* arc) const { return arc && matches(arc->hmajor); }
  void add(int f, bool side = false) {
    group.push_back(f);
    if (side) sides.push_back(f);
  }
  void hold(int f) {
    if (std::find(held.begin(), held.end(), f) == held.end()) held.push_back(f);
  }
  bool same_profile(int sm, int sy) const {
    return srev_profiles_match(brep_record<SREVOLUTION>(block, sm, GCO_SREVOLUTION),
                               brep_record<SREVOLUTION>(block, sy, GCO_SREVOLUTION), x) == 0;
  }
  void collect();
  void set_radii(Fillet_changes* changes);
  void relations();
};

void Fillet_group::collect() {
  for (std::size_t at = 0; at < group.size(); ++at) {
    const int m = group[at];
    const SURF_CONSTRAINT_LIST& r = lists[m];
    const int sm = r.surf_gco_id;
    const int sm_type = surface_entity_type(block, sm);
    const int sm_srev = srev_kind_of(block, sm), sm_tcyl = tcyl_kind_of(block, sm);
    int mark = 0;
    if (sm_srev == GCO_CONIC)
      for (int j = 0; j < r.fconstraint && !mark; ++j)
        if (r.constraints[j].type == 10 || r.constraints[j].type == 11) mark = r.constraints[j].type;
    marks.push_back(mark);
    for (int j = 0; r.constraints && j < r.fconstraint; ++j) {
      const SURF_CONSTRAINT& k = r.constraints[j];
      const int y = k.face_id;
      if (y < 0 || in_group(y)) continue;
      const int sy = k.surf_gco_id;
      const int sy_type = surface_entity_type(block, sy);
      const bool both_srev = sm_type == GCO_SREVOLUTION && sy_type == GCO_SREVOLUTION;
      const bool profile_test = both_srev && k.iso_type != 1;
      switch (k.type) {
        case 1:
        case 2:
        case 3:
          if (both_srev && arc_matches(srev_arc_of(block, sy)))
            add(y);
          else if (profile_test && same_profile(sm, sy))
            add(y);
          break;
        case 14:
          if (profile_test && same_profile(sm, sy)) add(y);
          break;
        case 5:
          if ((sm_srev == GCO_STRING || (sm_srev == GCO_CONIC && k.iso_type == 1)) && plane_or_string_tcyl(block, sy))
            add(y, true);
          break;
        case 6:
          if (sm_type == GCO_TCYLINDER) {
            const int sy_tcyl = tcyl_kind_of(block, sy);
            if (sy_type == GCO_PLANE || (sy_tcyl == GCO_STRING && sm_tcyl == GCO_CONIC))
              add(y, true);
            else if (sy_tcyl == GCO_CONIC && sm_tcyl == GCO_STRING && arc_matches(tcyl_arc_of(block, sy)))
              add(y);
          } else if (sm_type == GCO_SREVOLUTION && tcyl_arc_of(block, sy)) {
            if (mark == 10 && arc_matches(tcyl_arc_of(block, sy))) {
              add(y);
              ++radius_matches;
            } else {
              hold(y);
            }
          }
          break;
        case 10:
        case 11:
          if (sm_srev == GCO_CONIC) {
            double radius = 0;
            if (arc_matches(tcyl_arc_of(block, sy))) {
              add(y);
              ++radius_matches;
            } else if (srev_kind_of(block, sy) == GCO_STRING &&
                       srev_is_cylinder(brep_record<SREVOLUTION>(block, sy, GCO_SREVOLUTION), e, &radius) == 0) {
              if (matches(radius)) {
                add(y);
                ++radius_matches;
              } else {
                hold(y);
              }
            }
          } else if ((sm_srev == GCO_STRING || sm_type == GCO_TCYLINDER) && arc_matches(srev_arc_of(block, sy))) {
            add(y);
            ++radius_matches;
          }
          break;
        default: break;
      }
    }
  }
}

void log_change(Fillet_changes* changes, double* value, SREVOLUTION* srev, TCYLINDER* tcyl) {
  if (changes) changes->changes.push_back({value, *value, srev, tcyl});
}

void Fillet_group::set_radii(Fillet_changes* changes) {
  for (int m : group) {
    const int sm = lists[m].surf_gco_id;
    SREVOLUTION* srev = brep_record<SREVOLUTION>(block, sm, GCO_SREVOLUTION);
    TCYLINDER* tcyl = brep_record<TCYLINDER>(block, sm, GCO_TCYLINDER);
    CONIC* conic = srev ? srev_conic(srev) : tcyl_conic(tcyl);
    if (conic) {
      if (std::fabs(conic->hmajor - c) > 1e-5 * c && fix_debug_flag)
        log_debug(srev ? "Fillet corner srev radius %.9f to %.9f\n" : "Fillet blend tcyl radius %.9f to %.9f\n",
                  conic->hmajor, c);
      log_change(changes, &conic->hmajor, srev, tcyl);
      conic->hmajor = c;
      if (srev) free_srevolution_cache(&srev->cache);
      if (tcyl) free_tcylinder_cache(&tcyl->cache);
      continue;
    }
    if (srev_generator_kind(srev) != GCO_STRING || !srev->axis) continue;
    auto* profile = static_cast<STRING*>(srev->generator->gen_entity);
    const SURF_CONSTRAINT_LIST& r = lists[m];
    for (int j = 0; j < r.fconstraint; ++j) {
      const SURF_CONSTRAINT& k = r.constraints[j];
      if (k.type != 10 || k.iso_type != 1) continue;
      double ends[6], direction[3], feet[6], param = 0, distance[2] = {};
      if (string_line_direction(profile, ends, direction) != 0) continue;
      if (project_point_to_string(srev->axis, ends, feet, &param, &distance[0]) != 0 ||
          project_point_to_string(srev->axis, ends + 3, feet + 3, &param, &distance[1]) != 0)
        continue;
      if (distance[0] <= e || distance[1] <= e) continue;
      const int which = k.value1 < 0.1 ? 0 : k.value1 > 0.9 ? 1 : -1;
      if (which < 0) continue;
      const double d = distance[which];
      if (std::fabs(d - c) > 1e-5 * c && fix_debug_flag)
        log_debug("Fillet blend linear srev radius %.9f to %.9f\n", d, c);
      GCO_XYZ& point = profile->sections[0].points[which];
      double* coords[3] = {&point.x, &point.y, &point.z};
      for (int a = 0; a < 3; ++a) {
        log_change(changes, coords[a], srev, nullptr);
        const double foot = feet[3 * which + a];
        *coords[a] = foot + (ends[3 * which + a] - foot) * c / d;
      }
      free_srevolution_cache(&srev->cache);
    }
  }
}

void Fillet_group::relations() {
  for (int m : group) {
    const SURF_CONSTRAINT_LIST& r = lists[m];
    const int sm = r.surf_gco_id;
    const int sm_srev = srev_kind_of(block, sm), sm_tcyl = tcyl_kind_of(block, sm);
    for (int j = 0; j < r.fconstraint; ++j) {
      const SURF_CONSTRAINT& k = r.constraints[j];
      const int p = k.face_id;
      if (p < 0) continue;
      const int sp = lists[p].surf_gco_id;
      const int sp_type = surface_entity_type(block, sp);
      const bool fillet = k.type == 10 || k.type == 11;
      if (sm_tcyl == GCO_CONIC) {
        if (k.type == 6 && plane_or_string_tcyl(block, sp))
          record_with_line(lists, p, m, "10a");
        else if (fillet && sp_type == GCO_SREVOLUTION)
          record_with_line(lists, m, p, "10b");
      } else if (sm_srev == GCO_STRING) {
        if (k.type == 5 && plane_or_string_tcyl(block, sp))
          record_with_line(lists, p, m, "10c");
        else if (fillet && srev_kind_of(block, sp) == GCO_CONIC)
          record_with_line(lists, m, p, "10d");
        else if (k.type == 14 && sp_type == GCO_SREVOLUTION && same_profile(sm, sp)) {
          const bool fewer = r.fconstraint < lists[p].fconstraint;
          record_either_way(lists, m, p, fewer, fewer ? "10j" : "10k");
        }
      } else if (sm_srev == GCO_CONIC && in_group(p)) {
        if (k.type == 5)
          record_with_line(lists, p, m, "10i");
        else if (k.type == 6)
          record_with_line(lists, p, m, "10h");
        else if (fillet)
          record_with_line(lists, p, m, "10p");
      }
    }
  }
  for (int m : group) {
    const SURF_CONSTRAINT_LIST& r = lists[m];
    if (surface_entity_type(block, r.surf_gco_id) != GCO_SREVOLUTION) continue;
    const int i = fillet_constraint_count(r);
    for (int j = 0; j < r.fconstraint; ++j) {
      const SURF_CONSTRAINT& k = r.constraints[j];
      const int p = k.face_id;
      if (p < 0) continue;
      const int kp = fillet_constraint_count(lists[p]);
      if (k.type >= 1 && k.type <= 3) {
        if (i < kp)
          record_with_line(lists, p, m, "10e");
        else
          record_with_line(lists, m, p, "10f");
      } else if (k.type == 14 && surface_entity_type(block, lists[p].surf_gco_id) == GCO_SREVOLUTION &&
                 same_profile(r.surf_gco_id, lists[p].surf_gco_id)) {
        record_either_way(lists, m, p, i < kp, i < kp ? "10l" : "10m");
      }
    }
  }
}

}  // namespace

int order_fillet_group(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int n, double x,
                       Fillet_changes* changes) {
  const int surface = lists[face].surf_gco_id;
  if (surface_entity_type(block, surface) != GCO_SREVOLUTION) return -1;
  const CONIC* arc = srev_arc_of(block, surface);
  if (!arc) return 0;
  Fillet_group g{block, lists, x, arc->hmajor, 0.01 * arc->hmajor, {face}, {}, {}, {}, 0};
  g.collect();
  if (g.radius_matches == 0) order_annulus_constraints(block, lists, face, n);
  if (g.group.size() <= 1) return 0;
  g.set_radii(changes);
  for (int h : g.held)
    if (!g.in_group(h)) g.group.push_back(h);
  g.relations();
  if (!g.sides.empty())
    order_parallel_sides(block, lists, g.sides.data(), static_cast<int>(g.sides.size()), g.group.data(),
                         static_cast<int>(g.group.size()));
  return 0;
}

int check_fillet_blocks(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n, double x,
                        Fillet_changes* changes) {
  int result = 0;
  for (int m = 0; m < n; ++m) {
    const int f = cluster[m];
    for (int j = 0; j < lists[f].nconstraint; ++j) {
      const int type = lists[f].constraints[j].type;
      if (type != 10 && type != 11) continue;
      if (record_surface_type(block, lists, f) != GCO_SREVOLUTION || lists[f].nbefore != 0) continue;
      if (order_fillet_group(block, lists, f, n, x, changes) == -1) {
        if (fix_debug_flag) {
          log_error(own_text, "Error in fillet block constraint processing");
          log_error(" for surface %d\n", lists[f].surf_gco_id);
        }
        result = -1;
      }
    }
  }
  return result;
}

namespace {

bool group_face_takes_sides(GCO_block_struct* block, int surface) {
  return srev_kind_of(block, surface) == GCO_STRING || tcyl_kind_of(block, surface) == GCO_CONIC;
}

// Inserts the constraint of `type` into both faces unless the earlier has
// one with the later already.
void join_sides(SURF_CONSTRAINT_LIST* lists, int earlier, int later, int type) {
  if (has_face_constraint_with(lists[earlier], later)) return;
  insert_face_constraint(lists, earlier, later, type);
  insert_face_constraint(lists, later, earlier, type);
}

}  // namespace

int order_parallel_sides(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* sides, int nsides,
                         const int* group, int ngroup) {
  if (nsides < 2) return 0;
  std::vector<double> normals(static_cast<std::size_t>(3 * nsides));
  for (int s = 0; s < nsides; ++s)
    if (!side_normal(block, lists[sides[s]].surf_gco_id, &normals[static_cast<std::size_t>(3 * s)])) return -1;
  std::vector<int> parallel, perpendicular;
  for (int d = 1; d < nsides; ++d)
    for (int e = 0; e < d; ++e) {
      double dot = 0;
      dot_product(&normals[static_cast<std::size_t>(3 * d)], &normals[static_cast<std::size_t>(3 * e)], &dot);
      const double x = std::fabs(dot);
      std::vector<int>& to = std::fabs(x - 1) < 1e-5 ? parallel : perpendicular;
      if (std::fabs(x - 1) < 1e-5 || x < 1e-5) to.insert(to.end(), {sides[d], sides[e]});
    }
  if (parallel.empty() && perpendicular.empty()) return 0;
  for (int gi = 0; gi < ngroup; ++gi) {
    const int g = group[gi];
    if (!group_face_takes_sides(block, lists[g].surf_gco_id)) continue;
    for (std::size_t p = 0; p < parallel.size(); p += 2) {
      const int a = parallel[p], b = parallel[p + 1];
      int touching = 0;
      for (int j = 0; j < lists[g].fconstraint; ++j)
        touching += lists[g].constraints[j].face_id == a || lists[g].constraints[j].face_id == b;
      if (touching != 2 || order_precedes(lists, a, b) || order_precedes(lists, b, a)) continue;
      const SURF_CONSTRAINT_LIST &ra = lists[a], &rb = lists[b];
      int earlier;
      if (ra.nbefore > 0 && rb.nbefore == 0)
        earlier = a;
      else if (rb.nbefore > 0 && ra.nbefore == 0)
        earlier = b;
      else
        earlier = ra.fconstraint >= rb.fconstraint ? a : b;
      const int later = earlier == a ? b : a;
      join_sides(lists, earlier, later, 12);
      if (record_order_relation(lists, earlier, later) == 0 && fix_debug_flag)
        log_debug("constraint10m - %d is after %d\n", later, earlier);
    }
  }
  return order_perpendicular_sides(block, lists, group, ngroup, perpendicular.data(),
                                   static_cast<int>(perpendicular.size() / 2));
}

int order_perpendicular_sides(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* group, int ngroup,
                              const int* pairs, int npairs) {
  for (int gi = 0; gi < ngroup; ++gi) {
    const int g = group[gi];
    const int sg = lists[g].surf_gco_id;
    int through = 0;
    if (tcyl_kind_of(block, sg) == GCO_CONIC)
      through = 5;
    else if (srev_kind_of(block, sg) == GCO_STRING)
      through = 4;
    else
      continue;
    std::vector<int> planes;
    const SURF_CONSTRAINT_LIST& rg = lists[g];
    for (int j = 0; j < rg.fconstraint; ++j) {
      const int p = rg.constraints[j].face_id;
      if (rg.constraints[j].type != through || p < 0 || srev_kind_of(block, lists[p].surf_gco_id) != GCO_CONIC) continue;
      for (int k = 0; k < lists[p].fconstraint; ++k) {
        const SURF_CONSTRAINT& c = lists[p].constraints[k];
        if (c.type == 5 && c.face_id >= 0 && record_surface_type(block, lists, c.face_id) == GCO_PLANE)
          planes.push_back(c.face_id);
      }
    }
    if (planes.empty()) continue;
    for (int q = 0; q < npairs; ++q) {
      const int e = pairs[2 * q], r = pairs[2 * q + 1];
      for (int j = 0; j < lists[g].fconstraint; ++j) {
        if (lists[g].constraints[j].face_id != e) continue;
        for (int plane : planes) {
          if (plane != r || order_precedes(lists, e, r) || order_precedes(lists, r, e)) continue;
          join_sides(lists, e, r, 13);
          if (record_order_relation(lists, e, r) == 0 && fix_debug_flag)
            log_debug("constraint10y - %d is after %d\n", r, e);
        }
      }
    }
  }
  return 0;
}
