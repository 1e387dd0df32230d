// What the captures of a set name beyond their annotations: the products
// they show (for the product walk) and, in model-based mode, the
// construction geometry and the bodies they show, read into groups under
// the groups of their owners.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_construction_geometry.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/brep/face_colours.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/group_entities.h"
#include "catia5/read/visualisation/group_reading.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Indices handed to get_read_arg and set_read_arg. Where a value is set, the index is cast to
// Catia5_read_arg_type, so each number here has to agree with that type; the compiler does not
// check it.
enum : int {
  arg_debug = 0,
  arg_convert_surfaces = 2,
  arg_noshow = 26,
  arg_pmi_level = 27,
  arg_face_colour = 36,
  arg_face_opacity = 37,
  arg_read_geometry = 65,
  arg_feature_name = 87,
  arg_create_udf_axis = 109,
  arg_group_struct = 123,
};
// Either bit is enough to turn the trace on. A debug value of 0x20000 alone gives the trace
// without the AssemblySet or PartSet line, because assembly_set tests 0x40 by itself.
constexpr int annotation_trace = 0x40 | 0x20000;

// Returns by value, so a c_str() taken from the result is good only to the end of the statement it
// appears in. The log calls stay within that; a pointer needed for longer needs a named string, as
// `what` has further down.
std::string text_of(const CATUnicodeString& s) { return s.utf8(); }
bool is(const CATUnicodeString& s, const char* word) { return text_of(s) == word; }

// Shared by the whole process and null until fdt_set_tps_geometry_reader is called. While it is
// set, construction geometry goes through it and rd_catia5_fdt_tps_geometry is not called.
Fdt_tps_geometry_reader tps_geometry_reader = nullptr;

using Names = Fdt_object_names;

// The capture's set is an assembly set (or cannot tell).
bool assembly_set(CATITPSCapture* capture, int debug) {
  CATBaseUnknown_var set;
  // Each failure on the way to the property answers true, so a capture whose set can't be
  // classified is read and not dropped by the filter.
  if (FAILED(capture->GetSet(set)) || !set) return true;
  CATVar<CATIProperty> property{set};
  CORBAAny value;
  if (!property || FAILED(property->GetValue("AssemblySet", value))) return true;
  // Starts at zero, so the set counts as an assembly set only when a non-zero value is extracted
  // from the property.
  short assembly = 0;
  value >>= assembly;
  if (debug & 0x40) log_info(assembly ? "  AssemblySet:\n" : "  PartSet:\n");
  return assembly != 0;
}

void trace_capture(CATITPSCapture* capture, void* handle, bool trace) {
  if (!trace) return;
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(handle);
  if (!alias) return;
  CATBoolean current = 0;
  capture->IsCurrent(current);
  log_info("Info: Capture %s %s\n", text_of(alias->GetAlias()).c_str(), current ? "(Current)" : "");
}

// The display name of the nearest "MechanicalTool" or "HybridBody" above
// the feature (the feature's own when there is none).
CATUnicodeString body_display_name(CATISpecObject* feature) {
  // The walk starts at the father, so the feature's own type is not tested. For a pad whose father
  // is of type "MechanicalTool" the result is that father's display name. Adopting takes over the
  // reference GetFather returns, and it is released as `at` moves up.
  CATISpecObject_var at = CATISpecObject_var::adopt(feature->GetFather());
  while (at) {
    if (is(at->GetType(), "MechanicalTool") || is(at->GetType(), "HybridBody")) return at->GetDisplayName();
    at = CATISpecObject_var::adopt(at->GetFather());
  }
  return feature->GetDisplayName();
}

ENTITY_HEADER* header_of(GCO_block_struct* block, int k) {
  // Turns an id of -1, as a failed group search gives, into null. The callers rely on this and
  // pass search results straight in without a test of their own.
  return block && k >= 0 && k < block->num_ents ? block->gco_data[k].header : nullptr;
}
DETAIL* members_of(GCO_block_struct* block, int k, int type) {
  // The type test is what makes the cast valid: GROUP and DETAIL entities both keep their members
  // in a DETAIL struct, other types do not. The result can still be null when the entity pointer
  // is.
  ENTITY_HEADER* h = header_of(block, k);
  return h && h->entity_type == type ? static_cast<DETAIL*>(block->gco_data[k].entity) : nullptr;
}
// The members of a GROUP (or the DETAIL of a DITTO with `through_ditto`).
DETAIL* list_of(GCO_block_struct* block, int k, bool through_ditto) {
  // In group-structure mode a group id names a DITTO, and its members sit in the DETAIL that the
  // DITTO refers to. If entity 40 is a DITTO with detail_id 39, the list returned is that of 39.
  // An id of another type gives null in either mode.
  if (!through_ditto) return members_of(block, k, GCO_GROUP);
  ENTITY_HEADER* h = header_of(block, k);
  if (!h || h->entity_type != GCO_DITTO || !block->gco_data[k].entity) return nullptr;
  return members_of(block, static_cast<DITTO*>(block->gco_data[k].entity)->detail_id, GCO_DETAIL);
}
bool holds(const DETAIL* d, int id) { return d && std::find(d->member_ids, d->member_ids + d->num_ents, id) != d->member_ids + d->num_ents; }

// The member list made `ids`.
void set_members(DETAIL* list, const std::vector<int>& ids) {
  // The new array is allocated before the old one is freed, so a failed allocation leaves the list
  // as it was. One spare element keeps the request above zero bytes for an empty list. The array
  // comes from the gco allocator because the list's old array is given back to it.
  int* fresh = static_cast<int*>(gco_calloc(ids.size() + 1, sizeof(int)));
  if (!fresh) return;
  std::copy(ids.begin(), ids.end(), fresh);
  gco_free_and_null(list->member_ids);
  list->member_ids = fresh;
  list->num_ents = static_cast<int>(ids.size());
}
void append_member(DETAIL* list, int id) {
  // A null list and an id already present are both quietly ignored, so callers may append without
  // checking for duplicates.
  if (!list || holds(list, id)) return;
  // Works on a copy, since set_members frees the array being read. A member_ids pointer taken
  // before an append is stale after it.
  std::vector<int> ids(list->member_ids, list->member_ids + list->num_ents);
  ids.push_back(id);
  set_members(list, ids);
}

// One capture item being read, with what its bodies share.
struct Item_read {
  // The struct is filled by position in the associated-geometry function, so a field added,
  // removed or moved here needs the same change in that initialiser.
  std::FILE* progress;
  catia5_read_args& args;
  int debug;
  name_tag_list* selection_sets;
  surface_list* cache;
  CATGeoFactory* factory;
  CATIPrtPart* product;
  GCO_block_struct* block;
  VXC_Catia5_groups& groups;
  int first;
  // Zero-based position of the item in the capture's list, used in the trace.
  int index;
  Names item;
  CATISpecObject* item_spec;
  Names father;
  // Both spec pointers are borrowed. The item's is held by a handle in the calling loop and the
  // father's by a local handle in read_item, so neither may be kept beyond that call.
  CATISpecObject* father_spec;
  int show;
  unsigned int layer, colour, line_colour, opacity;
};

// One body into its group under the father's group, and what the read put
// into the father's group moved into the body's.
void read_body(Item_read& r, CATISpecObject* body, const Names& body_names, bool no_body,
               const Catia5_face_colours& colours) {
  GCO_block_struct* block = r.block;
  const int group_struct = r.args.get_read_arg(arg_group_struct);
  int error = 0;
  // Marks where the entities of this read begin; ids above it in the father's group are later
  // taken to be new.
  int start = block->num_ents;
  int parent = r.groups.find(r.father.display, r.father.alias);
  // Remembered before the search is repeated, because a father's group that was already there
  // needs the body's group linked into it further down.
  const bool parent_before = parent >= 0;
  // With no father's group yet, the group read is run on the item, or on the father when the item
  // stands in for its own body, and the search is repeated. The start mark is then moved past
  // whatever that added, so those entities are not mistaken for the body's. The parent can still
  // be -1 here.
  if (parent < 0) {
    RD_group_CATIA5(r.progress, r.args, no_body ? r.father_spec : r.item_spec, start, block, r.groups,
                    CATUnicodeString(), &error);
    parent = r.groups.find(r.father.display, r.father.alias);
    start = block->num_ents;
  }
  // Captures by reference, so it uses the values that start and parent have when it is called,
  // after the block above may have changed them.
  auto new_group = [&]() {
    return VXC_add_group_to_gco_block(r.progress, r.args, r.item.display, r.item.alias, r.show, block, start, parent,
                                      -1, r.groups, r.item.type, r.item.super_type);
  };
  int group = -1;
  // An assemble result gets a group of its own under the item's names, without looking for one
  // that exists.
  if (!no_body && is(body_names.type, "GSMAssemble")) {
    group = new_group();
  } else {
    group = RD_group_CATIA5(r.progress, r.args, body, start, block, r.groups, CATUnicodeString(), &error);
    // Getting the father's group back would leave the body without a separate one, so that case is
    // treated like a failure: first the item's group is looked up by name, then a new one is made.
    if (group < 0 || group == parent) group = r.groups.find(r.item.display, r.item.alias);
    if (group < 0) group = new_group();
    // Only a group that was there before this call is linked here, and only outside
    // group-structure mode. The link has two halves that must agree: the father's member list and
    // the PARENT_GROUP_ID attribute on the child. A child already listed is left alone.
    if (!no_body && parent_before && !group_struct && group >= 0 && group != parent) {
      if (DETAIL* list = members_of(block, parent, GCO_GROUP); list && !holds(list, group)) {
        append_member(list, group);
        VXC_add_integer_attribute(r.progress, 0, block->gco_data, group, "PARENT_GROUP_ID", parent);
      }
    }
  }
  int solid = 0;
  const int read = RD_body_CATIA5(r.progress, r.args, r.selection_sets, r.cache, 0, 1, r.layer, r.opacity, colours,
                                  block, r.factory, body, r.product, nullptr, nullptr, nullptr, &solid, group,
                                  r.groups, CATUnicodeString(), &error);
  // A failed body read moves nothing, and without both groups there is no source or no
  // destination. The body has still been read into the block when only a group is missing.
  if (read < 0 || parent < 0 || group < 0) return;
  // Both lists are looked up after the body read, not before, because that read adds entities to
  // the block and may change the lists.
  DETAIL* list = list_of(block, parent, group_struct != 0);
  if (!list) return;
  if (r.debug & annotation_trace)
    log_info("Info: PartInstAndBody %d %s %s - creating group gco id %d parent group gco id \n", r.index,
             text_of(r.item.alias).c_str(), text_of(r.item.display).c_str(), group);
  DETAIL* into = list_of(block, group, group_struct != 0);
  // With start 50, body group 50 and father's members 12, 50, 53 and 54, the ids 12 and 50 are
  // kept and 53 and 54 are moved. The body's own group is excluded by name of its id so that it
  // can't become a member of itself.
  std::vector<int> kept, moved;
  for (int i = 0; i < list->num_ents; ++i) {
    const int id = list->member_ids[i];
    (id > start && id != group ? moved : kept).push_back(id);
  }
  // Tested before the father's list is cut down; otherwise the new members would drop out of it
  // with nowhere to go.
  if (moved.empty() || !into) return;
  set_members(list, kept);
  for (const int id : moved) {
    append_member(into, id);
    // Brings the attribute in line with the new membership. Group-structure mode expresses the
    // parent through the DITTO and DETAIL lists, so it is not written there.
    if (!group_struct) VXC_add_integer_attribute(r.progress, 0, block->gco_data, id, "PARENT_GROUP_ID", group);
  }
}

// A body met before: the item's group holds a member of its display name
// and of its alias or none.  The part's read makes no such group outside
// the group modes, so any entity of the part from `first` on that carries
// those names is the body too (else it would be read a second time).
bool names_body(GCO_block_struct* block, int m, const Names& body) {
  // The display name must be present and equal, while a missing alias matches any. An entity
  // "Body.1" without an alias matches the body "Body.1" with alias "Hull"; the same entity with
  // alias "Rib" does not.
  if (!header_of(block, m)) return false;
  const CATUnicodeString name = VXC_get_text_attribute_CATUnicodeString(block->gco_data, m, "DISPLAY_NAME");
  const CATUnicodeString alias = VXC_get_text_attribute_CATUnicodeString(block->gco_data, m, "ALIAS");
  return !name.IsNull() && name == body.display && (alias.IsNull() || alias == body.alias);
}
bool read_before(Item_read& r, const Names& body) {
  // A group that isn't found gives -1, which members_of turns into null, so the first loop is
  // skipped and the scan of the block decides.
  const int group = r.groups.find(r.item.display, r.item.alias);
  DETAIL* list = members_of(r.block, group, GCO_GROUP);
  for (int i = 0; list && i < list->num_ents; ++i)
    if (names_body(r.block, list->member_ids[i], body)) return true;
  for (int m = r.first > 0 ? r.first : 0; m < r.block->num_ents; ++m) {
    const ENTITY_HEADER* h = header_of(r.block, m);
    // Groups and details are left out because a container can carry the same names as the body it
    // was made for. Counting it would make an unread body look as if it had been read.
    if (h && h->entity_type != GCO_GROUP && h->entity_type != GCO_DETAIL && names_body(r.block, m, body)) return true;
  }
  return false;
}

void guarded(Item_read& r, const CATUnicodeString& alias, CATISpecObject* body, const Names& names, bool no_body,
             const Catia5_face_colours& colours) {
  // An error in one body is logged and ends there, so the item's other bodies are still read. It
  // also means the caller reaches the line that puts the face colour argument back. The error is
  // caught by pointer and has to be released here.
  try {
    read_body(r, body, names, no_body, colours);
  } catch (CATError* error) {
    log_debug("Error:%s Getting ShapeName : %s\n", text_of(alias).c_str(), text_of(error->GetNLSMessage()).c_str());
    error->Release();
  }
}

void read_item(Item_read& r) {
  CATVar<CATISpecObject> spec{CATBaseUnknown_var(r.item_spec)};
  CATISpecObject_var father = CATISpecObject_var::adopt(r.item_spec->GetFather());
  // The groups are placed under the father's, so an item without a father is left out.
  if (!father) return;
  r.father = fdt_object_names(father.get());
  r.father_spec = father.get();
  const int face_colour = r.args.get_read_arg(arg_face_colour);
  CATListValCATBaseUnknown_var bodies;
  CATVar<CATIBodyRequest> request = fdt_as<CATIBodyRequest>(r.item_spec);
  // No request interface, a failed request and an empty result are handled alike: the item itself
  // is read as the body, with no face colours collected, and no_body tells read_body that item and
  // body are the same.
  if (!request || FAILED(request->GetResults(" ", bodies)) || bodies.Size() == 0) {
    guarded(r, r.item.alias, r.item_spec, r.item, true, Catia5_face_colours{});
    r.args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_face_colour), face_colour);
    return;
  }
  for (int b = 1; b <= bodies.Size(); ++b) {
    CATVar<CATISpecObject> body = fdt_as<CATISpecObject>(bodies[b].get());
    if (!body) continue;
    Names names = fdt_object_names(bodies[b].get());
    // The replaced name is the one read_before compares, so a solid is matched under the name of
    // the body that holds it and not under its own.
    if (r.args.get_read_arg(arg_feature_name) && is(names.type, "Solid")) names.display = body_display_name(body.get());
    // A hidden body is skipped unless the lowest bit of the no-show argument asks for hidden ones.
    if (!rd_vis_show_state_CATIA5(r.progress, r.debug, body.get()) && !(r.args.get_read_arg(arg_noshow) & 1))
      continue;
    // Keeps a body shown by several captures, or reached through several items, from being read
    // again.
    if (read_before(r, names)) continue;
    if (r.debug & annotation_trace)
      log_info("Info: Result Feature %s %s\n", text_of(names.alias).c_str(), text_of(names.display).c_str());
    Catia5_face_colours colours;
    if (face_colour == 1 || r.args.get_read_arg(arg_face_opacity) == 1) {
      // Colours come from the item when it has several results, and from the result itself when
      // there is just one.
      CATBaseUnknown_var source(r.item_spec);
      if (bodies.Size() == 1) source = bodies[1];
      const CATUnicodeString name = r.item.alias.IsNull() ? r.item.display : r.item.alias;
      // A return of 0 switches the face colour argument off for this one body read. The value
      // saved before the loop is put back after it, so the next body starts from the caller's
      // setting.
      if (VXC_get_all_face_colours(r.progress, r.args, name, source, colours) == 0)
        r.args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_face_colour), 0);
    }
    guarded(r, r.item.alias, body.get(), names, false, colours);
    r.args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_face_colour), face_colour);
  }
}

}  // namespace

// Passing null brings back the built-in reader.
void fdt_set_tps_geometry_reader(Fdt_tps_geometry_reader reader) { tps_geometry_reader = reader; }

int VXC_RD_CATIA5_FDT_captures_associated_structure(std::FILE*, catia5_read_args*& args,
                                                    CATListValCATUnicodeString& names, void* capture_list) {
  // The untyped pointer must be a CATListValCATBaseUnknown_var; nothing here can check it. These
  // lists count from 1, as the loops below do.
  auto* captures = static_cast<CATListValCATBaseUnknown_var*>(capture_list);
  if (!captures || !args) return 0;
  const bool trace = (args->get_read_arg(arg_debug) & annotation_trace) != 0;
  if (trace)
    log_info("Info: %d Captures Read Associated Structure "
             "................................................................................\n",
             captures->Size());
  for (int i = 1; i <= captures->Size(); ++i) {
    CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>((*captures)[i].get());
    if (!capture) continue;
    trace_capture(capture.get(), (*captures)[i].get(), trace);
    CATListValCATBaseUnknown_var items;
    if (FAILED(capture->GetPartInstancesAndBodies(items))) continue;
    if (trace) log_info("Info: PartInstAndBody Count %d\n", items.Size());
    for (int j = 1; j <= items.Size(); ++j) {
      const Names n = fdt_object_names(items[j].get());
      // Either the type or the super type may mark a product; an item lacking a spec object or an
      // alias is passed over.
      if (!n.spec || !n.aliased || !(is(n.type, "ASMPRODUCT") || is(n.super_type, "ASMPRODUCT"))) continue;
      if (!fdt_as<CATIProduct>(items[j].get())) continue;
      // Locate gives 0 for a name not in the list, so a product shown by several captures is added
      // once. The caller's list is added to and not cleared, so this also holds across the sets of
      // a document.
      if (names.Locate(n.name) == 0) names.Append(n.name);
    }
  }
  return 0;
}

int VXC_RD_CATIA5_FDT_captures_associated_geometry(std::FILE* progress, catia5_read_args*& args_ref, int,
                                                   int first, name_tag_list* selection_sets, surface_list* cache,
                                                   CATGeoFactory* factory, CATIPrtPart* product,
                                                   GCO_block_struct* block, void* capture_list,
                                                   VXC_Catia5_groups& groups) {
  // Outside model-based mode nothing is read, and the result is 0 as it is after a full read.
  if (!block || !args_ref || !reader_state.catia5_mbd_mode) return 0;
  catia5_read_args& args = *args_ref;
  auto* captures = static_cast<CATListValCATBaseUnknown_var*>(capture_list);
  if (!captures) return 0;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  if (trace)
    log_info("Info: %d Captures Read Associated Geometry "
             "................................................................................\n",
             captures->Size());
  for (int i = 1; i <= captures->Size(); ++i) {
    void* handle = (*captures)[i].get();
    CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>(handle);
    if (!capture) continue;
    // Bit 4 of the PMI level limits the read to captures of assembly sets and of sets that can't
    // be classified.
    if ((args.get_read_arg(arg_pmi_level) & 4) && !assembly_set(capture.get(), debug)) continue;
    trace_capture(capture.get(), handle, trace);

    CATListValCATBaseUnknown_var constructed;
    if (SUCCEEDED(capture->GetConstructedGeometry(constructed))) {
      // Both arguments are saved before they are overridden. The construction geometry is read
      // with geometry reading on and axis creation off, and the saved values return after the loop
      // so that the bodies below are read with the caller's settings.
      const int read_geometry = args.get_read_arg(arg_read_geometry);
      const int udf_axis = args.get_read_arg(arg_create_udf_axis);
      if (constructed.Size() > 0) {
        args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_read_geometry), 1);
        args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_create_udf_axis), 0);
      }
      if (trace) log_info("Info: ConstructedGeometry Count %d\n", constructed.Size());
      for (int j = 1; j <= constructed.Size(); ++j) {
        void* item = constructed[j].get();
        const Names n = fdt_object_names(item);
        if (!n.spec || !n.aliased) continue;
        int show = 1;
        // Starting values for the call below, which takes them by reference and fills in what the
        // item has.
        unsigned int layer = 0, colour = 0, line_colour = 0, opacity = 256;
        rd_vis_properties_CATIA5(progress, debug, static_cast<CATBaseUnknown*>(item), show, layer, colour,
                                 line_colour, opacity, 0, 0);
        if (trace) log_info("Info: SpecNode %s %s\n", text_of(n.alias).c_str(), text_of(n.type).c_str());
        if (!fdt_as<CATITPSGeometry>(item)) continue;
        // The two branches pass on the same information. The replaceable reader takes it as
        // separate arguments, the built-in one through a context and a display struct, so a new
        // input has to be added to both.
        if (tps_geometry_reader) {
          tps_geometry_reader(progress, args, 0, block, args.get_read_arg(arg_convert_surfaces), groups, factory, first,
                              n.alias, show, layer, colour, opacity, item);
        } else {
          Fdt_association context;
          context.progress = progress;
          context.args = &args;
          context.block = block;
          context.level = args.get_read_arg(arg_convert_surfaces);
          context.factory = factory;
          context.groups = &groups;
          context.first_id = first;
          Fdt_display display;
          display.show = show;
          display.layer = layer;
          display.colour = static_cast<int>(colour);
          display.opacity = opacity;
          // A named string, so that the pointer passed on the next line stays valid for the whole
          // call.
          const std::string what = text_of(n.alias);
          rd_catia5_fdt_tps_geometry(context, what.c_str(), display, item);
        }
      }
      args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_read_geometry), read_geometry);
      args.set_read_arg(static_cast<Catia5_read_arg_type>(arg_create_udf_axis), udf_axis);
    }

    CATListValCATBaseUnknown_var items;
    if (FAILED(capture->GetPartInstancesAndBodies(items))) continue;
    if (trace) log_info("Info: PartInstAndBody Count %d\n", items.Size());
    for (int j = 1; j <= items.Size(); ++j) {
      CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(items[j].get());
      const Names n = fdt_object_names(items[j].get());
      if (!spec || !n.aliased || is(n.type, "CompElementGeomFeature")) continue;
      // Father names and father spec start empty because read_item fills them in. The display
      // values are defaults, replaced by the next call through the references to the struct's
      // fields.
      Item_read r{progress, args, debug, selection_sets, cache, factory, product, block, groups, first, j - 1, n, spec.get(),
                  Names{}, nullptr, 1, 0, 0, 0, 256};
      rd_vis_properties_CATIA5(progress, debug, spec.get(), r.show, r.layer, r.colour, r.line_colour, r.opacity, 0, 0);
      if (trace) log_info("Info: SpecNode %s %s\n", text_of(n.alias).c_str(), text_of(n.type).c_str());
      read_item(r);
    }
  }
  return 0;
}
