// The chains of a start model copied into the models written from it: a
// start model made by the writer with two display standards on its set, a
// second view in its draft and a symbol chain; every one comes through,
// linked as the model read follows it, and the standards set the display
// of the model written.
#include <string>
#include <vector>

#include "catia4/write/records/colours.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/session/start_chains.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

using c4w::be16;
using c4w::be32;

// An element written straight into the streams: its entry of `links`
// extra link words, its ring links and a record of its identifier and
// further sub-record.
int put_element(int type, int subtype, const std::string& id, const std::vector<uint32_t>& links, int first,
                int second, const std::vector<unsigned char>& extra = {}) {
  Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(1);
  std::string t = id;
  t.resize(8, ' ');
  std::vector<unsigned char> text(t.begin(), t.end());
  to_output_characters(text.data(), text.size());
  add_sub_record(r, 1, text);
  if (!extra.empty()) {
    // The further record's sub-records as they stand (after its head).
    r.bytes.insert(r.bytes.end(), extra.begin() + 16, extra.end());
    r.sub_records += get_be16(extra.data() + 10);
  }
  finish_record(r);
  const int units = 5 + (static_cast<int>(links.size()) + 1) / 2;
  std::vector<unsigned char> e = begin_entry(units, type, subtype, static_cast<int>(r.bytes.size() / 8));
  e[12] = 0x67;
  e[14] = 2;
  put_be32(e.data() + 24, static_cast<uint32_t>(first));
  put_be32(e.data() + 28, static_cast<uint32_t>(second));
  put_be16(e.data() + 32, static_cast<unsigned>(links.size()));
  for (std::size_t k = 0; k < links.size(); ++k) put_be32(e.data() + 40 + 4 * k, links[k]);
  const int at = s.entry_position;
  EXPECT_EQ(write_record_and_entry(r.bytes, e), 0);
  return at;
}

class Start_chains_test : public Catia4_write_test {
 protected:
  // A start model of one point, made by the writer, with two standards on
  // its set (STDVOL EDGESHO 0, then STDFACE ISOSHO 1), a second view in
  // its draft and a symbol chain of one member.
  std::string make_start_model(bool mvs) {
    const std::string path = temp_path(mvs ? "start_mvs.model" : "start.model");
    reset_writer_state();
    Catia4_writer_state& s = writer_state();
    s.mvs_output = mvs ? 1 : 0;
    run_settings.catia4_writer.mvs = mvs ? 1 : 0;
    EXPECT_EQ(allocate_model_file("MODEL   ", path.c_str()), 0);
    Test_block b;
    c4w::add_design(b);
    double box[6];
    compute_model_extents(*b.block(), b.count(), box);
    reset_colour_table();
    EXPECT_EQ(open_model("START"), 0);
    int point = 0;
    EXPECT_EQ(create_point_element(1, 2, 3, point), 0);
    const int set = s.standard_positions[5], master = s.standard_positions[2];
    // The standards: A (and its member) then B; A follows the set, B the
    // master work space.
    const int a = s.entry_position, a1 = a + 6, bb = a1 + 5, b1 = bb + 6;
    const auto vol = c4w::standards_record({{"STDVOL", {{"EDGESHO", 'b', 0}, {"SAG", 'r', 12.5}}}}, mvs);
    const auto face = c4w::standards_record({{"STDFACE", {{"ISOSHO", 'b', 1}}}}, mvs);
    EXPECT_EQ(put_element(0, 30, "STD1", {0x7A000000u | uint32_t(set), uint32_t(bb)}, a1, a1), a);
    EXPECT_EQ(put_element(250, 0, "MEMBER1", {}, a, a, vol), a1);
    EXPECT_EQ(put_element(0, 30, "STD2", {0x7A000000u | uint32_t(a), uint32_t(master)}, b1, b1), bb);
    EXPECT_EQ(put_element(250, 0, "MEMBER2", {0x50000000u | uint32_t(b1)}, bb, bb, face), b1);
    uint32_t w = 0;
    EXPECT_EQ(read_model_word(STREAM_ENTRY, 2 * set + 10, w), 0);
    EXPECT_EQ(write_model_word(STREAM_ENTRY, 2 * set + 10, (w & 0xFF000000u) | uint32_t(a)), 0);
    EXPECT_EQ(read_model_word(STREAM_ENTRY, 2 * master + 9, w), 0);
    EXPECT_EQ(write_model_word(STREAM_ENTRY, 2 * master + 9, (w & 0xFF000000u) | uint32_t(bb)), 0);
    // The symbol chain: its head and one member in a ring.
    const int head = s.entry_position, symbol = head + 5;
    EXPECT_EQ(put_element(0, 38, "CH-SYMBD", {}, symbol, symbol), head);
    EXPECT_EQ(put_element(251, 1, "SYMBOL1", {}, head, head), symbol);
    // A second view in the draft's ring (the link pass rings it).
    EXPECT_EQ(append_to_chain_list(3, s.entry_position), 0);
    put_element(30, 0, "VIEW2", {}, 0, 0);
    EXPECT_EQ(close_model("START", 1), 0);
    close_start_part();
    return path;
  }
};

TEST_F(Start_chains_test, AWriterMadeStartModelsStandardsViewAndSymbolsComeThrough) {
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "MVS" : "AIX");
    const std::string start = make_start_model(mvs);
    reset_writer_state();
    c4rt::Options options;
    options.mvs = mvs;
    options.start_model = start;
    Test_block b;
    c4w::add_design(b);
    c4w::add_point(b, {4, 5, 6}, c4w::tagged("after the chains"));
    const std::vector<c4rt::Expectation> expected = c4rt::expectations(*b.block(), options);
    GCO_block_struct read{nullptr, 0, 0, 1};
    const std::string out = temp_path("from_start.model");
    ASSERT_EQ(c4rt::write_and_read(*b.block(), out, options, read), 0);
    for (const std::string& d : c4rt::compare(expected, *b.block(), read)) ADD_FAILURE() << d;
    free_gco_block(&read);
    close_start_part();
    // The standards read from the start model.
    const Visualisation_table& t = visualisation_table();
    EXPECT_EQ(t.values[VISU_VOL][VISU_EDGESHO], 0);
    EXPECT_EQ(t.reals[VISU_VOL][VISU_SAG], 12.5);
    EXPECT_EQ(t.values[VISU_FACE][VISU_ISOSHO], 1);
    // The copies in the model written, by kind.
    c4w::Model_file m;
    ASSERT_TRUE(m.load(out));
    std::vector<int> standards, members, heads, symbols, views;
    for (long at = 0; at + 40 <= m.entry_bytes;) {
      const int position = static_cast<int>(at / 8) + 1;
      const std::vector<unsigned char> e = m.entry(position);
      if (e.size() < 40 || be16(e.data()) == 0) break;
      const int type = e[4], subtype = e[5];
      if (type == 0 && subtype == 30) standards.push_back(position);
      if (type == 250 && subtype == 0) members.push_back(position);
      if (type == 0 && subtype == 38) heads.push_back(position);
      if (type == 251 && subtype == 1) symbols.push_back(position);
      if (type == 30 && subtype == 0) views.push_back(position);
      at += 8L * be16(e.data());
    }
    ASSERT_EQ(standards.size(), 2u);
    ASSERT_EQ(members.size(), 2u);
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(views.size(), 1u);
    // The set names the first standard, which names the second, which
    // names the master work space, whose first link names the second.
    const int set = 28, master = 11;
    auto link = [&](int position, int k) { return static_cast<int>(be32(m.entry(position).data() + 40 + 4 * k) & 0xFFFFFF); };
    EXPECT_EQ(link(set, 1), standards[0]);
    EXPECT_EQ(link(standards[0], 0), set);
    EXPECT_EQ(link(standards[0], 1), standards[1]);
    EXPECT_EQ(link(standards[1], 0), standards[0]);
    EXPECT_EQ(link(standards[1], 1), master);
    EXPECT_EQ(link(master, 0), standards[1]);
    // Each standard rings its member; the member's own link follows it.
    for (int k = 0; k < 2; ++k) {
      const std::vector<unsigned char> e = m.entry(standards[static_cast<std::size_t>(k)]);
      EXPECT_EQ(static_cast<int>(be32(e.data() + 28) & 0xFFFFFF), members[static_cast<std::size_t>(k)]);
      const std::vector<unsigned char> n = m.entry(members[static_cast<std::size_t>(k)]);
      EXPECT_EQ(static_cast<int>(be32(n.data() + 28) & 0xFFFFFF), standards[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(link(members[1], 0), members[1]);
    // The symbol chain's ring.
    EXPECT_EQ(static_cast<int>(be32(m.entry(heads[0]).data() + 28) & 0xFFFFFF), symbols[0]);
    EXPECT_EQ(static_cast<int>(be32(m.entry(symbols[0]).data() + 28) & 0xFFFFFF), heads[0]);
    reset_visualisation_table();
  }
}

// A copy that cannot join its element list (the list full, its storage
// unable to grow) fails its step before anything of it is written: no
// entry outside a ring the model read would refuse.
TEST_F(Start_chains_test, ACopyThatCannotJoinItsListFailsItsStep) {
  const std::string start = make_start_model(false);
  for (bool fault : {false, true}) {
    SCOPED_TRACE(fault ? "list cannot grow" : "list grows");
    reset_writer_state();
    settle_display_settings();
    ASSERT_EQ(open_start_part(start.c_str(), 0), 0);
    ASSERT_EQ(allocate_model_file("MODEL   ", temp_path("full_list.model").c_str()), 0);
    ASSERT_EQ(open_model("FULL"), 0);
    Catia4_writer_state& s = writer_state();
    // The symbol list filled to its capacity.
    Chain_list& symbols = s.lists[5];
    while (static_cast<std::size_t>(symbols.end + 1) < symbols.members.size()) ++symbols.end;
    const int end = symbols.end, entry = s.entry_position, data = s.data_position;
    const std::size_t capacity = symbols.members.size();
    if (fault) gco_alloc_fail_after(0, 1000);
    const int rc = copy_symbol_chain();
    gco_alloc_faults_off();
    if (fault) {
      EXPECT_EQ(rc, 4);
      EXPECT_EQ(s.entry_position, entry);
      EXPECT_EQ(s.data_position, data);
      EXPECT_EQ(symbols.end, end);
      EXPECT_EQ(symbols.members.size(), capacity);
    } else {
      // The head and its member copied, both in the grown list.
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(s.entry_position, entry + 10);
      EXPECT_EQ(symbols.end, end + 2);
      EXPECT_EQ(symbols.members[static_cast<std::size_t>(end + 1)], entry);
    }
    os_output_discard(&s.model_file);
    close_start_part();
  }
}

// The draft and set steps fail with a copy of theirs that cannot join its
// list: a view of the start model's draft (list 3), a standard on its set
// (list 6).  Without the fault both succeed.
TEST_F(Start_chains_test, ADraftOrStandardThatCannotBeCopiedFailsItsStep) {
  const std::string start = make_start_model(false);
  struct Step {
    const char* name;
    int (*run)();
    int list;
  };
  const Step steps[] = {{"drafts", copy_draft_chains, 3}, {"set and standards", copy_set_chain, 6}};
  for (const Step& step : steps)
    for (bool fault : {false, true}) {
      SCOPED_TRACE(std::string(step.name) + (fault ? ", list cannot grow" : ", list grows"));
      reset_writer_state();
      settle_display_settings();
      ASSERT_EQ(open_start_part(start.c_str(), 0), 0);
      ASSERT_EQ(allocate_model_file("MODEL   ", temp_path("full_list.model").c_str()), 0);
      ASSERT_EQ(open_model("FULL"), 0);
      reset_start_chains();
      Chain_list& list = writer_state().lists[step.list];
      while (static_cast<std::size_t>(list.end + 1) < list.members.size()) ++list.end;
      const int end = list.end;
      if (fault) gco_alloc_fail_after(0, 1000);
      const int rc = step.run();
      gco_alloc_faults_off();
      if (fault) {
        EXPECT_EQ(rc, 4);
      } else {
        EXPECT_EQ(rc, 0);
        EXPECT_GT(list.end, end);
      }
      os_output_discard(&writer_state().model_file);
      close_start_part();
    }
}

}  // namespace
