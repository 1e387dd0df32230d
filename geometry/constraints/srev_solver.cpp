// The surface of revolution solver.
#include "geometry/constraints/srev_solver.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/constraints/point_routines.h"
#include "geometry/constraints/srev_fixes.h"
#include "geometry/constraints/srev_fixes_bends.h"
#include "geometry/constraints/srev_fixes_contacts.h"
#include "geometry/constraints/srev_fixes_fillets.h"
#include "runtime/core/progress.h"

namespace {

using Fix = int (*)(GCO_block_struct*, int, SURF_CONSTRAINT_LIST*, int, int, const FACE_CHECK_REC*,
                    EDGE_CHECK_REC*, VERTEX_CHECK_REC*, double);

// The context every fix of one surface receives.
struct Surface_fix {
  GCO_block_struct* block;
  int row;
  SURF_CONSTRAINT_LIST* lists;
  int surface;
  const FACE_CHECK_REC* faces;
  EDGE_CHECK_REC* edges;
  VERTEX_CHECK_REC* vertices;
  double check;
  double fix_tolerance;

  int run(Fix fix, int index) const { return fix(block, row, lists, surface, index, faces, edges, vertices, check); }
  int type(int index) const { return lists[row].constraints[index].type; }
};

// The primary fix of a constraint type run through the common arguments,
// or null (type 10 takes its dependency list and both tolerances).
Fix primary_fix(int type) {
  switch (type) {
    case 1: return fix_srev_type1;
    case 2: return fix_srev_type2;
    case 3: return fix_srev_type3;
    case 4: return fix_srev_type4;
    case 5: return fix_srev_type5;
    case 6: return fix_srev_type6;
    case 7: return fix_srev_type7;
    case 14: return fix_srev_type14;
    default: return nullptr;
  }
}

// The echo fix of a further constraint, or null.
Fix echo_fix(int type) {
  switch (type) {
    case 1:
    case 2:
    case 3: return fix_srev_echo_type3;
    case 4: return fix_srev_echo_type4;
    case 5: return fix_srev_echo_type5;
    case 6: return fix_srev_echo_type6;
    case 7: return fix_srev_echo_type7;
    case 10: return fix_srev_echo_type10;
    default: return nullptr;
  }
}

int run_primary(const Surface_fix& fix, int index) {
  const int type = fix.type(index);
  const Fix f = primary_fix(type);
  return f ? fix.run(f, index) : -1;
}

int solve_one_before(const Surface_fix& fix) {
  const SURF_CONSTRAINT_LIST& r = fix.lists[fix.row];
  int index = -1;
  for (int j = 0; r.constraints && j < r.nconstraint && index < 0; ++j)
    if (r.constraints[j].face_id == r.before_list[0]) index = j;
  if (index < 0) return -1;
  const int type = fix.type(index);
  int result = -1;
  switch (type) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7: result = run_primary(fix, index); break;
    case 10:
      result = fix_srev_type10(fix.block, fix.row, fix.lists, fix.surface, 1, &index, fix.faces, fix.edges,
                               fix.vertices, fix.check, fix.fix_tolerance);
      break;
    case 3:
      result = run_primary(fix, index);
      if (fix_debug_flag) log_debug("New srev solver type %d \n", type);
      break;
    case 14:
      result = run_primary(fix, index);
      if (fix_debug_flag) log_debug("srev solver type %d used  returns %d\n", type, result);
      break;
    default:
      if (fix_debug_flag) log_debug("Srev solver type %d required\n", type);
      result = -1;
  }
  if (result != 0 && fix_debug_flag) log_debug("Srev solver type %d Error\n", type);
  return result;
}

bool moves_surface(int type) { return type == 1 || type == 2 || type == 3 || type == 7 || type == 14; }

int solve_many_before(const Surface_fix& fix) {
  const SURF_CONSTRAINT_LIST& r = fix.lists[fix.row];
  std::vector<int> list = before_dependencies(r, [](int type, int first) {
    const bool lower = (type >= 1 && type <= 3) && type < first;
    const bool angle = (type == 7 || type == 14) && first > 3;
    return lower || angle;
  });
  const int dependencies = static_cast<int>(list.size());
  int provisional = 0;
  for (int j = 0; j < r.nconstraint; ++j) {
    const SURF_CONSTRAINT& c = r.constraints[j];
    if (c.type != VERTEX_CONSTRAINT) continue;
    list.push_back(j);
    const VERTEX_CHECK_REC& v = fix.vertices[c.face_id];
    if (v.ctype == 1 && c.iso_type == 1) {
      provisional = place_vertex_curve_surface(fix.block, c, fix.vertices);
    } else if (v.ctype < 3 && fix_debug_flag) {
      log_debug("point constraint ctype %d itype %d\n", v.ctype, c.iso_type);
    }
  }
  const int total = static_cast<int>(list.size());
  const int npoint = total - dependencies;
  if (total != r.nbefore && npoint == 0) {
    log_error(own_text, "srev constraints - error in identifying dependencies\n");
    return -1;
  }
  if (total > 0 && moves_surface(fix.type(list[0]))) {
    const int type = fix.type(list[0]);
    int result = run_primary(fix, list[0]);
    if ((type == 3 || type == 14) && fix_debug_flag) log_debug("srev solver type %d used  returns %d\n", type, result);
    for (std::size_t k = 1; k < list.size(); ++k) {
      const int t = fix.type(list[k]);
      if (t == 8 || t == 9) continue;
      if (const Fix echo = echo_fix(t)) {
        result = fix.run(echo, list[k]);
      } else if (fix_debug_flag) {
        log_debug("Srev edge fixer type %d required\n", t);
        report_missing_constraint(fix.block, fix.row, fix.lists, fix.surface, list[k], fix.faces, fix.edges);
      }
    }
    return result;
  }
  if (npoint > 0) {
    if (fix_debug_flag) log_debug("srev constraints - %d point constraint (%d others) required\n", npoint, total);
    return provisional;
  }
  if (total >= 2 && fix.type(list[0]) == 5 && fix.type(list[1]) == 5)
    return fix_srev_2xtype5(fix.block, fix.row, fix.lists, fix.surface, list.data(), fix.faces, fix.edges,
                            fix.vertices);
  for (int index : list) {
    const int t = fix.type(index);
    if (t == 11)
      return fix_srev_type11(fix.block, fix.row, fix.lists, fix.surface, total, list.data(), fix.faces, fix.edges,
                             fix.vertices, fix.check);
    if (t == 10)
      return fix_srev_type10(fix.block, fix.row, fix.lists, fix.surface, total, list.data(), fix.faces, fix.edges,
                             fix.vertices, fix.check, fix.fix_tolerance);
  }
  if (fix_debug_flag)
    log_debug("srev constraints - %d dependencies required - types %d %d \n", total, total > 0 ? fix.type(list[0]) : 0,
              total > 1 ? fix.type(list[1]) : 0);
  return -1;
}

}  // namespace

int solve_srev_constraints(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists,
                           const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                           double check_tolerance, double fix_tolerance) {
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (r.nbefore <= 0) return 0;
  if (!r.before_list || !r.constraints || r.nconstraint <= 0) return -1;
  const Surface_fix fix{block, row, lists, r.surf_gco_id, faces, edges, vertices, check_tolerance, fix_tolerance};
  return r.nbefore == 1 ? solve_one_before(fix) : solve_many_before(fix);
}

int report_missing_constraint(GCO_block_struct* block, int row, const SURF_CONSTRAINT_LIST* lists, int surface,
                              int index, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges) {
  if (!block || !lists || !faces || !edges) return 0;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return 0;
  const int partner = r.constraints[index].surf_gco_id;
  const FACE_CHECK_REC& face = faces[row];
  for (int k = 0; k < face.nedges; ++k) {
    if (face.edges[k] < 0) continue;
    const EDGE_CHECK_REC& e = edges[face.edges[k]];
    const int other = e.surface1 == surface ? e.surface2 : e.surface1;
    if (other != partner) continue;
    const EDGE* edge = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
    log_info("Missing contraint for surfaces %d %d, face %d, edge %d, curve %d\n", surface, partner, row, e.edge_id,
             edge ? edge->curvid : 0);
    log_info("                      vertices %d %d\n", edge ? edge->vertid[0] : 0, edge ? edge->vertid[1] : 0);
  }
  return 0;
}
