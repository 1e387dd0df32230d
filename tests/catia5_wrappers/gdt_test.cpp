// Tolerance frame rows, cells, upper and lower texts and roughness fields
// as the accessors read them.
#include "catia5/helper_library/symbols.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "tests/catia5_wrappers/wrappers_fixture.h"
#include "tests/support/platform/run_program.h"

namespace {

// Codes handed back, freed with the holder.
struct Codes {
  int* p = nullptr;
  Codes() = default;
  Codes(const Codes&) = delete;
  Codes& operator=(const Codes&) = delete;
  ~Codes() { std::free(p); }
  std::vector<int> first(int n) const { return p ? std::vector<int>(p, p + n) : std::vector<int>(); }
};


TEST_F(Wrappers, TheFramesRowsAndTheirPartsReadInBothModes) {
  open(true);
  void* gdt = as<CATIDrwGDT>("Position.1");
  EXPECT_EQ(VXC_read_fdt_gdt_row_number(gdt), 2);
  EXPECT_EQ(VXC_read_fdt_gdt_reference_number(gdt, 1), 1);
  // A third row of the maximum material condition after its tolerance and
  // its reference.
  int row = 0;
  CATVar<CATIDrwGDT> frame(annotations_.at("Position.1"));
  ASSERT_EQ(frame->AddRow(11, 0, u8("0.2"), 1, row), S_OK);
  ASSERT_EQ(frame->AddReference(row, u8("B"), 1), S_OK);
  EXPECT_EQ(VXC_read_fdt_gdt_row_number(gdt), 3);
  const int max_material = 167;
  char max_material_utf8[4] = {};
  int utf8_count = 0;
  ASSERT_EQ(VXC_convert_CATIA5_symbol_to_utf8(1, 1, max_material_utf8, &utf8_count), 0);
  int codes[4] = {0, 0, 0, 0}, count = -1;
  int expected[2] = {0, 0}, expected_count = -1;
  const int expected_result = VXC_convert_CATIA5_symbol_to_gco_char(11, 2, expected, &expected_count);
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance_type(gdt, 0, 1, codes, count), expected_result);
  EXPECT_EQ(count, expected_count);
  EXPECT_EQ(codes[0], expected[0]);
  // Without sub-texts, 8-bit: the code arrays made here (the reader
  // passes none), the symbols converted into them.
  Codes leading, trailing;
  int leading_count = -1, trailing_count = -1;
  Text text;
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 0, 3, leading.p, leading_count, trailing.p, trailing_count, text.p), 0);
  ASSERT_NE(leading.p, nullptr);
  ASSERT_NE(trailing.p, nullptr);
  EXPECT_EQ(leading_count, 0);
  EXPECT_EQ(trailing_count, 1);
  EXPECT_EQ(trailing.first(1), std::vector<int>({max_material}));
  EXPECT_EQ(text.str(), "0.2");
  // An unmapped symbol (13 on row 1): no code.
  Codes l1, t1;
  Text text1;
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 0, 1, l1.p, leading_count, t1.p, trailing_count, text1.p), 0);
  EXPECT_EQ(trailing_count, 0);
  EXPECT_EQ(text1.str(), "0.1");
  // UTF-8: the symbols' characters around the text, no arrays.
  Codes no_leading, no_trailing;
  Text utf8;
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 1, 3, no_leading.p, leading_count, no_trailing.p, trailing_count, utf8.p),
            0);
  EXPECT_EQ(utf8.str(), "0.2" + std::string(max_material_utf8));
  EXPECT_EQ(no_leading.p, nullptr);
  // References: the text and the symbol (none on row 1: the converter's
  // failure; the maximum material condition on row 3).
  Codes r1, r3;
  int c1 = -1, c3 = -1;
  Text ref1, ref3, ref3_utf8;
  EXPECT_EQ(VXC_read_fdt_gdt_reference(gdt, 0, 1, 1, r1.p, c1, ref1.p), -1);
  EXPECT_EQ(c1, 0);
  EXPECT_EQ(ref1.str(), "A");
  EXPECT_NE(r1.p, nullptr);
  EXPECT_EQ(VXC_read_fdt_gdt_reference(gdt, 0, 3, 1, r3.p, c3, ref3.p), 0);
  EXPECT_EQ(c3, 1);
  EXPECT_EQ(r3.first(1), std::vector<int>({max_material}));
  EXPECT_EQ(ref3.str(), "B");
  Codes r4;
  EXPECT_EQ(VXC_read_fdt_gdt_reference(gdt, 1, 3, 1, r4.p, c3, ref3_utf8.p), 0);
  EXPECT_EQ(ref3_utf8.str(), "B" + std::string(max_material_utf8));
  // Not a frame: nothing.
  Codes n1, n2;
  Text nt;
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance(at("Text.1"), 0, 1, n1.p, leading_count, n2.p, trailing_count, nt.p), 0);
  EXPECT_EQ(nt.p, nullptr);
}

// Sub-texts split into leading symbols, plain text and trailing symbols.
TEST_F(Wrappers, CellSubTextsSplitAtTheFirstSymbolCharacter) {
  open(true);
  void* gdt = as<CATIDrwGDT>("Position.1");
  CATVar<CATIDftGDT> cells(annotations_.at("Position.1"));
  const int diameter = 131;  // U+2300 and U+00D8 are the diameter's characters
  const int circled_m = 167; // U+24C2, the maximum material condition
  const struct {
    const char* cell;
    std::vector<int> leading, trailing;
    std::vector<int> text;
    std::vector<int> reference;
  } cases[] = {
      {"\u23005\u24C2", {diameter}, {circled_m}, {'5'}, {diameter, circled_m}},
      {"5\u2300", {}, {diameter}, {'5'}, {diameter}},
      {"0.1\u2300A\u2300", {}, {diameter, 'A', diameter}, {'0', '.', '1'}, {diameter, 'A', diameter}},
      {"\u00D8\u00D8", {}, {}, {0xD8, 0xD8}, {}},
      {"12", {}, {}, {'1', '2'}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    ASSERT_EQ(cells->SetSubText(1, 0, u8(c.cell)), S_OK);
    ASSERT_EQ(cells->SetSubText(1, 1, u8(c.cell)), S_OK);
    Codes leading, trailing, reference;
    int leading_count = -1, trailing_count = -1, count = -1;
    Text text, ref_text, utf8;
    EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 0, 1, leading.p, leading_count, trailing.p, trailing_count, text.p), 0);
    EXPECT_EQ(leading.first(leading_count), c.leading);
    EXPECT_EQ(trailing.first(trailing_count), c.trailing);
    EXPECT_EQ(text.bytes(), c.text);
    EXPECT_EQ(VXC_read_fdt_gdt_reference(gdt, 0, 1, 1, reference.p, count, ref_text.p), 0);
    EXPECT_EQ(reference.first(count), c.reference);
    EXPECT_EQ(ref_text.bytes(), c.text);
    // UTF-8: the whole string, the counts untouched.
    Codes l2, t2;
    int lc = -5, tc = -5;
    EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 1, 1, l2.p, lc, t2.p, tc, utf8.p), 0);
    EXPECT_EQ(utf8.str(), c.cell);
    EXPECT_EQ(lc, -5);
    EXPECT_EQ(tc, -5);
  }
}

TEST_F(Wrappers, TheTextsAboveAndBelowTheFrame) {
  open(true);
  Text upper, lower;
  EXPECT_EQ(VXC_read_fdt_gdt_upper_and_lower_text(at("Position.1"), 0, upper.p, lower.p), 2);
  EXPECT_EQ(upper.str() + "/" + lower.str(), "2X/TYP");
  // Only a lower text: one, the upper untouched.
  CATISpecObject_var father =
      CATISpecObject_var::adopt(CATISpecObject_var(annotations_.at("Position.1"))->GetFather());
  CATVar<CATITPSSet> set{CATBaseUnknown_var(father.get())};
  ASSERT_TRUE(set);
  CATVar<CATITPS> flatness;
  ASSERT_EQ(set->CreateTPS("CATTPSFlatness", u8("Flatness.9"), caa_tps_kind(1)->identifier,
                           caa_tps_kind(11)->identifier, flatness),
            S_OK);
  CATVar<CATIDftGDT> texts{CATBaseUnknown_var(flatness.get())};
  ASSERT_EQ(texts->SetSubText(0, 1, u8("\u2300 ALL")), S_OK);
  Text none, only;
  EXPECT_EQ(VXC_read_fdt_gdt_upper_and_lower_text(flatness.get(), 0, none.p, only.p), 1);
  EXPECT_EQ(none.p, nullptr);
  EXPECT_EQ(only.bytes(), (std::vector<int>{131, ' ', 'A', 'L', 'L'}));
  Text u_none, u_only;
  EXPECT_EQ(VXC_read_fdt_gdt_upper_and_lower_text(flatness.get(), 1, u_none.p, u_only.p), 1);
  EXPECT_EQ(u_only.str(), "\u2300 ALL");
  EXPECT_EQ(VXC_read_fdt_gdt_upper_and_lower_text(at("Text.1"), 0, none.p, only.p), 0);
}

TEST_F(Wrappers, RoughnessCodesAndFields) {
  open();
  void* roughness = as<CATITPSRoughness>("Roughness.1");
  int count = -1, code = -1;
  testing::internal::CaptureStdout();
  VXC_read_fdt_roughness_parameter(0, roughness, 0, 1, &count, &code, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Roughness Obtention :         MachiningMandatory\n");
  EXPECT_EQ(std::vector<int>({count, code}), std::vector<int>({1, 2}));
  VXC_read_fdt_roughness_parameter(0, roughness, 1, 0, &count, &code, nullptr);
  EXPECT_EQ(std::vector<int>({count, code}), std::vector<int>({1, 1}));
  char* fields[7] = {};
  VXC_read_fdt_roughness_parameter(1, roughness, 2, 0, &count, &code, fields);
  EXPECT_EQ(count, 7);
  ASSERT_NE(fields[0], nullptr);
  EXPECT_STREQ(fields[0], "Ra 1.6");
  EXPECT_STREQ(fields[2], "0.8");
  EXPECT_STREQ(fields[6], "\u23CA");  // field 7 "L"
  for (char*& f : fields) std::free(f);
  char* eight[7] = {};
  VXC_read_fdt_roughness_parameter(0, roughness, 2, 0, &count, &code, eight);
  EXPECT_STREQ(eight[0], "Ra 1.6");
  EXPECT_STREQ(eight[1], "");
  for (char*& f : eight) std::free(f);
  // Refused: the counts 0, nothing else.
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(roughness), "CATITPSRoughness");
  count = code = -1;
  VXC_read_fdt_roughness_parameter(0, roughness, 0, 0, &count, &code, nullptr);
  EXPECT_EQ(std::vector<int>({count, code}), std::vector<int>({0, 0}));
  caa_faults_off();
  count = -1;
  VXC_read_fdt_roughness_parameter(0, nullptr, 0, 0, &count, &code, nullptr);
  EXPECT_EQ(count, -1);
}

// Under the fault table (the frame's interfaces refused): every frame
// accessor gives its default.
TEST_F(Wrappers, RefusedFrameInterfacesGiveTheDefaults) {
  open();
  void* gdt = as<CATIDrwGDT>("Position.1");
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(gdt), "CATIDrwGDT");
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(gdt), "CATIDftGDT");
  EXPECT_EQ(VXC_read_fdt_gdt_row_number(gdt), 0);
  EXPECT_EQ(VXC_read_fdt_gdt_reference_number(gdt, 1), 0);
  Codes a, b;
  int ca = -1, cb = -1;
  Text t, upper, lower;
  EXPECT_EQ(VXC_read_fdt_gdt_tolerance(gdt, 0, 1, a.p, ca, b.p, cb, t.p), 0);
  EXPECT_EQ(a.p, nullptr);
  EXPECT_EQ(ca, -1);
  EXPECT_EQ(VXC_read_fdt_gdt_reference(gdt, 0, 1, 1, a.p, ca, t.p), 0);
  EXPECT_EQ(t.p, nullptr);
  EXPECT_EQ(VXC_read_fdt_gdt_upper_and_lower_text(gdt, 0, upper.p, lower.p), 0);
  caa_faults_off();
}

TEST(FdtKindsProbe, ThePartsAnnotationsAndTheirTests) {
  const Program_run run = run_program({CATIA5_PROBE_PATH, "fdt-kinds", pmi_part()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  EXPECT_NE(out.find("annotation Linear Dimension.1 tests 5 50\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Position.1 tests 3 30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Text.1 tests 7 70\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Datum.1 tests 6 60\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Datum Target.1 tests 6 61\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Datum Target.2 tests 7 74\n"), std::string::npos) << out;
  EXPECT_NE(out.find("annotation Roughness.1 tests 7\n"), std::string::npos) << out;
}

}  // namespace
