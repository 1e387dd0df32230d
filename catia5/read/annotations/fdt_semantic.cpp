// Text blocks, sub-text characters, dimension value texts and the closing
// sequence shared by the semantic per-kind steps.
#include "catia5/read/annotations/fdt_semantic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/annotations/annotation_data_tag.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/core/caa_base.h"
#include "runtime/core/progress.h"

namespace {

// Hands back the sub-text's string emptied, creating it when there is none, so a setter that then
// fails to allocate leaves an empty text rather than the old one. Null means that the string
// itself could not be made.
Gco_char_string* fresh_string(Gco_dim2_stxt* stxt) {
  if (!stxt->string) stxt->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  if (stxt->string) {
    gco_free(stxt->string->gco_chars);
    stxt->string->gco_chars = nullptr;
    stxt->string->nchars = 0;
  }
  return stxt->string;
}

constexpr double pi = 3.14159265358979323846;

std::string printed(double value, int precision) {
  char buffer[64];
  // The width of 0 adds no padding; 2.5 with precision 3 prints as "2.500".
  std::snprintf(buffer, sizeof buffer, "%*.*f", 0, precision, value);
  return buffer;
}

}  // namespace

void fdt_set_8bit_chars(Gco_dim2_stxt* stxt, const std::string& bytes) {
  Gco_char_string* s = stxt ? fresh_string(stxt) : nullptr;
  if (!s) return;
  s->gco_chars = static_cast<int*>(gco_calloc(bytes.size() + 1, sizeof(int)));
  if (!s->gco_chars) return;
  // The signed cast makes byte 0xB0 the code -80 whatever the platform's plain char is;
  // `fdt_stxt_bytes` casts it back to the same byte.
  for (std::size_t i = 0; i < bytes.size(); ++i) s->gco_chars[i] = static_cast<signed char>(bytes[i]);
  s->nchars = static_cast<int>(bytes.size());
}

void fdt_set_utf8_chars(Gco_dim2_stxt* stxt, const std::string& bytes) {
  Gco_char_string* s = stxt ? fresh_string(stxt) : nullptr;
  if (!s) return;
  // The font id is what marks the characters as packed bytes: `fdt_stxt_bytes` picks its way of
  // reading by it, so it must change together with the storage.
  stxt->params.font_id = -2;
  // Counted in ints though the bytes are packed, so the array is larger than the bytes and their
  // NUL need.
  s->gco_chars = static_cast<int*>(gco_calloc(bytes.size() + 1, sizeof(int)));
  if (!s->gco_chars) return;
  std::memcpy(s->gco_chars, bytes.data(), bytes.size());
  s->nchars = static_cast<int>(bytes.size());
}

void fdt_set_codes(Gco_dim2_stxt* stxt, const int* codes, int count) {
  Gco_char_string* s = stxt ? fresh_string(stxt) : nullptr;
  // The old characters are already gone when a negative count is turned away, so the sub-text ends
  // up empty.
  if (!s || count < 0) return;
  s->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(count) + 1, sizeof(int)));
  if (!s->gco_chars) return;
  for (int i = 0; i < count; ++i) s->gco_chars[i] = codes[i];
  s->nchars = count;
}

std::string fdt_stxt_bytes(const Gco_dim2_stxt* stxt) {
  if (!stxt || !stxt->string || !stxt->string->gco_chars) return {};
  const int n = stxt->string->nchars;
  // Here `nchars` counts bytes, not array elements: five bytes occupy the first two ints.
  if (stxt->params.font_id == -2) return std::string(reinterpret_cast<const char*>(stxt->string->gco_chars), n);
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>(stxt->string->gco_chars[i]);
  return out;
}

int add_dimension2_text(DIMENSION2* record, int& index, int text_type, const char* text, int utf8) {
  if (!text || !*text) {
    log_info("Info: Ignoring empty text string\n");
    // The caller has counted this slot in `ntext` beforehand, so the count is taken back. `index`
    // stays, and the next text goes into the same slot.
    --record->ntext;
    return -1;
  }
  Gco_char_block2* block = create_dimension2_text(0);
  if (!block) return -1;
  block->text_type = text_type;
  // Slot 0 serves as the model for the placement of later blocks; it may be empty, as when this
  // call fills it, and the new block then keeps its default placement.
  const Gco_char_block2* first = record->text && record->text[0] ? record->text[0] : nullptr;
  if (utf8 && first) {
    block->nlines = 1;
    // The whole origin: its z is the annotation plane's depth along its
    // normal, without which the text would stand in a parallel plane
    // through the model's origin.
    block->origin = first->origin;
    std::memcpy(block->orient, first->orient, sizeof block->orient);
  }
  block->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  Gco_dim2_stxt* stxt = block->stxt ? create_dimension2_stxt(0) : nullptr;
  if (stxt) {
    block->nstxt = 1;
    block->stxt[0] = stxt;
    stxt->nline = 1;
    // The sub-text origin is copied in both character forms, whereas the block's origin and
    // orientation are copied for UTF-8 alone.
    if (first && first->nstxt > 0 && first->stxt[0]) stxt->origin = first->stxt[0]->origin;
    stxt->origin_in_use = 1;
    if (utf8)
      fdt_set_utf8_chars(stxt, text);
    else
      fdt_set_8bit_chars(stxt, text);
  }
  record->text[index] = block;
  ++index;
  return 1;
}

int fdt_display_precision(double step, int unit) {
  // After this a missing step reads as one decimal: 10 × 0.1 is 1, so the result is 1.
  if (step <= 0.0) step = 0.1;
  long long power = 1;
  for (int n = 0; n <= 8; ++n, power *= 10) {
    // Step 0.01 matches at power 100 and gives 2. Step 0.05 passes 0.5 and 5 without meeting 1 and
    // falls to the default below. Step 1 matches at n = 0, which is no decimal count, and takes
    // the default too.
    if (static_cast<double>(power) * step == 1.0) {
      if (n > 0) return n;
      break;
    }
  }
  return unit == 10 ? 3 : 0;
}

Fdt_unit fdt_unit_of(int code, double model_scale) {
  // At model scale 1.0 lengths are taken as millimetres, so 50.8 becomes 2 with the inch factor.
  // At any other scale they are taken as inches, and 2 becomes 50.8 with the millimetre factor.
  const bool unit_scale = model_scale == 1.0;
  switch (code) {
    case 0: return {"MM", unit_scale ? 1.0 : 25.4, true};
    case 1: return {"IN", unit_scale ? 1.0 / 25.4 : 1.0, true};
    case 10:
    case 101:
    case 102: return {"DEGREES", 180.0 / pi, true};
    case 11: return {"RADIANS", 1.0, true};
    case 12: return {"GRADE", 1.0, true};
    default: return {};
  }
}

std::string fdt_trim_zeros(const std::string& text) {
  std::size_t at = text.rfind('.');
  if (at == std::string::npos) at = text.rfind(',');
  if (at == std::string::npos) return text;
  const std::size_t last = text.find_last_not_of('0');
  // "12.500" has its last other character at the 5 and becomes "12.5"; in "12.000" that character
  // is the separator itself, so the cut falls before it and leaves "12".
  if (last == at || last == std::string::npos || last < at) return text.substr(0, at);
  return text.substr(0, last + 1);
}

std::string fdt_with_separator(const std::string& text, char separator) {
  if (!separator) return text;
  std::string out = text;
  // One kind of mark is replaced per text: "1,5" with separator '.' becomes "1.5", but a comma
  // stays when the text also has a point.
  const char from = out.find('.') != std::string::npos ? '.' : ',';
  for (char& c : out)
    if (c == from) c = separator;
  return out;
}

std::string fdt_angle_text(double v, int form, int precision, const std::string& decimal, char separator) {
  static const std::string degree = "\xC2\xB0", minute = "'", second = "\"";
  // A negative angle shows its sign once; degrees, minutes and seconds come
  // from the absolute value.
  const std::string sign = v < 0 ? "-" : "";
  const double a = std::fabs(v);
  const double scale = std::pow(10.0, precision);
  if (form == 2) {
    // Rounding the total first lets a carry reach the degrees. 30.5083 at precision 1 is 1830.498
    // minutes, rounded to 1830.5, which splits into 30 degrees and 30.5 minutes.
    const double minutes = std::round(a * 60.0 * scale) / scale;
    const long long d = static_cast<long long>(minutes / 60.0);
    const double m = minutes - static_cast<double>(d) * 60.0;
    return sign + std::to_string(d) + degree + fdt_with_separator(printed(m, precision), separator) + minute;
  }
  if (form == 1) {
    // 12.345 at precision 0 is 44442 seconds: 12 degrees leave 1242, which is 20 minutes and 42
    // seconds.
    const double seconds = std::round(a * 3600.0 * scale) / scale;
    const long long d = static_cast<long long>(seconds / 3600.0);
    const double rest = seconds - static_cast<double>(d) * 3600.0;
    const long long m = static_cast<long long>(rest / 60.0);
    const double s = rest - static_cast<double>(m) * 60.0;
    return sign + std::to_string(d) + degree + std::to_string(m) + minute +
           fdt_with_separator(printed(s, precision), separator) + second;
  }
  // `sign` is not added here, because the decimal text comes from the caller and brings its own.
  return fdt_with_separator(decimal, separator) + degree;
}

int fdt_close_annotation(catia5_read_args& args, GCO_block_struct* block, void* tag_object, DIMENSION2* record,
                         const double extents[8], const char* extents_name, bool check_box) {
  // The entity comes first: the tag and the extents attribute are attached by its gco id.
  const int id = fdt_add_dimension_entity(block, record);
  add_tps_data_tag(args, static_cast<CATBaseUnknown*>(tag_object), block, id);
  // Without `check_box` even a box of one point is written. A refused box costs the entity its
  // extents attribute, not its place in the block.
  if (check_box && fdt_extents_degenerate(extents)) {
    log_warning("Warn: Invalid bounding box data for Dimension GCO ID %d.\n", id);
    log_info("      Dimension may not display correctly.\n");
  } else {
    add_real_attribute(block, id, 444445, extents_name, 8, extents);
  }
  return id;
}
