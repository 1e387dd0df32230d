// What fuzzing the .gco reader found, mended: attribute values of no file
// form, NaN payloads through the ASCII form, and repairs on load that were
// not idempotent.  Each test holds to the rule that what the reader accepts
// survives the file unchanged: written in either form it loads back, and
// written again after loading it gives the same bytes.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/test_env.h"

namespace {

class GcoFileFindingsTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    run_settings.quiet = 1;
  }

  std::string write(HEntity_definition* slots, int count, int form, const std::string& name) {
    const std::string path = temp_path(name);
    EXPECT_EQ(put_gco(path.c_str(), form, slots, count), 0) << name;
    return path;
  }

  // The binary file of the block, the binary file written after loading it,
  // and the binary file written after loading the block's ASCII file.
  struct Three_files {
    std::string first, after_binary, after_ascii;
  };
  Three_files round_trips(Test_block& block) {
    Three_files out;
    const std::string binary = write(block.slots(), block.count(), GCO_FORM_BINARY, "first.gco");
    const std::string ascii = write(block.slots(), block.count(), GCO_FORM_ASCII, "first.txt.gco");
    out.first = read_whole_file(binary);
    Loaded_block from_binary;
    EXPECT_EQ(load_gco_file(binary.c_str(), from_binary.block()), block.count());
    out.after_binary = read_whole_file(
        write(from_binary.slots(), from_binary.block()->num_ents, GCO_FORM_BINARY, "again.gco"));
    Loaded_block from_ascii;
    EXPECT_EQ(load_gco_file(ascii.c_str(), from_ascii.block()), block.count());
    out.after_ascii = read_whole_file(
        write(from_ascii.slots(), from_ascii.block()->num_ents, GCO_FORM_BINARY, "via_ascii.gco"));
    return out;
  }
};

double from_bits(std::uint64_t bits) {
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t bits_of(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// ---- attribute values of no file form ------------------------------------

// The file says an item holds values of a type the file has no form for:
// nothing of them is in the file, and no writer could write them back.  The
// reader drops them with a warning (their count is checked against its
// field only), whatever the form and wherever the item stands in the file,
// so that an ASCII file so read can be written in binary and read again.
TEST_F(GcoFileFindingsTest, AttributeValuesOfATypeWithoutFileFormAreDroppedOnLoad) {
  Test_block block;
  const int id = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  block.add_ints(id, 40001, "INTS", {7, 8, 9});
  const std::string path = write(block.slots(), block.count(), GCO_FORM_ASCII, "typed.gco");
  const std::string good = read_whole_file(path);
  const std::string field = "INTS,105,3,7,8,9";
  ASSERT_NE(good.find(field), std::string::npos) << good;
  for (int type : {120, 0, -10}) {
    SCOPED_TRACE(type);
    // The last item of the file claims 30000 values: more than the bytes
    // left, which no longer matters as none are read.
    std::string odd = good;
    odd.replace(odd.find(field), field.size(), "INTS," + std::to_string(type) + ",30000");
    open_progress();
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(write_bytes_file(temp_path("odd.gco"), odd).c_str(), loaded.block()), 1)
        << odd;
    EXPECT_NE(progress_text().find("attribute code 40001: 30000 values of value type " +
                                   std::to_string(type) + ", which a gco file cannot hold, dropped"),
              std::string::npos)
        << progress_text();
    const ATTRIBUTE_ITEM& item = loaded[0].attributes->items[0];
    EXPECT_EQ(item.nvalues, 0);
    EXPECT_EQ(item.values, nullptr);
    // Written in binary it loads back; its count field is still checked.
    const std::string binary = write(loaded.slots(), 1, GCO_FORM_BINARY, "odd.bin.gco");
    Loaded_block again;
    EXPECT_EQ(load_gco_file(binary.c_str(), again.block()), 1);
  }
  std::string negative = good;
  negative.replace(negative.find(field), field.size(), "INTS,120,-1");
  Loaded_block loaded;
  EXPECT_EQ(load_gco_file(write_bytes_file(temp_path("neg.gco"), negative).c_str(), loaded.block()), -1);
}

// A block made in memory may hold such an item: its values cannot be
// written, so neither is their count (0 is written), and the file loads
// back in both forms with the items after it intact.
TEST_F(GcoFileFindingsTest, AttributeValuesOfATypeWithoutFileFormAreWrittenAsNone) {
  Test_block block;
  const int id = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  block.add_ints(id, 40001, "ODD", {1, 2, 3});
  block.add_ints(id, 40002, "AFTER", {4, 5});
  block[id].attributes->items[0].value_type = 'x';
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = write(block.slots(), block.count(), form, "odd.gco");
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(path.c_str(), loaded.block()), 1);
    const ATTRIBUTES* attributes = loaded[0].attributes;
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(attributes->count, 2);
    EXPECT_EQ(attributes->items[0].value_type, 'x');
    EXPECT_EQ(attributes->items[0].nvalues, 0);
    ASSERT_EQ(attributes->items[1].nvalues, 2);
    EXPECT_EQ(attributes->items[1].values[1].i, 5);
  }
}

// ---- non-finite reals ----------------------------------------------------

// The rule for both forms: every real keeps its bits, NaN payload and sign
// included.  The binary form holds the bits; the ASCII form writes the
// quiet NaN as it always did ("nan", "-nan") and any other NaN with its
// payload in hexadecimal.
TEST_F(GcoFileFindingsTest, NonFiniteRealsKeepTheirBitsInBothForms) {
  struct Case {
    std::uint64_t bits;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0x7ff8000000000000ULL, "nan"},
      {0xfff8000000000000ULL, "-nan"},
      {0x7ff8000000000001ULL, "nan(0x8000000000001)"},
      {0x7ffc6befd1f60001ULL, "nan(0xc6befd1f60001)"},
      {0x7ff0000000000001ULL, "nan(0x1)"},  // signalling
      {0xfff7ffffffffffffULL, "-nan(0x7ffffffffffff)"},
      {0x7ff0000000000000ULL, "inf"},
      {0xfff0000000000000ULL, "-inf"},
  };
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    const std::string path = temp_path("reals.gco");
    const std::string file = write_gco_values(path, form, [&](gco_stream* s) {
      int r = 0;
      for (const Case& c : cases) r |= put_double(s, from_bits(c.bits));
      return r;
    });
    gco_stream s;
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    for (const Case& c : cases) {
      double back = 0;
      ASSERT_EQ(get_double(&s, &back), 0);
      EXPECT_EQ(bits_of(back), c.bits) << c.text << " form " << form;
    }
    close_gco_read(&s);
    if (form == GCO_FORM_ASCII) {
      for (const Case& c : cases) {
        const bool found = file.find(std::string(",") + c.text + ",") != std::string::npos ||
                           file.find(std::string(",") + c.text + "\n") != std::string::npos ||
                           file.find(std::string("\n") + c.text + ",") != std::string::npos;
        EXPECT_TRUE(found) << c.text << " in " << file;
      }
    }
  }
}

// Older ASCII files hold "nan" in any case; a payload the writer never
// makes (no fraction bits) still reads as a NaN, never as infinity.
TEST_F(GcoFileFindingsTest, NanTokensOfOtherSpellingsReadAsNan) {
  const std::vector<std::pair<const char*, std::uint64_t>> cases = {
      {"NaN", 0x7ff8000000000000ULL},
      {"-NAN", 0xfff8000000000000ULL},
      {"nan(0x0)", 0x7ff8000000000000ULL},
      {"+nan(0x5)", 0x7ff0000000000005ULL},
  };
  std::string text = "VXC GCO ";
  for (const auto& c : cases) text += std::string(",") + c.first;
  text += "\n";
  const std::string path = write_bytes_file(temp_path("nan.gco"), text);
  gco_stream s;
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  for (const auto& c : cases) {
    double back = 0;
    ASSERT_EQ(get_double(&s, &back), 0) << c.first;
    EXPECT_EQ(bits_of(back), c.second) << c.first;
  }
  close_gco_read(&s);
}

// A record holding a real that is no finite number is refused when loaded
// (record_refusals_test.cpp); an attribute's reals are kept as they are.
TEST_F(GcoFileFindingsTest, NanInAnAttributeGivesTheSameBinaryFileThroughEitherForm) {
  Test_block block;
  const int id = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, -0.0, -DBL_MAX, 5e-324));
  block.add_reals(id, 40002, "REALS", {from_bits(0x7ff4000000000000ULL), -HUGE_VAL, 1.5});
  const Three_files files = round_trips(block);
  EXPECT_EQ(hex_bytes(files.after_binary), hex_bytes(files.first));
  EXPECT_EQ(hex_bytes(files.after_ascii), hex_bytes(files.first));
}

// ---- repairs on load -------------------------------------------------------

// Axis systems that are repaired when a record is made (made unit, made
// perpendicular, rebuilt from the normal when zero) must come out of a
// second repair unchanged: every load repairs again.  The copies go through
// the same create modes as the reader.
TEST_F(GcoFileFindingsTest, AxisRepairsGiveTheirOwnResultWhenRunAgain) {
  std::mt19937 random(28);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  auto vector = [&](double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = value(random);
  };
  auto same = [](const double* a, const double* b, int n) {
    return std::memcmp(a, b, sizeof(double) * static_cast<std::size_t>(n)) == 0;
  };
  const double origin[3] = {1, 2, 3};
  int made = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    double ref[3], axis[3];
    vector(ref);
    vector(axis);
    if (CYLINDER* cylinder = create_cylinder(CREATE_CYLINDER_FULL, 2.0, origin, ref, axis)) {
      CYLINDER* again = copy_cylinder(&cylinder);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(same(again->ref_axis, cylinder->ref_axis, 3) &&
                  same(again->centre_vector, cylinder->centre_vector, 3));
      free_cylinder(&again);
      free_cylinder(&cylinder);
      ++made;
    }
    if (TORUS* torus = create_torus(CREATE_TORUS_FULL, 3.0, 1.0, origin, ref, axis)) {
      TORUS* again = copy_torus(&torus);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(same(again->ref_axis, torus->ref_axis, 3) &&
                  same(again->centre_vector, torus->centre_vector, 3));
      free_torus(&again);
      free_torus(&torus);
    }
    double orient[9];
    for (double& v : orient) v = value(random);
    if (trial % 3 == 0) orient[3] = 1e-16;  // a tiny value is taken as 0
    if (CONIC* conic = create_conic(CONIC_MODE_ELLIPSE, origin, 0.0, 2.0, 1.0, 0.0, 1.0, orient)) {
      CONIC* again = create_conic(CONIC_MODE_ELLIPSE, origin, 0.0, 2.0, 1.0, 0.0, 1.0,
                                  &conic->orient[0][0]);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(same(&again->orient[0][0], &conic->orient[0][0], 9));
      free_conic(&again);
      free_conic(&conic);
    }
    double u[3], v[3];
    vector(u);
    vector(v);
    if (trial % 4 == 0) u[0] = u[1] = u[2] = 0.0;  // a zero-length direction
    if (PLANE* plane = create_plane(PLANE_MODE_VALUES, axis[0], axis[1], axis[2], 1.0, origin, u, v)) {
      PLANE* again = copy_plane(&plane);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(same(again->uvec, plane->uvec, 3) && same(again->vvec, plane->vvec, 3));
      free_plane(&again);
      free_plane(&plane);
    }
  }
  EXPECT_GT(made, 250);
}

// The same through the file: a block of records whose axes needed repair
// gives the same binary file after loading, directly and through ASCII.
TEST_F(GcoFileFindingsTest, RepairedRecordsGiveTheSameFileWhenLoadedAgain) {
  Test_block block;
  std::mt19937 random(9);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  const double origin[3] = {0.5, 0.25, 4};
  for (int k = 0; k < 20; ++k) {
    double ref[3], axis[3], u[3], v[3];
    for (int i = 0; i < 3; ++i) {
      ref[i] = value(random);
      axis[i] = value(random);
      u[i] = k % 2 ? value(random) : 0.0;
      v[i] = value(random);
    }
    if (CONE* cone = create_cone(CREATE_CONE_FULL, 1.0, 0.5, origin, ref, axis)) block.add(GCO_CONE, cone);
    if (SPHERE* sphere = create_sphere(CREATE_SPHERE_FULL, 1.0, origin, ref, axis))
      block.add(GCO_SPHERE, sphere);
    if (PLANE* plane = create_plane(PLANE_MODE_VALUES, axis[0], axis[1], axis[2], 0.0, origin, u, v))
      block.add(GCO_PLANE, plane);
  }
  ASSERT_GT(block.count(), 40);
  const Three_files files = round_trips(block);
  EXPECT_TRUE(files.after_binary == files.first);
  EXPECT_TRUE(files.after_ascii == files.first);
}

}  // namespace
