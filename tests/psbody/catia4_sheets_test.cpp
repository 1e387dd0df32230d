// The psurfaces of the CATIA V4 solids sample, read by the CATIA V4 read
// leg, each made a kernel sheet that CHCKEN accepts, whose boundary edges
// read back onto the psurface's boundary curves within the B-spline read
// tolerance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/read/model_read.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/psurface_iso.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/reports/ps_readback.h"
#include "psbody/geometry/ps_sheets.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

class Catia4_sheets : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&model);
    free_gco_block(&readback);
    kernel_faults_off();
    kernel_session_start(KERNEL_STANDALONE);
    Catia4_model_read_test::TearDown();
  }
  GCO_block_struct model{nullptr, 0, 0, 1};
  GCO_block_struct readback{nullptr, 0, 0, 0};
};

std::vector<int> tags_of(int entity, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  std::vector<int> tags(count > 0 ? count : 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  return tags;
}

TEST_F(Catia4_sheets, psurfaces_of_the_solids_sample_become_checked_sheets_read_back_on_their_boundaries) {
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model";
  // Read with the partial-degeneracy fix, which trims a surface's span that
  // collapses to a curve off it (no face lies on such a span).
  run_settings.catia4_reader.pdegen = 1;
  ASSERT_EQ(c4test::read_model_file(path, model), 0) << progress_text();
  const double tolerance = ps_bspline_read_tolerance() * run_settings.scale;
  int sheets = 0;
  for (int id = 1; id < model.num_ents; ++id) {
    const HEntity_definition& slot = model.gco_data[id];
    if (!slot.header || slot.header->entity_type != GCO_PSURFACE || !slot.entity) continue;
    SCOPED_TRACE("psurface " + std::to_string(id));
    int body = 0;
    ASSERT_EQ(create_ps_sheet_patches(&model, id, &body), 0) << progress_text();
    ++sheets;
    const kernel_bodies::Check check = kernel_bodies::check(body);
    EXPECT_TRUE(check.error.empty()) << check.error;
    EXPECT_TRUE(check.tokens.empty()) << "first fault " << (check.tokens.empty() ? 0 : check.tokens[0]);
    // The psurface's four boundary curves.
    const auto* s = static_cast<const PSURFACE*>(slot.entity);
    std::vector<PCURVE*> sides;
    for (int direction : {1, 2})
      for (double t : {0.0, 1.0}) {
        PCURVE* side = nullptr;
        ASSERT_EQ(psurface_iso_curve(s, direction, t, 1, &side), 0);
        sides.push_back(side);
      }
    // Every boundary edge (one fin) read back lies on one of them.
    int boundary = 0;
    for (int edge : tags_of(body, KERNEL_CLASS_EDGE)) {
      if (tags_of(edge, KERNEL_CLASS_FIN).size() != 1) continue;
      ++boundary;
      int next = readback.num_ents > 0 ? readback.num_ents : 1, gco = -1;
      ASSERT_EQ(rd_edge_ps(edge, &readback, &next, 1, &gco), 0) << progress_text();
      const int curve = static_cast<const EDGE*>(readback.gco_data[gco].entity)->curvid;
      for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        double p[3];
        ASSERT_EQ(eval_gco_curve(&readback, curve, 1, &t, 1, p), 0);
        double best = 1e300;
        for (PCURVE* side : sides) {
          double foot[3], param = 0, distance = 1e300;
          if (project_point_to_pcurve(side, p, foot, &param, &distance) == 0 && distance < best) best = distance;
        }
        EXPECT_LT(best, tolerance) << "edge " << edge << " at " << t;
      }
    }
    EXPECT_GE(boundary, 3);
    for (PCURVE* side : sides) free_pcurve(&side);
  }
  EXPECT_GT(sheets, 0);
}

}  // namespace
