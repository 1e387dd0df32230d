// The shipped structure sample: the writer's model of the tests' builders
// (a B-spline curve, a patch, a polyline, a constraint, and a detail placed
// by two dittos at scale 2, one of them mirrored) byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), and its read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catia4/write/write_leg.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/os/os_clock.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/catia4_round_trip.h"
#include "tests/support/platform/test_clock.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model"; }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The sample's block; the dittos' slots out.
void structure_block(Test_block& b, int dittos[2]) {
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
  c4w::add_string(b, {{{0, 0, 10}, {5, 0, 10}, {5, 5, 10}, {0, 5, 12}}}, c4w::on_layer(7));
  c4w::add_cst(b, {{{0, 0, 0}, 0, 111, {{1, 0, 0}, {0, 1, 0}}, 0.25}, {{10, 0, 0}, 1, 0}, {{20, 5, 0}, 0, 10, {{0, 0, 1}}}});
  c4w::Look member = c4w::on_layer(5);
  const std::vector<int> members = {c4w::add_point(b, {1, 2, 3}, member), c4w::add_line(b, {0, 0, 0}, {4, 0, 0}, member),
                                    c4w::add_conic(b, 'a', {2, 2, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 0, 3.14159265358979323846, member)};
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
  const int rc = write_catia_model(path.c_str(), "STRUCTURE SAMPLE", *b.block());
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
  structure_block(b, dittos);
  c4rt::Options options;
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
    structure[static_cast<std::size_t>(k)].members = {5, 6, 7};
  }
  for (const std::string& d : c4rt::compare_structure(structure, *b.block(), read)) differences.push_back(d);
  for (const std::string& d : differences) ADD_FAILURE() << d;
  free_gco_block(&read);
}

}  // namespace
