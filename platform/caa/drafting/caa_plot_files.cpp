// The plot writers of the page formats: binary CGM (ISO 8632-3) and
// baseline TIFF (caa_plot.h); PDF is caa_plot_pdf.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/caa/drafting/caa_plot.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------- CGM

// Binary encoding: 16-bit integers and VDC (0.1 mm), 16-bit indices and
// enumerations, 32-bit fixed-point reals (16 + 16 bits), big-endian.
struct Cgm {
  std::string out;
  void word(int v) {
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
  }
  // One element: its header (the long form for more than 30 bytes of
  // parameters), the parameters, a pad byte to an even length.
  void element(int element_class, int id, const std::string& parameters) {
    const std::size_t n = parameters.size();
    if (n < 31) {
      word((element_class << 12) | (id << 5) | static_cast<int>(n));
    } else {
      word((element_class << 12) | (id << 5) | 31);
      // One partition (its flag bit clear): the parameters of the elements
      // written here stay below 32767 bytes.
      word(static_cast<int>(n));
    }
    out += parameters;
    if (n % 2) out += '\0';
  }
};

std::string cgm_int(long v) {
  const int w = static_cast<int>(std::max(-32768L, std::min(32767L, v)));
  std::string s;
  s += static_cast<char>((w >> 8) & 0xff);
  s += static_cast<char>(w & 0xff);
  return s;
}

std::string cgm_vdc(double mm) { return cgm_int(std::lround(mm * 10.0)); }

// A string: its length in one byte below 255, else 255 and the length in
// 15 bits (one part: the continuation bit clear); at most 32000
// characters, so that the element stays one partition.
std::string cgm_string(const std::string& text) {
  const std::string t = text.substr(0, 32000);
  if (t.size() < 255) return std::string(1, static_cast<char>(t.size())) + t;
  return std::string(1, '\xff') + cgm_int(static_cast<long>(t.size())) + t;
}

std::string cgm_fixed(double v) {
  const double whole = std::floor(v);
  const long fraction = std::lround((v - whole) * 65536.0);
  return cgm_int(static_cast<long>(whole)) + cgm_int(fraction > 32767 ? fraction - 65536 : fraction);
}

// Printable ASCII of a text ('?' for any other character).
std::string ascii(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else if ((c & 0xc0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

// ---------------------------------------------------------------- TIFF

struct Raster {
  int width = 0, height = 0, row_bytes = 0;
  std::vector<std::uint8_t> bits;  // 1 black (WhiteIsZero), rows from the top
  void set(long x, long y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    bits[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  void line(long x0, long y0, long x1, long y1) {
    const long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long error = dx + dy;
    for (;;) {
      set(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const long e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
};

constexpr double dots_per_mm = 100.0 / 25.4;

// PackBits of one row.
void pack_row(const std::uint8_t* row, int n, std::string& out) {
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run > 1) {
      out += static_cast<char>(1 - run);
      out += static_cast<char>(row[i]);
      i += run;
      continue;
    }
    int literal = 1;
    while (i + literal < n && literal < 128 &&
           !(i + literal + 1 < n && row[i + literal] == row[i + literal + 1]))
      ++literal;
    out += static_cast<char>(literal - 1);
    out.append(reinterpret_cast<const char*>(row + i), static_cast<std::size_t>(literal));
    i += literal;
  }
}

void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xff);
  s[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xff);
}

}  // namespace

// ---------------------------------------------------------------- CGM

std::string caa_plot_cgm(const std::vector<Caa_plot_sheet>& sheets, const std::string& title) {
  Cgm cgm;
  cgm.element(0, 1, cgm_string(ascii(title)));               // BEGIN METAFILE
  cgm.element(1, 1, cgm_int(1));                             // METAFILE VERSION
  cgm.element(1, 11, cgm_int(1) + cgm_int(-1) + cgm_int(0)); // METAFILE ELEMENT LIST: the drawing set
  for (const Caa_plot_sheet& s : sheets) {
    cgm.element(0, 3, cgm_string(ascii(s.name)));  // BEGIN PICTURE
    cgm.element(2, 1, cgm_int(1) + cgm_fixed(0.1)); // SCALING MODE: metric, 0.1 mm per VDC unit
    cgm.element(2, 6, cgm_vdc(0) + cgm_vdc(0) + cgm_vdc(s.width) + cgm_vdc(s.height));  // VDC EXTENT
    cgm.element(0, 4, "");                          // BEGIN PICTURE BODY
    for (const Caa_plot_line& l : s.lines)          // POLYLINE
      cgm.element(4, 1, cgm_vdc(l.x1) + cgm_vdc(l.y1) + cgm_vdc(l.x2) + cgm_vdc(l.y2));
    for (const Caa_plot_arc& a : s.arcs) {  // CIRCULAR ARC CENTRE
      const double start = a.start * pi / 180.0, end = (a.start + caa_arc_sweep(a)) * pi / 180.0;
      cgm.element(4, 15, cgm_vdc(a.x) + cgm_vdc(a.y) + cgm_vdc(a.radius * std::cos(start)) +
                             cgm_vdc(a.radius * std::sin(start)) + cgm_vdc(a.radius * std::cos(end)) +
                             cgm_vdc(a.radius * std::sin(end)) + cgm_vdc(a.radius));
    }
    for (const Caa_plot_text& t : s.texts) {
      cgm.element(5, 15, cgm_vdc(t.height));  // CHARACTER HEIGHT
      cgm.element(4, 4, cgm_vdc(t.x) + cgm_vdc(t.y) + cgm_int(1) + cgm_string(ascii(t.text)));  // TEXT, final
    }
    cgm.element(0, 5, "");  // END PICTURE
  }
  cgm.element(0, 2, "");  // END METAFILE
  return cgm.out;
}

// ---------------------------------------------------------------- TIFF

std::string caa_plot_tiff(const std::vector<Caa_plot_sheet>& sheets) {
  // Little-endian; per page the strip, then its directory and resolution.
  std::string out("II*\0\0\0\0\0", 8);
  std::size_t link = 4;  // where the offset of the next directory goes
  for (std::size_t page = 0; page < sheets.size(); ++page) {
    const Caa_plot_sheet& s = sheets[page];
    Raster r;
    r.width = std::max(1, static_cast<int>(std::ceil(s.width * dots_per_mm)));
    r.height = std::max(1, static_cast<int>(std::ceil(s.height * dots_per_mm)));
    r.row_bytes = (r.width + 7) / 8;
    r.bits.assign(static_cast<std::size_t>(r.row_bytes) * static_cast<std::size_t>(r.height), 0);
    auto px = [&](double mm) { return std::lround(mm * dots_per_mm); };
    for (const Caa_polyline& p : caa_plot_polylines(s))
      for (std::size_t k = 1; k < p.size(); ++k)
        r.line(px(p[k - 1].first), r.height - 1 - px(p[k - 1].second), px(p[k].first),
               r.height - 1 - px(p[k].second));
    std::string strip;
    for (int y = 0; y < r.height; ++y)
      pack_row(r.bits.data() + static_cast<std::size_t>(y) * r.row_bytes, r.row_bytes, strip);
    const std::size_t strip_at = out.size();
    out += strip;
    if (out.size() % 2) out += '\0';
    const std::size_t resolution_at = out.size();
    out += std::string(8, '\0');
    put32(out, resolution_at, 100);
    put32(out, resolution_at + 4, 1);
    const std::size_t directory_at = out.size();
    put32(out, link, static_cast<std::uint32_t>(directory_at));
    struct Entry {
      unsigned tag, type;
      std::uint32_t count, value;
    };
    const Entry entries[] = {
        {254, 4, 1, sheets.size() > 1 ? 2u : 0u},  // NewSubfileType: a page of a multi-page file
        {256, 4, 1, static_cast<std::uint32_t>(r.width)},
        {257, 4, 1, static_cast<std::uint32_t>(r.height)},
        {259, 3, 1, 32773},  // PackBits
        {262, 3, 1, 0},      // WhiteIsZero
        {273, 4, 1, static_cast<std::uint32_t>(strip_at)},
        {277, 3, 1, 1},
        {278, 4, 1, static_cast<std::uint32_t>(r.height)},
        {279, 4, 1, static_cast<std::uint32_t>(strip.size())},
        {282, 5, 1, static_cast<std::uint32_t>(resolution_at)},
        {283, 5, 1, static_cast<std::uint32_t>(resolution_at)},
        {296, 3, 1, 2},  // inches
        {297, 3, 2, static_cast<std::uint32_t>(page) | (static_cast<std::uint32_t>(sheets.size()) << 16)},
    };
    const std::size_t n = sizeof entries / sizeof entries[0];
    out += std::string(2 + 12 * n + 4, '\0');
    put16(out, directory_at, static_cast<unsigned>(n));
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t at = directory_at + 2 + 12 * k;
      put16(out, at, entries[k].tag);
      put16(out, at + 2, entries[k].type);
      put32(out, at + 4, entries[k].count);
      if (entries[k].type == 3 && entries[k].count == 1) {
        put16(out, at + 8, entries[k].value);
      } else {
        put32(out, at + 8, entries[k].value);
      }
    }
    link = directory_at + 2 + 12 * n;
  }
  return out;
}
