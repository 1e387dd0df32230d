// The texts NX composes for the display instance of a feature control
// frame or a size tolerance: a GD&T symbol of NX's text codes, made with
// the instance, composed again when the size tolerance changes, given up
// when the instance is drawn with other texts or deleted, and kept in the
// part file.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

using namespace nx_pmi_sample;

// Every test starts with a cylinder whose second and third faces carry datums A and B. The first
// face stays free for the tolerance under test.
class Nx_gdt_composed : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    ASSERT_EQ(UF_GDT_set_instance_display_information(1), 0);
    ASSERT_EQ(cylinder_faces(faces), 0);
    ASSERT_EQ(datum(&faces[1], "A", &a), 0);
    ASSERT_EQ(datum(&faces[2], "B", &b), 0);
  }

  // An instance of the object at (10, 20, 0).
  tag_t show(int type, tag_t object) {
    const double at[3] = {10, 20, 0}, attach[3] = {0, 0, 0};
    tag_t made = NULL_TAG;
    // gtest's ASSERT macros work only in functions that return void, so the helpers with a result
    // use EXPECT. After a failure the caller gets NULL_TAG and has to check for it.
    EXPECT_EQ(UF_GDT_create_instance(type, object, view_tag("TOP"), NULL_TAG, at, attach, &made), 0);
    return made;
  }

  // A GD&T symbol "0.1 A" at the origin, as a caller draws one.
  static tag_t own_symbol() {
    // The call takes its lines as char*, so the text sits in a string that can be written to and
    // that outlives the call.
    std::string text = "0.1 A";
    char* lines[1] = {text.data()};
    UF_DRF_object_t none{};
    const double at[3] = {0, 0, 0};
    tag_t own = NULL_TAG;
    const int status =
        UF_DRF_create_gdt_symbol(1, lines, at, UF_DRF_no_leader, UF_DRF_leader_attach_screen, &none, at, 0, &own);
    EXPECT_EQ(status, 0);
    return own;
  }

  // The instance's texts.
  static std::vector<tag_t> texts_of(tag_t instance) {
    int nc = 0, nt = 0;
    tag_t *curves = nullptr, *texts = nullptr;
    EXPECT_EQ(UF_GDT_ask_tags(instance, &nc, &curves, &nt, &texts), 0);
    // The tags are copied before both arrays are freed. With no texts the range is empty, even if
    // the pointer stayed null.
    std::vector<tag_t> out(texts, texts + nt);
    UF_free(curves);
    UF_free(texts);
    return out;
  }

  // The lines of a GD&T symbol, empty when it is none.
  static std::vector<std::string> lines_of(tag_t symbol) {
    UF_DRF_label_info_t* info = nullptr;
    if (UF_DRF_ask_gdt_symbol_info(symbol, &info) != 0) return {};
    // The lines are copied out, since the record they stand in is freed before the return.
    std::vector<std::string> out;
    for (int k = 0; k < info->num_lines; ++k) out.emplace_back(info->text[k]);
    UF_DRF_free_gdtsymbol(&info);
    return out;
  }

  // The lines of the one text of the instance.
  static std::vector<std::string> shown_lines(tag_t instance) {
    const std::vector<tag_t> texts = texts_of(instance);
    EXPECT_EQ(texts.size(), 1u);
    // The check above only records a failure and goes on, so this return keeps texts[0] from
    // reading an empty vector.
    if (texts.size() != 1) return {};
    int type = 0, subtype = 0;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(texts[0], &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_gdt_symbol_subtype);
    return lines_of(texts[0]);
  }

  // These tags belong to the part as SetUp left it. After a close and an open the objects have to
  // be found again, as the test of the saved text does by name.
  std::vector<tag_t> faces;
  tag_t a = NULL_TAG, b = NULL_TAG;
};

// A secondary_modifier below 0 means none, because 0 is a modifier itself: it puts <M> after the
// datum, as 2 puts <S>. Fields not set here keep what UF_GDT_init gave them.
UF_GDT_frame_t frame_of(double value, int decimals, int zone, int material, tag_t primary, tag_t secondary,
                        int secondary_modifier) {
  UF_GDT_frame_t f;
  UF_GDT_init(UF_GDT_FRAME_RECORD, &f);
  f.tolerance.value = value;
  f.tolerance.decimals = decimals;
  // In the composed text zone 0 adds nothing, 1 puts <O> before the value and 2 puts S<O>.
  f.tolerance.zone_shape = zone;
  // 0 is not "no condition": it composes <M>, 1 gives <E> and 2 gives <S>. The rows without a
  // condition pass 4.
  f.tolerance.material_condition = material;
  f.primary.datum = primary;
  f.secondary.datum = secondary;
  if (secondary_modifier >= 0) {
    f.secondary.num_modifiers = 1;
    f.secondary.modifiers[0] = secondary_modifier;
  }
  return f;
}

// A parallelism of 0.1 to datum A on the first face: its frame.
tag_t parallel_to(std::vector<tag_t>& faces, tag_t a) {
  UF_GDT_fcf_t fcf;
  UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
  fcf.tolerance_type = 10;
  fcf.num_frames = 1;
  // Four decimals make 0.1 read 0.1000 in the text, and the material condition 0 adds <M> to it.
  fcf.frames[0] = frame_of(0.1, 4, 0, 0, a, NULL_TAG, -1);
  UF_GDT_feature_t side = feature_on(&faces[0], "SIDE");
  tag_t feature = NULL_TAG, frame = NULL_TAG;
  EXPECT_EQ(UF_GDT_create_fcf(&side, &fcf, &feature, &frame), 0);
  return frame;
}

TEST_F(Nx_gdt_composed, AFramesInstanceShowsTheFrameInNxsTextCodes) {
  struct Case {
    const char* what;
    int type;
    std::vector<UF_GDT_frame_t> frames;
    std::vector<std::string> lines;
  };
  // A row runs from <&70> to <&90> with <+> between its cells. In the first case type 10 gives
  // <&11>, then come 0.1000<M>, A and B. The symbol's number is not always the type plus one, as
  // type 13 gives <&15>. With two frames each row repeats the type's symbol.
  const std::vector<Case> cases = {
      {"parallelism at maximum material to A and B", 10,
       {frame_of(0.1, 4, 0, 0, a, b, -1)},
       {"<&70><+><&11><+>0.1000<M><+>A<+>B<+><&90>"}},
      {"straightness, a diameter zone, no datum", 0, {frame_of(0.05, 2, 1, 4, NULL_TAG, NULL_TAG, -1)},
       {"<&70><+><&1><+><O>0.05<+><&90>"}},
      {"the last type, a spherical zone at least material, B's modifier", 13,
       {frame_of(0.2, 1, 2, 1, a, b, 2)},
       {"<&70><+><&15><+>S<O>0.2<E><+>A<+>B<S><+><&90>"}},
      {"two frames, one row each", 7,
       {frame_of(0.05, 2, 0, 2, a, NULL_TAG, -1), frame_of(0.02, 2, 0, 4, a, b, 0)},
       {"<&70><+><&8><+>0.05<S><+>A<+><&90>", "<&70><+><&8><+>0.02<+>A<+>B<M><+><&90>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UF_GDT_fcf_t fcf;
    UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
    fcf.tolerance_type = c.type;
    fcf.num_frames = static_cast<int>(c.frames.size());
    for (std::size_t k = 0; k < c.frames.size(); ++k) fcf.frames[k] = c.frames[k];
    // All cases use the same face and feature name, but each looks only at the frame and instance
    // it made itself.
    UF_GDT_feature_t side = feature_on(&faces[0], "SIDE");
    tag_t feature = NULL_TAG, frame = NULL_TAG;
    ASSERT_EQ(UF_GDT_create_fcf(&side, &fcf, &feature, &frame), 0);
    // The first argument goes with the kind of object shown: 5 for a frame, 0 for a size tolerance
    // and 3 for a datum in these tests.
    const tag_t instance = show(5, frame);
    ASSERT_NE(instance, NULL_TAG);
    EXPECT_EQ(shown_lines(instance), c.lines);
    // The frame answers its instance's text; the symbol stands at the
    // instance's origin.
    const std::vector<tag_t> texts = texts_of(frame);
    ASSERT_EQ(texts.size(), 1u);
    double origin[3] = {0, 0, 0};
    ASSERT_EQ(UF_DRF_ask_origin(texts[0], origin), 0);
    EXPECT_EQ(std::vector<double>(origin, origin + 3), (std::vector<double>{10, 20, 0}));
  }
}

TEST_F(Nx_gdt_composed, ASizeTolerancesInstanceShowsItsSizeAndFollowsItsChanges) {
  UF_GDT_size_t size;
  UF_GDT_init(UF_GDT_SIZE_RECORD, &size);
  size.kind = 3;
  size.nominal = 10;
  size.upper = 0.1;
  size.lower = -0.1;
  UF_GDT_feature_t side = feature_on(&faces[0], "SIZED");
  tag_t size_tag = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_size_tolerance(&side, &size, &size_tag), 0);
  const tag_t instance = show(0, size_tag);
  ASSERT_NE(instance, NULL_TAG);
  // Kind 3 puts <O> before the size. Limits of +0.1 and -0.1 are equal in amount, so they are
  // written once, as <$t>0.10.
  EXPECT_EQ(shown_lines(instance), (std::vector<std::string>{"<O>10.00<$t>0.10"}));
  // Kept to tell a symbol composed anew in place from one that was deleted and made again.
  const tag_t symbol = texts_of(instance).at(0);
  tag_t feature = NULL_TAG;
  tag_t* features = nullptr;
  int n = 0;
  // Creating the tolerance gave only the tag of the size, but changing it needs the feature, which
  // is looked up through its face. The last one listed is taken, and it is read before the array
  // is freed.
  ASSERT_EQ(UF_GDT_ask_features_of_face(faces[0], &features, &n), 0);
  ASSERT_GE(n, 1);
  feature = features[n - 1];
  UF_free(features);
  struct Change {
    const char* what;
    int kind;
    double nominal, upper, lower;
    const char* line;
  };
  // Kind 2 puts R before the size and kind 1 nothing. Unequal limits are written upper first as
  // <T...!...>, each with the sign of its own value, so a lower limit of 0.1 reads +0.10. Two zero
  // limits are left out altogether.
  for (const Change& c : {Change{"a radius of unequal limits", 2, 5, 0.2, -0.1, "R5.00<T+0.20!-0.10>"},
                          Change{"a length without limits", 1, 20, 0, 0, "20.00"},
                          Change{"both limits above", 1, 20, 0.3, 0.1, "20.00<T+0.30!+0.10>"}}) {
    SCOPED_TRACE(c.what);
    size.kind = c.kind;
    size.nominal = c.nominal;
    size.upper = c.upper;
    size.lower = c.lower;
    // The feature has a size tolerance already, so this call changes it. The instance is not
    // touched here; its text has to follow by itself.
    ASSERT_EQ(UF_GDT_add_size_tolerance(feature, &size), 0);
    // The same symbol, its text composed anew.
    const std::vector<tag_t> texts = texts_of(instance);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], symbol);
    EXPECT_EQ(lines_of(texts[0]), std::vector<std::string>{c.line});
  }
}

TEST_F(Nx_gdt_composed, TheComposedTextIsKeptInThePartAndGivenUpForOtherTexts) {
  const tag_t frame = parallel_to(faces, a);
  ASSERT_NE(frame, NULL_TAG);
  const tag_t instance = show(5, frame);
  // The name is the way back to the instance once the part has been closed and opened.
  ASSERT_EQ(UF_OBJ_set_name(instance, "SHOWN"), 0);
  const std::vector<std::string> wanted = {"<&70><+><&11><+>0.1000<M><+>A<+><&90>"};
  ASSERT_EQ(shown_lines(instance), wanted);

  // Saved and opened again: the instance keeps its composed symbol.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("SHOWN", &again), 0);
  ASSERT_NE(again, NULL_TAG);
  EXPECT_EQ(shown_lines(again), wanted);
  UF_PART_close_all();

  // A file whose instance claims more composed texts than it has is
  // refused.
  {
    std::ifstream in(file("part"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last number is the count of composed texts, raised from 1 to 2 below. The search starts
    // at the instance's form, so equal digits earlier in the file are not hit. If the form is
    // missing, the second search fails too, and one check covers both.
    const std::string form = "gdt_instance", counts = " i8 5 0 0 1 0 0 0 1 ";
    const std::size_t at = text.find(counts, text.find(form));
    ASSERT_NE(at, std::string::npos) << text;
    // The new text is as long as the old one, so nothing else in the file moves and the count is
    // the one thing wrong with it.
    text.replace(at, counts.size(), " i8 5 0 0 1 0 0 0 2 ");
    std::ofstream(file("bad"), std::ios::binary) << text;
    tag_t bad = NULL_TAG;
    EXPECT_NE(UF_PART_open(file("bad").c_str(), &bad, &status), 0);
    UF_PART_free_load_status(&status);
    UF_PART_close_all();
  }
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  // The cycle starts from the tag it is given, so the one left from the closed part is cleared
  // first.
  again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("SHOWN", &again), 0);

  // Drawn with a symbol of its own: the composed one goes.
  const tag_t composed = texts_of(again).at(0);
  const tag_t own = own_symbol();
  ASSERT_NE(own, NULL_TAG);
  ASSERT_EQ(UF_GDT_set_instance_graphics(again, 0, nullptr, 1, &own), 0);
  EXPECT_EQ(texts_of(again), std::vector<tag_t>{own});
  EXPECT_EQ(UF_OBJ_ask_status(composed), UF_OBJ_DELETED);
  // Saved in the form of an instance without composed texts, and read so.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("SHOWN", &again), 0);
  // One text, the caller's, shows that opening the part did not compose the frame's text again.
  EXPECT_EQ(shown_lines(again), std::vector<std::string>{"0.1 A"});
}

TEST_F(Nx_gdt_composed, ADatumsInstanceIsDrawnOnlyWithWhatItIsGiven) {
  const tag_t instance = show(3, a);
  ASSERT_NE(instance, NULL_TAG);
  // The list is asked directly, because shown_lines expects exactly one text and would record a
  // failure here.
  EXPECT_TRUE(texts_of(instance).empty());
}

}  // namespace

// An instance deleted takes the symbol composed for it along; a symbol
// the caller drew it with stays.
TEST_F(Nx_gdt_composed, ADeletedInstanceTakesOnlyItsComposedTextAlong) {
  const tag_t frame = parallel_to(faces, a);
  ASSERT_NE(frame, NULL_TAG);
  // Two instances of one frame, each with a composed symbol of its own, so deleting the first can
  // be seen to leave the second's alone.
  const tag_t composed_only = show(5, frame);
  const tag_t drawn = show(5, frame);
  const std::vector<tag_t> composed = {texts_of(composed_only).at(0), texts_of(drawn).at(0)};
  const tag_t own = own_symbol();
  ASSERT_NE(own, NULL_TAG);
  // The composed symbol is handed back together with the caller's. Being listed again, it stays,
  // and it still counts as composed when the instance is deleted below.
  const tag_t both[2] = {composed[1], own};
  ASSERT_EQ(UF_GDT_set_instance_graphics(drawn, 0, nullptr, 2, both), 0);
  ASSERT_EQ(texts_of(drawn), (std::vector<tag_t>{composed[1], own}));

  ASSERT_EQ(UF_OBJ_delete_object(composed_only), 0);
  EXPECT_EQ(UF_OBJ_ask_status(composed[0]), UF_OBJ_DELETED);
  EXPECT_EQ(texts_of(drawn), (std::vector<tag_t>{composed[1], own}));
  ASSERT_EQ(UF_OBJ_delete_object(drawn), 0);
  EXPECT_EQ(UF_OBJ_ask_status(composed[1]), UF_OBJ_DELETED);
  // The caller's symbol was listed by the deleted instance just as the composed one was, so what
  // decides is who made it.
  EXPECT_NE(UF_OBJ_ask_status(own), UF_OBJ_DELETED);
}
