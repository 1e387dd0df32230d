// The surface and wire fallback of a face that could not be made as a
// sheet: an assembly of a surface sheet and one wire body per edge (NX),
// or one sheet body from the face's topology with its own edge curves and
// vertex points (GCO to Parasolid).
#include "psbody/bodies/surface_wire_fallback.h"

#include <vector>

#include "geometry/brep/topology/brep_slots.h"
#include "gco/records/brep_topology.h"
#include "geometry/eval/curve_eval.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/ps_identity.h"
#include "psbody/geometry/ps_surfaces.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns one face of a block into kernel bodies, along one of two paths chosen by the running
// program. On both, the surface is made first, under a guard that turns a reversed surface back at
// the end of its scope; edge curves and vertex points follow. Topology goes through make_topology,
// which numbers entities from 1 and hands their tags back in that order, so geometry is attached
// at index id minus 1. The NX path notes a bad surface or edge in run_error_flag and goes on,
// while the sheet path stops at its first failure.
int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true});
}


// A surface reversed in place for the kernel while the object lives.
class Reversed_surface {
 public:
  // A null slot_ means there is nothing to undo. The condition is settled once here, so the
  // destructor reverses exactly when the constructor did.
  Reversed_surface(HEntity_definition* slot, bool reverse) : slot_(reverse ? slot : nullptr) {
    if (slot_) reverse_surface_for_kernel(slot_);
  }
  ~Reversed_surface() {
    if (slot_) reverse_surface_for_kernel(slot_);
  }
  // A copy would run the destructor a second time on the same slot and leave the surface reversed.
  Reversed_surface(const Reversed_surface&) = delete;
  Reversed_surface& operator=(const Reversed_surface&) = delete;

 private:
  HEntity_definition* slot_;
};

// The kernel surface of the face, traced: 0, or the failure of its making.
int face_surface(GCO_block_struct* block, const FACE* f, int* surface) {
  const char* word = " ";
  // The slot type is tested before the conversion, so a missing slot ends here and is never passed
  // on.
  if (slot_type(block, f->surfid) < 0 || gco_surface_to_ps(&block->gco_data[f->surfid], &word, surface) != 0)
    return -1;
  const HEntity_definition& slot = block->gco_data[f->surfid];
  // The log names the slot by its own tg_id when that is positive, else by its index in the block.
  log_ps_created_entity(slot.tg_id > 0 ? slot.tg_id : f->surfid, slot.he_id, *surface, 0, word);
  return 0;
}

// The point of the curve at the normalised parameter as a kernel point.
// 1 when the evaluation fails, 2 when the point cannot be made, else 0.
int curve_point(GCO_block_struct* block, int curve, double t, int* point) {
  double p[3];
  // The parameter runs from 0 to 1 over the curve. The two failure codes are kept apart so that
  // callers can log which step went wrong.
  if (eval_gco_curve(block, curve, 1, &t, 1, p) != 0) return 1;
  return create_ps_point(p, point) == 0 ? 0 : 2;
}

int list_of(const std::vector<int>& ints, int* list) {
  return create_ps_int_list(ints.data(), static_cast<int>(ints.size()), list);
}

// The integer lists of CRTOBY from the classes and the children of the
// entities (ids 1 on), and the body made: 0 with its tags in id order, or
// the failure code (state in *state).
int make_topology(int option, const std::vector<int>& classes, const std::vector<std::vector<int>>& children,
                  std::vector<int>* tags, int* state) {
  const int n = static_cast<int>(classes.size());
  std::vector<int> ids(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = i + 1;
  std::vector<int> child_lists;
  // An entity without children still pushes a 0, which keeps child_lists parallel to classes and
  // ids.
  for (const std::vector<int>& c : children) {
    int list = 0;
    if (!c.empty() && list_of(c, &list) != 0) return KERNEL_BAD_VALUE;
    child_lists.push_back(list);
  }
  int class_list = 0, id_list = 0, children_list = 0;
  if (list_of(classes, &class_list) != 0 || list_of(ids, &id_list) != 0 ||
      create_ps_tag_list(child_lists.data(), n, &children_list) != 0)
    return KERNEL_BAD_VALUE;
  int made = 0, failing = 0, ifail = 0;
  CRTOBY(&option, &class_list, &id_list, &children_list, &made, state, &failing, &ifail);
  // A bad state with ifail 0 returns 0 and leaves *tags as it came, empty. Callers therefore test
  // tags.empty() as well as the return value.
  if (ifail != 0 || *state != KERNEL_STATE_OK) return ifail;
  tags->assign(static_cast<std::size_t>(n), 0);
  const int one = 1;
  GTTGLI(&made, &one, &n, tags->data(), &ifail);
  // Negated so that callers can tell a failure to read the tags from a positive CRTOBY fault.
  return ifail == 0 ? 0 : -ifail;
}

// The check of a new sheet or wire body: true when it passes; one line for
// one fault, one count line for more.
bool checked(int body, const char* what) {
  Ps_check_lists faults;
  faults.check(body);
  if (faults.count == 0) return true;
  if (faults.count == 1) {
    int token = 0, ifail = 0;
    const int one = 1;
    GTINLI(&faults.tokens, &one, &one, &token, &ifail);
    log_error("%s body face creation - CHCKEN error %d\n", what, token);
  } else {
    log_error("%s body face creation - CHCKEN gives %d errors \n", what, faults.count);
  }
  return false;
}

// A transform tag of 0 places the body in the assembly without moving it.
bool add_instance(int assembly, int body) {
  const int no_transform = 0, type = KERNEL_INSTANCE_TYPE;
  int instance = 0, ifail = 0;
  CREINS(&assembly, &body, &no_transform, &type, &instance, &ifail);
  return ifail == 0;
}

// The sheet of the face's surface in the assembly.
void surface_sheet(GCO_block_struct* block, int face, const FACE* f, int assembly) {
  int surface = 0;
  {
    // The inner block bounds the guard's life: the surface is turned back on both ways out, and
    // before the sheet is made from the kernel surface.
    Reversed_surface reversed(&block->gco_data[f->surfid], f->dirn < 0 && slot_type(block, f->surfid) >= 0);
    if (face_surface(block, f, &surface) != 0) {
      log_error("Error in creation of surface id %d for face %d\n", f->surfid, face);
      run_error_flag = 1;
      return;
    }
  }
  const int none = 0;
  int state = 0, sheet = 0, ifail = 0;
  CRBYGE(&surface, &none, nullptr, &state, &sheet, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creating body from surface\n", ifail);
    run_error_flag = 1;
    return;
  }
  // A sheet that fails its check is still added to the assembly; the failure shows only in the log
  // and in the run's error flag.
  if (!run_settings.parasolid.nocheck && !checked(sheet, "Sheet")) run_error_flag = 1;
  if (!add_instance(assembly, sheet)) {
    log_error("  Error adding Sheet Body instance\n");
    run_error_flag = 1;
  }
}

// The wire body of one edge use in the assembly: false when the rest of
// its domain is to be passed over.
bool edge_wire(GCO_block_struct* block, int face, int curvid, int direction, int assembly) {
  const char* word = "";
  int curve = 0;
  // A direction of 0 counts as reversed, here and in the choice of end points below.
  const int sense = direction < 1 ? -1 : 1;
  if (slot_type(block, curvid) < 0 || gco_curve_to_ps(&block->gco_data[curvid], sense, &word, &curve) != 0) {
    log_error("Error in creation of curve id %d for face %d\n", curvid, face);
    return false;
  }
  int points[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    // The points follow the use, not the curve: with direction 1 they are taken at 0 and then 1,
    // with direction -1 at 1 and then 0. This matches the kernel curve, which was made with the
    // same sense.
    const double t = (k == 0) == (direction >= 1) ? 0.0 : 1.0;
    const int failed = curve_point(block, curvid, t, &points[k]);
    if (failed == 1) log_error("Error in evaluation of vertex for curve id %d for face %d\n", curvid, face);
    if (failed == 2) log_error("Error in creation of vertex for curve id %d for face %d\n", curvid, face);
    if (failed) return false;
  }
  // Ids are positions in this list plus 1: body 1, shell 2, face 3, loop 4, edge 5, vertices 6 and
  // 7. The loop holds the edge as 5 and -5, so it runs out along the wire and back again. A change
  // of order here must be carried into children and the tag indices below.
  const std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_LOOP,
                                    KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX, KERNEL_CLASS_VERTEX};
  const std::vector<std::vector<int>> children = {{2}, {3}, {4}, {5, -5}, {6, 7}, {}, {}};
  std::vector<int> tags;
  int state = 0;
  const int fault = make_topology(KERNEL_CREATE_WIRE, classes, children, &tags, &state);
  if (fault > 0 || (fault == 0 && tags.empty())) {
    log_error("CRTOBY error %d ret code %d\n", fault, state);
    return false;
  }
  if (fault < 0) {
    log_error("Error %d in reading list of topology tags\n", -fault);
    return false;
  }
  const int along = 1;
  int ifail = 0;
  // tags[4] is id 5, the edge. The curve already carries the sense of the use, so it is attached
  // along the edge without a further reversal.
  ATTGEO(&tags[4], &curve, &along, &ifail);
  if (ifail != 0) {
    log_error("Error %d in attaching curve to edge\n", ifail);
    return false;
  }
  for (int k = 0; k < 2; ++k) {
    ATTGEO(&tags[static_cast<std::size_t>(5 + k)], &points[k], &along, &ifail);
    if (ifail != 0) {
      log_error("Error %d in attaching point to vertex\n", ifail);
      return false;
    }
  }
  // As with the sheet, a failed check raises the error flag but does not keep the wire out of the
  // assembly.
  if (!run_settings.parasolid.nocheck && !checked(tags[0], "Wire")) run_error_flag = 1;
  if (!add_instance(assembly, tags[0])) {
    log_error("  Error adding wire body instance\n");
    return false;
  }
  return true;
}

int nx_surface_and_wires(GCO_block_struct* block, int face, const FACE* f, int* tag) {
  const int p12 = KERNEL_PARAMETER_FEWER_CHECKS, p10 = KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS;
  double real = 0;
  int old12 = 0, old10 = 0, f12 = 0, f10 = 0;
  // The present values are read first because put_back needs them. If either enquiry fails,
  // neither parameter is changed.
  OUINTP(&p12, &old12, &real, &f12);
  OUINTP(&p10, &old10, &real, &f10);
  if (f12 + f10 == 0) {
    const int on = 1, off = 0;
    SEINTP(&p12, &on, &real, &f12);
    SEINTP(&p10, &off, &real, &f10);
  }
  const bool restore = f12 + f10 == 0;
  if (!restore) log_error("Errors in applying nocheck requirements for ATTGEO %d %d\n", f12, f10);
  // Captures by reference and does nothing unless both settings were changed. These are session
  // parameters, so each return below has to come after a call to it, or later kernel work would
  // run with the changed checks.
  auto put_back = [&]() {
    if (!restore) return;
    SEINTP(&p12, &old12, &real, &f12);
    SEINTP(&p10, &old10, &real, &f10);
    if (f12 + f10 != 0) log_error("Errors in resetting nocheck requirements for ATTGEO %d %d\n", f12, f10);
  };

  const int assembly_class = KERNEL_ASSEMBLY_CLASS;
  int assembly = 0, ifail = 0;
  CREASS(&assembly_class, &assembly, &ifail);
  if (ifail != 0) {
    log_screen("  Error creating assembly when processing face %d as wire body\n", face);
    log_error("  Error creating assembly when processing face %d as wire body\n", face);
    run_error_flag = 1;
    put_back();
    return -1;
  }
  // A planar face gets no surface sheet; its assembly holds wires only.
  if (slot_type(block, f->surfid) != GCO_PLANE) surface_sheet(block, face, f, assembly);
  // The edge uses of the domains lie one after another in edgeptr. With nedges {4, 3}, the first
  // domain covers 0 to 3 and the second 4 to 6. The step adds nedges[d] before it moves d on; the
  // other order would add the count of the wrong domain.
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
    for (int k = first; k < first + f->nedges[d]; ++k) {
      const EDGE* e = brep_record<EDGE>(block, f->edgeptr[k], GCO_EDGE);
      // A use without an edge record is passed over silently here, whereas the sheet path treats
      // it as a failure.
      if (f->edgeptr[k] <= 0 || !e) continue;
      if (!edge_wire(block, face, e->curvid, f->direction[k], assembly)) {
        run_error_flag = 1;
        // Leaves only this domain. Wires already added stay in the assembly, and the next domain
        // is still tried.
        break;
      }
    }
  put_back();
  *tag = assembly;
  return 0;
}

int ps_sheet_from_topology(GCO_block_struct* block, int face, const FACE* f, int* tag) {
  int surface = 0;
  {
    // The guard ends with this block, also on the failing return, so the block's surface is back
    // in its own sense before the edges are handled.
    Reversed_surface reversed(&block->gco_data[f->surfid], f->dirn < 0 && slot_type(block, f->surfid) >= 0);
    if (face_surface(block, f, &surface) != 0)
      return log_error_fail("Error in creation of surface id %d for face %d\n", f->surfid, face);
  }
  int n = 0;
  // Curves and points are indexed by edge use over the whole face, not per domain, so n is the sum
  // over the domains.
  for (int d = 0; d < f->ndom; ++d) n += f->nedges[d];
  std::vector<int> curves(static_cast<std::size_t>(n)), points(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const EDGE* e = brep_record<EDGE>(block, f->edgeptr[k], GCO_EDGE);
    // Every edge of the sheet needs its curve: an edge without geometry
    // cannot be carried over.
    if (f->edgeptr[k] <= 0 || !e)
      return log_error_fail("Error - no edge geometry for edge index %d of face %d\n", k, face);
    const char* word = "";
    const int sense = f->direction[k] < 1 ? -1 : 1;
    if (slot_type(block, e->curvid) < 0 ||
        gco_curve_to_ps(&block->gco_data[e->curvid], sense, &word, &curves[static_cast<std::size_t>(k)]) != 0)
      return log_error_fail("Error in creation of curve id %d for face %d\n", e->curvid, face);
    // One point per use is enough: its start, at 0 for a forward use and at 1 for a reversed one.
    // The end of a use is the vertex of the next use in the loop.
    const int failed = curve_point(block, e->curvid, sense > 0 ? 0.0 : 1.0, &points[static_cast<std::size_t>(k)]);
    if (failed == 1)
      return log_error_fail("Error in evaluation of vertex for curve id %d for face %d\n", e->curvid, face);
    if (failed == 2) return log_error_fail("Error in creation of vertex for curve id %d for face %d\n", e->curvid, face);
  }
  // Ids: 1 the body, 2 the shell, 3 the face, 4 the rubber face, then the
  // face's loops, the rubber face's loops, the edges and the vertices.
  const int ndom = f->ndom;
  // For one domain of four edges, the loop is 5, the rubber loop 6, the edges 7 to 10 and the
  // vertices 11 to 14. The lists below must be filled in exactly this order, since an entity's id
  // is its place in classes plus 1.
  const int first_loop = 5, first_rubber_loop = 5 + ndom, first_edge = 5 + 2 * ndom, first_vertex = first_edge + n;
  std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE};
  std::vector<std::vector<int>> children = {{2}, {3, 4}, {}, {}};
  for (int d = 0; d < ndom; ++d) {
    children[2].push_back(first_loop + d);
    children[3].push_back(first_rubber_loop + d);
  }
  std::vector<std::vector<int>> loops, rubber_loops, edges;
  for (int d = 0, start = 0; d < ndom; start += f->nedges[d], ++d) {
    std::vector<int> loop, rubber;
    const int m = f->nedges[d];
    for (int j = 0; j < m; ++j) {
      loop.push_back(first_edge + start + j);
      // The rubber loop uses the same edges backwards and in reverse order. For edges 7 to 10 it
      // is -10, -9, -8, -7, so both faces share each edge in opposite directions.
      rubber.push_back(-(first_edge + start + m - 1 - j));
      // The modulo closes the loop: edges 7 to 10 get vertices 11-12, 12-13, 13-14 and 14-11. A
      // domain of one edge gets the same vertex at both ends.
      edges.push_back({first_vertex + start + j, first_vertex + start + (j + 1) % m});
    }
    loops.push_back(loop);
    rubber_loops.push_back(rubber);
  }
  for (const auto& l : loops) {
    classes.push_back(KERNEL_CLASS_LOOP);
    children.push_back(l);
  }
  for (const auto& l : rubber_loops) {
    classes.push_back(KERNEL_CLASS_LOOP);
    children.push_back(l);
  }
  for (const auto& e : edges) {
    classes.push_back(KERNEL_CLASS_EDGE);
    children.push_back(e);
  }
  for (int k = 0; k < n; ++k) {
    classes.push_back(KERNEL_CLASS_VERTEX);
    children.push_back({});
  }
  std::vector<int> tags;
  int state = 0;
  const int fault = make_topology(KERNEL_CREATE_SHEET, classes, children, &tags, &state);
  if (fault > 0 || (fault == 0 && tags.empty())) return log_error_fail("CRTOBY error %d ret code %d\n", fault, state);
  if (fault < 0) return log_error_fail("Error %d in reading list of topology tags\n", -fault);
  const int along = 1;
  int ifail = 0;
  ATTGEO(&tags[2], &surface, &along, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in attaching surface to face\n", ifail);
  for (int k = 0; k < n; ++k) {
    // Ids start at 1 and tags at 0, hence the minus 1 here and for the vertices below.
    ATTGEO(&tags[static_cast<std::size_t>(first_edge - 1 + k)], &curves[static_cast<std::size_t>(k)], &along, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in attaching curve to edge\n", ifail);
  }
  for (int k = 0; k < n; ++k) {
    ATTGEO(&tags[static_cast<std::size_t>(first_vertex - 1 + k)], &points[static_cast<std::size_t>(k)], &along, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in attaching point to vertex\n", ifail);
  }
  // The rubber face was there only to close the topology for CRTOBY. It got no surface, and it
  // goes once the real geometry is in place.
  PIERCE(&tags[3], &ifail);
  if (ifail != 0) return log_error_fail("Error %d in removing rubber face\n", ifail);
  *tag = tags[0];
  if (run_settings.parasolid.nocheck) return 0;
  Ps_check_lists faults;
  faults.check(tags[0]);
  if (faults.count == 0) return 0;
  *tag = 0;
  // By now *tag is 0 again, so a caller never sees the tag of a body that failed its check.
  if (faults.count == 1) {
    int token = 0;
    const int one = 1;
    GTINLI(&faults.tokens, &one, &one, &token, &ifail);
    return log_error_fail("Sheet body face creation - CHCKEN error %d\n", token);
  }
  return log_error_fail("Sheet body face creation - CHCKEN gives %d errors \n", faults.count);
}

}  // namespace

// Decided by the eighth character of the identifier alone, so the identifier must be set before
// this is asked.
bool ps_program_writes_nx() { return program_identifier[7] == '5'; }

int create_face_surface_and_wires_ps(GCO_block_struct* block, int face, int* tag) {
  if (!tag) return -1;
  *tag = 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  // Both paths index these three arrays without testing them again, so a face that lacks one is
  // refused here.
  if (!f || !f->nedges || !f->edgeptr || !f->direction) return -1;
  return ps_program_writes_nx() ? nx_surface_and_wires(block, face, f, tag) : ps_sheet_from_topology(block, face, f, tag);
}
