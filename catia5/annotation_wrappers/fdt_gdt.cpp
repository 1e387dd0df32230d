// The tolerance frame and roughness accessors (fdt_accessors.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/annotation_wrappers/fdt_support.h"
#include "catia5/helper_library/symbols.h"
#include "platform/caa/annotations/caa_tps_gdt.h"

using namespace cv5_fdt;

namespace {

// Characters at or above this value count as symbols when a cell is split; those below it are
// plain text.
constexpr int first_symbol = 216;

// A new code array of room for n codes.
int* new_codes(std::size_t n) { return static_cast<int*>(std::calloc(n * sizeof(int) + 1, 1)); }

// A cell's characters split into the leading symbols, the plain text and
// the trailing symbols (which may hold plain characters).
struct Cell_runs {
  // Codes as gco_byte gives them, in cell order; the three runs joined together cover each
  // character of the cell exactly once.
  std::vector<int> leading, trailing;
  std::string text;
};

// Finds two cut points, start at the first plain character and end at the first symbol after it.
// For 300, 65, 66, 301, 67 start is 1 and end is 3, so leading gets one code, text two characters
// and trailing two, the last of them plain.
Cell_runs split_cell(const std::vector<int>& w) {
  const std::size_t n = w.size();
  std::size_t start = n, end = n;
  for (std::size_t i = 0; i < n; ++i)
    if (w[i] < first_symbol) {
      start = i;
      break;
    }
  if (start == n) {
    // end is still n here, so the loop below puts each character into the text and both symbol
    // runs stay empty. An empty cell passes through here too and gives three empty runs.
    start = 0;  // symbols only: all of it is the text
  } else {
    for (std::size_t i = start + 1; i < n; ++i)
      if (w[i] >= first_symbol) {
        end = i;
        break;
      }
  }
  Cell_runs runs;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < start)
      runs.leading.push_back(gco_byte(w[i]));
    else if (i < end)
      runs.text.push_back(static_cast<char>(catia5_gco_char_of_8bit(w[i]) & 0xFF));
    else
      runs.trailing.push_back(gco_byte(w[i]));
  }
  return runs;
}

char* copy_bytes(const std::string& bytes) {
  // The extra byte stays zero from new_buffer and ends the string.
  char* out = new_buffer(bytes.size() + 1);
  if (out) std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

// A symbol number as UTF-8 (nothing for an unmapped one).
std::string symbol_utf8(int symbol, int kind, int& count) {
  char bytes[4] = {0, 0, 0, 0};
  if (VXC_convert_CATIA5_symbol_to_utf8(symbol, kind, bytes, &count) != 0) return std::string();
  // A four-byte sequence fills the array and leaves no zero byte, so the length search is bounded
  // at 4.
  return std::string(bytes, strnlen(bytes, 4));
}

// The sub-text of a cell, when it has one of a character or more.
bool cell_text(CATIDftGDT* gdt, int row, int column, CATUnicodeString& text) {
  // A failed read and an empty sub-text count the same; callers then build the cell from its
  // separate parts.
  return SUCCEEDED(gdt->GetSubText(row, column, text)) && text.GetLengthInChar() >= 1;
}

// One row maps the value the roughness interface returns (host) to the code handed to the caller
// and the label printed in debug mode. Host 1, for example, becomes code 2.
struct Roughness_code {
  int host;
  int code;
  const char* text;
};

const Roughness_code obtentions[] = {
    {-1, 0, "Unsupported"}, {0, 1, "NotDefined"}, {1, 2, "MachiningMandatory"}, {2, 3, "MachiningForbidden"}};
const Roughness_code applicabilities[] = {
    {-1, 0, "Unsupported"}, {0, 1, "Specified Surface Only"}, {1, 2, "All Surfaces"}, {2, 3, "Basic Surface"}};

// The parameter type fixes the table size, so adding a row to one table means changing this
// signature and the other table as well. A host value in neither row gives code 0, the same code
// as "Unsupported"; only the text differs.
const char* roughness_text(const Roughness_code (&table)[4], int host, int& code) {
  for (const Roughness_code& r : table)
    if (r.host == host) {
      code = r.code;
      return r.text;
    }
  code = 0;
  return "Unknown";
}

}  // namespace

// A null pointer or an object without the interface gives 0 rows.
int VXC_read_fdt_gdt_row_number(void* gdt) {
  int rows = 0;
  if (CATVar<CATIDrwGDT> g = query<CATIDrwGDT>(gdt)) g->GetNbRow(rows);
  return rows;
}

int VXC_read_fdt_gdt_reference_number(void* gdt, int row) {
  int references = 0;
  if (CATVar<CATIDrwGDT> g = query<CATIDrwGDT>(gdt)) g->GetNbReference(row, references);
  return references;
}

// Without the interface, type 0 is still converted, so the result is the converter's own. In UTF-8
// mode the caller's code array is used as a byte buffer.
int VXC_read_fdt_gdt_tolerance_type(void* gdt, int utf8, int row, int* codes, int& count) {
  int type = 0;
  if (CATVar<CATIDrwGDT> g = query<CATIDrwGDT>(gdt)) g->GetToleranceType(row, type);
  if (utf8)
    return VXC_convert_CATIA5_symbol_to_utf8(type, catia5_symbol_characteristic, reinterpret_cast<char*>(codes),
                                             &count);
  return VXC_convert_CATIA5_symbol_to_gco_char(type, catia5_symbol_characteristic, codes, &count);
}

// Reads column 0 of the row as one sub-text if it has any, otherwise assembles it from prefix,
// plain text and modifier. Each path returns 0, so the return value does not tell whether anything
// was read.
int VXC_read_fdt_gdt_tolerance(void* gdt, int utf8, int row, int*& leading, int& leading_count, int*& trailing,
                               int& trailing_count, char*& text) {
  CATVar<CATIDftGDT> cells = query<CATIDftGDT>(gdt);
  if (!cells) return 0;
  CATUnicodeString sub;
  if (cell_text(cells.get(), row, 0, sub)) {
    const std::vector<int> w = wide_of(sub);
    // Either run can be at most the whole cell, so each array has room for all its characters. In
    // UTF-8 mode the symbols stay inside the text: the arrays remain zeroed and the counts keep
    // the caller's values.
    leading = new_codes(w.size());
    trailing = new_codes(w.size());
    if (utf8) {
      text = utf8_text(sub);
      return 0;
    }
    const Cell_runs runs = split_cell(w);
    leading_count = static_cast<int>(runs.leading.size());
    trailing_count = static_cast<int>(runs.trailing.size());
    if (leading) std::copy(runs.leading.begin(), runs.leading.end(), leading);
    if (trailing) std::copy(runs.trailing.begin(), runs.trailing.end(), trailing);
    text = copy_bytes(runs.text);
    return 0;
  }
  CATVar<CATIDrwGDT> parts = query<CATIDrwGDT>(gdt);
  int lead = 0, trail = 0;
  CATUnicodeString plain;
  if (parts) parts->GetToleranceParts(row, lead, plain, trail);
  if (utf8) {
    // The symbols are joined to the text here, in reading order, so no code arrays are made on
    // this path.
    const std::string before = symbol_utf8(lead, catia5_symbol_prefix, leading_count);
    const std::string after = symbol_utf8(trail, catia5_symbol_modifier, trailing_count);
    text = utf8_text(CATUnicodeString::from_utf8(before + plain.utf8() + after));
    return 0;
  }
  // The reader passes no code arrays: they are made here, two codes each
  // (a symbol gives at most two).
  leading = new_codes(2);
  trailing = new_codes(2);
  VXC_convert_CATIA5_symbol_to_gco_char(lead, catia5_symbol_prefix, leading, &leading_count);
  VXC_convert_CATIA5_symbol_to_gco_char(trail, catia5_symbol_modifier, trailing, &trailing_count);
  text = host_8bit_text(plain);
  return 0;
}

// Works like the tolerance reader, but with one code array for both symbol runs and with only a
// trailing modifier in the fallback.
int VXC_read_fdt_gdt_reference(void* gdt, int utf8, int row, int column, int*& codes, int& count, char*& text) {
  CATVar<CATIDftGDT> cells = query<CATIDftGDT>(gdt);
  if (!cells) return 0;
  CATUnicodeString sub;
  if (cell_text(cells.get(), row, column, sub)) {
    const std::vector<int> w = wide_of(sub);
    codes = new_codes(w.size());
    if (utf8) {
      text = utf8_text(sub);
      return 0;
    }
    const Cell_runs runs = split_cell(w);
    count = static_cast<int>(runs.leading.size() + runs.trailing.size());
    if (codes) {
      std::copy(runs.leading.begin(), runs.leading.end(), codes);
      // Trailing codes follow the leading ones directly: with one leading and two trailing, they
      // start at index 1 and count is 3. The position of the boundary is not handed back.
      std::copy(runs.trailing.begin(), runs.trailing.end(), codes + runs.leading.size());
    }
    text = copy_bytes(runs.text);
    return 0;
  }
  CATVar<CATIDrwGDT> parts = query<CATIDrwGDT>(gdt);
  int symbol = 0;
  CATUnicodeString plain;
  if (parts) parts->GetReferenceParts(row, column, plain, symbol);
  if (utf8) {
    const std::string after = symbol_utf8(symbol, catia5_symbol_modifier, count);
    text = utf8_text(CATUnicodeString::from_utf8(plain.utf8() + after));
    return 0;
  }
  codes = new_codes(2);
  const int result = VXC_convert_CATIA5_symbol_to_gco_char(symbol, catia5_symbol_modifier, codes, &count);
  // A null plain text leaves the caller's pointer as it was, while the symbol codes are still
  // returned.
  if (!plain.IsNull()) text = host_8bit_text(plain);
  return result;
}

// Upper and lower are columns 0 and 1 of row 0. The return value is the number of texts written, 0
// to 2; a 1 does not say which, and a skipped pointer keeps its earlier value.
int VXC_read_fdt_gdt_upper_and_lower_text(void* annotation, int utf8, char*& upper, char*& lower) {
  CATVar<CATIDftGDT> frame = query<CATIDftGDT>(annotation);
  if (!frame) return 0;
  int written = 0;
  for (int column = 0; column < 2; ++column) {
    CATUnicodeString s;
    if (!cell_text(frame.get(), 0, column, s)) continue;
    (column == 0 ? upper : lower) = utf8 ? utf8_text(s) : gco_8bit(s, 2);
    ++written;
  }
  return written;
}

void VXC_read_fdt_roughness_parameter(int utf8, void* roughness, int which, int debug, int* count, int* code,
                                      char** fields) {
  if (!roughness) return;
  CATVar<CATITPSRoughness> r = query<CATITPSRoughness>(roughness);
  if (which == 0 || which == 1) {
    // Cleared before the read, so a failure leaves a count of 0 rather than an old value.
    if (count) *count = 0;
    if (code) *code = 0;
    int host = 0;
    if (!r || FAILED(which == 0 ? r->GetObtention(host) : r->GetApplicability(host))) return;
    if (count) *count = 1;
    int c = 0;
    const char* text = roughness_text(which == 0 ? obtentions : applicabilities, host, c);
    if (code) *code = c;
    if (debug)
      std::printf("%-32s%s\n", which == 0 ? "  Roughness Obtention :" : "  Roughness Applicability :", text);
    return;
  }
  // This is the number of field slots, set even when no field can be read, and not the number
  // filled.
  if (count) *count = 7;
  if (!r || !fields) return;
  // The interface numbers fields from 1 and the array from 0, so fields needs seven slots. A field
  // that fails to read leaves its slot untouched.
  for (int f = 1; f <= 7; ++f) {
    CATUnicodeString s;
    if (FAILED(r->GetField(f, s))) continue;
    if (f == 7 && s.utf8() == "L") s = CATUnicodeString::from_utf8("\u23CA");
    if (debug) std::printf("%-32s%s\n", "  Field:", s.utf8().c_str());
    fields[f - 1] = text_in_mode(utf8, s);
  }
}
