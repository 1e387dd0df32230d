// The small-feature repair of a CATIA V4 volume read by the model read: a
// prism whose vertical edge at (10, 10) is cut off by a sliver face, so
// that the sliver's ends on the top and bottom faces are edges shorter than
// the tolerance.  The repaired solid is a sound closed B-rep.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/brep/viewer_tol_rows.h"
#include "psbody/face_fix_loop.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4_model_file_fixture.h"
#include "tests/support/catia4_volume_builder.h"

namespace {

using P = std::array<double, 3>;

P minus(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
P unit(const P& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
std::vector<double> vec(const P& a) { return {a[0], a[1], a[2]}; }

// A prism of height h over the polygon (counter-clockwise seen from +z)
// as CATIA V4 faces on planes facing outwards, the neighbouring faces'
// edges on one line each; returns the faces (bottom, top, then the sides).
std::vector<int> add_prism(c4test::Face_builder& f, const std::vector<std::array<double, 2>>& polygon, double h) {
  const int n = static_cast<int>(polygon.size());
  std::vector<P> low, high;
  for (const auto& p : polygon) {
    low.push_back({p[0], p[1], 0});
    high.push_back({p[0], p[1], h});
  }
  std::vector<int> bottom_lines, top_lines, vertical_lines;
  for (int i = 0; i < n; ++i) {
    bottom_lines.push_back(f.add_line_curve(vec(low[i]), vec(low[(i + 1) % n])));
    top_lines.push_back(f.add_line_curve(vec(high[i]), vec(high[(i + 1) % n])));
    vertical_lines.push_back(f.add_line_curve(vec(low[i]), vec(high[i])));
  }
  // One face of the corners in order (counter-clockwise seen from outside)
  // with the line of each side.
  auto face = [&](const std::vector<P>& corners, const std::vector<int>& lines, const P& normal, int k) {
    const P o = corners[0];
    const P u = unit(minus(corners[1], o));
    const P v = cross(normal, u);
    const int plane = f.add_plane(vec(o), vec(u), vec(v));
    std::vector<int> loop;
    const int m = static_cast<int>(corners.size());
    for (int i = 0; i < m; ++i) {
      const P a = minus(corners[i], o), b = minus(corners[(i + 1) % m], o);
      loop.push_back(f.add_edge(plane, {c4test::uv_line(dot(a, u), dot(a, v), dot(b, u), dot(b, v))},
                                lines[static_cast<size_t>(i)]));
    }
    return f.add_face({loop}, "*FAC" + std::to_string(k));
  };
  std::vector<int> faces;
  // Bottom, seen from below: the polygon backwards.
  std::vector<P> corners;
  std::vector<int> lines;
  for (int i = 0; i < n; ++i) {
    corners.push_back(low[(n - i) % n]);
    lines.push_back(bottom_lines[static_cast<size_t>((2 * n - i - 1) % n)]);
  }
  faces.push_back(face(corners, lines, {0, 0, -1}, 1));
  faces.push_back(face(high, top_lines, {0, 0, 1}, 2));
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const P side = minus(low[j], low[i]);
    const P normal = unit(cross(side, {0, 0, 1}));
    faces.push_back(face({low[i], low[j], high[j], high[i]},
                         {bottom_lines[i], vertical_lines[j], top_lines[i], vertical_lines[i]}, normal, 3 + i));
  }
  return faces;
}

class Face_fix_catia4_test : public Catia4_model_file_test {};

TEST_F(Face_fix_catia4_test, VolumeWithSliverFaceAndShortEdgesIsRepairedIntoASoundSolid) {
  const double tol = 0.001, d = 0.00035;  // the sliver 0.0005 wide
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  const std::vector<int> faces = add_prism(v.faces(), {{0, 0}, {10, 0}, {10, 10 - d}, {10 - d, 10}, {0, 10}}, 10);
  v.add_volume(faces);
  std::filesystem::create_directories(temp_path("model"));
  GCO_block_struct& block = blocks_[0];
  ASSERT_EQ(read(m, "model/part.model", block), 0) << progress_text();
  int solid = 0;
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_BREPSOL) solid = i;
  ASSERT_GT(solid, 0);
  Brep_check_options closed;
  closed.closed = true;
  closed.tolerance = 2 * tol;
  closed.uv_tolerance = 2 * tol;
  ASSERT_EQ(join_faults(check_brep_consistency(&block, solid, closed)), "");
  const BREPSOL* s = brep_solid_record(&block, solid);
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 7);

  open_progress();
  ASSERT_EQ(check_viewer_tols(&block, solid, tol, tol, tol), 0);
  EXPECT_EQ(fix_solid_faces(&block, tol, solid), 0);
  s = brep_solid_record(&block, solid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sum_counts(s->nfaces, s->nshells), 6);
  std::string report;
  std::istringstream in(progress_text());
  for (std::string l; std::getline(in, l);)
    if (l.find("#AMSG00") != std::string::npos) report += l.substr(l.find("#AMSG00")) + "\n";
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/psbody/small_features_catia4_volume.txt", report);
  EXPECT_EQ(join_faults(check_brep_consistency(&block, solid, closed)), "");
}

}  // namespace
