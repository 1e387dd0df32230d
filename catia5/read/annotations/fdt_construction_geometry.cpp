// The construction geometry of a set and one TPS geometry item with its
// thread.
#include "catia5/read/annotations/fdt_construction_geometry.h"

#include <cstdio>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_association_wrappers.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/group_reading.h"
#include "gco/model/entity_header.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_eval.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_create_thread = 162 };
constexpr int trace_bit = 0x40;

// Gives an empty string when the object has no CATIAlias, so callers can pass the result on
// without a null check.
std::string alias_of(void* object) {
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(object);
  return alias ? alias->GetAlias().utf8() : std::string();
}

void coords(const CATMathPoint& p, double out[3]) { p.GetCoord(out[0], out[1], out[2]); }

// An entity of the thread at the next free slot, its he_id its own id.
int place_own(GCO_block_struct* block, int type, void* record) {
  // Growth is asked for while one slot is still free, so the last allocated slot stays unused.
  // With n_alloc 100, an entity goes in at id 98, but at num_ents 99 the test 100 >= 100 asks for
  // more room first. The same test is repeated because growing can fail, and then -1 is returned
  // with nothing stored.
  if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
  if (block->num_ents + 1 >= block->n_alloc) return -1;
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot = HEntity_definition{};
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', 'n');
  // The block takes over the record only on this path. After a -1 the caller still owns it and
  // must free it, as thread_line and fdt_thread_arc do.
  slot.entity = record;
  slot.he_id = id;
  slot.tg_id = -1;
  // The count moves on only after the slot is filled, so id stays equal to the old num_ents.
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

// One plane of a thread: its position and the directions to its left-down
// and left-up points, traced; false when the plane cannot be had.
struct Thread_plane {
  double position[3] = {0, 0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
};
// The results a and b are offsets from the position, not points: position (0, 0, 5) with left-down
// point (3, 0, 5) gives a = (3, 0, 0). The flag upper only picks the log wording. On failure out
// is left untouched.
bool read_plane(const CATBaseUnknown_var& handle, bool upper, bool trace, Thread_plane& out) {
  CATVar<CATITPSPlane> plane = fdt_as<CATITPSPlane>(handle.get());
  if (!plane) return false;
  CATMathPoint position, left_down, left_up, right_down, right_up;
  double angle = 0.0;
  if (FAILED(plane->GetPosition(position)) || FAILED(plane->GetLeftDownPoint(left_down)) ||
      FAILED(plane->GetLeftUpPoint(left_up)))
    return false;
  double p[3], ld[3], lu[3], rd[3] = {0, 0, 0}, ru[3] = {0, 0, 0};
  coords(position, p);
  coords(left_down, ld);
  coords(left_up, lu);
  for (int i = 0; i < 3; ++i) {
    out.position[i] = p[i];
    out.a[i] = ld[i] - p[i];
    out.b[i] = lu[i] - p[i];
  }
  // The right-hand points and the angle are read for the log alone. If one of these calls fails
  // the plane still counts as read, and a missing point is logged as zeros.
  if (trace) {
    if (SUCCEEDED(plane->GetRightDownPoint(right_down))) coords(right_down, rd);
    if (SUCCEEDED(plane->GetRightUpPoint(right_up))) coords(right_up, ru);
    plane->GetAngle(angle);
    log_info(upper ? "Info: Got Upper CATITPSPlane of thread " : "Got Lower CATITPSPlane of thread ");
    log_info(upper ? "Info: Thread Upper Plane Position %g, %g, %g " : "Info: Thread Lower Plane Position %g, %g, %g ",
             p[0], p[1], p[2]);
    log_info(upper ? "Info: Thread Upper Plane LeftDownPoint %g, %g, %g "
                   : "Info: Thread Lower Plane LeftDownPoint %g, %g, %g ",
             ld[0], ld[1], ld[2]);
    log_info(upper ? "Info: Thread Upper Plane LeftUpPoint %g, %g, %g " : "Info: Thread Lower LeftUpPoint %g, %g, %g ",
             lu[0], lu[1], lu[2]);
    log_info("RightDownPoint %g, %g, %g ", rd[0], rd[1], rd[2]);
    log_info("RightUpPoint %g, %g, %g ", ru[0], ru[1], ru[2]);
    log_info("Angle %g\n", angle);
  }
  return true;
}

// Gives -1 both when the string cannot be created and when the block has no slot for it; in the
// second case the string is freed here.
int thread_line(GCO_block_struct* block, const double from[3], const double to[3]) {
  STRING* line = create_string(STRING_ITEM_LINE, from[0], from[1], from[2], to[0], to[1], to[2], STRING_ITEM_END);
  const int id = line ? place_own(block, GCO_STRING, line) : -1;
  if (id < 0 && line) free_string(&line);
  return id;
}

// The thread of an item: its TTRS analysed, its arcs and lines made.
void read_thread(Fdt_association& chain, CATITPSThread* thread, Fdt_display& display) {
  const bool trace = (chain.args->get_read_arg(arg_debug) & trace_bit) != 0;
  log_info("Info: Creating FTA Thread\n");
  CATBaseUnknown_var ttrs;
  // The TTRS is optional: without one the analysis is skipped and the arcs and lines are still
  // attempted.
  if (SUCCEEDED(thread->GetTTRS(ttrs)) && ttrs) {
    std::string thread_name;
    // display refers to the copy held by rd_catia5_fdt_tps_geometry, so attributes written to it
    // here also apply to the associations read after the thread.
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(ttrs.get()); spec) {
      thread_name = alias_of(ttrs.get());
      VXC_RD_CATIA5_FDT_entity_attributes(chain.progress, chain.args, spec.get(), 1, display.show, display.layer,
                                          display.colour, display.opacity, 0);
    }
    // Class 6 is the fallback. It is set again after a failed GetClass so that a value written by
    // the failing call cannot get through.
    int ttrs_class = 6;
    if (CATVar<CATITTRS> typed = fdt_as<CATITTRS>(ttrs.get()); !typed || FAILED(typed->GetClass(ttrs_class)))
      ttrs_class = 6;
    VXC_RD_CATIA5_FDT_AnalyseTTRS_wrapper(chain, thread_name.c_str(), display, caa_tps_ttrs_class_text(ttrs_class),
                                          ttrs.get());
  }
  double diameter = 0.0;
  if (FAILED(thread->GetDiameter(diameter))) diameter = 0.0;
  const double radius = diameter / 2;
  if (trace) {
    log_info("Info: Thread Diameter %g", diameter);
    CATMathPoint p;
    double xyz[3];
    if (SUCCEEDED(thread->GetPosition(p))) coords(p, xyz), log_info("Position %g, %g, %g ", xyz[0], xyz[1], xyz[2]);
    if (SUCCEEDED(thread->GetStartPoint(p)))
      coords(p, xyz), log_info("StartPoint %g, %g, %g ", xyz[0], xyz[1], xyz[2]);
    if (SUCCEEDED(thread->GetEndPoint(p))) coords(p, xyz), log_info("EndPoint %g, %g, %g\n", xyz[0], xyz[1], xyz[2]);
  }
  CATBaseUnknown_var lower_handle, upper_handle;
  Thread_plane lower, upper;
  // Without a lower plane the thread gets no arcs or lines. The lower arc is placed before the
  // upper plane is read, so when only the upper plane is missing the lower arc stays in the block
  // on its own.
  if (FAILED(thread->GetLowerPlane(lower_handle)) || !read_plane(lower_handle, false, trace, lower)) return;
  // Each array holds two points: the arc's start in elements 0 to 2 and its end in 3 to 5.
  double lower_ends[6], upper_ends[6], middle_ends[6];
  const int lower_arc = fdt_thread_arc(chain.block, lower.position, lower.a, lower.b, radius, lower_ends);
  if (FAILED(thread->GetUpperPlane(upper_handle)) || !read_plane(upper_handle, true, trace, upper)) return;
  const int upper_arc = fdt_thread_arc(chain.block, upper.position, upper.a, upper.b, radius, upper_ends);
  Thread_plane middle;
  // The middle arc lies halfway between the planes, with position and both directions averaged:
  // lower z 0 and upper z 10 give z 5.
  for (int i = 0; i < 3; ++i) {
    middle.position[i] = (lower.position[i] + upper.position[i]) / 2;
    middle.a[i] = (lower.a[i] + upper.a[i]) / 2;
    middle.b[i] = (lower.b[i] + upper.b[i]) / 2;
  }
  fdt_thread_arc(chain.block, middle.position, middle.a, middle.b, radius, middle_ends);
  // The end points are filled only when an arc was made, so the lines must not be built from them
  // after a failure.
  if (lower_arc < 0 || upper_arc < 0) return;
  // The first line joins the starts of the two outer arcs, the second their ends.
  thread_line(chain.block, lower_ends, upper_ends);
  thread_line(chain.block, lower_ends + 3, upper_ends + 3);
}

}  // namespace

// All three switches are overwritten on every call. Type 21 gives {0, 1, 0}, type 100 turns on all
// three, and a type outside the ranges, such as 6 or 12, turns on none.
void fdt_geometry_switches(int type, int switches[3]) {
  const bool vertices = (type >= 1 && type <= 5) || type == 100;
  const bool edges = (type >= 7 && type <= 11) || type == 21 || type == 100;
  const bool faces = (type >= 13 && type <= 17) || type == 23 || type == 24 || type == 100;
  switches[0] = vertices ? 1 : 0;
  switches[1] = edges ? 1 : 0;
  switches[2] = faces ? 1 : 0;
}

int fdt_thread_arc(GCO_block_struct* block, const double origin[3], const double a[3], const double b[3],
                   double radius, double ends[6]) {
  // The directions are copied because make_axis_system gets writable arrays while a and b are
  // const here.
  double x[3] = {a[0], a[1], a[2]}, y[3] = {b[0], b[1], b[2]}, local[3], orient[3][3];
  if (!block || make_axis_system(origin, x, y, local, orient) != 0) return -1;
  CONIC* arc = create_conic(CONIC_MODE_ARC, local, radius, 0.0, CAT3PIBY2, &orient[0][0]);
  if (!arc) return -1;
  // The arc covers three quarters of a turn. Radius 5 starts at (5, 0) and ends at (0, -5) in the
  // conic's own axes. Both points go to ends before the arc is placed, since a failed placing
  // frees it.
  const double params[2] = {0.0, CAT3PIBY2};
  eval_arc(arc, 2, params, 0, ends);
  const int id = place_own(block, GCO_CONIC, arc);
  if (id < 0) free_conic(&arc);
  return id;
}

int rd_catia5_fdt_tps_geometry(Fdt_association& context, const char* name, Fdt_display display, void* item) {
  CATVar<CATITPSGeometry> geometry = fdt_as<CATITPSGeometry>(item);
  if (!geometry || !context.args || !context.block) return -1;
  catia5_read_args& args = *context.args;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  // Works on a copy, so the id, path and switches set for this item do not carry over to the next.
  // The block and groups are still shared through their pointers.
  Fdt_association chain = context;
  chain.pmi_id = -1;
  chain.path.clear();
  // Must be taken before the thread and associations are read: whatever they add from this index
  // on forms the item's group.
  const int start = chain.block->num_ents;
  chain.switches[0] = chain.switches[1] = chain.switches[2] = 0;
  int type = 0, status = 0;
  // If the type cannot be read the switches stay zero, and the associations are still processed.
  if (SUCCEEDED(geometry->GetGeometryType(type))) {
    fdt_geometry_switches(type, chain.switches);
    if (trace) {
      log_info("CATTPS Type : %s", caa_tps_geometry_type_text(type));
      if (SUCCEEDED(geometry->GetStatus(status)))
        log_info(" : Status : %s", caa_tps_geometry_status_text(status));
      log_info("\n");
    }
  }
  if (args.get_read_arg(arg_create_thread))
    if (CATVar<CATITPSThread> thread = fdt_as<CATITPSThread>(item); thread) read_thread(chain, thread.get(), display);
  // The two TTRS lists are independent; a failure on one does not stop the other.
  for (int which = 1; which <= 2; ++which) {
    CATListValCATBaseUnknown_var list;
    if (FAILED(geometry->GetTTRSs(which, list))) continue;
    VXC_RD_CATIA5_FDT_associations(chain, static_cast<unsigned int>(list.Size()), &list, name, display);
  }
  // Stays -1 unless a group is requested below, which needs MBD mode, a group store, a spec object
  // and at least one new entity. With start 40 and num_ents still 40 no group is made, so -1 does
  // not by itself mean that reading failed.
  int result = -1;
  if (reader_state.catia5_mbd_mode && chain.block->num_ents > start && chain.groups)
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(item); spec)
      result = RD_group_CATIA5(chain.progress, args, spec.get(), start, chain.block, *chain.groups,
                               CATUnicodeString(), nullptr);
  return result;
}

// Returns 0 on every path, so callers cannot tell an empty set from a failed one. The geometry
// pointer must really point to a CATBaseUnknown, as it is cast without a check.
int VXC_RD_CATIA5_FDT_geometry(Fdt_walk& walk, int, void* geometry, int&, int*) {
  CATListValCATBaseUnknown_var items;
  if (!walk.args || !walk.block ||
      FAILED(caa_tps_construction_geometry(CATBaseUnknown_var(static_cast<CATBaseUnknown*>(geometry)), items)))
    return 0;
  log_info("Info: There are %d FTA geometry items in set ...\n", items.Size());
  if (items.Size() == 0) return 0;
  Fdt_association context;
  context.progress = walk.progress;
  context.args = walk.args;
  context.block = walk.block;
  context.level = walk.level;
  context.factory = static_cast<CATGeoFactory*>(walk.factory);
  context.groups = walk.groups;
  context.first_id = walk.owner;
  for (int i = 0; i < items.Size(); ++i) {
    // CATIA lists count from 1: for three items i runs 0 to 2 and reads entries 1 to 3, while the
    // log shows i itself.
    void* item = items[i + 1].get();
    if (!item) continue;
    std::string alias;
    if (CATVar<CATIAlias> a = fdt_as<CATIAlias>(item); a) {
      alias = a->GetAlias().utf8();
      log_info("Construction Geometry item %d Alias %s\n", i, alias.c_str());
    }
    // Built afresh for each item so that no attributes leak from the one before. The all-bits-set
    // values remain when the item is not a spec object.
    Fdt_display display;
    display.show = -1;
    display.layer = 0xffffffffu;
    display.colour = -1;
    display.opacity = 0xffffffffu;
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(item); spec)
      VXC_RD_CATIA5_FDT_entity_attributes(walk.progress, walk.args, spec.get(), 1, display.show, display.layer,
                                          display.colour, display.opacity, 0);
    // Items that are not TPS geometry are passed over, and the result is dropped so that one item
    // without a group does not end the loop.
    if (fdt_as<CATITPSGeometry>(item)) rd_catia5_fdt_tps_geometry(context, alias.c_str(), display, item);
  }
  return 0;
}
