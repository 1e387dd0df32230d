#include "tests/nx_write/framed_text_fixture.h"

#include <cstring>

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/support/dimension2_builder.h"

void Framed_text_test::SetUp() {
  Nx_write_test::SetUp();
  for (const char* v :
       {"VX_UG_STEP_GAP_FIX", "VXL_LINE_SPACE_FAC", "VXL_NO_TXT_GAP_ADJUST", "VX_TFONT_FILE", "VX_TFONT_DIR",
        "VX_LINE_DEPTH_INCR", "VXL_DEBUG", "VX_FRAME_HT_FAC", "VX_SET_FRAME_FONT_TO_DEF"})
    env.unset(v);
  progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
  progress_switches.screen_print = 0;
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_PART_new(temp_path("framed.prt").c_str(), UF_PART_METRIC, &part), 0);
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  const Dim2_style style;
  mpr[44] = style.height;
  mpr[46] = style.inter_char_spacing / 1.333;
  mpr[47] = style.line_spacing / 1.5;
  char font_name[16] = {};
  std::strcpy(font_name, style.font_name);
  char nx_font[NX_FONT_NAME_SIZE] = {};
  mpi[88] = map_text_font_ug(style.font_id, font_name, nx_font);
  ASSERT_GT(mpi[88], 0);
  mpi[89] = 1;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
}

namespace {

std::string entries(const Gco_dim2_frame* f) {
  std::string s;
  for (int i = 0; i < f->ngraphics; ++i) s += (i ? "," : "") + std::to_string(f->graphics[i]);
  return s;
}

}  // namespace

std::string frame_markers(const DIMENSION2* dim) {
  std::string out;
  for (int t = 0; dim && t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    if (t) out += "; ";
    out += std::to_string(t);
    for (int k = 0; text && k < text->nstxt; ++k)
      if (text->stxt[k] && text->stxt[k]->frame) out += " s" + std::to_string(k) + "=" + entries(text->stxt[k]->frame);
    if (text && text->frame) out += " f=" + entries(text->frame);
  }
  return out;
}
