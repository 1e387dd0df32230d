// The stroke pass: model dimensions replaced by their rendered copies, the
// fixtures of tests/data/pmi rendered, the debug copy, and what the pass
// leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_chars.h"
#include "pmi/prep/dim2_rotation.h"
#include "pmi/prep/pmi_entry.h"
#include "pmi/stroke/dim2_char_stroke.h"
#include "pmi/stroke/dim2_text_stroke.h"
#include "pmi/stroke/stroke_engine.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/pmi/stroke_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

int graphics_of_type(const DIMENSION2* d, int type) {
  int n = 0;
  for (int g = 0; g < d->ngraphics; ++g)
    if (d->graphics[g] && d->graphics[g]->type == type) ++n;
  return n;
}

DIMENSION2* dim_at(GCO_block_struct* b, int id) { return static_cast<DIMENSION2*>(b->gco_data[id].entity); }

bool origins_zero(const DIMENSION2* d) {
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* text = d->text[t];
    if (!text) continue;
    if (text->origin.x != 0.0 || text->origin.y != 0.0) return false;
    for (int k = 0; text->stxt && k < text->nstxt; ++k)
      if (text->stxt[k] && (text->stxt[k]->origin.x != 0.0 || text->stxt[k]->origin.y != 0.0)) return false;
  }
  return true;
}

}  // namespace

class Stroke_pass : public Stroke_test {};

TEST_F(Stroke_pass, FixturesAreRendered) {
  for (const char* name : {"dimensions.gco", "repairs.gco"}) {
    SCOPED_TRACE(name);
    GCO_block_struct block{};
    ASSERT_GE(load_gco_file((std::string(GCV_TEST_DATA_DIR) + "/pmi/" + name).c_str(), &block), 0);
    std::vector<int> stroked;
    for (int id = 0; id < block.num_ents; ++id) {
      const HEntity_definition& slot = block.gco_data[id];
      if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_DIMENSION2 || slot.header->realm != 'm')
        continue;
      const DIMENSION2* d = dim_at(&block, id);
      if (is_blank_rendered_dim2(d) || d->dim_type == 14) continue;
      if (d->ntext > 0 && d->text[0] && d->text[0]->nstxt > 0 && count_stxt_chars(id, d, 0, 0) > 0) stroked.push_back(id);
    }
    ASSERT_FALSE(stroked.empty());
    EXPECT_EQ(run_stroke_engine(&block), 1);
    for (int id : stroked) {
      const DIMENSION2* d = dim_at(&block, id);
      EXPECT_EQ(d->sub_type, 99) << id;
      EXPECT_GT(graphics_of_type(d, RENDERED_TEXT_GRAPHICS), 0) << id;
      EXPECT_TRUE(origins_zero(d)) << id;
    }
    EXPECT_EQ(stroke_font_state().nfonts, 0);
    free_gco_block(&block);
  }
}

TEST_F(Stroke_pass, EntryWritesTheStrokedCopyThatLoadsBack) {
  run_settings.stroke_pmi = 1;
  Test_block block;
  add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  const std::string debug = temp_path("model.gco");
  pp_and_stroke_gco_block(block.block(), debug.c_str());
  EXPECT_FALSE(std::filesystem::exists(debug + ".pp"));
  GCO_block_struct loaded{};
  ASSERT_GE(load_gco_file((debug + ".stroked").c_str(), &loaded), 0);
  ASSERT_EQ(loaded.num_ents, 1);
  const DIMENSION2* d = dim_at(&loaded, 0);
  EXPECT_EQ(d->sub_type, 99);
  EXPECT_GT(graphics_of_type(d, RENDERED_TEXT_GRAPHICS), 0);
  EXPECT_EQ(graphics_of_type(d, RENDERED_TEXT_GRAPHICS), graphics_of_type(dim_at(block.block(), 0), RENDERED_TEXT_GRAPHICS));
  free_gco_block(&loaded);
}

TEST_F(Stroke_pass, WhatThePassLeavesAlone) {
  struct Case {
    const char* what;
    int dim_type;
    char realm;
    bool blank_placeholder;
    int result;  // of the pass
    bool error_line;
  };
  const Case cases[] = {
      {"chamfer", 6, 'm', false, 1, true},
      {"drawing realm only", 0, 'd', false, 0, false},
      {"placeholder", 0, 'm', true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    d->dim_type = c.dim_type;
    if (c.blank_placeholder) {
      DIMENSION2* blank = nullptr;
      create_blank_rendered_dim2(&blank, d);
      free_dimension2(&d);
      d = blank;
    }
    const int id = add_dimension2(block, d);
    block[id].header->realm = c.realm;
    const int graphics = d->ngraphics;
    const int sub_type = d->sub_type;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(run_stroke_engine(block.block()), c.result);
    ASSERT_EQ(dim_at(block.block(), id), d);
    EXPECT_EQ(d->ngraphics, graphics);
    EXPECT_EQ(d->sub_type, sub_type);
    const std::string line = "INFO : Error stroking dim2 id " + std::to_string(id);
    EXPECT_EQ(progress_text().substr(before).find(line) != std::string::npos, c.error_line);
  }
}

TEST_F(Stroke_pass, TurnedDimensionIsStrokedUnturnedAndTurnedBack) {
  // A note at 30 degrees is stroked level and its strokes turned back: they
  // are the level note's strokes turned by 30 degrees.
  Test_block block;
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::note);
  const double a = 0.5235987755982988;
  for (int t = 0; t < d->ntext; ++t) d->text[t]->params.base_angle = a;
  const int id = add_dimension2(block, d);
  // The same note turned level beforehand, as the pass does.
  Test_block flat;
  DIMENSION2* f = build_dimension2_shape(Dim2_shape::note);
  for (int t = 0; t < f->ntext; ++t) f->text[t]->params.base_angle = a;
  ASSERT_EQ(rotate_dim2(f, -a), 1);
  const int fid = add_dimension2(flat, f);
  ASSERT_EQ(run_stroke_engine(block.block()), 1);
  ASSERT_EQ(run_stroke_engine(flat.block()), 1);
  const DIMENSION2* turned = dim_at(block.block(), id);
  const DIMENSION2* level = dim_at(flat.block(), fid);
  ASSERT_EQ(graphics_of_type(turned, RENDERED_TEXT_GRAPHICS), graphics_of_type(level, RENDERED_TEXT_GRAPHICS));
  ASSERT_GT(graphics_of_type(level, RENDERED_TEXT_GRAPHICS), 0);
  for (int g = 0; g < turned->ngraphics; ++g) {
    if (turned->graphics[g]->type != RENDERED_TEXT_GRAPHICS) continue;
    const Gco_xy p = turned->graphics[g]->dim_graphics.dim_line.start;
    // Turned back by -a, the point is the level note's.
    const Gco_xy q{p.x * std::cos(-a) - p.y * std::sin(-a), p.x * std::sin(-a) + p.y * std::cos(-a)};
    const Gco_xy r = level->graphics[g]->dim_graphics.dim_line.start;
    EXPECT_NEAR(q.x, r.x, 1e-6) << g;
    EXPECT_NEAR(q.y, r.y, 1e-6) << g;
  }
}

TEST_F(Stroke_pass, FittingIntoASuppliedFrameStopsAtItsNumberOfTries) {
  // A framed text far wider than the frame box it is given (a tall box, so
  // no bottom margin moves the text), with a fit factor of 0, never fits:
  // the fitting runs its number of tries, which VX_FIT_MAX_TRIES sets from
  // 1 to 5 (anything else gives 2).
  struct Case {
    const char* value;
    int tries;
  };
  const Case cases[] = {{nullptr, 2}, {"1", 1}, {"4", 4}, {"5", 5}, {"9", 2}, {"0", 2}, {"-3", 2}};
  set_env("VX_FRAME_FIT_FAC", "0");
  progress_switches.debug = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    set_env("VX_FIT_MAX_TRIES", c.value);
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::gdt_frame);
    const int id = add_dimension2(block, d);
    const Gco_xyz lo{0, -100, 0}, hi{0.5, 100, 0};
    ASSERT_EQ(put_frame_extent_attr(block.slots(), id, &lo, &hi), 0);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(run_stroke_engine(block.block()), 1);
    const std::string log = progress_text().substr(before);
    int last = 0;
    for (int n = 1; n <= 9; ++n)
      if (log.find("INFO : Stroked extents returned after " + std::to_string(n) + " tries") != std::string::npos) last = n;
    EXPECT_EQ(last, c.tries) << log;
    EXPECT_NE(log.find("INFO : Stopping fitting iteration after max (" + std::to_string(c.tries) + ") tries"),
              std::string::npos)
        << log;
  }
}
