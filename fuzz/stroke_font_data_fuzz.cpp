// Fuzz target of the stroke-data file reader: the first bytes choose up to
// eight wanted codes (two bytes each, after a count byte), the rest is the
// file.  Properties: read twice, the same glyphs; the glyphs are wanted
// codes in ascending order; every glyph's ends start at 0, never fall and
// end at half its value count; the start tables have one entry more than
// the glyphs and end at the array sizes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "stroke_font_data property broken: %s (%d)\n", why, a);
  std::abort();
}

struct Loaded {
  int result;
  std::vector<int> symbols;
  std::vector<double> points;
  std::vector<int> indices;
  std::vector<int> index_start;
  std::vector<int> point_start;
};

Loaded load(const std::string& path, std::vector<int> wanted) {
  reset_stroke_font_state();
  Stroke_font_state& s = stroke_font_state();
  s.files = static_cast<StrokeFontFile*>(std::malloc(sizeof(StrokeFontFile)));
  s.files[0] = {STROKE_FONT_ENGLISH, static_cast<char*>(std::malloc(path.size() + 1))};
  std::memcpy(s.files[0].path, path.c_str(), path.size() + 1);
  s.nfontFiles = 1;
  FontCharList list{STROKE_FONT_ENGLISH, static_cast<int>(wanted.size()), static_cast<int>(wanted.size()),
                    wanted.data()};
  Loaded out{read_stroke_font_file(&list), {}, {}, {}, {}, {}};
  if (out.result == 0) {
    const StrokeFontData& f = s.fonts[s.nfonts - 1];
    out.symbols.assign(f.symbols, f.symbols + f.nSymbols);
    out.points.assign(f.fontPoints, f.fontPoints + f.nfontPoints);
    out.indices.assign(f.fontIndices, f.fontIndices + f.nfontIndices);
    out.index_start.assign(f.indexStartPerSymbol, f.indexStartPerSymbol + f.nindexStartPerSymbol);
    out.point_start.assign(f.pointStartPerSymbol, f.pointStartPerSymbol + f.npointStartPerSymbol);
  }
  reset_stroke_font_state();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t nwanted = std::min<size_t>(data[0] % 9, (size - 1) / 2);
  std::vector<int> wanted;
  for (size_t i = 0; i < nwanted; ++i) wanted.push_back(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  wanted.push_back(UNFILLED_SQUARE);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  data += 1 + 2 * nwanted;
  size -= 1 + 2 * nwanted;

  const char* folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_stroke_data_" +
                                  std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  reset_run_state();
  const Loaded a = load(path, wanted);
  const Loaded b = load(path, wanted);
  std::remove(path.c_str());
  if (a.result != b.result || a.symbols != b.symbols || a.points != b.points || a.indices != b.indices ||
      a.index_start != b.index_start || a.point_start != b.point_start)
    broken("read twice, read differently", a.result);
  if (a.result != 0) return 0;
  const int n = static_cast<int>(a.symbols.size());
  if (static_cast<int>(a.index_start.size()) != n + 1 || static_cast<int>(a.point_start.size()) != n + 1)
    broken("start tables of another length", n);
  if (a.index_start.back() != static_cast<int>(a.indices.size()) ||
      a.point_start.back() != static_cast<int>(a.points.size()))
    broken("start tables that do not end at the arrays' sizes", n);
  for (int k = 0; k < n; ++k) {
    if (!std::binary_search(wanted.begin(), wanted.end(), a.symbols[k])) broken("an unwanted glyph", a.symbols[k]);
    if (k > 0 && a.symbols[k] <= a.symbols[k - 1]) broken("glyphs out of order", a.symbols[k]);
    const int i0 = a.index_start[k], i1 = a.index_start[k + 1];
    const int p0 = a.point_start[k], p1 = a.point_start[k + 1];
    if (i1 - i0 < 2 || a.indices[i0] != 0) broken("a glyph without its leading 0 and a stroke", k);
    for (int i = i0 + 1; i < i1; ++i)
      if (a.indices[i] <= a.indices[i - 1]) broken("a stroke end that does not rise", k);
    if (2 * a.indices[i1 - 1] != p1 - p0) broken("ends past the glyph's points", k);
  }
  return 0;
}
