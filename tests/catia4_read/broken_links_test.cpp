// Models whose links lead the walks of the model read back to what they met
// before: the element walk ends at the element count bound and writes a run
// of identical error lines once with its count, and a draft that the Index
// block lists twice is read once.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using Bytes = std::vector<unsigned char>;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The number of each line "<prefix><digits><suffix>" of the text, in order.
std::vector<long> numbers_after(const std::string& text, const std::string& prefix, const std::string& suffix) {
  std::vector<long> found;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    size_t end = at + prefix.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at + prefix.size() && text.compare(end, suffix.size(), suffix) == 0)
      found.push_back(std::stol(text.substr(at + prefix.size(), end - at - prefix.size())));
  }
  return found;
}

// A good point, then `looped` points whose data cannot be read (one value
// where a point has three) and whose next pointers lead from each to the
// next and from the last back to the first, then a point the walk never
// reaches.  The handles of the looped points are handed out.
Bytes looped_points(Model_builder& m, int looped, std::vector<int>& loop) {
  m.add_point(1, 2, 3, "*GOOD");
  for (int i = 0; i < looped; ++i)
    loop.push_back(m.add_element(c4test::element(1, 0, {c4test::Sub_record{2, c4test::Payload().f64(1)}})));
  m.add_point(4, 5, 6, "*AFTER");
  Bytes b = c4test::File_builder().add(m).build();
  for (size_t i = 0; i < loop.size(); ++i) {
    const size_t entry = 80u * static_cast<size_t>(m.index_length_card()) + 8u * (m.entry_pointer(loop[i]) - 1);
    c4test::put_u32(b, entry + 28, static_cast<uint32_t>(m.entry_pointer(loop[(i + 1) % loop.size()])));
  }
  return b;
}

class Broken_links_test : public Catia4_model_file_test {
 protected:
  void SetUp() override {
    Catia4_model_file_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    run_settings.debug_level = 0;
    progress_switches.debug = 0;
    Catia4_model_file_test::TearDown();
  }
  // Writes the file and reads it whole into blocks_[0]: get_cat_gco's
  // result; the element count bound of the model in bound_.
  int read_file(const Bytes& bytes, const std::string& name) {
    const std::string path = temp_path(name);
    EXPECT_TRUE(c4test::write_file(path, bytes));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    bound_ = get_element_word_limit();
    blocks_[0] = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(blocks_[0]);
    finish_model_read(path.c_str());
    return r;
  }
  int bound_ = 0;
};

// The walk that meets an element again and again ends at the bound: a run
// of identical error lines is one line and its count, lines that alternate
// are each written, and the count of the entities sizes the block by the
// elements the bound allows, not by 50,000.
TEST_F(Broken_links_test, AWalkLedBackEndsAtTheBoundAndCountsRepeatedErrors) {
  struct Case {
    const char* what;
    int looped;
  } cases[] = {{"an element whose next pointer is its own entry", 1},
               {"two elements whose next pointers designate each other", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model_builder m(Form::aix);
    std::vector<int> loop;
    const Bytes bytes = looped_points(m, c.looped, loop);
    // The entity count is on the debug channel at level 5.
    run_settings.debug_level = 5;
    progress_switches.debug = 1;
    const size_t before = progress_text().size();
    ASSERT_EQ(read_file(bytes, "looped.model"), 0);
    const std::string log = progress_text().substr(before);
    ASSERT_GT(bound_, 0);
    EXPECT_EQ(occurrences(log, "point catia id " + std::to_string(m.data_pointer(0)) + " ident *GOOD"), 1u);
    EXPECT_EQ(occurrences(log, "Warning: element walk stopped after "), 1u) << log;
    const std::vector<long> counted = numbers_after(log, "Debug: count_model_entities ", "\n");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_LE(counted[0], bound_ + 1L);
    size_t written = 0;
    for (int element : loop) {
      const std::string line = "Error: for catia id " + std::to_string(m.data_pointer(element)) + " type 1";
      const size_t plain = occurrences(log, line + "\n");
      const std::vector<long> repeats = numbers_after(log, line + " (repeated ", " times)\n");
      written += plain;
      if (c.looped == 1) {
        EXPECT_EQ(plain, 1u) << log;
        ASSERT_EQ(repeats.size(), 1u) << log;
        EXPECT_GE(repeats[0], 1);
        EXPECT_LE(repeats[0] + 1, bound_ + 1L) << "no more visits than the bound allows";
      } else {
        EXPECT_GT(plain, 1u) << "lines between others are not repeats";
        EXPECT_TRUE(repeats.empty()) << log;
      }
    }
    EXPECT_LE(written, static_cast<size_t>(bound_) + 1);
    free_gco_block(&blocks_[0]);
  }
}

// A draft whose header the Index block lists a second time gives the same
// drawings as the model that lists it once.
TEST_F(Broken_links_test, ADraftListedTwiceIsReadOnce) {
  for (Form form : {Form::aix, Form::mvs}) {
    SCOPED_TRACE(form == Form::aix ? "aix" : "mvs");
    ASSERT_EQ(read_drafts(c4test::two_drafts(form, false), "once/drafts.model", blocks_[1]), 0);
    ASSERT_EQ(read_drafts(c4test::two_drafts(form, true), "twice/drafts.model", blocks_[2]), 0);
    int drawings = 0;
    for (int i = 0; i < blocks_[1].num_ents; ++i)
      drawings += blocks_[1].gco_data[i].header && blocks_[1].gco_data[i].header->entity_type == GCO_DRAWING;
    EXPECT_GE(drawings, 2) << "SHEET1 and SHEET2";
    Differences d;
    compare_blocks(blocks_[1], blocks_[2], d);
    EXPECT_TRUE(d.empty()) << d.joined();
    free_gco_block(&blocks_[1]);
    free_gco_block(&blocks_[2]);
    set_model_form_mvs(0);
  }
}

// The models of these cases as the fuzz targets' regression corpora hold
// them, written when GCV_CATIA4_READ_SEED_DIR names a folder.
TEST_F(Broken_links_test, WriteFuzzFindingsWhenAsked) {
  const char* dir = std::getenv("GCV_CATIA4_READ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "GCV_CATIA4_READ_SEED_DIR not set";
  Model_builder m(Form::aix);
  std::vector<int> loop;
  ASSERT_TRUE(c4test::write_file(std::string(dir) + "/finding_self_linked_element", looped_points(m, 1, loop)));
  ASSERT_TRUE(c4test::write_file(std::string(dir) + "/finding_workspace_listed_twice",
                                 c4test::File_builder().add(c4test::two_drafts(Form::aix, true)).build()));
}

}  // namespace
