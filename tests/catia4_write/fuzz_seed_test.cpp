// The curve and NURBS seeds of the writer's fuzz target are the output of
// the tests' builders: rebuilt and compared byte for byte
// (GCV_WRITE_SAMPLES=1 writes them anew), and written as CATIA V4 models in
// both forms, every curve and surface in them read back from its element.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

class Fuzz_seed_test : public Catia4_write_test {};

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The shipped seed is the builders' output (GCV_WRITE_SAMPLES=1 writes it
// anew first).
void expect_shipped_seed(const std::string& path, const std::string& built) {
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    std::ofstream out(path, std::ios::binary);
    const std::vector<unsigned char> bytes = file_bytes(built);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(file_bytes(path), file_bytes(built)) << path << " differs from the builders' output";
}

// The seed: a Bezier curve, a uniform B-spline of degree 3 and 6 poles, a
// trimmed B-spline, a rational arc, a rational curve with a negative
// weight, a polyline and a rational psurface.
void curve_seed(Test_block& b) {
  c4w::add_design(b);
  using Poles = std::vector<std::array<double, 4>>;
  const Poles six = {{{0, 0, 0, 1}}, {{10, 5, 0, 1}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1}},
                     {{50, 3, 0, 1}}};
  c4w::add_pcurve(b, 'z', 3, {{{1, 2, 3, 1}}, {{5, 9, 3, 1}}, {{12, -4, 6, 1}}, {{20, 0, 0, 1}}});
  c4w::add_pcurve(b, 's', 3, six);
  c4w::add_pcurve(b, 'n', 3, six, {0, 0, 0, 1, 2, 3, 3, 3}, false, 0.5, 2.25);
  const double h = std::sqrt(0.5);
  c4w::add_pcurve(b, 'n', 2, {{{10, 0, 0, 1}}, {{10, 10, 0, h}}, {{0, 10, 0, 1}}}, {0, 0, 1, 1}, true);
  c4w::add_pcurve(b, 'n', 3, {{{0, 0, 0, 1}}, {{10, 5, 0, -0.05}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}},
                  {0, 0, 0, 1, 1, 1}, true);
  c4w::add_string(b, {{{1, 2, 3}, {4, 2, 3}, {4, 6, 3}, {-2, 6, 9}}});
  std::vector<std::vector<std::array<double, 4>>> rows;
  for (int r = 0; r < 5; ++r) {
    std::vector<std::array<double, 4>> row;
    for (int q = 0; q < 4; ++q) row.push_back({q * 10.0, r * 8.0, std::sin(q + 0.5 * r) * 4, q == 1 ? 1.5 : 1.0});
    rows.push_back(row);
  }
  c4w::add_psurface(b, 'n', 2, 3, rows, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, {}, true);
}

TEST_F(Fuzz_seed_test, TheCurveSeedIsTheBuildersBlockAndWritesWhole) {
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/../../fuzz/corpus/catia4_write/seed_curves_ascii.gco";
  Test_block b;
  curve_seed(b);
  const std::string built = temp_path("seed.gco");
  ASSERT_EQ(put_gco(built.c_str(), GCO_FORM_ASCII, b.slots(), b.count()), 0);
  expect_shipped_seed(path, built);
  // The seed's rational curves as their own elements, not as the
  // preparation's arcs.
  Scoped_env env;
  env.assign("VX_DONT_CONVERT_PCURVES_TO_ARCS", "1");
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "mvs" : "aix");
    GCO_block_struct seed{nullptr, 0, 0, 10};
    ASSERT_GE(load_gco_file(path.c_str(), &seed), 0);
    c4rt::Options options;
    options.mvs = mvs;
    options.shape_tolerance = 1e-2;
    const std::vector<c4rt::Expectation> expected = c4rt::expectations(seed, options);
    EXPECT_EQ(expected.size(), 7u);
    GCO_block_struct read{nullptr, 0, 0, 1};
    EXPECT_EQ(c4rt::write_and_read(seed, temp_path("seed.model"), options, read), 0);
    // The shapes to the loose tolerance of the rational fits, the other
    // samples to 1e-4 of their size.
    std::string text;
    for (const std::string& d : c4rt::compare(expected, seed, read, 1e-4)) text += d + "\n";
    EXPECT_TRUE(text.empty()) << text;
    free_gco_block(&read);
    free_gco_block(&seed);
  }
}

// The NURBS seed: a rational arc, a rational curve with a negative weight,
// one whose weights are all 1, a rational psurface and one whose weights
// are all 1; the arc's tag is as long as makes the file's length pick no
// drafts and nurbs (the length is odd: the MVS form).
void nurbs_seed(Test_block& b, int tag_length) {
  c4w::add_design(b);
  const double h = std::sqrt(0.5);
  c4w::add_pcurve(b, 'n', 2, {{{10, 0, 0, 1}}, {{10, 10, 0, h}}, {{0, 10, 0, 1}}}, {0, 0, 1, 1}, true, 0, 0,
                  c4w::tagged("ARC" + std::string(static_cast<std::size_t>(tag_length), 'X')));
  c4w::add_pcurve(b, 'n', 3, {{{0, 0, 0, 1}}, {{10, 5, 0, -0.05}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}},
                  {0, 0, 0, 1, 1, 1}, true);
  c4w::add_pcurve(b, 'n', 2, {{{0, 0, 0, 1}}, {{5, 5, 0, 1}}, {{10, 0, 3, 1}}, {{15, 2, 1, 1}}}, {0, 0, 1, 2, 2}, true);
  for (double raised : {1.5, 1.0}) {
    std::vector<std::vector<std::array<double, 4>>> rows;
    for (int r = 0; r < 5; ++r) {
      std::vector<std::array<double, 4>> row;
      for (int q = 0; q < 4; ++q) row.push_back({q * 10.0, r * 8.0, std::sin(q + 0.5 * r) * 4, q == 1 ? raised : 1.0});
      rows.push_back(row);
    }
    c4w::add_psurface(b, 'n', 2, 3, rows, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, {}, true);
  }
}

TEST_F(Fuzz_seed_test, TheNurbsSeedIsTheBuildersBlockAndWritesWholeWithNurbs) {
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/../../fuzz/corpus/catia4_write/seed_nurbs_mvs_ascii.gco";
  const std::string built = temp_path("nurbs_seed.gco");
  // The fuzz target's switches by the length: bit 0 the MVS form, bit 1
  // drafts, bit 2 nurbs.
  std::size_t size = 0;
  for (int tag = 0; tag < 8; ++tag) {
    Test_block b;
    nurbs_seed(b, tag);
    ASSERT_EQ(put_gco(built.c_str(), GCO_FORM_ASCII, b.slots(), b.count()), 0);
    size = file_bytes(built).size();
    if ((size / 2) % 4 == 2) break;
  }
  ASSERT_EQ((size / 2) % 4, 2u);  // no drafts, nurbs
  expect_shipped_seed(path, built);
  // The seed's rational curves as their own elements, not as the
  // preparation's arcs.
  Scoped_env env;
  env.assign("VX_DONT_CONVERT_PCURVES_TO_ARCS", "1");
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "mvs" : "aix");
    GCO_block_struct seed{nullptr, 0, 0, 10};
    ASSERT_GE(load_gco_file(path.c_str(), &seed), 0);
    c4rt::Options options;
    options.mvs = mvs;
    options.nurbs = true;
    options.shape_tolerance = 1e-2;  // the fit of the curve with a negative weight
    const std::vector<c4rt::Expectation> expected = c4rt::expectations(seed, options);
    EXPECT_EQ(expected.size(), 5u);
    GCO_block_struct read{nullptr, 0, 0, 1};
    EXPECT_EQ(c4rt::write_and_read(seed, temp_path("nurbs_seed.model"), options, read), 0);
    std::string text;
    for (const std::string& d : c4rt::compare(expected, seed, read, 1e-4)) text += d + "\n";
    EXPECT_TRUE(text.empty()) << text;
    // The arc and the first surface come back rational, the others not.
    int rational = 0, plain = 0;
    for (int k = 0; k < read.num_ents; ++k) {
      const HEntity_definition& r = read.gco_data[k];
      if (r.header == nullptr || r.entity == nullptr) continue;
      if (r.header->entity_type == GCO_PCURVE) (static_cast<const PCURVE*>(r.entity)->rational == 1 ? rational : plain)++;
      if (r.header->entity_type == GCO_PSURFACE)
        (static_cast<const PSURFACE*>(r.entity)->rational == 1 ? rational : plain)++;
    }
    EXPECT_EQ(rational, 2);
    EXPECT_EQ(plain, 3);
    free_gco_block(&read);
    free_gco_block(&seed);
  }
}

}  // namespace
