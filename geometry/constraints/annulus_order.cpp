// The annulus procedure of the fillet ordering.
#include "geometry/constraints/annulus_order.h"

#include <algorithm>

#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/constraint_order.h"
#include "geometry/constraints/constraint_tables.h"
#include "runtime/core/progress.h"

namespace {

bool contains(const std::vector<int>& v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); }

}  // namespace

bool Annulus_lists::member(int face) const { return contains(members, face); }
bool Annulus_lists::equivalent(int face) const { return contains(equivalents, face); }

bool Annulus_lists::owned_by(int face, int m) const {
  for (std::size_t k = 0; k < equivalents.size(); ++k)
    if (equivalents[k] == face) return owners[k] == m;
  return false;
}

int Annulus_lists::member_of(int face) const {
  if (contains(owners, face)) return face;
  for (std::size_t k = 0; k < equivalents.size(); ++k)
    if (equivalents[k] == face) return owners[k];
  return -1;
}

namespace {

bool known(const Annulus_lists& a, int f) { return a.member(f) || a.equivalent(f); }

bool equivalence_link(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int m, const SURF_CONSTRAINT& c) {
  if (c.type >= 1 && c.type <= 3) return true;
  return c.type == 14 && record_surface_type(block, lists, m) == GCO_SREVOLUTION &&
         surface_entity_type(block, c.surf_gco_id) == GCO_SREVOLUTION;
}

bool annulus_link(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int m, SURF_CONSTRAINT& c) {
  const int mt = record_surface_type(block, lists, m);
  const int pt = surface_entity_type(block, c.surf_gco_id);
  const bool p_conic_tcyl = tcyl_kind_of(block, c.surf_gco_id) == GCO_CONIC;
  switch (c.type) {
    case 4:
      if (mt != GCO_SREVOLUTION) return false;
      c.iso_type = 1;
      return true;
    case 5: return mt == GCO_TCYLINDER && pt == GCO_SREVOLUTION && c.iso_type == 2;
    case 6: return mt == GCO_SREVOLUTION && p_conic_tcyl && c.iso_type == 1;
    case 10:
      if (pt == GCO_SREVOLUTION && c.iso_type == 1) return true;
      return p_conic_tcyl && ((mt == GCO_SREVOLUTION && c.iso_type == 1) || (mt == GCO_TCYLINDER && c.iso_type == 2));
    default: return false;
  }
}

}  // namespace

int collect_equivalents(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, Annulus_lists* a, int m) {
  const std::size_t start = a->equivalents.size();
  const SURF_CONSTRAINT_LIST& r = lists[m];
  for (int j = 0; r.constraints && j < r.fconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    if (c.face_id < 0 || known(*a, c.face_id) || !equivalence_link(block, lists, m, c)) continue;
    a->equivalents.push_back(c.face_id);
    a->owners.push_back(m);
  }
  const std::size_t direct = a->equivalents.size();
  for (std::size_t k = start; k < direct; ++k) collect_equivalents(block, lists, a, a->equivalents[k]);
  for (std::size_t k = start; k < a->equivalents.size(); ++k) a->owners[k] = m;
  return 0;
}

int collect_annulus(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, Annulus_lists* a, int m, int p) {
  const std::size_t start = a->equivalents.size();
  collect_equivalents(block, lists, a, m);
  for (int j = 0; lists[m].constraints && j < lists[m].fconstraint; ++j) {
    SURF_CONSTRAINT& c = lists[m].constraints[j];
    if (c.face_id < 0 || known(*a, c.face_id) || !annulus_link(block, lists, m, c)) continue;
    const int q = static_cast<int>(a->members.size());
    a->members.push_back(c.face_id);
    a->counts.push_back(1);
    ++a->counts[static_cast<std::size_t>(p)];
    collect_annulus(block, lists, a, c.face_id, q);
  }
  const std::size_t end = a->equivalents.size();
  for (std::size_t k = start; k < end; ++k) collect_annulus(block, lists, a, a->equivalents[k], p);
  return 0;
}

int outside_partners(const SURF_CONSTRAINT_LIST* lists, const Annulus_lists& a, int m, std::vector<int>* out) {
  int count = 0;
  const SURF_CONSTRAINT_LIST& r = lists[m];
  for (int j = 0; r.constraints && j < r.fconstraint; ++j) {
    const int p = r.constraints[j].face_id;
    if (p < 0 || known(a, p)) continue;
    ++count;
    if (out) out->push_back(p);
  }
  return count;
}

int find_partner_constraint(const SURF_CONSTRAINT_LIST* lists, int m, int p, int* index) {
  const SURF_CONSTRAINT_LIST& r = lists[m];
  for (int j = 0; r.constraints && j < r.fconstraint; ++j)
    if (r.constraints[j].face_id == p) {
      *index = j;
      return 0;
    }
  return -1;
}

void propagate_to_equivalents(SURF_CONSTRAINT_LIST* lists, int earlier, int later, const Annulus_lists& a) {
  const int me = a.member_of(earlier), ml = a.member_of(later);
  auto beside_later = [&](int x) { return x >= 0 && (x == ml || a.owned_by(x, ml)); };
  if (me < 0) {
    const SURF_CONSTRAINT_LIST& r = lists[earlier];
    for (int j = 0; j < r.fconstraint; ++j) {
      const int x = r.constraints[j].face_id;
      if (x == later || !beside_later(x)) continue;
      if (record_order_relation(lists, earlier, x) == 0 && fix_debug_flag)
        log_debug("constraint 21b - %d is after %d\n", x, earlier);
    }
    return;
  }
  for (std::size_t k = 0; k < a.equivalents.size(); ++k) {
    const int e = a.equivalents[k];
    if (a.owners[k] != me || e == earlier) continue;
    const SURF_CONSTRAINT_LIST& r = lists[e];
    for (int j = 0; j < r.fconstraint; ++j) {
      const int x = r.constraints[j].face_id;
      if (x != later && !beside_later(x)) continue;
      if (record_order_relation(lists, e, x) == 0 && fix_debug_flag)
        log_debug("constraint 21a - %d is after %d\n", x, e);
    }
  }
}

namespace {

bool plane_or_string_tcyl_surface(GCO_block_struct* block, int surface) {
  return surface_entity_type(block, surface) == GCO_PLANE || tcyl_kind_of(block, surface) == GCO_STRING;
}

// A ring neighbour's surface: an arc or string surface of revolution, or an
// arc tabulated cylinder.
bool ring_surface(GCO_block_struct* block, int surface) {
  const int srev = srev_kind_of(block, surface);
  return srev_arc_of(block, surface) || srev == GCO_STRING || tcyl_arc_of(block, surface);
}

void print_annulus(const SURF_CONSTRAINT_LIST* lists, const Annulus_lists& a, int face) {
  log_debug("Annulus constraints %d  starting with constraint %d surface %d\n", static_cast<int>(a.members.size()),
            face, lists[face].surf_gco_id);
  for (int m : a.members) log_debug("%d ", lists[m].surf_gco_id);
  log_debug(own_text, " \n");
  log_debug("Equivalent constraints %d \n", static_cast<int>(a.equivalents.size()));
  for (int e : a.equivalents) log_debug("%d ", lists[e].surf_gco_id);
  log_debug(own_text, " \n\n");
}

void print_member(const SURF_CONSTRAINT_LIST* lists, const Annulus_lists& a, std::size_t at) {
  const int m = a.members[at];
  log_debug("   face %d  surface %d n-annulus %d\n", m, lists[m].surf_gco_id, a.counts[at]);
  log_debug(own_text, "      equivs");
  bool any = false;
  for (std::size_t k = 0; k < a.equivalents.size(); ++k)
    if (a.owners[k] == m) {
      log_debug("  %d", lists[a.equivalents[k]].surf_gco_id);
      any = true;
    }
  log_debug(own_text, any ? " \n" : " none\n");
}

// Rules 20a to 20d for a conic member.
void order_ring_member(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const Annulus_lists& a, int m) {
  int links = 0;
  std::vector<int> outside;
  int index = -1;
  if (outside_partners(lists, a, m, &outside) == 1 && find_partner_constraint(lists, m, outside[0], &index) == 0) {
    const int x = outside[0];
    const SURF_CONSTRAINT& c = lists[m].constraints[index];
    if (c.type == 5 && plane_or_string_tcyl_surface(block, c.surf_gco_id)) {
      if (record_order_relation(lists, x, m) == 0) {
        if (fix_debug_flag)
          log_debug(outside_partners(lists, a, x, nullptr) > 0 ? "constraint 20a - %d is after %d\n"
                                                               : "constraint 20b - %d is after %d\n",
                    m, x);
        propagate_to_equivalents(lists, x, m, a);
      }
      ++links;
    }
  }
  for (int f : a.members) {
    if (links >= 2) break;
    if (f == m || find_partner_constraint(lists, m, f, &index) != 0) continue;
    if (!ring_surface(block, lists[m].constraints[index].surf_gco_id)) continue;
    if (order_precedes(lists, m, f)) {
      if (record_order_relation(lists, m, f) == 0) {
        if (fix_debug_flag) log_debug("constraint 20d - %d is after %d\n", f, m);
        propagate_to_equivalents(lists, m, f, a);
      }
    } else {
      if (record_order_relation(lists, f, m) == 0) {
        if (fix_debug_flag) log_debug("constraint 20c - %d is after %d\n", m, f);
        propagate_to_equivalents(lists, f, m, a);
      }
      ++links;
    }
  }
}

// Rule 20e: each equivalent of the member after the member or an
// equivalent linked before it.
void order_member_equivalents(SURF_CONSTRAINT_LIST* lists, const Annulus_lists& a, int m) {
  std::vector<int> linked, unlinked;
  for (std::size_t k = 0; k < a.equivalents.size(); ++k) {
    if (a.owners[k] != m) continue;
    const int e = a.equivalents[k];
    const SURF_CONSTRAINT_LIST& r = lists[e];
    int partner = -1;
    for (int j = 0; j < r.fconstraint && partner < 0; ++j) {
      const int p = r.constraints[j].face_id;
      if (p == m || contains(linked, p)) partner = p;
    }
    if (partner < 0) {
      unlinked.push_back(e);
      continue;
    }
    if (record_order_relation(lists, partner, e) == 0 && fix_debug_flag)
      log_debug("constraint 20e - %d is after %d\n", e, partner);
    linked.push_back(e);
  }
  if (fix_debug_flag)
    for (int e : unlinked) log_debug("Error in 20e set for face %d surface %d\n", e, lists[e].surf_gco_id);
}

}  // namespace

int order_annulus_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int n) {
  if (record_surface_type(block, lists, face) != GCO_SREVOLUTION) return -1;
  Annulus_lists a;
  const std::size_t room = static_cast<std::size_t>(std::max(n, 1));
  a.members.reserve(room);
  a.equivalents.reserve(room);
  a.members.push_back(face);
  a.counts.push_back(0);
  collect_annulus(block, lists, &a, face, 0);
  if (a.members.size() == 1) return 0;
  if (fix_debug_flag) print_annulus(lists, a, face);
  for (std::size_t at = 0; at < a.members.size(); ++at) {
    if (fix_debug_flag) print_member(lists, a, at);
    const int m = a.members[at];
    if (srev_kind_of(block, lists[m].surf_gco_id) == GCO_CONIC) order_ring_member(block, lists, a, m);
  }
  for (int m : a.members) order_member_equivalents(lists, a, m);
  return 0;
}
