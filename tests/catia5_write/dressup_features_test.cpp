// Dress-ups on the body in work: the edges and faces found by their GCO
// geometry on a padded block, the writers' values by the worked cases
// (millimetres and inches), and the NX blends through gcv_cv5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "catia5/write/features/dressup_features.h"
#include "catia5/write/features/feature_lookup.h"
#include "catia5/write/features/primitive_solids.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "model_ops/block_scaling.h"
#include "runtime/core/run_state.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_topology.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A GCO edge on the polyline of the points (model units).
int gco_edge(Test_block& block, const std::vector<double>& xyz) {
  const int curve = block.add(GCO_STRING, string_of(xyz), {0, 'm', 'g'});
  const int faces[2] = {-1, -1}, vertices[2] = {0, 0};
  return block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices), {0, 'm', 'g'});
}

// A GCO face bounded by the edges of the closed polygon of the corners.
int gco_face(Test_block& block, const std::vector<std::array<double, 3>>& corners) {
  FACE* face = create_face(CREATE_FACE_FULL, 0, 0, 1, static_cast<int>(corners.size()), 1);
  face->nedges[0] = static_cast<int>(corners.size());
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    face->edgeptr[k] = gco_edge(block, {a[0], a[1], a[2], b[0], b[1], b[2]});
    face->direction[k] = 1;
  }
  return block.add(GCO_FACE, face, {0, 'm', 'g'});
}

int add_feature(Test_block& block, int type, void* record) {
  return block.add(GCO_PRIMSOL, primitive_of(type, record), {0, 'm', 'g'});
}

FEATURE_INFO* info_of(const std::vector<int>& edges, const std::vector<int>& faces, const double origin[3] = nullptr,
                      const double axis[3] = nullptr) {
  const double zero[3] = {0, 0, 0}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
  std::vector<int> data(faces.size(), 0);
  return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edges.size()), edges.data(),
                             static_cast<int>(faces.size()), faces.data(), data.data(), origin ? origin : zero,
                             axis ? axis : ez, ex);
}

class Dressups : public Write_part_test {
 protected:
  void TearDown() override {
    set_catia5_write_unit_scale(1);
    // The handles go before the part does.
    pad_ = current_ = CATISpecObject_var();
    targets_ = Primitive_solid_targets();
    factory_ = CATVar<CATIPrtFactory>();
    Write_part_test::TearDown();
  }
  // A block of side `side` mm at the origin padded in its own body,
  // stored in model units of `units` mm; the pad is the feature in work.
  void make_block(double side, double units = 1) {
    set_catia5_write_unit_scale(units);
    units_ = units;
    if (!designed_) block_.add(GCO_DESIGN);
    designed_ = true;
    const int box = add_box(block_, 0, 0, 0, side / units, side / units, side / units);
    const int csg = add_csg(block_, {{0, box, 0}});
    Catia5_write_context c = driver_context(block_, csg);
    wr_open_bodies_and_solids_CATIA5(c);
    ASSERT_EQ(c.error_flag, 0) << progress_text();
    const auto pads = features_under(part_->GetMainTool(), "Pad");
    ASSERT_FALSE(pads.empty());
    pad_ = pads.back();
    // New features go in the pad's body.
    part_->SetCurrentFeature(lookup_tool(pad_));
    targets_.part = part_.get();
    targets_.roots = roots_.get();
    targets_.datums = datums_.get();
    targets_.geometry = Write_part_test::targets_.geometry;
    factory_ = CATVar<CATIPrtFactory>{CATBaseUnknown_var(document_)};
    targets_.part_factory = factory_.get();
    targets_.gsm = gsm_.get();
    targets_.part_object = part_object_.get();
    targets_.descendants = Write_part_test::targets_.descendants;
  }
  // A GCO edge from a to b given in mm.
  int edge_mm(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double k = 1 / units_;
    return gco_edge(block_, {a[0] * k, a[1] * k, a[2] * k, b[0] * k, b[1] * k, b[2] * k});
  }
  int face_mm(std::vector<std::array<double, 3>> corners) {
    for (auto& c : corners)
      for (double& x : c) x /= units_;
    return gco_face(block_, corners);
  }
  // The writer for the primitive on the pad: the status word; the handle
  // after it in `current`.
  int run(void (*writer)(std::FILE*, catia5_write_args&, int, int, GCO_block_struct*, const Primitive_solid_targets&,
                         CATISpecObject_var&, int&),
          int operation, int id) {
    current_ = pad_;
    int status = -1;
    writer(nullptr, options_, operation, id, block_.block(), targets_, current_, status);
    return status;
  }
  std::string arguments() {
    std::string text;
    if (!current_ || !caa_dressup_arguments(current_, text)) return "";
    return text;
  }
  Test_block block_;
  double units_ = 1;
  bool designed_ = false;
  CATISpecObject_var pad_, current_;
  Primitive_solid_targets targets_;
  CATVar<CATIPrtFactory> factory_;
  void writers_case(double units);
};

// The lookups: the four top edges of the block in the order of the edge
// list, an edge 2e-5 off at its middle not found, the same edge twice
// found once, nothing on a hidden result; the top face by its centre,
// no face on a cylinder's axis.
TEST_F(Dressups, edges_and_faces_are_found_by_their_geometry) {
  make_block(20);
  const int e1 = edge_mm({0, 0, 20}, {20, 0, 20}), e2 = edge_mm({20, 0, 20}, {20, 20, 20});
  const int e3 = edge_mm({20, 20, 20}, {0, 20, 20}), e4 = edge_mm({0, 20, 20}, {0, 0, 20});
  const int off = gco_edge(block_, {0, 0, 20, 10, 2e-5, 20, 20, 0, 20});
  struct Row {
    const char* name;
    std::vector<int> edges;
    std::vector<int> expected;  // the GCO edge each found edge lies on
  };
  const Row rows[] = {
      {"the top edges in their list's order", {e3, e1, e4, e2}, {e3, e1, e4, e2}},
      {"an edge off by 2e-5", {off}, {}},
      {"the same edge twice", {e1, e1}, {e1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FEATURE_INFO* info = info_of(row.edges, {});
    CATISpecObject_var current = pad_;
    CATListValCATBaseUnknown_var found;
    int status = -1;
    EXPECT_EQ(find_feature_edges_CATIA5(nullptr, options_, *info, block_.block(), current, found, status),
              static_cast<int>(row.expected.size()));
    free_feature_info(&info);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(current->IsSubTypeOf(CATUnicodeString("MechanicalTool")));  // climbed to the body
    ASSERT_EQ(found.Size(), static_cast<int>(row.expected.size()));
    for (int k = 1; k <= found.Size(); ++k) {
      CATVar<CATIMfBRep> brep{found[k]};
      CATCell cell;
      ASSERT_TRUE(brep && SUCCEEDED(brep->GetCell(cell)));
      EXPECT_TRUE(edge_on_gco_edge(cell, block_.block(), row.expected[static_cast<std::size_t>(k - 1)])) << k;
    }
  }
  // The faces along a draft's neutral edge (the bottom front edge, pulled
  // along z): the front face, not the bottom one.
  {
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    FEATURE_INFO* info = info_of({edge_mm({0, 0, 0}, {20, 0, 0})}, {}, origin, z);
    CATISpecObject_var current = pad_;
    CATListValCATBaseUnknown_var faces;
    int status = -1;
    EXPECT_EQ(find_draft_faces_CATIA5(nullptr, options_, *info, block_.block(), current, faces, status), 1);
    free_feature_info(&info);
    ASSERT_EQ(faces.Size(), 1);
    CATVar<CATIMfBRep> brep{faces[1]};
    CATCell cell;
    ASSERT_TRUE(brep && SUCCEEDED(brep->GetCell(cell)));
    CATFaceTopo face(cell);
    CATSurParam middle;
    CATMathVector normal;
    ASSERT_TRUE(SUCCEEDED(face.EstimateCenterParam(middle)) && SUCCEEDED(face.GetNormal(middle, normal)));
    EXPECT_NEAR(std::fabs(normal.GetY()), 1, 1e-9);
  }
  const double centre[3] = {10, 10, 20}, inside[3] = {10, 10, 10};
  CATListValCATBaseUnknown_var faces;
  int status = -1;
  EXPECT_EQ(find_face_at_point_CATIA5(nullptr, options_, centre, targets_.geometry.get(), pad_, faces, status), 1);
  EXPECT_EQ(find_face_at_point_CATIA5(nullptr, options_, inside, targets_.geometry.get(), pad_, faces, status), 0);
  // A hidden result is not searched.
  wr_show_mode_CATIA5(nullptr, pad_.get(), 0, 0);
  FEATURE_INFO* info = info_of({e1}, {});
  CATISpecObject_var current = pad_;
  CATListValCATBaseUnknown_var hidden;
  EXPECT_EQ(find_feature_edges_CATIA5(nullptr, options_, *info, block_.block(), current, hidden, status), 0);
  free_feature_info(&info);
  EXPECT_EQ(find_face_at_point_CATIA5(nullptr, options_, centre, targets_.geometry.get(), pad_, hidden, status), 0);
}

// Under trace bit 0x40 each GCO edge gives its vertices, every edge tried
// its three points on the GCO curve and the distances of its ends from
// the vertices (in inches too, as millimetres), the edge whose ends meet
// them a line of equal signs and the match a line of plus signs; a draft's
// matched edge of small parameters its banner.  Off, none of it.
TEST_F(Dressups, the_lookups_trace_each_edge_they_try) {
  struct Row {
    const char* name;
    double units;
    int debug;
  };
  const Row rows[] = {{"traced", 1, 0x40}, {"traced in inches", 25.4, 0x40}, {"not traced", 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each block in a body of its own, the one searched.
    make_block(25.4, row.units);
    const double k = 1 / row.units;
    const double a[3] = {0, 0, 25.4 * k}, b[3] = {25.4 * k, 0, 25.4 * k};
    const int va = block_.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, a), {0, 'm', 'g'});
    const int vb = block_.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, b), {0, 'm', 'g'});
    const int curve = block_.add(GCO_STRING, string_of({a[0], a[1], a[2], b[0], b[1], b[2]}), {0, 'm', 'g'});
    const int faces[2] = {-1, -1}, vertices[2] = {va, vb};
    const int edge = block_.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices), {0, 'm', 'g'});
    options_.set_write_arg(write_slot::debug, row.debug);
    const std::size_t before = progress_text().size();
    FEATURE_INFO* info = info_of({edge}, {});
    CATISpecObject_var current = pad_;
    CATListValCATBaseUnknown_var found;
    int status = -1;
    EXPECT_EQ(find_feature_edges_CATIA5(nullptr, options_, *info, block_.block(), current, found, status), 1);
    const std::string lines = progress_text().substr(before);
    std::smatch m;
    if (row.debug == 0) {
      EXPECT_FALSE(has(lines, "Info: Start") || has(lines, "Info: Vert1") || has(lines, "+++")) << lines;
    } else {
      EXPECT_TRUE(has(lines, "    Info: Vert1 0, 0, 25.4\n    Info: Vert2 25.4, 0, 25.4\n")) << lines;
      // The matched edge: its start on the first vertex, its middle half
      // way, its ends on the vertices, then the two marks.
      const std::regex matched(
          "    Info: Start +\\S+ - +0, +0, +25\\.4 - sparam +\\S+ sdist +\\S+\n"
          "    Info: Mid   +\\S+ - +12\\.7, +0, +25\\.4 - sparam +\\S+ sdist +\\S+\n"
          "    Info: End   +\\S+ - +25\\.4, +0, +25\\.4 - sparam +\\S+ sdist +\\S+\n"
          "    Info: Edge (\\d+) (\\S+) (\\S+) 25\\.4 25\\.4\n    =+\n");
      ASSERT_TRUE(std::regex_search(lines, m, matched)) << lines;
      EXPECT_LT(std::stod(m[2]), 1e-9);
      EXPECT_LT(std::stod(m[3]), 1e-9);
      EXPECT_TRUE(has(lines, "\n    +++")) << lines;
      // Every edge tried before it gives its lines too.
      const std::regex tried("    Info: Edge \\d+ ");
      const auto count = std::distance(std::sregex_iterator(lines.begin(), lines.end(), tried), std::sregex_iterator());
      EXPECT_GE(count, 1);
      EXPECT_EQ(count, std::stoi(m[1])) << lines;
    }
    free_feature_info(&info);
  }
  // A draft's neutral edge of parameters within 4: its banner, once.
  make_block(4);
  options_.set_write_arg(write_slot::debug, 0x40);
  const std::size_t before = progress_text().size();
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  FEATURE_INFO* info = info_of({edge_mm({0, 0, 0}, {4, 0, 0})}, {}, origin, z);
  CATISpecObject_var current = pad_;
  CATListValCATBaseUnknown_var faces;
  int status = -1;
  EXPECT_EQ(find_draft_faces_CATIA5(nullptr, options_, *info, block_.block(), current, faces, status), 1);
  free_feature_info(&info);
  const std::string lines = progress_text().substr(before);
  const std::string banner = "    ****************************************\n";
  EXPECT_TRUE(has(lines, banner + "    All params < 4.00001\n" + banner + "Info: Alias 19 ")) << lines;
}

TEST_F(Dressups, no_face_lies_on_a_cylinders_axis) {
  set_catia5_write_unit_scale(1);
  block_.add(GCO_DESIGN);
  const double base[3] = {0, 0, 0}, top[3] = {0, 0, 10}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(base, ez, ex);
  const int cylinder = add_feature(block_, PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, info, base, top, 0, "0", 5, "5", 10, "10"));
  free_feature_info(&info);
  Catia5_write_context c = driver_context(block_, add_csg(block_, {{0, cylinder, 0}}));
  wr_open_bodies_and_solids_CATIA5(c);
  ASSERT_EQ(c.error_flag, 0) << progress_text();
  const auto pads = features_under(part_->GetMainTool(), "Pad");
  ASSERT_FALSE(pads.empty());
  const double axis[3] = {0, 0, 5}, rim[3] = {5, 0, 5};
  CATListValCATBaseUnknown_var faces;
  int status = -1;
  EXPECT_EQ(find_face_at_point_CATIA5(nullptr, options_, axis, Write_part_test::targets_.geometry.get(), pads.back(),
                                      faces, status),
            0);
  EXPECT_EQ(find_face_at_point_CATIA5(nullptr, options_, rim, Write_part_test::targets_.geometry.get(), pads.back(),
                                      faces, status),
            1);
}

// The worked values: chamfers by type, the draft plane's reference.
TEST(Dressup_values, chamfers_and_draft_planes_take_their_worked_values) {
  struct Row {
    int type;
    double first, second, angle, units;
    bool made;
    int mode;
    double value1, value2;
  };
  const Row rows[] = {
      {2, 2, 3, 0, 25.4, true, 0, 50.8, 76.2},
      {3, 1, 0, 45, 1, true, 1, 1, 45},
      {3, 1, 0, 45, 25.4, true, 1, 25.4, 45},  // the angle as stored
      {1, 2, 7, 0, 1, true, 0, 2, 2},
      {4, 1, 1, 0, 1, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    Chamfer_values v;
    EXPECT_EQ(chamfer_values(r.type, r.first, r.second, r.angle, r.units, v), r.made) << r.type;
    if (!r.made) continue;
    EXPECT_EQ(v.mode, r.mode);
    EXPECT_NEAR(v.first, r.value1, 1e-12);
    EXPECT_NEAR(v.second, r.value2, 1e-12);
  }
  // (0, 1, 0) takes the reference (0, 0, 1): first (1, 0, 0), second (0, 0, -1);
  // (0, 0.05, 1) takes (1, 0, 0): first along (0, 1, -0.05).
  double first[3], second[3];
  const double up[3] = {0, 1, 0};
  draft_plane_axes(up, first, second);
  EXPECT_NEAR(first[0], 1, 1e-12);
  EXPECT_NEAR(second[2], -1, 1e-12);
  const double tilted[3] = {0, 0.05, 1};
  draft_plane_axes(tilted, first, second);
  EXPECT_NEAR(first[0], 0, 1e-12);
  EXPECT_NEAR(first[1], 1 / std::sqrt(1 + 0.0025), 1e-12);
}

// The writers on the block, in millimetres and inches: a two-length
// chamfer, a fillet, a shell of the top face and a thickness of it, a
// draft of a side, three thicknesses; a shell under THICK whose face is
// not found.
void Dressups::writers_case(double units) {
  {
    make_block(200, units);
    const int top = edge_mm({0, 0, 200}, {200, 0, 200});
    FEATURE_INFO* info = info_of({top}, {});
    const int chamfer = add_feature(block_, PSOL_CHAMFER, create_pchmf(GCO_PSOL_MODE, info, 2, 2, "2", 3, "3", 0, "0"));
    free_feature_info(&info);
    // The fillet of a bottom edge, along the pad's sketch.
    info = info_of({edge_mm({0, 0, 0}, {200, 0, 0})}, {});
    const int fillet = add_feature(block_, PSOL_FILLET, create_pfill(GCO_PSOL_MODE, info, 4 / units, "4"));
    free_feature_info(&info);
    EXPECT_EQ(run(wr_chamfer_CATIA5, 13, chamfer), 0) << progress_text();
    const double v1 = 2 * units, v2 = 3 * units;
    std::smatch m;
    const std::string chamfered = arguments();
    ASSERT_TRUE(std::regex_search(chamfered, m, std::regex("values=([^, ]+),([^, ]+)"))) << chamfered;
    EXPECT_NEAR(std::stod(m[1]), v1, 1e-9) << chamfered;
    EXPECT_NEAR(std::stod(m[2]), v2, 1e-9) << chamfered;
    make_block(200, units);
    EXPECT_EQ(run(wr_fillet_CATIA5, 11, fillet), 0) << progress_text();
    const std::string filleted = arguments();
    ASSERT_TRUE(std::regex_search(filleted, m, std::regex("values=([^, ]+)"))) << filleted;
    EXPECT_NEAR(std::stod(m[1]), 4, 1e-9) << filleted;

    make_block(200, units);
    const int top_face = face_mm({{0, 0, 200}, {200, 0, 200}, {200, 200, 200}, {0, 200, 200}});
    const int side = face_mm({{200, 0, 0}, {200, 200, 0}, {200, 200, 200}, {200, 0, 200}});
    const int front = face_mm({{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}});
    const int nowhere = face_mm({{0, 0, 500}, {200, 0, 500}, {200, 200, 500}, {0, 200, 500}});
    info = info_of({}, {top_face});
    const int shell = add_feature(block_, PSOL_SHELL, create_pshll(GCO_PSOL_MODE, info, -2 / units, "-2", 1 / units, "1"));
    free_feature_info(&info);
    EXPECT_EQ(run(wr_shell_CATIA5, 14, shell), 0) << progress_text();
    const std::string shelled = arguments();
    ASSERT_TRUE(std::regex_search(shelled, m, std::regex("values=([^, ]+),([^, ]+)"))) << shelled;
    EXPECT_NEAR(std::stod(m[1]), 2, 1e-9) << shelled;
    EXPECT_NEAR(std::stod(m[2]), 1, 1e-9) << shelled;
    make_block(200, units);
    EXPECT_EQ(run(wr_shell_CATIA5, 28, shell), 0) << progress_text();
    EXPECT_TRUE(has(arguments(), "kind=thickness")) << arguments();

    info = info_of({}, {nowhere});
    const int lost = add_feature(block_, PSOL_SHELL, create_pshll(GCO_PSOL_MODE, info, 2, "2", 0, "0"));
    free_feature_info(&info);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(run(wr_shell_CATIA5, 28, lost), 1);
    EXPECT_TRUE(has(progress_text().substr(before), "Error: Failed to find shell faces\n"));
    EXPECT_FALSE(has(progress_text().substr(before), "Info: Created shell primitive"));

    info = info_of({}, {top_face, side, front});
    const double offsets[3] = {-2 / units, 3 / units, 4 / units};
    const char* texts[3] = {"-2", "3", "4"};
    const int thick = add_feature(block_, PSOL_THICKNESS, create_pthck(GCO_PSOL_MODE, info, offsets, texts));
    free_feature_info(&info);
    make_block(200, units);
    const int thicknesses = static_cast<int>(features_under(part_->GetMainTool(), "Thickness").size());
    EXPECT_EQ(run(wr_shell2_CATIA5, 28, thick), 0) << progress_text();
    const auto made = features_under(part_->GetMainTool(), "Thickness");
    ASSERT_EQ(static_cast<int>(made.size()), thicknesses + 3);
    for (int k = 0; k < 3; ++k) {
      std::string text;
      ASSERT_TRUE(caa_dressup_arguments(made[made.size() - 3 + static_cast<std::size_t>(k)], text));
      ASSERT_TRUE(std::regex_search(text, m, std::regex("values=([^, ]+)"))) << text;
      EXPECT_NEAR(std::stod(m[1]), k + 2, 1e-9) << text;
    }

    // A draft of the side face about the bottom plane, pulled along z.
    make_block(200, units);
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    info = info_of({}, {side}, origin, z);
    const int draft = add_feature(block_, PSOL_DRAFT, create_pdrft(GCO_PSOL_MODE, info, 5, "5"));
    free_feature_info(&info);
    EXPECT_EQ(run(wr_draft_CATIA5, 12, draft), 0) << progress_text();
    EXPECT_TRUE(has(arguments(), "kind=draft")) << arguments();
  }
}

TEST_F(Dressups, the_writers_make_their_features_in_millimetres) { writers_case(1); }
TEST_F(Dressups, the_writers_make_their_features_in_inches) { writers_case(25.4); }

// The NX blends through gcv_cv5, as kept and scaled to inches: the
// chamfered, drafted and shelled blocks each a body of their MPROPS (the
// chamfered block's volume and area: its centre is that of the chamfer
// with its lengths the other way round); the block with a variable fillet
// named, the exit 1.
class Dressup_file : public Gcv_test {};

std::map<std::string, std::vector<double>> stored_mprops(GCO_block_struct* block) {
  std::map<std::string, std::vector<double>> out;
  for (int id = 1; id < block->num_ents; ++id) {
    if (gco_slot_type(block, id) != GCO_CSGSOL) continue;
    double m[5];
    CATUnicodeString tag;
    if (get_solid_mprops(block->gco_data, id, m) == 0 && VXC_get_gco_data_tag(block->gco_data, id, tag) == 0)
      out[tag.ConvertToChar()] = {m[0], m[1], m[2], m[3], m[4]};
  }
  return out;
}

TEST_F(Dressup_file, the_nx_blends_are_their_mass_properties_in_millimetres_and_inches) {
  const std::string kept = std::string(GCV_TEST_DATA_DIR) + "/nx/csg_blends.gco";
  for (const double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    Temp_folder folder;
    GCO_block_struct read{};
    const double kept_units = run_settings.units;
    ASSERT_GT(load_gco_file(kept.c_str(), &read), 0);
    const auto want = stored_mprops(&read);
    std::string gco = kept;
    if (units != 1.0) {
      // The solids scaled with their operands, the B-rep solids the
      // features name (subordinate) with their faces and edges, the
      // features' lengths too; the model's unit the inch.
      ASSERT_EQ(scale_gco_block(&read, 1 / units), 0);
      if (read.gco_data[0].entity) static_cast<DESIGN*>(read.gco_data[0].entity)->units = units;
      gco = folder.path("inch.gco");
      run_settings.units = units;
      ASSERT_EQ(put_gco(gco.c_str(), 1, read.gco_data, read.num_ents), 0);
    }
    run_settings.units = kept_units;
    free_gco_block(&read);
    const std::string part = folder.path("b.CATPart"), log = folder.path("b.log");
    const Program_run written = run_program({GCV_CV5, gco, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
    const std::string progress = read_whole_file(log);
    EXPECT_EQ(written.status, 1) << progress;
    EXPECT_TRUE(has(progress, "type CSGSOL: BLOCK_FILLETS: its history failed: ")) << progress;
    EXPECT_FALSE(has(progress, "Error: Failed to find")) << progress;
    const Program_run report = run_program({CAA_DOC_REPORT, part});
    ASSERT_EQ(report.status, 0) << report.err;
    std::vector<std::vector<double>> solids;
    const std::regex row("solid \\S+ volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\n");
    for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), row); it != std::sregex_iterator(); ++it)
      solids.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                        std::stod((*it)[5])});
    const auto close = [](double got, double w) { return std::fabs(got - w) <= 1e-6 * std::max(1.0, std::fabs(w)); };
    for (const char* tag : {"BLOCK_DRAFT", "BLOCK_SHELL", "BLOCK_CHAMFERS"}) {
      ASSERT_TRUE(want.count(tag)) << tag;
      const std::vector<double>& m = want.at(tag);
      const std::size_t compared = std::string(tag) == "BLOCK_CHAMFERS" ? 2 : 5;
      const bool found = std::any_of(solids.begin(), solids.end(), [&](const std::vector<double>& s) {
        for (std::size_t k = 0; k < compared; ++k)
          if (!close(s[k], m[k])) return false;
        return true;
      });
      EXPECT_TRUE(found) << tag << " volume " << m[0] << "\n" << report.out;
    }
  }
}

}  // namespace
