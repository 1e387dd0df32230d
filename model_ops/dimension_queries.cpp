// Queries of the PMI writers on DIMENSION2 entities: relations read as
// toleranced features, datum references and related ids; datums followed
// to faces, edges and curves; tolerance values and material conditions;
// the compartments of frame texts; the length and centre of the graphics;
// and the parameter box of a face domain.
#include "model_ops/dimension_queries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

// Slots are addressed by position, so an id works as an index and must lie in 0 .. num_ents - 1. A
// null block, a missing table or an id outside that range gives null, which lets callers follow
// ids held inside records without checking them first.
HEntity_definition* slot_of(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  return &block->gco_data[id];
}

// A known type is returned only when the slot has both a header and an entity. Code that has
// compared the result with a concrete type can therefore read gco_data[id].entity without another
// null or range check, as dimension_of and mark_edge_face_distance_dimension do.
int type_of(GCO_block_struct* block, int id) {
  const HEntity_definition* slot = slot_of(block, id);
  return slot && slot->header && slot->entity ? gco_dispatch_type(slot->header->entity_type)
                                              : GCO_UNKNOWN;
}

// The cast rests on the type test: a slot of another type, an empty slot or an id outside the
// block gives null, which callers report as "not a DIMENSION2".
DIMENSION2* dimension_of(GCO_block_struct* block, int id) {
  return type_of(block, id) == GCO_DIMENSION2 ? static_cast<DIMENSION2*>(block->gco_data[id].entity)
                                              : nullptr;
}

// Hands a list over to the caller: null and 0 when it is empty or cannot be
// allocated.
void hand_out(const std::vector<int>& ids, int** list, int* count) {
  *list = nullptr;
  *count = 0;
  // An empty list and a failed allocation look the same to the caller, null with count 0. The
  // count is set last, so it is above 0 only when the list is filled.
  if (ids.empty()) return;
  int* out = static_cast<int*>(gco_malloc(sizeof(int) * ids.size()));
  if (!out) return;
  std::copy(ids.begin(), ids.end(), out);
  *list = out;
  *count = static_cast<int>(ids.size());
}

// The first datum of the DIMENSION2 entities that the dimension's datums
// name whose id names an entity of `type`; -1 when there is none.
int first_through_datums(GCO_block_struct* block, const DIMENSION2* d, int type) {
  // The search goes one level deep: it reads the datums of the dimensions named here but does not
  // follow those further, so dimensions that name each other cannot make it loop. Ids of 0 or
  // below count as "no entity" although slot 0 exists.
  for (int i = 0; d->datum && i < d->ndatum; ++i) {
    if (!d->datum[i] || d->datum[i]->he_id <= 0) continue;
    const DIMENSION2* other = dimension_of(block, d->datum[i]->he_id);
    for (int k = 0; other && other->datum && k < other->ndatum; ++k) {
      // The first match in datum order ends the search, also when a later dimension holds another
      // entity of the same type.
      const Gco_dim_datum* datum = other->datum[k];
      if (datum && datum->he_id > 0 && type_of(block, datum->he_id) == type) return datum->he_id;
    }
  }
  return -1;
}

// Keeps only the face datums of the record.
void keep_face_datums(DIMENSION2* d) {
  // Compacts the array in place. kept never runs ahead of i, so no datum is overwritten before it
  // has been looked at. With types 9, 3, 9 and ids above 0, the second datum is freed, the third
  // moves to position 1 and ndatum becomes 2.
  int kept = 0;
  for (int i = 0; i < d->ndatum; ++i) {
    Gco_dim_datum* datum = d->datum[i];
    if (datum && datum->type == 9 && datum->he_id > 0) {
      d->datum[kept++] = datum;
    } else {
      gco_free(datum);
    }
  }
  // The positions behind the kept datums still hold pointers that were moved or freed. Clearing
  // them keeps a later release of the record from meeting the same datum twice.
  for (int i = kept; i < d->ndatum; ++i) d->datum[i] = nullptr;
  d->ndatum = kept;
}

// Releases a compartment made below (no score, a frame without graphics).
void release_compartment(Gco_dim2_stxt* piece) {
  if (!piece) return;
  // The characters go before the string record that points to them, and the piece itself goes
  // last. The members are tested because compartment also calls this on a half-built piece whose
  // characters or frame could not be allocated.
  if (piece->string) {
    gco_free(piece->string->gco_chars);
    gco_free(piece->string);
  }
  gco_free(piece->frame);
  gco_free(piece);
}

// A sub-text for one compartment of `first`: its position, character
// parameters and frame (a default frame when it has none).
Gco_dim2_stxt* compartment(const Gco_dim2_stxt& first, const int* chars, int nchars) {
  Gco_dim2_stxt* piece = create_dimension2_stxt(0);
  if (!piece) return nullptr;
  piece->string->gco_chars = static_cast<int*>(gco_malloc(sizeof(int) * nchars));
  piece->frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
  if (!piece->string->gco_chars || !piece->frame) {
    release_compartment(piece);
    return nullptr;
  }
  // The characters are copied, so the piece does not depend on the old sub-text, which
  // fit_text_lines releases once all pieces exist.
  std::copy(chars, chars + nchars, piece->string->gco_chars);
  piece->string->nchars = nchars;
  piece->origin_in_use = first.origin_in_use;
  piece->origin = first.origin;
  piece->radius = first.radius;
  piece->params = first.params;
  Gco_dim2_frame& frame = *piece->frame;
  if (first.frame) {
    // The struct copy takes over the graphics pointer of the old frame as well. The two
    // assignments after this branch clear it, otherwise several frames would point to the same
    // graphics, which the old sub-text still holds.
    frame = *first.frame;
  } else {
    frame.type = 0;
    frame.length = frame.height = frame.end_size = -1.0;
    frame.colour = frame.int_colour = first.params.colour;
    frame.line_font = frame.line_density = 1;
    frame.line_width = 0.0;
  }
  frame.ngraphics = 0;
  frame.graphics = nullptr;
  return piece;
}

// The material-condition code of a frame compartment: 5101, 5102 or 5103
// for the last of the character codes 167, 168 and 169 it holds, else 5100.
int material_condition(const Gco_char_string* string) {
  // The loop runs to the end without a break, so a later code replaces an earlier one: the codes
  // 167, 65, 169 give 5103. A null string or one without characters gives 5100.
  int code = 5100;
  for (int i = 0; string && string->gco_chars && i < string->nchars; ++i) {
    if (string->gco_chars[i] == 167) code = 5101;
    if (string->gco_chars[i] == 168) code = 5102;
    if (string->gco_chars[i] == 169) code = 5103;
  }
  return code;
}

// The first sub-text of a text block, or null.
const Gco_dim2_stxt* first_stxt(const Gco_char_block2* text) {
  // The result can also be null when the block has sub-texts but its first entry is empty, so
  // callers must test it even after checking nstxt.
  return text && text->nstxt > 0 && text->stxt ? text->stxt[0] : nullptr;
}

// Whether the first sub-text of a text block has a frame of type 20 (a row
// of a feature control frame that may run over several blocks).
bool starts_row_frame(const Gco_char_block2* text) {
  const Gco_dim2_stxt* first = first_stxt(text);
  return first && first->frame && first->frame->type == 20;
}

// The text block of number n (from 1), or null.
const Gco_char_block2* text_block(const DIMENSION2* d, int n) {
  // Turns a number counted from 1 into an array position. Numbers outside 1 .. ntext and empty
  // entries both give null, so callers cannot tell the two apart from the result.
  return d->text && n >= 1 && n <= d->ntext ? d->text[n - 1] : nullptr;
}

}  // namespace

int get_dim2_datum_ids(GCO_block_struct* block, int id, int** list, int* count, int* flag) {
  if (!list || !count || !flag) return 0;
  *list = nullptr;
  *count = 0;
  *flag = 0;
  const HEntity_definition* slot = slot_of(block, id);
  if (!slot) return 0;
  std::vector<int> ids;
  const RELATIONS* relations = slot->relations;
  // The whole list is read even after a 1022 relation is found, because the 1025 flag may stand
  // anywhere in it. The flag is independent of which rule later supplies the ids.
  for (int i = 0; relations && relations->items && i < relations->count; ++i) {
    if (relations->items[i].code == 1022) ids.push_back(relations->items[i].id);
    if (relations->items[i].code == 1025) *flag = 1;
  }
  DIMENSION2* d = dimension_of(block, id);
  // The datums are consulted only when no 1022 relation was found. With such a relation the record
  // is left exactly as it was.
  if (ids.empty() && d && d->datum) {
    for (int i = 0; i < d->ndatum; ++i)
      if (d->datum[i] && d->datum[i]->type == 9 && d->datum[i]->he_id > 0)
        ids.push_back(d->datum[i]->he_id);
    // The record is trimmed only after at least one face datum was found. Without this test a
    // dimension that has none would lose all its datums, and the rules below would have nothing to
    // read.
    if (!ids.empty()) keep_face_datums(d);
    // One full pass per type, so a FACE anywhere among the named dimensions wins over an EDGE that
    // stands earlier. At most one id comes out of this rule.
    for (int type : {GCO_FACE, GCO_EDGE}) {
      if (!ids.empty()) break;
      const int found = first_through_datums(block, d, type);
      if (found > 0) ids.push_back(found);
    }
    // Unlike the search through other dimensions, this rule and the next collect every matching
    // datum of the dimension itself, in datum order.
    if (ids.empty()) {
      for (int i = 0; i < d->ndatum; ++i)
        if (d->datum[i] && d->datum[i]->he_id > 0 && type_of(block, d->datum[i]->he_id) == GCO_EDGE)
          ids.push_back(d->datum[i]->he_id);
    }
    if (ids.empty()) {
      for (int i = 0; i < d->ndatum; ++i) {
        if (!d->datum[i] || d->datum[i]->he_id <= 0) continue;
        const int type = type_of(block, d->datum[i]->he_id);
        if (type == GCO_POINT || type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE)
          ids.push_back(d->datum[i]->he_id);
      }
    }
  }
  hand_out(ids, list, count);
  return 0;
}

int get_dim2_datum_refs(GCO_block_struct* block, int id, const int* segment, int* primary,
                        int* secondary, int* tertiary) {
  // The outputs are put in an array so that the n-th reference found can be stored by position.
  // They are set to -1 before any check, so early returns also leave defined values. Each of the
  // three pointers may be null.
  int* refs[3] = {primary, secondary, tertiary};
  for (int* r : refs)
    if (r) *r = -1;
  const HEntity_definition* slot = slot_of(block, id);
  if (!slot || !segment || !slot->relations || !slot->relations->items) return 0;
  const RELATIONS* relations = slot->relations;
  // Segments are counted by the separators passed. With the codes 1023 (id 7), 1024, 1023 (id 9),
  // 1023 (id 4) and *segment 2, the separator raises current to 2, and the result is primary 9,
  // secondary 4, tertiary -1. A segment number below 1 stops the loop at once and leaves all three
  // at -1.
  int current = 1;
  int found = 0;
  for (int i = 0; i < relations->count && current <= *segment; ++i) {
    const RELATION_ITEM& item = relations->items[i];
    if (item.code == 1024) {
      ++current;
      continue;
    }
    if (current == *segment && item.code == 1023 && found < 3) {
      if (refs[found]) *refs[found] = item.id;
      // Counted even when the caller passed null for this position; otherwise the next reference
      // would slide into the wrong output.
      ++found;
    }
  }
  return 0;
}

int get_dim2_gdt_tolerance(GCO_block_struct* block, int id, int segment, int text, double* value,
                           int* material) {
  const DIMENSION2* d = dimension_of(block, id);
  if (!d || d->dim_type != 10) return -1;
  // Neither output is written on an error return. Beyond this point the call succeeds: a text
  // number that names no block still delivers the value, with the material code 5100.
  if (segment < 1 || d->nvals < segment || !d->value) return -2;
  if (value) *value = d->value[segment - 1];
  int code = 5100;
  auto text_at = [&](int t) -> const Gco_char_block2* {
    return d->text && t >= 1 && t <= d->ntext ? d->text[t - 1] : nullptr;
  };
  auto string_of = [](const Gco_char_block2* t, int s) -> const Gco_char_string* {
    return t && t->stxt && s < t->nstxt && t->stxt[s] ? t->stxt[s]->string : nullptr;
  };
  const Gco_char_block2* here = text_at(text);
  const Gco_char_string* examined = nullptr;
  // With several compartments the second one is examined. With one, that compartment is examined
  // itself, unless it holds a single character and a next text block exists; then the first
  // sub-text of that next block is used, and 5100 results if it has no string.
  if (here && here->nstxt >= 2) {
    examined = string_of(here, 1);
  } else if (here && here->nstxt == 1) {
    examined = string_of(here, 0);
    // A symbol alone: the condition stands in the next text.
    if (examined && examined->nchars == 1 && text_at(text + 1))
      examined = string_of(text_at(text + 1), 0);
  }
  code = material_condition(examined);
  if (material) *material = code;
  return 0;
}

int get_dim2_first_value(GCO_block_struct* block, int id, double* value, double* upper,
                         double* lower) {
  const DIMENSION2* d = dimension_of(block, id);
  if (!d) return -1;
  // All three arrays must be present, so a dimension that has a value but lacks one of its
  // tolerance arrays also gives -2, with no output written.
  if (d->nvals <= 0 || !d->value || !d->upper_tol_value || !d->lower_tol_value) return -2;
  if (value) *value = d->value[0];
  if (upper) *upper = d->upper_tol_value[0];
  if (lower) *lower = d->lower_tol_value[0];
  return 0;
}

int get_dim2_relation_ids(GCO_block_struct* block, int id, int** list, int* count) {
  if (!list || !count) return 0;
  std::vector<int> ids;
  const HEntity_definition* slot = slot_of(block, id);
  const RELATIONS* relations = slot ? slot->relations : nullptr;
  for (int i = 0; relations && relations->items && i < relations->count; ++i)
    if (relations->items[i].code == 1026) ids.push_back(relations->items[i].id);
  hand_out(ids, list, count);
  return 0;
}

int fit_text_lines(GCO_block_struct* block, int id, int text) {
  DIMENSION2* d = dimension_of(block, id);
  if (!d) return -1;
  print_dimension2(d);
  log_info("ntext %d frame %d\n", d->ntext, text);
  if (text < 1 || text > d->ntext || !d->text) return -5;
  Gco_char_block2* t = d->text[text - 1];
  if (!t || t->nstxt != 1 || !t->stxt || !t->stxt[0]) return 0;
  const Gco_dim2_stxt& first = *t->stxt[0];
  const Gco_char_string* string = first.string;
  if (!string || !string->gco_chars) return 0;
  const int* chars = string->gco_chars;
  const int n = string->nchars;
  // Counts the single codes, not the runs, so this number can exceed the number of cuts: two
  // neighbouring 200s count as 2 but separate only two pieces. It serves the log and the early
  // exit.
  const int boundaries = static_cast<int>(std::count(chars, chars + n, 200));
  log_info("ndiv %d\n", boundaries);
  if (boundaries == 0) return 0;

  // Pieces: [start, end) before each run of code 200, and what follows the
  // last run; a run that opens the string belongs to the first piece.
  std::vector<std::pair<int, int>> pieces;
  // start stays 0 while i skips an opening run, so those codes remain in the first piece. For the
  // characters 200, 65, 200, 200, 66, 32 the pieces are [0, 2) and [4, 6), and the second is then
  // trimmed to [4, 5).
  int start = 0;
  int i = 0;
  while (i < n && chars[i] == 200) ++i;
  while (i < n) {
    if (chars[i] != 200) {
      ++i;
      continue;
    }
    pieces.push_back({start, i});
    while (i < n && chars[i] == 200) ++i;
    start = i;
  }
  // A string that ends in a run adds nothing here, because start then equals n. The characters 65,
  // 200 thus give one piece, and the text is left alone. A string made of 200s alone also gives
  // one piece, the whole string.
  if (start < n) pieces.push_back({start, n});
  for (auto& [a, b] : pieces)
    while (b - a > 1 && chars[b - 1] == 32) --b;  // at least one character stays
  const int count = static_cast<int>(pieces.size());
  for (int k = 0; k < count; ++k)
    log_info(k + 1 < count ? "istxt %d nchars %d\n" : "final istxt %d nchars %d\n", k,
             pieces[k].second - pieces[k].first);
  if (count >= 2) {
    // The old sub-text goes through the record's own text release.
    Gco_char_block2* old = create_dimension2_text(0);
    auto** made = static_cast<Gco_dim2_stxt**>(gco_calloc(count, sizeof(Gco_dim2_stxt*)));
    // Everything that can fail is done before the text is touched. The new sub-texts are built
    // beside the old one, and first and chars still point into the old one, so it must outlive
    // this loop.
    bool failed = !made || !old;
    for (int k = 0; !failed && k < count; ++k) {
      made[k] = compartment(first, chars + pieces[k].first, pieces[k].second - pieces[k].first);
      failed = !made[k];
    }
    if (failed) {
      // gco_calloc has nulled the array, so entries that were not reached are null and are skipped
      // by release_compartment.
      for (int k = 0; made && k < count; ++k) release_compartment(made[k]);
      gco_free(made);
      if (old) free_dimension2_text(&old);
      return -1;
    }
    // The temporary block takes over the old array and its sub-text, and releasing it frees both.
    // t must receive the new array right after, since its stxt points to freed memory until then.
    old->stxt = t->stxt;
    old->nstxt = 1;
    free_dimension2_text(&old);
    t->stxt = made;
    t->nstxt = count;
  }
  print_dimension2(d);
  return 0;
}

int get_dim2_total_graphics_length(GCO_block_struct* block, int id, double* length,
                                   double centre[3]) {
  const DIMENSION2* d = dimension_of(block, id);
  if (!d) {
    log_error("ERROR: Gco id %d is not a dim2 (get_dim2_total_graphics_length)\n", id);
    return -1;
  }
  // A dimension without graphics sets the length to 0 but leaves centre unwritten, as does the
  // case of an entity that is not a DIMENSION2. Callers may use centre only after a return of 0.
  if (d->ngraphics <= 0 || !d->graphics) {
    if (length) *length = 0.0;
    log_info("INFO : No graphics for dim %d (he_id=%d)\n", id, block->gco_data[id].he_id);
    return -1;
  }
  double total = 0.0;
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < d->ngraphics; ++i) {
    const Gco_dim_graphics* item = d->graphics[i];
    if (!item) continue;
    const int form = item->sub_type;
    if (form >= 2 && form <= 4) {
      log_error("ERROR: Unsupported dim2 (%d) PMI graphics type %d (type=%d)\n", id, i, form);
      continue;
    }
    if (form != 0 && form != 1) {
      log_error("ERROR: Unknown dim2 (%d) graphics type %d (type=%d)\n", id, i, form);
      continue;
    }
    // The item as a curve entity of its own.
    ENTITY_HEADER header{};
    // A slot on the stack stands in for a block entry, so that the curve functions can measure a
    // drawing item that has no entity of its own. It borrows header, and its curve entity must be
    // freed within the same pass.
    HEntity_definition curve{0, -1, &header, nullptr, nullptr, nullptr};
    if (form == 0) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      const double ends[6] = {l.start.x, l.start.y, 0.0, l.end.x, l.end.y, 0.0};
      header.entity_type = GCO_STRING;
      curve.entity = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
    } else {
      const Gco_arc2d& a = item->dim_graphics.dim_arc;
      const double vertex[3] = {a.origin.x, a.origin.y, 0.0};
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      header.entity_type = GCO_CONIC;
      curve.entity =
          create_conic(CONIC_MODE_ARC, vertex, a.radius, a.start_angle, a.end_angle, identity);
    }
    double piece = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
    // The tests run left to right: a curve that could not be made is not measured, and the
    // centroid is asked for only after the length succeeded.
    const bool measured = curve.entity && curve_length(&curve, 0, &piece) == 0 &&
                          curve_centroid(&curve, 0, point) == 0;
    // The curve is released before the result is judged, so the path that skips a failed item
    // leaves nothing behind.
    if (form == 0) {
      STRING* s = static_cast<STRING*>(curve.entity);
      if (s) free_string(&s);
    } else {
      CONIC* c = static_cast<CONIC*>(curve.entity);
      if (c) free_conic(&c);
    }
    if (!measured) {
      log_error(form == 0 ? "ERROR finding dim2 (%d) graphics line length %d\n"
                          : "ERROR finding dim2 (%d) graphics arc length %d\n",
                id, i);
      continue;
    }
    total += piece;
    // Each centre counts by its curve's length. A line of length 2 centred at x = 1 and one of
    // length 6 centred at x = 5 give (2 + 30) / 8 = 4.
    for (int k = 0; k < 3; ++k) sum[k] += piece * point[k];
  }
  double result[3] = {0.0, 0.0, 0.0};
  // Guards the division when no item could be measured or all lengths are 0; the centre then stays
  // at (0, 0).
  if (total > 0.0) {
    result[0] = sum[0] / total;
    result[1] = sum[1] / total;
  }
  // Into the plane of the first text.
  const Gco_char_block2* text = d->text && d->ntext > 0 ? d->text[0] : nullptr;
  if (text) {
    // z is set before the multiplication, so it is turned together with x and y. The text's origin
    // x and y are not used.
    result[2] = text->origin.z;
    mat3_mul_point(&text->orient[0][0], result, result);
  }
  log_debug("INFO : Cum_len = %f, C of G = (%f %f %f)\n", total, result[0], result[1], result[2]);
  if (length) *length = total;
  if (centre) std::copy(result, result + 3, centre);
  return 0;
}

int get_face_domain_box(FACE* face, int domain, double box[4]) {
  if (!face || !box || domain < 0 || domain >= face->ndom || !face->nedges || !face->edgecurve)
    return -1;
  // The edge curves of all domains lie one after another in edgecurve. With nedges 4, 3 and domain
  // 1, first is 4 and the loop below covers the entries 4 to 6.
  int first = 0;
  for (int k = 0; k < domain; ++k) first += face->nedges[k];
  const int uses = face->nedges[domain];
  bool opened = false;
  // The first point sets both corners, so no artificial start values can enter the box. opened
  // also tells at the end whether a point was seen; if not, box is left unwritten.
  auto widen = [&](double u, double v) {
    if (!opened) {
      box[0] = box[2] = u;
      box[1] = box[3] = v;
      opened = true;
      return;
    }
    box[0] = std::min(box[0], u);
    box[1] = std::min(box[1], v);
    box[2] = std::max(box[2], u);
    box[3] = std::max(box[3], v);
  };
  for (int e = first; e < first + uses; ++e) {
    PCURVE* curve = face->edgecurve[e];
    if (!curve || !curve->poles || curve->npoints < 1) continue;
    if (!opened)
      widen(curve->poles[0][0] + curve->origin[0], curve->poles[0][1] + curve->origin[1]);
    // The poles of a rational curve are not used as its bounds, so eleven points on the curve
    // stand for it. When the evaluation fails, the curve adds nothing, except that the first
    // usable curve has already opened the box with its first pole.
    if (curve->rational == 1) {
      double params[11], points[33];
      for (int k = 0; k < 11; ++k) params[k] = k / 10.0;
      if (eval_pcurve(curve, 11, params, 1, points) != 0) continue;
      for (int k = 0; k < 11; ++k) widen(points[3 * k], points[3 * k + 1]);
    } else {
      for (int k = 0; k < curve->npoints; ++k)
        widen(curve->poles[k][0] + curve->origin[0], curve->poles[k][1] + curve->origin[1]);
    }
  }
  return opened ? 0 : -1;
}

int gdt_frame_modifier(GCO_block_struct* block, int id, int frame, int selector) {
  const DIMENSION2* d = dimension_of(block, id);
  if (!d || d->dim_type != 10) return -1;
  // Frames count from 1; a number outside 1 .. ntext names no frame.
  const Gco_char_block2* text = text_block(d, frame);
  if (!text) return -2;
  // Array positions, from 0. In a frame with three sub-texts, selector 5203 gives index 3, which
  // fails the test below and returns -3; an unknown selector reads the first compartment.
  const int index = selector == 5201 ? 1 : selector == 5202 ? 2 : selector == 5203 ? 3 : 0;
  if (index >= text->nstxt || !text->stxt || !text->stxt[index]) return -3;
  return material_condition(text->stxt[index]->string);
}

int related_ids_by_code(GCO_block_struct* block, int id, int** ids, int* count) {
  if (!ids || !count) return 0;
  *ids = nullptr;
  *count = 0;
  const HEntity_definition* slot = slot_of(block, id);
  const RELATIONS* relations = slot ? slot->relations : nullptr;
  std::vector<int> found;
  for (int i = 0; relations && relations->items && i < relations->count; ++i)
    if (relations->items[i].code == 1027) found.push_back(relations->items[i].id);
  hand_out(found, ids, count);
  return 0;
}

int gdt_frame_characteristic(GCO_block_struct* block, int id, int row) {
  // Pairs of character code and characteristic code: a row whose first character is 152 gives
  // 5006. The table is searched from the front, and a character that is not in it gives -4.
  static const int table[][2] = {
      {151, 5012}, {152, 5006}, {153, 5003}, {154, 5005}, {155, 5010}, {156, 5011},
      {157, 5001}, {158, 5008}, {159, 5007}, {160, 5009}, {161, 5004}, {162, 5013},
      {163, 5002}, {164, 5014}, {131, 5020}, {145, 5021}, {82, 5022},  {146, 5023}};
  const DIMENSION2* d = dimension_of(block, id);
  if (!d) return -1;
  for (;;) {
    if (d->dim_type != 10 && d->dim_type != 0 && d->dim_type != 1) return -1;
    if (d->ntext <= 0 || !d->text) return -2;
    // Handles rows that share one block. With ntext 1, row 2 and a type-20 sub-text in the first
    // block whose nline is 2, row becomes 1. If no sub-text carries the number, row stays too
    // large and gives -5 below.
    if (row > d->ntext && starts_row_frame(text_block(d, 1))) {
      const Gco_char_block2* first = text_block(d, 1);
      for (int s = 0; s < first->nstxt; ++s) {
        const Gco_dim2_stxt* sub = first->stxt[s];
        if (sub && sub->frame && sub->frame->type == 20 && sub->nline == row) {
          row = 1;
          break;
        }
      }
    }
    // Rows count from 1; a number outside 1 .. ntext names no row.
    if (row > d->ntext || row < 1) return -5;
    const Gco_char_block2* here = text_block(d, row);
    const Gco_dim2_stxt* sub = first_stxt(here);
    if (!sub) return -2;
    // Steps back one block at a time until the block before it does not start with a type-20 frame
    // or block 1 is reached. With three such blocks, row 3 is read from block 1. Each pass lowers
    // row, so the loop ends.
    if (row > 1 && starts_row_frame(here) && starts_row_frame(text_block(d, row - 1))) {
      --row;
      continue;
    }
    const Gco_char_string* string = sub->string;
    if (!string || !string->gco_chars || string->nchars < 1) return -4;
    for (const auto& entry : table)
      if (entry[0] == string->gco_chars[0]) return entry[1];
    return -4;
  }
}

int mark_edge_face_distance_dimension(GCO_block_struct* block, int id) {
  DIMENSION2* d = dimension_of(block, id);
  if (!d || d->dim_type != 0 || d->sub_type == 3 || d->ndatum != 2 || !d->datum ||
      !d->datum[0] || !d->datum[1]) {
    return 0;
  }
  // The edge must also say which end is meant, so a dim_point of 0 or below rules it out. The type
  // test checks the id too, which is why the entities can be read from the block directly further
  // down.
  auto is_edge = [&](const Gco_dim_datum* datum) {
    return type_of(block, datum->he_id) == GCO_EDGE && datum->dim_point > 0;
  };
  auto is_face = [&](const Gco_dim_datum* datum) {
    return type_of(block, datum->he_id) == GCO_FACE;
  };
  int edge_at = -1;
  if (is_edge(d->datum[0]) && is_face(d->datum[1])) edge_at = 0;
  else if (is_edge(d->datum[1]) && is_face(d->datum[0])) edge_at = 1;
  if (edge_at < 0) return 0;
  const Gco_dim_datum& edge_datum = *d->datum[edge_at];
  const Gco_dim_datum& face_datum = *d->datum[1 - edge_at];
  const auto* edge = static_cast<const EDGE*>(block->gco_data[edge_datum.he_id].entity);
  const auto* face = static_cast<const FACE*>(block->gco_data[face_datum.he_id].entity);
  double ends[6];
  if (eval_gco_curve_ends(block, edge->curvid, ends) != 0) return 0;
  // dim_point is above 0 here, so 1 picks the first three numbers and any other value the last
  // three.
  const double* end = edge_datum.dim_point == 1 ? ends : ends + 3;
  double eval[9], uv[2] = {0, 0};
  if (surface_point_to_uv(end, block, face->surfid, 0.01, 0, 1, eval, uv) != 0) return 0;
  const double gap[3] = {eval[0] - end[0], eval[1] - end[1], eval[2] - end[2]};
  const double distance = vector_length(gap);
  // The comparison is negated so that a distance that is not a number also counts as no match.
  // With a value of 10, a measured 10.0004 is accepted and 10.002 is not.
  if (d->nvals < 1 || !d->value || !(std::fabs(distance - d->value[0]) < 0.001)) return 0;
  d->sub_type = 3;
  // The contents are exchanged, not the pointers, so each record stays in its place in the array.
  // When the face already stood first, nothing is moved. A second call stops at the sub_type test,
  // so the order is not changed again.
  if (edge_at == 0) std::swap(*d->datum[0], *d->datum[1]);
  return 0;
}

int remove_dimension2_text(DIMENSION2* dimension, int index) {
  // An index outside the blocks names no text: nothing is freed or moved.
  if (!dimension || !dimension->text || index < 0 || index >= dimension->ntext) return -1;
  free_dimension2_text(&dimension->text[index]);
  // The array keeps its allocated size; the blocks move down by one. With three texts and index 0,
  // the second and third move to 0 and 1, and position 2 is cleared so that no block is referred
  // to twice.
  for (int i = index; i + 1 < dimension->ntext; ++i) dimension->text[i] = dimension->text[i + 1];
  dimension->text[dimension->ntext - 1] = nullptr;
  --dimension->ntext;
  return 0;
}

int model_point_to_view(const HEntity_definition* slots, int count, int number, double point[3]) {
  if (!slots || count <= 0 || !point) return -1;
  for (int i = 0; i < count; ++i) {
    const HEntity_definition& slot = slots[i];
    if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != GCO_VIEW)
      continue;
    const auto* view = static_cast<const VIEW*>(slot.entity);
    if (view->number != number) continue;
    // The turned point goes to a separate array first. point is changed only for a matching view,
    // so the caller keeps its input when -1 is returned.
    double r[3];
    mat3_mul_point(&view->model_to_draw[0][0], point, r);
    point[0] = view->model_origin.x + view->scale.x * r[0];
    point[1] = view->model_origin.y + view->scale.x * r[1];
    point[2] = r[2];
    return 0;
  }
  return -1;
}
