// PMI attributes and the GD&T records of the NX read leg.
#include "pmi/prep/gdt_records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "model_ops/dimension_queries.h"
#include "pmi/prep/gdt_symbols.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

constexpr unsigned char DIAMETER_SIGN = 131;
constexpr unsigned char SQUARE_SIGN = 150;

HEntity_definition* entity_slot(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->header->entity_type != 0 ? slot : nullptr;
}

DIMENSION2* dimension_of(GCO_block_struct* block, int id) {
  HEntity_definition* slot = entity_slot(block, id);
  if (!slot || slot->header->entity_type != GCO_DIMENSION2 || !slot->entity) return nullptr;
  return static_cast<DIMENSION2*>(slot->entity);
}

// The slot at *next, the block grown when it is full.
HEntity_definition* next_slot(GCO_block_struct* block, const int* next) {
  if (!block || !next || *next < 0) return nullptr;
  if (!reserve_gco_slots(block, *next, 1)) return nullptr;
  return &block->gco_data[*next];
}

void count_in(GCO_block_struct* block, int next) {
  if (block->num_ents < next) block->num_ents = next;
}

// Empties a slot a builder filled: its record (of the header's type, a
// DIMENSION2 when it has none), header, relations and attributes.
void empty_slot(HEntity_definition& slot, int type) {
  if (slot.entity) {
    if (type == GCO_POINT) {
      auto* point = static_cast<POINT*>(slot.entity);
      free_point(&point);
    } else {
      auto* dimension = static_cast<DIMENSION2*>(slot.entity);
      free_dimension2(&dimension);
    }
    slot.entity = nullptr;
  }
  if (slot.header) free_entity_header(&slot.header);
  if (slot.relations) free_relations(&slot.relations);
  if (slot.attributes) free_attributes(&slot.attributes);
  slot.he_id = -1;
  slot.tg_id = -1;
}

ENTITY_HEADER* dimension_header() {
  return create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
}

// A sub-text holding the characters (signed bytes, as a C text holds them)
// followed by 0.
Gco_dim2_stxt* text_stxt(const char* characters) {
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  if (!stxt) return nullptr;
  const int n = static_cast<int>(std::strlen(characters));
  stxt->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
  if (!stxt->string->gco_chars) {
    free_dimension2_stxt(&stxt);
    return nullptr;
  }
  for (int i = 0; i < n; ++i)
    stxt->string->gco_chars[i] = static_cast<int>(static_cast<signed char>(characters[i]));
  stxt->string->nchars = n;
  return stxt;
}

// A sub-text holding one character code followed by 0.
Gco_dim2_stxt* code_stxt(int code) {
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  if (!stxt) return nullptr;
  stxt->string->gco_chars = static_cast<int*>(gco_calloc(2, sizeof(int)));
  if (!stxt->string->gco_chars) {
    free_dimension2_stxt(&stxt);
    return nullptr;
  }
  stxt->string->gco_chars[0] = code;
  stxt->string->nchars = 1;
  return stxt;
}

// A text of `nstxt` empty sub-text places (text_type 0, one line).
Gco_char_block2* new_text(int nstxt) {
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text) return nullptr;
  text->text_type = 0;
  text->nlines = 1;
  if (nstxt > 0) {
    text->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(static_cast<std::size_t>(nstxt), sizeof(Gco_dim2_stxt*)));
    if (!text->stxt) {
      free_dimension2_text(&text);
      return nullptr;
    }
  }
  return text;
}

// Adds the text as the record's only text (ntext 1).
bool set_only_text(DIMENSION2* dim, Gco_char_block2* text) {
  dim->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  if (!dim->text) return false;
  dim->text[0] = text;
  dim->ntext = 1;
  return true;
}

// The label as the dimension's only text: one sub-text on line 1,
// relative, of inter-character spacing 1.25.  A text array without
// counted texts is replaced.  False (the record unchanged) when memory
// runs out.
bool give_label_text(DIMENSION2* dim, const char* label) {
  Gco_char_block2* text = new_text(1);
  Gco_dim2_stxt* stxt = text ? text_stxt(label) : nullptr;
  if (!stxt) {
    if (text) free_dimension2_text(&text);
    return false;
  }
  text->nstxt = 1;
  text->stxt[0] = stxt;
  stxt->nline = 1;
  stxt->origin_in_use = 0;
  stxt->origin = {0.0, 0.0};
  stxt->params.inter_char_spacing = 1.25;
  Gco_char_block2** old = dim->text;
  if (!set_only_text(dim, text)) {
    dim->text = old;
    free_dimension2_text(&text);
    return false;
  }
  gco_free(old);
  log_debug("DEBUG - Written Datum %c to GCO Chars\n", label[0]);
  return true;
}

// n zero doubles, or null.
double* zeros(int n) {
  return static_cast<double*>(gco_calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(double)));
}

// The value arrays of a dimension made to hold `n` values: new arrays with
// the old values where there were any.  False (nothing changed) when
// memory runs out.
bool size_values(DIMENSION2* dim, int n) {
  double* arrays[3] = {zeros(n), zeros(n), zeros(n)};
  double** fields[3] = {&dim->value, &dim->lower_tol_value, &dim->upper_tol_value};
  if (!arrays[0] || !arrays[1] || !arrays[2]) {
    for (double* a : arrays) gco_free(a);
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; *fields[k] && i < dim->nvals && i < n; ++i) arrays[k][i] = (*fields[k])[i];
    gco_free(*fields[k]);
    *fields[k] = arrays[k];
  }
  return true;
}

// The sizes of a circle or rectangle target as its two values.
bool set_target_sizes(DIMENSION2* dim, int kind, double size1, double size2) {
  if (kind != DATUM_TARGET_CIRCLE && kind != DATUM_TARGET_RECTANGLE) return true;
  if (dim->nvals < 2 && !size_values(dim, 2)) return false;
  if (!dim->value || !dim->lower_tol_value || !dim->upper_tol_value) {
    if (!size_values(dim, 2)) return false;
  }
  dim->nvals = 2;
  dim->value_factor = 1.0;
  dim->value[0] = size1;
  dim->value[1] = size2;
  return true;
}

// Appends relation items to the slot's record (made when missing).
bool append_relations(HEntity_definition& slot, const std::vector<RELATION_ITEM>& items) {
  if (items.empty()) return true;
  RELATIONS* given = create_relations(1701, static_cast<int>(items.size()), items.data());
  if (!given) return false;
  const bool made = given->count == static_cast<int>(items.size());
  const int before = slot.relations ? slot.relations->count : 0;
  if (made) modify_relations(&slot.relations, RELATIONS_APPEND, given);
  free_relations(&given);
  return made && slot.relations && slot.relations->count == before + static_cast<int>(items.size());
}

}  // namespace

int put_pmi_polyline_attrs(void* /*unused*/, GCO_block_struct* block, int id) {
  const DIMENSION2* dim = dimension_of(block, id);
  if (!dim || dim->ntext < 1) return -1;
  double length = 0.0, centre[3] = {0.0, 0.0, 0.0};
  if (get_dim2_total_graphics_length(block, id, &length, centre) != 0) return -1;
  HEntity_definition* slots = block->gco_data;
  ATTRIBUTE_ITEM* len_item = first_attribute_item(slots, id, PMI_POLYLINE_LEN_KEY);
  ATTRIBUTE_ITEM* cog_item = first_attribute_item(slots, id, PMI_POLYLINE_COG_KEY);
  int result = 0;
  if (len_item && len_item->value_type == 'd' && len_item->values && len_item->nvalues >= 1)
    len_item->values[0].d = length;
  else
    result = add_real_attribute_value(block, id, PMI_POLYLINE_LEN_KEY, "PMI_POLYLINE_LEN", length);
  // The first item may have moved when a row was added.
  cog_item = first_attribute_item(slots, id, PMI_POLYLINE_COG_KEY);
  if (cog_item && cog_item->value_type == 'd' && cog_item->values && cog_item->nvalues >= 3) {
    for (int i = 0; i < 3; ++i) cog_item->values[i].d = centre[i];
  } else {
    result = add_real_attribute(block, id, PMI_POLYLINE_COG_KEY, "PMI_POLYLINE_COG", 3, centre);
  }
  return result;
}

int put_dim_extents_attr(GCO_block_struct* block, int id, const double extents[8]) {
  HEntity_definition* slot = entity_slot(block, id);
  if (!slot || !extents) return -1;
  auto fail = [] {
    log_error(own_text, "Error: in malloc/realloc for VX_ATTR_DIM_EXTENTS attr\n");
    return -1;
  };
  if (!slot->attributes) {
    slot->attributes = create_attributes(0);
    if (!slot->attributes) return fail();
  }
  for (int row = 0; row < slot->attributes->count; ++row) {
    const ATTRIBUTE_ITEM& item = slot->attributes->items[row];
    if (item.code == DIM_EXTENTS_KEY && item.value_type == 'd')
      return set_attribute_values(block, id, row, 8, extents);
  }
  ATTRIBUTES* item = create_attributes(1902, 1, DIM_EXTENTS_KEY, 'k', "VX_ATTR_DIM_EXTENTS", 'd', 8, extents);
  if (!item || add_and_free_attributes(block->gco_data, id, item) != 0) return fail();
  return 0;
}

int set_pmi_unicode_attr(GCO_block_struct* block, int id, const char* text) {
  if (!entity_slot(block, id) || !text) return -1;
  if (char* old = get_text_attribute(block->gco_data, id, PMI_POLYLINE_UNICODE_KEY)) {
    log_info("INFO : Replacing unicode attr str '%s' with '%s'\n", old, text);
    gco_free(old);
    delete_attribute_key(block, id, PMI_POLYLINE_UNICODE_KEY);
  }
  return add_gco_text_attribute(block->gco_data, id, PMI_POLYLINE_UNICODE_KEY,
                                "PMI_POLYLINE_UNICODE", text);
}

int add_pmi_unicode_attr(GCO_block_struct* block, int id, const char* text) {
  if (!text || !*text || !entity_slot(block, id)) return -1;
  std::string joined;
  char* old = get_text_attribute(block->gco_data, id, PMI_POLYLINE_UNICODE_KEY);
  if (old) {
    log_debug("INFO : Appending to unicode attr str '%s'\n", old);
    joined = old;
    gco_free(old);
  }
  log_debug("INFO : adding '%s' to unicode atr str\n", text);
  joined += text;
  // The old item goes only once the joined one is in place.
  int before = -1, row = -1;
  while (find_attribute_key(block, id, PMI_POLYLINE_UNICODE_KEY, &row) == 0) before = row;
  const int result = add_gco_text_attribute(block->gco_data, id, PMI_POLYLINE_UNICODE_KEY,
                                            "PMI_POLYLINE_UNICODE", joined.c_str());
  if (result != 0) return result;
  for (int r = before; r >= 0; --r) {
    int key = 0, count = 0;
    char type = 0;
    if (get_attribute_info(block, id, r, &key, &type, &count) == 0 && key == PMI_POLYLINE_UNICODE_KEY)
      delete_attribute_row(block, id, r);
  }
  return 0;
}

int create_gdt_fcf_dim(GCO_block_struct* block, int* next, const int* faces, int nfaces,
                       int ntext, int marker) {
  if (nfaces < 0 || (nfaces > 0 && !faces) || ntext < 0) return -1;
  HEntity_definition* slot = next_slot(block, next);
  if (!slot || slot->entity || slot->header) return -1;
  const int id = *next;
  DIMENSION2* dim = create_dimension2(0);
  if (!dim) return -1;
  dim->dim_type = GDT_FCF_DIM_TYPE;
  dim->nvals = 0;
  dim->value_factor = 1.0;
  dim->ntext = 0;
  slot->entity = dim;
  slot->header = dimension_header();
  bool ok = slot->header != nullptr;
  if (ok && ntext > 0) {
    dim->text = static_cast<Gco_char_block2**>(gco_calloc(static_cast<std::size_t>(ntext), sizeof(Gco_char_block2*)));
    double** arrays[5] = {&dim->value, &dim->lower_tol_value, &dim->upper_tol_value,
                          &dim->dual_lower_tol_value, &dim->dual_upper_tol_value};
    ok = dim->text != nullptr;
    for (double** a : arrays)
      if (ok) ok = (*a = zeros(ntext)) != nullptr;
    // The entries stay empty until a text is put there and counted in:
    // a record freed before then holds nothing that ntext does not reach.
  }
  std::vector<RELATION_ITEM> items;
  if (marker) items.push_back({'k', GDT_MARKER_RELATION, 1});
  for (int f = 0; f < nfaces; ++f) items.push_back({'k', GDT_FACE_RELATION, faces[f]});
  if (ok) ok = append_relations(*slot, items);
  if (!ok) {
    empty_slot(*slot, GCO_DIMENSION2);
    return -1;
  }
  ++*next;
  count_in(block, *next);
  return id;
}

int add_gdt_directed_faces(GCO_block_struct* block, int id, int count, const int* faces) {
  HEntity_definition* slot = entity_slot(block, id);
  if (!slot || count < 0 || (count > 0 && !faces)) return -1;
  std::vector<RELATION_ITEM> items;
  for (int f = 0; f < count; ++f) items.push_back({'k', GDT_DIRECTED_RELATION, faces[f]});
  return append_relations(*slot, items) ? 0 : -1;
}

int put_gdt_size_tolerance(GCO_block_struct* block, int id, int symbol_code, double value,
                           double upper, double lower) {
  DIMENSION2* dim = dimension_of(block, id);
  if (!dim || !(dim->dim_type == GDT_FCF_DIM_TYPE || dim->dim_type <= 2)) {
    log_error("Error - GCO id %d is not a GDT Feature\n", id);
    return -1;
  }
  // A frame whose texts are entered already keeps its values too.
  if (dim->ntext > 0) {
    log_error(own_text, "Error - Size tolerance must be entered first\n");
    log_error(own_text, "        FCF info already entered\n");
    return -2;
  }
  Gco_dim2_stxt* stxt = code_stxt(gdt_code_to_gco_char(symbol_code));
  Gco_dim2_stxt** stxts = stxt ? static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*))) : nullptr;
  Gco_char_block2* made = nullptr;
  Gco_char_block2** text_array = nullptr;
  const bool have_text = dim->text && dim->text[0];
  if (!have_text) {
    made = new_text(0);
    if (!dim->text) text_array = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  }
  const bool need_values = dim->nvals < 1 || !dim->value || !dim->lower_tol_value || !dim->upper_tol_value;
  if (!stxts || (!have_text && (!made || (!dim->text && !text_array))) ||
      (need_values && !size_values(dim, 1))) {
    if (stxt) free_dimension2_stxt(&stxt);
    gco_free(stxts);
    if (made) free_dimension2_text(&made);
    gco_free(text_array);
    return -1;
  }
  dim->value[0] = value;
  dim->upper_tol_value[0] = upper;
  dim->lower_tol_value[0] = lower;
  dim->value_factor = 1.0;
  dim->nvals = 1;
  if (text_array) dim->text = text_array;
  if (made) dim->text[0] = made;
  Gco_char_block2* text = dim->text[0];
  if (text->stxt) {
    for (int i = 0; i < text->nstxt; ++i) free_dimension2_stxt(&text->stxt[i]);
    gco_free(text->stxt);
  }
  stxts[0] = stxt;
  text->stxt = stxts;
  text->nstxt = 1;
  for (int i = 0; i < 3; ++i) text->orient[i][i] = 1.0;
  dim->ntext = 1;
  return 0;
}

int add_gdt_frame_text(GCO_block_struct* block, int id, int characteristic, double value, int modifier) {
  DIMENSION2* dim = dimension_of(block, id);
  const int symbol = characteristic >= 5001 && characteristic <= 5014 ? gdt_code_to_gco_char(characteristic) : 0;
  if (!dim || dim->dim_type != GDT_FCF_DIM_TYPE || symbol <= 0) return -1;
  char tolerance[64];
  std::snprintf(tolerance, sizeof tolerance, "%g", value);
  std::string second = tolerance;
  const int material = modifier >= 5101 && modifier <= 5103 ? gdt_code_to_gco_char(modifier) : 0;
  Gco_char_block2* text = new_text(2);
  Gco_dim2_stxt* first = text ? code_stxt(symbol) : nullptr;
  Gco_dim2_stxt* rest = first ? text_stxt(second.c_str()) : nullptr;
  if (rest && material > 0) {
    int* chars = static_cast<int*>(gco_realloc(rest->string->gco_chars,
                                               static_cast<std::size_t>(rest->string->nchars + 2) * sizeof(int)));
    if (chars) {
      rest->string->gco_chars = chars;
      chars[rest->string->nchars++] = material;
      chars[rest->string->nchars] = 0;
    } else {
      free_dimension2_stxt(&rest);
    }
  }
  auto** texts = rest ? static_cast<Gco_char_block2**>(
                            gco_calloc(static_cast<std::size_t>(dim->ntext) + 1, sizeof(Gco_char_block2*)))
                      : nullptr;
  if (!texts) {
    if (first) free_dimension2_stxt(&first);
    if (rest) free_dimension2_stxt(&rest);
    if (text) free_dimension2_text(&text);
    return -1;
  }
  first->nline = rest->nline = 1;
  text->stxt[0] = first;
  text->stxt[1] = rest;
  text->nstxt = 2;
  for (int i = 0; i < 3; ++i) text->orient[i][i] = 1.0;
  for (int t = 0; t < dim->ntext; ++t) texts[t] = dim->text[t];
  texts[dim->ntext] = text;
  gco_free(dim->text);
  dim->text = texts;
  ++dim->ntext;
  return 0;
}

int create_datum_target_dim(GCO_block_struct* block, int* next, int kind, const char* label,
                            double size1, double size2, const double first[3],
                            const double second[3]) {
  const bool line = kind == DATUM_TARGET_LINE;
  if (!label || !first || (line && !second)) return -1;
  HEntity_definition* slot = next_slot(block, next);
  if (!slot) return -1;
  const int start = *next;
  const int id = start;
  const bool reused = slot->entity != nullptr;
  if (reused ? !slot->header || slot->header->entity_type != GCO_DIMENSION2 : slot->header != nullptr)
    return -1;
  const bool sized = kind == DATUM_TARGET_CIRCLE || kind == DATUM_TARGET_RECTANGLE;
  std::vector<int> points;
  auto fail = [&] {
    for (int p : points) empty_slot(block->gco_data[p], GCO_POINT);
    if (!reused) empty_slot(block->gco_data[id], GCO_DIMENSION2);
    *next = start;
    return -1;
  };
  ++*next;

  if (!reused) {
    DIMENSION2* dim = create_dimension2(0);
    if (!dim) return fail();
    slot->entity = dim;
    Gco_char_block2* text = new_text(sized ? 2 : 1);
    if (!text) return fail();
    if (!set_only_text(dim, text)) {
      free_dimension2_text(&text);
      return fail();
    }
    // The label on the first line, the sizes on the second.
    text->nstxt = sized ? 2 : 1;
    text->nlines = sized ? 2 : 1;
    if (!(text->stxt[0] = text_stxt(label))) return fail();
    text->stxt[0]->nline = 1;
    if (sized) {
      char symbol_text[96];
      if (kind == DATUM_TARGET_CIRCLE)
        std::snprintf(symbol_text, sizeof symbol_text, "%c %6.4f", static_cast<char>(DIAMETER_SIGN), size1);
      else if (size1 - size2 < 1e-6 && size2 - size1 < 1e-6)
        std::snprintf(symbol_text, sizeof symbol_text, "%c %6.4f", static_cast<char>(SQUARE_SIGN), size1);
      else
        std::snprintf(symbol_text, sizeof symbol_text, "%6.4f X %6.4f", size1, size2);
      if (!(text->stxt[1] = text_stxt(symbol_text))) return fail();
      text->stxt[1]->nline = 2;
    }
  }
  auto* dim = static_cast<DIMENSION2*>(slot->entity);
  if (!set_target_sizes(dim, kind, size1, size2)) return fail();

  // The target points, each a datum of the dimension.
  const int npoints = line ? 2 : 1;
  auto** datums = static_cast<Gco_dim_datum**>(gco_calloc(static_cast<std::size_t>(npoints), sizeof(Gco_dim_datum*)));
  if (!datums) return fail();
  bool ok = true;
  for (int k = 0; k < npoints && ok; ++k) {
    datums[k] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    HEntity_definition* point_slot = datums[k] ? next_slot(block, next) : nullptr;
    if (!point_slot || point_slot->entity || point_slot->header) {
      ok = false;
      break;
    }
    const double* xyz = k == 0 ? first : second;
    point_slot->entity = create_point(101, xyz);
    point_slot->header = create_entity_header(600, GCO_POINT, 1, 'm', 'y', 'y', 'g');
    points.push_back(*next);
    if (!point_slot->entity || !point_slot->header) {
      ok = false;
      break;
    }
    point_slot->he_id = -2;
    point_slot->tg_id = -1;
    *datums[k] = {*next, 0, 2, -1};
    ++*next;
  }
  slot = &block->gco_data[id];  // the slots may have moved as the block grew
  if (!ok) {
    for (int k = 0; k < npoints; ++k) gco_free(datums[k]);
    gco_free(datums);
    return fail();
  }
  if (dim->datum) {
    for (int k = 0; k < dim->ndatum; ++k) gco_free(dim->datum[k]);
    gco_free(dim->datum);
  }
  dim->datum = datums;
  dim->ndatum = npoints;
  dim->dim_type = DATUM_TARGET_DIM_TYPE;
  dim->sub_type = kind;
  if (!slot->header && !(slot->header = dimension_header())) return fail();
  count_in(block, *next);
  if (add_tag_attribute(block->gco_data, id, label) == -1) return fail();
  return id;
}

int create_datum_feature_dim(GCO_block_struct* block, int* next, const int* faces, int nfaces,
                             const char* label, int ntargets, const int* targets) {
  if (!label || nfaces < 0 || (nfaces > 0 && !faces) || ntargets < 0 || (ntargets > 0 && !targets))
    return -1;
  HEntity_definition* slot = next_slot(block, next);
  if (!slot) return -1;
  const int id = *next;
  const bool reused = slot->entity != nullptr;
  if (reused ? !slot->header || slot->header->entity_type != GCO_DIMENSION2 : slot->header != nullptr)
    return -1;
  auto fail = [&] {
    if (!reused) empty_slot(block->gco_data[id], GCO_DIMENSION2);
    return -1;
  };
  if (reused) {
    auto* dim = static_cast<DIMENSION2*>(slot->entity);
    if (dim->appearance) {
      gco_free(dim->appearance->first_value);
      gco_free(dim->appearance->dual_value);
      gco_free_and_null(dim->appearance);
    }
    dim->dim_type = DATUM_FEATURE_DIM_TYPE;
    // A display record without texts would leave the datum without its
    // label: it gets the label text a new datum feature has.
    if (dim->ntext < 1 && !give_label_text(dim, label)) return fail();
  } else {
    DIMENSION2* dim = create_dimension2(0);
    if (!dim) return -1;
    slot->entity = dim;
    if (!give_label_text(dim, label)) return fail();
    if (!(slot->header = dimension_header())) return fail();
    dim->dim_type = DATUM_FEATURE_DIM_TYPE;
  }
  std::vector<RELATION_ITEM> items;
  std::string at_type;
  for (int f = 0; f < nfaces; ++f) {
    items.push_back({'k', GDT_FACE_RELATION, faces[f]});
    char piece[32];
    std::snprintf(piece, sizeof piece, f == 0 ? "FACE,%d" : ",FACE,%d", faces[f]);
    at_type += piece;
  }
  for (int t = 0; t < ntargets; ++t) items.push_back({'k', DATUM_TARGET_RELATION, targets[t]});
  if (!append_relations(*slot, items)) return fail();
  if (nfaces > 0 &&
      add_gco_text_attribute(block->gco_data, id, AT_TYPE_KEY, "AT-TYPE", at_type.c_str()) != 0)
    return fail();
  if (add_tag_attribute(block->gco_data, id, label) == -1) return fail();
  if (!slot->header && !(slot->header = dimension_header())) return fail();
  log_debug("DEBUG - Add DATUM to TAG Name %s\n", label);
  ++*next;
  count_in(block, *next);
  return id;
}

RELATIONS* modify_relations(RELATIONS** relations, int mode, const void* argument) {
  if (!relations) {
    print_gco_error(GCO_NULL_POINTER, "modify_relations");
    return nullptr;
  }
  auto append = [&](const RELATION_ITEM* items, int count) {
    const int before = *relations ? (*relations)->count : 0;
    if (before + count > INT16_MAX) {
      print_gco_error(GCO_BAD_MODIFY_ARGUMENT, "modify_relations");
      return;
    }
    if (!*relations) {
      RELATIONS* made = create_relations(1701, count, items);
      if (!made || made->count != count) {
        if (made) free_relations(&made);
        print_gco_error(GCO_NO_MEMORY, "modify_relations");
        return;
      }
      *relations = made;
      return;
    }
    auto* grown = static_cast<RELATION_ITEM*>(
        gco_realloc((*relations)->items, static_cast<std::size_t>(before + count) * sizeof(RELATION_ITEM)));
    if (!grown) {
      print_gco_error(GCO_NO_MEMORY, "modify_relations");
      return;
    }
    for (int i = 0; i < count; ++i) grown[before + i] = items[i];
    (*relations)->items = grown;
    (*relations)->count = static_cast<int16_t>(before + count);
  };
  switch (mode) {
    case RELATIONS_REPLACE: {
      auto* given = static_cast<RELATIONS*>(const_cast<void*>(argument));
      if (!given) break;
      RELATIONS* copy = copy_relations(&given);
      if (!copy) {
        print_gco_error(GCO_NO_MEMORY, "modify_relations");
        break;
      }
      if (*relations) free_relations(relations);
      *relations = copy;
      break;
    }
    case RELATIONS_APPEND: {
      const auto* given = static_cast<const RELATIONS*>(argument);
      if (!given || given->count < 0) {
        print_gco_error(GCO_BAD_OBJECT_TYPE, "modify_relations");
        break;
      }
      if (given->count == 0) break;
      if (!given->items) {
        print_gco_error(GCO_NULL_POINTER, "modify_relations");
        break;
      }
      append(given->items, given->count);
      break;
    }
    case RELATIONS_ADD_ITEM: {
      const auto* item = static_cast<const RELATION_ITEM*>(argument);
      if (!item) {
        print_gco_error(GCO_NULL_POINTER, "modify_relations");
        break;
      }
      append(item, 1);
      break;
    }
    default:
      print_gco_error(GCO_BAD_MODIFY_ARGUMENT, "modify_relations");
      break;
  }
  return *relations;
}

int check_malloc(const void* pointer, const char* routine) {
  if (pointer) return 0;
  log_screen(own_text, "*****************************************\n");
  log_screen(own_text, "* FATAL ERROR - Out of Memory in MALLOC *\n");
  log_screen(own_text, "*****************************************\n");
  log_error(own_text, " FATAL Error - Memory Allocation Error Encountered\n");
  log_error("             - in Routine %s\n", routine ? routine : "");
  return -1;
}
