// The colours of an assembly's sub-parts: each sub-part's palette is fitted
// to the RGB colours of the entities written into it, so that every
// entity's colour index names its own colour in its own part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/leg/write_leg.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

// Writes an assembly of three details, each holding one point of its own colour, then opens the
// resulting part files one by one and compares the point's palette colour with the colour it was
// given. The fixture clears the sub-part state on both sides of a test, inside the base fixture's
// set-up and tear-down. The detail's name ties the halves together: it tags the detail and names
// the file to open.
class Nx_sub_part_colours_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    reset_sub_parts();
  }
  void TearDown() override {
    reset_sub_parts();
    Nx_write_test::TearDown();
  }
};

struct Coloured_detail {
  const char* name;
  int rgb;  // packed red, green, blue
};

TEST_F(Nx_sub_part_colours_test, EachSubPartNamesItsOwnColours) {
  const std::vector<Coloured_detail> details = {{"RED_BRACKET", 0xC2553A}, {"BLUE_BRACKET", 0x3A7BC2},
                                                {"GREEN_BRACKET", 0x4FB02E}};
  Test_block b;
  nxw::add_design(b);
  // A 3 by 3 identity followed by three zeros, so each ditto places its detail unturned and
  // unmoved.
  const double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (const Coloured_detail& d : details) {
    const int p = nxw::add_point(b, {1, 2, 3}, Slot_spec{0, 'm', 'g'});
    nxw::colour(b, p, 100, d.rgb);
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &p), Slot_spec{0, 'm', 'g'});
    nxw::tag(b, detail, d.name);
    b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, at));
  }
  const std::string top = temp_path("assy.prt");
  wr_gco_block_ug(top.c_str(), *b.block());
  for (const Coloured_detail& d : details) {
    SCOPED_TRACE(d.name);
    if (UF_is_initialized() != 1) {
      ASSERT_EQ(UF_initialize(), 0);
    }
    tag_t sub = NULL_TAG;
    UF_PART_load_status_t load{};
    ASSERT_EQ(UF_PART_open(temp_path(std::string(d.name) + ".prt").c_str(), &sub, &load), 0);
    UF_PART_free_load_status(&load);
    tag_t point = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_objs_in_part(sub, UF_point_type, &point), 0);
    // The cycle also returns 0 when it has run out of objects, so only the tag shows that a point
    // was found.
    ASSERT_NE(point, NULL_TAG);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(point, &props), 0);
    char* name = nullptr;
    // No colour has a negative part, so values left unset fail the comparison.
    double rgb[3] = {-1, -1, -1};
    ASSERT_EQ(UF_DISP_ask_color(props.color, UF_DISP_rgb_model, &name, rgb), 0);
    UF_free(name);
    // The shift binds before the mask: 0xC2553A gives 194, 85 and 58, and 194 / 255 is about
    // 0.7608.
    const int want[3] = {d.rgb >> 16 & 255, d.rgb >> 8 & 255, d.rgb & 255};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], want[k] / 255.0, 1e-6) << "colour " << props.color;
    UF_PART_close_all();
  }
}

}  // namespace
