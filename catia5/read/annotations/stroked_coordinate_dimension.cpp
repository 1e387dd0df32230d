// Coordinate dimensions: the coordinates of a point shown as text, one
// line a coordinate, with a leader to the point.  Read without UTF-8 the
// entity is the annotation's stroked form; with UTF-8 it is built from the
// coordinate text, its place, orientation, text properties and leaders.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/annotation_data_tag.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/reader_state.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Slots read with get_read_arg: the first is a word tested bit by bit, the second both selects the
// way of reading (0 for the stroked form) and is handed on to the symbol reader as it is.
enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int annotation_debug = 64;

// The extents as the entity's "DIM_EXTENTS", or the warning of a box of
// one point.
void add_extents(GCO_block_struct* block, int id, const double extents[8], bool trace) {
  // The entity keeps its place in the block either way; a degenerate box costs it just this
  // attribute.
  if (fdt_extents_degenerate(extents)) {
    log_warning("Warn: Invalid bounding box data for Dimension GCO ID %d.\n", id);
    log_info("      Dimension may not display correctly.\n");
    return;
  }
  if (trace)
    log_info("Dim Extents %g,%g %g,%g %g,%g %g,%g\n", extents[0], extents[1], extents[2], extents[3], extents[4],
             extents[5], extents[6], extents[7]);
  // The eight reals are four x, y pairs, kept in the order in which the array holds them.
  add_real_attribute(block, id, 444445, "DIM_EXTENTS", 8, extents);
}

// The stroked form: the record the representation reader fills.
int plain_form(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, void* annotation, bool trace) {
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 8;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int colour = 0;
  // An annotation that shows nothing makes no entity (it is named by the
  // type step).
  if (RD_annotation_rep_CATIA5(progress, args, annotation, extents, block, record, block->num_ents, colour, 0,
                               "Coordinate Dimension", 0) != 0) {
    // Until the record is entered in the block it belongs to this function, so a failed reading
    // has to free it here.
    free_dimension2(&record);
    return -1;
  }
  // The id is the one given back here, not the num_ents passed to the reader above: that count
  // would be outdated if the reading had entered solids of its own in the block.
  const int id = fdt_add_dimension_entity(block, record);
  add_colour_attribute(block->gco_data, id, 100, colour);
  add_extents(block, id, extents, trace);
  if (trace) {
    log_info("Info: GCO ID %d\n", id);
    print_dimension2(record);
  }
  return id;
}

}  // namespace

int VXC_RD_CATIA5_FDT_coordinate_dimension(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                           void* annotation, void* typed) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  if (!block || !annotation) return -1;
  const bool trace = (args.get_read_arg(arg_debug) & annotation_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8);
  if (!utf8) return plain_form(progress, args, block, annotation, trace);
  catia5_read_args* options = &args;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->record_type = 37;
  record->dim_type = 8;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  char* value = nullptr;
  // The text comes back in a buffer this function must release with std::free, which happens on
  // both paths below. A null pointer and an empty string are treated alike: no entity is made.
  VXC_read_fdt_coordinate_dimension_text(typed, value, reader_state.read_model_scale);
  if (!value || !*value) {
    std::free(value);
    char reason[128];
    std::snprintf(reason, sizeof reason, "Warn: Omitting Coordinate Dimension GCO ID %d - No value found.\n",
                  block->num_ents);
    log_warning("%s", reason);
    // Named in the account rather than lost unseen.
    std::string name;
    if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
    account_not_read("Annotations", name.c_str(), "Warn: Omitting Coordinate Dimension - No value found.");
    free_dimension2(&record);
    return -1;
  }
  const std::string text(value);
  std::free(value);
  // Ownership moves up in steps: each piece is freed by itself until it is appended, and from then
  // on it goes with the piece that holds it. That is why the second failure below frees the block
  // text but no longer the sub-text.
  Gco_char_block2* block_text = create_dimension2_text(0);
  Gco_dim2_stxt* sub = create_dimension2_stxt(0);
  if (!block_text || !sub || !fdt_append_stxt(block_text, sub)) {
    free_dimension2_stxt(&sub);
    free_dimension2_text(&block_text);
    free_dimension2(&record);
    return -1;
  }
  if (!fdt_append_text(record, block_text)) {
    free_dimension2_text(&block_text);
    free_dimension2(&record);
    return -1;
  }
  block_text->nlines = 1;
  if (trace) log_info("%-32s%s\n", "  Text Value:", text.c_str());
  double x = 0, y = 0, angle = 0;
  // The position is relative to the origin of the annotation's plane, so the plane step must have
  // run before the sums below add block_text->origin. An x of 10 with a plane origin of 5 puts the
  // text at 15.
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, block_text);
  if (trace) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", x, y, angle);
  sub->nline = 1;
  sub->origin = {x + block_text->origin.x, y + block_text->origin.y};
  sub->origin_in_use = 1;
  // The extents get the same shift as the text, corner by corner, or the box would stay behind at
  // the unshifted place.
  for (int c = 0; c < 4; ++c) {
    extents[2 * c] += block_text->origin.x;
    extents[2 * c + 1] += block_text->origin.y;
  }
  // The angle arrives in degrees and is stored in radians, 90 becoming about 1.5708. An angle of
  // exactly 0 leaves the orientation as it was created.
  if (angle != 0) {
    block_text->text_orientation = 3;
    block_text->params.base_angle = angle * CATDegreeToRadian;
  }
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
  // This counts bytes, not characters. A UTF-8 character takes at least one byte, so one code slot
  // a byte, plus one, is enough for any text.
  const int count = static_cast<int>(text.size());
  auto* codes = static_cast<int*>(gco_calloc(static_cast<std::size_t>(count) + 1, sizeof(int)));
  if (codes) {
    // The symbol reader wants a writable buffer, so it gets a copy and the text stays as read.
    std::string characters = text;
    VXC_read_fdt_text_symbol(utf8, typed, count, characters.data(), codes);
    gco_free(sub->string->gco_chars);
    // The string takes over the codes, so its former array is freed first. If the allocation
    // failed, the sub-text keeps the string it was created with.
    sub->string->gco_chars = codes;
    sub->string->nchars = count;
  }
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  // The record is entered once text, placement and leaders are complete; from here it is no longer
  // freed by this function.
  const int id = fdt_add_dimension_entity(block, record);
  add_tps_data_tag(args, static_cast<CATBaseUnknown*>(typed), block, id);
  add_extents(block, id, extents, false);
  return id;
}
