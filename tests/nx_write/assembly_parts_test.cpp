// Sub-parts and components through the whole write leg: nested sub-parts
// first, reuse and rewriting of existing part files, the errors of
// sub-parts, blanked and coloured occurrences, the reference set of
// components, model reference sets and instance attributes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/records/structure.h"
#include "nx/writer/structure/ditto_components.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/part_messages.h"
#include "nx/writer/structure/ref_sets.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_file.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

// The sub-part list is global and is filled by the write leg. Tests read it after the leg has run,
// so it is emptied before and after each test and not by the leg's caller.
class Nx_sub_part_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    reset_sub_parts();
    open_progress();
  }
  void TearDown() override {
    reset_sub_parts();
    Nx_write_test::TearDown();
  }
};

const double identity_t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Takes slot numbers as members. The name becomes the stem of the sub-part's file, so BOLT ends up
// in a file whose name starts with BOLT.
int add_detail(Test_block& b, const std::vector<int>& members, const char* name) {
  const int d = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                      Slot_spec{0, 'm', 'g'});
  nxw::tag(b, d, name);
  return d;
}

// What a test can see of one component. Colour and blank status keep -1 when the display
// properties cannot be read, which no real status equals.
struct Placed {
  std::string instance_name, refset, file;
  double origin[3];
  double matrix[9];
  int colour = -1, blank = -1;
};

// The components directly under the part file's root, after opening it.
std::vector<Placed> placed_in(const std::string& file) {
  std::vector<Placed> list;
  // The session may have been ended by the write leg or may still run, so it is started only when
  // needed.
  if (UF_is_initialized() != 1) UF_initialize();
  // A part that is already loaded is taken by its tag. Only an unloaded one is opened, as opening
  // a loaded part again is an error in NX.
  tag_t part = UF_PART_ask_part_tag(file.c_str());
  if (part == NULL_TAG) {
    UF_PART_load_status_t load{};
    const int rc = UF_PART_open(file.c_str(), &part, &load);
    UF_PART_free_load_status(&load);
    // A part that cannot be opened gives an empty list, so the size check of the calling test
    // fails.
    if (rc != 0) return list;
  }
  for (tag_t inst = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); inst != NULL_TAG;
       inst = UF_ASSEM_cycle_inst_of_part(part, inst)) {
    // With NULL_TAG as parent this gives the occurrence directly under the root part.
    const tag_t occ = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, inst);
    Placed p;
    char name[257] = {}, refset[UF_ASSEM_REF_SET_NAME_LEN + 1] = {}, iname[UF_OBJ_NAME_LEN + 1] = {};
    double transform[4][4];
    // Components whose data cannot be read are skipped, so the size of the list counts only the
    // readable ones.
    if (UF_ASSEM_ask_component_data(occ, name, refset, iname, p.origin, p.matrix, transform) != 0) continue;
    p.instance_name = iname;
    p.refset = refset;
    p.file = name;
    UF_OBJ_disp_props_t props{};
    if (UF_OBJ_ask_display_properties(occ, &props) == 0) {
      p.colour = props.color;
      p.blank = props.blank_status;
    }
    list.push_back(p);
  }
  return list;
}

TEST_F(Nx_sub_part_test, NestedSubPartsComeFirstAndMirrorDownTheStructure) {
  Test_block b;
  nxw::add_design(b);
  const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int inner = add_detail(b, {p}, "BOLT");
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5};
  const int child = b.add(GCO_DITTO, create_ditto(2710, inner, 1.0, shift), Slot_spec{0, 'm', 'g'});
  const int outer = add_detail(b, {child}, "PLATE");
  // The third axis is reversed, which mirrors in z. Together with the ditto's scale of 2 this
  // gives the suffix _-2: the sign for the mirror, the number for the scale.
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const int top = b.add(GCO_DITTO, create_ditto(2710, outer, 2.0, mirror));
  const std::string file = temp_path("assy.prt");
  wr_gco_block_ug(file.c_str(), *b.block());
  // The entries are indexed below, so a wrong number has to stop the test.
  ASSERT_EQ(nx_subpart_list.size(), 2u);
  // Both entries mirrored at the accumulated scale; the nested part is
  // written (and closed) before its parent is made.
  EXPECT_EQ(nx_subpart_list[0].detail, outer);
  EXPECT_EQ(nx_subpart_list[0].dittos, std::vector<int>{top});
  EXPECT_EQ(nx_subpart_list[0].components, std::vector<std::string>{"PLATE_-2"});
  EXPECT_EQ(nx_subpart_list[1].detail, inner);
  EXPECT_EQ(nx_subpart_list[1].dittos, std::vector<int>{child});
  // The inner ditto is neither mirrored nor scaled itself. It takes the -1 from its parent, and
  // its scale is 1 times the parent's 2.
  EXPECT_EQ(nx_subpart_list[1].mirror, -1);
  EXPECT_DOUBLE_EQ(nx_subpart_list[1].scale, 2.0);
  const std::string text = progress_text();
  const std::size_t bolt = text.find("BOLT_-2.prt  ");
  const std::size_t plate = text.find("PLATE_-2.prt  ");
  ASSERT_NE(bolt, std::string::npos) << text;
  ASSERT_NE(plate, std::string::npos);
  // Both offsets are first hits in the progress text, so this compares when the two files were
  // first reported. The nested part must exist before its parent can place it.
  EXPECT_LT(bolt, plate);
  // The two numbers are the ditto's and the detail's slots. The design is slot 0, which makes the
  // point 1, BOLT 2, its ditto 3, PLATE 4 and the top ditto 5.
  EXPECT_NE(text.find("|      5   |      4    | New   | PLATE_-2.prt"), std::string::npos) << text;
  EXPECT_NE(text.find("|      3   |      2    | New   | BOLT_-2.prt"), std::string::npos);
  // Inside the mirrored plate the unmirrored bolt takes the mirrored
  // sub-part at the negated, scaled translation with its own matrix.
  const std::vector<Placed> in_plate = placed_in(temp_path("PLATE_-2.prt"));
  ASSERT_EQ(in_plate.size(), 1u);
  EXPECT_EQ(in_plate[0].instance_name, "BOLT_-2");
  // The translation (3, 4, 5) times the scale 2 and the mirror sign -1.
  const double want[3] = {-6, -8, -10};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(in_plate[0].origin[i], want[i], 1e-9);
  // The placing keeps plain unit axes because the mirror is already in the sub-part's geometry.
  // Six numbers are enough, as the third axis follows from the first two.
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(in_plate[0].matrix[i], axes[i], 1e-9);
  UF_PART_close_all();
}

TEST_F(Nx_sub_part_test, DetailsWhoseNamesCleanAlikeGetNumberedFiles) {
  Test_block b;
  nxw::add_design(b);
  // The first three clean to the same A_B, and the fourth clashes with the file of the top part
  // itself, assy.prt. Numbering starts at 2, so the first detail keeps the plain name.
  const char* names[] = {"A#B", "A$B", "A%B", "assy"};
  std::vector<int> details;
  for (int i = 0; i < 4; ++i) {
    const int p = nxw::add_point(b, {double(i), 0, 0}, Slot_spec{0, 'm', 'g'});
    details.push_back(add_detail(b, {p}, names[i]));
  }
  for (int i = 0; i < 4; ++i) {
    double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Entry 9 is the x translation, so the components stand 10 apart.
    at[9] = 10.0 * i;
    b.add(GCO_DITTO, create_ditto(2710, details[i], 1.0, at));
  }
  // A second ditto of the first detail takes its file again.
  b.add(GCO_DITTO, create_ditto(2710, details[0], 1.0, identity_t));
  const std::string file = temp_path("assy.prt");
  wr_gco_block_ug(file.c_str(), *b.block());
  ASSERT_EQ(nx_subpart_list.size(), 4u);
  const char* files[] = {"A_B.prt", "A_B__2.prt", "A_B__3.prt", "assy__2.prt"};
  for (int i = 0; i < 4; ++i) {
    // Entries appear in the order in which the dittos first use the details, so index i matches
    // names[i].
    EXPECT_EQ(nx_subpart_list[i].part_file, temp_path(files[i]));
    EXPECT_TRUE(os_file_exists(temp_path(files[i]).c_str())) << files[i];
  }
  // The repeated ditto joins the entry of its detail instead of making a new one. That leaves four
  // files but five components in the top part.
  EXPECT_EQ(nx_subpart_list[0].dittos.size(), 2u);
  EXPECT_EQ(placed_in(file).size(), 5u);
  UF_PART_close_all();
}

// A sub-part whose name differs but whose file is another's (a link to an
// earlier sub-part's file) is numbered too.
TEST_F(Nx_sub_part_test, ANameThatIsAnotherSubPartsFileGetsANumberedFile) {
  // The link points to nothing yet. It leads to a file once the first sub-part has been written as
  // Real.prt, so comparing names alone would not notice the clash, and writing Alias.prt would
  // replace the geometry of Real.
  std::filesystem::create_symlink(temp_path("Real.prt"), temp_path("Alias.prt"));
  Test_block b;
  nxw::add_design(b);
  const char* names[] = {"Real", "Alias"};
  for (int i = 0; i < 2; ++i) {
    const int p = nxw::add_point(b, {double(i), 0, 0}, Slot_spec{0, 'm', 'g'});
    double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The second component is moved 10 in x.
    at[9] = 10.0 * i;
    b.add(GCO_DITTO, create_ditto(2710, add_detail(b, {p}, names[i]), 1.0, at));
  }
  const std::string file = temp_path("assy.prt");
  wr_gco_block_ug(file.c_str(), *b.block());
  ASSERT_EQ(nx_subpart_list.size(), 2u);
  EXPECT_EQ(nx_subpart_list[0].part_file, temp_path("Real.prt"));
  // The number goes on the linked name, so the link itself stays as it was and Real.prt is not
  // written through it.
  EXPECT_EQ(nx_subpart_list[1].part_file, temp_path("Alias__2.prt"));
  EXPECT_TRUE(os_file_exists(temp_path("Alias__2.prt").c_str()));
  UF_PART_close_all();
}

TEST_F(Nx_sub_part_test, AFailedReferenceSetIsRetriedWithTheEntirePart) {
  Test_block b;
  nxw::add_design(b);
  const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int d = add_detail(b, {p}, "PIN");
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  run_settings.nx_writer.assy_ref_set = "LIGHT";
  // The first add fails with the set; it is made again with the entire part.
  nx_fault_set("UF_ASSEM_add_part_to_assembly", 1, UF_ERR_BAD_VALUE);
  const std::string file = temp_path("assy.prt");
  wr_gco_block_ug(file.c_str(), *b.block());
  nx_faults_off();
  // The settings are global, so the set name must not reach later tests.
  run_settings.nx_writer.assy_ref_set.clear();
  const std::string text = progress_text();
  EXPECT_NE(text.find("using ref set 'Entire Part'"), std::string::npos) << text;
  EXPECT_NE(text.find("using ref set 'LIGHT'"), std::string::npos);
  const std::vector<Placed> list = placed_in(file);
  ASSERT_EQ(list.size(), 2u);
  // An empty name stands for the entire part. The second component has LIGHT again, so falling
  // back holds for one component and is not remembered for the rest.
  EXPECT_EQ(list[0].refset, "");
  EXPECT_EQ(list[1].refset, "LIGHT");
  UF_PART_close_all();
}

// The objects a component shows, with their colour and blank status.
std::vector<UF_OBJ_disp_props_t> shown_by(tag_t occurrence) {
  // Objects whose properties cannot be read are left out, so a size check on the result also
  // proves that they were readable.
  std::vector<UF_OBJ_disp_props_t> list;
  for (tag_t o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); o != NULL_TAG;
       o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, o)) {
    UF_OBJ_disp_props_t props{};
    if (UF_OBJ_ask_display_properties(o, &props) == 0) list.push_back(props);
  }
  return list;
}

TEST_F(Nx_sub_part_test, HiddenDittosAreBlankedAndColouredDittosColoured) {
  ASSERT_EQ(UF_initialize(), 0);
  tag_t child = NULL_TAG, top = NULL_TAG;
  const std::string child_file = temp_path("SHEET.prt");
  ASSERT_EQ(UF_PART_new(temp_path("SHEET").c_str(), UF_PART_METRIC, &child), 0);
  // Two poles each way at order 2 make a flat 4 by 3 patch. Each pole is x, y, z and weight, which
  // gives the 16 numbers.
  const double knots[4] = {0, 0, 1, 1};
  const double poles[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, 0, 1};
  tag_t sheet = NULL_TAG;
  int kf = 0, pf = 0;
  ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, poles, &sheet, &kf, &pf), 0);
  // The part has to be on disk, since it is closed next and then added to the assembly by its file
  // name.
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(child, 1, 1), 0);
  ASSERT_EQ(UF_PART_new(temp_path("top").c_str(), UF_PART_METRIC, &top), 0);
  Test_block b;
  nxw::add_design(b);
  // The detail has no members because its part file already exists. It serves only to tie the
  // dittos to the entry made below.
  const int d = add_detail(b, {}, "SHEET");
  const int hidden = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t), Slot_spec{0, 'm', 'n', 'n'});
  const int coloured = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  nxw::colour(b, coloured, 1, 6);
  // No write leg runs here, so the list entry it would have made is filled by hand. Dittos and
  // component names go in step: H belongs to the hidden ditto and C to the coloured one.
  Nx_subpart_entry entry;
  entry.dittos = {hidden, coloured};
  entry.components = {"H", "C"};
  entry.detail = d;
  entry.part_file = child_file;
  nx_subpart_list.push_back(entry);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t occ[2] = {NULL_TAG, NULL_TAG};
  ASSERT_EQ(add_ditto_component(temp_path("top").c_str(), b.slots(), b.count(), hidden, 1.0, identity, occ[0]), 0);
  ASSERT_EQ(add_ditto_component(temp_path("top").c_str(), b.slots(), b.count(), coloured, 1.0, identity, occ[1]), 0);
  // The occurrences as the assembly holds them now, in instance order.
  std::vector<tag_t> occs;
  // Instances come in the order they were added, so the first occurrence is the hidden one and the
  // second the coloured one.
  for (tag_t inst = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG); inst != NULL_TAG;
       inst = UF_ASSEM_cycle_inst_of_part(top, inst))
    occs.push_back(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, inst));
  ASSERT_EQ(occs.size(), 2u);
  occ[0] = occs[0];
  occ[1] = occs[1];
  const std::vector<UF_OBJ_disp_props_t> a = shown_by(occ[0]);
  const std::vector<UF_OBJ_disp_props_t> c = shown_by(occ[1]);
  // Each component shows the single sheet of the child part. The lists are indexed below, so the
  // sizes are asserted first.
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  // The hidden ditto's component is blanked, the other's not.
  const int blank_wanted[2] = {UF_OBJ_BLANKED, UF_OBJ_NOT_BLANKED};
  for (int k = 0; k < 2; ++k) {
    UF_OBJ_disp_props_t component{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(occ[k], &component), 0);
    EXPECT_EQ(component.blank_status, blank_wanted[k]) << k;
  }
  EXPECT_EQ(c[0].blank_status, UF_OBJ_NOT_BLANKED);
  int index = 0;
  // The expected index is asked from the palette and not written as a number, so the test holds
  // whatever slot the colour has.
  get_ug_colour(1, 6, index);
  EXPECT_EQ(c[0].color, index);
  // Both components share one part file, so this shows that the colour is set on the occurrence
  // and not on the sheet in the child part.
  EXPECT_NE(a[0].color, index);
  // A ditto the parts list does not hold is refused.
  const int stray = b.add(GCO_DITTO, create_ditto(2710, d, 3.0, identity_t));
  tag_t none = NULL_TAG;
  EXPECT_EQ(add_ditto_component(temp_path("top").c_str(), b.slots(), b.count(), stray, 1.0, identity, none), -1);
}

// State 1 stands for a file that was kept and 0 for one that was written anew. Only a metric part
// with delete_parts off is kept.
struct Existing_case {
  const char* label;
  const char* content;  // null: a real part of the given units
  int units;
  int delete_parts;
  int state;            // of the entry after the leg
};

TEST_F(Nx_sub_part_test, ExistingSubPartsAreReusedOnlyWhenTheyFit) {
  const std::vector<Existing_case> cases = {
      {"a part in millimetres", nullptr, UF_PART_METRIC, 0, 1},
      {"delete_parts", nullptr, UF_PART_METRIC, 1, 0},
      {"a part in inches", nullptr, UF_PART_ENGLISH, 0, 0},
      {"no part at all", "not a part\n", UF_PART_METRIC, 0, 0},
  };
  for (const Existing_case& c : cases) {
    SCOPED_TRACE(c.label);
    reset_sub_parts();
    const std::string old = temp_path("SHAFT.prt");
    // Removes the file of the round before, so that each case meets only the file it has made
    // itself.
    std::remove(old.c_str());
    if (c.content) {
      std::FILE* f = std::fopen(old.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(c.content, f);
      std::fclose(f);
    } else {
      // The old part is saved and then closed, so the write leg finds it on disk and not already
      // loaded in the session.
      ASSERT_EQ(UF_initialize(), 0);
      tag_t part = NULL_TAG;
      ASSERT_EQ(UF_PART_new(temp_path("SHAFT").c_str(), c.units, &part), 0);
      ASSERT_EQ(UF_PART_save(), 0);
      UF_PART_close_all();
    }
    run_settings.delete_parts = c.delete_parts;
    Test_block b;
    nxw::add_design(b);
    const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
    const int d = add_detail(b, {p}, "SHAFT");
    b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
    wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
    ASSERT_EQ(nx_subpart_list.size(), 1u);
    EXPECT_EQ(nx_subpart_list[0].state, c.state);
    // Whatever was there, the component's part opens in millimetres.
    const std::vector<Placed> list = placed_in(temp_path("assy.prt"));
    ASSERT_EQ(list.size(), 1u);
    // placed_in has opened the assembly, and that loads the component too, so the tag can be found
    // without opening the part.
    const tag_t shaft = UF_PART_ask_part_tag(old.c_str());
    int units = 0;
    ASSERT_NE(shaft, NULL_TAG);
    ASSERT_EQ(UF_PART_ask_units(shaft, &units), 0);
    EXPECT_EQ(units, UF_PART_METRIC);
    UF_PART_close_all();
    // Ends the session so that the next round starts without loaded parts, which would hide the
    // new file behind the old one.
    UF_terminate();
    run_settings.delete_parts = 0;
  }
}

TEST_F(Nx_sub_part_test, EarlierErrorsSurviveTheSubParts) {
  Test_block b;
  nxw::add_design(b);
  const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int d = add_detail(b, {p}, "RING");
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  // An error the read leg left stands through the sub-part.
  run_error_flag = 1;
  wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
  EXPECT_EQ(run_error_flag, 1);
  // Back to 0, so that the last check can only pass if the second leg sets the flag itself.
  run_error_flag = 0;
  // A failing entity of a sub-part is counted for the leg.
  reset_sub_parts();
  Test_block c;
  nxw::add_design(c);
  // A dimension slot without a record cannot be written. It is a member of the detail, so the
  // failure happens inside the sub-part and not in the top part.
  const int bad = c.add(GCO_DIMENSION, nullptr, Slot_spec{0, 'm', 'g'});
  const int e = add_detail(c, {bad}, "BAD");
  c.add(GCO_DITTO, create_ditto(2710, e, 1.0, identity_t));
  wr_gco_block_ug(temp_path("assy2.prt").c_str(), *c.block());
  // At least 1, since the test does not fix how often one failing entity is counted. The leg's own
  // total must include the failure as well.
  EXPECT_GE(nx_write.subpart_error_count, 1);
  EXPECT_GE(nx_write.error_count, 1);
  EXPECT_EQ(run_error_flag, 1);
}

TEST_F(Nx_sub_part_test, BodiesJoinTheModelReferenceSetOnce) {
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("bodies").c_str(), UF_PART_METRIC, &part), 0);
  const double knots[4] = {0, 0, 1, 1};
  // Two flat patches of the same shape at z 0 and z 5, so the part holds two separate sheet
  // bodies.
  const double poles[2][16] = {{0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, 0, 1},
                               {0, 0, 5, 1, 4, 0, 5, 1, 0, 3, 5, 1, 4, 3, 5, 1}};
  tag_t sheets[2] = {NULL_TAG, NULL_TAG};
  for (int k = 0; k < 2; ++k) {
    int kf = 0, pf = 0;
    ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, poles[k], &sheets[k], &kf, &pf), 0);
  }
  // Walks all reference sets of the part and returns the members of MODEL, or an empty list if
  // there is no such set. NX allocates the member list, so it is copied and then given back with
  // UF_free.
  auto model_members = [&]() {
    std::vector<tag_t> members;
    // The tag is input and output: NULL_TAG starts the walk, each call moves it to the next set,
    // and NULL_TAG again ends it.
    for (tag_t set = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_reference_set_type, &set) == 0 && set != NULL_TAG;) {
      char name[UF_ASSEM_REF_SET_NAME_LEN + 1] = {};
      double origin[3], matrix[9];
      int n = 0;
      tag_t* list = nullptr;
      if (UF_ASSEM_ask_ref_set_data(set, name, origin, matrix, &n, &list) != 0) continue;
      if (std::string(name) == "MODEL") members.assign(list, list + n);
      if (list) UF_free(list);
    }
    return members;
  };
  EXPECT_EQ(add_solids_to_model_ref_set(part), 0);
  std::vector<tag_t> members = model_members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(is_ref_set_member(sheets[0], "MODEL"), 1);
  EXPECT_EQ(is_ref_set_member(sheets[0], "OTHER"), 0);
  // A body already there is not added again.
  int kf = 0, pf = 0;
  tag_t third = NULL_TAG;
  const double more[16] = {0, 0, 9, 1, 4, 0, 9, 1, 0, 3, 9, 1, 4, 3, 9, 1};
  ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, more, &third, &kf, &pf), 0);
  // The second call meets three bodies, two of them members already. Adding only the new one gives
  // 3, while adding all again would give 5.
  EXPECT_EQ(add_solids_to_model_ref_set(part), 0);
  members = model_members();
  EXPECT_EQ(members.size(), 3u);
  std::vector<tag_t> sets;
  std::vector<std::string> names;
  // Returns the number of sets that hold the object and fills tags and names in step.
  EXPECT_EQ(get_ref_set_names(third, sets, names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"MODEL"});
}

TEST_F(Nx_sub_part_test, InstanceAttributesReachTheOccurrences) {
  ASSERT_EQ(UF_initialize(), 0);
  tag_t child = NULL_TAG, top = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("child").c_str(), UF_PART_METRIC, &child), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Creating the top part second makes it the work part, while the saved child stays available to
  // be added by its file name.
  ASSERT_EQ(UF_PART_new(temp_path("top").c_str(), UF_PART_METRIC, &top), 0);
  const double origin[3] = {0, 0, 0};
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top, temp_path("child.prt").c_str(), nullptr, "C1", origin, axes, 0,
                                          &instance, &load),
            0);
  UF_PART_free_load_status(&load);
  const tag_t occ = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, instance);
  ASSERT_NE(occ, NULL_TAG);
  auto text = [](const char* s) {
    // The value structure wants a char pointer that is not const. Assigning only reads the string,
    // so casting the const away does no harm here.
    UF_ATTR_value_t v{};
    v.type = UF_ATTR_string;
    v.value.string = const_cast<char*>(s);
    return v;
  };
  UF_ATTR_value_t count{};
  count.type = UF_ATTR_integer;
  count.value.integer = 7;
  ASSERT_EQ(UF_ATTR_assign(instance, "MATERIAL", text("steel")), 0);
  ASSERT_EQ(UF_ATTR_assign(instance, "COUNT", count), 0);
  // MATERIAL now stands on both the instance and the occurrence with different values, while COUNT
  // stands only on the instance.
  ASSERT_EQ(UF_ATTR_assign(occ, "MATERIAL", text("iron")), 0);
  // No slots are passed, so there are no dittos to take values from and only what stands on the
  // instances can be copied.
  EXPECT_EQ(copy_component_attributes(nullptr, 0, top), 0);
  UF_ATTR_value_t v{};
  ASSERT_EQ(UF_ATTR_read_value(occ, "MATERIAL", UF_ATTR_any, &v), 0);
  // A value the occurrence already has is kept, and only the missing COUNT is filled in from the
  // instance.
  EXPECT_STREQ(v.value.string, "iron");
  // The string read back is allocated by NX and belongs to the caller.
  UF_free(v.value.string);
  ASSERT_EQ(UF_ATTR_read_value(occ, "COUNT", UF_ATTR_any, &v), 0);
  EXPECT_EQ(v.value.integer, 7);
}

}  // namespace

namespace {

TEST_F(Nx_sub_part_test, DittoIdsReachInstanceAndOccurrence) {
  Test_block b;
  nxw::add_design(b);
  const int p = nxw::add_point(b, {1, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int d = add_detail(b, {p}, "CLIP");
  const int ditto = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  b.add_text(ditto, 0, "MATERIAL", "steel");
  run_settings.nx_writer.write_attrs = 2;
  tag_t occurrence = NULL_TAG;
  std::vector<int> seen;
  std::string material;
  // The leg closes its parts at the end, so tags have to be used while the top part is still
  // loaded. The hook only collects values into the locals, and the checks come after the leg.
  nx_before_close_hook = [&]() {
    const tag_t top = UF_PART_ask_part_tag(temp_path("assy.prt").c_str());
    const tag_t inst = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG);
    occurrence = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, inst);
    for (tag_t t : {inst, occurrence}) {
      UF_ATTR_value_t v{};
      // 0 stands for an attribute that is absent or no integer. It cannot be mistaken for the
      // ditto, whose slot is 3.
      seen.push_back(UF_ATTR_read_value(t, "DITTO_ID", UF_ATTR_any, &v) == 0 && v.type == UF_ATTR_integer
                         ? v.value.integer
                         : 0);
    }
    UF_ATTR_value_t v{};
    if (UF_ATTR_read_value(occurrence, "MATERIAL", UF_ATTR_any, &v) == 0 && v.type == UF_ATTR_string) {
      material = v.value.string;
      UF_free(v.value.string);
    }
  };
  wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
  // The hook refers to locals of this test, so it must be taken off before they go out of scope.
  nx_before_close_hook = nullptr;
  run_settings.nx_writer.write_attrs = 0;
  EXPECT_NE(occurrence, NULL_TAG);
  // The instance carries the slot number and the occurrence its negative, here 3 and -3, so the
  // two can be told apart by the sign.
  EXPECT_EQ(seen, (std::vector<int>{ditto, -ditto}));
  EXPECT_EQ(material, "steel");
}

}  // namespace

namespace {

TEST_F(Nx_sub_part_test, LeafGeomKeepsGeometryAndComponentsApart) {
  Test_block b;
  nxw::add_design(b);
  const int leaf_point = nxw::add_point(b, {0, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int leaf = add_detail(b, {leaf_point}, "LEAF");
  const double t1[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  const int c1 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t1), Slot_spec{0, 'm', 'g'});
  const int c2 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, identity_t), Slot_spec{0, 'm', 'g'});
  const int own = nxw::add_point(b, {5, 5, 5}, Slot_spec{0, 'm', 'g'});
  // BODY mixes a point of its own with two dittos of LEAF. That mixture is what the option has to
  // take apart.
  const int d = add_detail(b, {own, c1, c2}, "BODY");
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 7};
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, identity_t));
  // The second user of BODY is moved by 7 in z, so the two leaves need copies placed through this
  // ditto as well.
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, shift));
  run_settings.nx_writer.leaf_geom = 1;
  const std::string file = temp_path("assy.prt");
  wr_gco_block_ug(file.c_str(), *b.block());
  run_settings.nx_writer.leaf_geom = 0;
  // The top part: the two bodies and the four leaves (two moved, two copies).
  const std::vector<Placed> top = placed_in(file);
  EXPECT_EQ(top.size(), 6u);
  int leaves = 0;
  for (const Placed& p : top) leaves += p.instance_name == "LEAF" ? 1 : 0;
  EXPECT_EQ(leaves, 4);
  // BODY.prt keeps only its geometry. If the leaves stayed there too, they would appear twice in
  // the assembly.
  EXPECT_TRUE(placed_in(temp_path("BODY.prt")).empty());
  UF_PART_close_all();
}

}  // namespace

namespace {

TEST_F(Nx_sub_part_test, ADetailHoldingItselfFailsTheLeg) {
  Test_block b;
  nxw::add_design(b);
  // These are plain identity axes without a move. The half size comes from the scale 0.5 given to
  // the ditto below.
  const double half[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Detail 1 holds ditto 2, which places detail 1 at half the size.
  const int d = b.add(GCO_DETAIL, create_detail(2700, 1, std::vector<int>{2}.data()), Slot_spec{0, 'm', 'g'});
  nxw::tag(b, d, "SELF");
  // Each level down halves the scale: 1, 0.5, 0.25 and so on. No level asks for a size already
  // made, so an existing sub-part never ends the descent and the leg has to stop with an error.
  b.add(GCO_DITTO, create_ditto(2710, d, 0.5, half), Slot_spec{0, 'm', 'g'});
  b.add(GCO_DITTO, create_ditto(2710, d, 1.0, half));
  wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("ERROR : Error creating scaled detail"), std::string::npos);
  // The flag is global and would otherwise be taken for an earlier error by the tests that follow.
  run_error_flag = 0;
}

}  // namespace
