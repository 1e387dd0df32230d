// The entry of the PMI preparation and its preprocessing pass over a
// block; the repaired block through both .gco forms; the fixtures of
// tests/data/pmi.
#include "pmi/prep/pmi_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/pmi/pmi_test.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/stdout_capture.h"

namespace {

class PmiPass : public Pmi_test {
 protected:
  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = progress_text().find(text); at != std::string::npos;
         at = progress_text().find(text, at + 1))
      ++n;
    return n;
  }
};

TEST_F(PmiPass, RepairsCountedAndUnusableDimensionsInvalidated) {
  Test_block block;
  add_repair_fixtures(block);
  int mods = 0;
  {
    Stdout_capture quiet;
    mods = preprocess_dim2_entities(block.block());
  }
  EXPECT_EQ(mods, repair_fixture_mods) << progress_text();
  EXPECT_EQ(count(" mods made to dim2 id "), repair_fixture_reported);
  for (int id = 0; id < block.count(); ++id) {
    const bool invalid = std::find(repair_fixture_invalidated.begin(),
                                   repair_fixture_invalidated.end(),
                                   id) != repair_fixture_invalidated.end();
    EXPECT_EQ(block[id].he_id, invalid ? -1 : id) << id;
    if (invalid) {
      EXPECT_EQ(progress_text().find("mods made to dim2 id " + std::to_string(id) + "\n"),
                std::string::npos);
    }
  }
  // The placeholder is not looked at.
  EXPECT_EQ(count("INFO : Preprocessing dim2 id "), block.count() - 1);
  EXPECT_EQ(progress_text().find("Preprocessing dim2 id 8"), std::string::npos);
}

TEST_F(PmiPass, RenderedAndUnusedSlotsAreLeftAlone) {
  struct Case {
    const char* name;
    int dim_type;
    int sub_type;
    int he_id;
  } cases[] = {{"rendered_text", 23, 0, 0}, {"rendered_dimension", 24, 0, 0},
               {"marked_to_leave", 0, -2, 0}, {"rendered", 0, 99, 0},
               {"unused_slot", 0, 0, -1}};
  for (const Case& c : cases) {
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    free_symbols(d);
    d->dim_type = c.dim_type;
    d->sub_type = c.sub_type;
    Slot_spec spec;
    spec.he_id = c.he_id;
    block.add(GCO_DIMENSION2, d, spec);
    const std::size_t before = progress_text().size();
    // Neither checked nor dumped: nothing on any channel.
    EXPECT_EQ(preprocess_dim2_entities(block.block()), 0) << c.name;
    EXPECT_EQ(progress_text().substr(before), "") << c.name;
    EXPECT_EQ(d->nsymbols, 0) << c.name;
  }
}

TEST_F(PmiPass, PreprocessingLineNamesTheTag) {
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
  block.add_text(id, 1001, "TAG", "NOTE-7");
  progress_switches.debug = 0;
  preprocess_dim2_entities(block.block());
  progress_switches.debug = 1;
  preprocess_dim2_entities(block.block());
  EXPECT_NE(progress_text().find("INFO : Preprocessing dim2 id 0 'NOTE-7'\n"), std::string::npos)
      << progress_text();
  EXPECT_EQ(count("Preprocessing dim2 id 0"), 1);
  // The record is dumped on the info channel while the debug channel is on.
  EXPECT_NE(progress_text().find("GCO DIMENSION2 OBJECT STRUCTURE"), std::string::npos);
}

TEST_F(PmiPass, LowerAndUpperSubTextsBecomeRelative) {
  Test_block block;
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::note);
  d->text[0]->stxt[0]->origin_in_use = 2;
  d->text[0]->stxt[1]->origin_in_use = 3;
  const int id = add_dimension2(block, d);
  ASSERT_EQ(reset_stxt_origin_use(block.slots(), id), 0);
  EXPECT_EQ(d->text[0]->stxt[0]->origin_in_use, 0);
  EXPECT_EQ(d->text[0]->stxt[0]->nline, 1);
  EXPECT_EQ(d->text[0]->stxt[1]->origin_in_use, 0);
  EXPECT_EQ(d->text[0]->stxt[1]->nline, 3);
  EXPECT_EQ(d->text[0]->nlines, 3);
}

TEST_F(PmiPass, MixedFramesRebuiltBeforeTheCheck) {
  Test_block block;
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::note);
  d->text[0]->stxt[1]->frame = dim2_frame_of(0, 5.0);
  const int id = add_dimension2(block, d);
  {
    Stdout_capture quiet;
    preprocess_dim2_entities(block.block());
  }
  EXPECT_NE(progress_text().find("INFO : Creating 2 text from 2 stxt\n"), std::string::npos);
  EXPECT_EQ(dim_of(block, id)->ntext, 2);
}

TEST_F(PmiPass, EntryRunsThePassesOfItsSwitches) {
  struct Case {
    const char* name;
    int pp;
    int stroke;
    bool repaired;
    bool stroked;
  } cases[] = {{"preprocess", 1, 0, true, false},
               {"stroke", 0, 1, false, true},
               {"both", 1, 1, true, true}};
  for (const Case& c : cases) {
    run_settings.pp_pmi = c.pp;
    run_settings.stroke_pmi = c.stroke;
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::label);
    free_symbols(d);
    add_dimension2(block, d);
    const std::size_t before = progress_text().size();
    const std::string debug = temp_path(c.name);
    {
      Stdout_capture quiet;
      pp_and_stroke_gco_block(block.block(), debug.c_str());
    }
    const std::string written = progress_text().substr(before);
    EXPECT_EQ(written.find("mods made to dim2 id 0") != std::string::npos, c.repaired) << c.name;
    // The stroke pass renders the label: the repaired arrow is stroked
    // into lines, the rendered copy keeps no terminator symbols.
    EXPECT_EQ(dim_of(block, 0)->sub_type == 99, c.stroked) << c.name;
    if (!c.stroked) {
      EXPECT_EQ(dim_of(block, 0)->nsymbols, c.repaired ? 1 : 0) << c.name;
    }
    EXPECT_EQ(written.find("PMI stroking is not built"), std::string::npos) << c.name << written;
    EXPECT_EQ(std::filesystem::exists(debug + ".pp"), c.pp == 1) << c.name;
    EXPECT_EQ(std::filesystem::exists(debug + ".stroked"), c.stroke == 1) << c.name;
  }
}

TEST_F(PmiPass, DebugCopyLoadsAsTheRepairedBlock) {
  run_settings.pp_pmi = 1;
  Test_block block;
  add_repair_fixtures(block);
  const std::string debug = temp_path("model.gco");
  {
    Stdout_capture quiet;
    pp_and_stroke_gco_block(block.block(), debug.c_str());
  }
  Loaded_block loaded;
  int loaded_result = 0;
  {
    Stdout_capture quiet;
    loaded_result = load_gco_file((debug + ".pp").c_str(), loaded.block());
  }
  ASSERT_GE(loaded_result, 0);
  Differences differences;
  compare_blocks(*block.block(), *loaded.block(), differences);
  EXPECT_TRUE(differences.empty()) << differences.joined();
}

TEST_F(PmiPass, RepairedBlockRoundTripsInBothForms) {
  Test_block block;
  add_repair_fixtures(block);
  add_all_dimension2_shapes(block);
  {
    Stdout_capture quiet;
    preprocess_dim2_entities(block.block());
  }
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    GCO_block_struct loaded{};
    expect_block_reloads(*block.block(), form, temp_path("repaired.gco"), loaded);
    free_gco_block(&loaded);
  }
}

// The fixtures of tests/data/pmi are the builder's annotations in the ASCII
// form (GCV_UPDATE_GOLDEN writes them anew).
TEST_F(PmiPass, FixtureFilesAreTheBuildersAnnotations) {
  struct Fixture {
    const char* name;
    void (*build)(Test_block&);
  } fixtures[] = {{"dimensions.gco", add_all_dimension2_shapes}, {"repairs.gco", add_repair_fixtures}};
  for (const Fixture& f : fixtures) {
    Test_block block;
    f.build(block);
    const std::string path = temp_path(f.name);
    int put = 0;
    {
      Stdout_capture quiet;
      put = put_gco(path.c_str(), GCO_FORM_ASCII, block.slots(), block.count());
    }
    ASSERT_EQ(put, 0);
    expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/pmi/" + f.name, read_whole_file(path));
  }
}

}  // namespace
