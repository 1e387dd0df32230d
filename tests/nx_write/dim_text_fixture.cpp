/*
 * Builds dimension records from short specifications and prepares an NX part in which their texts
 * can be written under known settings. Records are made from the inside out: sub-texts go into
 * texts and texts into the dimension, and each level passes its pointers on to the next. SetUp
 * opens the progress output, starts a metric part and fixes font, size and spacing, so results do
 * not hang on the environment or on NX defaults. The progress helpers share a mark of what has
 * been read, which SetUp sets last so that its own output is left out.
 */
#include "tests/nx_write/dim_text_fixture.h"

#include <algorithm>
#include <cstring>

#include "gco/model/gco_alloc.h"

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/support/dimension2_builder.h"

Gco_dim2_stxt* make_stxt(const Stxt_spec& spec) {
  Dim2_style style;
  style.inter_char_spacing = 0;  // no gap codes
  style.height = style.width = spec.height;
  Gco_dim2_stxt* s = dim2_stxt_of(spec.chars, spec.nline, style);
  s->origin = {spec.x, spec.y};
  s->origin_in_use = spec.origin_in_use;
  s->params.font_id = spec.font_id;
  // A negative frame type means no frame. From 0 up the sub-text gets one, even if its graphics
  // count is 0.
  if (spec.frame_type >= 0) {
    s->frame = dim2_frame_of(spec.frame_type, 5.0);
    s->frame->ngraphics = spec.frame_graphics;
    // The array must have as many entries as ngraphics says. It comes from the GCO allocator, like
    // the rest of the record, and starts zero-filled.
    s->frame->graphics = static_cast<int*>(gco_calloc(static_cast<std::size_t>(spec.frame_graphics), sizeof(int)));
  }
  return s;
}

Gco_char_block2* make_text(const Text_spec& spec) {
  std::vector<Gco_dim2_stxt*> stxts;
  for (const Stxt_spec& s : spec.stxts) stxts.push_back(make_stxt(s));
  Gco_char_block2* t = dim2_text_of(spec.type, stxts, {spec.x, spec.y, 0});
  // Here the graphics count decides whether there is a frame, unlike in a sub-text, where the
  // frame type does. The frame is of type 0.
  if (spec.frame_graphics > 0) {
    t->frame = dim2_frame_of(0, 5.0);
    t->frame->ngraphics = spec.frame_graphics;
    t->frame->graphics = static_cast<int*>(gco_calloc(static_cast<std::size_t>(spec.frame_graphics), sizeof(int)));
  }
  return t;
}

DIMENSION2* make_dimension(const std::vector<Text_spec>& texts) {
  DIMENSION2* d = create_dimension2(0);
  d->record_type = 37;
  d->appearance = dim2_appearance();
  set_dim2_value(d, 25, 0, 0);
  for (const Text_spec& t : texts) add_dim2_text(d, make_text(t));
  return d;
}

// Puts a bar between rows, not after the last: "AB" and "CD" give "AB|CD", and a count of 0 gives
// an empty string. The rows must be NUL-terminated, which leaves room for 132 characters.
std::string joined_rows(const char (*rows)[133], int count) {
  std::string out;
  for (int r = 0; r < count; ++r) out += (r ? "|" : "") + std::string(rows[r]);
  return out;
}

void Dim_text_test::SetUp() {
  Nx_write_test::SetUp();
  for (const char* v : {"VX_UG_STEP_GAP_FIX", "VXL_LINE_SPACE_FAC", "VXL_APP_LINE_SPACE_FAC", "VXL_NO_TXT_GAP_ADJUST",
                        "VX_TFONT_FILE", "VX_LINE_DEPTH_INCR", "VXL_DEBUG", "VX_DEFAULT_FRAME_FONT_ID",
                        "VX_ALLOW_ANY_HGT_SUFFIX", "VXL_SUFFIX_1LINE_TOL_HGT", "VXL_SUFFIX_2LINE_TOL_HGT",
                        "VX_USE_ALL_MAIN_TEXT_WIDTH", "VXL_TOL_ADJUST_FAC", "VXL_TOL_TEXT_SIZE_FAC"})
    env.unset(v);
  progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
  progress_switches.screen_print = 0;
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_PART_new(temp_path("texts.prt").c_str(), UF_PART_METRIC, &part), 0);
  // Needs the open part. It also has to come before the preferences are read below, so that
  // writing them back keeps the font it sets.
  set_qzd(false);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpr[40] = mpr[44] = 3.0;  // size
  mpr[43] = mpr[47] = 1.0;  // line spacing 1.5 over 1.5
  mpi[86] = mpi[89] = 1;    // normal density
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  progress_seen = progress_text().size();
}

namespace {

// Falls back to font 1 if the mapping returns 0 or less, so callers always get a positive number.
int mapped_font(int font_id) {
  char font_name[16] = "Arial";
  char nx_font[NX_FONT_NAME_SIZE] = {};
  const int font = map_text_font_ug(font_id, font_name, nx_font);
  return font > 0 ? font : 1;
}

}  // namespace

void Dim_text_test::set_qzd(bool on) {
  // The flag is set first so that mapped_font below runs under the new setting.
  nx_write.qzd = on;
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpi[85] = mpi[88] = mapped_font(0);
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
}

std::string Dim_text_test::font_code(int font_id) { return "<F" + std::to_string(mapped_font(font_id)) + ">"; }

void Dim_text_test::TearDown() { Nx_write_test::TearDown(); }

// Returns what was written since the last call and moves the mark, so the same output is not
// returned twice. If the progress text has become shorter than the mark, std::min keeps substr
// from throwing and the result is empty.
std::string Dim_text_test::new_progress() {
  const std::string text = progress_text();
  const std::string added = text.substr(std::min(progress_seen, text.size()));
  progress_seen = text.size();
  return added;
}

std::vector<std::string> Dim_text_test::ignored_warnings(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = text.find("Warning "); at != std::string::npos; at = text.find("Warning ", at + 1)) {
    const std::size_t end = text.find('\n', at);
    // On a last line without a line break end is npos, and substr then simply takes the rest of
    // the text.
    std::string line = text.substr(at, end - at);
    // Lines may end in a carriage return before the line break. It is dropped so that tests can
    // compare whole lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("TEXT ignored") != std::string::npos) out.push_back(line);
  }
  return out;
}
