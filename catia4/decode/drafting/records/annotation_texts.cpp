/*
 * Extracts the texts of an annotation from sub-record 165, sizes them with the font factors of
 * their graphism, and works out where each one sits. For texts of several lines, the text block in
 * sub-record 166 is walked to learn which line every item belongs to. read_annotation_text chains
 * these accessors and shifts the error of each stage by its own offset, so the returned code still
 * tells which stage failed. The req_ functions take element ids, convert them to addresses as (id
 * - 1) * 8 and reduce failures to 1994.
 */
#include "catia4/decode/drafting/records/annotation_texts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "catia4/decode/drafting/fonts.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/text_items.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kCharWidth = 0.7285714;
constexpr double kCharSpacing = 0.2;

// The font of a graphism id: its name (8-character for name kind 8), kind
// and the height, width and spacing factors.
void graphism(int id, int name_kind, std::string& name, int& kind, double& height, double& width,
              double& spacing) {
  float factors[3] = {1, 1, 1};
  name.clear();
  kind = 0;
  // A failed lookup puts the three factors back to 1, so the sizes computed from them depend on
  // the record alone.
  if (!get_graphism(id, name_kind, name, kind, factors)) factors[0] = factors[1] = factors[2] = 1;
  height = factors[0];
  width = factors[1];
  spacing = factors[2];
}

// n counts from 1 among the items that share the role of text k. When there is no such item, found
// keeps its previous content.
bool find_item(Sub_record_view& r, int k, int n, Text_item& found) {
  const int role = text_role(k);
  Text_items items(r);
  Text_item item;
  int seen = 0;
  while (items.next(item))
    if (item.role == role && ++seen == n) {
      found = item;
      return true;
    }
  return false;
}

bool bit(int v, int b) { return ((v >> b) & 1) != 0; }

}  // namespace

std::string graphism_name_of(int id) {
  std::string name;
  int kind = 0;
  double h = 1, w = 1, s = 1;
  graphism(id, 8, name, kind, h, w, s);
  return name;
}

// The outputs are written before the bounds test, so x and y are meaningful only when 0 is
// returned.
int get_annotation_anchor(int element, double& x, double& y) {
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  x = r.double_at(32);
  y = r.double_at(40);
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int get_annotation_angle(int element, double& angle) {
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  angle = r.double_at(24);
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

// The size is filled in before the reals and colours, whose accessors can still fail. With a
// non-zero code, p may therefore be partly set even though found is 1.
int get_text_params(int element, int k, int n, Text_params& p) {
  Sub_record_view r(element, 165);
  if (!r.ok()) return -2;
  int standard = 0;
  if (get_dim_standard(element, standard) != 0) return -4;
  if (k > 10 || k < 0) return -5;
  Text_item item;
  if (!find_item(r, k, n, item)) return -6;
  const double h0 = r.real_at(8);
  std::string name;
  int gkind = 0;
  double hf = 1, wf = 1, sf = 1;
  graphism(item.graphism, 8, name, gkind, hf, wf, sf);
  p.found = 1;
  p.graphism = item.graphism;
  p.graphism_name = name;
  p.height = h0 * item.factor * hf;
  // n characters have n - 1 gaps between them. With all factors at 1, 10 characters of height 3.5
  // give (9 * 0.2 + 10 * 0.7285714) * 3.5, about 31.8.
  p.length = ((item.chars - 1) * kCharSpacing * sf + item.chars * kCharWidth * wf) * p.height;
  for (int i = 0; i < 3; ++i) p.real[i] = 0, p.colour[i] = 0;
  int kind = 0, subkind = 0;
  int rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 10;
  // Kinds 9 and 15 get all three slots from one accessor. Other kinds fill slot 1 from the frame
  // and slot 2 from the tolerance, and a part that is absent leaves the zeros set above.
  if (kind == 9 || kind == 15) {
    Text_ann_params t;
    rc = get_text_annotation_params(element, t);
    if (rc != 0) return rc - 20;
    for (int i = 0; i < 3; ++i) p.real[i] = t.real[i], p.colour[i] = t.half[i];
    return 0;
  }
  p.real[0] = standard == DIM_STD_ANSI ? 0.8128 : 0.2;
  Dim_layout c;
  rc = get_dim_layout_counts(element, c);
  if (rc != 0) return rc - 30;
  if (c.frame == 1) {
    Frame_params f;
    rc = get_frame_params(element, f);
    if (rc != 0) return rc - 40;
    p.real[1] = f.frame_real;
    p.colour[1] = f.half[0];
  }
  if (c.tol == 1) {
    Tolerance_params t;
    rc = get_tolerance_params(element, t);
    if (rc != 0) return rc - 50;
    p.real[2] = t.real[2];
    p.colour[2] = t.half;
  }
  return 0;
}

int get_text_string(int element, int k, int n, std::string& text) {
  Sub_record_view r(element, 165);
  if (!r.ok()) return -2;
  if (k > 10 || k < 0) return -4;
  Text_item item;
  if (!find_item(r, k, n, item)) return -5;
  // The length comes from the item and not from a terminator, so zero bytes inside the text are
  // kept.
  text.assign(reinterpret_cast<const char*>(item.text), static_cast<size_t>(item.chars));
  return 0;
}

int map_text_lines(int element, int capacity, std::vector<Text_line_entry>& entries) {
  entries.clear();
  Sub_record_view texts(element, 165);
  if (!texts.ok()) return -2;
  Sub_record_view g(element, 166);
  if (!g.ok()) return -2;
  // Character counts are collected in record order, and the n-th reference placed below takes the
  // n-th count.
  std::vector<int> counts;
  {
    Text_items items(texts);
    Text_item item;
    while (items.next(item) && static_cast<int>(counts.size()) < capacity)
      if (item.role == 9 || item.role == 15) counts.push_back(item.chars);
  }
  if (g.u8(10) != 39 || g.outside()) return -6;
  const int frame_nibble = g.u8(11) >> 4;
  const int lines = g.u8(13);
  std::vector<int> line_entry(static_cast<size_t>(lines));
  // For each line, the table gives the number of the component that starts it.
  for (int j = 0; j < lines; ++j) line_entry[static_cast<size_t>(j)] = g.hw(7 + j);
  if (g.outside()) return ANN_OUTSIDE_RECORD;
  const int items = (g.hw(1) & 0xFF) - 1;
  // The table adds 4 bytes per full pair of lines: 3 lines with a frame nibble of 8 start the
  // components at 18 + 4 + 4 = 26.
  long s = 18 + 4L * (lines / 2) + (frame_nibble == 8 ? 4 : 0);
  int v = 1, number = 2, order = 0;
  auto place = [&](int line) {
    // The order number advances even for a surplus reference, which is logged and dropped while
    // the walk goes on and still returns 0.
    ++order;
    if (order > capacity) {
      log_error("Text overflow for Catia Entity - Space allocated %d Index %d\n", capacity, capacity);
      return;
    }
    const int chars = order <= static_cast<int>(counts.size()) ? counts[static_cast<size_t>(order - 1)] : 0;
    entries.push_back(Text_line_entry{line, order - 1, chars});
  };
  for (int i = 0; i < items; ++i, ++number) {
    if (!g.holds(s, 16)) return ANN_OUTSIDE_RECORD;
    const int kind = g.u8(s), f1 = g.u8(s + 1), code = g.u8(s + 2), f2 = g.u8(s + 3);
    const int d = (f2 & 1) + ((f2 >> 1) & 1);
    const int f3 = bit(f1, 7) ? g.u8(s + 16 + 4 * d) : 0;
    // Each optional word adds 4 bytes to the 16 of the head. With f1 = 0x90, f2 = 1 and f3 = 0,
    // the size is 16 + 4 * 3 = 28.
    const long generic =
        16 + 4L * (d + bit(f1, 7) + bit(f3, 0) + bit(f1, 4) + bit(f1, 5) + (bit(f3, 1) ? 1 : 0));
    if (g.outside()) return ANN_OUTSIDE_RECORD;
    if (code == 61 || code == 71 || code == 81 || code == 189 || code == 199 || code == 209) {
      // A component that starts no line stays on the current one.
      for (int j = 0; j < lines; ++j)
        if (line_entry[static_cast<size_t>(j)] == number) {
          v = j + 1;
          break;
        }
      if (kind == 40) {
        place(v);
        s += generic;
      } else {
        // Here f2 is the number of references, not a set of flags: 5 references give a component
        // of 16 + 4 * 2 = 24 bytes.
        const long size = 16 + 4L * (f2 / 2);
        if (!g.holds(s + 4, 2L * f2) || !g.holds(s, size)) return ANN_OUTSIDE_RECORD;
        for (int j = 0; j < f2; ++j) place(v);
        s += size;
        // Kind 18 closes its line, so what follows goes to the next one unless the table says
        // otherwise.
        if (kind == 18) ++v;
      }
    } else if (code == 79) {
      s += generic;
    } else {
      return -7;
    }
  }
  return 0;
}

int read_annotation_text(int element, int i, Annotation_text& t) {
  Text_params p;
  int rc = get_text_params(element, 0, i, p);
  if (rc != 0) return rc;
  rc = get_text_string(element, 0, i, t.text);
  if (rc != 0) return rc - 10;
  std::string font;
  int gkind = 0;
  double hf = 1, wf = 1, sf = 1;
  graphism(p.graphism, 0, font, gkind, hf, wf, sf);
  t.font = font;
  double theta = 0, ax = 0, ay = 0;
  rc = get_annotation_angle(element, theta);
  if (rc != 0) return rc - 20;
  rc = get_annotation_anchor(element, ax, ay);
  if (rc != 0) return rc - 30;
  Text_ann_params params;
  rc = get_text_annotation_params(element, params);
  if (rc != 0) return rc - 40;
  int j = params.byte[0];
  if (j < 1 || j > 9) j = 5;
  const int align = params.byte[1];
  // Codes 1 to 9 run down the columns: 7 gives column 2 and row 0, an anchor at the top right, so
  // the text's centre lies w / 2 to the left and h / 2 below it before rotation.
  const int col = (j - 1) / 3, row = (j - 1) % 3;
  const double w = p.length, h = p.height;
  const double c = std::cos(theta), sn = std::sin(theta);
  t.kind = 17;
  t.writing_mode = 1;
  t.length = w;
  t.height = h;
  t.slant = 0;
  t.spacing = 0.2;
  t.angle_deg = theta * 180 / kPi;
  t.real = p.real[0];
  t.colour = p.colour[0];
  int lines = 0;
  rc = count_text_annotation_texts(element, lines);
  if (rc != 0) return rc - 50;
  if (lines <= 1) {
    if (run_settings.validate) {
      t.position[0] = ax, t.position[1] = ay;
      return 0;
    }
    const double ox = (1 - col) * w / 2, oy = (row - 1) * h / 2;
    t.position[0] = ax + c * ox - sn * oy;
    t.position[1] = ay + sn * ox + c * oy;
    return 0;
  }
  std::vector<Text_line_entry> entries;
  rc = map_text_lines(element, 1 << 16, entries);
  if (rc != 0 && rc != 60) return rc - 160;
  // The map is ordered by line number, and its size counts only the lines that hold at least one
  // entry.
  std::map<int, int> line_chars;
  for (const auto& e : entries) line_chars[e.line] += e.chars;
  const int T = static_cast<int>(line_chars.size());
  int lmax = 0;
  for (const auto& [line, n] : line_chars) lmax = std::max(lmax, n);
  const double W = ((lmax - 1) * 0.2 + lmax * kCharWidth) * h;
  // Lines are 1.4 h apart: three lines of height 5 make a block of 2 * 2 + 15 = 19.
  const double H = (T - 1) * h * 2 * 0.2 + T * h;
  const int a2 = align == 1 ? 0 : (align == 3 ? 2 : 1);
  // This leads from the anchor to the left edge, centre or right edge of the block, as the
  // alignment asks, at mid height.
  const double bx = (a2 - col) * W / 2, by = (row - 1) * H / 2;
  double px = ax + c * bx - sn * by, py = ay + sn * bx + c * by;
  // The requested text: order number i.
  const Text_line_entry* me = nullptr;
  for (const auto& e : entries)
    if (e.order == i - 1) me = &e;
  if (me == nullptr) {
    t.position[0] = px, t.position[1] = py;
    return 0;
  }
  // Its line's rank among the distinct lines.
  int g = 0;
  for (const auto& [line, n] : line_chars) {
    ++g;
    if (line == me->line) break;
  }
  const int v = me->chars, S = line_chars[me->line];
  int P = 0;
  for (const auto& e : entries) {
    if (&e == me) break;
    if (e.line == me->line) P += e.chars;
  }
  double G = 0;
  if (v != 0) {
    // cw is the mean advance per character. For 4 characters after 6 others on a line of 10, the
    // offset is 8 cw from the left edge, 3 cw from the centre or -2 cw from the right edge.
    const double cw = w / v;
    if (align == 1) G = cw * (v / 2 + P);
    else if (align == 3) G = -cw * (v / 2 + S - v - P);
    else G = cw * ((v - S) * 0.5 + P);
  }
  const double V = (T - g - 0.5 - 0.5 * T) * 1.4 * h;
  t.position[0] = px + G * c - V * sn;
  t.position[1] = py + G * sn + V * c;
  return 0;
}

int req_text_line_count(int element, int t, int& count) {
  count = 0;
  if (t >= 13 || t < 0) return 1994;
  const int address = (element - 1) * 8;
  if (t == 0) return get_text_line_count(address, count) == 0 ? 0 : 1994;
  // Texts 11 and 12 succeed with a count of 0; texts 1 to 10 count as one line when their presence
  // flag is 2.
  if (t > 10) return 0;
  int flags[12];
  if (get_text_presence(address, flags) != 0) return 1994;
  count = flags[t - 1] == 2 ? 1 : 0;
  return 0;
}

int req_subtext_count(int, int, int& count) {
  count = 1;
  return 0;
}

int req_subtext_info(int, int, int& a, int& b, int& c) {
  a = 1, b = 1, c = 0;
  return 0;
}

int req_subtext_string(int element, int t, int n, std::string& text, int& length) {
  text.clear();
  length = 0;
  if (t == 11 || t == 12) {
    length = 1;
    return 0;
  }
  if (get_text_string((element - 1) * 8, t, n, text) != 0) return 1994;
  length = static_cast<int>(text.size());
  return 0;
}

int req_subtext_details(int element, int t, int n, Text_params& p) {
  if (t == 11 || t == 12) {
    p = Text_params{};
    // The four fixed values become 0 here instead of the defaults of Text_params.
    p.fixed[0] = p.fixed[1] = p.fixed[2] = p.fixed[3] = 0;
    return 0;
  }
  return get_text_params((element - 1) * 8, t, n, p) == 0 ? 0 : 1994;
}
