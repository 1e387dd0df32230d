// A draft with version 3 and version 4 dimensions, a text with leader and a
// ring of parts, read with the model in both number forms and through both
// forms of the .gco file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "catia4/decode/masks.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_read/dim_v4_samples.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"

namespace {

using namespace c4test;

// The first slot that holds a DIMENSION2 under the given id, or -1. The header is tested before
// its type is read, so slots without a header are passed over. A caller must rule out -1 before
// using the result as an index.
int slot_of_id(const GCO_block_struct& b, int he_id) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].header->entity_type == GCO_DIMENSION2 && b.gco_data[i].he_id == he_id)
      return i;
  return -1;
}

// The comparison adds 0 or 1 per slot, and a slot without a header adds 0.
int count_of(const GCO_block_struct& b, int type) {
  int n = 0;
  for (int i = 0; i < b.num_ents; ++i) n += b.gco_data[i].header && b.gco_data[i].header->entity_type == type;
  return n;
}

class Dim_v4_model : public Catia4_model_file_test {
 protected:
  // Element ids from data_pointer, not builder handles, so they can be compared with he_id after
  // the builder has gone out of scope.
  struct Ids {
    int distance = 0, leader = 0, ring = 0;
  };
  // The drafting sample with the version 4 annotations on plane 2.
  int read(Form form, GCO_block_struct& block, Ids& ids) {
    Model_builder m = drafting_sample(form);
    // Plane 2 and layer 9 come back in the test as realm_id, picture_number and layer_number.
    const int distance = add_v4_distance(m, 2, 2, 9);
    const int leader = add_v4_leader_text(m, 2, 9);
    const int ring = add_v4_ring(m, 2, 9, 3);
    ids = Ids{m.data_pointer(distance), m.data_pointer(leader), m.data_pointer(ring)};
    // One directory per number form, so the two models can share a file name.
    const std::string dir = form == Form::aix ? "a" : "m";
    return read_drafts(m, dir + "/draft.model", block);
  }
};

TEST_F(Dim_v4_model, a_draft_with_version_3_and_version_4_dimensions) {
  open_progress();
  // Both blocks are searched with the ids of the first read; this holds because the two models are
  // built by the same steps. The second set is not looked at.
  Ids ids, mvs;
  ASSERT_EQ(read(Form::aix, blocks_[0], ids), 0) << progress_text();
  ASSERT_EQ(read(Form::mvs, blocks_[1], mvs), 0);
  // Copied after the second read, so the searches for messages below cover both number forms.
  const std::string progress = progress_text();
  for (const GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    // The arrow, the note and the three version 3 dimensions, then the
    // three version 4 annotations.
    EXPECT_EQ(count_of(*b, GCO_DIMENSION2), 8) << progress;
    for (int he : {ids.distance, ids.leader, ids.ring}) {
      const int s = slot_of_id(*b, he);
      ASSERT_GE(s, 0) << he << progress;
      const HEntity_definition& e = b->gco_data[s];
      EXPECT_EQ(e.header->realm, 'v');
      EXPECT_EQ(e.header->realm_id, 2);
      EXPECT_EQ(e.header->layer_number, 9);
      EXPECT_NE(e.attributes, nullptr) << "the colour attribute";
      EXPECT_EQ(static_cast<const DIMENSION2*>(e.entity)->picture_number, 2);
    }
    // The lookup can index directly here, because the loop above has already asserted that these
    // ids have a slot.
    const DIMENSION2* d = static_cast<const DIMENSION2*>(b->gco_data[slot_of_id(*b, ids.distance)].entity);
    EXPECT_EQ(d->dim_type, 0);
    EXPECT_EQ(d->sub_type, 5);
    ASSERT_NE(d->appearance, nullptr);
    EXPECT_EQ(d->nvals, 1);
    EXPECT_EQ(d->ntext, 1);
    // The dimension line and its two extension lines.
    EXPECT_EQ(d->ngraphics, 3);
    EXPECT_EQ(d->nsymbols, 2);
    const DIMENSION2* t = static_cast<const DIMENSION2*>(b->gco_data[slot_of_id(*b, ids.leader)].entity);
    EXPECT_EQ(t->dim_type, 9);
    EXPECT_EQ(t->appearance, nullptr);
    // Three segments from the first leader record and one from the second.
    EXPECT_EQ(t->ngraphics, 4);
    EXPECT_EQ(t->nsymbols, 0);
    const DIMENSION2* r = static_cast<const DIMENSION2*>(b->gco_data[slot_of_id(*b, ids.ring)].entity);
    // Three parts with three lines and two arrows apiece: 3 x 3 = 9 graphics and 3 x 2 = 6
    // symbols.
    EXPECT_EQ(r->ngraphics, 9);
    EXPECT_EQ(r->nsymbols, 6);
    EXPECT_EQ(r->ntext, 1) << "the ring's texts join in one item";
  }
  EXPECT_NE(progress.find("dimension2"), std::string::npos) << progress;
  EXPECT_EQ(progress.find("Error: for catia id"), std::string::npos) << progress;
  Differences forms;
  compare_blocks(blocks_[0], blocks_[1], forms);
  EXPECT_TRUE(forms.empty()) << forms.joined();
  // The block read from the first model is reloaded through the ASCII and then the binary file,
  // with blocks_[2] handed over both times for the reloaded copy.
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY})
    expect_block_reloads(blocks_[0], form, temp_path(form == GCO_FORM_ASCII ? "v4_a.gco" : "v4_b.gco"), blocks_[2]);
}

TEST_F(Dim_v4_model, the_xml_progress_file_of_the_read_is_well_formed) {
  // A non-zero status from the shell means the tool cannot be run, and the test is skipped rather
  // than failed.
  if (std::system("xmllint --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
  // The switches are set before open_progress, so that the progress file is XML from its first
  // line.
  progress_switches.xml = 1;
  progress_switches.screen_print = 0;
  progress_switches.debug = 1;
  open_progress();
  begin_read_leg_xml("CATIA V4", "1.0");
  // Every trace of the annotation readers, and their warnings.
  run_settings.debug_level = 10;
  Ids ids;
  EXPECT_EQ(read(Form::aix, blocks_[0], ids), 0);
  // Lowered again straight after the read, so the detailed traces stay inside the read leg.
  run_settings.debug_level = 0;
  // The leg is ended before the document. The text is then fetched and the file closed, and
  // xmllint runs last, on the finished file.
  end_read_leg_xml();
  close_progress_xml();
  const std::string text = progress_text();
  close_progress_file();
  EXPECT_NE(text.find("dimension type is distance"), std::string::npos) << text;
  EXPECT_NE(text.find("Symbol type arrow closed"), std::string::npos) << text;
  // The path is quoted for the shell, and a non-zero status from xmllint means the XML did not
  // parse.
  const std::string command = std::string("xmllint --noout '") + progress_file_path + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << text;
}

}  // namespace
