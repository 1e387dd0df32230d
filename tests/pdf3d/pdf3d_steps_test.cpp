// Short preparation steps: the views filter, open solids merged per part,
// the block trimmed, and the motion frames of instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/preparation_steps.h"
#include "tests/support/block_builder.h"

namespace {

struct Step_block {
  Step_block() {
    b.add(GCO_DESIGN, create_design(-1));
    model.block = b.block();
    model.options = &options;
    gcv_3dpdf::reset_run_state();
  }
  Test_block b;
  Pdf_options options;
  GcoModel model;
};

TEST(Pdf3d_steps, TheViewsFilterKeepsNamesByItsStars) {
  struct Case {
    const char* filter;
    std::vector<std::string> kept;
  };
  const std::vector<std::string> names = {"Front", "Iso_Front", "Front_1", "Back"};
  for (const Case& c : {Case{"*Front", {"Iso_Front"}}, Case{"Front*", {"Front_1"}},
                        Case{"*Front*", {"Iso_Front", "Front_1"}}, Case{"Front", {"Front"}}, Case{"", names}}) {
    Step_block s;
    s.options.views_filter = c.filter;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    std::vector<int> views;
    for (const std::string& n : names) views.push_back(s.b.add(GCO_VIEW_3D, create_view_3d(3401, n.c_str(), o, x, y)));
    const int unnamed = s.b.add(GCO_VIEW_3D, create_view_3d(-1));
    EXPECT_EQ(apply_views_filter(s.model), 1);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < views.size(); ++i)
      if (s.b[views[i]].he_id >= 0) kept.push_back(names[i]);
    EXPECT_EQ(kept, c.kept) << c.filter;
    EXPECT_GE(s.b[unnamed].he_id, 0) << c.filter;
  }
}

TEST(Pdf3d_steps, OpenSolidsOfAPartBecomeOneWithTheirDistinctFaces) {
  Step_block s;
  auto opensol = [&](std::vector<int> faces) {
    const int n[1] = {static_cast<int>(faces.size())};
    return s.b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, n, faces.data()));
  };
  const int a = opensol({11, 12, 13, 14}), b = opensol({14, 15, 16, 17}), c = opensol({17, 18});
  const int part = s.b.add(GCO_DETAIL, create_detail(2700, 3, std::vector<int>{a, b, c}.data()));
  (void)part;
  merge_detail_open_solids(s.model);
  const BREPSOL* kept = static_cast<const BREPSOL*>(s.b[a].entity);
  EXPECT_EQ(std::vector<int>(kept->faceid, kept->faceid + kept->nfaces[0]),
            (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
  for (int gone : {b, c}) {
    EXPECT_EQ(s.b[gone].he_id, -1);
    EXPECT_EQ(static_cast<const BREPSOL*>(s.b[gone].entity)->nfaces[0], 0);
  }
}

TEST(Pdf3d_steps, TheBlockIsTrimmedToATenthAboveItsEntities) {
  Step_block s;
  GCO_block_struct* blk = s.b.block();
  while (s.b.count() < 1000) s.b.add(GCO_POINT);
  ASSERT_EQ(increase_gco_block(blk, 5000 - blk->n_alloc), 0);
  ASSERT_GE(blk->n_alloc, 5000);
  resizeBlock(s.model);
  EXPECT_EQ(blk->n_alloc, 1200);
  EXPECT_EQ(blk->num_ents, 1000);
  resizeBlock(s.model);
  EXPECT_EQ(blk->n_alloc, 1200) << "never below a tenth above the entities";
}

TEST(Pdf3d_steps, MotionFramesSetTheFrameRate) {
  struct Case {
    int frame_step;
    double adjust;
    std::vector<int> frames;  // the taken frames, by their first value
    int rate;
  };
  for (const Case& c : {Case{0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2}, Case{0, 1.5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
                        Case{2, 1, {3, 6, 9}, 10}}) {
    Step_block s;
    Pdf_model_run_state& run = pdf_model_run_state_to_set();
    run.frame_step = c.frame_step;
    run.playback_adjust = c.adjust;
    const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int ditto = s.b.add(GCO_DITTO, create_ditto(2710, 0, 1.0, t));
    for (int i = 0; i < 10; ++i) {
      ATTRIBUTES* item = create_attributes(1900, 1, 44445, 'u', "SPIN", 'd', 13, i * 5.0 / 9, double(i + 1), 0.0, 0.0,
                                           0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0);
      if (s.b[ditto].attributes) modify_attributes(&s.b[ditto].attributes, 'c', &item);
      else modify_attributes(&s.b[ditto].attributes, '=', &item);
      free_attributes(&item);
    }
    std::vector<float> values;
    EXPECT_EQ(get_motion_frames(s.model, ditto, values, "SPIN"), static_cast<int>(c.frames.size() * 12));
    std::vector<int> firsts;
    for (std::size_t i = 0; i < values.size(); i += 12) firsts.push_back(static_cast<int>(values[i]));
    EXPECT_EQ(firsts, c.frames);
    EXPECT_EQ(pdf_model_run_state().frame_rate, c.rate) << c.frame_step << " " << c.adjust;
    EXPECT_EQ(ditto_has_motion(s.model, ditto, "SPIN"), 1);
    EXPECT_EQ(ditto_has_motion(s.model, ditto, "SPIN2"), 0);
    std::vector<std::string> names;
    EXPECT_EQ(list_motion_names(s.model, names), 1);
  }
  gcv_3dpdf::reset_run_state();
}

}  // namespace
