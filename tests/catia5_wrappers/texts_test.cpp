// Texts, datum and note texts, text symbols with wrapping, and fonts as
// the accessors read them.
#include <cstring>

#include "catia5/helper_library/symbols.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "tests/catia5_wrappers/wrappers_fixture.h"

namespace {

TEST_F(Wrappers, TextsReadInBothModes) {
  open();
  Text utf8, gco, none;
  VXC_read_fdt_text_text(1, at("Text.1"), utf8.p);
  EXPECT_EQ(utf8.str(), "NOTE 1\nØ12 ±0.1");
  // 8-bit: a character of a GCO symbol as its code (Ø the diameter, 131),
  // any other as its low byte.
  VXC_read_fdt_text_text(0, at("Text.1"), gco.p);
  EXPECT_EQ(gco.bytes(), (std::vector<int>{'N', 'O', 'T', 'E', ' ', '1', '\n', 131, '1', '2', ' ', 0xB1, '0', '.', '1'}));
  VXC_read_fdt_text_text(0, at("Roughness.1"), none.p);
  EXPECT_EQ(none.p, nullptr);
  CATUnicodeString wide("untouched");
  VXC_read_fdt_text_text(0, at("Text.1"), wide);
  EXPECT_EQ(wide.utf8(), "NOTE 1\nØ12 ±0.1");
  VXC_read_fdt_text_text(0, at("Roughness.1"), wide);
  EXPECT_EQ(wide.utf8(), "NOTE 1\nØ12 ±0.1");
  Text flag, label, empty_label, nothing;
  VXC_read_fdt_flag_note_text(0, at("Flag Note.1"), flag.p);
  EXPECT_EQ(flag.str(), "FN1");
  VXC_read_fdt_simple_datum_label(1, at("Datum.1"), label.p);
  EXPECT_EQ(label.str(), "A");
  // Always a text, empty when the datum gives none.
  VXC_read_fdt_simple_datum_label(0, at("Roughness.1"), empty_label.p);
  EXPECT_EQ(empty_label.str(), "");
  VXC_read_fdt_simple_datum_label(0, nullptr, nothing.p);
  EXPECT_EQ(nothing.p, nullptr);
  Text datum, dash, weld;
  VXC_read_fdt_non_semantic_simple_datum_text(0, at("Datum.2"), datum.p);
  EXPECT_EQ(datum.str(), "B");
  VXC_read_fdt_non_semantic_simple_datum_text(1, at("Text.1"), dash.p);
  EXPECT_EQ(dash.str(), "-");
  VXC_read_fdt_Weld_text(1, at("Weld.1"), weld.p);
  EXPECT_EQ(weld.p, nullptr);
}

TEST_F(Wrappers, NoteObjectTextsConvertTheirWideStrings) {
  open();
  Text utf8, eight, none;
  VXC_read_fdt_NOA_text(1, at("NOA.1"), utf8.p);
  EXPECT_EQ(utf8.str(), "Note object text");
  VXC_read_fdt_NOA_text(0, at("NOA.2"), eight.p);
  EXPECT_EQ(eight.str(), "Note object text");
  VXC_read_fdt_NOA_text(0, at("Text.1"), none.p);
  EXPECT_EQ(none.p, nullptr);
  // The wide string itself: a GCO symbol's character as its code, others
  // by their low byte; an empty one leaves the 8-bit result.
  unsigned short wide[] = {0x00D8, 'A', 0x2264, 0x0141, 0};
  Text a, b, c, d;
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(0, wide, a.p);
  EXPECT_EQ(a.bytes(), (std::vector<int>{131, 'A', 134, 0x41}));
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(1, wide, b.p);
  EXPECT_EQ(b.str(), "ØA≤Ł");
  unsigned short empty[] = {0};
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(0, empty, c.p);
  EXPECT_EQ(c.p, nullptr);
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(1, nullptr, d.p);
  EXPECT_EQ(d.p, nullptr);
}

// A drafting datum target with the diameter flag: the sign before its
// upper text in both modes; without the flag the text alone.
TEST_F(Wrappers, ADatumTargetsDiameterFlagPutsItsSign) {
  open(true);
  Text label, first, second;
  VXC_RD_CATIA5_FDT_datum_target_text_wrapper(0, at("Datum Target.2"), label.p, first.p, second.p);
  EXPECT_EQ(first.bytes(), (std::vector<int>{131, '1', '0'}));
  EXPECT_EQ(second.str(), "A1");
  EXPECT_EQ(label.p, nullptr);
  Text u_first, u_second;
  VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(1, at("Datum Target.2"), u_first.p, u_second.p);
  EXPECT_EQ(u_first.str(), "\u2300"
                           "10");
  EXPECT_EQ(u_second.str(), "A1");
  int diameter = -1;
  Text p_label, p_first, p_second;
  VXC_RD_CATIA5_FDT_datum_target_text_wrapper(at("Datum Target.2"), p_label.p, diameter, p_first.p, p_second.p);
  EXPECT_EQ(diameter, 1);
  EXPECT_EQ(p_first.str(), "10");
  // The semantic target: its label, no drafting texts.
  Text s_label, s_first, s_second;
  VXC_RD_CATIA5_FDT_datum_target_text_wrapper(1, at("Datum Target.1"), s_label.p, s_first.p, s_second.p);
  EXPECT_EQ(s_label.str(), "A1");
  EXPECT_EQ(s_first.p, nullptr);
  CATVar<CATIDrwDatumTarget> target(annotations_.at("Datum Target.2"));
  ASSERT_EQ(target->SetTexts(0, u8("7"), u8("B2")), S_OK);
  Text f_first, f_second;
  diameter = -1;
  VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(at("Datum Target.2"), diameter, f_first.p, f_second.p);
  EXPECT_EQ(diameter, 0);
  Text g_first, g_second;
  VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(0, at("Datum Target.2"), g_first.p, g_second.p);
  EXPECT_EQ(g_first.str(), "7");
  EXPECT_EQ(g_second.str(), "B2");
}

// Characters per line from the wrapping width and the character unit; a
// space at or past the line length becomes a line feed.
TEST_F(Wrappers, TheTextSymbolsWrapAtTheCharactersOfALine) {
  open(true);
  CATVar<CATIDrwTextProperties> p(annotations_.at("Text.1"));
  ASSERT_EQ(p->SetFontSize(4), S_OK);  // 40 / (4 x 1 + 0): 10 a line
  for (int relative : {0, 1}) {
    SCOPED_TRACE(relative);
    char characters[] = "abcd efghijkl mn";
    int codes[16] = {};
    VXC_read_fdt_text_symbol(relative, at("Text.1"), 16, characters, codes);
    EXPECT_EQ(std::string(characters, 16), "abcd efghijkl\nmn");
    // Character 8 has the text symbol 31 of the kept note.
    int symbol[2] = {0, 0}, count = 0;
    ASSERT_EQ(VXC_convert_CATIA5_symbol_to_gco_char(31, 3, symbol, &count), 0);
    EXPECT_EQ(codes[7], symbol[0]);
    EXPECT_EQ(codes[0], 'a');
    EXPECT_EQ(codes[13], '\n');
  }
  // A space added after the line length: the count starts again after it.
  ASSERT_EQ(p->SetCharSpacing(4), S_OK);  // absolute: 40 / 8, 5 a line
  char spaced[] = "ab cdef gh ij";
  int codes[13] = {};
  VXC_read_fdt_text_symbol(0, at("Text.1"), 13, spaced, codes);
  EXPECT_EQ(std::string(spaced, 13), "ab cdef\ngh ij");
  // No wrapping on a text that does not wrap; 216 always a symbol (0: the
  // diameter), 174 and 169 turned into 177 and 187.
  char bytes[] = {static_cast<char>(216), static_cast<char>(174), static_cast<char>(169), 'a', ' ', 'b'};
  int plain[6] = {};
  VXC_read_fdt_text_symbol(0, at("Text.3"), 6, bytes, plain);
  EXPECT_EQ(std::vector<int>(plain, plain + 6), (std::vector<int>{131, -79, -69, 'a', ' ', 'b'}));
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 177);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 187);
  // Without sub-strings: the bytes as signed values.
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(at("Text.3")), "CATIDrwSubString");
  char raw[] = {static_cast<char>(200), 'x'};
  int raw_codes[2] = {};
  VXC_read_fdt_text_symbol(0, at("Text.3"), 2, raw, raw_codes);
  EXPECT_EQ(std::vector<int>(raw_codes, raw_codes + 2), (std::vector<int>{-56, 'x'}));
  caa_faults_off();
  // Without a character unit (no size read): no wrapping, the codes still.
  caa_fault_set("CATIDrwTextProperties::GetFontSize", 1, E_FAIL);
  char unwrapped[] = "abcd efghijkl mn";
  int more[16] = {};
  VXC_read_fdt_text_symbol(0, at("Text.1"), 16, unwrapped, more);
  caa_faults_off();
  EXPECT_EQ(std::string(unwrapped, 16), "abcd efghijkl mn");
  EXPECT_EQ(more[0], 'a');
}

TEST_F(Wrappers, TheWrappedLineLengthIsWidthOverTheCharacterHeight) {
  open(true);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Text.1")), 11);  // 40 / 3.5
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Text.3")), -1);  // not wrapped
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Roughness.1")), -1);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(nullptr), -1);
  CATVar<CATIDrwTextProperties> p(annotations_.at("Text.1"));
  ASSERT_EQ(p->SetRatio(0.5), S_OK);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Text.1")), 22);
  // No size: ratio x size not above 0, no line length (not a division).
  caa_fault_set("CATIDrwTextProperties::GetFontSize", 1, E_FAIL);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Text.1")), -1);
  caa_faults_off();
  caa_fault_set("CATIDrwText::GetWrappingMode", 1, E_FAIL);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(at("Text.1")), -1);
  caa_faults_off();
}

TEST_F(Wrappers, AnchorPointsAndJustificationsMapToTheReadersCodes) {
  open(true);
  void* properties = as<CATIDrwTextProperties>("Text.3");
  CATVar<CATIDrwTextProperties> p(annotations_.at("Text.3"));
  // Standard: anchor 1 (top left), justification 1 (left).
  EXPECT_EQ(VXC_read_fdt_font_anchorpoint(properties), 7);
  EXPECT_EQ(VXC_read_fdt_font_justification(properties), 0);
  const int anchors[20] = {0, 7, 4, 1, 8, 5, 2, 9, 6, 3, -1, 10, 13, 16, 12, 14, 17, 11, 15, 18};
  for (int host = 1; host <= 19; ++host) {
    ASSERT_EQ(p->SetAnchorPoint(host), S_OK);
    EXPECT_EQ(VXC_read_fdt_font_anchorpoint(properties), anchors[host]) << host;
  }
  for (int host = 1; host <= 4; ++host) {
    ASSERT_EQ(p->SetJustification(host), S_OK);
    EXPECT_EQ(VXC_read_fdt_font_justification(properties), host - 1) << host;
  }
  caa_fault_set("CATIDrwTextProperties::GetAnchorPoint", 1, E_FAIL);
  EXPECT_EQ(VXC_read_fdt_font_anchorpoint(properties), -1);
  caa_fault_set("CATIDrwTextProperties::GetJustification", 1, E_FAIL);
  EXPECT_EQ(VXC_read_fdt_font_justification(properties), -1);
  caa_faults_off();
}

TEST_F(Wrappers, FontsReadTheirValuesOrTheirDefaults) {
  open(true);
  void* note = as<CATIDrwTextProperties>("Text.1");
  void* other = as<CATIDrwTextProperties>("Text.3");
  Text name;
  name.p = VXC_read_fdt_font_name(other);
  EXPECT_EQ(name.str(), "SSS1");
  EXPECT_EQ(VXC_read_fdt_font_size(other), 3.5);
  EXPECT_EQ(VXC_read_fdt_font_ratio(other), 1.0);
  EXPECT_EQ(VXC_read_fdt_font_wrapwidth(other), -99.0);
  EXPECT_EQ(VXC_read_fdt_font_wrapwidth(note), 40.0);
  EXPECT_EQ(VXC_read_fdt_font_wrapped(note), 1);
  EXPECT_EQ(VXC_read_fdt_font_wrapped(other), 0);
  unsigned int rgba[4] = {1, 1, 1, 1};
  VXC_read_fdt_font_colour(other, rgba[0], rgba[1], rgba[2], rgba[3]);
  EXPECT_EQ(std::vector<unsigned int>(rgba, rgba + 4), (std::vector<unsigned int>{0, 0, 0, 255}));
  CATVar<CATIDrwTextProperties> p(annotations_.at("Text.3"));
  ASSERT_EQ(p->SetTextColor(10, 20, 30, 40), S_OK);
  VXC_read_fdt_font_colour(other, rgba[0], rgba[1], rgba[2], rgba[3]);
  EXPECT_EQ(std::vector<unsigned int>(rgba, rgba + 4), (std::vector<unsigned int>{10, 20, 30, 40}));
  // The flags each alone.
  unsigned char (*const flags[])(void*) = {VXC_read_fdt_font_bold,        VXC_read_fdt_font_italic,
                                           VXC_read_fdt_font_underline,   VXC_read_fdt_font_overline,
                                           VXC_read_fdt_font_strikethru,  VXC_read_fdt_font_superscript,
                                           VXC_read_fdt_font_subscript};
  for (int style = 0; style < 7; ++style) {
    ASSERT_EQ(p->SetFontStyle(static_cast<Caa_font_style>(style), 1), S_OK);
    for (int f = 0; f < 7; ++f) EXPECT_EQ(flags[f](other), f == style ? 1 : 0) << style << " " << f;
    ASSERT_EQ(p->SetFontStyle(static_cast<Caa_font_style>(style), 0), S_OK);
  }
  EXPECT_EQ(VXC_read_fdt_unit_display_mode(other), 0);
  ASSERT_EQ(p->SetUnitDisplayMode(1), S_OK);
  EXPECT_EQ(VXC_read_fdt_unit_display_mode(other), 1);
  EXPECT_EQ(VXC_read_fdt_unit_display_mode(nullptr), 0);
  ASSERT_EQ(p->SetFrameType(3), S_OK);
  ASSERT_EQ(p->SetBoxDisplayType(2), S_OK);
  EXPECT_EQ(VXC_read_fdt_text_frame_type(other), 3);
  EXPECT_EQ(VXC_read_fdt_text_display_type(other), 2);
  EXPECT_EQ(VXC_read_fdt_text_frame_type(nullptr), 0);
  EXPECT_EQ(VXC_read_fdt_text_display_type(nullptr), 0);
}

// Relative spacings: char (h r + s) / (h r); line by its mode, at a size
// above 0 and without one.
TEST_F(Wrappers, RelativeSpacingsFollowSizeRatioAndMode) {
  open(true);
  void* properties = as<CATIDrwTextProperties>("Text.3");
  CATVar<CATIDrwTextProperties> p(annotations_.at("Text.3"));
  ASSERT_EQ(p->SetFontSize(10), S_OK);
  ASSERT_EQ(p->SetCharSpacing(2), S_OK);
  EXPECT_DOUBLE_EQ(VXC_read_fdt_font_charspace(1, properties), 1.2);
  EXPECT_DOUBLE_EQ(VXC_read_fdt_font_charspace(0, properties), 2);
  const struct {
    int mode;
    double at_10, without_size;
  } cases[] = {{1, 1.7, 1.5}, {2, 1.3, 1.0}, {3, 0.0, 0.0}, {0, 2.0, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(p->SetLineSpacing(c.mode, 2), S_OK);
    EXPECT_DOUBLE_EQ(VXC_read_fdt_font_linespace(1, properties), c.at_10);
    EXPECT_DOUBLE_EQ(VXC_read_fdt_font_linespace(0, properties), 2);
    caa_fault_set("CATIDrwTextProperties::GetFontSize", 1, E_FAIL);
    EXPECT_DOUBLE_EQ(VXC_read_fdt_font_linespace(1, properties), c.without_size);
    caa_faults_off();
  }
  // Without the properties: from the values not given.
  EXPECT_EQ(VXC_read_fdt_font_charspace(1, nullptr), 2.0);
  EXPECT_EQ(VXC_read_fdt_font_linespace(1, nullptr), -99.0);
}

// Under the fault table (the text properties refused): every font
// accessor gives its default.
TEST_F(Wrappers, RefusedTextPropertiesGiveEveryDefault) {
  open();
  void* properties = as<CATIDrwTextProperties>("Text.1");
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(properties), "CATIDrwTextProperties");
  Text name;
  name.p = VXC_read_fdt_font_name(properties);
  EXPECT_EQ(name.p, nullptr);
  EXPECT_EQ(VXC_read_fdt_font_size(properties), -99.0);
  EXPECT_EQ(VXC_read_fdt_font_ratio(properties), 1.0);
  EXPECT_EQ(VXC_read_fdt_font_wrapwidth(properties), -99.0);
  EXPECT_EQ(VXC_read_fdt_font_wrapped(properties), -1);
  EXPECT_EQ(VXC_read_fdt_font_justification(properties), -1);
  EXPECT_EQ(VXC_read_fdt_font_anchorpoint(properties), -1);
  unsigned int rgba[4] = {1, 1, 1, 1};
  VXC_read_fdt_font_colour(properties, rgba[0], rgba[1], rgba[2], rgba[3]);
  EXPECT_EQ(std::vector<unsigned int>(rgba, rgba + 4), (std::vector<unsigned int>{300, 300, 300, 0}));
  EXPECT_EQ(VXC_read_fdt_font_bold(properties), 0);
  EXPECT_EQ(VXC_read_fdt_font_charspace(0, properties), -99.0);
  EXPECT_EQ(VXC_read_fdt_font_linespace(0, properties), -99.0);
  EXPECT_EQ(VXC_read_fdt_unit_display_mode(properties), 0);
  EXPECT_EQ(VXC_read_fdt_text_frame_type(properties), 0);
  EXPECT_EQ(VXC_read_fdt_text_display_type(properties), 0);
  EXPECT_EQ(VXC_read_fdt_text_wrapped(properties), -1);
  caa_faults_off();
}

}  // namespace
