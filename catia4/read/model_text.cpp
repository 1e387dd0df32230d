#include "catia4/read/model_text.h"
#include "catia4/file/visibility.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

constexpr int kMaxChars = 80;
constexpr int kMaxSubRecords = 64;

int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
int sbe16(const unsigned char* p) { return static_cast<int16_t>(be16(p)); }

// The items of one sub-record: offsets and lengths in bytes, walked by
// their own lengths, each bounded by the sub-record.
std::vector<std::pair<int, int>> items_of(const unsigned char* p, int bytes) {
  std::vector<std::pair<int, int>> items;
  int at = 0;
  while (at + 8 <= bytes) {
    const int length = be16(p + at + 2) * 8;
    if (length <= 0) break;
    items.push_back({at, at + length <= bytes ? length : bytes - at});
    at += length;
  }
  return items;
}

struct Sub_records {
  std::vector<unsigned char*> data;
  std::vector<int> bytes;
  ~Sub_records() {
    for (unsigned char* p : data) std::free(p);
  }
};

// Every kind-4 sub-record of the element (a point may carry an identifier
// block before its text).
void text_sub_records(int element, Sub_records& out) {
  const int record = record_of_element(element);
  if (record < 0) return;
  for (int k = 1; k <= kMaxSubRecords; ++k) {
    int bytes = 0, error = 0;
    unsigned char* p = read_element_words(record, 4, k, bytes, error);
    if (p == nullptr) break;
    out.data.push_back(p);
    out.bytes.push_back(bytes);
  }
}

bool looks_ebcdic(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] >= 0x80) return true;
  return false;
}

void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

bool unit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 1e-9)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}

}  // namespace

int count_model_texts(int model, int element) {
  (void)model;
  Sub_records subs;
  text_sub_records(element, subs);
  int n = 0;
  for (size_t s = 0; s < subs.data.size(); ++s) n += static_cast<int>(items_of(subs.data[s], subs.bytes[s]).size());
  return n;
}

int read_model_text_item(int model, int element, int i, Catia4_text_item& t) {
  (void)model;
  t = Catia4_text_item{};
  Sub_records subs;
  text_sub_records(element, subs);
  int index = 0;
  for (size_t s = 0; s < subs.data.size(); ++s) {
    for (const auto& [at, length] : items_of(subs.data[s], subs.bytes[s])) {
      if (++index != i) continue;
      const unsigned char* p = subs.data[s] + at;
      if (length < 40) return 1992;
      for (int k = 0; k < 3; ++k) t.position[k] = file_real_to_native(p + 8 + 8 * k);
      t.full_length = be16(p + 34);
      // The angle is the signed half of the word: the writer stores the
      // whole degrees as a 16-bit number after a zero half.
      t.angle = sbe16(p + 38);
      // The characters are bounded by the item.
      int n = t.full_length;
      if (n > length - 40) n = length - 40;
      if (n < 0) n = 0;
      if (n > kMaxChars) n = kMaxChars;
      t.length = n;
      std::memcpy(t.chars, p + 40, static_cast<size_t>(n));
      t.chars[n] = '\0';
      const int a = 40 + 8 * ((t.full_length + 7) / 8);
      if (a + 16 + 48 <= length) {
        const unsigned char* b = p + a;
        t.colour = (b[4] & 0x80) ? 0 : b[1] + 1;
        t.size = b[2] + 1;
        t.thickness = b[3] + 1;
        t.centred = b[4] & 1;
        t.fixed = b[6] & 1;
        t.shown = (b[6] >> 1) & 1;
        t.italic = b[7] == 1;
        unsigned char font[8];
        std::memcpy(font, b + 8, 8);
        if (model_form_is_mvs() && looks_ebcdic(font, 8)) ebcdic_ascii_convert(font, 8, EBCDIC_TO_ASCII);
        std::memcpy(t.font, font, 8);
        t.font[8] = '\0';
        for (int k = 0; k < 3; ++k) {
          t.base[k] = file_real_to_native(b + 16 + 8 * k);
          t.up[k] = file_real_to_native(b + 40 + 8 * k);
        }
      } else {
        t.colour = 0;
        t.size = 1;
        t.thickness = 1;
        t.centred = 1;
        t.shown = 1;
        std::strcpy(t.font, "CHR_DSUS");
        t.base[0] = 1;
        t.up[2] = 1;
      }
      return 0;
    }
  }
  return -1;
}

int read_model_text(int model, int element, int layer, int default_colour, int& ngco, HEntity_definition* slots,
                    int n_alloc, int type, int drawing_count, const int* drawings) {
  if (entity_masks.classes[MASK_TEXT] == 0) return 0;
  const int count = count_model_texts(model, element);
  for (int i = 1; i <= count && ngco < n_alloc; ++i) {
    Catia4_text_item t;
    if (read_model_text_item(model, element, i, t) != 0) break;
    if (run_settings.debug_level == 20) {
      log_debug("Debug: entity %d text %d\n", element, i);
      log_debug("Debug: number of chars %d\n", t.length);
    } else {
      log_info("Info: 3D txt: %s\n", reinterpret_cast<const char*>(t.chars));
      log_info("Info: 3D pos: %f %f %f\n", t.position[0], t.position[1], t.position[2]);
    }
    if (t.length == 0) continue;
    if (t.full_length > kMaxChars)
      log_warning("Warning: 3D text of catia id %d has %d characters: the first %d are kept\n", element,
                  t.full_length, kMaxChars);
    std::string font(t.font);
    while (!font.empty() && font.back() == ' ') font.pop_back();
    unsigned char chars[81];
    std::memcpy(chars, t.chars, static_cast<size_t>(t.length) + 1);
    char just = t.centred ? 'c' : 'l', vjust = 'b';
    if (font.rfind("KANK", 0) == 0 || font.rfind("KANJ", 0) == 0) {
      convert_v4_double_byte_text(chars, t.length);
    } else {
      if (font.rfind("$$OL", 0) == 0) {
        just = 'l';
        vjust = 'm';
      }
      if (model_form_is_mvs()) ebcdic_ascii_convert(chars, t.length, EBCDIC_TO_ASCII);
    }
    double B[3] = {t.base[0], t.base[1], t.base[2]}, U[3] = {t.up[0], t.up[1], t.up[2]}, N[3], U2[3];
    if (!unit(B)) continue;
    cross(B, U, N);
    if (!unit(N)) continue;
    cross(N, B, U2);
    DIMENSION2* dim = create_dimension2(-1);
    Gco_char_block2* text = dim ? create_dimension2_text(0) : nullptr;
    Gco_dim2_stxt* stxt = text ? create_dimension2_stxt(0) : nullptr;
    auto** texts = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    auto** stxts = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
    Gco_char_string* string = stxt ? stxt->string : nullptr;
    int* codes = static_cast<int*>(gco_calloc(static_cast<size_t>(t.length), sizeof(int)));
    ENTITY_HEADER* header =
        create_entity_header(600, GCO_DIMENSION2, layer, 'm', 'y', t.shown ? 'y' : 'n', 'n');
    if (!dim || !text || !stxt || !texts || !stxts || !string || !codes || !header) {
      gco_free(codes);
      gco_free(stxts);
      gco_free(texts);
      if (stxt) {
        gco_free(stxt->string);
        gco_free(stxt);
      }
      if (text) free_dimension2_text(&text);
      if (dim) free_dimension2(&dim);
      if (header) free_entity_header(&header);
      continue;
    }
    dim->dim_type = 9;
    text->text_type = 0;
    text->nlines = 1;
    text->params.justification = just;
    text->params.vjustification = vjust;
    text->params.proportional = t.fixed ? 'n' : 'y';
    text->params.base_angle = t.angle * 3.141592653589793 / 180;
    for (int r = 0; r < 3; ++r) {
      text->orient[r][0] = B[r];
      text->orient[r][1] = U2[r];
      text->orient[r][2] = N[r];
    }
    const double* P = t.position;
    text->origin = {P[0] * B[0] + P[1] * B[1] + P[2] * B[2], P[0] * U2[0] + P[1] * U2[1] + P[2] * U2[2],
                    P[0] * N[0] + P[1] * N[1] + P[2] * N[2]};
    stxt->nline = 1;
    stxt->origin_in_use = 0;
    stxt->params.height = t.size;
    stxt->params.width = t.size;
    stxt->params.line_spacing = 0;
    stxt->params.inter_char_spacing = 1.0;
    stxt->params.slant = t.italic ? 0.5235987755982988 : 0;
    int colour = default_colour;
    if (t.colour != 0) {
      colour = t.colour;
      get_cat_colour(model, colour);
    }
    stxt->params.colour = colour;
    stxt->params.font_id = -1;
    std::snprintf(stxt->params.font_name, sizeof stxt->params.font_name, "%s", font.c_str());
    stxt->params.text_density = 1;
    stxt->params.text_width = t.thickness;
    string->nchars = t.length;
    string->gco_chars = codes;
    const char* cs = reinterpret_cast<const char*>(chars);
    if (map_font_chars(FONT_MAP_CATIA_CHARSET, cs, t.length, 0, font.c_str(), codes) != 0 &&
        (font.size() <= 4 ||
         map_font_chars(FONT_MAP_CATIA_CHARSET, cs, t.length, 0, font.c_str() + 4, codes) != 0)) {
      log_warning("Warning: failed to translate font %s\n", font.c_str());
    }
    stxts[0] = stxt;
    text->nstxt = 1;
    text->stxt = stxts;
    texts[0] = text;
    dim->ntext = 1;
    dim->text = texts;
    HEntity_definition& s = slots[ngco];
    s.he_id = element;
    s.header = header;
    s.entity = dim;
    add_colour_attribute(slots, ngco, 100, colour);
    if (read_visibility_record(model, slots, ngco + 1, ngco, element, type, drawing_count, drawings) != 0) {
      // Kept without visibility attributes: the text itself is read.
    }
    ++ngco;
  }
  return 0;
}
