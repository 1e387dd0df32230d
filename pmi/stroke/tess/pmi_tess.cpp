// The PMI stroking classes.
#include "pmi/stroke/tess/pmi_tess.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pmi/prep/dim2_chars.h"
#include "platform/fonts/builtin_stroke_fonts.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Equals the count at which Generic_Short_Buffer::addTo starts refusing values, so ends_fit can
// turn a glyph down before any of it is stored.
constexpr int SHORT_BUFFER_VALUES_MAX = 0xFFFF;
// Ends are running point counts stored as short, so this bounds the points that one pair of
// buffers can index.
constexpr int END_VALUE_MAX = 32767;

// Counts for the whole process, across all notes, and is not reset here; callers compare two
// readings from stroke_glyph_faults.
long glyph_faults = 0;

// A glyph's stroke ends (with the leading 0) and x, y values.
struct Glyph {
  // Both pointers refer into the font tables and are not owned; the leading 0 is included in
  // nends.
  const int* ends;
  int nends;
  const double* values;
  int nvalues;
  bool first_entry;  // entry 0 of its font table
};

// The data of symbol k runs from start[k] up to start[k + 1], so both start tables need an entry
// beyond the last symbol.
Glyph loaded_glyph(const StrokeFontData& f, int k) {
  return {f.fontIndices + f.indexStartPerSymbol[k], f.indexStartPerSymbol[k + 1] - f.indexStartPerSymbol[k],
          f.fontPoints + f.pointStartPerSymbol[k], f.pointStartPerSymbol[k + 1] - f.pointStartPerSymbol[k], k == 0};
}

// The built-in fonts lie one after another in the same tables, hence the remainder to recognise
// the first glyph of each.
Glyph builtin_glyph(int entry) {
  return {builtin_font_indices + builtin_index_start[entry], builtin_index_start[entry + 1] - builtin_index_start[entry],
          builtin_font_points + builtin_point_start[entry], builtin_point_start[entry + 1] - builtin_point_start[entry],
          entry % BUILTIN_FONT_GLYPHS == 0};
}

// The glyph index of a code in a loaded font, or -1.
int symbol_index(const StrokeFontData& f, int code) {
  // Without a symbol list the codes are consecutive from symbol_offset: with offset 32, code 65
  // gives index 33. Both start tables must also reach k + 1, because loaded_glyph reads that
  // entry.
  if (f.nSymbols == 0) {
    const int k = f.symbol_offset >= 0 ? code - f.symbol_offset : -1;
    return k >= 0 && k + 1 < f.nindexStartPerSymbol && k + 1 < f.npointStartPerSymbol ? k : -1;
  }
  for (int k = 0; k < f.nSymbols; ++k)
    if (f.symbols[k] == code) return k;
  return -1;
}

// Returns the record's own string, not a copy, from the first attribute of that name. A null
// record or an absent name gives null, which callers take as "use the default".
const char* attribute_value(const PMIAttrGeneric* g, const char* name) {
  for (int i = 0; g && g->attributes && i < g->nattributes; ++i)
    if (g->attributes[i].name && std::strcmp(g->attributes[i].name, name) == 0) return g->attributes[i].value;
  return nullptr;
}

// The last value of the short buffer (0 when empty).
int last_end(Generic_Short_Buffer& ends) { return ends.getCount() > 0 ? ends.getValue(ends.getCount() - 1) : 0; }

// Room for `n` more ends of which the largest is `top`.
bool ends_fit(Generic_Short_Buffer& ends, int n, int top) {
  return ends.getCount() + n <= SHORT_BUFFER_VALUES_MAX && top <= END_VALUE_MAX;
}

// One fixed polyline: points (x + px) * sx, (y + py) * sy.
bool add_fixed_polyline(Generic_Short_Buffer& ends, Generic_Float_Buffer& points, const double (*table)[2], int n,
                        float x, float y, float sx, float sy) {
  // Ends are cumulative: after a last end of 5, the 13 circle points give 18. The limits are
  // tested before anything is added, so a refusal leaves no end without its points.
  const int end = last_end(ends) + n;
  if (!ends_fit(ends, 1, end)) return false;
  ends.addTo(static_cast<short>(end));
  for (int i = 0; i < n; ++i) {
    points.addTo(static_cast<float>((x + table[i][0]) * sx));
    points.addTo(static_cast<float>((y + table[i][1]) * sy));
  }
  return true;
}

// The last point repeats the first to close the outline, here and in the hexagon, so 13 points
// give 12 sides.
constexpr double circle_table[13][2] = {
    {0.568182, 0.977273},  {0.295454, 0.977273},  {0.022727, 0.840909},  {-0.113636, 0.568182}, {-0.113636, 0.295454},
    {0.022727, 0.022727},  {0.295454, -0.113636}, {0.568182, -0.113636}, {0.840909, 0.022727},  {0.977273, 0.295454},
    {0.977273, 0.568182},  {0.840909, 0.840909},  {0.568182, 0.977273}};
constexpr double hexagon_table[7][2] = {{0, 0.4}, {0.5, -0.2}, {1.8, -0.2}, {2.3, 0.4}, {1.8, 1.0}, {0.5, 1.0}, {0, 0.4}};

}  // namespace

int find_font_data(int font_id) {
  const Stroke_font_state& s = stroke_font_state();
  for (int i = 0; s.fonts && i < s.nfonts; ++i)
    if (s.fonts[i].font_id == font_id) return i;
  for (int m = 0; m < s.map.count; ++m) {
    if (std::strcmp(s.map.font_sys[m], "DEFAULT") != 0) continue;
    for (int i = 0; s.fonts && i < s.nfonts; ++i)
      if (s.fonts[i].font_id == s.map.font_id[m]) return i;
    // Only the first "DEFAULT" entry counts: when its font is not loaded, later ones are not
    // tried.
    break;
  }
  return -1;
}

// Font 1 applies until the caller sets font_id_. A null generic record is allowed and means that
// no attributes are given.
PMITessFrame_GCO::PMITessFrame_GCO() : generic_(nullptr), font_id_(1) {}
PMITessFrame_GCO::PMITessFrame_GCO(const PMIAttrGeneric* generic) : generic_(generic), font_id_(1) {}
PMITessFrame_GCO::PMITessFrame_GCO(const PMITessFrame_GCO& other) = default;
PMITessFrame_GCO& PMITessFrame_GCO::operator=(const PMITessFrame_GCO& other) = default;
PMITessFrame_GCO::~PMITessFrame_GCO() {
  generic_ = nullptr;
  font_id_ = 1;
}

// Keeps the address of the note, not a copy, so the note must outlive this object and its copies.
PMITessNoteFrame_GCO::PMITessNoteFrame_GCO(const PMIAttrNote& note)
    : PMITessFrame_GCO(), note_(&note), cut_short_(false) {}
PMITessNoteFrame_GCO::PMITessNoteFrame_GCO(const PMIAttrNote& note, const PMIAttrGeneric* generic)
    : PMITessFrame_GCO(generic), note_(&note), cut_short_(false) {}
PMITessNoteFrame_GCO::PMITessNoteFrame_GCO(const PMITessNoteFrame_GCO& other) = default;
PMITessNoteFrame_GCO& PMITessNoteFrame_GCO::operator=(const PMITessNoteFrame_GCO& other) = default;
// Only forgets the pointer; the note belongs to the caller.
PMITessNoteFrame_GCO::~PMITessNoteFrame_GCO() { note_ = nullptr; }

namespace {

// Draws a glyph: its ends offset by the buffer's last end, its points
// scaled about the character's middle, turned by the generic record's text
// angle, then the pen advanced.  false (nothing added) when it would pass
// the buffers' limits.
bool draw_glyph(const Glyph& g, const PMIAttrGeneric* generic, float& x, float h, float w,
                Generic_Short_Buffer& ends, Generic_Float_Buffer& points, float y, float s) {
  const int base = last_end(ends);
  if (ends.getCount() == 0 && !ends_fit(ends, 1, 0)) return false;
  // A glyph's ends rise, so its last one is the largest and testing it covers them all.
  const int top = g.nends > 1 ? base + g.ends[g.nends - 1] : base;
  if (!ends_fit(ends, g.nends > 1 ? g.nends - 1 : 0, top)) return false;
  // Starts at 1 to leave out the glyph's own leading 0: with base 13, ends 0, 4, 9 add 17 and 22.
  for (int i = 1; i < g.nends; ++i) ends.addTo(static_cast<short>(base + g.ends[i]));

  // With these defaults a text turns only if ORIENTATION is VERTICAL or ANGLE and ORIENTATION_REF
  // is neither VIEW nor SCREEN.
  int orientation = 0, reference = 2;
  double angle = 0.0;
  if (const char* v = attribute_value(generic, "ORIENTATION")) {
    if (std::strcmp(v, "VERTICAL") == 0) orientation = 1;
    if (std::strcmp(v, "ANGLE") == 0) orientation = 2;
  }
  if (const char* v = attribute_value(generic, "ORIENTATION_REF")) {
    if (std::strcmp(v, "VIEW") == 0) reference = 0;
    if (std::strcmp(v, "SCREEN") == 0) reference = 1;
  }
  // The value goes straight into cos and sin, so it is in radians.
  if (const char* v = attribute_value(generic, "TEXT_ANGLE")) angle = std::atof(v);
  const bool rotate = (orientation == 1 || orientation == 2) && reference == 2;
  const double c = std::cos(angle), sn = std::sin(angle);

  double largest = 0.0;
  for (int i = 0; i + 1 < g.nvalues; i += 2) {
    const double px = g.values[i], py = g.values[i + 1];
    // Pen and glyph coordinates are in character units and are scaled to note units last. At scale
    // 1 the middle term vanishes and X is (px + x) * w.
    double X = (s * px - (1.0 - s) / 2.0 + x) * w;
    double Y = (s * py - (1.0 - s) / 2.0 + y) * h;
    // The pen offset is already in X and Y, so the turn is about the note's origin and the line
    // turns as a whole. A positive angle turns clockwise: a quarter turn takes (1, 0) to (0, -1).
    // The old X is needed for Y, hence rx.
    if (rotate) {
      const double rx = X * c + Y * sn;
      Y = Y * c - X * sn;
      X = rx;
    }
    points.addTo(static_cast<float>(X));
    points.addTo(static_cast<float>(Y));
    // Measured before scaling, so a glyph drawn at 0.7 still advances the pen by its full width.
    if (px > largest) largest = px;
  }
  // A first entry without points is the font's blank and advances by the width factor plus the
  // gap: 0.8 moves the pen by 1.0. Other glyphs advance by their rightmost point plus 0.2.
  if (g.nvalues == 0 && g.first_entry)
    x += w / h + 0.2f;
  else
    x += static_cast<float>(largest) + 0.2f;
  return true;
}

// The loaded font of a glyph call, falling back to the default font.
int glyph_font(int font_id) {
  // find_font_data already tries the map's "DEFAULT" entry; default_font_id is the last resort
  // before the text counts as a fault.
  int k = find_font_data(font_id);
  const int default_id = stroke_font_state().default_font_id;
  if (k < 0 && default_id != STROKE_FONT_NONE) k = find_font_data(default_id);
  if (k < 0) {
    ++glyph_faults;
    log_error("ERROR: Font id %d not found in stroking data files\n", font_id);
  }
  return k;
}

// A code missing from a loaded font: a blank advances, anything else draws
// the unfilled square when the font holds one.  The glyph index, or -1
// with *result set.
int missing_glyph(const StrokeFontData& f, int unicode, bool blank, float& x, float h, float w, int* result) {
  // A blank needs no strokes, so its absence is not a fault; result 0 tells the caller that the
  // pen has moved.
  if (blank) {
    x += w / h + 0.2f;
    *result = 0;
    return -1;
  }
  // Counted even when the square can stand in, since the character is not drawn as given.
  ++glyph_faults;
  log_error("Error - unable to find unicode '%d' in font file\n", unicode);
  const int k = symbol_index(f, UNFILLED_SQUARE);
  if (k < 0) {
    log_error("Error - unable to find default 'unfilled square' symbol '%d' in font file\n", UNFILLED_SQUARE);
    *result = -1;
    // The pen stays where it was, so an undrawn character leaves no gap.
    return -1;
  }
  log_error("      - using default 'unfilled square' symbol '%d' instead\n", UNFILLED_SQUARE);
  return k;
}

}  // namespace

long stroke_glyph_faults() { return glyph_faults; }

// Maps the code to Unicode first, then searches the loaded font; unlike _getPolylineForSymbol2 it
// never turns to the built-in fonts.
int PMITessNoteFrame_GCO::_getPolylineForGcoChar(int code, int font_id, float& x, float height, float width,
                                                 Generic_Short_Buffer& ends, Generic_Float_Buffer& points, float y,
                                                 float scale) {
  const int fk = glyph_font(font_id);
  if (fk < 0) return -1;
  const StrokeFontData& f = stroke_font_state().fonts[fk];
  unsigned short unicode = 0;
  gco_char_to_unicode(code, &unicode);
  log_debug("INFO : unicode value for gcochar %d is %d (%x)\n", code, unicode, unicode);
  int k = symbol_index(f, unicode);
  if (k < 0) {
    int result = 0;
    // Blankness is judged by the incoming code, not by the Unicode value it maps to.
    k = missing_glyph(f, unicode, code == 32, x, height, width, &result);
    if (k < 0) return result;
  }
  if (!draw_glyph(loaded_glyph(f, k), generic_, x, height, width, ends, points, y, scale)) {
    // A missing glyph returns -1 as well; this flag alone tells createPolylines to stop instead of
    // going on to the next character.
    cut_short_ = true;
    return -1;
  }
  return 1;
}

// Looks the code up as it stands, without a Unicode conversion.
int PMITessNoteFrame_GCO::_getPolylineForSymbol2(int code, int font_id, float& x, float height, float width,
                                                 Generic_Short_Buffer& ends, Generic_Float_Buffer& points, float y,
                                                 float scale) {
  Glyph g{};
  const int fk = find_font_data(font_id);
  if (fk >= 0) {
    const StrokeFontData& f = stroke_font_state().fonts[fk];
    const int k = symbol_index(f, code);
    // Here a missing symbol gets no unfilled square: it is counted, nothing is drawn and the pen
    // does not move.
    if (k < 0) {
      ++glyph_faults;
      log_error("Error - unable to find symbol '%d' in font file\n", code);
      return -1;
    }
    g = loaded_glyph(f, k);
  } else {
    // Reached only when neither the requested font nor the map's "DEFAULT" font is loaded.
    const int entry = builtin_glyph_entry(font_id, code);
    if (entry < 0) {
      // The built-in fonts hold codes 32 to 127 only: anything else advances
      // as a blank.
      x += width / height + 0.2f;
      return 0;
    }
    g = builtin_glyph(entry);
  }
  if (!draw_glyph(g, generic_, x, height, width, ends, points, y, scale)) {
    cut_short_ = true;
    return -1;
  }
  return 1;
}

int PMITessNoteFrame_GCO::_getPolylineForUTF8(char* text, int font_id, float& x, float height, float width,
                                              Generic_Short_Buffer& ends, Generic_Float_Buffer& points, float y,
                                              float scale) {
  if (!text || !*text) return -1;
  const int fk = glyph_font(font_id);
  if (fk < 0) return -1;
  const StrokeFontData& f = stroke_font_state().fonts[fk];
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int unicode = bytes[0];
  // Bytes below 128 are their own code; from 128 on, a sequence of several bytes has to be
  // decoded.
  if (bytes[0] >= 128) {
    const int n = utf8_sequence_length(bytes, static_cast<int>(std::strlen(text)));
    unsigned short value = 0;
    // Room for a sequence of four bytes and its terminator, for the log lines only.
    char shown[5] = {0, 0, 0, 0, 0};
    std::memcpy(shown, text, n);
    if (utf8_to_unicode(text, n, &value) != 0) {
      log_info("INFO : No unicode value for utf8 %d-char (%s) in lookup table\n", n, shown);
      // The square is then looked up in the font like any other code.
      unicode = UNFILLED_SQUARE;
    } else {
      unicode = value;
      log_debug("INFO : unicode value for utf8 %d-char (%s) is %d (%x)\n", n, shown, unicode, unicode);
    }
  }
  int k = symbol_index(f, unicode);
  if (k < 0) {
    int result = 0;
    k = missing_glyph(f, unicode, bytes[0] == 32, x, height, width, &result);
    if (k < 0) return result;
  }
  if (!draw_glyph(loaded_glyph(f, k), generic_, x, height, width, ends, points, y, scale)) {
    cut_short_ = true;
    return -1;
  }
  return 1;
}

int PMITessNoteFrame_GCO::createPolylines(Generic_Short_Buffer& ends, Generic_Float_Buffer& points) {
  // Cleared on each call, so that one object can stroke again into other buffers.
  cut_short_ = false;
  // The height must not be 0: positions below are held in character heights and found by dividing
  // by it.
  const float a = note_->height;
  const float b = a * note_->width_factor;
  float d = note_->line_spacing > 0.0f ? note_->line_spacing : 0.5f;
  // A null text leaves both buffers untouched, without even the leading 0.
  if (!note_->text) return 1;
  if (ends.getCount() == 0) ends.addTo(0);

  // Used when the record gives no frame size: a frame one character wide and high, with the height
  // as radius.
  float W = b, H = a, R = a;
  const char* given_w = attribute_value(generic_, "FRAME_WIDTH");
  const char* given_h = attribute_value(generic_, "FRAME_HEIGHT");
  if (given_w) W = static_cast<float>(std::atof(given_w));
  if (given_h) H = static_cast<float>(std::atof(given_h));
  if (const char* v = attribute_value(generic_, "FRAME_RADIUS")) R = static_cast<float>(std::atof(v));

  const std::string text = note_->text;
  // Lengths are counted in bytes without the line feed: "AB\nCDE" gives 2 lines and a longest of
  // 3.
  int lines = 1, longest = 0, run = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      run = 0;
    } else if (++run > longest) {
      longest = run;
    }
  }
  float y0 = 0.0f;
  if (lines > 1) y0 = H / a - 1.0f - d;
  float x0 = 0.2f;
  const int j = note_->justification;
  if (j < 0) {
    if (!given_w && !given_h) H = ((lines + 1) * d * a) + lines * a;
    // One line of height 2 with spacing 0.5 and no given frame has H = 4, so y0 is 0.5 here; the
    // other branch makes H = 1 and y0 = -2. With several lines y0 is replaced further down, but H
    // still counts.
    if (program_source_system() == 'i') {
      y0 = H / a - 1.0f - d;
    } else {
      H = d * a;
      y0 = -(a / H);
    }
  } else if (note_->circle_frame) {
    // Integer division, so a longest line of 5 starts at -2, centred on the origin to within half
    // a character.
    x0 = static_cast<float>(-(longest / 2));
  } else if (j == 1) {
    // Right-aligned, taking each character as one unit: W = 12, height 2 and a longest line of 3
    // give 6 - 3 = 3.
    x0 = W / a - longest;
  } else if (j != 3) {
    // Centred: the same numbers give 3 - 1 = 2. Justification 3 keeps the left margin of 0.2.
    x0 = (W / a) * 0.5f - static_cast<float>(longest / 2);
  }
  if (lines > 1) {
    const float ga = longest * a;
    // The height left for the lines after a margin of one spacing at top and bottom.
    float v = H - 2.0f * d * a;
    // In a circle the usable height is the chord at half the text's width. With R = 5, height 2,
    // spacing 0.5 and a longest line of 3, the text is 6 wide, the chord 8 and v = 6. Text as wide
    // as the circle or wider gets the full diameter, which also keeps the square root's argument
    // positive.
    if (note_->circle_frame)
      v = 2.0f * R > ga ? 2.0f * std::sqrt(R * R - (ga / 2.0f) * (ga / 2.0f)) - 2.0f * d * a : 2.0f * R - 2.0f * d * a;
    // The free height is shared between the gaps: two lines in v = 6 leave w = 2, so d becomes 1
    // and, in the circle, y0 = 0.5. When nothing is left, the margins are given up and H is used
    // whole.
    float w = (v - lines * a) / (lines - 1);
    if (w <= 0.0f) w = (H - lines * a) / (lines - 1);
    y0 = note_->circle_frame ? (v / 2.0f) / a - 1.0f : -(a / H);
    // Back to character heights, since each line feed lowers y by 1 + d.
    d = w / a;
  }

  float x = x0, y = y0, s = 1.0f, u = 0.0f;
  const int own_font = font_id_;
  if (own_font < -1) {
    // A UTF-8 font: every character, line feeds starting new lines.
    std::string copy = text;
    const int length = static_cast<int>(copy.size());
    for (int i = 0; i < length && !cut_short_;) {
      if (copy[i] == '\n') {
        x = x0;
        y = y - 1.0f - d;
        ++i;
        continue;
      }
      // The result is ignored on purpose of the loop: a character that fails is passed over, and
      // only cut_short_ ends the text.
      _getPolylineForUTF8(copy.data() + i, own_font, x, a, b, ends, points, y, 1.0f);
      // Must step by the same sequence length that the call above decoded, or the next call would
      // start inside a character.
      i += utf8_sequence_length(reinterpret_cast<const unsigned char*>(copy.data()) + i, length - i);
    }
  } else if (stroke_font_state().map.count > 0) {
    // The cast keeps bytes from 128 up positive where char is signed.
    for (std::size_t i = 0; i < text.size() && !cut_short_; ++i)
      _getPolylineForGcoChar(static_cast<unsigned char>(text[i]), own_font, x, a, b, ends, points, y + u, s);
  } else {
    // A font switch holds for one drawn character; after it the note's own font returns.
    int font = own_font;
    for (std::size_t i = 0; i < text.size() && !cut_short_;) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        x = x0;
        y = y - 1.0f - d;
        ++i;
      } else if (text.compare(i, 2, "<F") == 0 && i + 3 < text.size() && text[i + 3] == '>' && text[i + 2] >= 1 &&
                 text[i + 2] <= 9) {
        // The font number is the raw byte value 1 to 9, not a digit character. The marker draws
        // nothing and leaves the pen alone.
        font = text[i + 2];
        i += 4;
      } else if (text.compare(i, 3, "<c>") == 0) {
        // The circle is drawn at the pen and the next character goes inside it, smaller and
        // raised: with the pen at 1.0 that character starts at 1.2. The last branch resets s and
        // u, so only one character is affected.
        if (!add_fixed_polyline(ends, points, circle_table, 13, x, y, b, a)) cut_short_ = true;
        x += 0.2f;
        s = 0.7f;
        u = 0.25f;
        i += 3;
      } else if (font == 9 && text.compare(i, 4, "<s>S") == 0) {
        // Four input characters become a hexagon holding S and T. From pen 1.0 the hexagon starts
        // at 1.5 and the S at 3.0. The test needs font 9 in force, through a font marker or as the
        // note's own font.
        x += 0.5f;
        if (!add_fixed_polyline(ends, points, hexagon_table, 7, x, y, a, a)) cut_short_ = true;
        x += 1.5f;
        _getPolylineForSymbol2('S', 9, x, a, b, ends, points, y + 0.25f, 0.7f);
        _getPolylineForSymbol2('T', 9, x, a, b, ends, points, y + 0.25f, 0.7f);
        font = own_font;
        i += 4;
      } else {
        // Also takes a "<" that starts none of the markers above, which is then drawn as a plain
        // character.
        _getPolylineForSymbol2(c, font, x, a, b, ends, points, y + u, s);
        s = 1.0f;
        u = 0.0f;
        font = own_font;
        ++i;
      }
    }
  }
  // What was stroked before the limit stays in the buffers, and the result is still 1, so the
  // warning is the caller's only sign.
  if (cut_short_)
    log_warning(own_text, "Warning - PMI note cut short: its polylines pass the limits of the polyline buffers\n");
  return 1;
}
