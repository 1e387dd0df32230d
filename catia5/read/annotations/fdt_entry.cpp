// The annotation reader's entry, its set walk and the views of a set.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/feature_tree_print.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Reads the annotation sets of a part in two passes: a counting pass sizes the result array, then
// a filling pass creates entities in the GCO block and stores indices. Control goes from the entry
// through the wrappers to the set walk, which in the filling pass takes the views, then the
// construction geometry, then the annotations. The views come first because they fill a registry,
// local to one set, that is handed on with each annotation. The block's num_ents is the index of
// the next free slot, so a new entity is written there before the count goes up.
enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_switched_pmi = 28,
  arg_read_views = 64,
  arg_read_geometry = 65,
  arg_utf8 = 107,
  arg_read_stroked = 108,
  arg_capture_dist = 110,
};
constexpr int annotation_debug = 64;
constexpr int real_code = 444445;

std::string utf8_of(const CATUnicodeString& s) { return s.utf8(); }

// An object that does not offer CATIAlias gives an empty string, so callers can log or use the
// result without a test.
std::string alias_of(void* object) {
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(object);
  return alias ? alias->GetAlias().utf8() : std::string();
}

void coords(const CATMathPoint& p, double out[3]) { p.GetCoord(out[0], out[1], out[2]); }
void coords(const CATMathVector& v, double out[3]) { v.GetCoord(out); }

void add_reals(GCO_block_struct* block, int id, const char* name, const double* values, int n) {
  add_real_attribute(block, id, real_code, name, n, values);
}

// The drafting view a view stands for, for the annotation debug.
void print_drafting_view(CATITPSView* view) {
  static const char* const types[] = {"DftBackgroundView", "DftFrontView",     "DftLeftView",     "DftRightView",
                                      "DftTopView",        "DftBottomView",    "DftRearView",     "DftAuxiliaryView",
                                      "DftIsomView",       "DftSectionView",   "DftSectionCutView", "DftDetailView",
                                      "DftUntypedView",    "DftMainView",      "DftPureSketch",   "DftUnfoldedView"};
  CATUnicodeString name, alias;
  // Stays -1 if the type query writes nothing; the range test at the end then prints an empty type
  // instead of indexing the table.
  int type = -1;
  if (FAILED(view->GetDrwViewName(name))) {
    log_info("Info: No Drafting View\n");
    return;
  }
  view->GetDrwViewAlias(alias);
  view->GetDrwViewType(type);
  log_info("Info: Drafting View Name : %s\n", name.utf8().c_str());
  log_info("Info: Drafting View Alias: %s\n", alias.utf8().c_str());
  log_info("Info: Drafting View Type: %s\n", type >= 0 && type < 16 ? types[type] : "");
}

// The annotation debug's account of one view: its annotations, its type
// and its drafting view.
void print_view(CATITPSView* view, int type) {
  // Indexed by the TPS view type: 0 front, 1 section, 2 section cut. Any other value prints an
  // empty text.
  static const char* const texts[] = {
      "The front view is a front representation of a part.",
      "The section view is a view of a part which is first sectioned regarding to a user defined profile. The part "
      "geometry beside the section plane is visible.",
      "The section cut view is a view of a part which is first sectioned regarding to a user defined profile. Only "
      "the geometry in the section plane is visible."};
  CATListValCATBaseUnknown_var shown;
  if (SUCCEEDED(view->GetTPSs(shown))) {
    log_info("Info: View GetTPSs opiList %d\n", shown.Size());
    // CATIA lists count from 1, so the loop runs from 1 to Size() inclusive.
    for (int i = 1; i <= shown.Size(); ++i)
      log_info("Info: View GetTPSs opiList %d %s\n", i, alias_of(shown[i].get()).c_str());
  } else {
    log_info("Info: No View GetTPSs opiList\n");
  }
  log_info("Info: TPS View Type: %s\n", type >= 0 && type <= 2 ? texts[type] : "");
  print_drafting_view(view);
}

// The views of one set in the filling pass.
void read_views(Fdt_walk& walk, CATITPSSet* set, double distance, annotation_placement_list& registry) {
  const int debug = walk.args->get_read_arg(arg_debug);
  CATListValCATBaseUnknown_var views;
  if (FAILED(set->GetViews(views))) return;
  if (debug & annotation_debug) log_info("Info: Set has %d Views\n", views.Size());
  for (int v = 1; v <= views.Size(); ++v) {
    void* view_handle = views[v].get();
    const std::string alias = alias_of(view_handle);
    if (debug & annotation_debug) log_info("Info: View %d Alias: %s\n", v, alias.c_str());
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(view_handle); spec) {
      log_info("Info: View Spec Detail name %s type %s super_type %s\n", utf8_of(spec->GetDisplayName()).c_str(),
               utf8_of(spec->GetType()).c_str(), utf8_of(spec->GetSuperType()).c_str());
      int colour = 0;
      VXC_RD_entity_colour_CATIA5(walk.progress, debug, spec, colour);
    }
    CATVar<CATITPSView> view = fdt_as<CATITPSView>(view_handle);
    if (!view) continue;
    CATVar<CATISpecObject> view_spec = fdt_as<CATISpecObject>(view_handle);
    // An extraction view differs twice below: without a plane its sketch makes the view, and with
    // a plane it gets the extra section step after its camera view exists.
    const bool extraction = view_spec && view_spec->GetType().utf8() == "CATTPSExtractionView";
    int type = 0;
    view->GetViewType(type);
    // Starting values for what the plane overwrites below; a view whose plane cannot be read
    // leaves the loop before they are used.
    double o[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, d2[3] = {1, 0, 0}, n[3] = {1, 0, 0};
    CATMathPlane plane;
    if (FAILED(view->GetPlane(plane))) {
      // An extraction view without a plane: its sketch makes the view.
      if (extraction)
        fdt_set_extraction_view(walk.progress, *walk.args, view_handle, CATUnicodeString::from_utf8(alias), walk.scale,
                                distance, walk.block, -1, registry);
      continue;
    }
    coords(plane.GetOrigin(), o);
    coords(plane.GetFirstDirection(), d1);
    coords(plane.GetSecondDirection(), d2);
    coords(plane.GetNormal(), n);
    if (debug & annotation_debug) {
      log_info("Info: View Plane Origin : %g, %g, %g\n", o[0], o[1], o[2]);
      log_info("Info: View Plane 1st Dir : %g, %g, %g\n", d1[0], d1[1], d1[2]);
      log_info("Info: View Plane 2nd Dir : %g, %g, %g\n", d2[0], d2[1], d2[2]);
      log_info("Info: View Plane Normal : %g, %g, %g\n", n[0], n[1], n[2]);
    }
    double camera[3], x[3], y[3];
    // The camera stands off the plane by the capture distance. With scale 1, origin (10, 0, 0),
    // directions along x and y and distance 1000 it is at (10, 0, 1000), while CAMERA_TARGET below
    // is the plane's origin (10, 0, 0).
    fdt_view_camera(o, d1, d2, walk.scale, distance, camera, x, y);
    const int id = add_fdt_camera_view(CATUnicodeString::from_utf8(alias), "View", 1, 1, camera, x, y, 1.0, 15.0,
                                       walk.block);
    // Without a camera view there is no index for the attributes or the registry to refer to, so
    // the view is left out and the walk goes on.
    if (id < 0) continue;
    const double target[3] = {walk.scale * o[0], walk.scale * o[1], walk.scale * o[2]};
    add_reals(walk.block, id, "CAMERA_TARGET", target, 3);
    // The two section types also get a clip plane through the view's origin.
    if (type == 1 || type == 2) {
      // The normal is the cross product of the two directions, not the plane's own normal in n. It
      // is multiplied by the scale, so with unit perpendicular directions its length is the scale
      // and not 1.
      const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
      const double normal[3] = {walk.scale * c[0], walk.scale * c[1], walk.scale * c[2]};
      add_reals(walk.block, id, "CLIP_PLANE_ORG", target, 3);
      add_reals(walk.block, id, "CLIP_PLANE_NORM", normal, 3);
    }
    // The registry takes the plane as CATIA gives it, without the scale, together with the slot
    // index of the camera view made for it.
    add_fdt_view(&registry, CATUnicodeString::from_utf8(alias), o, d1, d2, n, id);
    if (extraction)
      fdt_offset_section_view(walk.progress, *walk.args, view_handle, CATUnicodeString::from_utf8(alias), walk.scale,
                              distance, walk.block, id, nullptr);
    if (debug & annotation_debug) print_view(view.get(), type);
  }
}

// The construction-geometry group of a set over the slots from `first`.
void group_construction_geometry(Fdt_walk& walk, int first, int& count, int* result) {
  // Expects the geometry step to have appended its entities from `first` on. With first 10 and
  // num_ents 14 the candidates are slots 10 to 13 and the group itself becomes slot 14. Nothing
  // happens when no slot was added or in MBD mode.
  GCO_block_struct* block = walk.block;
  if (block->num_ents <= first || reader_state.catia5_mbd_mode) return;
  const int group = block->num_ents;
  std::vector<int> members;
  for (int i = first; i < group; ++i) {
    ENTITY_HEADER* header = block->gco_data[i].header;
    // Slots without a header, or with a usage other than 'n', stay out of the group.
    if (header && header->usage == 'n') members.push_back(i);
  }
  DETAIL* record = create_detail(2701, static_cast<int>(members.size()), members.data());
  ENTITY_HEADER* header = create_entity_header(600, GCO_GROUP, 0, 'm', 'y', 'y', 'n');
  // Either creation may have failed alone, so both are given back here; the block has not been
  // touched yet and its count stays as it was.
  if (!record || !header) {
    free_detail(&record);
    if (header) free_entity_header(&header);
    return;
  }
  HEntity_definition& slot = block->gco_data[group];
  slot.header = header;
  slot.entity = record;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = 1;
  slot.tg_id = 0;
  const int utf8 = walk.args->get_read_arg(arg_utf8);
  // The returned tag string is freed here in utf8 mode only.
  if (char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, group, "construction geometry"); tag && utf8)
    std::free(tag);
  VXC_Increment_Gco_block_num_ents(block);
  // Done after the group's slot is complete. Each member then gets the group's index as its parent
  // and its usage goes from 'n' to 'g', so a later pass over the slots would not pick it up as a
  // free member again.
  for (const int member : members) {
    VXC_add_integer_attribute(walk.progress, 0, block->gco_data, member, "PARENT_GROUP_ID", group);
    block->gco_data[member].header->usage = 'g';
  }
  // The group's index takes one entry of the result array, for which the counting pass adds 1 when
  // geometry is on.
  if (result) result[count++] = group;
}

}  // namespace

// The camera moves from the scaled origin along d1 x d2, so swapping the two directions puts it on
// the other side of the plane. The distance is scaled too: scale 0.001 and distance 1000 give an
// offset of 1 for unit perpendicular directions. The x and y vectors carry the scale in their
// length.
void fdt_view_camera(const double origin[3], const double d1[3], const double d2[3], double scale, double distance,
                     double camera[3], double x_vector[3], double y_vector[3]) {
  const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
  for (int i = 0; i < 3; ++i) {
    camera[i] = scale * origin[i] + distance * scale * c[i];
    x_vector[i] = scale * d1[i];
    y_vector[i] = scale * d2[i];
  }
}

// Returns the slot index of the new view, or -1 with the block's count unchanged when there is no
// block or an allocation fails. The record is freed on the failures that follow its creation,
// since no slot holds it yet.
int add_fdt_camera_view(const CATUnicodeString& name, const char* view_type, int source_id, int camera_type,
                        const double origin[3], const double x_vector[3], const double y_vector[3], double zoom,
                        double angle, GCO_block_struct* block) {
  if (!block) return -1;
  const std::string text = name.utf8();
  VIEW_3D* record = create_view_3d(3402, text.c_str(), origin, x_vector, y_vector, 1, 0, 0, 0.0, 0.0, 0.0, 0.0);
  if (!record) return -1;
  // A full block is grown by 50 slots before the slot is addressed; growing may move gco_data, so
  // the slot reference is taken afterwards.
  if (block->num_ents >= block->n_alloc && increase_gco_block(block, 50) != 0) {
    free_view_3d(&record);
    return -1;
  }
  ENTITY_HEADER* header = create_entity_header(600, GCO_VIEW_3D, 0, 'm', 'y', 'y', 'n');
  if (!header) {
    free_view_3d(&record);
    return -1;
  }
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.header = header;
  slot.entity = record;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = source_id;
  slot.tg_id = 0;
  const char* camera = camera_type == 0   ? "3DConicCamera"
                       : camera_type == 1 ? "3DCylindricCamera"
                       : camera_type == 3 ? "2DCamera"
                                          : "3DUnknownCamera";
  std::FILE* progress = progress_stream();
  // The attributes go to slot `id` before the count is raised, so they rely on the header and the
  // null attribute list set above.
  VXC_add_text_attribute(progress, 0, block->gco_data, id, "CAPTURE_VIEW_TYPE", camera);
  if (view_type) VXC_add_text_attribute(progress, 0, block->gco_data, id, "VIEW_TYPE", view_type);
  VXC_add_double_attribute(progress, 0, block->gco_data, id, "CAPTURE_ZOOM", zoom);
  VXC_add_double_attribute(progress, 0, block->gco_data, id, "CAPTURE_ANGLE", angle);
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

// On return `result` is null or an array from calloc that the caller must free. It can be non-null
// even when the returned number is 0.
int VXC_RD_CATIA5_FDT(Fdt_walk& walk, void* annotation_root, int*& result) {
  result = nullptr;
  catia5_read_args& args = *walk.args;
  if (args.get_read_arg(arg_read_stroked) == 1 && !args.get_read_arg(arg_utf8))
    log_warning("Warn: read_stroked 1 without utf8 reads no 3D annotation\n");
  // Pass 0 gets a null result array and yields the size for the allocation; a count of 0 or less
  // ends the read before anything is allocated.
  const int counted = VXC_RD_CATIA5_FDT_sets_wrapper(walk, annotation_root, nullptr, 0);
  if (counted <= 0) return 0;
  int* ids = static_cast<int*>(std::calloc(static_cast<std::size_t>(counted), sizeof(int)));
  // The filling pass runs even if the allocation failed: `ids` is then null, so code that stores
  // an index has to test for null as the group step does, and the returned number is 0.
  const int stored = VXC_RD_CATIA5_FDT_sets_wrapper(walk, annotation_root, ids, 1);
  result = ids;
  return ids ? stored : 0;
}

// One running count goes by reference through the sets, so each set appends its indices after
// those of the set before it. The same function serves both passes.
int VXC_RD_CATIA5_FDT_sets(Fdt_walk& walk, void* set_list, int count, int* result, int pass) {
  const int print_info = walk.args->get_read_arg(arg_print_info);
  if (print_info && walk.pmi_option) log_info("Info: Reading FD&T %d Sets\n", count);
  int running = 0;
  for (int i = 0; i < count; ++i) {
    if (print_info) log_info("Info: Processing Set %d of %d\n", i + 1, count);
    VXC_RD_CATIA5_FDT_set_wrapper(walk, walk.args->get_read_arg(arg_switched_pmi), static_cast<unsigned int>(i),
                                  set_list, running, result, pass);
  }
  if (print_info && walk.pmi_option) log_info("Info: End FD&T %d Sets\n", count);
  return running;
}

// Handles one set in either pass. What pass 0 adds to `count` must cover what pass 1 stores,
// because the array is allocated from that count; a new kind of stored entity therefore needs its
// share in both branches.
void VXC_RD_CATIA5_FDT_set(Fdt_walk& walk, unsigned int index, void* set_handle, int annotation_count,
                           void* annotation_list, int& count, int* result, int pass) {
  catia5_read_args& args = *walk.args;
  const int debug = args.get_read_arg(arg_debug);
  double distance = 0.0;
  args.get_read_arg(arg_capture_dist, &distance);
  // A distance of 0 would put the camera in the view plane itself, so 0 stands for the default of
  // 1000.
  if (distance == 0.0) distance = 1000.0;
  annotation_placement_list registry;
  init_three_field_record(&registry);
  CATVar<CATITPSSet> set = fdt_as<CATITPSSet>(set_handle);
  if (!set) return;
  // With this option bit a set is kept only if its AssemblySet property is non-zero. A set without
  // the property, or whose value cannot be read, counts as a part set and is skipped, in both
  // passes alike.
  if (walk.pmi_option & 4) {
    short assembly = 0;
    if (CATVar<CATIProperty> property = fdt_as<CATIProperty>(set_handle); property) {
      CORBAAny value;
      if (SUCCEEDED(property->GetValue("AssemblySet", value))) value >>= assembly;
    }
    if (debug & annotation_debug) log_info(assembly ? "  AssemblySet:\n" : "  PartSet:\n");
    if (!assembly) {
      if (debug & annotation_debug) log_info("Info: Set Ignored as not Assembly Set\n");
      clear_fdt_views(&registry);
      return;
    }
  }
  if (debug & annotation_debug) {
    log_info("Info: Reading FD&T Set %s\n", alias_of(set_handle).c_str());
    print_feature_tree(walk.progress, static_cast<CATBaseUnknown*>(set_handle), 0);
    CATUnicodeString parent, standard;
    set->GetParentStandard(parent);
    set->GetStandardName(standard);
    log_info("%-32s%s\n", "  Parent Standard:", parent.utf8().c_str());
    log_info("%-32s%s\n", "  Standard Name:", standard.utf8().c_str());
  }
  const int views_on = args.get_read_arg(arg_read_views);
  const int geometry_on = args.get_read_arg(arg_read_geometry);
  if (pass == 0) {
    if (views_on) {
      CATListValCATBaseUnknown_var views;
      if (SUCCEEDED(set->GetViews(views))) count += views.Size();
    }
    if (geometry_on) count += 1;
  } else {
    if (views_on) read_views(walk, set.get(), distance, registry);
    if (geometry_on) {
      // Room is asked for in proportion to the annotations before the geometry is read; `first` is
      // taken after it and before the read, so the group covers just the slots the geometry step
      // appends.
      VXC_Update_Gco_block(5 * annotation_count, walk.block);
      if (debug & annotation_debug) std::fputs("Debug: Read Construction Geometry\n", walk.progress);
      const int first = walk.block->num_ents;
      VXC_RD_CATIA5_FDT_geometry_wrapper(walk, geometry_on, set_handle, count, result);
      group_construction_geometry(walk, first, count, result);
    }
    VXC_Update_Gco_block(3 * annotation_count, walk.block);
  }
  for (int a = 0; a < annotation_count; ++a) {
    if (debug & annotation_debug)
      std::fprintf(walk.progress, "%s%s%i%s%i%s\n", "------------------------ ", " Set.", static_cast<int>(index),
                   ".Tolerance.", a, " -----------------------");
    // Keeps a margin of 100 slots per annotation: with 1000 allocated, more are asked for as soon
    // as num_ents reaches 900.
    if (pass == 1 && walk.block->num_ents + 100 >= walk.block->n_alloc) VXC_Update_Gco_block(1000, walk.block);
    VXC_RD_CATIA5_FDT_component_wrapper(walk, registry, static_cast<unsigned int>(a), annotation_list, count, result,
                                        pass);
  }
  clear_fdt_views(&registry);
}
