// CATIA V4 models read inside the CATIA V5 read leg: a model as the input
// of cv5_gcv against the CATIA V4 program cvfil_gcv on the same model, and
// a model read as a product would refer to it (its own settings, kept from
// the rest of the run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/structure/catia4_models.h"
#include "catia5/utilities/v4_settings.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/stdout_capture.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The "List of gco entities" table of a run's screen.
std::string listing(const std::string& screen) {
  const std::size_t at = screen.find("List of gco entities");
  if (at == std::string::npos) return "";
  const std::size_t end = screen.find("\n  \n", at);
  return screen.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The entity types of a .gco file after its DESIGN, with each entity's
// usage (the slots written as type 0, which hold nothing, left out).
std::vector<std::pair<int, char>> types_of(const std::string& path) {
  std::vector<std::pair<int, char>> out;
  GCO_block_struct block{};
  if (load_gco_file(path.c_str(), &block) <= 0) return out;
  for (int i = 0; i < block.num_ents; ++i)
    if (const ENTITY_HEADER* h = block.gco_data[i].header; h && h->entity_type != GCO_DESIGN && h->entity_type != 0)
      out.emplace_back(h->entity_type, h->usage);
  free_gco_block(&block);
  return out;
}

// A CATIA V4 model as the input of cv5_gcv gives the entities the CATIA V4
// program gives for it, with the same keywords and exit.
TEST(Catia4_input, Cv5GcvReadsTheModelAsCvfilGcvDoes) {
  struct Case {
    const char* model;
    std::vector<std::string> keywords;
  };
  const Case cases[] = {
      {"wireframe.model", {}},
      {"solids.model", {"pdegen"}},
      {"drafting.model", {}},
      {"structure.model", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Temp_folder folder{"catia4_input"};
    const std::string model = data + "/catia4/" + c.model;
    Program_setup setup;
    setup.folder = folder.path();
    setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
    std::vector<Program_run> runs;
    for (const char* program : {CVFIL_GCV_PATH, CV5_GCV_PATH}) {
      std::vector<std::string> argv = {program, model,
                                       folder.path(std::string(program) == CV5_GCV_PATH ? "v5.gcv" : "v4.gcv"),
                                       "ascii"};
      argv.insert(argv.end(), c.keywords.begin(), c.keywords.end());
      runs.push_back(run_program(argv, setup));
    }
    EXPECT_EQ(runs[0].status, 0) << runs[0].out;
    EXPECT_EQ(runs[1].status, runs[0].status) << runs[1].out;
    ASSERT_FALSE(listing(runs[0].out).empty()) << runs[0].out;
    EXPECT_EQ(listing(runs[1].out), listing(runs[0].out)) << runs[1].out;
    const auto v4 = types_of(folder.path("v4.gcv"));
    EXPECT_FALSE(v4.empty());
    EXPECT_EQ(types_of(folder.path("v5.gcv")), v4);
  }
}

class Catia4_reference : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    reset_reader_state();
    args.set_default_read_args();
    for (int& l : reader_state.layer_mask) l = 1;
  }
  void TearDown() override {
    free_gco_block(&block);
    reset_run_state();
  }
  // The model read as a product's representation (parse 1) into a block
  // that holds a DESIGN; the progress text and screen kept.
  int read(const std::string& model) {
    const std::string path = folder.path("progress.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_NE(file, nullptr);
    std::FILE* before = replace_progress_stream(file);
    block.read_leg = 34;
    Stdout_capture screen;
    const std::string name = model[0] == '/' ? model : data + "/catia4/" + model;
    const int result = RD_catia4_model_CATIA5(file, args, 1, name.c_str(), &block);
    std::fflush(stdout);
    out = screen.text();
    replace_progress_stream(before);
    std::fclose(file);
    progress = read_whole_file(path);
    return result;
  }
  int count(int type) const {
    int n = 0;
    for (int i = 0; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == type) ++n;
    return n;
  }
  void v4_options(const std::string& lines) {
    const std::string file = folder.path("v4.txt");
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(lines.c_str(), f);
    std::fclose(f);
    args.set_read_arg(34, file.c_str());
  }

  catia5_read_args args;
  GCO_block_struct block{};
  std::string progress, out;
  Temp_folder folder{"catia4_reference"};
};

// The entities of a referenced model follow the caller's; its DESIGN stays
// behind; an empty name reads nothing.
TEST_F(Catia4_reference, TheModelsEntitiesAreAppendedAfterTheCallers) {
  EXPECT_EQ(RD_catia4_model_CATIA5(nullptr, args, 1, "", &block), 1);
  EXPECT_EQ(block.num_ents, 0);
  ASSERT_EQ(read("wireframe.model"), 0) << progress;
  EXPECT_EQ(count(GCO_DESIGN), 0);
  EXPECT_EQ(count(GCO_POINT), 3);
  EXPECT_EQ(count(GCO_PLANE), 1);
  const int first = block.num_ents;
  ASSERT_EQ(read("wireframe.model"), 0);
  EXPECT_EQ(block.num_ents, 2 * first);
  EXPECT_EQ(reader_state.global_scale, 1.0);
}

// The keywords of a "v4_options" file and the reset hold for the model
// only: "read_pmi" turns the Text class on for it, "noshow" the hidden
// data; the run's masks and settings are as they were afterwards.
TEST_F(Catia4_reference, TheV4OptionsHoldForTheModelOnly) {
  for (int k = 1; k < MASK_CLASS_COUNT; ++k) entity_masks.classes[k] = k % 2;
  run_settings.catia4_reader.model = 7;
  run_settings.draft_selection = 2;
  const Entity_masks masks = entity_masks;
  const Run_settings settings = run_settings;
  const Progress_switches switches = progress_switches;
  ASSERT_EQ(read("wireframe.model"), 0) << progress;
  const int plain = block.num_ents;
  free_gco_block(&block);
  v4_options("read_pmi\nnoshow\nnoinfo\nmodel 1\n");
  ASSERT_EQ(read("wireframe.model"), 0) << progress;
  // The model's text is read with the Text class on.
  EXPECT_GT(block.num_ents, plain) << progress;
  for (int k = 0; k < MASK_CLASS_COUNT; ++k) EXPECT_EQ(entity_masks.classes[k], masks.classes[k]) << k;
  EXPECT_EQ(entity_masks.noshow, masks.noshow);
  EXPECT_TRUE(run_settings == settings);
  EXPECT_EQ(progress_switches.info, switches.info);
  EXPECT_EQ(run_settings.catia4_reader.model, 7);
}

// "debug" 33 lists the model's block and prints both block sizes on the
// screen channel; 1 alone prints neither.
TEST_F(Catia4_reference, DebugBitsListTheTemporaryBlock) {
  struct Case {
    int debug;
    bool listed;
  };
  for (const Case c : {Case{33, true}, Case{1, false}, Case{32, true}}) {
    SCOPED_TRACE(c.debug);
    free_gco_block(&block);
    args.set_read_arg(0, c.debug);
    ASSERT_EQ(read("wireframe.model"), 0);
    EXPECT_EQ(has(progress, "List of gco entities"), c.listed) << progress;
    const bool sizes = c.listed && (c.debug & 1);
    EXPECT_EQ(has(progress + out, "TMP GCO BLOCK num_ents"), sizes) << out;
    EXPECT_EQ(has(progress + out, "    GCO BLOCK num_ents 0"), sizes) << out;
  }
}

// A file that is not a CATIA V4 model reads nothing and leaves the block.
TEST_F(Catia4_reference, AFileThatIsNoModelGivesNothing) {
  const std::string path = folder.path("none.model");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a model\n", f);
  std::fclose(f);
  EXPECT_EQ(RD_catia4_model_CATIA5(nullptr, args, 1, path.c_str(), &block), 2);
  EXPECT_EQ(block.num_ents, 0);
}

// A model read in a CATIA V5 read of other units than millimetres ("scale_units"
// 25.4) is brought to them: its lengths divided by 25.4, the read's
// length scale as it was afterwards.
TEST_F(Catia4_reference, AModelInAReadOfInchesIsScaledToInches) {
  ASSERT_EQ(read("wireframe.model"), 0);
  std::vector<POINT> mm;
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_POINT)
      mm.push_back(*static_cast<const POINT*>(block.gco_data[i].entity));
  free_gco_block(&block);
  reader_state.global_scale = 25.4;
  ASSERT_EQ(read("wireframe.model"), 0);
  EXPECT_TRUE(has(progress, "Info: Adjusting units 25.4\n")) << progress;
  EXPECT_EQ(reader_state.global_scale, 25.4);
  std::vector<POINT> inches;
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_POINT)
      inches.push_back(*static_cast<const POINT*>(block.gco_data[i].entity));
  ASSERT_EQ(inches.size(), mm.size());
  ASSERT_FALSE(mm.empty());
  bool moved = false;
  for (std::size_t k = 0; k < mm.size(); ++k) {
    EXPECT_NEAR(inches[k].x, mm[k].x / 25.4, 1e-9);
    EXPECT_NEAR(inches[k].y, mm[k].y / 25.4, 1e-9);
    EXPECT_NEAR(inches[k].z, mm[k].z / 25.4, 1e-9);
    if (std::fabs(mm[k].x) + std::fabs(mm[k].y) + std::fabs(mm[k].z) > 1e-6) moved = true;
  }
  EXPECT_TRUE(moved);
}

// A model in inches read in a read of millimetres has its lengths brought
// to millimetres; read in a read of inches it keeps them (its lengths are
// inches already); the read's length scale is as it was afterwards.
TEST_F(Catia4_reference, AModelInInchesIsBroughtToTheReadsUnits) {
  c4test::Model_builder model(c4test::Form::aix, "inch part");
  model.set_units(25.4);
  model.add_point(1.0, 2.5, -3.25);
  c4test::File_builder file;
  file.add(model);
  const std::string path = folder.path("inch.model");
  ASSERT_TRUE(c4test::write_file(path, file.build()));
  struct Case {
    double read_scale;  // millimetres per unit of the CATIA V5 read
    double factor;      // the point's lengths over the model's
  };
  for (const Case c : {Case{1.0, 25.4}, Case{25.4, 1.0}}) {
    SCOPED_TRACE(c.read_scale);
    free_gco_block(&block);
    reader_state.global_scale = c.read_scale;
    ASSERT_EQ(read(path), 0) << progress;
    EXPECT_TRUE(has(progress, "Info: Adjusting units 25.4\n")) << progress;
    EXPECT_EQ(reader_state.global_scale, c.read_scale);
    std::vector<POINT> points;
    for (int i = 0; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_POINT)
        points.push_back(*static_cast<const POINT*>(block.gco_data[i].entity));
    ASSERT_EQ(points.size(), 1u) << progress;
    EXPECT_NEAR(points[0].x, 1.0 * c.factor, 1e-9);
    EXPECT_NEAR(points[0].y, 2.5 * c.factor, 1e-9);
    EXPECT_NEAR(points[0].z, -3.25 * c.factor, 1e-9);
  }
}

// The input's read (parse 0) keeps the front end's settings and takes the
// CATIA V4 search path it handed over as the reader's; a referenced
// model's (parse 1) does not.
TEST_F(Catia4_reference, TheInputsReadTakesTheHandedOverSearchPath) {
  const std::string model = data + "/catia4/wireframe.model";
  for (const int parse : {0, 1}) {
    SCOPED_TRACE(parse);
    reset_run_state();
    run_settings.search_path.clear();
    v4_settings.search_path = folder.path();
    GCO_block_struct read_block{};
    read_catia4_file(nullptr, model.c_str(), 0, nullptr, parse, 0, 0, &read_block);
    EXPECT_GT(read_block.num_ents, 1);
    EXPECT_EQ(read_block.read_leg, 1);
    EXPECT_EQ(run_settings.search_path, parse == 0 ? folder.path() : std::string());
    free_gco_block(&read_block);
  }
  v4_settings.search_path.clear();
}

}  // namespace
