// The shipped structure sample: the writer's model of the tests' builders
// (a B-spline and a NURBS curve, a patch and a NURBS surface, a polyline, a
// constraint, and a detail placed by two dittos at scale 2, one of them
// mirrored), written with "nurbs", byte for byte (GCV_WRITE_SAMPLES=1 writes
// it anew), and its read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catia4/write/leg/write_leg.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/os/os_clock.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/platform/test_clock.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model"; }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The sample's block; the dittos' slots and the detail's members out.
void structure_block(Test_block& b, int dittos[2], std::vector<int>* detail_members = nullptr) {
  c4w::add_design(b);
  c4w::add_pcurve(b, 's', 3, {{0, 0, 0, 1}, {10, 5, 0, 1}, {20, -5, 2, 1}, {30, 0, 4, 1}, {40, 8, 0, 1}, {50, 0, 0, 1}},
                  {}, false, 0, 0, c4w::tagged("spline"));
  std::vector<std::vector<std::array<double, 4>>> rows;
  for (int r = 0; r < 4; ++r) {
    std::vector<std::array<double, 4>> row;
    for (int q = 0; q < 4; ++q) row.push_back({q * 10.0, r * 10.0, (q - 1.5) * (r - 1.5), 1});
    rows.push_back(row);
  }
  c4w::Look patch = c4w::tagged("patch");
  patch.layer = 20;
  c4w::add_psurface(b, 'z', 3, 3, rows, {}, {}, patch);
  c4w::add_pcurve(b, 'n', 3, {{0, 20, 0, 1}, {10, 25, 0, 2}, {20, 15, 2, 0.5}, {30, 28, 4, 1}, {40, 20, 1, 1.5}, {50, 23, 0, 1}},
                  {0, 0, 0, 1, 2, 3, 3, 3}, true, 0, 0, c4w::tagged("nurbs_curve"));
  std::vector<std::vector<std::array<double, 4>>> weighted;
  for (int r = 0; r < 5; ++r) {
    std::vector<std::array<double, 4>> row;
    for (int q = 0; q < 4; ++q)
      row.push_back({60 + q * 10.0, r * 10.0, 0.5 * q * (r - 2), q == 0 || q == 3 ? 1 : 1.5 + 0.25 * (r % 2)});
    weighted.push_back(row);
  }
  c4w::Look nurbs_surface = c4w::tagged("nurbs_surface");
  nurbs_surface.layer = 30;
  c4w::add_psurface(b, 'n', 2, 3, weighted, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, nurbs_surface, true);
  c4w::add_string(b, {{{0, 0, 10}, {5, 0, 10}, {5, 5, 10}, {0, 5, 12}}}, c4w::on_layer(7));
  c4w::add_cst(b, {{{0, 0, 0}, 0, 111, {{1, 0, 0}, {0, 1, 0}}, 0.25}, {{10, 0, 0}, 1, 0}, {{20, 5, 0}, 0, 10, {{0, 0, 1}}}});
  c4w::Look member = c4w::on_layer(5);
  const std::vector<int> members = {c4w::add_point(b, {1, 2, 3}, member), c4w::add_line(b, {0, 0, 0}, {4, 0, 0}, member),
                                    c4w::add_conic(b, 'a', {2, 2, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 0, 3.14159265358979323846, member)};
  if (detail_members) *detail_members = members;
  const int detail = c4w::add_detail(b, members, c4w::tagged("bracket"));
  const std::array<c4w::Vec3, 3> identity = {c4w::Vec3{1, 0, 0}, c4w::Vec3{0, 1, 0}, c4w::Vec3{0, 0, 1}};
  const std::array<c4w::Vec3, 3> mirrored = {c4w::Vec3{-1, 0, 0}, c4w::Vec3{0, 1, 0}, c4w::Vec3{0, 0, 1}};
  dittos[0] = c4w::add_ditto(b, detail, 2, identity, {100, 0, 0}, c4w::tagged("bracket_left"));
  dittos[1] = c4w::add_ditto(b, detail, 2, mirrored, {-100, 0, 0}, c4w::tagged("bracket_right"));
}

class Structure_sample_test : public Catia4_write_test {};

TEST_F(Structure_sample_test, ShippedModelIsTheWritersOutputOfTheBuilders) {
  Test_block b;
  int dittos[2];
  structure_block(b, dittos);
  const std::tm fixed = test_local_time(2026, 12, 1, 10, 20, 30, 2);
  os_set_fixed_clock(&fixed);
  const std::string path = temp_path("structure.model");
  const int nurbs = run_settings.catia4_writer.nurbs;
  run_settings.catia4_writer.nurbs = 1;
  const int rc = write_catia_model(path.c_str(), "STRUCTURE SAMPLE", *b.block());
  run_settings.catia4_writer.nurbs = nurbs;
  os_set_fixed_clock(nullptr);
  ASSERT_EQ(rc, 0);
  const std::vector<unsigned char> built = file_bytes(path);
  ASSERT_FALSE(built.empty());
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    std::ofstream out(sample_path(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.data()), static_cast<std::streamsize>(built.size()));
  }
  EXPECT_EQ(file_bytes(sample_path()), built) << sample_path() << " differs from the writer's output";
}

TEST_F(Structure_sample_test, ItsEntitiesAndStructureReadBack) {
  Test_block b;
  int dittos[2];
  std::vector<int> members;
  structure_block(b, dittos, &members);
  c4rt::Options options;
  options.nurbs = true;
  const std::vector<c4rt::Expectation> expected = c4rt::expectations(*b.block(), options);
  GCO_block_struct read{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("sample.model"), options, read), 0);
  std::vector<std::string> differences = c4rt::compare(expected, *b.block(), read, 1e-11);
  std::vector<c4rt::Structure_expectation> structure(2);
  for (int k = 0; k < 2; ++k) {
    const DITTO* d = static_cast<const DITTO*>(b[dittos[k]].entity);
    structure[static_cast<std::size_t>(k)].slot = dittos[k];
    structure[static_cast<std::size_t>(k)].scale = d->scale;
    for (int i = 0; i < 12; ++i) structure[static_cast<std::size_t>(k)].transform[i] = d->transform[i];
    structure[static_cast<std::size_t>(k)].ditto_tag = k == 0 ? "BRACKET_LEFT" : "BRACKET_RIGHT";
    structure[static_cast<std::size_t>(k)].detail_tag = "BRACKET";
    structure[static_cast<std::size_t>(k)].members = members;
  }
  for (const std::string& d : c4rt::compare_structure(structure, *b.block(), read)) differences.push_back(d);
  for (const std::string& d : differences) ADD_FAILURE() << d;
  free_gco_block(&read);
}

}  // namespace
