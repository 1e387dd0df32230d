// The symbol characters of written drawing texts (drawing_symbols.h).
#include "catia5/read/drawing/drawing_symbols.h"

#include <cstring>
#include <vector>

#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/drafting/caa_drafting.h"

namespace {

struct Symbol_row {
  int gco_code, symbol;
};

// Every text symbol the read turns into a code of this range comes back
// as that symbol: the lower-or-equal, micro, greater-or-equal, ohm and
// up-triangle signs too, which would otherwise be written as bare control
// characters and read back as their signed bytes.
constexpr Symbol_row symbol_table[] = {
    {130, 3},   {131, 0},   {132, 2},   {133, 18},  {134, 30},  {135, 21},  {136, 4},   {137, 19},
    {138, 31},  {139, 20},  {140, 22},  {143, 34},  {144, 33},  {145, 38},  {146, -1},  {147, -1},
    {148, -1},  {149, 35},  {150, 36},  {151, 13},  {152, 14},  {153, 6},   {154, 8},   {155, 15},
    {156, 16},  {157, 5},   {158, 10},  {159, 9},   {160, 1},   {161, 7},   {162, 11},  {163, 17},
    {164, 12},  {165, -1},  {166, -1},  {167, 26},  {168, 28},  {169, 25},  {170, 27},  {171, -1},
    {172, -1},  {173, 37},  {174, 29},  {175, 24},  {176, 23},
};

}  // namespace

bool gco_char_CATIA5_symbol(int gco_code, int& symbol) {
  for (const Symbol_row& row : symbol_table)
    if (row.gco_code == gco_code) {
      symbol = row.symbol;
      return true;
    }
  return false;
}

int convert_gco_char_to_CATIA5_symbol(CATBaseUnknown* text) {
  if (!text) return 0;
  CATIDrwSubString* sub_string = nullptr;
  if (FAILED(text->QueryInterface(CATIDrwSubString::interface_name(), reinterpret_cast<void**>(&sub_string))) ||
      !sub_string)
    return 0;
  std::vector<wchar_t> wide;
  if (FAILED(sub_string->GetWideText(wide)) || wide.empty()) wide.assign(1, 0);
  CATUnicodeString value;
  value.BuildFromWChar(wide.data());
  // The text in single-byte characters, copied into a buffer of its length
  // and one.
  const char* characters = value.ConvertToChar();
  const std::size_t length = std::strlen(characters);
  std::vector<char> copy(length + 1, 0);
  std::memcpy(copy.data(), characters, length);
  CATIDrwTextProperties* properties = nullptr;
  if (FAILED(text->QueryInterface(CATIDrwTextProperties::interface_name(), reinterpret_cast<void**>(&properties))) ||
      !properties || length == 0) {
    if (properties) properties->Release();
    sub_string->Release();
    return 0;
  }
  for (std::size_t p = 1; p <= length; ++p) {
    sub_string->ResetSelection();
    int symbol = 0;
    if (!gco_char_CATIA5_symbol(static_cast<unsigned char>(copy[p - 1]), symbol)) continue;
    sub_string->SetSelection(static_cast<int>(p), static_cast<int>(p), 0);
    properties->SetSymbol(symbol);
  }
  properties->Release();
  sub_string->Release();
  return 0;
}
