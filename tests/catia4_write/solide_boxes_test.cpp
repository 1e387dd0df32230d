// The boxes a solide carries, decoded field by field in both model forms:
// the solide volume's face table holds the box as big-endian IEEE singles
// (x min, x max, y min, y max, z min, z max) whatever the form; the
// description's box sub-record holds its origin and three edge vectors in
// the model's own reals.  The solids are off the origin, their minima
// different per axis.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catia4/write/solids/solide_writer.h"
#include "catia4/write/solids/volume_writer.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

using c4test::Form;

// The six box values of a solide volume's record, as written.
std::vector<double> face_table_box(const std::vector<unsigned char>& record) {
  std::vector<double> out;
  if (record.size() < 64) return out;
  for (int k = 0; k < 6; ++k) out.push_back(c4w::model_float(record.data() + 40 + 4 * k, false));
  return out;
}

// The twelve floats of the box sub-record (kind 3) of a description
// record, after its four halves 1, 1, 1, 3; empty when there is none.
std::vector<double> description_box(const std::vector<unsigned char>& record, bool mvs) {
  std::vector<double> out;
  for (std::size_t at = 16; at + 8 <= record.size();) {
    const unsigned kind = c4w::be16(record.data() + at + 2);
    const std::size_t bytes = 8 * static_cast<std::size_t>(c4w::be32(record.data() + at + 4));
    if (bytes < 8 || at + bytes > record.size()) break;
    if (kind == 3 && bytes >= 64) {
      const unsigned char* b = record.data() + at + 8;
      EXPECT_EQ(c4w::be16(b), 1u);
      EXPECT_EQ(c4w::be16(b + 2), 1u);
      EXPECT_EQ(c4w::be16(b + 4), 1u);
      EXPECT_EQ(c4w::be16(b + 6), 3u);
      for (int k = 0; k < 12; ++k) out.push_back(c4w::model_float(b + 8 + 4 * k, mvs));
      return out;
    }
    at += bytes;
  }
  return out;
}

// What a box (x0, y0, z0, x1, y1, z1) becomes in each record.
std::vector<double> table_values(const double b[6]) { return {b[0], b[3], b[1], b[4], b[2], b[5]}; }
std::vector<double> description_values(const double b[6]) {
  return {b[0], b[1], b[2], b[3] - b[0], 0, 0, 0, b[4] - b[1], 0, 0, 0, b[5] - b[2]};
}

void expect_values(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "value " << k;
}

class Solide_boxes_test : public Catia4_write_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    run_settings.catia4_writer.solide = 0;
    Catia4_write_test::TearDown();
  }
  bool mvs() const { return GetParam() == Form::mvs; }
};

TEST_P(Solide_boxes_test, TheRecordBuildersWriteTheBoxInTheirOrder) {
  // A box of three different edges, each value exact in a single.
  const double box[6] = {3.5, -7.25, 11, 8, 2, 30.5};
  writer_state().mvs_output = mvs() ? 1 : 0;
  writer_state().solide_shell_faces = {6};
  for (int k = 0; k < 6; ++k) writer_state().solid_box[k] = box[k];
  std::vector<unsigned char> record;
  ASSERT_EQ(build_solide_data_record({6}, std::vector<int>(6, 1), std::vector<int>(6, 0), box, record), 0);
  expect_values(face_table_box(record), table_values(box), 0);
  for (const bool solidv : {true, false}) {
    SCOPED_TRACE(solidv ? "solidv" : "solide");
    std::vector<unsigned char> description;
    ASSERT_EQ(solidv ? build_solide_description_record_v(description) : build_solide_description_record_e(description),
              0);
    expect_values(description_box(description, mvs()), description_values(box), 0);
  }
}

TEST_P(Solide_boxes_test, AWrittenSolideCarriesTheSolidsBox) {
  // One cube of side 2 from (13, -5, 21), read and written as a solide.
  c4test::Model_builder b(GetParam(), "SOLIDE BOX");
  c4test::Volume_builder v(b);
  const c4test::Cube_faces cube = v.add_cube({13, -5, 21}, 2);
  c4test::Volume_spec spec;
  spec.shells.push_back(6);
  for (int f = 0; f < 6; ++f) spec.orientation.push_back(1);
  spec.id = "*VOL1";
  v.add_volume(cube.faces, spec);
  const std::string built = temp_path("built.model");
  ASSERT_TRUE(c4test::write_file(built, c4test::File_builder().add(b).build()));
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::read_back(built, first), 0);
  const double box[6] = {13, -5, 21, 15, -3, 23};
  for (const int mode : {2, 3}) {
    SCOPED_TRACE(mode == 2 ? "solidv" : "solide");
    run_settings.catia4_writer.solide = mode;
    GCO_block_struct second{nullptr, 0, 0, 1};
    const std::string path = temp_path("solide.model");
    c4rt::Options options;
    options.mvs = mvs();
    ASSERT_EQ(c4rt::write_and_read(first, path, options, second), 0) << progress_text();
    free_gco_block(&second);
    c4w::Model_file m;
    ASSERT_TRUE(m.load(path));
    int volumes = 0, descriptions = 0;
    for (long at = 0; at + 8 <= m.entry_bytes;) {
      const unsigned char* e = m.bytes.data() + m.entry_start + at;
      const unsigned units = c4w::be16(e);
      if (units == 0) break;
      at += 8L * units;
      if (c4w::be16(e + 2) != 191 || e[4] != (e[5] == 0 ? 254 : 255)) continue;
      const std::vector<unsigned char> record = m.record(static_cast<int>(c4w::be32(e + 20)));
      if (e[4] == 254) {
        ++volumes;
        expect_values(face_table_box(record), table_values(box), 1e-5);
      } else {
        ++descriptions;
        expect_values(description_box(record, mvs()), description_values(box), 1e-5);
      }
    }
    EXPECT_EQ(volumes, mode == 2 ? 1 : 2);
    EXPECT_EQ(descriptions, 1);
  }
  free_gco_block(&first);
}

INSTANTIATE_TEST_SUITE_P(Forms, Solide_boxes_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const ::testing::TestParamInfo<Form>& i) { return i.param == Form::mvs ? "mvs" : "aix"; });

}  // namespace
