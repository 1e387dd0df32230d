// The roughness step of the annotation reader: a surface roughness symbol
// becomes a DIMENSION2 of type 14 whose sub-type holds its obtention (units)
// and applicability (tens) and whose one text holds its seven fields.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int annotation_debug = 64;
// Size of the string array handed to the parameter reader; the loops that append the sub-texts and
// free the strings run over the same count.
constexpr int roughness_fields = 7;

// Sub-text of one field, absolute at the origin: UTF-8 bytes, or the GCO
// codes of the field's characters; empty without a field.
Gco_dim2_stxt* field_stxt(int utf8, void* roughness, const char* field, Gco_xy origin) {
  // A null field leaves `bytes` empty and takes the second branch even with UTF-8 on, so it still
  // yields a sub-text, one without characters, and the fields after it keep their places.
  const std::string bytes = field ? field : "";
  Gco_dim2_stxt* s = nullptr;
  if (utf8 && field) {
    s = fdt_utf8_stxt(bytes, 1);
  } else {
    s = create_dimension2_stxt(0);
    const int n = static_cast<int>(bytes.size());
    if (s && n > 0) {
      // One element more than the character count leaves room for a final 0.
      s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
      if (!s->string->gco_chars) {
        free_dimension2_stxt(&s);
        return nullptr;
      }
      // The symbol reader takes a mutable buffer, so the bytes are copied out of the const string
      // first.
      std::vector<char> characters(bytes.begin(), bytes.end());
      characters.push_back('\0');
      VXC_read_fdt_text_symbol(0, roughness, n, characters.data(), s->string->gco_chars);
      s->string->nchars = n;
    }
  }
  if (!s) return nullptr;
  s->nline = 1;
  s->origin_in_use = 1;
  s->origin = origin;
  return s;
}

}  // namespace

int VXC_RD_CATIA5_FDT_roughness_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                     void* annotation, void* roughness) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  const int debug = args.get_read_arg(arg_debug);
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  catia5_read_args* options = &args;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 14;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  int count = 0, obtention = 0, applicability = 0;
  VXC_read_fdt_roughness_parameter(utf8, roughness, 0, 0, &count, &obtention, nullptr);
  VXC_read_fdt_roughness_parameter(utf8, roughness, 1, 0, &count, &applicability, nullptr);
  // Obtention 2 with applicability 1 gives 12; the digits stay separable while the obtention is
  // below 10.
  record->sub_type = obtention + 10 * applicability;
  Gco_char_block2* text = create_dimension2_text(0);
  // Until the append succeeds the record does not hold the text, so this exit frees both; the
  // later failure exit frees the record alone.
  if (!text || !fdt_append_text(record, text)) {
    free_dimension2_text(&text);
    free_dimension2(&record);
    return -1;
  }
  text->nlines = 1;
  double x = 0, y = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  // Must run before the field loop, which adds the plane origin in `text->origin` to the position
  // of the sub-texts.
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  if (debug & annotation_debug) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", x, y, angle);
  // Degrees as read, with no text orientation: unlike the text steps.
  text->params.base_angle = angle;
  char* fields[roughness_fields] = {};
  VXC_read_fdt_roughness_parameter(utf8, roughness, 2, 0, &count, nullptr, fields);
  bool made = true;
  for (int i = 0; i < roughness_fields && made; ++i) {
    if (debug & annotation_debug) log_info("%-32s%s\n", "  Text Value:", fields[i] ? fields[i] : "");
    // All seven sub-texts get the same origin; their order in the block tells the fields apart.
    Gco_dim2_stxt* s = field_stxt(utf8, roughness, fields[i], {x + text->origin.x, y + text->origin.y});
    made = s && fdt_append_stxt(text, s);
    if (!made) free_dimension2_stxt(&s);
  }
  // The strings belong to this step and are freed before `made` is tested, so the failure exit
  // does not leak them. Null fields are harmless to free.
  for (char* field : fields) std::free(field);
  if (!made) {
    free_dimension2(&record);
    return -1;
  }
  // Properties are set sub-text by sub-text, so this has to follow the loop that appends them. The
  // null item stands for every text block of the record.
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}
