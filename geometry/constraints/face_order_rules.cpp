// The face ordering rules: psurface faces, and rules 2 to 8 of a face in
// the relation sweeps.
#include "geometry/constraints/face_order_rules.h"

#include <cmath>
#include <vector>

#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_order.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/tcyl_comparisons.h"
#include "geometry/primitives/geometric_utilities.h"
#include "runtime/core/progress.h"

namespace {

// The face's first face constraint with the partner, null when none.
const SURF_CONSTRAINT* first_constraint_with(const SURF_CONSTRAINT_LIST& r, int partner) {
  for (int j = 0; r.constraints && j < r.fconstraint; ++j)
    if (r.constraints[j].face_id == partner) return &r.constraints[j];
  return nullptr;
}

bool has_constraint_with(const SURF_CONSTRAINT_LIST& r, int partner) {
  return first_constraint_with(r, partner) != nullptr;
}

bool is_boundary_iso(int iso_type) { return iso_type >= 1 && iso_type <= 4; }

void order_psurf_after(SURF_CONSTRAINT_LIST* lists, int earlier, int later) {
  if (append_order_relation(lists, earlier, later) == 0 && fix_debug_flag)
    log_debug("constraint ps %d is after %d\n", later, earlier);
}

}  // namespace

void order_psurf_faces(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face) {
  SURF_CONSTRAINT_LIST& r = lists[face];
  for (int j = 0; r.constraints && j < r.fconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    const int x = c.face_id;
    if (x < 0) continue;
    if (record_surface_type(block, lists, x) != GCO_PSURFACE) {
      order_psurf_after(lists, x, face);
    } else if (in_order_lists(r, x)) {
    } else if (order_precedes(lists, face, x)) {
      order_psurf_after(lists, face, x);
    } else if (is_boundary_iso(c.iso_type) || lists[x].fconstraint == 0) {
      order_psurf_after(lists, x, face);
    } else {
      const SURF_CONSTRAINT* back = first_constraint_with(lists[x], face);
      if (back && is_boundary_iso(back->iso_type))
        order_psurf_after(lists, face, x);
      else
        order_psurf_after(lists, x, face);
    }
  }
}

namespace {

// Y is covered by anchor X of face F: Y is X, a partner of X, or a partner
// of type 3 or less (or 14) of one of X's partners other than F.
bool covered_by_anchor(const SURF_CONSTRAINT_LIST* lists, int f, int x, int y) {
  if (y == x) return true;
  const SURF_CONSTRAINT_LIST& rx = lists[x];
  if (has_constraint_with(rx, y)) return true;
  for (int j = 0; rx.constraints && j < rx.fconstraint; ++j) {
    const int z = rx.constraints[j].face_id;
    if (z == f || z < 0) continue;
    const SURF_CONSTRAINT_LIST& rz = lists[z];
    for (int k = 0; rz.constraints && k < rz.fconstraint; ++k) {
      const SURF_CONSTRAINT& c = rz.constraints[k];
      if (c.face_id == y && (c.type <= 3 || c.type == 14)) return true;
    }
  }
  return false;
}

void after_with_line(SURF_CONSTRAINT_LIST* lists, int earlier, int later, const char* rule) {
  if (append_order_relation(lists, earlier, later) == 0 && fix_debug_flag)
    log_info("constraint %s - %d is after %d\n", rule, later, earlier);
}

// Rule 5: every open partner of the face before it.
void order_after_open_partners(SURF_CONSTRAINT_LIST* lists, int f) {
  SURF_CONSTRAINT_LIST& r = lists[f];
  for (int k = 0; k < r.fconstraint; ++k) {
    const SURF_CONSTRAINT& c = r.constraints[k];
    const int y = c.face_id;
    if (c.type == VERTEX_CONSTRAINT_NEW || y < 0 || in_order_lists(r, y) || order_precedes(lists, f, y)) continue;
    after_with_line(lists, y, f, "5");
  }
}

bool before_or_preceded(const SURF_CONSTRAINT_LIST* lists, int f, int partner) {
  return in_face_list(lists[f].before_list, lists[f].nbefore, partner) || order_precedes(lists, f, partner);
}

void order_by_two_candidates(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int f, int surface_type,
                             int first, int second, double x) {
  const SURF_CONSTRAINT_LIST& r = lists[f];
  const bool second_smaller = r.constraints[second].type < r.constraints[first].type;
  const int s = second_smaller ? second : first;
  const int t = second_smaller ? first : second;
  const int a = r.constraints[s].face_id, b = r.constraints[t].face_id;
  int result = 0;
  if (surface_type == GCO_TCYLINDER)
    pair_rule_tcyl(block, lists, f, s, t, &result);
  else if (surface_type == GCO_SREVOLUTION)
    pair_rule_srev(block, lists, f, s, t, &result);
  else
    return;
  if (result == 1) {
    int alike = 0;
    partners_alike(block, lists, f, s, t, x, &alike);
    if (!alike) {
      if (!before_or_preceded(lists, f, a)) after_with_line(lists, a, f, "3");
      if (!before_or_preceded(lists, f, b)) after_with_line(lists, b, f, "4");
      return;
    }
    const bool wa = before_or_preceded(lists, f, a), wb = before_or_preceded(lists, f, b);
    if (!wa && !wb) {
      const bool b_first = order_precedes(lists, b, a);
      const int one = b_first ? b : a, other = b_first ? a : b;
      after_with_line(lists, one, f, "8");
      after_with_line(lists, f, other, "8");
    } else if (wb && !wa) {
      after_with_line(lists, f, a, "7");
    } else if (wa && !wb) {
      after_with_line(lists, f, b, "8");
    }
  } else if (result == 2) {
    if (order_precedes(lists, f, a) || order_precedes(lists, f, b)) return;
    if (record_order_relation(lists, a, f) == 0 && fix_debug_flag) log_info("constraint 4a - %d is after %d\n", f, a);
    if (record_order_relation(lists, b, f) == 0 && fix_debug_flag) log_info("constraint 4b - %d is after %d\n", f, b);
  }
}

}  // namespace

void apply_face_order_rules(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int f, int surface_type,
                            double x) {
  SURF_CONSTRAINT_LIST& r = lists[f];
  if (!r.constraints) return;
  std::vector<int> candidates;
  for (int j = 0; j < r.fconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    if (c.type >= 4 && c.type != VERTEX_CONSTRAINT_NEW && !in_face_list(r.after_list, r.nafter, c.face_id))
      candidates.push_back(j);
  }
  for (int g = 0; g < r.fconstraint; ++g) {
    const int type = r.constraints[g].type;
    const bool anchor = (type >= 1 && type <= 3) || type == 14 ||
                        (type == 7 && !in_face_list(candidates.data(), static_cast<int>(candidates.size()), g));
    if (!anchor) continue;
    const int anchor_face = r.constraints[g].face_id;
    if (anchor_face < 0) continue;
    if (in_face_list(r.before_list, r.nbefore, anchor_face)) {
      candidates.clear();
      break;
    }
    if (in_face_list(r.after_list, r.nafter, anchor_face)) continue;
    int covered = 0, added = 0;
    for (int k = 0; k < r.fconstraint; ++k) {
      const int y = r.constraints[k].face_id;
      if (covered_by_anchor(lists, f, anchor_face, y))
        ++covered;
      else
        added += face_list_count(r.after_list, r.nafter, y);
    }
    if (covered + added == r.fconstraint) {
      order_after_open_partners(lists, f);
      candidates.clear();
    } else {
      candidates.push_back(g);
    }
  }
  if (candidates.size() == 1) {
    const int partner = r.constraints[candidates[0]].face_id;
    if (!before_or_preceded(lists, f, partner)) after_with_line(lists, partner, f, "2");
  } else if (candidates.size() == 2) {
    order_by_two_candidates(block, lists, f, surface_type, candidates[0], candidates[1], x);
  }
}

int pair_rule_tcyl(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, int* result) {
  const SURF_CONSTRAINT& cs = lists[face].constraints[s];
  const SURF_CONSTRAINT& ct = lists[face].constraints[t];
  *result = 0;
  if (cs.type == 4 && ct.type == 4) {
    const CONIC* c = tcyl_conic(brep_record<TCYLINDER>(block, lists[face].surf_gco_id, GCO_TCYLINDER));
    if (c && std::fabs(cs.value1 - ct.value1) > 0.1 * std::fabs(c->end_angle - c->start_angle)) *result = 2;
  } else if (cs.type == 6 && ct.type == 6) {
    *result = 1;
  }
  return 0;
}

namespace {

// A partner of a meridian-edge pair of a string surface of revolution.
bool meridian_partner_qualifies(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int face, int partner) {
  const int type = record_surface_type(block, lists, partner);
  if (type == GCO_PLANE) return true;
  const SURF_CONSTRAINT* back = first_constraint_with(lists[partner], face);
  if (!back) return false;
  const int surface = lists[partner].surf_gco_id;
  if (type == GCO_SREVOLUTION) return srev_kind_of(block, surface) == GCO_STRING && back->iso_type == 2;
  if (type == GCO_TCYLINDER) {
    const int kind = tcyl_kind_of(block, surface);
    return kind != 0 && kind != GCO_STRING && back->iso_type == 1;
  }
  return false;
}

}  // namespace

int pair_rule_srev(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, int* result) {
  const SURF_CONSTRAINT& cs = lists[face].constraints[s];
  const SURF_CONSTRAINT& ct = lists[face].constraints[t];
  *result = cs.type == 5 && ct.type == 5 && cs.iso_type == 2 && ct.iso_type == 2 &&
                    srev_kind_of(block, lists[face].surf_gco_id) == GCO_STRING &&
                    meridian_partner_qualifies(block, lists, face, cs.face_id) &&
                    meridian_partner_qualifies(block, lists, face, ct.face_id)
                ? 1
                : 0;
  return 0;
}

int partners_alike(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int s, int t, double x,
                   int* flag) {
  const int a = lists[face].constraints[s].surf_gco_id, b = lists[face].constraints[t].surf_gco_id;
  const int type = surface_entity_type(block, a);
  *flag = 0;
  if (type != surface_entity_type(block, b)) return 0;
  if (type == GCO_TCYLINDER) {
    *flag = compare_tcyls(brep_record<TCYLINDER>(block, a, GCO_TCYLINDER),
                          brep_record<TCYLINDER>(block, b, GCO_TCYLINDER), x) != 0;
  } else if (type == GCO_SREVOLUTION) {
    double p = 0, q = 0;
    const int k = compare_srevs(brep_record<SREVOLUTION>(block, a, GCO_SREVOLUTION),
                                brep_record<SREVOLUTION>(block, b, GCO_SREVOLUTION), x, &p, &q);
    *flag = (k >= 1 && k <= 3) || k == 14;
  } else if (type == GCO_PLANE) {
    const int k = same_axis_tol(brep_record<PLANE>(block, a, GCO_PLANE), brep_record<PLANE>(block, b, GCO_PLANE), x);
    *flag = k == 1 || k == 2;
  }
  return 0;
}
