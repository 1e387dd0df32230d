// The symbol codes given to the special characters of written drawing
// texts: every row of the table, the codes without a symbol (-1) and the
// codes left alone, on texts of the layer's drawings.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catia5/helper_library/symbols.h"
#include "catia5/read/drawing/drawing_symbols.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/drafting/caa_drafting.h"

namespace {

// GCO character code -> CATIA V5 symbol code.
const std::map<int, int> expected_symbols = {
    {130, 3},  {131, 0},  {132, 2},  {133, 18}, {134, 30}, {135, 21}, {136, 4},  {137, 19}, {138, 31}, {139, 20},
    {140, 22}, {143, 34}, {144, 33}, {145, 38}, {146, -1}, {147, -1}, {148, -1}, {149, 35}, {150, 36}, {151, 13},
    {152, 14}, {153, 6},  {154, 8},  {155, 15}, {156, 16},
    {157, 5},  {158, 10}, {159, 9},  {160, 1},  {161, 7},  {162, 11}, {163, 17}, {164, 12}, {165, -1}, {166, -1},
    {167, 26}, {168, 28}, {169, 25}, {170, 27}, {171, -1}, {172, -1}, {173, 37}, {174, 29}, {175, 24}, {176, 23},
};

class Drawing_symbols : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    ASSERT_EQ(Create_Session("Symbols", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Drawing", document_), S_OK);
    CATVar<CATIDftDocumentServices> services{CATBaseUnknown_var(document_)};
    ASSERT_TRUE(services);
    CATVar<CATIDrawing> drawing;
    ASSERT_EQ(services->GetDrawing(drawing), S_OK);
    ASSERT_EQ(drawing->AddSheet(CATUnicodeString::from_utf8("Sheet.1"), sheet_), S_OK);
  }
  void TearDown() override {
    sheet_ = CATVar<CATISheet>();
    if (document_) document_->Release();
    caa_reset();
  }
  // A new text of the characters (in the 8-bit code page).
  CATBaseUnknown_var text(const std::string& bytes) {
    CATBaseUnknown_var made;
    EXPECT_EQ(sheet_->AddText(10, 10, 3, CATUnicodeString(bytes.c_str()), made), S_OK);
    return made;
  }
  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  CATVar<CATISheet> sheet_;
};

// One text of every code from 32 to 255: each code of the table gets its
// symbol (-1 included) at its own position, every other code none.
TEST_F(Drawing_symbols, EveryCodeOfTheTableGetsItsSymbolAndNoOtherCodeDoes) {
  std::string bytes;
  for (int code = 32; code <= 255; ++code) bytes += static_cast<char>(code);
  CATBaseUnknown_var made = text(bytes);
  ASSERT_TRUE(made);
  EXPECT_EQ(convert_gco_char_to_CATIA5_symbol(made.get()), 0);
  CATVar<CATIDrwSubString> sub_string(made);
  ASSERT_TRUE(sub_string);
  int given = 0;
  for (int code = 32; code <= 255; ++code) {
    SCOPED_TRACE(code);
    int symbol = -99;
    const HRESULT rc = sub_string->GetSymbol(code - 31, symbol);
    const auto row = expected_symbols.find(code);
    if (row == expected_symbols.end()) {
      EXPECT_EQ(rc, S_FALSE);
      EXPECT_EQ(symbol, -99);
    } else {
      EXPECT_EQ(rc, S_OK);
      EXPECT_EQ(symbol, row->second);
      ++given;
    }
    int table = 0;
    EXPECT_EQ(gco_char_CATIA5_symbol(code, table), row != expected_symbols.end());
  }
  EXPECT_EQ(given, static_cast<int>(expected_symbols.size()));
}

// The single code 131 gets the symbol 0 at position 1; a text without
// special characters gets none; a null text, an object that is no text
// and an empty selection change nothing.
TEST_F(Drawing_symbols, SingleCodesPlainTextsAndObjectsThatAreNoTexts) {
  CATBaseUnknown_var diameter = text("\x83");
  EXPECT_EQ(convert_gco_char_to_CATIA5_symbol(diameter.get()), 0);
  CATVar<CATIDrwSubString> sub_string(diameter);
  int symbol = -99;
  EXPECT_EQ(sub_string->GetSymbol(1, symbol), S_OK);
  EXPECT_EQ(symbol, 0);

  CATBaseUnknown_var plain = text("R12.5 x 4");
  EXPECT_EQ(convert_gco_char_to_CATIA5_symbol(plain.get()), 0);
  CATVar<CATIDrwSubString> plain_string(plain);
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(plain_string->GetSymbol(p, symbol), S_FALSE) << p;

  EXPECT_EQ(convert_gco_char_to_CATIA5_symbol(nullptr), 0);
  EXPECT_EQ(convert_gco_char_to_CATIA5_symbol(sheet_.get()), 0);
  EXPECT_FALSE(CATVar<CATIDrwSubString>(sheet_));
  EXPECT_EQ(sub_string->SetSelection(0, 1, 0), E_INVALIDARG);
  EXPECT_EQ(sub_string->SetSelection(1, 2, 0), E_INVALIDARG);
  EXPECT_EQ(sub_string->SetSelection(1, 1, 1), E_INVALIDARG);
}

// The write's symbols are the inverse of the read's: every text symbol the
// read gives a code of the written range (above 127, up to 177) is the
// symbol that code is written with, so that it comes back as itself.
TEST_F(Drawing_symbols, EveryTextSymbolTheReadMakesACodeOfIsWrittenBackAsThatSymbol) {
  int checked = 0;
  for (int type = 0; type <= 39; ++type) {
    SCOPED_TRACE(type);
    int codes[2] = {0, 0}, count = 0;
    if (VXC_convert_CATIA5_symbol_to_gco_char(type, catia5_symbol_text, codes, &count) != 0 || count != 1) continue;
    if (codes[0] < 128 || codes[0] > 177) continue;
    int symbol = -99;
    EXPECT_TRUE(gco_char_CATIA5_symbol(codes[0], symbol)) << codes[0];
    EXPECT_EQ(symbol, type) << codes[0];
    ++checked;
  }
  EXPECT_EQ(checked, 38);
}

}  // namespace
