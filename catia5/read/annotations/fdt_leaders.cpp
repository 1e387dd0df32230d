// The leader steps of the annotation reader: an annotation's leaders, with
// their bends, the joining segment to the annotation, the segment to the
// text box's anchor, the underline and the terminator at the leader's
// start, become graphics and terminator symbols of its DIMENSION2 (the
// six-argument form), or leader and extension graphics offset by a text
// (the seven-argument form); in mode 1 they retype the record's rendered
// lines instead.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/read/annotations/fdt_dimension_lines.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/annotations/caa_tps_leaders.h"
#include "platform/caa/core/caa_math.h"

namespace {

constexpr double same = 1e-5;
constexpr int no_terminator = -999;
constexpr int leader_kind = 2, extension_kind = 1;
// Without a text the terminators take half the layer's standard text size.
constexpr double standard_symbol_size = 0.5 * 3.5;

bool near(Gco_xy a, Gco_xy b) { return std::fabs(a.x - b.x) <= same && std::fabs(a.y - b.y) <= same; }
bool exact(Gco_xy a, Gco_xy b) { return a.x == b.x && a.y == b.y; }

// The leader colour and the terminator size: of the record's first text.
void text_values(const DIMENSION2* record, int& colour, double& g, Gco_xy& offset) {
  colour = 0xFFFFFF;
  g = standard_symbol_size;
  offset = {0, 0};
  const Gco_char_block2* text = record->ntext > 0 && record->text ? record->text[0] : nullptr;
  if (!text) return;
  offset = {text->origin.x, text->origin.y};
  if (text->nstxt > 0 && text->stxt && text->stxt[0]) {
    colour = text->stxt[0]->params.colour;
    g = 0.5 * text->stxt[0]->params.height;
  }
}

std::vector<Gco_xy> points_of(CATIDrwLeader* leader) {
  std::vector<double> v;
  std::vector<Gco_xy> out;
  if (FAILED(leader->GetPoints(v))) return out;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) out.push_back({v[i], v[i + 1]});
  return out;
}

Gco_xy attachment_of(CATIDrwLeader* leader) {
  Gco_xy a{0, 0};
  leader->GetAttachPoint(a.x, a.y);
  return a;
}

// The anchor a leader starts from: the first query, else the second.
int anchor_index(CATIDrwLeader* leader) {
  int i = 0;
  leader->GetAnchorPoint(i);
  if (i <= 0) leader->GetAttachAnchorPoint(i);
  return i;
}

std::vector<Gco_xy> anchors_of(CATIDrwEltWithLeader* element) {
  std::vector<double> v;
  std::vector<Gco_xy> out;
  if (FAILED(element->GetAnchorPoints(v))) return out;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) out.push_back({v[i], v[i + 1]});
  return out;
}

Gco_xy single_anchor(CATIDrwEltWithLeader* element, int number) {
  Gco_xy p{0, 0};
  element->GetAnchorPoint(number, p.x, p.y);
  return p;
}

CATVar<CATIDrwLeader> leader_at(CATIDrwEltWithLeader* element, int k) {
  CATVar<CATIDrwLeader> leader;
  if (FAILED(element->GetLeader(k, leader))) return CATVar<CATIDrwLeader>();
  return leader;
}

}  // namespace

// ---------------------------------------------------------------- the terminator table

void fdt_leader_symbol_type(int symbol, int default_symbol, int& type, int& sub_type) {
  const int s = symbol == -1 ? default_symbol : symbol;
  struct Row {
    int host, type, sub_type;
  };
  static const Row rows[] = {{0, 0, 0},   {1, 2, 0},   {2, 8, 0},   {14, 1, 1},  {-1, 1, 1},  {15, 1, 2},
                             {16, 1, 4},  {17, 1, 3},  {18, 4, 2},  {19, 4, 4},  {20, 4, 3},  {21, 4, 5},
                             {22, 9, 4},  {23, 9, 3},  {24, 5, 4},  {25, 5, 3},  {30, 13, 1}, {31, 14, 0},
                             {32, 13, 3}};
  for (const Row& row : rows)
    if (row.host == s) {
      type = row.type;
      sub_type = row.sub_type;
      return;
    }
  std::printf("Unrecognised text symbol type %d\n", s);
  type = 0;
  sub_type = 0;
}

// ---------------------------------------------------------------- the work arrays

int Fdt_leader_work::add(Gco_xy a, Gco_xy b, int kind) {
  const int at = static_cast<int>(points.size());
  points.push_back(a);
  points.push_back(b);
  kinds.push_back(kind);
  kinds.push_back(kind);
  symbols.push_back(-1);
  symbols.push_back(-1);
  return at;
}

int Fdt_leader_work::find(Gco_xy a, Gco_xy b, bool either_way, bool tolerant, std::size_t from) const {
  auto eq = [&](Gco_xy p, Gco_xy q) { return tolerant ? near(p, q) : exact(p, q); };
  for (std::size_t s = from; s + 1 < points.size(); s += 2)
    if ((eq(points[s], a) && eq(points[s + 1], b)) || (either_way && eq(points[s], b) && eq(points[s + 1], a)))
      return static_cast<int>(s);
  return -1;
}

int fdt_leader_pairs(Fdt_leader_work& work, const std::vector<Gco_xy>& p, Gco_xy attachment, bool nested) {
  const std::size_t first = work.points.size();
  for (std::size_t i = 1; i < p.size(); ++i) work.add(p[i - 1], p[i], leader_kind);
  if (p.empty()) return -1;  // no point to join from
  const Gco_xy last = p.back();
  // The joining segment, unless the leader holds it already.
  const int match = nested ? work.find(last, attachment, false, false, first) : work.find(last, attachment, true, true, first);
  const int last_pair = static_cast<int>(work.points.size()) - 2;
  if (match < 0) {
    work.add(last, attachment, leader_kind);
    return static_cast<int>(first);
  }
  if (match == last_pair) return static_cast<int>(first);
  // A nested leader whose joining pair is its first points back along it;
  // any other match leaves the terminator at the leader's start.
  if (nested && match == static_cast<int>(first))
    return -static_cast<int>(work.points.size());  // the last point, towards the one before
  return static_cast<int>(first);
}

namespace {

// The terminator at point `at` pointing towards point `to`.
void add_terminator(DIMENSION2* record, Fdt_leader_work& work, int at, int to, int symbol, int default_symbol,
                    int colour, double g, Gco_xy offset) {
  if (at < 0 || to < 0 || static_cast<std::size_t>(std::max(at, to)) >= work.points.size()) return;
  int type = 0, sub_type = 0, index = -1;
  fdt_leader_symbol_type(symbol, default_symbol, type, sub_type);
  Gco_dim2_term_symbol* t = fdt_append_symbol(record, index);
  if (!t) return;
  const Gco_xy p = work.points[static_cast<std::size_t>(at)], q = work.points[static_cast<std::size_t>(to)];
  const double dx = q.x - p.x;
  t->type = type;
  t->sub_type = sub_type;
  t->location = 1;
  t->visible = 'y';
  t->length = g;
  t->diam = g / 2;
  t->angle = (dx == 0.0 ? (q.y >= p.y ? CATPI / 2 : -CATPI / 2) : std::atan((q.y - p.y) / dx)) * CATRadianToDegree +
             (dx < 0 ? 180.0 : 0.0);
  t->symbol_in = 1;
  t->colour = colour;
  t->line_font = 1;
  t->line_density = 1;
  t->line_width = 1.0;
  t->position = {offset.x + p.x, offset.y + p.y};
  work.symbols[static_cast<std::size_t>(at)] = index;
}

// The terminator of a leader whose pairs `fdt_leader_pairs` gave.
void place_terminator(DIMENSION2* record, Fdt_leader_work& work, int placed, int symbol, int default_symbol,
                      int colour, double g, Gco_xy offset) {
  if (symbol == no_terminator || placed == -1) return;
  if (placed >= 0)
    add_terminator(record, work, placed, placed + 1, symbol, default_symbol, colour, g, offset);
  else
    add_terminator(record, work, -placed - 1, -placed - 2, symbol, default_symbol, colour, g, offset);
}

struct Leader_context {
  DIMENSION2* record;
  int colour;
  double g;
  Gco_xy offset;
  int default_symbol;
  int mode;
};

// The leaders of a leader: their pairs and terminators continue the
// caller's arrays; their own leaders recurse.
void nested_leader_lines(CATIDrwEltWithLeader* element, const Leader_context& c, Fdt_leader_work& work, int depth) {
  int n = 0;
  // A leader chain that loops back on itself is not followed for ever.
  if (depth > 32 || FAILED(element->GetNbLeader(n))) return;
  for (int k = 1; k <= n; ++k) {
    CATVar<CATIDrwLeader> leader = leader_at(element, k);
    if (!leader) continue;
    int symbol = -1;
    leader->GetSymbol(symbol);
    const int placed = fdt_leader_pairs(work, points_of(leader.get()), attachment_of(leader.get()), true);
    if (c.mode == 0) place_terminator(c.record, work, placed, symbol, c.default_symbol, c.colour, c.g, c.offset);
    if (CATVar<CATIDrwEltWithLeader> more = fdt_as<CATIDrwEltWithLeader>(leader.get()))
      nested_leader_lines(more.get(), c, work, depth + 1);
  }
}

// The pairs as graphics of their kind (degenerate ones dropped), or
// classified (all of them).
void output_pairs(const Leader_context& c, const Fdt_leader_work& work, bool with_colour, Gco_xy offset) {
  for (std::size_t s = 0; s + 1 < work.points.size(); s += 2) {
    const Gco_xy a{offset.x + work.points[s].x, offset.y + work.points[s].y};
    const Gco_xy b{offset.x + work.points[s + 1].x, offset.y + work.points[s + 1].y};
    if (c.mode != 0) {
      classify_render_line(c.record, work.kinds[s], a.x, a.y, b.x, b.y);
      continue;
    }
    if (near(work.points[s], work.points[s + 1])) continue;
    Gco_dim_graphics* item = fdt_append_graphic(c.record);
    if (!item) return;
    item->type = work.kinds[s];
    item->sub_type = 0;
    item->dim_graphics.dim_line = {a, b};
    item->visible = 'y';
    if (with_colour) item->colour = c.colour;
    item->line_font = -1;
    item->line_density = 1;
    item->line_width = 1.0;
    const int symbol = work.symbols[s] >= 0 ? work.symbols[s] : work.symbols[s + 1];
    if (symbol >= 0) fdt_graphic_symbols(item, &symbol, 1);
  }
}

}  // namespace

// ---------------------------------------------------------------- the six-argument form

void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE* progress, catia5_read_args*&, int default_symbol, void* element_in,
                                        void* record_in, int mode) {
  auto* record = static_cast<DIMENSION2*>(record_in);
  CATVar<CATIDrwEltWithLeader> element = fdt_as<CATIDrwEltWithLeader>(element_in);
  if (!element || !record) return;
  Leader_context c{record, 0, 0, {0, 0}, default_symbol, mode};
  text_values(record, c.colour, c.g, c.offset);
  int n = 0;
  if (FAILED(element->GetNbLeader(n))) return;
  const std::vector<Gco_xy> anchors = anchors_of(element.get());
  const int a = static_cast<int>(anchors.size());
  for (int k = 1; k <= n; ++k) {
    CATVar<CATIDrwLeader> leader = leader_at(element.get(), k);
    if (!leader) continue;  // absent
    int symbol = -1;
    leader->GetSymbol(symbol);
    Fdt_leader_work work;
    const std::vector<Gco_xy> points = points_of(leader.get());
    const Gco_xy A = attachment_of(leader.get());
    const int placed = fdt_leader_pairs(work, points, A, false);
    // The segment to the anchor of the text box, and the underline.
    const int i = anchor_index(leader.get());
    if (i > 0 && a > 0) {
      Gco_xy K;
      if (i > a) {
        if (progress) std::fprintf(progress, "Warn: Invalid Anchor Point %d %d\n", i, a);
        K = single_anchor(element.get(), i);
      } else {
        K = anchors[static_cast<std::size_t>(i - 1)];
      }
      if (!near(K, A) && work.find(A, K, true, true, 0) < 0) work.add(A, K, leader_kind);
      if (a == 2 && fdt_underline_set()) {
        const Gco_xy O = i > 2 ? single_anchor(element.get(), i) : anchors[static_cast<std::size_t>(2 - i)];
        if (!near(O, K) && work.find(K, O, true, true, 0) < 0) work.add(K, O, leader_kind);
      }
    }
    if (mode == 0) place_terminator(record, work, placed, symbol, default_symbol, c.colour, c.g, c.offset);
    if (CATVar<CATIDrwEltWithLeader> nested = fdt_as<CATIDrwEltWithLeader>(leader.get()))
      nested_leader_lines(nested.get(), c, work, 1);
    output_pairs(c, work, true, c.offset);
  }
}

// ---------------------------------------------------------------- the seven-argument form

void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE*, catia5_read_args*&, int, void* element_in, void* text_in,
                                        void* record_in, int mode) {
  auto* record = static_cast<DIMENSION2*>(record_in);
  CATVar<CATIDrwEltWithLeader> element = fdt_as<CATIDrwEltWithLeader>(element_in);
  if (!element || !record) return;
  const auto* text = static_cast<const Gco_char_block2*>(text_in);
  const Gco_xy T = text ? Gco_xy{text->origin.x, text->origin.y} : Gco_xy{0, 0};
  Leader_context c{record, 0, 0, {0, 0}, 14, mode};
  text_values(record, c.colour, c.g, c.offset);
  int n = 0;
  if (FAILED(element->GetNbLeader(n))) n = 0;
  const std::vector<Gco_xy> anchors = anchors_of(element.get());
  Fdt_leader_work work;
  // Classified polylines are shifted by the text only under VX_UG_SHIFT.
  bool shifted = true;
  if (n >= 2 && (record->dim_type == 9 || record->dim_type == 10)) {
    // Several leaders: each one's segments and joining segment, then the
    // last leader's line to its anchor and the underline, as extensions.
    int kept = 0;
    Gco_xy last_attachment{0, 0};
    for (int k = 1; k <= n; ++k) {
      CATVar<CATIDrwLeader> leader = leader_at(element.get(), k);
      if (!leader) continue;
      const std::vector<Gco_xy> p = points_of(leader.get());
      for (std::size_t i = 1; i < p.size(); ++i)
        if (work.find(p[i], p[i - 1], false, false, 0) < 0) work.add(p[i], p[i - 1], leader_kind);
      const Gco_xy A = attachment_of(leader.get());
      if (!p.empty() && work.find(p.back(), A, false, false, 0) < 0) work.add(p.back(), A, leader_kind);
      kept = anchor_index(leader.get());
      last_attachment = A;
    }
    if (kept >= 1 && kept <= static_cast<int>(anchors.size()))
      work.add(last_attachment, anchors[static_cast<std::size_t>(kept - 1)], extension_kind);
    if (anchors.size() == 2 && (kept == 1 || kept == 2))
      work.add(anchors[static_cast<std::size_t>(kept - 1)], anchors[static_cast<std::size_t>(2 - kept)],
               extension_kind);
  } else if (n >= 1) {
    // One leader as a polyline: its points, its attachment point and the
    // anchor it starts from.
    shifted = std::getenv("VX_UG_SHIFT") != nullptr;
    std::vector<Gco_xy> line;
    if (CATVar<CATIDrwLeader> leader = leader_at(element.get(), 1)) {
      line = points_of(leader.get());
      line.push_back(attachment_of(leader.get()));
      const int i = anchor_index(leader.get());
      if (i >= 1) {
        const Gco_xy K = i <= static_cast<int>(anchors.size()) ? anchors[static_cast<std::size_t>(i - 1)]
                                                                : single_anchor(element.get(), i);
        if (!exact(K, line.back())) line.push_back(K);
      }
    }
    for (std::size_t i = 1; i < line.size(); ++i) work.add(line[i - 1], line[i], leader_kind);
  }
  if (mode != 0) {
    output_pairs(c, work, true, shifted ? T : Gco_xy{0, 0});
    return;
  }
  // Its graphics take the leader colour of the six-argument form.
  // The record's graphics become the segments.
  for (int g = 0; g < record->ngraphics; ++g) free_dim_graphics(&record->graphics[g]);
  record->ngraphics = 0;
  for (std::size_t s = 0; s + 1 < work.points.size(); s += 2) {
    Gco_dim_graphics* item = fdt_append_graphic(record);
    if (!item) return;
    item->type = work.kinds[s];
    item->dim_graphics.dim_line = {{T.x + work.points[s].x, T.y + work.points[s].y},
                                   {T.x + work.points[s + 1].x, T.y + work.points[s + 1].y}};
    item->visible = 'y';
    item->colour = c.colour;
    item->line_font = -1;
    item->line_density = 1;
    item->line_width = 1.0;
  }
}

void fdt_leader_lines_in_text(std::FILE* progress, catia5_read_args*& args, int default_symbol, void* annotation,
                              void* text, void* record, int mode) {
  CATVar<CATIDrwEltWithLeader> element = fdt_as<CATIDrwEltWithLeader>(annotation);
  if (element) VXC_RD_CATIA5_FDT_leader_line_data(progress, args, default_symbol, element.get(), text, record, mode);
}
