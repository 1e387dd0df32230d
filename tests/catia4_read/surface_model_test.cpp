// Polynomial surface elements read from whole model files of both forms
// through the model read: a surface closed in U gets its seam matched, a
// collapsed side becomes one point, a side that collapses over its first
// span only is marked PDEGEN, and both forms give blocks that load back
// equal from a .gco file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Power_patch;
using P3 = std::array<double, 3>;

// A bilinear patch through its four corners (s, t) = (0, 0), (1, 0), (0, 1),
// (1, 1).
Power_patch bilinear(const P3& p00, const P3& p10, const P3& p01, const P3& p11) {
  Power_patch p;
  p.cu = 2;
  p.cv = 2;
  // Pointers to the three coefficient lists let one loop fill x, y and z from the same formula.
  std::vector<double>* c[3] = {&p.x, &p.y, &p.z};
  // Coefficients run 1, s, t, st, with the power of s moving fastest. At (1, 1) all four are
  // summed and everything but p11 cancels, so each corner is met.
  for (int d = 0; d < 3; ++d)
    *c[d] = {p00[d], p10[d] - p00[d], p01[d] - p00[d], p11[d] - p10[d] - p01[d] + p00[d]};
  return p;
}

// A square tube of four patches along u whose last column misses the first
// by 0.004.
std::vector<Power_patch> tube() {
  // The fifth corner repeats the first at x = 1.004 instead of 1. Inner joins use the same corner
  // values on both sides, so the seam is the only gap in the tube.
  const std::array<std::array<double, 2>, 5> c = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1.004, 0}}};
  std::vector<Power_patch> out;
  for (int i = 0; i < 4; ++i)
    out.push_back(bilinear({c[i][0], c[i][1], 0}, {c[i + 1][0], c[i + 1][1], 0}, {c[i][0], c[i][1], 1},
                           {c[i + 1][0], c[i + 1][1], 1}));
  return out;
}

// Two patches along v; the side u = 0 collapses over the first only.
std::vector<Power_patch> partly_collapsed() {
  // In the first patch both corners at s = 0 are the origin, so that side has no length. In the
  // second the same side runs from (0, 0, 0) to (0, 2, 0), which keeps the whole column from being
  // one point. The shared edge, from (0, 0, 0) to (1, 1, 0), agrees in both patches.
  return {bilinear({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}), bilinear({0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0})};
}

// One patch whose side at s = 0 is 0.0005 long.
std::vector<Power_patch> short_side() { return {bilinear({0, 0, 0}, {1, 0, 0}, {0, 0.0005, 0}, {1, 1, 0})}; }

// Puts the three surfaces into one model of the given form. The two counts passed to each record
// are the patches along u and v, and must match the list: 4 x 1 for the tube, 1 x 2 for the pair
// along v.
Model_builder surface_model(Form f) {
  Model_builder b(f);
  // The form switch is global, so it is set before the records are built and put back to 0 before
  // the builder is returned.
  set_model_form_mvs(f == Form::mvs ? 1 : 0);
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 4, 1, tube()), "*TUBE");
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 1, 2, partly_collapsed()), "*PART");
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 1, 1, short_side()), "*SHORT");
  set_model_form_mvs(0);
  return b;
}

// Adds nothing to the base fixture. In the tests below blocks_[0] takes reads of the aix form,
// blocks_[1] those of the mvs form, and blocks_[2] the block loaded back from the .gco file.
class Surface_model_test : public Catia4_model_file_test {};

// Finds an entity by its tag text and returns the first match, or -1. The search starts at slot 1,
// so a result above 0 is what callers assert before they index the block.
int slot_named(GCO_block_struct& b, const char* name) {
  for (int i = 1; i < b.num_ents; ++i) {
    char text[64] = {};
    // The header test comes first so that slots without a header are passed over before their text
    // is asked for.
    if (b.gco_data[i].header != nullptr && copy_tag_attribute_text(b.gco_data, i, text, sizeof text) == 0 &&
        std::string(text) == name)
      return i;
  }
  return -1;
}

// Compares x, y and z exactly and leaves out the fourth component. There is no tolerance: poles
// that are merely close, as at the tube's seam before matching, count as different.
bool same_pole(const GCO_POLE& a, const GCO_POLE& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Reads the same three surfaces from both forms and checks each block on its own, then compares
// the two blocks with each other and sends one through a file.
TEST_F(Surface_model_test, SeamCollapsedSideAndPartialDegeneracyInBothForms) {
  open_progress();
  // Both files are called part.model, so the directories keep the second from overwriting the
  // first while the file name stays the same for the later block comparison.
  std::filesystem::create_directories(temp_path("a"));
  std::filesystem::create_directories(temp_path("m"));
  ASSERT_EQ(read(surface_model(Form::aix), "a/part.model", blocks_[0]), 0) << progress_text();
  ASSERT_EQ(read(surface_model(Form::mvs), "m/part.model", blocks_[1]), 0) << progress_text();
  // Taken after both reads, so a message logged for either form satisfies the two searches that
  // follow.
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("surface catia id"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Surface partial degeneracy Error\n"), std::string::npos) << progress;
  for (GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    const int tube_slot = slot_named(*b, "*TUBE"), part = slot_named(*b, "*PART"), shrt = slot_named(*b, "*SHORT");
    ASSERT_GT(tube_slot, 0) << progress;
    ASSERT_GT(part, 0) << progress;
    ASSERT_GT(shrt, 0) << progress;
    // The tube: closed in U, the last column made the first.
    const auto* t = static_cast<const PSURFACE*>(b->gco_data[tube_slot].entity);
    EXPECT_EQ(t->uclosed, 1);
    EXPECT_EQ(t->vclosed, 0);
    // Four patches of degree 1 in u give 4 + 1 = 5 columns of poles, so index 4 below is the last
    // column.
    ASSERT_EQ(t->ncols, 5);
    for (int r = 0; r < t->nrows; ++r) EXPECT_TRUE(same_pole(t->rows[r][0], t->rows[r][4])) << r;
    // 200108 is the tag that carries the PDEGEN mark. Closing the seam must not leave one on the
    // tube.
    EXPECT_EQ(first_attribute_item(b->gco_data, tube_slot, 200108), nullptr);
    // The partly collapsed side: one PDEGEN of 6, the record's code back at 0.
    const auto* p = static_cast<const PSURFACE*>(b->gco_data[part].entity);
    const ATTRIBUTE_ITEM* mark = first_attribute_item(b->gco_data, part, 200108, 'i');
    ASSERT_NE(mark, nullptr);
    EXPECT_STREQ(mark->name, "PDEGEN");
    EXPECT_EQ(mark->class_, 'u');
    ASSERT_EQ(mark->nvalues, 1);
    EXPECT_EQ(mark->values[0].i, 6);
    EXPECT_EQ(p->pdegen, 0);
    // The short side: one point, no mark.
    const auto* s = static_cast<const PSURFACE*>(b->gco_data[shrt].entity);
    // The side runs from (0, 0, 0) to (0, 0.0005, 0). Equal poles are accepted along a column or
    // along a row, so the check does not depend on which direction the side takes in the net.
    EXPECT_TRUE(same_pole(s->rows[0][0], s->rows[1][0]) || same_pole(s->rows[0][0], s->rows[0][1]));
    EXPECT_EQ(first_attribute_item(b->gco_data, shrt, 200108), nullptr);
    EXPECT_EQ(s->pdegen, 0);
  }
  // The attributes of slot 0 are dropped from both blocks first, which keeps them out of the
  // comparison and out of the file written afterwards.
  free_attributes(&blocks_[0].gco_data[0].attributes);
  free_attributes(&blocks_[1].gco_data[0].attributes);
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();

  // Only the first block needs the round trip, since the comparison above has just found the two
  // equal.
  expect_block_reloads(blocks_[0], GCO_FORM_BINARY, temp_path("surfaces.gco"), blocks_[2]);
}

// Two bicubic patches along u meeting at a corner in z.
std::vector<Power_patch> corner_pair() {
  // Coefficient i + 4j belongs to s^i t^j, so index 1 is s, 3 is s^3, 4 is t and 8 is t^2. At the
  // join both patches give z = 1.2 + 0.1 t^2, but the slope in s jumps from 1 + 0.6 = 1.6 to -1.
  Power_patch a, b;
  a.cu = a.cv = b.cu = b.cv = 4;
  // All 16 coefficients must exist before the assignments by index below, and those not named stay
  // zero.
  for (Power_patch* p : {&a, &b}) p->x = p->y = p->z = std::vector<double>(16, 0.0);
  a.x[1] = 1;                     // x = s
  a.y[4] = 1;                     // y = t
  a.z[1] = 1, a.z[3] = 0.2, a.z[8] = 0.1;  // z = s + 0.2 s^3 + 0.1 t^2
  b.x[0] = 1, b.x[1] = 1;         // x = 1 + s
  b.y[4] = 1;
  b.z[0] = 1.2, b.z[1] = -1, b.z[8] = 0.1;  // z = 1.2 - s + 0.1 t^2
  return {a, b};
}

// Gives one surface four different knot blocks and reads each in both forms. Knots that suit the
// net are taken over; otherwise a warning is logged and the fitted ones stay. In each case the
// shape is checked against the patches.
TEST_F(Surface_model_test, BsplineBlockGivesTheKnotsOfBothDirections) {
  entity_masks.classes[MASK_SURFACE] |= MASK_BIT_BSPLINE;
  using c4test::Block_direction;
  // 7 poles of degree 3 need 7 + 3 + 1 = 11 knots, as listed. The surface stores 9, without the
  // first and the last, so 0 0 0 0 3 3 3 4 4 4 4 comes back as 0 0 0 3 3 3 4 4 4.
  const Block_direction u_stored{7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}};
  // 9 poles with 13 knots are consistent in themselves, but the net of the two patches has 7
  // columns, so these knots cannot be used with it.
  const Block_direction u_counts{9, 3, 3, 2, 0, 1, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6}};
  // The count fits, but the fourth knot is 1. The start value then occurs three times, not the
  // four that a clamped cubic needs.
  const Block_direction u_unclamped{7, 3, 3, 2, 0, 4, {0, 0, 0, 1, 3, 3, 3, 4, 4, 4, 4}};
  // No knots are listed here. The expected V knots 0 0 0 2 2 2 end at the 2 that stands just
  // before the empty list.
  const Block_direction v_uniform{4, 3, 3, 1, 0, 2, {}};
  const Block_direction v_counts{6, 3, 3, 1, 0, 2, {}};
  struct Case {
    const char* what;
    Block_direction u, v;
    std::vector<double> uknots, vknots;  // empty: the fitted ones
    // An empty list is also a check: the log must then hold neither of the two warning phrases.
    std::vector<const char*> warnings;
  };
  // Differing counts affect their own direction only: the other one still gets its stored knots.
  // In the unclamped case V is left empty and so is not compared.
  const std::vector<Case> cases = {
      {"stored and uniform", u_stored, v_uniform, {0, 0, 0, 3, 3, 3, 4, 4, 4}, {0, 0, 0, 2, 2, 2}, {}},
      {"U counts differ", u_counts, v_uniform, {}, {0, 0, 0, 2, 2, 2},
       {"Warning: Unable to calculate correct U control polygon\n", "         to use the associated knot sequence\n"}},
      {"V counts differ", u_stored, v_counts, {0, 0, 0, 3, 3, 3, 4, 4, 4}, {},
       {"Warning: Unable to calculate correct V control polygon\n", "         and use the associated knot sequence\n"}},
      {"U not clamped", u_unclamped, v_uniform, {}, {}, {"Warning: : Non standard knot sequence found for U bspline\n"}},
  };
  std::filesystem::create_directories(temp_path("a"));
  std::filesystem::create_directories(temp_path("m"));
  for (const Case& c : cases) {
    for (Form f : {Form::aix, Form::mvs}) {
      // Opened anew for each read, because the checks for absent warnings need a log without the
      // lines of earlier cases.
      open_progress();
      Model_builder b(f);
      set_model_form_mvs(f == Form::mvs ? 1 : 0);
      const int e = c4test::add_polynomial_surface(b, c4test::surface_record(f, 2, 1, corner_pair()), "*BSF");
      set_model_form_mvs(0);
      // The knot block is a sub-record of type 75, appended to the element that already holds the
      // patches.
      b.element(e).subs.push_back(c4test::Sub_record{75, c4test::surface_bspline_block_payload(c.u, c.v)});
      GCO_block_struct& block = blocks_[f == Form::aix ? 0 : 1];
      ASSERT_EQ(read(b, f == Form::aix ? "a/block.model" : "m/block.model", block), 0) << c.what;
      const std::string progress = progress_text();
      const int slot = slot_named(block, "*BSF");
      ASSERT_GT(slot, 0) << c.what << progress;
      EXPECT_NE(progress.find("bspline surface catia id"), std::string::npos) << progress;
      const auto* s = static_cast<const PSURFACE*>(block.gco_data[slot].entity);
      // The corner keeps a knot of full multiplicity: 7 x 4 poles.
      ASSERT_EQ(s->ncols, 7) << c.what;
      ASSERT_EQ(s->nrows, 4) << c.what;
      // The arrays hold poles + degree - 1 knots: 7 + 3 - 1 = 9 in U and 4 + 3 - 1 = 6 in V.
      const std::vector<double> uk(s->uknots, s->uknots + 9), vk(s->vknots, s->vknots + 6);
      if (!c.uknots.empty()) {
        EXPECT_EQ(uk, c.uknots) << c.what;
      } else {
        // Fitted U knots are recognised by their end: it must not be the 4 of the stored list.
        EXPECT_NE(uk.back(), 4) << c.what;
      }
      if (!c.vknots.empty()) {
        EXPECT_EQ(vk, c.vknots) << c.what;
      }
      for (const char* w : c.warnings) EXPECT_NE(progress.find(w), std::string::npos) << c.what << progress;
      if (c.warnings.empty()) {
        EXPECT_EQ(progress.find("knot sequence"), std::string::npos) << c.what << progress;
        EXPECT_EQ(progress.find("control polygon"), std::string::npos) << c.what << progress;
      }
      // Whatever the knots, the surface lies on its patches.
      const std::vector<Power_patch> patches = corner_pair();
      // Index 3 is the first of the three equal knots at the join, 8 the last U knot and 5 the
      // last V knot. For the stored knots this gives 3, 4 and 2.
      const double u1 = s->uknots[3], u2 = s->uknots[8], v1 = s->vknots[5];
      for (int i = 0; i < 2; ++i)
        for (double a : {0.0, 0.35, 1.0})
          for (double t : {0.0, 0.6, 1.0}) {
            // Maps a patch's own (a, t) to the surface's parameters. With the stored knots a =
            // 0.35 becomes 1.05 on the first patch and 3.35 on the second, and t = 0.6 becomes
            // 1.2. The ends a = 0 and a = 1 test the join from both sides.
            const double uv[2] = {i == 0 ? a * u1 : u1 + a * (u2 - u1), t * v1};
            double got[3];
            ASSERT_EQ(eval_psurface_point(const_cast<PSURFACE*>(s), 1, uv, got), 0);
            const Power_patch& p = patches[static_cast<size_t>(i)];
            EXPECT_NEAR(got[0], c4test::patch_value(p.x, 4, 4, a, t), 1e-6) << c.what;
            EXPECT_NEAR(got[2], c4test::patch_value(p.z, 4, 4, a, t), 1e-6) << c.what;
          }
    }
    free_attributes(&blocks_[0].gco_data[0].attributes);
    free_attributes(&blocks_[1].gco_data[0].attributes);
    Differences d;
    compare_blocks(blocks_[0], blocks_[1], d);
    EXPECT_TRUE(d.empty()) << c.what << d.joined();
    // Both blocks are emptied so that the next case starts without the entities of this one.
    free_gco_block(&blocks_[0]);
    free_gco_block(&blocks_[1]);
  }
}

TEST_F(Surface_model_test, WithoutTheBsplineBitTheSurfaceIsReadFromItsPatches) {
  // BSU off: the block is left aside, and without "cont" the net keeps
  // the patches' own knots.
  open_progress();
  Model_builder b(Form::aix);
  const int e = c4test::add_polynomial_surface(b, c4test::surface_record(Form::aix, 2, 1, corner_pair()), "*BSF");
  b.element(e).subs.push_back(c4test::Sub_record{
      75, c4test::surface_bspline_block_payload({7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}},
                                                {4, 3, 3, 1, 0, 2, {}})});
  ASSERT_EQ(read(b, "plain.model", blocks_[0]), 0);
  const int slot = slot_named(blocks_[0], "*BSF");
  ASSERT_GT(slot, 0) << progress_text();
  const auto* s = static_cast<const PSURFACE*>(blocks_[0].gco_data[slot].entity);
  // Each patch is one unit long in its own parameters, so the join lies at 1 and the end at 2,
  // where the block's list has 3 and 4.
  EXPECT_EQ(std::vector<double>(s->uknots, s->uknots + 9), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(std::vector<double>(s->vknots, s->vknots + 6), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  // The log line names a bspline surface even with the bit off, so only the knots show whether the
  // block was used.
  EXPECT_NE(progress_text().find("bspline surface catia id"), std::string::npos) << progress_text();
}

TEST_F(Surface_model_test, ACutBlockIsLeftAsideAndTheSurfaceStillReads) {
  // The block cut after every doubleword: only the whole block gives the
  // stored U knots; a cut one is not used and the fitted knots stay.
  entity_masks.classes[MASK_SURFACE] |= MASK_BIT_BSPLINE;
  // V has a list here too, 4 + 3 + 1 = 8 knots, so there is a list in each direction to be cut.
  const c4test::Block_direction u{7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}}, v{4, 3, 3, 2, 0, 2,
                                                                                           {0, 0, 0, 0, 2, 2, 2, 2}};
  const std::vector<unsigned char> whole = c4test::surface_bspline_block_payload(u, v).encode(Form::aix);
  // The last turn passes the whole block. Without it the test would also succeed if the block were
  // never used at all.
  for (size_t words = 1; words <= whole.size() / 8; ++words) {
    open_progress();
    Model_builder b(Form::aix);
    const int e = c4test::add_polynomial_surface(b, c4test::surface_record(Form::aix, 2, 1, corner_pair()), "*BSF");
    b.element(e).subs.push_back(c4test::Sub_record{
        75, c4test::Payload().raw(std::vector<unsigned char>(whole.begin(), whole.begin() + 8 * words))});
    // Releases the surface of the previous turn before the same block is read into again.
    free_gco_block(&blocks_[0]);
    ASSERT_EQ(read(b, "cut.model", blocks_[0]), 0) << words;
    const int slot = slot_named(blocks_[0], "*BSF");
    ASSERT_GT(slot, 0) << words << progress_text();
    const auto* s = static_cast<const PSURFACE*>(blocks_[0].gco_data[slot].entity);
    ASSERT_EQ(s->ncols, 7);
    const double last_u = s->uknots[8];
    if (words == whole.size() / 8) {
      EXPECT_EQ(last_u, 4);
      EXPECT_EQ(s->vknots[5], 2);
    } else {
      EXPECT_NE(last_u, 4) << words;
    }
  }
}

// Calls the element decoder directly on a slot of its own, with and without an earlier mark.
TEST_F(Surface_model_test, ASlotThatHasAMarkKeepsIt) {
  const auto data = c4test::surface_record(Form::aix, 1, 2, partly_collapsed());
  for (bool marked : {false, true}) {
    HEntity_definition slot{};
    if (marked) {
      // The decoder's own mark for this record is 6, so an old value of 5 shows which one
      // survived. The count of 1 rules out a second mark beside it.
      const int old = 5;
      ASSERT_EQ(add_gco_int_attribute(&slot, 0, 200108, "PDEGEN", 1, &old), 0);
    }
    ASSERT_EQ(dr_cat_ent(1, 9, data.data(), static_cast<int>(data.size()), 5, 1, 3, 'n', &slot), 0);
    ASSERT_NE(slot.attributes, nullptr);
    EXPECT_EQ(slot.attributes->count, 1);
    EXPECT_EQ(slot.attributes->items[0].values[0].i, marked ? 5 : 6);
    EXPECT_EQ(static_cast<PSURFACE*>(slot.entity)->pdegen, 0);
    // The slot is a local that belongs to no block, so its entity, header and attributes are
    // released here one by one.
    free_entity_data(&slot, 0);
    free_entity_header(&slot.header);
    free_attributes(&slot.attributes);
  }
}

}  // namespace
