// One annotation of a set: the component step (filter, id, fix-ups) and the
// type step (kind, stroked and semantic entities, links and display flags).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/annotation_data_tag.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/features/selection_sets.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Positions in the read arguments, passed to get_read_arg and set_read_arg. They are indexes, not
// flags; the masks declared after them are tested against the values stored at some of these
// positions.
enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_noshow = 26,
  arg_read_captures = 63,
  arg_read_views = 64,
  arg_read_noa = 103,
  arg_utf8 = 107,
  arg_read_stroked = 108,
  arg_fastjoint = 152,
};
// Masks for the value of arg_debug: either bit turns on the datum trace in datum_associations,
// while the other traces of this kind need the first one.
constexpr int annotation_debug = 64;
constexpr int datum_debug = 0x20000;
// Bits of the value of arg_fastjoint, which combine: a value of 6 both copies a label's parameters
// onto the group of its solid and takes the text's he_id away, while 4 does only the latter.
constexpr int fastjoint_label = 2;
constexpr int fastjoint_notext = 4;

// An object without the alias interface gives an empty string, so callers compare or print the
// result without a null check. An empty result therefore does not tell a missing alias from an
// empty one.
std::string alias_of(void* object) {
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(object);
  return alias ? alias->GetAlias().utf8() : std::string();
}

// Only a return of exactly 1 counts as a match. The test numbers form groups: 1 to 7 ask for the
// super kind, and the two-digit ones ask for a kind within it, such as 11 for flatness under super
// kind 1.
bool is(int test, void* annotation) { return VXC_read_fdt_cmp_guid(test, annotation) == 1; }

// The super kind (1 .. 7) and sub kind code of an annotation, 0 for none.
int super_kind(void* annotation) {
  // The tests run in rising order and the first match wins, so an annotation that answered several
  // of them would take the lowest number. The choice of readers and of kind names both rest on
  // this number.
  for (int k = 1; k <= 7; ++k)
    if (is(k, annotation)) return k;
  return 0;
}

// The table is indexed by the super kind itself, with entry 0 kept for "Unknown". The range check
// sends 0 and anything outside 1 to 7 to that entry.
const char* super_kind_name(int kind) {
  static const char* const names[] = {"Unknown",  "Form", "Orientation", "Position",
                                      "Run-out", "Size", "Datum",       "Non Semantic"};
  return kind >= 1 && kind <= 7 ? names[kind] : names[0];
}

// The kind name and dim_type of the stroked entity (dim_type -1: none).
struct Stroked_kind {
  // These defaults mean "no stroked form": the type step makes a stroked entity only when dim_type
  // is 0 or more, so a kind returned unchanged is skipped there.
  const char* name = "Unknown";
  int dim_type = -1;
};

// Chooses by super kind first, then by the first matching test. With pmi_option 0 only texts and
// flag notes get a dim_type; a flatness then comes back as "Unknown" with -1, but as "Flatness"
// with 10 when the option is set. The names are more than labels: datum_associations compares
// "Simple datum" and "Datum Target" literally, so changing either here stops its associations.
Stroked_kind stroked_kind(int pmi_option, int super, void* annotation) {
  struct Row {
    int test;
    const char* name;
    int dim_type;
  };
  static const Row semantic[] = {
      {10, "Straightness", 10}, {11, "Flatness", 10}, {12, "Circularity", 10}, {13, "Cylindricity", 10},
      {14, "Profile tolerance of any line", 10}, {15, "Profile tolerance of any surface", 10},
      {16, "Pattern localization", 10}, {20, "Parallelism", 10}, {21, "Perpendicularity", 10}, {22, "Angularity", 10},
      {30, "Positional", 10}, {31, "Concentricity", 10}, {32, "Symmetry", 10}, {33, "Position linear profile", 10},
      {34, "Position surfacic profile", 10}, {40, "Total run-out", 10}, {41, "Circular run-out", 10}};
  Stroked_kind kind;
  if (pmi_option && super >= 1 && super <= 4) {
    for (const Row& r : semantic)
      if (is(r.test, annotation)) return {r.name, r.dim_type};
    // A tolerance of super kind 1 to 4 that matches no row still gets dim_type 10, so it is drawn
    // in its stroked form even though its name stays "Unknown".
    kind.dim_type = 10;
    return kind;
  }
  if (pmi_option && super == 5) {
    if (is(50, annotation)) return {"Linear", 0};
    if (is(51, annotation)) return {"Angular", 0};
    if (is(52, annotation)) return {"Chamfer Dim", 0};
    return {"Second Linear", 0};
  }
  if (pmi_option && super == 6) {
    if (is(60, annotation)) return {"Simple datum", 11};
    if (is(61, annotation)) return {"Datum Target", 12};
    if (is(62, annotation)) return {"Complex datum", 11};
    // A datum that is none of the three tested kinds keeps the name "Unknown" but is still drawn
    // as dim_type 11.
    kind.dim_type = 11;
    return kind;
  }
  if (super == 7) {
    if (is(70, annotation)) return {"Text", 9};
    if (is(71, annotation)) return {"Flag Note", 9};
    // Texts and flag notes are tested before this exit because they are read without a PMI level;
    // every other non-semantic kind needs one.
    if (!pmi_option) return kind;
    if (is(72, annotation)) return {"GDT", 10};
    if (is(73, annotation)) return {"Dimension", 0};
    if (is(76, annotation)) return {"Coordinate Dimension", 8};
    if (is(74, annotation)) return {"Datum Target", 12};
    if (is(75, annotation)) return {"Datum", 11};
    if (is(80, annotation)) return {"NOA", 27};
    if (is(81, annotation)) return {"Weld", 15};
    if (CATVar<CATITPSRoughness> r = fdt_as<CATITPSRoughness>(annotation); r) return {"Roughness", 14};
    return {"Unknown", 9};
  }
  return kind;
}

// The semantic dispatch: the id of the entity the kind's step made, or -1.
// `called` tells whether a step was called at all.
int semantic_entity(Fdt_walk& walk, int super, void* annotation, bool& called) {
  // The order of the tests mirrors stroked_kind, so that both forms of an annotation are read as
  // the same kind. The caller must keep `called` apart from the id: -1 with `called` true means a
  // reader ran and made nothing, while -1 with `called` false means no reader applies or an option
  // held it back. name_unmade words its report by that difference.
  catia5_read_args& args = *walk.args;
  std::FILE* progress = walk.progress;
  GCO_block_struct* block = walk.block;
  const int n = walk.pass_down;
  const int pmi = walk.pmi_option;
  called = true;
  if (pmi && super == 1) return VXC_RD_CATIA5_FDT_GDT_data_wrapper(progress, args, block, n, annotation, 1);
  if (pmi && super >= 2 && super <= 4)
    return VXC_RD_CATIA5_FDT_GDT_data_wrapper(progress, args, block, n, annotation, 0);
  if (pmi && super == 5) return VXC_RD_CATIA5_FDT_dimension_data_wrapper(progress, args, block, n, annotation);
  if (pmi && super == 6) {
    if (is(60, annotation)) return VXC_RD_CATIA5_FDT_simple_datum_wrapper(progress, args, block, n, annotation);
    if (is(61, annotation)) {
      // Nonzero when hidden annotations are wanted, either through bit 4 of the no-show argument
      // or because captures are read. These are two of the conditions under which the component
      // step lets a hidden annotation through.
      const int hidden = (args.get_read_arg(arg_noshow) & 4) || args.get_read_arg(arg_read_captures);
      return VXC_RD_CATIA5_FDT_datum_target_wrapper(progress, args, block, n, hidden, annotation);
    }
    // A datum that is neither simple nor a target has no semantic reader, so it can only stand in
    // the file through its stroked form.
    called = false;
    return -1;
  }
  if (super == 7 && is(70, annotation)) return VXC_RD_CATIA5_FDT_text_wrapper(progress, args, block, n, annotation);
  if (super == 7 && is(71, annotation))
    return VXC_RD_CATIA5_FDT_flag_note_wrapper(progress, args, block, n, annotation);
  if (pmi && super == 7) {
    if (is(72, annotation)) return VXC_RD_CATIA5_FDT_GDT_data_wrapper(progress, args, block, n, annotation, 0);
    if (is(73, annotation)) return VXC_RD_CATIA5_FDT_dimension_data_wrapper(progress, args, block, n, annotation);
    if (is(76, annotation))
      return VXC_RD_CATIA5_FDT_coordinate_dimension_wrapper(progress, args, block, n, annotation);
    if (is(74, annotation))
      return VXC_RD_CATIA5_FDT_non_semantic_datum_target_wrapper(progress, args, block, n, annotation);
    if (is(75, annotation))
      return VXC_RD_CATIA5_FDT_non_semantic_simple_datum_wrapper(progress, args, block, n, annotation);
    if (is(80, annotation)) {
      if (!args.get_read_arg(arg_read_noa)) {
        called = false;
        return -1;
      }
      return VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(progress, args, block, n, annotation);
    }
    if (is(81, annotation)) return VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(progress, args, block, n, annotation);
    // Whatever is left of super kind 7 goes to the roughness reader without a test of its own,
    // which makes it the last case: a kind added after it would never be reached.
    const int id = VXC_RD_CATIA5_FDT_roughness_data_wrapper(progress, args, block, n, annotation);
    // A roughness whose reader is still missing is named as not read yet
    // instead.
    if (id == -1 && !fdt_missing_pending()) {
      std::fputs("Warning: Unsupported Annotation type...\n", progress);
      fdt_note_omission("Unsupported Annotation type");
      if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(annotation); spec)
        log_info("   ...%s\n", spec->GetType().utf8().c_str());
    }
    return id;
  }
  called = false;
  return -1;
}

// The option that would read an annotation the read options pass over,
// null when they take its kind: without a PMI level only texts and flag
// notes are read, and note objects only with read_noa.
const char* option_reading(const Fdt_walk& walk, int super, void* annotation) {
  // Without a PMI level the answer depends only on the kind: a text or flag note gives null, while
  // a dimension or a datum gives "read_pmi". The note object test comes second, since naming
  // read_noa would not help while the PMI level is missing too.
  if (!walk.pmi_option) return super == 7 && (is(70, annotation) || is(71, annotation)) ? nullptr : "read_pmi";
  if (super == 7 && is(80, annotation) && !walk.args->get_read_arg(arg_read_noa)) return "read_noa";
  return nullptr;
}

// The option the stroked form of an annotation lacks ("read_stroked",
// "utf8" or both), or null when the read options take that form.
const char* stroked_form_lacks(int read_stroked, int utf8) {
  // Both conditions must hold for a stroked form. For example, read_stroked 2 with utf8 0 gives
  // "utf8", and read_stroked 0 with utf8 0 gives both names.
  if (read_stroked != 0) return utf8 ? nullptr : "utf8";
  return utf8 ? "read_stroked" : "read_stroked and utf8";
}

// Names an annotation of a kind the read options take that neither of its
// forms stands for: its semantic form is not read with read_stroked 1, and
// a datum that is neither a simple datum nor a target has none, so such an
// annotation is read only in its stroked form; else its reading made no
// entity.
void name_unmade(void* annotation, const char* kind, int read_stroked, int utf8, bool mapped, bool semantic_tried,
                 const std::string& omission) {
  // The order of the cases matters. A reader that ran and failed is the most direct reason, and
  // `omission` adds its detail when one was noted. The map comes next, because it forces
  // read_stroked and UTF-8 to 0 and the option check would otherwise blame options the user may
  // well have set.
  if (semantic_tried) {
    fdt_name_unread(annotation, kind,
                    omission.empty() ? "is not read: its reading made no entity" : ("is not read: " + omission).c_str());
  } else if (mapped) {
    fdt_name_unread(annotation, kind,
                    "is not read: the PMI attribute map has it read semantic only, and its kind has no semantic form");
  } else if (const char* option = stroked_form_lacks(read_stroked, utf8); option) {
    fdt_name_left_out(annotation, kind, option);
  } else {
    fdt_name_unread(annotation, kind, "is not read: its reading made no entity");
  }
}

// The annotation's view in the set's registry, -1 for none.
int view_of(Fdt_walk& walk, annotation_placement_list& views, void* annotation) {
  const int debug = walk.args->get_read_arg(arg_debug);
  CATVar<CATITPSPlacement> placement = fdt_as<CATITPSPlacement>(annotation);
  if (!placement) return -1;
  // The height is fetched for the trace only and takes no part in finding the view.
  double z = 0.0;
  placement->GetDrawableZ(z);
  if (debug & annotation_debug) log_info("Info: Drawable Z : %g\n", z);
  CATVar<CATITPSView> view;
  if (FAILED(placement->GetView(view)) || !view) return -1;
  const std::string alias = alias_of(view.get());
  if (debug & annotation_debug) log_info("Info: TPS View Alias: %s\n", alias.c_str());
  CATMathPlane plane;
  double o[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, d2[3] = {1, 0, 0}, n[3] = {1, 0, 0};
  // A view whose plane cannot be read is still looked up, with the default vectors set above
  // beside its alias.
  if (SUCCEEDED(view->GetPlane(plane))) {
    plane.GetOrigin().GetCoord(o[0], o[1], o[2]);
    plane.GetFirstDirection().GetCoord(d1);
    plane.GetSecondDirection().GetCoord(d2);
    plane.GetNormal().GetCoord(n);
  }
  if (debug & annotation_debug) {
    log_info("Info: Drafting View Plane Origin : %g, %g, %g\n", o[0], o[1], o[2]);
    log_info("Info: Drafting View Plane 1st Dir : %g, %g, %g\n", d1[0], d1[1], d1[2]);
    log_info("Info: Drafting View Plane 2nd Dir : %g, %g, %g\n", d2[0], d2[1], d2[2]);
    log_info("Info: Drafting View Plane Normal : %g, %g, %g\n", n[0], n[1], n[2]);
  }
  // The view is looked up by alias and plane together in the registry given by the caller. This
  // function makes no view, so one that is not registered yields no link.
  return find_fdt_view(&views, CATUnicodeString::from_utf8(alias), o, d1, d2, n);
}

// The aliases of the datums a stroked entity of a datum kind relates to,
// as "ASSOCIATIVE" texts.
void datum_associations(Fdt_walk& walk, void* annotation, int dim_type, const char* type_text, int id) {
  const int debug = walk.args->get_read_arg(arg_debug);
  const bool trace = (debug & annotation_debug) || (debug & datum_debug);
  const int utf8 = walk.args->get_read_arg(arg_utf8);
  // Writes the alias of one related feature onto the stroked entity and returns it for the trace.
  // A feature that is not a spec object gets no text and gives an empty string. A spec object with
  // an empty alias still has its text written, and only the trace line is left out.
  auto associate = [&](const CATBaseUnknown_var& feature) {
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(feature.get());
    if (!spec) return std::string();
    const std::string alias = alias_of(feature.get());
    VXC_add_text_attribute(walk.progress, 0, utf8, 0, walk.block->gco_data, id, "ASSOCIATIVE",
                           CATUnicodeString::from_utf8(alias));
    return alias;
  };
  // Three relations are followed, depending on the kind: a tolerance (dim_type 10) to the simple
  // datums of its reference frame, a target to its datum, and a simple datum to its targets. The
  // text written for a target is what fdt_datum_target_fixup later uses to find the datum's
  // entity.
  if (dim_type == 10) {
    if (CATVar<CATITPSReferenceFrame> frame = fdt_as<CATITPSReferenceFrame>(annotation); frame) {
      CATListValCATBaseUnknown_var datums;
      frame->GetDatums(datums);
      if (trace) log_info("Info: CATITPSReferenceFrame DatumList Count %d\n", datums.Size());
      // CATIA value lists count from 1 to Size() inclusive, so this loop and the one over targets
      // start at 1. The target trace prints i - 1 and so numbers from 0.
      for (int i = 1; i <= datums.Size(); ++i) {
        if (!fdt_as<CATITPSDatumSimple>(datums[i].get())) continue;
        const std::string alias = associate(datums[i]);
        if (trace && !alias.empty()) log_info("Info: Simple Datum - %s\n", alias.c_str());
      }
    }
  } else if (std::string(type_text) == "Datum Target") {
    if (CATVar<CATITPSDatumTarget> target = fdt_as<CATITPSDatumTarget>(annotation); target) {
      CATBaseUnknown_var datum;
      if (SUCCEEDED(target->GetDatum(datum)) && datum) {
        const std::string alias = associate(datum);
        if (trace && !alias.empty()) log_info("Info: Simple Datum - %s\n", alias.c_str());
      }
    }
  } else if (std::string(type_text) == "Simple datum") {
    if (CATVar<CATITPSDatumSimple> datum = fdt_as<CATITPSDatumSimple>(annotation); datum) {
      CATListValCATBaseUnknown_var targets;
      datum->GetTargets(targets);
      for (int i = 1; i <= targets.Size(); ++i) {
        const std::string alias = associate(targets[i]);
        if (trace && !alias.empty()) log_info("Info: Datum Target[%d] - %s\n", i - 1, alias.c_str());
      }
    }
  }
}

// The value written is the id of `result` on both entities, so a mark found on `other` leads back
// to the entity that stands for the annotation. An `other` of -1, or one equal to `result`, gets
// no second mark.
void add_to_result(Fdt_walk& walk, int result, int other, const char* name) {
  VXC_add_integer_attribute(walk.progress, 0, walk.block->gco_data, result, name, result);
  if (other >= 0 && other != result)
    VXC_add_integer_attribute(walk.progress, 0, walk.block->gco_data, other, name, result);
}

}  // namespace

// The eight numbers are four corners as x, y pairs, and the box counts as degenerate only when all
// four coincide exactly. The all-zero array the type step starts with is degenerate, so extents
// nobody filled are caught. A flat box such as 0,0 5,0 5,0 0,0 is not, since one differing corner
// is enough.
bool fdt_extents_degenerate(const double e[8]) {
  return e[0] == e[2] && e[0] == e[4] && e[0] == e[6] && e[1] == e[3] && e[1] == e[5] && e[1] == e[7];
}

int fdt_add_dimension_entity(GCO_block_struct* block, DIMENSION2* record) {
  // A full block is grown before the slot reference is taken, so that the reference belongs to the
  // array in use afterwards. The new id is the entity count before the increment: with 40 entities
  // in the block the record lands in slot 40 and the count becomes 41.
  if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(1, block);
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', 'n');
  slot.relations = nullptr;
  slot.attributes = nullptr;
  // The slot holds the caller's pointer, not a copy, so the caller must not free the record after
  // this call.
  slot.entity = record;
  slot.he_id = 1;
  slot.tg_id = 0;
  // Counted in first: the block's attribute rows take only counted slots.
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

int place_stroked_annotation(Fdt_walk& walk, void* annotation, DIMENSION2* record, int colour, const double extents[8],
                             int view_id) {
  GCO_block_struct* block = walk.block;
  const int debug = walk.args->get_read_arg(arg_debug);
  // The entity has to exist first, because every attribute below is attached by its id. The id is
  // taken here and not earlier, since reading the strokes may itself have added entities to the
  // block.
  const int id = fdt_add_dimension_entity(block, record);
  add_colour_attribute(block->gco_data, id, 100, colour);
  for (int g = 0; g < record->ngraphics; ++g) {
    const Gco_dim_graphics* item = record->graphics[g];
    if (!item || item->sub_type != 4) continue;
    // A graphics item of sub type 4 may refer to a solid of its own. That solid gets the id of its
    // annotation only if the reference lies within the block and really is a GCO_FCETSOL, so an
    // unset or foreign id is passed over.
    const int solid = item->dim_graphics.dim_fsol;
    if (solid >= 0 && solid < block->num_ents && block->gco_data[solid].header &&
        block->gco_data[solid].header->entity_type == GCO_FCETSOL)
      VXC_add_integer_attribute(walk.progress, 0, block->gco_data, solid, "PARENT_PMI_ID", id);
  }
  add_tps_data_tag(*walk.args, static_cast<CATBaseUnknown*>(annotation), block, id);
  // Degenerate extents are reported and left off, but the annotation itself stays in the block and
  // is still linked to its view.
  if (fdt_extents_degenerate(extents)) {
    log_warning("Warn: Invalid bounding box data for Dimension GCO ID %d.\n", id);
    log_info("      Dimension may not display correctly.\n");
  } else {
    if (debug & annotation_debug)
      log_info("Dim Extents %g,%g %g,%g %g,%g %g,%g\n", extents[0], extents[1], extents[2], extents[3], extents[4],
               extents[5], extents[6], extents[7]);
    add_real_attribute(block, id, 444445, "DIM_EXTENTS", 8, extents);
  }
  // The link is written on both sides under the same name, the view naming the annotation and the
  // annotation naming the view. A view_id of -1, given when views are not read or none was found,
  // leaves both out.
  if (view_id >= 0) {
    if (debug & annotation_debug) log_info("Info: Adding to View %d\n", view_id);
    VXC_add_integer_attribute(walk.progress, 0, block->gco_data, view_id, "view_visible_pmi", id);
    VXC_add_integer_attribute(walk.progress, 0, block->gco_data, id, "view_visible_pmi", view_id);
  }
  if (debug & annotation_debug) log_info("Info: GCO ID %d\n", id);
  return id;
}

int VXC_RD_CATIA5_FDT_type(Fdt_walk& walk, annotation_placement_list& views, void* annotation, void*,
                           int identifier_count, const IID* const* identifiers) {
  catia5_read_args& args = *walk.args;
  const int debug = args.get_read_arg(arg_debug);
  // read_stroked decides which of the two ids becomes the result: 1 reads the stroked form only, 0
  // the semantic form only, and any other value tries both and prefers the stroked id when both
  // exist. If only the stroked one was made in that last case, the result is -1 although its
  // entity remains in the block.
  int result = -1, stroked = -1;
  int read_stroked = args.get_read_arg(arg_read_stroked);
  const int utf8_before = args.get_read_arg(arg_utf8);
  // The returned values are dropped on purpose. Taking them here empties what an earlier
  // annotation left behind, so that the same two calls at the end speak of this annotation alone.
  fdt_take_missing();
  fdt_take_omission();
  // A step that names the annotation as not written names it for good.
  const int named_before = account_not_written_count();
  // An annotation the PMI attribute map names is read semantic only, its
  // texts without UTF-8.
  bool mapped = false;
  if (walk.map_names && walk.map_names->Size() > 0) {
    const CATUnicodeString alias = CATUnicodeString::from_utf8(alias_of(annotation));
    if (fdt_as<CATISpecObject>(annotation) && walk.map_names->Locate(alias) > 0) mapped = true;
  }
  // Clearing UTF-8 in the shared arguments also reaches the readers called below, which look it up
  // there. The old value must be put back before the function returns, or every later annotation
  // would lose its stroked form. Any new early return has to do the same, and must also restore
  // the screen orientation.
  if (mapped) {
    read_stroked = 0;
    args.set_read_arg(arg_utf8, 0);
  }
  // Read after the map had its say, so a mapped annotation sees 0 here and skips the stroked
  // branch.
  const int utf8 = args.get_read_arg(arg_utf8);
  // Everything is read in 3D: an annotation facing the screen is turned
  // into its plane for the time of the step.
  CATBoolean parallel = 0, zoomable = 0;
  CATVar<CATITPSParallelOnScreen> screen = fdt_as<CATITPSParallelOnScreen>(annotation);
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(annotation);
  if (screen) {
    screen->IsParallelOnScreen(parallel);
    screen->IsZoomable(zoomable);
    // Only an annotation that really was parallel to the screen is changed, and the update makes
    // the new orientation take effect before anything is read. The flag also guards the restore
    // further down, where `screen` cannot be null because `parallel` can only be set through it.
    if (parallel) {
      screen->SetParallelOnScreen(0);
      if (spec) spec->Update();
    }
  }
  const int super = super_kind(annotation);
  const Stroked_kind kind = stroked_kind(walk.pmi_option, super, annotation);
  // The stroked form is read before the semantic one, so when both are made the stroked entity has
  // the lower id.
  if (read_stroked != 0 && utf8 && kind.dim_type >= 0) {
    if (debug & annotation_debug) {
      log_info("%-32s%s\n", "  SuperType:", super_kind_name(super));
      log_info("%-32s%s\n", "  Type:", kind.name);
    }
    DIMENSION2* record = create_dimension2(0);
    if (record) {
      record->dim_type = kind.dim_type;
      const int view_id = args.get_read_arg(arg_read_views) ? view_of(walk, views, annotation) : -1;
      double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      int colour = 0;
      const bool simple_datum = is(6, annotation) && is(60, annotation);
      // A return of 0 means the strokes were read, and the record then passes to the block through
      // place_stroked_annotation. On any other return it still belongs to this function and is
      // freed, so no empty entity is left behind.
      if (RD_annotation_rep_CATIA5(walk.progress, args, annotation, extents, walk.block, record, walk.block->num_ents,
                                   colour, simple_datum ? 1 : 0, kind.name, parallel) == 0) {
        stroked = place_stroked_annotation(walk, annotation, record, colour, extents, view_id);
        datum_associations(walk, annotation, kind.dim_type, kind.name, stroked);
      } else {
        free_dimension2(&record);
      }
    }
  }
  bool called = false;
  int semantic = -1;
  if (read_stroked != 1) {
    semantic = semantic_entity(walk, super, annotation, called);
    if (debug & annotation_debug) {
      log_info("%-32s%s\n", "  SuperType:", super_kind_name(super));
      log_info("%-32s%s\n", "  Type:", kind.name);
      static const char* const names[] = {"CATITPSToleranceZone",      "CATITPSDimensionLimits",
                                          "CATITPSMaterialCondition",  "CATITPSAssociatedRefFrame",
                                          "CATITPSReferenceFrame",     "CATITPSEnvelopCondition",
                                          "CATITPSCompositeTolerance", "CATITPSProjectedToleranceZone"};
      for (int i = 2; i < identifier_count; ++i) {
        const char* name = "Unknown";
        for (int t = 0; t < 8; ++t)
          if (VXC_read_fdt_cmp_guid_list_iid(100 + t, const_cast<const IID**>(identifiers), i) == 1) name = names[t];
        log_info("%-32s", i == 2 ? "  Semantic behavioral itfs:" : " ");
        log_info("%s\n", name);
      }
    }
    result = semantic;
  } else {
    result = stroked;
  }
  // With both forms present the semantic entity is hidden and marked as used by another, so the
  // annotation shows once. Each entity also names the other: with stroked 40 and semantic 41,
  // entity 40 gets SEMANTIC_PMI 41, entity 41 gets STROKED_PMI 40, and 40 is returned.
  if (read_stroked != 0 && utf8 && stroked >= 0 && semantic >= 0) {
    ENTITY_HEADER* header = walk.block->gco_data[semantic].header;
    if (header) {
      header->usage = 'g';
      header->visible = 'n';
    }
    VXC_add_integer_attribute(walk.progress, 0, walk.block->gco_data, stroked, "SEMANTIC_PMI", semantic);
    VXC_add_integer_attribute(walk.progress, 0, walk.block->gco_data, semantic, "STROKED_PMI", stroked);
    result = stroked;
  }
  // The document is put back as it was found whether or not an entity was made; only the mark
  // depends on a result. This must come after both readings, since they rely on the annotation
  // lying in its plane.
  if (parallel) {
    if (result >= 0) add_to_result(walk, result, stroked, "PMI_TEXT_PARALLELTOSCREEN");
    screen->SetParallelOnScreen(1);
    if (spec) spec->Update();
  }
  if (zoomable && result >= 0) add_to_result(walk, result, stroked, "PMI_TEXT_ZOOMABLE");
  if (mapped && utf8_before) args.set_read_arg(arg_utf8, utf8_before);
  // What no step could read yet is named, never dropped, and named once.
  const bool missing = fdt_take_missing();
  const std::string omission = fdt_take_omission();
  // A stroked entity stays in the block though no semantic one is linked
  // to it.
  const bool standing = result >= 0 || stroked >= 0 || account_not_written_count() > named_before;
  // At most one report is filed per annotation, and the order of the cases sets which. No known
  // kind comes first, because option_reading would otherwise suggest read_pmi for something that
  // option cannot read. A missing reader follows, then an option that is off, and last a reading
  // that made nothing.
  if (super == 0) {
    const std::string alias = alias_of(annotation);
    const std::string reason = "Warn: 3D annotation " + alias + " is of no annotation kind";
    log_warning("%s\n", reason.c_str());
    if (!standing) account_not_read("Annotations", alias.c_str(), reason.c_str());
  } else if (!standing && missing) {
    fdt_name_not_read(annotation, kind.name);
  } else if (const char* option = standing ? nullptr : option_reading(walk, super, annotation); option) {
    // The kind is asked for again with the PMI option forced on, because `kind` was found under
    // the real option and may only say "Unknown". A flatness passed over without a PMI level is
    // thus reported as "Flatness".
    fdt_name_left_out(annotation, stroked_kind(1, super, annotation).name, option);
  } else if (!standing) {
    name_unmade(annotation, stroked_kind(1, super, annotation).name, read_stroked, utf8, mapped,
                called && read_stroked != 1, omission);
  }
  return result;
}

void VXC_RD_CATIA5_FDT_component(Fdt_walk& walk, annotation_placement_list& views, void* annotation, int& count,
                                 int* result, int pass) {
  // Pass 0 counts every annotation before any filter. A later pass adds at most one per
  // annotation, so a result array sized by the first count has room for all the ids, and may end
  // up only partly filled.
  if (pass == 0) {
    ++count;
    return;
  }
  catia5_read_args& args = *walk.args;
  const int debug = args.get_read_arg(arg_debug);
  const int hidden = VXC_read_fdt_annotation_show_state(annotation) != 0;
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(annotation);
  const std::string type = spec ? spec->GetType().utf8() : std::string();
  const int fastjoint = args.get_read_arg(arg_fastjoint);
  // A hidden annotation is dropped unless hidden ones are wanted, captures are read (a capture may
  // show it), or it is a text and fastener labels are asked for. With a fastjoint value of 4 alone
  // a hidden text is still dropped, since only bit 2 lets it in.
  if (hidden && !(args.get_read_arg(arg_noshow) & 4) && !args.get_read_arg(arg_read_captures) &&
      !(type == "CATTPSText" && (fastjoint & fastjoint_label)))
    return;
  if ((debug & 4) && spec) {
    const std::string alias = alias_of(annotation), display = spec->GetDisplayName().utf8();
    log_info("Info: FTA Alias %-10s Display Name %-10s %s type %s super type %s\n", alias.c_str(), display.c_str(),
             spec->GetName().utf8().c_str(), type.c_str(), spec->GetSuperType().utf8().c_str());
    log_screen(" FTA Alias %-10s Display Name %-10s\n", alias.c_str(), display.c_str());
  }
  // Reference frames get no entity of their own; datum_associations reaches their datums from the
  // tolerance that uses them.
  if (type == "CATTPSReferenceFrame") return;
  const int id = VXC_RD_CATIA5_FDT_type_wrapper(walk, views, annotation);
  if (id == -1) return;
  // An annotation let through while hidden keeps its entity but is marked invisible, so it does
  // not appear merely because it was read.
  if (hidden && id >= 0 && walk.block->gco_data[id].header) walk.block->gco_data[id].header->visible = 'n';
  // Without a result array the call still creates the entity and counts it, but records no path
  // and runs no association or fix-up step.
  if (!result) {
    ++count;
    return;
  }
  if (id >= 0 && walk.path_list && spec) {
    CATUnicodeString path_name, alias_path;
    CATPathElement* path = nullptr;
    if (SUCCEEDED(get_path_element_names(spec.get(), path_name, alias_path, path)) && path) {
      add_path_element_entry(walk.path_list, path_name, alias_path, *path, id);
      // The path element comes back as an object this function must delete. The list entry is
      // therefore added first, while the element still exists.
      delete path;
    }
  }
  // `count` serves as the index here and grows only at the end of the function, so annotations
  // that were filtered out or made nothing leave no gaps in the array.
  result[count] = id;
  VXC_RD_CATIA5_FDT_associations_wrapper(walk, id, annotation);
  // The fix-ups come last because they work on texts the entity already carries, and each starts
  // from the annotation's type: targets are trimmed against their datum, and texts are handled as
  // fastener labels only when a fastjoint bit asks for it.
  if (type == "CATTPSTarget") fdt_datum_target_fixup(walk, id);
  if (type == "CATTPSText" && (fastjoint & (fastjoint_label | fastjoint_notext))) fdt_fastener_fixup(walk, id);
  ++count;
}

// ---------------------------------------------------------------- fix-ups

std::string trim_datum_pairs(const std::string& target, const std::string& datum) {
  auto split = [](const std::string& list) {
    std::vector<std::string> items;
    std::size_t at = 0;
    // The test allows `at` to equal the length, so a trailing comma yields an empty last item and
    // an empty list yields one empty item. The pair loops stop before an unpaired last item, so
    // neither case makes a pair.
    while (at <= list.size()) {
      const std::size_t comma = list.find(',', at);
      items.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return items;
  };
  const std::vector<std::string> t = split(target), d = split(datum);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) pairs.emplace_back(t[i], t[i + 1]);
  std::string out;
  for (const auto& pair : pairs) {
    bool removed = false;
    for (std::size_t i = 0; i + 1 < d.size() && !removed; i += 2)
      removed = d[i] == pair.first && d[i + 1] == pair.second;
    if (removed || (pair.first.empty() && pair.second.empty())) continue;
    if (!out.empty()) out += ",";
    out += pair.first + "," + pair.second;
  }
  // A last kind without a tag stays as it was.
  if (t.size() % 2 == 1 && !t.back().empty()) out += (out.empty() ? "" : ",") + t.back();
  return out;
}

std::vector<std::pair<std::string, std::string>> fastener_label_parameters(const std::string& tag) {
  std::vector<std::pair<std::string, std::string>> parameters;
  // Parameters start after the first underscore, and whatever precedes it is ignored. From
  // "X_D:5_L:20.1" come the pairs D, 5 and L, 20. A tag without an underscore gives an empty list.
  std::size_t at = tag.find('_');
  while (at != std::string::npos) {
    const std::size_t start = at + 1;
    std::size_t end = tag.find('_', start);
    const std::size_t dot = tag.find('.', start);
    // A dot ends a segment only when no further underscore follows, so it cuts a suffix off the
    // last segment, while in an earlier segment it stays part of the value.
    if (end == std::string::npos) end = dot;
    const std::string segment = tag.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const std::size_t colon = segment.find(':'); colon != std::string::npos)
      parameters.emplace_back(segment.substr(0, colon), segment.substr(colon + 1));
    // The search goes on only from an underscore. Ending at a dot or at the end of the text
    // finishes the loop.
    at = (end != std::string::npos && tag[end] == '_') ? end : std::string::npos;
  }
  return parameters;
}

void fdt_datum_target_fixup(Fdt_walk& walk, int id) {
  GCO_block_struct* block = walk.block;
  HEntity_definition* slots = block->gco_data;
  // Only a stroked or semantic DIMENSION2 of the datum target type goes on; any other entity is
  // left as it is. The datum's name comes from the ASSOCIATIVE text, and without one there is
  // nothing to match.
  if (!slots[id].header || slots[id].header->entity_type != GCO_DIMENSION2) return;
  if (static_cast<DIMENSION2*>(slots[id].entity)->dim_type != 12) return;
  char* associative = VXC_get_text_attribute(slots, id, "ASSOCIATIVE");
  const std::string datum_name = associative ? associative : "";
  std::free(associative);
  if (datum_name.empty()) return;
  // Only entities from the owner up to the target itself are searched, so the datum must have been
  // read before its target. The first datum whose tag equals the name is used and ends the search.
  for (int i = walk.owner < 0 ? 0 : walk.owner; i < id; ++i) {
    if (!slots[i].header || slots[i].header->entity_type != GCO_DIMENSION2 || !slots[i].entity) continue;
    if (static_cast<DIMENSION2*>(slots[i].entity)->dim_type != 11) continue;
    CATUnicodeString tag;
    if (VXC_get_gco_data_tag(slots, i, tag) != 0 || tag.utf8() != datum_name) continue;
    char* datum_list = VXC_get_text_attribute(slots, i, "AT-TYPE");
    char* target_list = VXC_get_text_attribute(slots, id, "AT-TYPE");
    const std::string trimmed = trim_datum_pairs(target_list ? target_list : "", datum_list ? datum_list : "");
    std::free(datum_list);
    std::free(target_list);
    // Nothing left: the list goes (an empty text would leave the old one).
    if (trimmed.empty())
      delete_attribute_key(block, id, 8884);
    else
      VXC_add_text_attribute(walk.progress, 0, walk.args->get_read_arg(arg_utf8), 0, slots, id, "AT-TYPE",
                             CATUnicodeString::from_utf8(trimmed));
    return;
  }
}

void fdt_fastener_fixup(Fdt_walk& walk, int id) {
  GCO_block_struct* block = walk.block;
  HEntity_definition* slots = block->gco_data;
  const int fastjoint = walk.args->get_read_arg(arg_fastjoint);
  CATUnicodeString tag_text;
  VXC_get_gco_data_tag(slots, id, tag_text);
  char* list_text = VXC_get_text_attribute(slots, id, "AT-TYPE");
  const std::string list = list_text ? list_text : "";
  std::free(list_text);
  if (list.empty()) return;
  // The number after the first "FACE," is taken as the face's he_id; atoi stops at the next comma,
  // so "EDGE,3,FACE,12,FACE,15" gives 12. Later faces in the list are not looked at.
  const std::size_t face_at = list.find("FACE,");
  if (face_at == std::string::npos) {
    log_warning("Warn: Text not associated to FACE\n");
    return;
  }
  const int face_tag = std::atoi(list.c_str() + face_at + 5);
  int face = -1;
  // The tag is compared with he_id, not with the slot number, and the first slot that carries it
  // ends the search whatever its type. The type is checked afterwards, so a match on something
  // other than a face stops the fix-up with a warning.
  for (int i = 0; i < block->num_ents && face < 0; ++i)
    if (slots[i].he_id == face_tag) face = i;
  if (face < 0) {
    log_warning("Warn: Unable to located FACE tag %d\n", face_tag);
    return;
  }
  if (!slots[face].header || slots[face].header->entity_type != GCO_FACE || !slots[face].entity) {
    log_warning("Warn: FACE tag %d but gco id %d not a face\n", face_tag, face);
    return;
  }
  // From here the path leads from the face to its solid, and from the solid to the group named by
  // its PARENT_GROUP_ID. Each step is checked before the next, and a broken one ends the fix-up
  // with a warning and nothing changed.
  const int solid = static_cast<FACE*>(slots[face].entity)->solid;
  if (solid < 0 || solid > block->num_ents) {
    log_warning("Warn: Invalid SOLID id\n");
    return;
  }
  const int solid_type = slots[solid].header ? slots[solid].header->entity_type : 0;
  if (solid_type != GCO_BREPSOL && solid_type != GCO_OPENSOL) {
    log_warning("Warn: SOLID gco id %d not a solid\n", solid);
    return;
  }
  const int group = VXC_get_integer_attribute(slots, solid, "PARENT_GROUP_ID");
  if (group < 0 || group > block->num_ents) {
    log_warning("Warn: Invalid GROUP id\n");
    return;
  }
  if (!slots[group].header || slots[group].header->entity_type != GCO_GROUP) {
    log_warning("Warn: GROUP gco id %d not a group\n", group);
    return;
  }
  if (fastjoint & fastjoint_label)
    for (const auto& [name, value] : fastener_label_parameters(tag_text.utf8())) {
      VXC_add_text_attribute(walk.progress, 0, slots, group, "PARAMETER_NAME", name.c_str());
      VXC_add_text_attribute(walk.progress, 0, slots, group, "PARAMETER_VALUE", value.c_str());
    }
  // The text loses its he_id only once the whole path to a group has been found. A text not tied
  // to a face, or whose solid has no group, keeps its id.
  if (fastjoint & fastjoint_notext) slots[id].he_id = -1;
}
