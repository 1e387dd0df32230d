#include "nx/writer/drafting/objects/font_file_ug.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/drafting/objects/dim2_notes_ug.h"
#include "nx/writer/services/text_capture.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

const int font_test_codes[FONT_TEST_CODE_COUNT] = {
    32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,
    54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,
    76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
    98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 130, 131, 132, 133, 137, 139, 150, 151, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 200};

namespace {

constexpr int dim_text = 9;
constexpr int nx_mapping_mode = 5;  // the font name is the NX font
constexpr int group_size = 10;
constexpr int most_characters = group_size;  // the longest text measured

// The code as %c shows it: itself when printable, else '?'.
int shown(int code) { return code >= 32 && code < 127 ? code : '?'; }

// The record measured in the entity's place: a text dimension of one
// block of one sub-text (height, width and spacing 1, no frame, graphics,
// symbols or datums) in the font; null without memory.
DIMENSION2* measuring_record(const char* font) {
  DIMENSION2* d = create_dimension2(0);
  if (!d) return nullptr;
  d->dim_type = dim_text;
  d->sub_type = 0;
  d->associative = 'n';
  d->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  Gco_char_block2* t = d->text ? create_dimension2_text(0) : nullptr;
  if (!t) {
    free_dimension2(&d);
    return nullptr;
  }
  d->text[0] = t;
  d->ntext = 1;
  t->nlines = 1;
  for (int k = 0; k < 3; ++k) t->orient[k][k] = 1;
  t->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  Gco_dim2_stxt* s = t->stxt ? create_dimension2_stxt(0) : nullptr;
  if (s) {
    t->stxt[0] = s;
    t->nstxt = 1;
    s->string->gco_chars = static_cast<int*>(gco_calloc(most_characters, sizeof(int)));
  }
  if (!s || !s->string->gco_chars) {
    free_dimension2(&d);
    return nullptr;
  }
  s->nline = 1;
  s->params.height = 1;
  s->params.width = 1;
  s->params.inter_char_spacing = 1;
  s->params.line_spacing = 1;
  std::snprintf(s->params.font_name, sizeof s->params.font_name, "%s", font);
  return d;
}

// The text of the note's first text item as its annotation data gives it;
// false when it cannot be read.
bool note_text(tag_t note, std::string& text) {
  const int mask[4] = {0, 0, 1, 0};
  int cycle = 0, data[10] = {}, type = 0, form = 0, segments = 0;
  double origin[2] = {}, angle = 0;
  tag_t annotation = note;
  if (report_uf_error("UF_DRF_ask_ann_data", UF_DRF_ask_ann_data(&annotation, mask, &cycle, data, &type, &form,
                                                                  &segments, origin, &angle)) != 0 ||
      cycle == 0 || type != UF_DRF_ann_text)
    return false;
  char line[256] = {};
  int length = 0;
  if (report_uf_error("uc5574", uc5574(1, data, line, static_cast<int>(sizeof line), &length)) != 0) return false;
  text.assign(line, static_cast<std::size_t>(length < 0 ? 0 : length));
  return true;
}

// One measuring: the entity as a note of the codes, its text read back and
// its drawn width.
struct Measurer {
  HEntity_definition* slots;
  int count;
  int gco_id;
  Gco_dim2_stxt* stxt;

  // false when the note was not made, its text not read or nothing of it
  // measured.
  bool measure(const int* codes, int n, double* width, std::string* text = nullptr) {
    stxt->string->nchars = n;
    for (int k = 0; k < n; ++k) stxt->string->gco_chars[k] = codes[k];
    tag_t note = NULL_TAG;
    if (create_dim2_note_ug(slots, count, gco_id, -1, note) != 0 || note == NULL_TAG) return false;
    std::string back;
    if (!note_text(note, back)) return false;
    if (text) *text = back;
    double w = -1;
    measure_draft_aid_text_width(note, &w);
    if (!(w >= 0)) return false;
    *width = w;
    return true;
  }
};

// The averages of the non-zero rows of the codes 33 to 125.
void default_row(const double table[256][3], double row[3]) {
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int c = 33; c <= 125; ++c) {
    if (table[c][0] == 0 && table[c][1] == 0 && table[c][2] == 0) continue;
    for (int k = 0; k < 3; ++k) sum[k] += table[c][k];
    ++n;
  }
  for (int k = 0; k < 3; ++k) row[k] = n ? sum[k] / n : 0;
}

void print_tables(const char* font, double table[256][3]) {
  log_info("Contents of file %s.txt\n", font);
  log_info(own_text, format_text_font_widths(table).c_str());
  log_info("End of file %s.txt\n", font);
  double average[3];
  default_row(table, average);
  for (int c = 127; c < 256; ++c)
    if (table[c][0] == 0 && table[c][1] == 0 && table[c][2] == 0)
      for (int k = 0; k < 3; ++k) table[c][k] = average[k];
  log_info("static double %s[][3] = {\n", font);
  for (int c = 0; c < 32; ++c) log_info("    {0.0,0.0,0.0},\n");
  for (int c = 32; c < 200; ++c) log_info("    {%.6f,%.6f,%.6f},\n", table[c][0], table[c][1], table[c][2]);
  log_info("  };\n");
}

// Each group of ten test codes as one note, its drawn width against the
// sum of the advances less the last character's gap (the table before the
// empty rows took the averages): false when a note failed.
bool check_groups(Measurer& m, const double rows[FONT_TEST_CODE_COUNT][3]) {
  for (int first = 0; first + group_size <= FONT_TEST_CODE_COUNT; first += group_size) {
    double width = 0;
    std::string text;
    if (!m.measure(font_test_codes + first, group_size, &width, &text)) {
      log_error("Error Creating UG 3D text entity for 10 char %d\n", first);
      return false;
    }
    double calced = 0;
    for (int k = first; k < first + group_size; ++k) calced += rows[k][0];
    calced -= rows[first + group_size - 1][1];
    log_info("Text %s length %f\n", text.c_str(), width);
    log_info("Text length measured %.4f, calced %.4f\n", width, calced);
  }
  return true;
}

int font_file(HEntity_definition* slots, int count, int gco_id, const char* font) {
  DIMENSION2* record = measuring_record(font);
  if (!record) {
    log_error("Error - no memory for the font measuring text of dimension %d\n", gco_id);
    return -1;
  }
  // The measuring text stands in the entity's place while it is measured.
  void* own = slots[gco_id].entity;
  slots[gco_id].entity = record;
  const int saved_mode = nx_write.read_leg;
  nx_write.read_leg = nx_mapping_mode;
  Gco_dim2_stxt* stxt = record->text[0]->stxt[0];
  Measurer m{slots, count, gco_id, stxt};

  // rows: advance, gap, spacing factor per test code; first_pair: the two
  // characters' width of the first pass.
  double rows[FONT_TEST_CODE_COUNT][3] = {};
  double first_pair[FONT_TEST_CODE_COUNT] = {};
  bool ok = true;
  for (int pass = 0; pass < 2 && ok; ++pass) {
    stxt->params.inter_char_spacing = 1 + pass;
    const double size = stxt->params.height, spacing = stxt->params.inter_char_spacing;
    for (int i = 0; i < FONT_TEST_CODE_COUNT && ok; ++i) {
      const int code = font_test_codes[i];
      const int pair[2] = {code, code};
      double one = 0, two = 0;
      if (!m.measure(pair, 1, &one)) {
        log_error("Error Creating UG 3D text entity for char %d\n", i);
        ok = false;
        break;
      }
      log_info("character %c(%d), size %f, spacing %f width %.4f, %.4f\n", shown(code), code, size, spacing, one,
               one / size);
      if (!m.measure(pair, 2, &two)) {
        log_error("Error Creating UG 3D text entity for 2 char %d\n", i);
        ok = false;
        break;
      }
      log_info("Character %c(%d), size %f, spacing %f width %.4f, %.4f\n", shown(code), code, size, spacing, two,
               two / size);
      if (pass == 0) {
        rows[i][0] = two - one;
        rows[i][1] = two - 2 * one;
        first_pair[i] = two;
      } else {
        rows[i][2] = two - first_pair[i];
      }
    }
  }
  if (ok) {
    double table[256][3] = {};
    for (int i = 0; i < FONT_TEST_CODE_COUNT; ++i)
      for (int k = 0; k < 3; ++k) table[font_test_codes[i]][k] = rows[i][k];
    print_tables(font, table);
    stxt->params.inter_char_spacing = 1;
    ok = check_groups(m, rows);
  }
  nx_write.read_leg = saved_mode;
  slots[gco_id].entity = own;
  free_dimension2(&record);
  return ok ? 0 : -1;
}

}  // namespace

int write_font_file(HEntity_definition* slots, int count, int gco_id) {
  if (!slots || gco_id < 0 || gco_id >= count || gco_slot_type(&slots[gco_id]) != GCO_DIMENSION2 ||
      !slots[gco_id].entity) {
    log_error("Error - Dimension %d does not have correct type\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  const char* font = os_getenv("VX_USE_FONT");
  if (!font) {
    // The run ends with nothing measured: a failure, not a completed mode.
    std::printf("VX_USE_FONT not defined\n");
    std::fflush(stdout);
    log_error("VX_USE_FONT not defined\n");
    run_error_flag = 1;
    return -1;
  }
  constexpr std::size_t name_size = sizeof(Gco_dim2_stxt_params::font_name);
  if (std::strlen(font) >= name_size) {
    // A shortened name would measure another font.
    log_error("Error - VX_USE_FONT '%s' is longer than a font name (%d characters)\n", font,
              static_cast<int>(name_size) - 1);
    run_error_flag = 1;
    return -1;
  }
  log_info("Font %s defined\n", font);
  if (font_file(slots, count, gco_id, font) != 0) {
    run_error_flag = 1;
    return -1;
  }
  return 0;
}
