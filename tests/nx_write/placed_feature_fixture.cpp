// The fixture of the placed-feature tests (see placed_feature_fixture.h).
#include "tests/nx_write/placed_feature_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace placed {

FEATURE_INFO* make_finfo(const Finfo& f) {
  std::vector<int> data(f.faces.size(), 0);
  return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(f.edges.size()), f.edges.empty() ? nullptr : f.edges.data(),
                             static_cast<int>(f.faces.size()), f.faces.empty() ? nullptr : f.faces.data(),
                             f.faces.empty() ? nullptr : data.data(), f.location.data(), f.first.data(),
                             f.second.data(), 0, nullptr, static_cast<int>(f.extra_faces.size()),
                             f.extra_faces.empty() ? nullptr : f.extra_faces.data());
}

double volume_of(const std::vector<tag_t>& bodies) {
  if (bodies.empty()) return -1;
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return -1;
  return props[1] * 1000.0;  // cubic centimetres to cubic millimetres
}

double volume_of(tag_t body) { return volume_of(std::vector<tag_t>{body}); }

std::array<double, 6> box_of(tag_t object) {
  std::array<double, 6> box{};
  EXPECT_EQ(UF_MODL_ask_bounding_box(object, box.data()), 0);
  return box;
}

std::vector<tag_t> faces_of(tag_t body) {
  std::vector<tag_t> out;
  uf_list_p_t list = nullptr;
  if (UF_MODL_ask_body_faces(body, &list) != 0) return out;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t t = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &t);
    out.push_back(t);
  }
  UF_MODL_delete_list(&list);
  return out;
}

}  // namespace placed

void Placed_feature_test::SetUp() {
  Nx_geometry_test::SetUp();
  reset_nx_write_state();
  progress_switches.errors = progress_switches.warnings = progress_switches.info = progress_switches.debug = 1;
  run_settings.nx_writer.feat_diags = 0;
  nxw::add_design(b);
}

void Placed_feature_test::TearDown() {
  run_settings.nx_writer.feat_diags = 0;
  reset_nx_write_state();
  Nx_geometry_test::TearDown();
}

tag_t Placed_feature_test::nx_block(placed::V3 corner, placed::V3 sizes, int sign) {
  std::string text[3];
  char* lengths[3];
  for (int k = 0; k < 3; ++k) {
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", sizes[static_cast<std::size_t>(k)]);
    text[k] = value;
    lengths[k] = text[k].data();
  }
  tag_t feature = NULL_TAG, body = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_block1(sign, corner.data(), lengths, &feature), 0);
  EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
  return body;
}

int Placed_feature_test::add_feature(int type, void* record) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, type);
  p->primitive = record;
  return b.add(GCO_PRIMSOL, p);
}

tag_t Placed_feature_test::face_with_box(tag_t body, const std::array<double, 6>& box) {
  for (tag_t f : placed::faces_of(body)) {
    double got[6];
    if (UF_MODL_ask_bounding_box(f, got) != 0) continue;
    bool same = true;
    for (int q = 0; q < 6; ++q) same = same && std::fabs(got[q] - box[static_cast<std::size_t>(q)]) < 1e-6;
    if (same) return f;
  }
  return NULL_TAG;
}
