// The cvfil_gcv program run as a user runs it: the outcomes of the run
// sequence, and its .gco file loaded back equal to the block read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "catia4/reader/drafting/drafts_views.h"
#include "tests/support/catia4_drafting_builder.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class Cvfil_gcv_test : public Gcv_test {
 protected:
  // Runs the program in the test's folder; its exit code.
  int run(const std::string& arguments) {
    const std::string command = "cd '" + temp_path("") + "' && '" CVFIL_GCV_PATH "' " + arguments + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) {
    std::ifstream in(temp_path(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string sample() const { return std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model"; }
};

TEST_F(Cvfil_gcv_test, a_model_becomes_a_gco_file_that_loads_back_equal) {
  for (const char* form : {"ascii", "binary"}) {
    SCOPED_TRACE(form);
    const std::string gco = std::string("out_") + form + ".gco";
    ASSERT_EQ(run("'" + sample() + "' " + gco + " " + form + " progress_file run.log"), 0) << file("out.txt");
    const std::string log = file("run.log");
    EXPECT_NE(log.find("CATIA->GCV returning completion code 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("conic catia id"), std::string::npos);

    GCO_block_struct loaded{nullptr, 0, 0, 0};
    ASSERT_EQ(load_gco_file(temp_path(gco).c_str(), &loaded), 12);

    // The same read in this process.
    reset_entity_masks(Translator_program::catia4_to_gco);
    reset_catia4_masks();
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, sample().c_str(), nullptr, 0), 0);
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(get_cat_gco(read), 0);
    finish_model_read(sample().c_str());
    set_model_form_mvs(0);
    // The DESIGN's file attributes are those of the run.
    free_attributes(&loaded.gco_data[0].attributes);
    free_attributes(&read.gco_data[0].attributes);
    Differences d;
    compare_blocks(read, loaded, d);
    EXPECT_TRUE(d.empty()) << d.joined();
    free_gco_block(&loaded);
    free_gco_block(&read);
  }
}

TEST_F(Cvfil_gcv_test, outcomes) {
  // A missing model: exit code 5, nothing written.
  EXPECT_EQ(run("nothing.model out.gco progress_file run.log"), 5);
  EXPECT_FALSE(std::ifstream(temp_path("out.gco")).good());
  // A file that is no CATIA model.
  std::ofstream(temp_path("text.model")) << "not a model\n";
  EXPECT_EQ(run("text.model out.gco progress_file run2.log"), 5);
  // A mask that leaves nothing to read: exit code 4.
  std::ofstream(temp_path("none.mask")) << "OFF ALL\n";
  EXPECT_EQ(run("'" + sample() + "' out.gco mask none.mask progress_file run3.log"), 4) << file("run3.log");
  EXPECT_FALSE(std::ifstream(temp_path("out.gco")).good());
  // A mask that keeps the lines only.
  std::ofstream(temp_path("lines.mask")) << "OFF ALL ENT\nON LIN\n";
  ASSERT_EQ(run("'" + sample() + "' lines.gco ascii mask lines.mask progress_file run4.log"), 0);
  GCO_block_struct loaded{nullptr, 0, 0, 0};
  ASSERT_EQ(load_gco_file(temp_path("lines.gco").c_str(), &loaded), 3);
  EXPECT_EQ(loaded.gco_data[1].header->entity_type, GCO_STRING);
  EXPECT_EQ(loaded.gco_data[2].header->entity_type, GCO_STRING);
  free_gco_block(&loaded);
  // "read_tag" without a mask file reads the named element alone.
  ASSERT_EQ(run("'" + sample() + "' tag.gco read_tag ORIGIN progress_file run5.log"), 0) << file("run5.log");
  ASSERT_EQ(load_gco_file(temp_path("tag.gco").c_str(), &loaded), 2);
  EXPECT_EQ(loaded.gco_data[1].header->entity_type, GCO_POINT);
  free_gco_block(&loaded);
}

TEST_F(Cvfil_gcv_test, drafts_are_translated_in_both_realm_modes) {
  const std::string model = temp_path("draft.model");
  ASSERT_TRUE(c4test::write_file(model, c4test::File_builder().add(c4test::drafting_sample(c4test::Form::mvs)).build()));
  std::ofstream(temp_path("drafts.mask")) << "ON DRAFT\n";
  for (const char* realm : {"dim_view_realm", "dim_draw_realm"}) {
    SCOPED_TRACE(realm);
    const std::string gco = std::string("draft_") + realm + ".gco";
    ASSERT_EQ(run("draft.model " + gco + " ascii mask drafts.mask " + realm + " progress_file run.log"), 0)
        << file("out.txt") << file("run.log");
    GCO_block_struct loaded{nullptr, 0, 0, 0};
    ASSERT_GT(load_gco_file(temp_path(gco).c_str(), &loaded), 0);

    // The same read in this process.
    reset_entity_masks(Translator_program::catia4_to_gco);
    reset_catia4_masks();
    reset_drawing_numbers();
    ASSERT_EQ(read_catia_mask_file(temp_path("drafts.mask").c_str()), 1);
    run_settings.catia4_reader.dim_view_realm = std::string(realm) == "dim_draw_realm" ? 0 : 231097;
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, model.c_str(), nullptr, 0), 0);
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(get_cat_gco(read), 0);
    finish_model_read(model.c_str());
    set_model_form_mvs(0);
    run_settings.catia4_reader.dim_view_realm = 231097;
    int drawings = 0, views = 0, dims = 0, in_drawing = 0;
    for (int i = 0; i < read.num_ents; ++i) {
      const ENTITY_HEADER* h = read.gco_data[i].header;
      if (!h) continue;
      drawings += h->entity_type == GCO_DRAWING;
      views += h->entity_type == GCO_VIEW;
      dims += h->entity_type == GCO_DIMENSION2;
      in_drawing += h->entity_type == GCO_DIMENSION2 && h->realm == 'd';
    }
    EXPECT_EQ(drawings, 3);
    EXPECT_EQ(views, 4);
    EXPECT_EQ(dims, 3) << "the arrow, the note and the distance";
    EXPECT_EQ(in_drawing, std::string(realm) == "dim_draw_realm" ? 2 : 0)
        << "the arrow and the distance move, the note stays";
    free_attributes(&loaded.gco_data[0].attributes);
    free_attributes(&read.gco_data[0].attributes);
    Differences d;
    compare_blocks(read, loaded, d);
    EXPECT_TRUE(d.empty()) << d.joined();
    free_gco_block(&loaded);
    free_gco_block(&read);
    reset_catia4_masks();
  }
}

}  // namespace
