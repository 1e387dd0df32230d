#include "catia4/write/records/visual_standards.h"

#include <cstring>
#include <string>

#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

Visualisation_table g_table;

constexpr unsigned kStandardsKind = 10384;

struct Name_column {
  const char* name;
  int column;
  char table;  // 'b' byte, 'w' word, 'r' real
};

constexpr Name_column kSubOptions[] = {
    {"AUTOID  ", VISU_AUTOID, 'b'},   {"BOUNDPK ", VISU_BOUNDPK, 'b'}, {"BOUNDSHO", VISU_BOUNDSHO, 'b'},
    {"BOUNDTYP", VISU_BOUNDTYP, 'w'}, {"CPT     ", VISU_CPTCOL, 'b'},  {"DISPMODE", VISU_DISPMODE, 'b'},
    {"EDGEPK  ", VISU_EDGEPK, 'b'},   {"EDGESHO ", VISU_EDGESHO, 'b'}, {"EDGETYP ", VISU_EDGETYP, 'w'},
    {"ISOPK   ", VISU_ISOPK, 'b'},    {"ISOSHO  ", VISU_ISOSHO, 'b'},  {"ISOSW   ", VISU_ISOSW, 'b'},
    {"ISOTYP  ", VISU_ISOTYP, 'w'},   {"MASK    ", VISU_MASK, 'b'},    {"HSAG    ", VISU_HSAG, 'r'},
    {"HSTEP   ", VISU_HSTEP, 'r'},    {"SAG     ", VISU_SAG, 'r'},     {"NSAG    ", VISU_SAG, 'r'},
    {"STEP    ", VISU_STEP, 'r'},     {"NSTEP   ", VISU_STEP, 'r'},
};

constexpr struct {
  const char* name;
  int row;
} kStandards[] = {{"STDCPT  ", VISU_CPT},   {"STDFACE ", VISU_FACE}, {"STDSKIN ", VISU_SKIN},
                  {"STDSOL  ", VISU_SOL},   {"STDSURF ", VISU_SURF}, {"STDVOL  ", VISU_VOL}};

// The 8 characters at a byte offset, in ASCII.
std::string name_at(const std::vector<unsigned char>& r, std::size_t at) {
  unsigned char text[9] = {};
  std::memcpy(text, r.data() + at, 8);
  if (writer_state().mvs_output) ebcdic_ascii_convert(text, 8, EBCDIC_TO_ASCII);
  return std::string(reinterpret_cast<const char*>(text), 8);
}

}  // namespace

Visualisation_table& visualisation_table() { return g_table; }

void reset_visualisation_table() {
  g_table = Visualisation_table{};
  int* v = g_table.values[VISU_VOL];
  v[VISU_DISPMODE] = 1;
  v[VISU_EDGEPK] = 1;
  v[VISU_EDGESHO] = 1;
  v[VISU_MASK] = 1;
  double* r = g_table.reals[VISU_VOL];
  r[VISU_HSAG] = 0.2;
  r[VISU_HSTEP] = 100000;
  r[VISU_SAG] = 30;
  r[VISU_STEP] = 1000;
  double* surface = g_table.reals[VISU_SURF];
  surface[VISU_HSAG] = 0.2;
  surface[VISU_HSTEP] = 100000;
  surface[VISU_SAG] = 30;
  surface[VISU_STEP] = 1000;
}

int read_visualisation_standards(const std::vector<unsigned char>& r) {
  const std::size_t size = r.size();
  if (size < 16) return 0;
  const unsigned count = get_be16(r.data() + 10);
  std::size_t at = 16;
  std::size_t found = 0;
  bool have = false;
  for (unsigned k = 0; k < count && at + 8 <= size; ++k) {
    if (get_be16(r.data() + at + 2) == kStandardsKind) {
      found = at;
      have = true;
      break;
    }
    const std::size_t units = get_be32(r.data() + at + 4);
    if (units < 1) break;
    at += 8 * units;
  }
  if (!have) return 0;
  for (int row : {VISU_FACE, VISU_SKIN, VISU_VOL}) g_table.values[row][VISU_DISPMODE] = 0;
  auto word = [&](std::size_t w) -> long { return found + 4 * w + 4 <= size ? static_cast<long>(get_be32(r.data() + found + 4 * w)) : -1; };
  const long standards = word(9), words = word(10), bytes = word(11), reals = word(15);
  if (standards < 0 || words < 0 || bytes < 0 || reals < 0) return 0;
  const std::size_t byte_table = found + 72;
  const std::size_t real_table = byte_table + (static_cast<std::size_t>(bytes) + 7) / 8 * 8;
  const std::size_t word_table = real_table + 8 * static_cast<std::size_t>(reals);
  std::size_t next = word_table + 4 * static_cast<std::size_t>(words);
  if (next > size) return 0;
  const bool mvs = writer_state().mvs_output != 0;
  for (long s = 0; s < standards && next + 12 <= size; ++s) {
    const std::string standard = name_at(r, next);
    int row = -1;
    for (const auto& k : kStandards)
      if (standard == k.name) row = k.row;
    if (row < 0) log_screen("Unrecognised visu option %8s\n", standard.c_str());
    const std::size_t n = get_be32(r.data() + next + 8);
    next += 12;
    for (std::size_t k = 0; k < n && next + 16 <= size; ++k, next += 16) {
      const std::string sub = name_at(r, next);
      const long v = static_cast<long>(get_be32(r.data() + next + 8));
      if (debug_at(19)) log_debug("Std option %8s sub option %8s\n", standard.c_str(), sub.c_str());
      const Name_column* column = nullptr;
      for (const Name_column& c : kSubOptions)
        if (sub == c.name) column = &c;
      if (column == nullptr) {
        log_screen("Unrecognised visu sub_option %8s for option %8s\n", sub.c_str(), standard.c_str());
        continue;
      }
      if (row < 0) continue;
      if (column->table == 'b') {
        if (v >= 1 && v <= bytes) g_table.values[row][column->column] = r[byte_table + static_cast<std::size_t>(v - 1)];
      } else if (column->table == 'w') {
        if (v >= 1 && v <= words)
          g_table.values[row][column->column] =
              static_cast<int>(get_be32(r.data() + word_table + 4 * static_cast<std::size_t>(v - 1)));
      } else if (v >= 1 && v <= reals) {
        const unsigned char* p = r.data() + real_table + 8 * static_cast<std::size_t>(v - 1);
        g_table.reals[row][column->column] = mvs ? ibm_to_ieee_double(p) : read_be_double(p);
      }
    }
  }
  return 0;
}

int read_visu_standards(const std::vector<unsigned char>& record) { return read_visualisation_standards(record); }
