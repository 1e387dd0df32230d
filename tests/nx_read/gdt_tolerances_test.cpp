// GD&T objects of the NX layer read by what they mean: GDT features per
// control frame or size tolerance, datum features with their targets, the
// GROUP of a multiple datum, with their relations compared whole.
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "nx/read/pmi/annotations/gdt_tolerances.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "pmi/prep/gdt_records.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

using Item = std::tuple<char, int, int>;
using namespace nx_pmi_sample;

class Gdt_tolerances : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    ASSERT_EQ(cylinder_faces(faces), 0);
    side = faces[0], top = faces[1], bottom = faces[2];
    ASSERT_EQ(datum(&top, "A", &a), 0);
    ASSERT_EQ(datum(&bottom, "B", &b), 0);
  }
  int face_id(tag_t f) const { return static_cast<int>(f); }
  std::vector<Item> relations(int slot) const {
    std::vector<Item> out;
    const RELATIONS* r = block.gco_data[slot].relations;
    for (int k = 0; r && k < r->count; ++k) out.emplace_back(r->items[k].kind, r->items[k].code, r->items[k].id);
    return out;
  }
  const DIMENSION2* dim(int slot) const {
    const HEntity_definition& s = block.gco_data[slot];
    EXPECT_TRUE(s.header && s.header->entity_type == GCO_DIMENSION2) << slot;
    return static_cast<const DIMENSION2*>(s.entity);
  }
  int type_of(int slot) const {
    const HEntity_definition& s = block.gco_data[slot];
    return s.header ? s.header->entity_type : 0;
  }
  // A feature control frame on the side, its frames given as (value,
  // primary, secondary, tertiary).
  struct Frame {
    double value;
    tag_t primary, secondary, tertiary;
  };
  tag_t frame_feature(const std::vector<Frame>& frames, tag_t on) {
    UF_GDT_feature_t f = feature_on(&on, "SIDE");
    UF_GDT_fcf_t fcf;
    UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
    fcf.tolerance_type = 7;
    fcf.num_frames = static_cast<int>(frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
      fcf.frames[k].tolerance.value = frames[k].value;
      fcf.frames[k].primary.datum = frames[k].primary;
      fcf.frames[k].secondary.datum = frames[k].secondary;
      fcf.frames[k].tertiary.datum = frames[k].tertiary;
    }
    tag_t feature = NULL_TAG, frame = NULL_TAG;
    EXPECT_EQ(UF_GDT_create_fcf(&f, &fcf, &feature, &frame), 0);
    return feature;
  }
  UF_GDT_size_t size_of(int kind, double nominal, double upper, double lower) {
    UF_GDT_size_t s;
    UF_GDT_init(UF_GDT_SIZE_RECORD, &s);
    s.kind = kind;
    s.nominal = nominal;
    s.upper = upper;
    s.lower = lower;
    return s;
  }
  tag_t multiple_ab() {
    UF_GDT_feature_t f;
    UF_GDT_init(UF_GDT_FEATURE_RECORD, &f);
    UF_GDT_multiple_t m;
    UF_GDT_init(UF_GDT_MULTIPLE_RECORD, &m);
    m.num_datums = 2;
    m.datums[0] = a;
    m.datums[1] = b;
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_GDT_create_datum_multiple(&f, &m, &tag), 0);
    return tag;
  }
  int read(tag_t tag) {
    int count = block.num_ents;
    EXPECT_EQ(RD_gdt_tolerance_UG(tag, 0, &block, &count), 0);
    EXPECT_EQ(count, block.num_ents);
    return count;
  }
  std::vector<tag_t> faces;
  tag_t side = NULL_TAG, top = NULL_TAG, bottom = NULL_TAG, a = NULL_TAG, b = NULL_TAG;
};

TEST_F(Gdt_tolerances, ADatumMetThroughAFrameIsMadeOnceAfterTheGdtFeature) {
  const tag_t feature = frame_feature({{0.05, a, NULL_TAG, NULL_TAG}, {0.02, a, b, NULL_TAG}}, side);
  EXPECT_EQ(read(feature), 4);
  const DIMENSION2* g = dim(1);
  EXPECT_EQ(g->dim_type, 10);
  EXPECT_EQ(block.gco_data[1].he_id, static_cast<int>(feature));
  ASSERT_EQ(g->nvals, 2);
  EXPECT_EQ(g->value[0], 0.05);
  EXPECT_EQ(g->value[1], 0.02);
  EXPECT_EQ(relations(1), (std::vector<Item>{{'k', 1022, face_id(side)},
                                             {'k', 1023, 2},
                                             {'u', 1024, 1},
                                             {'k', 1023, 2},
                                             {'k', 1023, 3}}));
  EXPECT_EQ(dim(2)->dim_type, 11);
  EXPECT_EQ(block.gco_data[2].he_id, static_cast<int>(a));
  EXPECT_EQ(relations(2), (std::vector<Item>{{'k', 1022, face_id(top)}}));
  EXPECT_EQ(dim(3)->dim_type, 11);
  EXPECT_EQ(block.gco_data[3].he_id, static_cast<int>(b));
  // The datum objects met later in the loop add nothing.
  EXPECT_EQ(read(a), 4);
  EXPECT_EQ(read(b), 4);
}

TEST_F(Gdt_tolerances, AMultipleDatumIsAGroupOfItsMembersMadeOnce) {
  const tag_t ab = multiple_ab();
  const tag_t feature = frame_feature({{0.1, ab, NULL_TAG, NULL_TAG}}, side);
  EXPECT_EQ(read(feature), 5);
  EXPECT_EQ(relations(1), (std::vector<Item>{{'k', 1022, face_id(side)}, {'k', 1023, 4}}));
  ASSERT_EQ(type_of(4), GCO_GROUP);
  EXPECT_EQ(block.gco_data[4].header->usage, 'g');
  EXPECT_EQ(block.gco_data[4].he_id, static_cast<int>(ab));
  const auto* group = static_cast<const DETAIL*>(block.gco_data[4].entity);
  ASSERT_EQ(group->num_ents, 2);
  EXPECT_EQ(group->member_ids[0], 2);
  EXPECT_EQ(group->member_ids[1], 3);
  // A second frame on the same multiple datum and one on a member reuse
  // what was made; the multiple datum itself met later adds nothing.
  const tag_t other = frame_feature({{0.2, ab, a, NULL_TAG}}, bottom);
  EXPECT_EQ(read(other), 6);
  EXPECT_EQ(relations(5), (std::vector<Item>{{'k', 1022, face_id(bottom)}, {'k', 1023, 4}, {'k', 1023, 2}}));
  EXPECT_EQ(read(ab), 6);
}

TEST_F(Gdt_tolerances, WithASizeToleranceTheFirstFrameValueGoesSecond) {
  const tag_t feature = frame_feature({{0.05, a, NULL_TAG, NULL_TAG}}, side);
  const UF_GDT_size_t size = size_of(3, 10.0, 0.1, -0.2);
  ASSERT_EQ(UF_GDT_add_size_tolerance(feature, &size), 0);
  EXPECT_EQ(read(feature), 3);
  const DIMENSION2* g = dim(1);
  ASSERT_EQ(g->nvals, 2);
  EXPECT_EQ(g->value[0], 10.0);
  EXPECT_EQ(g->upper_tol_value[0], 0.1);
  EXPECT_EQ(g->lower_tol_value[0], 0.2) << "NX's signed lower limit kept as its magnitude";
  EXPECT_EQ(g->value[1], 0.05);
  // The size's text, then the frame's (shown by no instance): its value
  // after its characteristic.
  ASSERT_EQ(g->ntext, 2);
  ASSERT_EQ(g->text[0]->nstxt, 1);
  EXPECT_EQ(g->text[0]->stxt[0]->string->gco_chars[0], 131);
  ASSERT_EQ(g->text[1]->nstxt, 2);
  const Gco_char_string* value = g->text[1]->stxt[1]->string;
  EXPECT_EQ(std::vector<int>(value->gco_chars, value->gco_chars + value->nchars),
            (std::vector<int>{'0', '.', '0', '5'}));
  EXPECT_EQ(relations(1), (std::vector<Item>{{'k', 1022, face_id(side)}, {'u', 1024, 1}, {'k', 1023, 2}}));
}

tag_t feature_of(tag_t face) {
  tag_t* features = nullptr;
  int n = 0;
  EXPECT_EQ(UF_GDT_ask_features_of_face(face, &features, &n), 0);
  const tag_t last = n > 0 ? features[n - 1] : NULL_TAG;
  UF_free(features);
  return last;
}

struct Size_case {
  int kind;
  bool directed;
  int directed_flag;
  int character;
};

TEST_F(Gdt_tolerances, ASizeToleranceWithoutFrameIsOneFeatureItsDirectedFacesAs1026) {
  // A size tolerance on the side and the top, directed by the top.
  for (const Size_case c : {Size_case{3, false, 0, 131}, Size_case{1, false, 0, 'R'}, Size_case{3, true, 0, 145},
                            Size_case{3, true, 1, 146}}) {
    SCOPED_TRACE(c.character);
    const int first = block.num_ents;
    tag_t both[2] = {side, top};
    UF_GDT_feature_t f = feature_on(both, "SIZE");
    f.num_faces = 2;
    const UF_GDT_size_t size = size_of(c.kind, 10.0, 0.1, -0.3);
    tag_t size_tag = NULL_TAG;
    ASSERT_EQ(UF_GDT_create_size_tolerance(&f, &size, &size_tag), 0);
    const tag_t feature = feature_of(side);
    if (c.directed) {
      UF_GDT_directed_t d;
      UF_GDT_init(UF_GDT_DIRECTED_RECORD, &d);
      d.directed = c.directed_flag;
      d.size = size;
      d.num_faces = 1;
      d.faces = &top;
      ASSERT_EQ(UF_GDT_set_directed_dimension(feature, &d), 0);
    }
    // Types 6 and 9 (or 6 alone) make one feature.
    EXPECT_EQ(read(feature), first + 1);
    const DIMENSION2* g = dim(first);
    EXPECT_EQ(g->dim_type, 10);
    ASSERT_EQ(g->nvals, 1);
    EXPECT_EQ(g->value[0], 10.0);
    EXPECT_EQ(g->upper_tol_value[0], 0.1);
    EXPECT_EQ(g->lower_tol_value[0], 0.3) << "the lower limit's magnitude, from the size or the directed record";
    ASSERT_EQ(g->ntext, 1);
    EXPECT_EQ(g->text[0]->stxt[0]->string->gco_chars[0], c.character);
    if (c.directed)
      EXPECT_EQ(relations(first), (std::vector<Item>{{'k', 1022, face_id(side)}, {'k', 1026, face_id(top)}}));
    else
      EXPECT_EQ(relations(first), (std::vector<Item>{{'k', 1022, face_id(side)}, {'k', 1022, face_id(top)}}));
  }
}

TEST_F(Gdt_tolerances, DatumTargetsBecomeTargetEntitiesWithPointsACylinderMakesNothing) {
  tag_t centre = NULL_TAG, other = NULL_TAG;
  ASSERT_EQ(smart_point(bottom, 1, 2, 0, &centre), 0);
  ASSERT_EQ(smart_point(bottom, 3, 4, 0, &other), 0);
  UF_GDT_target_point_t p;
  UF_GDT_init(UF_GDT_TARGET_POINT_RECORD, &p);
  p.datum = b, p.number = 1, p.point = centre;
  p.location[0] = 1, p.location[1] = 2, p.location[2] = 0;
  tag_t point_target = NULL_TAG, circle = NULL_TAG, cylinder = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_target_point(&p, &point_target), 0);
  UF_GDT_target_dia_t d;
  UF_GDT_init(UF_GDT_TARGET_DIA_RECORD, &d);
  d.datum = b, d.number = 2, d.centre = other, d.diameter = 2.5;
  ASSERT_EQ(UF_GDT_create_target_dia_area(&d, &circle), 0);
  UF_GDT_target_cyl_t c;
  UF_GDT_init(UF_GDT_TARGET_CYL_RECORD, &c);
  c.datum = b, c.number = 3, c.centre = other, c.diameter = 1, c.length = 4;
  ASSERT_EQ(UF_GDT_create_target_cyl_area(&c, &cylinder), 0);
  UF_GDT_target_cyl_t back;
  ASSERT_EQ(UF_GDT_ask_target_cyl_parms(cylinder, &back), 0);
  EXPECT_EQ(back.length, 4.0);
  EXPECT_EQ(back.centre, other);

  // Point target and its POINT, circle target and its POINT, then B.
  EXPECT_EQ(read(b), 6);
  const DIMENSION2* t1 = dim(1);
  EXPECT_EQ(t1->dim_type, 12);
  EXPECT_EQ(t1->sub_type, 5207);
  EXPECT_EQ(block.gco_data[1].he_id, static_cast<int>(point_target));
  ASSERT_EQ(type_of(2), GCO_POINT);
  const auto* pt = static_cast<const POINT*>(block.gco_data[2].entity);
  EXPECT_EQ(pt->x, 1.0);
  EXPECT_EQ(pt->y, 2.0);
  const DIMENSION2* t2 = dim(3);
  EXPECT_EQ(t2->sub_type, 5204);
  EXPECT_EQ(t2->value[0], 2.5);
  EXPECT_EQ(block.gco_data[3].he_id, static_cast<int>(circle));
  ASSERT_EQ(type_of(4), GCO_POINT);
  const auto* centre_point = static_cast<const POINT*>(block.gco_data[4].entity);
  EXPECT_EQ(centre_point->x, 3.0);
  EXPECT_EQ(dim(5)->dim_type, 11);
  EXPECT_EQ(block.gco_data[5].he_id, static_cast<int>(b));
  EXPECT_EQ(relations(5), (std::vector<Item>{{'k', 1022, face_id(bottom)}, {'k', 1027, 1}, {'k', 1027, 3}}));
}

struct Log_case {
  const char* what;
  bool logged;
};

TEST_F(Gdt_tolerances, OnlyTargetTypesLogUnprocessed) {
  tag_t centre = NULL_TAG;
  ASSERT_EQ(smart_point(bottom, 1, 2, 0, &centre), 0);
  UF_GDT_target_point_t p;
  UF_GDT_init(UF_GDT_TARGET_POINT_RECORD, &p);
  p.datum = b, p.number = 1, p.point = centre;
  tag_t target = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_target_point(&p, &target), 0);
  const tag_t ab = multiple_ab();
  const tag_t frame = frame_feature({{0.1, a, NULL_TAG, NULL_TAG}}, side);
  const std::vector<std::pair<tag_t, Log_case>> cases = {
      {target, {"target", true}}, {a, {"datum", false}}, {ab, {"multiple", false}}, {frame, {"frame", false}}};
  for (const auto& [tag, c] : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = progress_text().size();
    read(tag);
    const std::string after = progress_text().substr(before);
    EXPECT_EQ(after.find("Unprocessed gdt tolerance type  UF_GDT_DATUM_TARGET_POINT_TYPE") != std::string::npos,
              c.logged);
    EXPECT_EQ(after.find("Unprocessed gdt tolerance type") != std::string::npos, c.logged);
  }
}

TEST_F(Gdt_tolerances, ToleranceTypeWords) {
  const std::vector<std::pair<int, const char*>> rows = {{0, " UF_GDT_DATUM_TARGET_POINT_TYPE"},
                                                         {2, " Unknown tolerance type 2"},
                                                         {6, " UF_GDT_SIZE_TOLERANCE_TYPE"},
                                                         {10, " UF_GDT_DATUM_TARGET_CYL_TYPE"},
                                                         {15, " UF_GDT_DATUM_TARGET_USER_DEFINED_TYPE"},
                                                         {16, " Unknown tolerance type 16"},
                                                         {-1, " Unknown tolerance type -1"}};
  for (const auto& [type, word] : rows) {
    char buffer[40];
    gdt_tolerance_type_name(type, buffer);
    EXPECT_STREQ(buffer, word);
  }
}

TEST_F(Gdt_tolerances, AFrameValueGoesOnlyOnAGdtFeatureAndGrowsItsValues) {
  // A datum feature is no frame.
  int count = block.num_ents;
  const int datum_slot = RD_gdt_datum_feature_UG(a, &block, &count);
  ASSERT_GE(datum_slot, 1);
  const int none[3] = {-1, -1, -1};
  EXPECT_EQ(add_fcf_frame_to_gdt_feature(&block, datum_slot, 1, 0.1, none), -1);
  EXPECT_NE(progress_text().find("Error - GCO id " + std::to_string(datum_slot) + " is not a Feature Control Frame"),
            std::string::npos);
  // A feature made without room takes its values all the same.
  const int g = create_gdt_fcf_dim(&block, &count, nullptr, 0, 0, 0);
  ASSERT_GE(g, 0);
  const int datums[3] = {datum_slot, -1, datum_slot};
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(add_fcf_frame_to_gdt_feature(&block, g, k, 0.5 * k, datums), 0);
  const DIMENSION2* d = dim(g);
  ASSERT_EQ(d->nvals, 3);
  EXPECT_EQ(d->value[2], 1.5);
  EXPECT_EQ(relations(g).size(), 2u * 3 + 2);
}

}  // namespace

namespace {

// The datum identifier of the label in the display part.
tag_t datum_labelled(const char* label) {
  tag_t object = NULL_TAG;
  const tag_t shown = UF_PART_ask_display_part();
  while (UF_OBJ_cycle_objs_in_part(shown, UF_tol_feature_type, &object) == 0 && object != NULL_TAG) {
    char text[UF_GDT_MAX_NAME] = {};
    if (UF_GDT_ask_label_of_datum(object, text) == 0 && std::strcmp(text, label) == 0) return object;
  }
  return NULL_TAG;
}

TEST_F(Gdt_tolerances, ACylindricalTargetIsKeptInThePartFile) {
  tag_t centre = NULL_TAG, cylinder = NULL_TAG;
  ASSERT_EQ(smart_point(bottom, 3, 4, 0, &centre), 0);
  UF_GDT_target_cyl_t c;
  UF_GDT_init(UF_GDT_TARGET_CYL_RECORD, &c);
  c.datum = b, c.number = 7, c.centre = centre, c.diameter = 1.5, c.length = 4, c.form = 2;
  EXPECT_EQ([&] {
    UF_GDT_target_cyl_t flat = c;
    flat.length = 0;
    tag_t none = NULL_TAG;
    return UF_GDT_create_target_cyl_area(&flat, &none);
  }(), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_GDT_create_target_cyl_area(&c, &cylinder), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  open_in_fresh_session(temp_path("part.prt"));
  tag_t datum_b = datum_labelled("B");
  ASSERT_NE(datum_b, NULL_TAG);
  tag_t* targets = nullptr;
  int n = 0;
  ASSERT_EQ(UF_GDT_ask_targets_of_datum(datum_b, &targets, &n), 0);
  ASSERT_EQ(n, 1);
  int* types = nullptr;
  int ntypes = 0;
  ASSERT_EQ(UF_GDT_ask_tolerance_types(targets[0], &types, &ntypes), 0);
  ASSERT_EQ(ntypes, 1);
  EXPECT_EQ(types[0], UF_GDT_DATUM_TARGET_CYL_TYPE);
  UF_GDT_target_cyl_t back;
  ASSERT_EQ(UF_GDT_ask_target_cyl_parms(targets[0], &back), 0);
  EXPECT_EQ(back.diameter, 1.5);
  EXPECT_EQ(back.length, 4.0);
  EXPECT_EQ(back.form, 2);
  EXPECT_EQ(back.number, 7);
  UF_free(types);
  UF_free(targets);
}

}  // namespace

namespace {

// A display record as a display-instance read leaves it: graphics (the
// first pointing at the record's one symbol) and one text.
DIMENSION2* display_record(double x) {
  DIMENSION2* d = create_dimension2(0);
  d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(2, sizeof(Gco_dim_graphics*)));
  for (int k = 0; k < 2; ++k) {
    d->graphics[k] = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    d->graphics[k]->dim_graphics.dim_line.end.x = x + k;
  }
  d->ngraphics = 2;
  d->graphics[0]->term_symbols = static_cast<int*>(gco_calloc(1, sizeof(int)));
  d->graphics[0]->nsymbols = 1;
  d->term_symbols = static_cast<Gco_dim2_term_symbol**>(gco_calloc(1, sizeof(Gco_dim2_term_symbol*)));
  d->term_symbols[0] = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  d->nsymbols = 1;
  d->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  d->text[0] = create_dimension2_text(0);
  d->text[0]->origin.x = x;
  d->ntext = 1;
  return d;
}

struct Merge_case {
  const char* what;
  bool symbols;
  bool own_graphics;   // the feature has a graphics item of its own
  bool oriented_text;  // the feature has a text with an orientation
};

TEST_F(Gdt_tolerances, TheDisplayRecordGivesAFeatureWhatItLacks) {
  for (const Merge_case c : {Merge_case{"frame", true, false, false}, Merge_case{"size", false, false, false},
                             Merge_case{"own graphics", true, true, false},
                             Merge_case{"oriented text", false, false, true}}) {
    SCOPED_TRACE(c.what);
    int count = block.num_ents;
    const int g = create_gdt_fcf_dim(&block, &count, nullptr, 0, 0, 0);
    ASSERT_GE(g, 0);
    DIMENSION2* feature = static_cast<DIMENSION2*>(block.gco_data[g].entity);
    if (c.own_graphics) {
      DIMENSION2* own = display_record(100);
      std::swap(feature->graphics, own->graphics);
      std::swap(feature->ngraphics, own->ngraphics);
      free_dimension2(&own);
    }
    if (c.oriented_text) {
      ASSERT_EQ(put_gdt_size_tolerance(&block, g, 5020, 1, 0, 0), 0);
    }
    ASSERT_TRUE(reserve_gco_slots(&block, count, 1));
    block.gco_data[count].entity = display_record(7);
    merge_gdt_display_record(&block, g, count, c.symbols);
    EXPECT_EQ(block.gco_data[count].entity, nullptr);
    feature = static_cast<DIMENSION2*>(block.gco_data[g].entity);
    ASSERT_EQ(feature->ngraphics, 2);
    EXPECT_EQ(feature->graphics[1]->dim_graphics.dim_line.end.x, c.own_graphics ? 101.0 : 8.0);
    EXPECT_EQ(feature->nsymbols, c.symbols ? 1 : 0);
    if (!c.own_graphics) {
      EXPECT_EQ(feature->graphics[0]->nsymbols, c.symbols ? 1 : 0);
    }
    ASSERT_EQ(feature->ntext, 1);
    EXPECT_EQ(feature->text[0]->origin.x, c.oriented_text ? 0.0 : 7.0);
  }
  // Slot 0 is never a target.
  ASSERT_TRUE(reserve_gco_slots(&block, block.num_ents, 1));
  block.gco_data[block.num_ents].entity = display_record(1);
  merge_gdt_display_record(&block, 0, block.num_ents, true);
  EXPECT_NE(block.gco_data[block.num_ents].entity, nullptr);
  auto* left = static_cast<DIMENSION2*>(block.gco_data[block.num_ents].entity);
  free_dimension2(&left);
  block.gco_data[block.num_ents].entity = nullptr;
}

}  // namespace
