// The solids of a CATIA V4 model, read by the read leg, prepared for the
// kernel: the cube needs nothing, the cylinder volume of psurface halves
// comes out with every face clear of seams and corner knots and its B-rep
// sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "psbody/repairs/brep_preparation.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

// A cylinder volume whose side is one surface element of two cubic
// patches round the circle (the front half, then the back half), closed
// across the seam line x = 1 that the side face uses twice, capped by two
// planes; the circles are curves of two segments.
c4test::Model_builder round_cylinder_model() {
  using namespace c4test;
  Model_builder m(Form::aix, "ROUND CYLINDER");
  Volume_builder v(m);
  Face_builder& f = v.faces();
  const std::vector<double> fx = {1, 0, -6, 4}, fy = {0, 4, -4, 0};  // (1, 0) to (-1, 0) by y > 0
  const std::vector<double> bx = {-1, 0, 6, -4}, by = {0, -4, 4, 0};  // back to (1, 0) by y < 0
  auto patch = [](const std::vector<double>& x, const std::vector<double>& y) {
    Power_patch p;
    p.cu = 4;
    p.cv = 2;
    p.x = {x[0], x[1], x[2], x[3], 0, 0, 0, 0};
    p.y = {y[0], y[1], y[2], y[3], 0, 0, 0, 0};
    p.z = {0, 0, 0, 0, 2, 0, 0, 0};
    return p;
  };
  const int side = add_polynomial_surface(m, surface_record(m.form(), 2, 1, {patch(fx, fy), patch(bx, by)}), "*SIDE");
  auto arc = [&](const std::vector<double>& x, const std::vector<double>& y, double z, const std::string& id) {
    return add_polynomial_curve(m, curve_record(m.form(), 1, 1, 0, 1, {Power_segment{x, y, {z, 0, 0, 0}}}), id);
  };
  const int arcs[2][2] = {{arc(fx, fy, 0, "*BF"), arc(bx, by, 0, "*BB")}, {arc(fx, fy, 2, "*TF"), arc(bx, by, 2, "*TB")}};
  const int seam = f.add_line_curve({1, 0, 0}, {1, 0, 2});
  // A straight (u, v) segment on patch pu of the side, in its local u.
  auto on_patch = [](int pu, double u0, double v0, double u1, double v1) {
    Uv_segment seg;
    seg.pu = pu;
    seg.u = {u0, u1 - u0};
    seg.v = {v0, v1 - v0};
    return seg;
  };
  const std::vector<int> side_loop = {f.add_edge(side, {on_patch(1, 0, 0, 1, 0)}, arcs[0][0]),
                                      f.add_edge(side, {on_patch(2, 0, 0, 1, 0)}, arcs[0][1]),
                                      f.add_edge(side, {on_patch(2, 1, 0, 1, 1)}, seam),
                                      f.add_edge(side, {on_patch(2, 1, 1, 0, 1)}, arcs[1][1]),
                                      f.add_edge(side, {on_patch(1, 1, 1, 0, 1)}, arcs[1][0]),
                                      f.add_edge(side, {on_patch(1, 0, 1, 0, 0)}, seam)};
  std::vector<int> faces = {f.add_face({side_loop}, "*SIDEF")};
  for (int end = 0; end < 2; ++end) {
    const double z = 2.0 * end;
    const int plane = f.add_plane({0, 0, z}, {1, 0, 0}, {0, 1, 0});
    const std::vector<int> loop = {f.add_edge(plane, {Uv_segment{1, 1, fx, fy}}, arcs[end][0]),
                                   f.add_edge(plane, {Uv_segment{1, 1, bx, by}}, arcs[end][1])};
    faces.push_back(f.add_face({loop}, end == 0 ? "*BOTTOM" : "*TOP"));
  }
  v.add_volume(faces, Volume_spec{{}, {1, 0, 1}, true, true, "*ROUND"});
  return m;
}

class Brep_preparation_catia4 : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    free_gco_block(&model);
    Catia4_model_read_test::TearDown();
  }
  // Writes and reads the model, then prepares each of its volumes: every
  // one sound and clear of seams and corner knots afterwards, in the block
  // handed back or in the model's own slots.
  void read_and_prepare(const c4test::Model_builder& built, int expected_volumes) {
    open_progress();
    const std::string path = temp_path("prepared.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(built).build()));
    run_settings.catia4_reader.model = 1;
    ASSERT_EQ(c4test::read_model_file(path, model), 0) << progress_text();
    int volumes = 0;
    for (int id = 1; id < model.num_ents; ++id) {
      const ENTITY_HEADER* h = model.gco_data[id].header;
      if (h == nullptr || h->entity_type != GCO_BREPSOL) continue;
      SCOPED_TRACE("solid " + std::to_string(id));
      ++volumes;
      int changed = -1, slots = 0;
      GCO_block_struct prepared{nullptr, 0, 0, -1};
      ASSERT_EQ(prepare_brep(&model, id, &changed, &prepared, &slots), 0) << progress_text();
      GCO_block_struct* result = changed == 1 ? &prepared : &model;
      const int solid = changed == 1 ? 0 : id;
      Brep_check_options options;
      options.tolerance = 1e-5;
      options.uv_loops = false;
      options.closed = true;
      EXPECT_EQ(join_faults(check_brep_consistency(result, solid, options)), "");
      EXPECT_EQ(join_faults(prep_fixtures::preparation_faults(result, solid)), "");
      if (prepared.gco_data != nullptr) free_gco_block(&prepared);
    }
    EXPECT_EQ(volumes, expected_volumes) << progress_text();
  }
  GCO_block_struct model{nullptr, 0, 0, 1};
};

TEST_F(Brep_preparation_catia4, volumes_of_the_solids_sample_come_out_clear_of_seams_and_corners) {
  read_and_prepare(c4test::solids_sample(), 3);
}

TEST_F(Brep_preparation_catia4, round_cylinder_volume_comes_out_clear_of_seams_and_corners) {
  read_and_prepare(round_cylinder_model(), 1);
}

}  // namespace
