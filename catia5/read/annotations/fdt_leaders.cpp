// The leader steps of the annotation reader: the terminator table, the
// segments of a leader with its joining segment, and the graphics and
// terminator symbols they give a DIMENSION2.  The layer's element with
// leaders gives the number of its leaders but not their points, so an
// annotation with leaders has them named as not read.
#include <cmath>
#include <cstdio>
#include <string>

#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/features/body_reader.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_math.h"

namespace {

constexpr double same = 1e-5;

bool near(Gco_xy a, Gco_xy b) { return std::fabs(a.x - b.x) <= same && std::fabs(a.y - b.y) <= same; }

// The number of leaders of the element; leaders met are named once.
int leader_count(void* element) {
  CATVar<CATIDrwEltWithLeader> leaders = fdt_as<CATIDrwEltWithLeader>(element);
  int n = 0;
  if (!leaders || FAILED(leaders->GetNbLeader(n)) || n <= 0) return 0;
  // The annotation itself is written; its leaders are named as left out.
  std::string name;
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(element); alias) name = alias->GetAlias().utf8();
  road_left_unread("The leader lines of 3D annotations", "Leaders", name.c_str());
  return n;
}

}  // namespace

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

int fdt_leader_segments(const Fdt_leader& leader, std::vector<Gco_xy>& segments) {
  const std::size_t first = segments.size();
  const std::vector<Gco_xy>& p = leader.points;
  for (std::size_t i = 1; i < p.size(); ++i) {
    segments.push_back(p[i - 1]);
    segments.push_back(p[i]);
  }
  if (p.empty()) return static_cast<int>(first);
  const Gco_xy last = p.back();
  std::size_t match = segments.size();
  for (std::size_t s = first; s + 1 < segments.size(); s += 2)
    if ((near(segments[s], last) && near(segments[s + 1], leader.attachment)) ||
        (near(segments[s], leader.attachment) && near(segments[s + 1], last)))
      match = s;
  if (match == segments.size()) {
    segments.push_back(last);
    segments.push_back(leader.attachment);
  }
  // The terminator stands at the leader's first point, pointing at the next.
  return static_cast<int>(first);
}

void fdt_add_leader_graphics(DIMENSION2* record, const std::vector<Gco_xy>& segments, Gco_xy offset, int colour,
                             int symbol_point, int symbol_type, int symbol_sub_type, double g) {
  int symbol = -1;
  if (symbol_type >= 0 && symbol_point >= 0 && static_cast<std::size_t>(symbol_point) + 1 < segments.size()) {
    auto* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
    void* grown = t ? gco_realloc(record->term_symbols,
                                  sizeof(Gco_dim2_term_symbol*) * static_cast<std::size_t>(record->nsymbols + 1))
                    : nullptr;
    if (grown) {
      record->term_symbols = static_cast<Gco_dim2_term_symbol**>(grown);
      const Gco_xy at = segments[static_cast<std::size_t>(symbol_point)];
      const Gco_xy to = segments[static_cast<std::size_t>(symbol_point) + 1];
      t->type = symbol_type;
      t->sub_type = symbol_sub_type;
      t->location = 1;
      t->visible = 'y';
      t->length = g;
      t->diam = g / 2;
      const double dx = to.x - at.x;
      t->angle = (dx == 0.0 ? (to.y >= at.y ? CATPI / 2 : -CATPI / 2) : std::atan((to.y - at.y) / dx)) *
                     CATRadianToDegree +
                 (dx < 0 ? 180.0 : 0.0);
      t->symbol_in = 1;
      t->colour = colour;
      t->line_font = 1;
      t->line_density = 1;
      t->line_width = 1.0;
      t->position = {offset.x + at.x, offset.y + at.y};
      symbol = record->nsymbols;
      record->term_symbols[record->nsymbols++] = t;
    } else {
      gco_free(t);
    }
  }
  for (std::size_t s = 0; s + 1 < segments.size(); s += 2) {
    if (near(segments[s], segments[s + 1])) continue;
    auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    void* grown = item ? gco_realloc(record->graphics,
                                     sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(record->ngraphics + 1))
                       : nullptr;
    if (!grown) {
      gco_free(item);
      return;
    }
    record->graphics = static_cast<Gco_dim_graphics**>(grown);
    item->type = 2;
    item->sub_type = 0;
    item->dim_graphics.dim_line = {{offset.x + segments[s].x, offset.y + segments[s].y},
                                   {offset.x + segments[s + 1].x, offset.y + segments[s + 1].y}};
    item->visible = 'y';
    item->colour = colour;
    item->line_font = -1;
    item->line_density = 1;
    item->line_width = 1.0;
    if (symbol >= 0 && static_cast<int>(s) == symbol_point) {
      item->term_symbols = static_cast<int*>(gco_calloc(1, sizeof(int)));
      if (item->term_symbols) {
        item->term_symbols[0] = symbol;
        item->nsymbols = 1;
      }
    }
    record->graphics[record->ngraphics++] = item;
  }
}

void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE*, catia5_read_args*&, int, void* element, void* record, int) {
  if (!element || !record) return;
  leader_count(element);
}

void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE*, catia5_read_args*&, int, void* element, void*, void* record,
                                        int mode) {
  if (!element || !record) return;
  leader_count(element);
  if (mode != 0) return;
  // The text form replaces the record's graphics by its leader segments:
  // none can be read.
  auto* dim = static_cast<DIMENSION2*>(record);
  for (int g = 0; g < dim->ngraphics; ++g) free_dim_graphics(&dim->graphics[g]);
  dim->ngraphics = 0;
}

void fdt_leader_lines_in_text(std::FILE* progress, catia5_read_args*& args, int default_symbol, void* annotation,
                              void* text, void* record, int mode) {
  CATVar<CATIDrwEltWithLeader> element = fdt_as<CATIDrwEltWithLeader>(annotation);
  if (element) VXC_RD_CATIA5_FDT_leader_line_data(progress, args, default_symbol, element.get(), text, record, mode);
}
