// Build-time generator of the character tables of Japanese and Chinese
// note texts: the Shift_JIS table (Shift_JIS code -> Unicode) and the
// CADDS Chinese table (font number and column -> GB 2312 code ->
// Unicode).  The characters come from the C library's converters (iconv:
// EUC-JP for JIS X 0208, GB2312 for GB 2312); the layout of the CADDS
// Chinese fonts (which columns carry characters) is fixed here.
//
//   gen_asian_tables <output.cpp>
//
// Exits non-zero, writing nothing, when a converter is missing or a table
// does not come out at its known size.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t sjis_size = 7038;
constexpr std::size_t chinese_size = 7370;

// The code point of one character of `bytes` in the converter's charset,
// or -1 when the converter does not take it as exactly one character.
long to_unicode(iconv_t cd, const unsigned char* bytes, std::size_t n) {
  char in[4];
  std::memcpy(in, bytes, n);
  char* ip = in;
  std::size_t il = n;
  char out[16];
  char* op = out;
  std::size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || op - out != 4) return -1;
  std::uint32_t u;
  std::memcpy(&u, out, 4);
  return u > 0xFFFF ? -1 : static_cast<long>(u);
}

struct Sjis {
  unsigned code, unicode;
};
struct Chinese {
  int font, column;
  unsigned gb, unicode;
};

bool build_sjis(iconv_t jis, std::vector<Sjis>& table) {
  for (unsigned c = 0x20; c <= 0x7E; ++c) table.push_back({c, c});
  table[0x5C - 0x20].unicode = 0x00A5;  // yen sign
  table[0x7E - 0x20].unicode = 0x203E;  // overline
  for (unsigned c = 0xA1; c <= 0xDF; ++c) table.push_back({c, 0xFF61 + (c - 0xA1)});  // half-width katakana
  std::vector<Sjis> doubles;
  for (int row = 1; row <= 94; ++row)
    for (int cell = 1; cell <= 94; ++cell) {
      const unsigned char euc[2] = {static_cast<unsigned char>(row + 0xA0), static_cast<unsigned char>(cell + 0xA0)};
      long u = to_unicode(jis, euc, 2);
      if (u < 0) continue;
      // Shift_JIS of row and cell.
      const unsigned lead = static_cast<unsigned>((row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0));
      unsigned trail;
      if (row % 2) trail = static_cast<unsigned>(cell + 0x3F + (cell >= 64 ? 1 : 0));
      else trail = static_cast<unsigned>(cell + 0x9E);
      const unsigned code = lead << 8 | trail;
      if (code == 0x815F) u = 0x005C;  // reverse solidus, as the Unicode mapping has it
      doubles.push_back({code, static_cast<unsigned>(u)});
    }
  table.insert(table.end(), doubles.begin(), doubles.end());
  table.push_back({0xFA56, 0x2032});  // prime
  return table.size() == sjis_size;
}

bool skipped(int font, int column) {
  auto in = [column](int low, int high) { return column >= low && column <= high; };
  auto common = [&] {
    for (int c : {10, 13, 32, 34, 36, 39, 60, 64, 91, 128})
      if (column == c) return true;
    return false;
  };
  switch (font) {
    case 96:
      return common() || in(104, 119) || column == 171 || column == 172 || column == 183 || column == 184 ||
             column == 197 || column == 198;
    case 97:
      for (int c : {10, 13, 34, 36, 39, 60, 64, 91, 128})
        if (column == c) return true;
      return in(131, 141) || in(228, 235);
    case 98:
      for (int c : {32, 34, 36, 39, 91})
        if (column == c) return true;
      return in(5, 14) || in(43, 82) || in(117, 132) || in(166, 178) || in(205, 214) || in(252, 255);
    case 99:
      return in(1, 120) || column == 128;
    case 114:
      return common() || in(202, 206);
    case 127:
      return !(in(129, 137) || column == 139 || column == 140 || in(142, 149));
    default:
      return common();
  }
}

bool build_chinese(iconv_t gb, std::vector<Chinese>& table) {
  std::vector<std::pair<unsigned, unsigned>> chars;  // GB code, Unicode
  for (unsigned row = 0x21; row <= 0x77; ++row)
    for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
      const unsigned code = row << 8 | cell;
      if (code >= 0x2924 && code <= 0x296F) continue;
      const unsigned char euc[2] = {static_cast<unsigned char>(row + 0x80), static_cast<unsigned char>(cell + 0x80)};
      long u = to_unicode(gb, euc, 2);
      if (u < 0) continue;
      if (code == 0x2124) u = 0x30FB;  // katakana middle dot
      if (code == 0x212A) u = 0x2015;  // horizontal bar
      chars.push_back({code, static_cast<unsigned>(u)});
    }
  std::size_t next = 0;
  for (int font = 96; font <= 127; ++font)
    for (int column = 1; column <= 255; ++column) {
      if (font == 97 && column == 32) {
        table.push_back({font, column, 0x2121, 0x0020});
        continue;
      }
      if (skipped(font, column)) continue;
      if (next >= chars.size()) {
        std::fprintf(stderr, "gen_asian_tables: more font positions than GB 2312 characters (font %d column %d)\n",
                     font, column);
        return false;
      }
      table.push_back({font, column, chars[next].first, chars[next].second});
      ++next;
    }
  if (next != chars.size()) {
    std::fprintf(stderr, "gen_asian_tables: %zu GB 2312 characters left without a font position\n",
                 chars.size() - next);
    return false;
  }
  return table.size() == chinese_size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_asian_tables <output.cpp>\n");
    return 2;
  }
  iconv_t jis = iconv_open("UCS-4LE", "EUC-JP");
  iconv_t gb = iconv_open("UCS-4LE", "GB2312");
  if (jis == reinterpret_cast<iconv_t>(-1) || gb == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "gen_asian_tables: the C library has no EUC-JP or GB2312 converter\n");
    return 1;
  }
  std::vector<Sjis> sjis;
  std::vector<Chinese> chinese;
  const bool ok_sjis = build_sjis(jis, sjis);
  const bool ok_chinese = build_chinese(gb, chinese);
  iconv_close(jis);
  iconv_close(gb);
  if (!ok_sjis || !ok_chinese) {
    std::fprintf(stderr, "gen_asian_tables: table sizes %zu and %zu, expected %zu and %zu\n", sjis.size(),
                 chinese.size(), sjis_size, chinese_size);
    return 1;
  }
  std::string text =
      "// Generated at build time by gen_asian_tables from the C library's converters.\n"
      "#include \"nx/writer/drafting/look/asian_tables.h\"\n\n"
      "const Sjis_table_entry sjis_table[] = {\n";
  char line[64];
  for (const Sjis& e : sjis) {
    std::snprintf(line, sizeof line, "{0x%X, 0x%04X},\n", e.code, e.unicode);
    text += line;
  }
  text += "};\nconst int sjis_table_size = static_cast<int>(sizeof sjis_table / sizeof sjis_table[0]);\n\n";
  text += "const Cadds_chinese_table_entry cadds_chinese_table[] = {\n";
  for (const Chinese& e : chinese) {
    std::snprintf(line, sizeof line, "{%d, %d, 0x%04X, 0x%04X},\n", e.font, e.column, e.gb, e.unicode);
    text += line;
  }
  text +=
      "};\nconst int cadds_chinese_table_size =\n"
      "    static_cast<int>(sizeof cadds_chinese_table / sizeof cadds_chinese_table[0]);\n";
  const std::string temp = std::string(argv[1]) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "gen_asian_tables: cannot write %s\n", temp.c_str());
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), argv[1]) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "gen_asian_tables: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
