// A note object shown by a text, as one DIMENSION2 of dim_type 9: one text
// block whose sub-texts are the note's lines, cut at its line feeds or
// wrapped at its width, with its position, angle, text properties, leaders
// and extents.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_notes.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "frame/reports/entity_account.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Reads a note's text, cuts it into lines and stores them as the sub-texts of a single block in
// one record. The plane wrapper gives the block its frame, and the in-plane origin found there is
// later added to the extents and to the lines of a wrapped note. Text properties and leaders are
// read once the lines are in the record, which is then closed into the entity block.
enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int note_debug = 0x40;

}  // namespace

int VXC_RD_CATIA5_FDT_non_semantic_NOA_text(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                            int, void* annotation) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  catia5_read_args* options = &args;
  const bool utf8 = args.get_read_arg(arg_utf8) != 0;
  const bool trace = (args.get_read_arg(arg_debug) & note_debug) != 0;
  if (!fdt_as<CATITPSNoa>(annotation)) return -1;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  record->dim_type = 9;
  char* raw = nullptr;
  VXC_read_fdt_NOA_text(utf8 ? 1 : 0, annotation, raw);
  const std::string s = raw ? raw : "";
  std::free(raw);
  // An empty note hands its record over here, before a text block is made.
  if (s.empty()) return fdt_omit_empty_text(block, annotation, record);
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text || !fdt_append_text(record, text)) {
    free_dimension2_text(&text);
    free_dimension2(&record);
    return -1;
  }
  if (trace) log_info("%-32s%s\n", "  Text Value:", s.c_str());
  double x = 0, y = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  // Kept right after the plane is read, since both the wrapped lines and the extents are moved by
  // it.
  const double ox = text->origin.x, oy = text->origin.y;
  if (trace) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", x, y, angle);
  if (!(angle == 0.0)) {
    text->text_orientation = 3;
    // The annotation gives degrees and the record takes radians: 90 becomes about 1.5708.
    text->params.base_angle = angle * CATDegreeToRadian;
  }
  const std::vector<std::string> chars = fdt_note_characters(s, utf8);
  const int length = static_cast<int>(chars.size());
  const int c = fdt_wrap_count(VXC_read_fdt_text_wrapped(annotation), length);
  // A count of 1 or more wraps at that many characters; anything lower cuts at line feeds.
  const bool wrapped = c >= 1;
  const std::vector<std::string> lines = wrapped ? fdt_note_wrapped(chars, c, false) : fdt_note_unwrapped(chars, true);
  int nline = 0;
  for (const std::string& line : lines) {
    Gco_dim2_stxt* sub = fdt_note_stxt(line, ++nline, utf8, annotation);
    if (!sub || !fdt_append_stxt(text, sub)) {
      // The block did not take this line, so it is freed apart; the record already holds the
      // block.
      free_dimension2_stxt(&sub);
      free_dimension2(&record);
      return -1;
    }
    // Only wrapped lines are given a position here, the note's own plus the plane's origin: (5,2)
    // and (100,50) give (105,52).
    if (wrapped) sub->origin = {x + ox, y + oy};
    if (trace && !wrapped) log_info("%-32s%s\n", "  Text Value:", s.c_str());
  }
  text->nlines = text->nstxt;
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
  for (int k = 0; k < 4; ++k) {
    // Brings the four corners into the same coordinates as the text.
    extents[2 * k] += ox;
    extents[2 * k + 1] += oy;
  }
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}
