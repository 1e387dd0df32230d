// The walk wrappers: handles to interfaces and back to the reader's steps.
#include "catia5/read/annotations/fdt_wrappers.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_association_wrappers.h"
#include "catia5/read/annotations/fdt_notes.h"
#include "catia5/read/state/group_list.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"

namespace {

// The read's PMI level (as the part reader's slot table has it).
constexpr int pmi_level_slot = 27;
// The value of this slot goes to the captures step as it is read; nothing here tests it.
constexpr int read_captures_slot = 63;

// The element at `index` (from 0) of a list the wrapper was given.
CATBaseUnknown* element_of(void* list, unsigned int index) {
  // The cast is unchecked, so the caller must pass the address of a CATListValCATBaseUnknown_var
  // and nothing else, such as the lists that the sets and set wrappers fill and hand down as
  // void*.
  auto* items = static_cast<CATListValCATBaseUnknown_var*>(list);
  // A null list or an index past the end gives null, which the callers take as nothing to read.
  if (!items || index >= static_cast<unsigned int>(items->Size())) return nullptr;
  // The platform list counts from 1: in a list of three, index 0 takes item 1 and index 2 takes
  // item 3. The pointer returned is bare, so the list must stay alive while it is used.
  return (*items)[static_cast<int>(index) + 1].get();
}

// The per-kind road: the kind's interface, the step with it, released.
template <class T, class Step>
int with_interface(void* annotation, Step step) {
  // The handle keeps the interface for the whole step and gives it up on return, so a step must
  // not keep the pointer it is given. An annotation without the interface yields -1 and the step
  // does not run.
  CATVar<T> typed = fdt_as<T>(annotation);
  if (!typed) return -1;
  // The step receives a T* as void* and must cast it back to that same T; a cast to another
  // interface type would be undefined.
  return step(static_cast<void*>(typed.get()));
}

}  // namespace

// Reads the annotations of one document in two passes, first the walk over its annotation sets,
// then the captures. Both get the same path list, so the walk has to come first and the list can
// be freed only after the captures step.
void read_part_annotations_CATIA5(std::FILE* progress, catia5_read_args& args, void* document,
                                  GCO_block_struct* block, double scale, int part_id, int part_flag, int top_flag,
                                  VXC_Catia5_groups* part_groups) {
  CATListValCATUnicodeString map_names;
  path_element_list paths{nullptr, nullptr, nullptr};
  // The walk holds addresses of locals of this function (names, paths, perhaps groups), so nothing
  // may keep the walk or its pointers after the return.
  Fdt_walk walk;
  walk.progress = progress;
  walk.args = &args;
  walk.map_names = &map_names;
  walk.path_list = &paths;
  walk.pmi_option = args.get_read_arg(pmi_level_slot);
  walk.block = block;
  walk.pass_down = -1;
  walk.scale = scale;
  walk.level = 1;
  VXC_Catia5_groups groups;
  // With a list from the caller the groups found outlive this call; without one they go into the
  // local list and vanish on return.
  walk.groups = part_groups ? part_groups : &groups;
  walk.owner = part_id;
  // Declared here and not in a narrower scope, so that the handle passed to the factory lookup
  // lives through both passes.
  CATBaseUnknown_var factory;
  walk.factory = fdt_document_factory(document, factory);
  int* ids = nullptr;
  VXC_RD_CATIA5_FDT_wrapper(walk, document, ids);
  // The array comes back through the reference and is released with free, so the steps must
  // allocate it with malloc or its kin. A walk that found no document interface leaves it null,
  // which free accepts.
  std::free(ids);
  // The same variable serves the captures step; without the reset, a captures step that leaves it
  // alone would have the free below release the same block twice.
  ids = nullptr;
  VXC_RD_CATIA5_FDT_captures_wrapper(progress, args, part_flag, top_flag, &paths,
                                     args.get_read_arg(read_captures_slot), part_id, block, -1, ids, scale, document);
  std::free(ids);
  free_path_element_list(&paths);
}

// Returns 0 without touching `result` when the root is null or has no document interface, so the
// caller must set `result` to null beforehand.
int VXC_RD_CATIA5_FDT_wrapper(Fdt_walk& walk, void* root, int*& result) {
  if (!root) return 0;
  CATVar<CATITPSDocument> set_root = fdt_as<CATITPSDocument>(root);
  if (!set_root) return 0;
  return VXC_RD_CATIA5_FDT(walk, set_root.get(), result);
}

int VXC_RD_CATIA5_FDT_sets_wrapper(Fdt_walk& walk, void* set_root, int* result, int pass) {
  CATVar<CATITPSDocument> root = fdt_as<CATITPSDocument>(set_root);
  if (!root) return 0;
  CATListValCATBaseUnknown_var sets;
  // A failed query and a document with no sets both end as 0. The list filled here is local, so
  // the sets step may use its address only until it returns.
  if (FAILED(root->GetSets(sets)) || sets.Size() == 0) return 0;
  return VXC_RD_CATIA5_FDT_sets(walk, &sets, sets.Size(), result, pass);
}

// Takes one set of the list by its index from 0. Each early return leaves `count` and `result` as
// they were, so a skipped set is not reported to the caller.
void VXC_RD_CATIA5_FDT_set_wrapper(Fdt_walk& walk, int switched_off_too, unsigned int index, void* set_list,
                                   int& count, int* result, int pass) {
  CATBaseUnknown* element = element_of(set_list, index);
  if (!element) return;
  CATVar<CATITPSSet> set = fdt_as<CATITPSSet>(element);
  if (!set) return;
  // A set without the activation interface is skipped even when switched-off sets are wanted,
  // because this test comes before the flag is looked at.
  CATVar<CATITPSSetActivation> activation = fdt_as<CATITPSSetActivation>(set.get());
  if (!activation) return;
  CATBoolean on = 0;
  if (FAILED(activation->IsSwitchedOn(on))) return;
  // A switched-off set goes on only with the flag: on 0 and flag 0 returns, on 0 and flag 1 is
  // read, and on 1 is read with either flag.
  if (!on && !switched_off_too) return;
  CATListValCATBaseUnknown_var annotations;
  if (FAILED(set->GetTPSs(annotations))) return;
  // An empty annotation list is passed on too, with size 0, so the set step has to accept it. The
  // index stays counted from 0.
  VXC_RD_CATIA5_FDT_set(walk, index, set.get(), annotations.Size(), &annotations, count, result, pass);
}

void VXC_RD_CATIA5_FDT_component_wrapper(Fdt_walk& walk, annotation_placement_list& views, unsigned int index,
                                         void* annotation_list, int& count, int* result, int pass) {
  CATBaseUnknown* annotation = element_of(annotation_list, index);
  if (!annotation) return;
  // The list's reference is held for the time of the step.
  const CATBaseUnknown_var held(annotation);
  VXC_RD_CATIA5_FDT_component(walk, views, held.get(), count, result, pass);
}

int VXC_RD_CATIA5_FDT_type_wrapper(Fdt_walk& walk, annotation_placement_list& views, void* annotation) {
  if (!annotation) return -1;
  CATVar<CATITPS> type = fdt_as<CATITPS>(annotation);
  if (!type) return -1;
  // Null and 0 stand for no identifiers, so the loop and the delete below still work if the query
  // fills in nothing.
  IID* list = nullptr;
  int count = 0;
  type->GetSemanticIIDs(list, count);
  std::vector<const IID*> identifiers;
  // The type step takes an array of pointers, while the platform gives an array of values. These
  // pointers lead into `list`: three identifiers give &list[0] to &list[2].
  for (int i = 0; list && i < count; ++i) identifiers.push_back(&list[i]);
  // The result is stored instead of returned at once because `list` must live until the step is
  // done with the pointers and be deleted afterwards.
  const int id = VXC_RD_CATIA5_FDT_type(walk, views, annotation, type.get(), static_cast<int>(identifiers.size()),
                                        identifiers.data());
  delete[] list;
  return id;
}

// ---------------------------------------------------------------- per kind

int VXC_RD_CATIA5_FDT_coordinate_dimension_wrapper(std::FILE* progress, catia5_read_args& args,
                                                   GCO_block_struct* block, int n, void* annotation) {
  return with_interface<CATIDrwCoordDimension>(annotation, [&](void* typed) {
    return VXC_RD_CATIA5_FDT_coordinate_dimension(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_datum_target_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                           int n, int show_hidden, void* annotation) {
  // A hidden target gives -1, just as a missing interface does, so the caller can't tell the two
  // apart. With show state 1, `show_hidden` 0 stops here and `show_hidden` 1 reads it.
  return with_interface<CATITPSDatumTarget>(annotation, [&](void* typed) {
    // The target's own visual properties tell whether it is shown.
    if (VXC_read_fdt_annotation_show_state(annotation) != 0 && !show_hidden) return -1;
    return VXC_RD_CATIA5_FDT_datum_target(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_flag_note_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                        void* annotation) {
  return with_interface<CATITPSFlagNote>(annotation, [&](void* typed) {
    return VXC_RD_CATIA5_FDT_flag_note(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_GDT_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                       void* annotation, int semantic) {
  return with_interface<CATIDrwGDT>(annotation, [&](void* typed) {
    // The identifier check applies only to a semantic read; with `semantic` 0 it is not called and
    // the GDT interface alone is enough.
    if (semantic && VXC_read_fdt_cmp_guid(1, annotation) != 1) return -1;
    return VXC_RD_CATIA5_FDT_GDT_data(progress, args, block, n, annotation, typed, semantic);
  });
}

int VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                               int n, void* annotation) {
  CATVar<CATITPSNoaRep> representation = fdt_as<CATITPSNoaRep>(annotation);
  if (!representation) return -1;
  int kind = 0;
  // A failed query returns -1 without naming the note; only a kind that was read but is neither 1
  // nor 2 reaches the naming below.
  if (FAILED(representation->GetRepType(kind))) return -1;
  if (kind == 1) return VXC_RD_CATIA5_FDT_non_semantic_NOA_text(progress, args, block, n, annotation);
  if (kind == 2) return VXC_RD_CATIA5_FDT_non_semantic_NOA_detail(progress, args, block, n, annotation);
  // A note object of another representation (a ditto on geometry, or
  // none) has nothing to convert: it is named rather than dropped.
  fdt_name_note_not_read(annotation, kind == 3 ? "shown as a ditto on geometry is not converted"
                                               : "of no representation is not converted");
  return -1;
}

int VXC_RD_CATIA5_FDT_non_semantic_datum_target_wrapper(std::FILE* progress, catia5_read_args& args,
                                                        GCO_block_struct* block, int n, void* annotation) {
  CATVar<CATIDrwDatumTarget> typed = fdt_as<CATIDrwDatumTarget>(annotation);
  // Unlike the steps run through with_interface, this one is called even when the interface is
  // missing, and then gets a null `typed`; the step must handle that.
  return VXC_RD_CATIA5_FDT_non_semantic_datum_target(progress, args, block, n, annotation, typed.get());
}

int VXC_RD_CATIA5_FDT_non_semantic_simple_datum_wrapper(std::FILE* progress, catia5_read_args& args,
                                                        GCO_block_struct* block, int n, void* annotation) {
  return VXC_RD_CATIA5_FDT_non_semantic_simple_datum(progress, args, block, n, annotation);
}

int VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int n, void* annotation) {
  // The weld interface serves only as a gate: the step works from the annotation itself, so the
  // typed pointer is left unnamed.
  return with_interface<CATITPSWeld>(annotation, [&](void*) {
    return VXC_RD_CATIA5_FDT_non_semantic_Weld(progress, args, block, n, annotation);
  });
}

int VXC_RD_CATIA5_FDT_roughness_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                             int n, void* annotation) {
  return with_interface<CATITPSRoughness>(annotation, [&](void* typed) {
    return VXC_RD_CATIA5_FDT_roughness_data(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_simple_datum_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                           int n, void* annotation) {
  return with_interface<CATITPSDatumSimple>(annotation, [&](void* typed) {
    return VXC_RD_CATIA5_FDT_simple_datum(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_text_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                   void* annotation) {
  return with_interface<CATITPSText>(annotation, [&](void* typed) {
    return VXC_RD_CATIA5_FDT_text(progress, args, block, n, annotation, typed);
  });
}

int VXC_RD_CATIA5_FDT_dimension_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                             int n, void* annotation) {
  return with_interface<CATIDrwDimDimension>(annotation, [&](void* typed) {
    CATBaseUnknown_var value;
    // The cast is valid because with_interface made the void* from this same type. The value
    // handle lives only in this lambda, so the step must not keep its address.
    static_cast<CATIDrwDimDimension*>(typed)->GetValue(value);
    return VXC_RD_CATIA5_FDT_dimension_data(progress, args, block, n, annotation, typed, &value);
  });
}

// ---------------------------------------------------------------- geometry, leaders, texts, planes, lines

int VXC_RD_CATIA5_FDT_geometry_wrapper(Fdt_walk& walk, int read_geometry, void* source, int& count, int* result) {
  // `read_geometry` 0 and a null source both give -1, as does a source that is not a set; `count`
  // is then unchanged.
  if (!read_geometry || !source) return -1;
  // A set is its own geometry object: the features it holds.
  CATVar<CATITPSSet> geometry = fdt_as<CATITPSSet>(source);
  if (!geometry) return -1;
  return VXC_RD_CATIA5_FDT_geometry(walk, read_geometry, geometry.get(), count, result);
}

void VXC_RD_CATIA5_FDT_leader_line_data_wrapper(std::FILE* progress, catia5_read_args*& args, int n, void* annotation,
                                                void* record, int mode) {
  CATVar<CATIDrwEltWithLeader> element = fdt_as<CATIDrwEltWithLeader>(annotation);
  // An annotation without leaders is ordinary, so it is passed over silently and the record stays
  // as it was.
  if (element) VXC_RD_CATIA5_FDT_leader_line_data(progress, args, n, element.get(), record, mode);
}

void VXC_RD_CATIA5_FDT_text_properties_wrapper(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                               void* record, void* item) {
  CATVar<CATIDrwTextProperties> properties = fdt_as<CATIDrwTextProperties>(annotation);
  if (properties) VXC_RD_CATIA5_FDT_text_properties(progress, args, annotation, properties.get(), record, item);
}

void VXC_RD_CATIA5_FDT_annotation_plane_wrapper(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                                Gco_char_block2* item) {
  CATVar<CATITPSPlacement> placement = fdt_as<CATITPSPlacement>(annotation);
  if (!placement) return;
  // Remains 0.0 if the placement supplies no height, so the plane step gets a defined value either
  // way.
  double z = 0.0;
  placement->GetDrawableZ(z);
  CATMathPlane plane;
  // Without a plane the item keeps the placement it had; the height alone is not applied.
  if (SUCCEEDED(placement->GetPlane(plane))) VXC_RD_CATIA5_plane_coords(progress, args, &plane, item, z);
}

void VXC_RD_CATIA5_FDT_dimension_line_wrapper(std::FILE* progress, catia5_read_args& args, void* dimension, int a,
                                              int b, double x, double* u, double* v, void* w, int g) {
  CATVar<CATIDrwDimDimension> typed = fdt_as<CATIDrwDimDimension>(dimension);
  if (!typed) return;
  CATBaseUnknown_var line;
  typed->GetDimLine(line);
  VXC_RD_CATIA5_FDT_dimension_line(progress, args, typed.get(), &line, a, b, x, u, v, w, g);
}

int VXC_RD_CATIA5_FDT_non_semantic_NOA_REP_type_wrapper(void* annotation) {
  CATVar<CATITPSNoaRep> representation = fdt_as<CATITPSNoaRep>(annotation);
  int kind = 0;
  if (!representation || FAILED(representation->GetRepType(kind))) return 0;
  // Only 1 to 3 pass through; a kind of 4, a failed query or an annotation without the interface
  // all come out as 0.
  return kind >= 1 && kind <= 3 ? kind : 0;
}

// The answer is in `type`, not in the return value, which is -1 on every path. Without the note
// interface `type` is left as the caller had it.
int VXC_RD_CATIA5_FDT_non_semantic_NOA_type_wrapper(int flags, void* annotation, CATUnicodeString& type) {
  CATVar<CATITPSNoa> noa = fdt_as<CATITPSNoa>(annotation);
  if (!noa) return -1;
  noa->GetNoaType(type);
  // `type` is filled before this test, so the flag governs only the printout: flags 65 contains
  // bit 64 and prints, flags 63 does not.
  if (!(flags & 64)) return -1;
  CATUnicodeString text, flag_text;
  noa->GetText(text);
  noa->GetFlagText(flag_text);
  std::vector<CATUnicodeString> urls;
  noa->GetURLs(urls);
  const std::string t = type.utf8(), x = text.utf8(), f = flag_text.utf8();
  std::printf("NOA Type %s %s \n", t.c_str(), t.c_str());
  std::printf("NOA Text %s %s\n", x.c_str(), x.c_str());
  std::printf("NOA Flag Text %s %s\n", f.c_str(), f.c_str());
  std::printf("NOA Url List Size %d\n", static_cast<int>(urls.size()));
  for (std::size_t i = 0; i < urls.size(); ++i) {
    const std::string u = urls[i].utf8();
    std::printf("NOA %d URL %s %s\n", static_cast<int>(i), u.c_str(), u.c_str());
  }
  if (CATVar<CATITPSNoaRep> representation = fdt_as<CATITPSNoaRep>(annotation); representation) {
    static const char* const kinds[] = {"NOA Rep Type Undefined\n", "NOA Rep Type Text\n", "NOA Rep Type Ditto\n",
                                        "NOA Rep Type Ditto On Geometry\n"};
    int kind = 0;
    representation->GetRepType(kind);
    // A kind outside 0 to 3 falls back to entry 0, which keeps the index inside the four-entry
    // table. The entries carry their own line feeds because fputs adds none.
    std::fputs(kinds[kind >= 0 && kind <= 3 ? kind : 0], stdout);
  }
  return -1;
}
