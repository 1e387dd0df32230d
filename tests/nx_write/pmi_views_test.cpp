// The model views of view-dependent PMI: each dimension with an NX object
// stays in the model views its code-30301 rows name and is erased from the
// others (a view made later for a later dimension has the earlier ones
// erased), for the whole part or one DETAIL's members; the layer masks and
// code-1 erasures of the model views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/views/pmi_views_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_model_view_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/nxopen/nx_assembly_sample.h"

namespace {

class Pmi_views : public Nx_model_view_test {
 protected:
  int add_detail(const std::vector<int>& members) {
    return b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()), Slot_spec{0, 'm', 'g'});
  }
  int add_model_view(const char* name, char usage = 'n') {
    VIEW_3D* v = create_view_3d(0);
    gco_free(v->name);  // the empty name the record is made with
    v->name = gco_strdup(name);
    v->xvec[0] = 1;
    v->yvec[1] = 1;
    v->autofit = 1;
    v->scale = 1;
    Slot_spec spec;
    spec.usage = usage;
    return b.add(GCO_VIEW_3D, v, spec);
  }
  // A slot of the type holding a new NX point, shown in the views its rows
  // name.
  int add_object(int type, std::vector<int> views, char usage = 'n', bool with_tag = true) {
    Slot_spec spec;
    spec.usage = usage;
    const int id = b.add(type, type == GCO_DIMENSION2 ? static_cast<void*>(create_dimension2(0)) : nullptr, spec);
    if (with_tag) {
      const double p[3] = {static_cast<double>(id), 0, 0};
      tag_t point = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_point(p, &point), 0);
      b[id].tg_id = static_cast<int>(point);
    }
    for (int v : views) b.add_ints(id, 30301, "VIEW_3D", {v});
    return id;
  }
  bool shows(int view, int object) {
    const tag_t v = static_cast<tag_t>(b[view].tg_id);
    tag_t o = NULL_TAG;
    while (UF_VIEW_cycle_objects(v, UF_VIEW_VISIBLE_OBJECTS, &o) == 0 && o != NULL_TAG)
      if (o == static_cast<tag_t>(b[object].tg_id)) return true;
    return false;
  }
  // Per view, which of the objects it shows.
  void expect_shown(const std::map<int, std::vector<int>>& views, const std::vector<int>& objects,
                    const std::map<int, std::vector<bool>>& expected) {
    for (const auto& [view, _] : views) {
      ASSERT_GT(b[view].tg_id, 0) << "view " << view << " has no NX view";
      std::vector<bool> seen;
      for (int o : objects) seen.push_back(shows(view, o));
      EXPECT_EQ(seen, expected.at(view)) << static_cast<const VIEW_3D*>(b[view].entity)->name;
    }
  }
  Test_block b{32};
};

TEST_F(Pmi_views, EachDimensionStaysInTheModelViewsItNames) {
  b.add(GCO_DESIGN, nullptr);
  const int a = add_model_view("PMI_A");
  const int bv = add_model_view("PMI_B");
  const int c = add_model_view("PMI_C", 'g');  // not listed: made for the dimension naming it
  const int d1 = add_object(GCO_DIMENSION2, {a});
  const int d2 = add_object(GCO_DIMENSION2, {a, bv});
  const int d3 = add_object(GCO_DIMENSION2, {c});
  add_object(GCO_DIMENSION2, {a}, 'n', false);       // no NX object: passed over
  const int other = add_object(GCO_DIMENSION2, {}, 'g');  // not of the part
  const int point = add_object(GCO_POINT, {});
  ASSERT_EQ(build_pmi_view_list(*b.block(), 0), 0);
  EXPECT_EQ(run_error_flag, 0);
  expect_shown({{a, {}}, {bv, {}}, {c, {}}}, {d1, d2, d3, other, point},
               {{a, {true, true, false, true, true}},
                {bv, {false, true, false, true, true}},
                {c, {false, false, true, true, true}}});
}

TEST_F(Pmi_views, ADetailsDimensionsInItsModelViews) {
  b.add(GCO_DESIGN, nullptr);
  const int a = add_model_view("SUB_A", 'g');
  const int bv = add_model_view("SUB_B", 'g');
  const int d1 = add_object(GCO_DIMENSION2, {a}, 'g');
  const int d2 = add_object(GCO_DIMENSION2, {a, bv}, 'g');
  const int top = add_object(GCO_DIMENSION2, {}, 'n');  // the whole part's, no member
  const int top_view = add_model_view("TOP_PMI");
  const int id = add_detail({a, bv, d1, d2});
  ASSERT_EQ(build_pmi_view_list(*b.block(), id), 0);
  EXPECT_LE(b[top_view].tg_id, 0) << "a model view of the whole part is no member";
  expect_shown({{a, {}}, {bv, {}}}, {d1, d2, top}, {{a, {true, true, true}}, {bv, {false, true, true}}});
  // An empty detail counts as none.
  const int empty = b.add(GCO_DETAIL, create_detail(0));
  EXPECT_EQ(build_pmi_view_list(*b.block(), empty), 0);
  EXPECT_LE(b[top_view].tg_id, 0);
}

// A code-1 row of the view: `bits` bits, every one set but the erased.
void add_erase_mask(Test_block& b, int view, int bits, const std::vector<int>& erased) {
  std::vector<unsigned char> mask(static_cast<std::size_t>(view_mask_bytes(bits)), 0xff);
  for (int g : erased) mask[static_cast<std::size_t>(g / 8)] = static_cast<unsigned char>(mask[g / 8] & ~(1u << (7 - g % 8)));
  ATTRIBUTE_ITEM item{};
  GCO_VALUE cells[2] = {};
  cells[0].i = bits;
  cells[1].mask = mask.data();
  item.class_ = 'k';
  item.code = 1;
  std::strcpy(item.name, "VIEW VIS MASK");
  item.value_type = 'i';
  item.nvalues = 2;
  item.values = cells;
  if (!b[view].attributes) b[view].attributes = create_attributes(0);
  modify_attributes(&b[view].attributes, 'e', &item);
}

TEST_F(Pmi_views, ModelViewLayersAndErasures) {
  b.add(GCO_DESIGN, nullptr);
  const int listed = add_model_view("LISTED");
  b.add_ints(listed, 20141222, "LAYERS", {1, 1, 0});
  const int all = add_model_view("ALL");
  b.add_text(all, 30312, "TYPE", "View");  // attributes, but no layer list
  const int hidden = add_object(GCO_POINT, {});
  const int kept = add_object(GCO_POINT, {});
  const int beyond = add_object(GCO_POINT, {});  // past the mask's bits
  add_erase_mask(b, all, beyond, {hidden, beyond, listed});
  ASSERT_EQ(build_pmi_view_list(*b.block(), 0), 0);
  // Masks changed since: the pass sets them again.
  const int none[UF_LAYER_MAX_LAYER] = {};
  ASSERT_EQ(uc6447("LISTED", 1, none), 0);
  ASSERT_EQ(uc6447("ALL", 1, none), 0);
  ASSERT_EQ(set_pmi_view_layers_ug(*b.block(), 0), 0);
  int mode = 0, flags[UF_LAYER_MAX_LAYER] = {};
  ASSERT_EQ(uc6446("LISTED", &mode, flags), 0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{1, 1, 0, 0}));
  ASSERT_EQ(uc6446("ALL", &mode, flags), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(std::count(flags, flags + UF_LAYER_MAX_LAYER, 1), UF_LAYER_MAX_LAYER);
  expect_shown({{listed, {}}, {all, {}}}, {hidden, kept, beyond},
               {{listed, {true, true, true}}, {all, {false, true, true}}});
  // The last view handled is the work view.
  tag_t work = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_work_view(&work), 0);
  EXPECT_EQ(work, static_cast<tag_t>(b[all].tg_id));
  EXPECT_EQ(run_error_flag, 0);
}

TEST_F(Pmi_views, ADittoTheViewHidesIsHiddenAsAComponent) {
  const std::string folder = temp_path("assembly");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(nx_make_assembly_sample(folder), 0);
  UF_PART_load_status_t load{};
  tag_t top = NULL_TAG;
  ASSERT_EQ(UF_PART_open((folder + "/top.prt").c_str(), &top, &load), 0);
  UF_PART_free_load_status(&load);
  const tag_t c1 = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG);
  const tag_t component = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1);
  const tag_t cube = UF_ASSEM_cycle_ents_in_part_occ(component, NULL_TAG);
  ASSERT_NE(cube, NULL_TAG);
  b.add(GCO_DESIGN, nullptr);
  const int view = add_model_view("ASM_VIEW");
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int ditto = b.add(GCO_DITTO, create_ditto(2710, -1, 1.0, identity));
  b[ditto].tg_id = static_cast<int>(component);
  add_erase_mask(b, view, ditto + 1, {ditto});
  ASSERT_EQ(build_pmi_view_list(*b.block(), 0), 0);
  ASSERT_EQ(set_pmi_view_layers_ug(*b.block(), 0), 0);
  auto shown_in = [&](const char* name) {
    tag_t v = NULL_TAG, o = NULL_TAG;
    EXPECT_EQ(UF_VIEW_ask_tag_of_view_name(name, &v), 0) << name;
    while (UF_VIEW_cycle_objects(v, UF_VIEW_VISIBLE_OBJECTS, &o) == 0 && o != NULL_TAG)
      if (o == cube) return true;
    return false;
  };
  EXPECT_FALSE(shown_in("ASM_VIEW"));
  EXPECT_TRUE(shown_in("TOP")) << "hidden in the model view only";
}

TEST_F(Pmi_views, ForADetailOnlyItsDimensionsAreErased) {
  b.add(GCO_DESIGN, nullptr);
  const int a = add_model_view("SUB_A", 'g');
  const int bv = add_model_view("SUB_B", 'g');
  const int d1 = add_object(GCO_DIMENSION2, {a}, 'g');
  const int d2 = add_object(GCO_DIMENSION2, {bv}, 'g');
  const int id = add_detail({a, bv, d1, d2});
  ASSERT_EQ(set_pmi_view_layers_ug(*b.block(), id), 0);
  ASSERT_GT(b[a].tg_id, 0) << "made for the dimension naming it";
  const int some[UF_LAYER_MAX_LAYER] = {1};
  ASSERT_EQ(uc6447("SUB_B", 1, some), 0);
  ASSERT_EQ(set_pmi_view_layers_ug(*b.block(), id), 0);
  int mode = 0, flags[UF_LAYER_MAX_LAYER] = {};
  ASSERT_EQ(uc6446("SUB_B", &mode, flags), 0);
  EXPECT_EQ(std::count(flags, flags + UF_LAYER_MAX_LAYER, 1), 1) << "no layer mask for a detail";
  // SUB_B, made for d2, has d1 erased; d2 is erased from SUB_A.
  expect_shown({{a, {}}, {bv, {}}}, {d1, d2}, {{a, {true, false}}, {bv, {false, true}}});
}

}  // namespace
