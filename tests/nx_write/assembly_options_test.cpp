// Assembly options of the NX write leg: "assy_close" closes each
// component part as soon as it is placed, VXL_ALLOC_FACTOR sizes the room
// made for the dittos a detail with geometry hands to its other users, and
// a sub-part gets the model views its detail holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/structure/geometry_nodes.h"
#include "nx/writer/structure/sub_parts.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// The sub-part list, the drafting state and the node counter are globals that outlive a test. They
// are reset both before and after each one, with the base fixture set up first and torn down last.
class Assembly_options : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    reset_sub_parts();
    nx_drafting = Nx_drafting_state{};
    nx_modified_geom_nodes = 0;
    // Kept so that TearDown can give later tests the level they had.
    saved_debug = progress_switches.debug;
    progress_switches.debug = 1;
    open_progress();
  }
  void TearDown() override {
    progress_switches.debug = saved_debug;
    nx_modified_geom_nodes = 0;
    nx_drafting = Nx_drafting_state{};
    reset_sub_parts();
    Nx_write_test::TearDown();
  }
  // Members are slot numbers of entities already in the block. A null name leaves the detail
  // untagged, which the allocation test uses since it writes no part files.
  int add_detail(Test_block& b, const std::vector<int>& members, const char* name) {
    const int d = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                        Slot_spec{0, 'm', 'g'});
    if (name) nxw::tag(b, d, name);
    return d;
  }
  std::size_t occurrences(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }
  int saved_debug = 0;
};

// The first nine numbers are the axes and the last three the translation, so shifted_t differs
// only by a move of 9 in z.
const double identity_t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const double shifted_t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 9};

TEST_F(Assembly_options, AssyCloseClosesEachComponentPartOnceItIsPlaced) {
  for (const int close : {0, 1}) {
    SCOPED_TRACE(close);
    // The list still holds the PIN entry of the round before, so it is emptied to make each round
    // start alike.
    reset_sub_parts();
    Scoped_env env;
    env.set("VXL_DEBUG", "1");
    run_settings.nx_writer.assy_close = close;
    Test_block b;
    nxw::add_design(b);
    const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
    const int d = add_detail(b, {p}, "PIN");
    b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
    b.add(GCO_DITTO, create_ditto(2710, d, 1.0, shifted_t));
    const std::string file = temp_path(close ? "closed.prt" : "open.prt");
    wr_gco_block_ug(file.c_str(), *b.block());
    run_settings.nx_writer.assy_close = 0;
    const std::string text = progress_text();
    const std::string pin = temp_path("PIN.prt");
    // One detail is placed by two dittos, so the part is closed twice, once per placement and not
    // once per file.
    EXPECT_EQ(occurrences(text, "<ASSY_INFO> - detail '" + pin + "' and any subcomponents closed OK\n"), close ? 2u : 0u)
        << text;
    EXPECT_EQ(occurrences(text, "<ASSY_INFO> - UF_PART_is_loaded returns 0\n"), close ? 2u : 0u);
    // Both components are there, opened again.
    ASSERT_EQ(UF_initialize(), 0);
    tag_t part = NULL_TAG;
    UF_PART_load_status_t load{};
    ASSERT_EQ(UF_PART_open(file.c_str(), &part, &load), 0);
    UF_PART_free_load_status(&load);
    int instances = 0;
    // Each call takes the instance found last and returns the next one. NULL_TAG both starts and
    // ends the walk.
    for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i))
      ++instances;
    EXPECT_EQ(instances, 2);
    UF_PART_close_all();
  }
}

struct Factor_case {
  const char* value;  // VXL_ALLOC_FACTOR (null: unset)
  int factor;         // the factor it counts as
};

// gtest finds this by name to print a parameter. Streaming a null char pointer is undefined, so
// the unset case needs a word of its own.
void PrintTo(const Factor_case& c, std::ostream* os) { *os << (c.value ? c.value : "unset"); }

class Alloc_factor_table : public Assembly_options, public ::testing::WithParamInterface<Factor_case> {};

TEST_P(Alloc_factor_table, RoomForTheCopiesOfTheMovedDittos) {
  const Factor_case& c = GetParam();
  Scoped_env env;
  env.assign("VXL_ALLOC_FACTOR", c.value);
  // Nine slots are exactly what the test fills: the design, two points, two details and four
  // dittos. The block is full before the pass, so copies can only go into newly made room.
  Test_block b(9);
  nxw::add_design(b);
  const int leaf_point = nxw::add_point(b, {0, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int leaf = add_detail(b, {leaf_point}, nullptr);
  const int c1 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, identity_t), Slot_spec{0, 'm', 'g'});
  const int c2 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, shifted_t), Slot_spec{0, 'm', 'g'});
  const int own_point = nxw::add_point(b, {5, 5, 5}, Slot_spec{0, 'm', 'g'});
  const int d = add_detail(b, {own_point, c1, c2}, nullptr);
  const int p = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, shifted_t));
  ASSERT_EQ(b.count(), 9);
  ASSERT_EQ(b.block()->n_alloc, 9) << "no room before the pass";
  // Detail d has a point of its own besides its two dittos, so the dittos move out to its users.
  // Ditto p can take c1 and c2 themselves, while the second user needs copies.
  ASSERT_EQ(process_geometry_nodes(-1, p, *b.block()), 0);
  EXPECT_EQ(b.count(), 11);
  // Factor 3 gives 9 + 2 * 3 = 15 slots, of which 11 are used and 4 stay spare. With factor 1 all
  // 11 are used.
  EXPECT_EQ(b.block()->n_alloc, 9 + 2 * c.factor);
  // The spare slots must already be marked empty, or later code walking the allocated room would
  // read garbage.
  for (int id = b.count(); id < b.block()->n_alloc; ++id) {
    EXPECT_EQ(b[id].he_id, -1) << id;
    EXPECT_EQ(b[id].header, nullptr) << id;
  }
  const std::string text = progress_text();
  EXPECT_NE(text.find("Success - memory allocation completed\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("   User supplied allocation factor = ") != std::string::npos, c.factor > 1);
}

// Unset, 0 and negative values all count as factor 1, so the room never falls below the two copies
// needed.
INSTANTIATE_TEST_SUITE_P(Assemblies, Alloc_factor_table,
                         ::testing::Values(Factor_case{nullptr, 1}, Factor_case{"1", 1}, Factor_case{"0", 1},
                                           Factor_case{"-2", 1}, Factor_case{"3", 3}));

TEST_F(Assembly_options, ASubPartHoldsTheModelViewsOfItsDetail) {
  Test_block b;
  nxw::add_design(b);
  const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
  VIEW_3D* v = create_view_3d(0);
  gco_free(v->name);  // the empty name the record is made with
  // Allocated with the gco functions, like the name it replaces, so that the record can be freed
  // in the usual way.
  v->name = gco_strdup("SUB_MV");
  v->xvec[0] = 1;
  v->yvec[1] = 1;
  v->autofit = 1;
  v->scale = 1;
  const int view = b.add(GCO_VIEW_3D, v, Slot_spec{0, 'm', 'g'});
  const int d = add_detail(b, {p, view}, "CAP");
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  wr_gco_block_ug(temp_path("top.prt").c_str(), *b.block());
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(temp_path("CAP.prt").c_str(), &part, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t made = NULL_TAG;
  // The name is looked up in the work part, which UF_PART_open has just made the sub-part.
  EXPECT_EQ(UF_VIEW_ask_tag_of_view_name("SUB_MV", &made), 0);
  // The sub-part is closed before the top part is opened, so the second lookup sees the top part's
  // own views.
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(temp_path("top.prt").c_str(), &part, &load), 0);
  UF_PART_free_load_status(&load);
  EXPECT_NE(UF_VIEW_ask_tag_of_view_name("SUB_MV", &made), 0) << "the detail's view is no view of the top part";
  UF_PART_close_all();
}

}  // namespace
