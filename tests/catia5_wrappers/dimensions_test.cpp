// Dimension values, tolerances, dual values, fake and coordinate texts,
// dimension and extension lines as the accessors read them.
#include <array>
#include <functional>
#include <list>

#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "tests/catia5_wrappers/wrappers_fixture.h"

namespace {

class Dimensions : public Wrappers {
 protected:
  // The value handle of a dimension, as the reader holds it.
  CATBaseUnknown_var& value(const std::string& name) {
    CATVar<CATIDrwDimDimension> d(annotations_.at(name));
    handles_.emplace_back();
    EXPECT_TRUE(d && SUCCEEDED(d->GetValue(handles_.back()))) << name;
    return handles_.back();
  }
  CATBaseUnknown_var& line(const std::string& name) {
    CATVar<CATIDrwDimDimension> d(annotations_.at(name));
    handles_.emplace_back();
    EXPECT_TRUE(d && SUCCEEDED(d->GetDimLine(handles_.back()))) << name;
    return handles_.back();
  }
  void TearDown() override {
    handles_.clear();
    Wrappers::TearDown();
  }
  std::list<CATBaseUnknown_var> handles_;
};

TEST_F(Dimensions, TypeValueFormatAndPlacingReadAsBuilt) {
  open();
  EXPECT_EQ(VXC_read_fdt_dimension_type(as<CATIDrwDimDimension>("Linear Dimension.1")), 0);
  EXPECT_EQ(VXC_read_fdt_dimension_type(as<CATIDrwDimDimension>("Angular Dimension.1")), 4);
  EXPECT_EQ(VXC_read_fdt_dimension_type(as<CATIDrwDimDimension>("Linear Dimension.2")), 9);
  int status = -7;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_value(&value("Linear Dimension.1"), &status), 20);
  EXPECT_EQ(status, 0);
  CATBaseUnknown_var empty;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_value(&empty, &status), 0.0);
  EXPECT_EQ(status, -1);
  double precision = -1;
  int style = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_format(&value("Linear Dimension.1"), precision, style), 0);
  EXPECT_EQ(precision, 0.01);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_format(&value("Angular Dimension.1"), precision, style), 10);
  EXPECT_EQ(precision, 1);
  // A failed format read: no unit the reader supports, the rest untouched.
  caa_fault_set("CATIDrwDimValue::GetFormat", 1, E_FAIL);
  precision = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_format(&value("Angular Dimension.1"), precision, style), -1);
  EXPECT_EQ(precision, -1);
  caa_faults_off();
  CATBaseUnknown_var& v = value("Linear Dimension.1");
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_orientation(&v), 0);
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_orientation_reference(&v), 2);
  double position[2] = {-1, -1};
  VXC_read_fdt_dimension_value_get_position(&v, position);
  EXPECT_EQ(std::vector<double>(position, position + 2), std::vector<double>({5, 12}));
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_angle(&v), 0);
}

// The symbol rules of both modes: symbol 1 after text 1, symbol 2 before
// text 2 (after a space in 8-bit mode), a tag as its one code, a symbol of
// several characters as its text.
TEST_F(Dimensions, SymbolsJoinTheirTextsInBothModes) {
  open(true);
  const struct {
    int utf8;
    const char *text1, *symbol1, *text2, *symbol2;
    std::vector<int> first, second;
    int result;
  } cases[] = {
      {0, "A", "<DIAMETER>", "", "", {'A', 131}, {}, 1},
      {0, "", "<DIAMETER>", "", "<DIAMETER>", {131}, {' ', 131}, 0},
      {0, "A", "XY", "B", "XY", {'A', 'X', 'Y'}, {' ', 'X', 'Y', 'B'}, 1},
      {0, "", "XY", "", "XY", {'X', 'Y'}, {' ', 'X', 'Y'}, 0},
      {0, "", "", "B", "<DIAMETER>", {}, {' ', 131, 'B'}, 0},
      // One plain character is copied (its code would end the text).
      {0, "A", "X", "B", "X", {'A', 'X'}, {' ', 'X', 'B'}, 1},
      {1, "A", "<DIAMETER>", "B", "<DIAMETER>", {'A', 0xE2, 0x8C, 0x80}, {0xE2, 0x8C, 0x80, 'B'}, 1},
      {1, "", "<DIAMETER>", "", "XY", {0xE2, 0x8C, 0x80}, {'X', 'Y'}, 0},
      {1, "A", "XY", "B", "XY", {'A', 'X', 'Y'}, {'X', 'Y', 'B'}, 1},
  };
  CATBaseUnknown_var& handle = value("Linear Dimension.1");
  CATVar<CATIDrwDimValue> v(handle);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text1) + "|" + c.symbol1 + "|" + c.text2 + "|" + c.symbol2 + " utf8 " +
                 std::to_string(c.utf8));
    const CATUnicodeString texts[4] = {u8(c.text1), u8(c.text2), u8("C"), u8("")};
    const CATUnicodeString symbols[2] = {u8(c.symbol1), u8(c.symbol2)};
    ASSERT_EQ(v->SetTexts(0, texts, symbols), S_OK);
    Text t1, t2, t3, t4;
    EXPECT_EQ(VXC_read_fdt_dimension_value_get_text(c.utf8, &handle, t1.p, t2.p, t3.p, t4.p), c.result);
    EXPECT_EQ(t1.bytes(), c.first);
    EXPECT_EQ(t2.bytes(), c.second);
    EXPECT_EQ(t3.str(), "C");
    EXPECT_EQ(t4.p, nullptr);
    if (c.first.empty()) {
      EXPECT_EQ(t1.p, nullptr);
    }
  }
  CATBaseUnknown_var empty;
  Text t[4];
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_text(0, &empty, t[0].p, t[1].p, t[2].p, t[3].p), 0);
}

TEST_F(Dimensions, TolerancesLimitsAndFakeTexts) {
  open();
  CATUnicodeString text;
  int second = -1, kind = -1;
  double first_value = -1, second_value = -1;
  VXC_read_fdt_dimension_value_get_tolerance(&value("Linear Dimension.1"), text, second, kind, first_value,
                                             second_value);
  EXPECT_EQ(text.utf8(), "±0.1");
  EXPECT_EQ(std::vector<double>({double(second), double(kind), first_value, second_value}),
            std::vector<double>({0, 1, 0.1, -0.1}));
  VXC_read_fdt_dimension_value_get_tolerance(&value("Linear Dimension.2"), text, second, kind);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(text.utf8(), "H7/g6");
  CATUnicodeString alpha1, alpha2;
  VXC_read_fdt_dimension_value_get_alphanumeric_tolerance(&value("Linear Dimension.2"), alpha1, alpha2);
  EXPECT_EQ(alpha1.utf8() + " " + alpha2.utf8(), "H7 g6");
  // Without a tolerance: nothing set.
  kind = -1;
  VXC_read_fdt_dimension_value_get_tolerance(&value("Angular Dimension.1"), text, second, kind);
  EXPECT_EQ(kind, -1);
  VXC_read_fdt_dimension_value_get_alphanumeric_tolerance(&value("Linear Dimension.1"), alpha1, alpha2);
  EXPECT_EQ(alpha1.utf8(), "H7");
  // Limits: the host's first limit into second, its second into first.
  double limits[3] = {-1, -1, -1};
  EXPECT_EQ(VXC_read_fdt_dimension_limits(at("Linear Dimension.1"), limits[0], limits[1], limits[2]), 1);
  EXPECT_DOUBLE_EQ(limits[0], 19.9);
  EXPECT_DOUBLE_EQ(limits[1], 20.1);
  EXPECT_DOUBLE_EQ(limits[2], 20.0);
  double none[3] = {-1, -1, -1};
  EXPECT_EQ(VXC_read_fdt_dimension_limits(at("Angular Dimension.1"), none[0], none[1], none[2]), 0);
  caa_fault_set("CATITPSDimensionLimits::GetLimits", 1, E_FAIL);
  EXPECT_EQ(VXC_read_fdt_dimension_limits(at("Linear Dimension.1"), none[0], none[1], none[2]), 0);
  caa_faults_off();
  EXPECT_EQ(std::vector<double>(none, none + 3), std::vector<double>({-1, -1, -1}));
  EXPECT_EQ(VXC_read_fdt_dimension_limits(nullptr, none[0], none[1], none[2]), 0);
  // Fake texts: mode 2 with its first text only.
  Text fake1, fake2;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_fake(&value("Angular Dimension.1"), fake1.p, fake2.p), 2);
  EXPECT_EQ(fake1.bytes(), (std::vector<int>{'4', '5', 0xB0, ' ', 'R', 'E', 'F'}));
  EXPECT_EQ(fake2.p, nullptr);
  Text none1, none2;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_fake(&value("Linear Dimension.1"), none1.p, none2.p), 0);
  EXPECT_EQ(none1.p, nullptr);
}

TEST_F(Dimensions, TheDualValueIsReadOnlyWhenShown) {
  open();
  int has_dual = -1, kind = -1;
  double t1 = -1, t2 = -1;
  Text s[6];
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_dual(&value("Linear Dimension.1"), has_dual, kind, t1, t2, s[0].p,
                                                  s[1].p, s[2].p, s[3].p, s[4].p, s[5].p),
            1);
  EXPECT_EQ(has_dual, 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(t1, -0.004);
  EXPECT_EQ(t2, 0.004);
  EXPECT_EQ(s[0].str() + s[1].str(), "[]");
  for (int i = 2; i < 6; ++i) EXPECT_EQ(s[i].p, nullptr) << i;
  Text d[4];
  double precision = -1;
  int style = -1, unit = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_dual(&value("Linear Dimension.1"), 1, has_dual, kind, t1, t2, d[0].p,
                                                  d[1].p, d[2].p, d[3].p, precision, style, unit),
            1);
  EXPECT_EQ(d[0].str() + d[1].str(), "[]");
  EXPECT_EQ(std::vector<double>({precision, double(style), double(unit)}), std::vector<double>({0.001, 0, 1}));
  // Not shown: nothing read, every text untouched.
  has_dual = -1, kind = -1;
  Text n[6];
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_dual(&value("Angular Dimension.1"), has_dual, kind, t1, t2, n[0].p,
                                                  n[1].p, n[2].p, n[3].p, n[4].p, n[5].p),
            0);
  EXPECT_EQ(has_dual, 0);
  EXPECT_EQ(kind, -1);
  for (const Text& t : n) EXPECT_EQ(t.p, nullptr);
  unit = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_dual(&value("Linear Dimension.2"), 0, has_dual, kind, t1, t2, n[0].p,
                                                  n[1].p, n[2].p, n[3].p, precision, style, unit),
            0);
  EXPECT_EQ(unit, -1);
}

TEST_F(Dimensions, CoordinateTextsTellInchesOnlyAtExactly25Point4) {
  open();
  const struct {
    const char* name;
    double factor;
    const char* text;
  } cases[] = {
      {"Coordinate Dimension.1", 25.4, "X = 10 in\nY = 5 in"},
      {"Coordinate Dimension.1", 25.400001, "X = 10 mm\nY = 5 mm"},
      {"Coordinate Dimension.2", 1, "X = 10 mm\nY = 5 mm\nZ = 2.5 mm"},
      {"Coordinate Dimension.2", 25.4, "X = 10 in\nY = 5 in\nZ = 2.5 in"},
      {"Text.1", 1, ""},
  };
  for (const auto& c : cases) {
    Text t;
    VXC_read_fdt_coordinate_dimension_text(at(c.name), t.p, c.factor);
    EXPECT_EQ(t.str(), c.text) << c.name << " " << c.factor;
  }
  Text untouched;
  VXC_read_fdt_coordinate_dimension_text(nullptr, untouched.p, 25.4);
  EXPECT_EQ(untouched.p, nullptr);
}

TEST_F(Dimensions, TheDimensionLineReadsAsBuilt) {
  open();
  CATBaseUnknown_var& l = line("Linear Dimension.1");
  EXPECT_EQ(VXC_read_fdt_dimension_line_angle(&l), 0.25);
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_angle(&l), 0.25);
  int kind = -1;
  double direction[3] = {0, 0, 0};
  VXC_read_fdt_dimension_line_direction(&l, kind, direction);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(direction[0], 1);
  int i1 = -1, i2 = -1, i3 = -1, count = -1, symbol = -1, s1 = -1, s2 = -1;
  double d1 = -1, d2 = -1, angle = -1, length = -1;
  VXC_read_fdt_dimension_line_grapics_parameters(&l, i1, d1);
  EXPECT_EQ(std::vector<double>({double(i1), d1}), std::vector<double>({0, 0}));
  VXC_read_fdt_dimension_line_leader_angle(&l, angle);
  VXC_read_fdt_dimension_line_leader_length(&l, length);
  VXC_read_fdt_dimension_line_leader_symbol(&l, symbol);
  VXC_read_fdt_dimension_line_number_of_symbols(&l, count);
  EXPECT_EQ(std::vector<double>({angle, length, double(symbol), double(count)}), std::vector<double>({0, 0, 0, 2}));
  EXPECT_EQ(VXC_read_fdt_dimension_line_orientation(&l), 0);
  EXPECT_EQ(VXC_read_fdt_dimension_line_orientation_reference(&l), 0);
  EXPECT_EQ(VXC_read_fdt_dimension_line_representation(&l), 1);
  EXPECT_EQ(VXC_read_fdt_dimension_line_symbol_mode(&l), 0);
  VXC_read_fdt_dimension_line_symbols(&l, s1, s2);
  EXPECT_EQ(std::vector<int>({s1, s2}), std::vector<int>({1, 1}));
  VXC_read_fdt_dimension_line_symbol_grapics_parameters(&l, i1, d1, i2, d2, i3);
  EXPECT_EQ(std::vector<double>({double(i1), d1, double(i2), d2, double(i3)}),
            std::vector<double>({2, 3.5, 2, 3.5, 0}));
  std::array<double, 3> p1{}, p2{}, p3{}, p4{};
  VXC_read_fdt_dimension_line_points(&l, p1.data(), p2.data(), p3.data(), p4.data());
  EXPECT_EQ(p4, (std::array<double, 3>{25, 12, 10}));
  EXPECT_EQ(p2, (std::array<double, 3>{20, 12, 10}));
  // A failed fourth point does not stop the three.
  p1 = p2 = p3 = p4 = {-1, -1, -1};
  caa_fault_set("CATIDrwDimLine::GetFourthPoint", 1, E_FAIL);
  VXC_read_fdt_dimension_line_points(&l, p1.data(), p2.data(), p3.data(), p4.data());
  caa_faults_off();
  EXPECT_EQ(p4, (std::array<double, 3>{-1, -1, -1}));
  EXPECT_EQ(p3, (std::array<double, 3>{10, 12, 10}));
  double positioning[2] = {-1, -1};
  EXPECT_EQ(VXC_read_fdt_dimension_line_positioning_info(&l, positioning[0], 0), S_OK);
  EXPECT_EQ(VXC_read_fdt_dimension_line_positioning_info(&l, positioning[1], 7), S_OK);
  EXPECT_EQ(positioning[0], 12);
  EXPECT_EQ(positioning[1], 12);
  // No secondary part and no till-center mode: flag 0, mode as it was.
  double secondary = -1;
  int flag = -1, mode = -3;
  VXC_read_fdt_dimension_line_secondary_part_infos(&l, secondary, flag);
  EXPECT_EQ(flag, 0);
  unsigned char byte = 7;
  EXPECT_EQ(VXC_read_fdt_dimension_line_till_center_mode(&l, mode, byte), 0);
  EXPECT_EQ(mode, -3);
  EXPECT_EQ(byte, 7);
  double end[3] = {-1, -1, -1};
  EXPECT_EQ(VXC_read_fdt_dim_line_end_point(&l, end), 1);
  EXPECT_EQ(std::vector<double>(end, end + 3), std::vector<double>({20, 12, 10}));
}

TEST_F(Dimensions, TheExtensionLinesReadAsBuilt) {
  open();
  int kind = -1, i1 = -1, i2 = -1;
  double d[5] = {-1, -1, -1, -1, -1};
  std::array<double, 3> p1{}, p2{}, p3{};
  VXC_read_fdt_extension_line(as<CATIDrwDimDimension>("Linear Dimension.1"), kind, d[0], d[1], d[2], d[3], d[4], i1,
                              i2, p1.data(), p2.data(), p3.data());
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(std::vector<double>(d, d + 5), std::vector<double>({0.5, 1, 1, 2, 2}));  // thickness, gaps, overruns
  EXPECT_EQ(std::vector<int>({i1, i2}), std::vector<int>({1, 0}));
  EXPECT_EQ(p2, (std::array<double, 3>{20, 0, 0}));
}

// An empty value or line handle raises the null-handle error in its frame.
TEST_F(Dimensions, AnEmptyHandleRaisesItsErrorInAFrame) {
  CATBaseUnknown_var empty;
  const std::vector<std::function<void()>> calls = {
      [&] { VXC_read_fdt_dimension_line_angle(&empty); },
      [&] {
        int i = 0;
        double d = 0;
        VXC_read_fdt_dimension_line_grapics_parameters(&empty, i, d);
      },
      [&] {
        double p = 0;
        int s = 0;
        VXC_read_fdt_dimension_value_get_format(&empty, p, s);
      },
      [&] {
        int has = 0, k = 0;
        double a = 0, b = 0;
        char* s[6] = {};
        VXC_read_fdt_dimension_value_get_dual(&empty, has, k, a, b, s[0], s[1], s[2], s[3], s[4], s[5]);
      },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    bool raised = false;
    try {
      CATXHContext frame;
      calls[i]();
    } catch (CATError* error) {
      raised = true;
      error->Release();
    }
    EXPECT_TRUE(raised) << i;
    // Outside a frame: recorded, the call ends.
    calls[i]();
  }
}

}  // namespace

namespace {

// Under the fault table (the value's, the line's and the dimension's
// interfaces refused): every dimension accessor gives its default and
// leaves its results as they were.
TEST_F(Dimensions, RefusedInterfacesGiveEveryDefault) {
  open();
  CATBaseUnknown_var& v = value("Linear Dimension.1");
  CATBaseUnknown_var& l = line("Linear Dimension.1");
  void* dimension = as<CATIDrwDimDimension>("Linear Dimension.1");
  for (const char* refused : {"CATIDrwDimValue", "CATIDrwDimLine", "CATIDrwDimDimension", "CATITPSDimensionLimits",
                              "CATIDrwDimExtensionLine", "CATIDrwCoordDimension"}) {
    caa_fault_refuse_interface(v.get(), refused);
    caa_fault_refuse_interface(l.get(), refused);
    caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(dimension), refused);
    caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(at("Coordinate Dimension.1")), refused);
  }
  int status = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_value(&v, &status), 0.0);
  EXPECT_EQ(VXC_read_fdt_dimension_type(dimension), 0);
  Text t[6];
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_text(0, &v, t[0].p, t[1].p, t[2].p, t[3].p), 0);
  double precision = -1;
  int style = -1, kind = -1, second = -1, has_dual = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_format(&v, precision, style), -1);
  CATUnicodeString text("kept");
  VXC_read_fdt_dimension_value_get_tolerance(&v, text, second, kind);
  EXPECT_EQ(text.utf8(), "kept");
  double t1 = -1, t2 = -1;
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_dual(&v, has_dual, kind, t1, t2, t[0].p, t[1].p, t[2].p, t[3].p,
                                                  t[4].p, t[5].p),
            0);
  EXPECT_EQ(VXC_read_fdt_dimension_value_get_fake(&v, t[0].p, t[1].p), 0);
  for (const Text& each : t) EXPECT_EQ(each.p, nullptr);
  double limits[3] = {-1, -1, -1};
  EXPECT_EQ(VXC_read_fdt_dimension_limits(at("Linear Dimension.1"), limits[0], limits[1], limits[2]), 0);
  EXPECT_EQ(VXC_read_fdt_dimension_line_angle(&l), 0.0);
  int mode = -3;
  unsigned char flag = 1;
  EXPECT_EQ(VXC_read_fdt_dimension_line_till_center_mode(&l, mode, flag), 0);
  double end[3] = {-1, -1, -1};
  EXPECT_EQ(VXC_read_fdt_dim_line_end_point(&l, end), 0);
  EXPECT_EQ(end[0], -1);
  int ext_kind = -1, i1 = -1, i2 = -1;
  double d[5] = {-1, -1, -1, -1, -1}, p[3][3] = {};
  VXC_read_fdt_extension_line(dimension, ext_kind, d[0], d[1], d[2], d[3], d[4], i1, i2, p[0], p[1], p[2]);
  EXPECT_EQ(ext_kind, -1);
  Text coordinates;
  VXC_read_fdt_coordinate_dimension_text(at("Coordinate Dimension.1"), coordinates.p, 1);
  EXPECT_EQ(coordinates.str(), "");
  caa_faults_off();
}

}  // namespace
