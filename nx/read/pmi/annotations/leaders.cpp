// NX leaders, terminator symbols of their arrows, datum-frame leaders,
// basic leaders and extents measured from the strokes of a dim2.
#include "nx/read/pmi/annotations/leaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_intersection.h"
#include "nx/read/pmi/annotations/reorient.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/records/associativity.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "pmi/prep/gdt_records.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double pi = 3.14159265358979323846;

bool debugging() { return nx_read_state.vxl_debug != 0; }

// Sub_type 0 matters as much as type 2: the dot that add_leader_end_dot makes is type 2 with
// sub_type 1 and holds an arc, so reading its dim_line would be wrong. Null graphics are rejected
// here too, which lets the scanning loops pass array entries unchecked.
bool is_leader_line(const Gco_dim_graphics* g) { return g && g->type == 2 && g->sub_type == 0; }

// Gives the graphic the one-entry symbol list of the symbol index: false
// without memory (the graphic unchanged).
bool give_symbol(Gco_dim_graphics* g, int symbol, const char* caller) {
  // The new list is allocated before the old one is freed, so a failed allocation leaves the
  // graphic with its previous symbols and count.
  auto* list = static_cast<int*>(gco_malloc(sizeof(int)));
  if (!list) {
    print_gco_error(GCO_NO_MEMORY, caller);
    return false;
  }
  list[0] = symbol;
  gco_free(g->term_symbols);
  g->term_symbols = list;
  g->nsymbols = 1;
  return true;
}

// The symbol type and sub_type of an NX terminator type: false for one
// without symbol.
bool symbol_kind(int nx_type, int filled, int* type, int* sub_type) {
  // The filled flag changes the sub_type for some types only: NX type 1 gives 1/3 filled and 1/2
  // open, while type 2 gives 1/1 either way. A type without a case, such as 6, returns false and
  // leaves both outputs untouched.
  const int f = filled ? 1 : 0;
  switch (nx_type) {
    case 1:
    case 8: *type = 1, *sub_type = f ? 3 : 2; return true;
    case 2:
    case 5: *type = 1, *sub_type = 1; return true;
    case 3: *type = 6, *sub_type = 0; return true;
    case 4: *type = 3, *sub_type = f ? 3 : 2; return true;
    case 7: *type = 5, *sub_type = f ? 3 : 1; return true;
    case 9:
    case 10: *type = 13, *sub_type = f ? 3 : 2; return true;
    case 11: *type = 13, *sub_type = 1; return true;
    case 12: *type = 14, *sub_type = 1; return true;
    case 13: *type = 9, *sub_type = 1; return true;
    case 14: *type = 11, *sub_type = 1; return true;
    case 15: *type = 12, *sub_type = 1; return true;
    default: return false;
  }
}

double distance2d(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// The leader line from `first` on whose end lies nearest the point (by the
// arrow's angle when `by_angle`), within the limit: its index and end (1
// start, 2 end), or -1.
int nearest_leader(const DIMENSION2* dim2, int first, const double point[2], double angle, bool by_angle,
                   double start_limit, double limit, int* end) {
  int kept = -1;
  // The search starts from start_limit, so an end at or beyond that distance is not even a
  // candidate. The final test against limit then decides whether the nearest candidate is close
  // enough.
  double best = start_limit;
  for (int g = std::max(first, 0); g < dim2->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim2->graphics[g];
    if (!is_leader_line(item)) continue;
    const Gco_line2d& l = item->dim_graphics.dim_line;
    if (by_angle) {
      const double slope = std::atan((l.end.y - l.start.y) / (l.end.x - l.start.x));
      // atan gives a slope between -pi/2 and pi/2; adding pi to a negative one gives the same
      // undirected line an angle between 0 and pi. A line falling at -0.5 rad is thus compared
      // both as 2.64 and as -0.5.
      const double forward = slope < 0 ? slope + pi : slope;
      // The tests are written as negated "<=" so that a zero-length line, whose slope is 0/0 and
      // so NaN, fails both and is skipped. Rewriting them as "> 0.01" would let such lines
      // through.
      if (!(std::fabs(forward - angle) <= 0.01) && !(std::fabs(slope - angle) <= 0.01)) continue;
    }
    const double ds = distance2d(point[0], point[1], l.start.x, l.start.y);
    const double de = distance2d(point[0], point[1], l.end.x, l.end.y);
    // The comparison is strict, so on a tie the earlier line wins, and within one line the start
    // wins over the end.
    if (ds < best) best = ds, kept = g, *end = 1;
    if (de < best) best = de, kept = g, *end = 2;
  }
  return kept >= 0 && best <= limit ? kept : -1;
}

// The first two leader lines scanning back from the last graphic: r the
// later one, s the earlier.
bool last_two_leaders(const DIMENSION2* dim2, const Gco_dim_graphics** r, const Gco_dim_graphics** s) {
  *r = *s = nullptr;
  for (int g = dim2->ngraphics - 1; g >= 0; --g) {
    if (!is_leader_line(dim2->graphics[g])) continue;
    if (!*r) {
      *r = dim2->graphics[g];
    } else {
      *s = dim2->graphics[g];
      return true;
    }
  }
  return false;
}

// The tolerance applies to each axis separately, not to the distance between the points.
bool near_point(const Gco_xy& a, const Gco_xy& b) {
  return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001;
}

// Gives the first sub-text that supplies colour, height and width to the leaders, checking each
// level on the way down. A null result means the dim2 has no usable text, and callers give up on
// it.
const Gco_dim2_stxt* first_stxt(const DIMENSION2* dim2) {
  if (!dim2 || dim2->ntext < 1 || !dim2->text || !dim2->text[0] || dim2->text[0]->nstxt < 1 ||
      !dim2->text[0]->stxt || !dim2->text[0]->stxt[0])
    return nullptr;
  return dim2->text[0]->stxt[0];
}

// The string lies in the plane z = 0. It belongs to the caller, which must release it with
// free_string.
STRING* two_point_string(double x0, double y0, double x1, double y1) {
  return create_string(STRING_ITEM_LINE, x0, y0, 0.0, x1, y1, 0.0, STRING_ITEM_END);
}

// Whether the leader string meets the edge string.
bool crosses(STRING* leader, STRING* edge) {
  if (!leader || !edge) return false;
  int count = 0;
  double *pa = nullptr, *pb = nullptr;
  // The parameter arrays come back allocated but are of no interest here; both are freed whatever
  // the result. A nonzero status counts as no crossing.
  const int found = intersect_curves(leader, GCO_STRING, edge, GCO_STRING, 0.001, &count, &pa, &pb);
  gco_free(pa);
  gco_free(pb);
  return found == 0 && count > 0;
}

// The box of the last render-text circle of a balloon: false when it has
// none.
bool balloon_box(const DIMENSION2* dim2, double box[8]) {
  if (dim2->dim_type != 13) return false;
  const Gco_dim_graphics* arc = nullptr;
  // There is no break, so a later circle replaces an earlier one.
  for (int g = 0; g < dim2->ngraphics; ++g)
    if (dim2->graphics[g] && dim2->graphics[g]->type == 12 && dim2->graphics[g]->sub_type == 1) arc = dim2->graphics[g];
  if (!arc) return false;
  const Gco_arc2d& a = arc->dim_graphics.dim_arc;
  const double x0 = a.origin.x - a.radius, x1 = a.origin.x + a.radius;
  const double y0 = a.origin.y - a.radius, y1 = a.origin.y + a.radius;
  // Corner order is lower left, lower right, upper left, upper right, the layout the other extents
  // in these functions use: [0] is the left x, [2] the right x, [1] the bottom y and [7] the top
  // y. A circle at (10, 5) with radius 2 gives 8,3, 12,3, 8,7, 12,7.
  const double corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
  std::copy(corners, corners + 8, box);
  return true;
}

DIMENSION2* slot_dim2(GCO_block_struct* block, int slot) {
  // The slot must be one already counted in num_ents, and the record type is checked before the
  // pointer is handed out, so a slot holding another kind of entity gives null.
  if (!block || slot < 0 || slot >= block->num_ents || !block->gco_data) return nullptr;
  auto* d = static_cast<DIMENSION2*>(block->gco_data[slot].entity);
  return d && d->record_type == GCO_DIMENSION2 ? d : nullptr;
}

// The leader of a basic leader: from P to the end, its arrow at P and its
// stub.  start_x/end_x of the stub; has_stub.
int put_basic_leader(DIMENSION2* dim2, const double p[2], double end_x, double end_y, bool has_stub,
                     double stub_from_x, double stub_to_x, double arrow_size, int font, GCO_block_struct* block,
                     int* slot, const char* caller) {
  // The result is used without a null test: both callers have already passed basic_leader_start,
  // which fails when there is no first sub-text.
  const Gco_dim2_stxt* s = first_stxt(dim2);
  const bool arrow = std::fabs(arrow_size) >= 1e-6;
  Gco_dim_graphics* leader = append_dim2_graphic(dim2, 2, 0, caller);
  if (!leader) return -1;
  // The index is kept because the symbol refers to its line by index, and because the stub code
  // looks the leader up again after a further append.
  const int leader_index = dim2->ngraphics - 1;
  leader->dim_graphics.dim_line = {{p[0], p[1]}, {end_x, end_y}};
  leader->colour = s->params.colour;
  leader->line_font = font;
  leader->line_density = 1;
  leader->line_width = -1.0;
  leader->visible = 'y';
  if (arrow) {
    Gco_dim2_term_symbol* symbol = append_dim2_term_symbol(dim2, -1, caller);
    if (!symbol) return -1;
    // Direction from the leader's end towards P, in degrees, made non-negative and then turned by
    // 180. The stored value lies from 180 up to 540 and is not reduced: P at (0, 0) with the end
    // at (10, 0) gives 180, then 360.
    double angle = std::atan2(p[1] - end_y, p[0] - end_x) * 180.0 / pi;
    if (angle < 0) angle += 360.0;
    angle += 180.0;
    symbol->type = 1;
    symbol->sub_type = 2;
    symbol->assoc_graphics = leader_index;
    // Location 1 is the start of the line, the same code nearest_leader reports; the start is P
    // because dim_line was filled from p first.
    symbol->location = 1;
    symbol->angle = angle;
    symbol->length = arrow_size;
    symbol->diam = arrow_size;
    symbol->visible = 'y';
    symbol->symbol_in = 0;
    symbol->colour = symbol->int_colour = leader->colour;
    symbol->line_font = 1;
    symbol->line_density = 1;
    symbol->line_width = -1;
    symbol->position = {p[0], p[1]};
    if (!give_symbol(leader, dim2->nsymbols - 1, caller)) return -1;
  }
  if (has_stub) {
    Gco_dim_graphics* stub = append_dim2_graphic(dim2, 2, 0, caller);
    if (!stub) return -1;
    const Gco_dim_graphics* l = dim2->graphics[leader_index];
    stub->dim_graphics.dim_line = {{stub_from_x, end_y}, {stub_to_x, end_y}};
    stub->colour = l->colour;
    stub->line_font = l->line_font;
    stub->line_density = l->line_density;
    stub->line_width = l->line_width;
  }
  if (block && slot && *slot >= 0 && *slot < block->num_ents) {
    HEntity_definition& entry = block->gco_data[*slot];
    // The slot's entity is set only when it is empty, so an entity already stored there is not
    // replaced.
    if (!entry.entity) entry.entity = dim2;
  }
  return 0;
}

// Steps 1 to 4 of both basic leaders: the arrow size, the stub length and
// whether it is drawn, P in the first text's frame.  False without a first
// sub-text.
bool basic_leader_start(const DIMENSION2* dim2, const double point[3], double* stub, double* arrow_size,
                        bool* has_stub, double p[3]) {
  const Gco_dim2_stxt* s = first_stxt(dim2);
  if (!s) return false;
  // A negative size asks for the default, half the text height: height 3.5 gives 1.75. Zero is
  // kept as it is, and put_basic_leader then draws no arrow because the size is below 1e-6.
  if (*arrow_size < 0) *arrow_size = s->params.height / 2;
  *has_stub = *stub > 0.001 || dim2->dim_type == 14;
  // For dim_type 14 without a given stub, the length is estimated from the longest of the first
  // three sub-texts: 8 characters of width 2.5 give 20. If those strings are empty the estimate is
  // 0 and the stub is dropped again.
  if (dim2->dim_type == 14 && *stub < 0.01) {
    int most = 0;
    for (int k = 0; k < std::min(3, dim2->text[0]->nstxt); ++k) {
      const Gco_dim2_stxt* t = dim2->text[0]->stxt[k];
      if (t && t->string) most = std::max(most, t->string->nchars);
    }
    *stub = most * s->params.width;
    *has_stub = std::fabs(*stub) >= 1e-5;
  }
  const double(&o)[3][3] = dim2->text[0]->orient;
  // Each component is the dot product of a column of orient with the point. This is a rotation
  // alone; the text origin is not subtracted, so P stays comparable with the text origin used for
  // the leader's end.
  for (int i = 0; i < 3; ++i) p[i] = o[0][i] * point[0] + o[1][i] * point[1] + o[2][i] * point[2];
  return true;
}

}  // namespace

int add_dim2_leader_segment(DIMENSION2* dim2, const double* points, int segment, const int* mpi) {
  if (!dim2 || !points || !mpi || segment < 0) return -1;
  Gco_dim_graphics* g = append_dim2_graphic(dim2, 2, 0, "add_dim2_leader_segment");
  if (!g) return -1;
  // Each segment takes six doubles, x y z of its start and then of its end, so segment 2 begins at
  // points[12]. The z values are dropped. The upper bound of segment is not known here; the caller
  // must keep it within the list.
  const double* a = points + 6 * segment;
  g->dim_graphics.dim_line = {{a[0], a[1]}, {a[3], a[4]}};
  g->colour = dr_ug_colour(mpi[53]);
  g->line_font = mpi[54];
  g->line_density = mpi[55];
  g->line_width = -1.0;
  g->visible = 'y';
  return 0;
}

int add_leader_end_dot(DIMENSION2* dim2) {
  const Gco_dim2_stxt* s = first_stxt(dim2);
  if (!s) return -1;
  int leaders = 0, frames = 0, dims = 0, others = 0;
  count_dim2_graphics_ug(dim2, &leaders, &frames, &dims, &others);
  // The count covers the whole dim2, not just lines added by the current call, so a dim2 that
  // already held a leader line gets no dot.
  if (leaders != 2) return -1;
  const Gco_dim_graphics *r = nullptr, *e = nullptr;
  if (!last_two_leaders(dim2, &r, &e)) return -1;
  const Gco_line2d& rl = r->dim_graphics.dim_line;
  const Gco_line2d& sl = e->dim_graphics.dim_line;
  // The later line's start is taken when it coincides with either end of the earlier line;
  // otherwise its end is taken as the joint. For (5,5)-(0,0) after (5,5)-(9,0) the dot sits at
  // (5,5).
  const Gco_xy centre = near_point(rl.start, sl.start) || near_point(rl.start, sl.end) ? rl.start : rl.end;
  // The joint, height and colour are copied before the append, so nothing read from the old
  // graphics is needed afterwards.
  const double height = s->params.height;
  const int colour = s->params.colour;
  Gco_dim_graphics* dot = append_dim2_graphic(dim2, 2, 1, "add_leader_end_dot");
  if (!dot) return -1;
  dot->dim_graphics.dim_arc = {centre, height / 3, 0.0, 6.28};
  dot->colour = colour;
  return 0;
}

int attach_leader_symbol(DIMENSION2* dim2, int first, const double point[2], int nx_type, int filled, double angle,
                         double size) {
  if (!dim2 || !point) return -1;
  int type = 0, sub_type = 0;
  if (!symbol_kind(nx_type, filled, &type, &sub_type)) return -1;
  // The angle, in radians, is folded towards 0 to pi because a line has no direction: 4.0 becomes
  // 0.858 and -0.5 becomes 2.642. The folded value serves the matching alone; the symbol stores
  // the original angle.
  double reduced = angle;
  if (reduced > 2 * pi) reduced -= 2 * pi;
  if (reduced > pi) reduced -= pi;
  if (reduced < 0) reduced += pi;
  // Units of zero or less count as 1, which avoids a division by zero. With units of 25.4 the
  // limit is about 0.0039.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double limit = 0.1 / units;
  int end = 0;
  // The first pass accepts only lines running along the arrow, which picks the right one where
  // several leaders meet at a point. The second drops the angle condition, so an arrow whose angle
  // fits no line can still attach by distance.
  int line = nearest_leader(dim2, first, point, reduced, true, size * 100, limit, &end);
  if (line < 0) line = nearest_leader(dim2, first, point, reduced, false, size * 100, limit, &end);
  if (line < 0) return -1;
  Gco_dim_graphics* g = dim2->graphics[line];
  // One symbol per leader line. add_nx_leaders offers the whole arrow list again after each
  // leader, so this test also stops an arrow from being attached twice to the same line.
  if (g->nsymbols > 0) {
    if (debugging()) log_debug("INFO : Symbol already attached to leader %d\n", line);
    return -1;
  }
  Gco_dim2_term_symbol* symbol = append_dim2_term_symbol(dim2, -1, "attach_leader_symbol");
  if (!symbol) return -1;
  if (!give_symbol(g, dim2->nsymbols - 1, "attach_leader_symbol")) {
    // The symbol just appended is taken off again, so that no symbol stays behind without a
    // graphic referring to it.
    gco_free(dim2->term_symbols[--dim2->nsymbols]);
    return -1;
  }
  symbol->type = type;
  symbol->sub_type = sub_type;
  symbol->assoc_graphics = line;
  symbol->location = end;
  symbol->angle = angle * 180.0 / pi;
  symbol->length = size;
  symbol->diam = size;
  symbol->visible = 'y';
  symbol->symbol_in = 0;
  symbol->colour = symbol->int_colour = g->colour;
  symbol->line_font = 1;
  symbol->line_density = 1;
  symbol->line_width = -1;
  symbol->position = {point[0], point[1]};
  return 0;
}

int add_nx_leaders(DIMENSION2* dim2, const UF_DRF_label_info_t* info, int first_graphic, int own_arrows,
                   const int* mpi, const Pmi_reorientation* reorientation) {
  if (!dim2 || !info || !mpi) return -1;
  const bool turning = reorientation && reorientation->active;
  // Remembers where this call's lines begin. Only graphics from here on are turned at the end;
  // older ones may not be in the same frame.
  const int leaders_from = dim2->ngraphics;
  for (int l = 0; l < info->num_leaders && info->leaders; ++l) {
    const UF_DRF_leader_t& leader = info->leaders[l];
    // A leader with unexpected list counts or attach type contributes no lines, but the arrows
    // below are still tried against the lines present.
    if (leader.num_segment_lists >= 1 && leader.num_segment_lists <= 6 && leader.attach_type >= 0 &&
        leader.attach_type <= 6 && leader.segment_lists) {
      for (int k = 0; k < leader.num_segment_lists; ++k) {
        const UF_DRF_segment_list_t& list = leader.segment_lists[k];
        for (int s = 0; s < list.num_segments && list.points; ++s) add_dim2_leader_segment(dim2, list.points, s, mpi);
      }
      if (info->num_leaders == 1 && leader.num_segment_lists == 2 && leader.segment_lists[0].num_segments == 1 &&
          leader.segment_lists[1].num_segments == 1 && mpi[34] == 1)
        add_leader_end_dot(dim2);
    }
    if (own_arrows) continue;
    const int symbols_from = dim2->nsymbols;
    // Arrows are not tied to a leader in the data used here, so each is tried against every line
    // from first_graphic on. One that finds no line yet gets another chance after the next
    // leader's segments are added.
    for (int a = 0; a < info->num_arrows && info->arrows; ++a) {
      const UF_DRF_leader_arrow_t& arrow = info->arrows[a];
      attach_leader_symbol(dim2, first_graphic, arrow.point, arrow.arrow_type, arrow.filled, arrow.angle, arrow.size);
    }
    // Symbols are turned after matching, since arrow points and lines must be in the same frame to
    // be compared. Starting at symbols_from keeps symbols of earlier rounds from being turned
    // twice.
    if (turning && dim2->nsymbols > symbols_from)
      reorient_dim2_symbols(dim2, symbols_from, dim2->nsymbols, reorientation->Mt, reorientation->V);
  }
  // The lines are turned once, after the last leader. Turning them inside the loop would move them
  // away from the arrow points still to be matched.
  if (turning && dim2->ngraphics > leaders_from)
    reorient_dim2_graphics(dim2, leaders_from, dim2->ngraphics, reorientation->Mt, reorientation->V);
  return 0;
}

int check_datum_frame_leaders(DIMENSION2* dim2, const double e[8]) {
  // Runs only for datum features (dim_type 11) and when the reader setting asks for it; otherwise
  // it reports 0 collapsed leaders.
  if (run_settings.nx_reader.check_leaders != 1 || !dim2 || !e || dim2->dim_type != 11 || dim2->ngraphics < 1)
    return 0;
  int collapsed = 0;
  for (int g = 0; g < dim2->ngraphics; ++g) {
    Gco_dim_graphics* item = dim2->graphics[g];
    if (!is_leader_line(item)) continue;
    Gco_line2d& l = item->dim_graphics.dim_line;
    const bool vertical = std::fabs(l.start.x - l.end.x) <= 0.001;
    const bool horizontal = std::fabs(l.start.y - l.end.y) <= 0.001;
    // Slanted leaders are left alone. A zero-length line meets both tests and is handled as
    // vertical.
    if (!vertical && !horizontal) continue;
    STRING* leader = two_point_string(l.start.x, l.start.y, l.end.x, l.end.y);
    STRING *first = nullptr, *second = nullptr;
    if (vertical) {
      // A vertical leader is tested against the bottom and top edges, each moved 0.01 into the
      // frame. A leader that just touches the frame therefore does not count: with the bottom edge
      // at y = 10, one ending at 10 misses the edge at 10.01, while one running on to 12 meets it.
      first = two_point_string(e[0], e[1] + 0.01, e[2], e[3] + 0.01);
      second = two_point_string(e[4], e[5] - 0.01, e[6], e[7] - 0.01);
    } else {
      // The same for a horizontal leader, with the left and right edges moved inwards in x.
      first = two_point_string(e[0] + 0.01, e[1], e[4] + 0.01, e[5]);
      second = two_point_string(e[2] - 0.01, e[3], e[6] - 0.01, e[7]);
    }
    const bool found = crosses(leader, first) || crosses(leader, second);
    if (found) {
      // The line shrinks to a point but stays in the array, so the indices of the other graphics,
      // which symbols refer to through assoc_graphics, do not shift.
      l.start = l.end;
      ++collapsed;
      if (debugging()) log_debug("INFO : Overlapping leader with datum frame - deleted\n");
    }
    free_string(&leader);
    free_string(&first);
    free_string(&second);
  }
  return collapsed;
}

bool drafting_aid_takes_basic_leader(int subtype) {
  switch (subtype) {
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    // For these subtypes dr_ug_dim2_basic_leader makes nothing and returns 1.
    case 37: return false;
    default: return true;
  }
}

int create_basic_leader_using_extents(DIMENSION2* dim2, const double point[3], double stub, double arrow_size,
                                      int font, int side, const double extents[8], GCO_block_struct* block,
                                      int* slot) {
  if (!dim2 || !point || !extents) return -1;
  double a = stub, arrow = arrow_size, p[3];
  bool has_stub = false;
  if (!basic_leader_start(dim2, point, &a, &arrow, &has_stub, p)) return -1;
  double ex, ey;
  // For dim_type 14 the leader is anchored at the text origin and the extents are not used;
  // otherwise it starts from the middle height of the box, on the left edge for side 1 and the
  // right edge for any other value.
  if (dim2->dim_type == 14) {
    ex = dim2->text[0]->origin.x;
    ey = dim2->text[0]->origin.y;
  } else {
    ex = side == 1 ? extents[0] : extents[2];
    ey = (extents[1] + extents[7]) / 2;
  }
  // With a stub, the leader ends three quarters of its length outside the anchor and the stub
  // bridges the gap. For side 1, a left edge at 50 and a stub of 8, the leader ends at 44 and the
  // stub runs from 50 to 44.
  const double end_x = has_stub ? (side == 1 ? ex - 0.75 * a : ex + 0.75 * a) : ex;
  return put_basic_leader(dim2, p, end_x, ey, has_stub, ex, end_x, arrow, font, block, slot,
                          "create_basic_leader_using_extents");
}

int create_basic_leader(DIMENSION2* dim2, const double point[3], double stub, double arrow_size, int font,
                        GCO_block_struct* block, int* slot) {
  if (!dim2 || !point) return -1;
  double a = stub, arrow = arrow_size, p[3];
  bool has_stub = false;
  if (!basic_leader_start(dim2, point, &a, &arrow, &has_stub, p)) return -1;
  const double x0 = dim2->text[0]->origin.x, y0 = dim2->text[0]->origin.y;
  double end_x = x0, from = x0, to = x0;
  if (has_stub) {
    // Without extents the side follows from where P lies relative to the text origin. With the
    // origin at 50 and a stub of 8, P at 10 gives a leader end of 44 and a stub from 52 to 44; P
    // at 90 gives an end of 52 and a stub from 44 to 52.
    if (x0 > p[0]) {
      end_x = x0 - 0.75 * a, from = x0 + 0.25 * a, to = x0 - 0.75 * a;
    } else {
      end_x = x0 + 0.25 * a, from = x0 - 0.75 * a, to = x0 + 0.25 * a;
    }
  }
  return put_basic_leader(dim2, p, end_x, y0, has_stub, from, to, arrow, font, block, slot, "create_basic_leader");
}

int put_dim2_text_extents(tag_t tag, GCO_block_struct* block, int slot) {
  const DIMENSION2* dim2 = slot_dim2(block, slot);
  if (!dim2 || dim2->ntext < 1) return -1;
  double box[8];
  // The box is stored as an attribute of the slot, not returned; dr_ug_dim2_basic_leader reads it
  // back with get_pmi_plane_values.
  if (get_ann_text_box(tag, dim2, box) != 0) return -1;
  return put_dim_extents_attr(block, slot, box);
}

int dr_ug_dim2_basic_leader(tag_t tag, int subtype, DIMENSION2* dim2, GCO_block_struct* block, int* slot,
                            const int* mpi, const double* mpr, double arrow_size, const double* text_box,
                            const Pmi_reorientation* reorientation) {
  if (!dim2 || !mpi || !mpr) return -1;
  // Must come first, because the next test reads the ndatum this call may set. Return values: 0
  // when a leader was made, 1 when there was nothing to make, -1 on failure.
  dr_ug_dim2_associativity(tag, dim2);
  if (dim2->ndatum < 0) return 1;
  int count = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  if (report_uf_error("calling UF_DRF_ask_associativity_data", UF_DRF_ask_associativity_data(tag, &count, &data)) !=
      0)
    return 1;
  if (!data || count < 1) {
    UF_free(data);
    return 1;
  }
  if (debugging()) log_debug("INFO : num leaders = %d\n", count);
  // Only the first association's pick point is used, and it is copied out because the array is
  // freed on the next line.
  const double point[3] = {data[0].pick_point[0], data[0].pick_point[1], data[0].pick_point[2]};
  UF_free(data);
  int leaders = 0, frames = 0, dims = 0, others = 0;
  count_dim2_graphics_ug(dim2, &leaders, &frames, &dims, &others);
  // A dim2 that already has leader lines gets no basic leader on top.
  if (leaders > 0) return 1;
  // A copy of the dim2 in a slot of its own carries the extents asked.
  GCO_block_struct scratch{};
  if (increase_gco_block(&scratch, 1) != 0) return -1;
  // copy_dimension2 takes the address of a pointer, so a local one is passed and dim2 itself
  // cannot be redirected.
  DIMENSION2* source = dim2;
  scratch.gco_data[0].he_id = -1;
  scratch.gco_data[0].tg_id = -1;
  scratch.gco_data[0].header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', 'n');
  scratch.gco_data[0].entity = copy_dimension2(&source);
  scratch.num_ents = 1;
  const bool turning = reorientation && reorientation->active;
  double extents[8] = {0};
  bool known = false;
  if (turning && reorientation->extents_known) {
    // For a balloon the box of its circle takes the place of the extents carried by the
    // reorientation.
    if (!balloon_box(dim2, extents)) {
      std::copy(reorientation->extents, reorientation->extents + 8, extents);
      if (debugging()) log_debug("INFO : (old) dim_extents [0], [1] = %f %f\n", extents[0], extents[1]);
    }
    put_dim_extents_attr(&scratch, 0, extents);
    if (debugging()) log_debug("INFO : (New) dim_extents [0], [1] = %f %f\n", extents[0], extents[1]);
    known = true;
  } else if (!turning) {
    if (scratch.gco_data[0].entity && put_dim2_text_extents(tag, &scratch, 0) == 0) {
      // text_box is a fallback for when the text cannot be measured; here the measured box wins.
      known = get_pmi_plane_values(scratch.gco_data[0].attributes, extents) == 1;
    } else if (text_box) {
      std::copy(text_box, text_box + 8, extents);
      known = true;
    }
    // Comes last so that a balloon's circle overrides both the measured box and text_box.
    if (balloon_box(dim2, extents)) known = true;
  }
  int result = 1;
  if (drafting_aid_takes_basic_leader(subtype)) {
    if (known) {
      if (debugging()) log_debug("INFO : Creating basic leader using extents\n");
      int side = mpi[1];
      if (turning && reorientation->xflip) {
        double at[3];
        // After a flip the side in mpi[1] may no longer hold, so it is derived again from P turned
        // into the box's frame. With a box from 40 to 60, P at 30 gives side 1 and at 70 side 2;
        // between the edges mpi[1] is kept.
        apply_two_matrices(reorientation->V, nullptr, point, at);
        if (at[0] < extents[0]) side = 1;
        else if (at[0] > extents[2]) side = 2;
      }
      result = create_basic_leader_using_extents(dim2, point, mpr[9], arrow_size, mpi[48], side, extents, block, slot);
    } else {
      if (debugging()) log_debug("INFO : Creating basic leader\n");
      result = create_basic_leader(dim2, point, mpr[9], arrow_size, mpi[48], block, slot);
    }
  }
  // No path returns between filling the scratch block and this call, so the block is released
  // whether or not a leader was made. A return added in between would have to free it as well.
  free_gco_block(&scratch);
  return result;
}

int calc_dim2_sim_extents(GCO_block_struct* block, int slot) {
  const DIMENSION2* dim2 = slot_dim2(block, slot);
  if (!dim2 || dim2->ntext < 1) return -1;
  if (dim2->ngraphics < 1) {
    log_error("ERROR: no dim2 graphics - can't calc sim_extents\n");
    return -1;
  }
  // The starting values assume coordinates within plus or minus 1000000.
  double xmin = 1000000, ymin = 1000000, xmax = -1000000, ymax = -1000000;
  int ixmin = -1, iymin = -1, ixmax = -1, iymax = -1;
  for (int g = 0; g < dim2->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim2->graphics[g];
    if (!item || item->type != 12 || item->sub_type != 0) continue;
    const Gco_line2d& l = item->dim_graphics.dim_line;
    for (const Gco_xy& p : {l.start, l.end}) {
      if (p.x < xmin) xmin = p.x, ixmin = g;
      // Four separate tests rather than else-ifs: the first point has to set both the minimum and
      // the maximum, or a single point would leave one bound at its starting value.
      if (p.x > xmax) xmax = p.x, ixmax = g;
      if (p.y < ymin) ymin = p.y, iymin = g;
      if (p.y > ymax) ymax = p.y, iymax = g;
    }
  }
  if (debugging())
    log_debug("INFO : dim extents calc from graphics : xmin (%d) xmax (%d) = (%f %f), ymin (%d) ymax (%d) = (%f %f)\n",
              ixmin, ixmax, xmin, xmax, iymin, iymax, ymin, ymax);
  // Without a render-text line there is nothing to measure: no box.
  if (ixmin < 0) return -1;
  const double box[8] = {xmin, ymin, xmax, ymin, xmin, ymax, xmax, ymax};
  return put_dim_extents_attr(block, slot, box);
}
