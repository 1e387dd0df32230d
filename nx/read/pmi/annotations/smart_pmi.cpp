// Smart PMI objects and their product attributes (smart_pmi.h).
#include "nx/read/pmi/annotations/smart_pmi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/annotations/dimension_stroke.h"
#include "nx/read/pmi/annotations/leaders.h"
#include "nx/read/pmi/annotations/pmi_builder_readers.h"
#include "nx/read/pmi/annotations/surface_finish.h"
#include "nx/read/pmi/records/associativity.h"
#include "nx/read/pmi/records/dim2_items.h"
#include "nx/read/pmi/records/pmi_slot.h"
#include "nx/read/pmi/records/view_orients.h"
#include "nx/read/pmi/text/text_codes.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "pmi/prep/gdt_records.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int copyright_code = 10000;
constexpr int unicode_attr_code = 201002023;

bool debugging() { return nx_read_state.vxl_debug != 0; }

const char* text_or_empty(const char* text) { return text ? text : ""; }

// Each string of the value data with its position, empty ones left out.
template <class F>
void for_each_string(const UF_PD_attribute_data_t* data, F&& visit) {
  // The position handed to visit is the index of the value data, not of the string within it, so
  // two strings of one value data arrive with the same position. The line builders below choose by
  // that position. A null string array and null or empty strings are passed over here, so visitors
  // can use the string without a test.
  for (int d = 0; d < data->num_value_dats; ++d) {
    const UF_PD_value_dat_t& dat = data->value_dats[d];
    for (int s = 0; s < dat.dat.num_strings; ++s) {
      const char* string = dat.dat.strings ? dat.dat.strings[s] : nullptr;
      if (string && string[0]) visit(d, string);
    }
  }
}

void log_value_dats(const UF_PD_attribute_data_t* data) {
  for (int d = 0; d < data->num_value_dats; ++d)
    log_info("INFO :      Attr value dat %d title = '%s'\n", d, text_or_empty(data->value_dats[d].title));
}

void skip(const char* string, int position) { log_debug("INFO : skipping attr string '%s' at pos %d\n", string, position); }

int lines_text(DIMENSION2* dim2, const std::vector<std::string>& lines) {
  // A null result of the append counts as failure and becomes -1. An empty list of lines is passed
  // on as well, so callers need not test for it.
  return append_pmi_lines_text(dim2, lines, smart_pmi_text_size()) ? 0 : -1;
}

// The strings of a specific note: one holding '<' and '>' read as plain
// characters through the control codes.
std::string plain_note_text(const char* string) {
  // Both characters must be present before the text is parsed. A string such as "<A" holds one of
  // them and is returned as it came.
  if (!std::strchr(string, '<') || !std::strchr(string, '>')) return string;
  Gco_char_block2* text = create_dimension2_text(0);
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  auto** list = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*)));
  std::string plain;
  if (text && stxt && list) {
    list[0] = stxt;
    text->stxt = list;
    text->nstxt = 1;
    // From here the record holds both the sub-text and the list. Clearing the locals keeps the
    // frees at the end from releasing them a second time; when an allocation failed the locals are
    // still set, and those same frees release whatever was made.
    stxt = nullptr;
    list = nullptr;
    parse_gdt_display_text(text, string, static_cast<int>(std::strlen(string)), 1, 1, 0, 1, 1, 1, 1);
    // The parser may leave more sub-texts than the one put in, so all of them are joined in order,
    // without a separator. Each character is cut to one byte.
    for (int k = 0; k < text->nstxt; ++k) {
      const Gco_dim2_stxt* s = text->stxt[k];
      if (!s || !s->string) continue;
      for (int c = 0; c < s->string->nchars; ++c) plain += static_cast<char>(s->string->gco_chars[c]);
    }
  } else {
    print_gco_error(GCO_NO_MEMORY, "add_specific_note_lines");
  }
  gco_free(list);
  free_dimension2_stxt(&stxt);
  free_dimension2_text(&text);
  return plain;
}

// A number by %f without the zeros ending its fraction (nor the point
// when nothing of it remains).
std::string number_text(double value) {
  // The largest double takes 309 digits before the point in %f, and with sign, point and six
  // decimals it still fits in 400 characters.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  std::string text = buffer;
  // The test for a point protects text that has no fraction, and the stripping stops at the point,
  // so zeros of the whole part stay. 2.500000 gives "2.5", 100.000000 goes through "100." to
  // "100", and 0.0000001, already rounded to 0.000000, gives "0".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// The lines of the record's texts for the literal form: each sub-text's
// characters as bytes.
std::vector<std::string> text_lines(const Gco_char_block2* text) {
  std::vector<std::string> lines;
  for (int k = 0; text && k < text->nstxt; ++k) {
    const Gco_dim2_stxt* s = text->stxt[k];
    if (!s || !s->string || s->string->nchars <= 0) continue;
    std::string line;
    for (int c = 0; c < s->string->nchars; ++c) line += static_cast<char>(s->string->gco_chars[c]);
    lines.push_back(line);
  }
  // At least one line is returned, empty if need be, so the caller's array of line pointers has an
  // element for every text, also for a null one.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The PMI unicode text of the entity: its texts in the literal form behind
// the key "TXT", as the rendered drafting-aid reader writes it.
void put_smart_unicode_attr(GCO_block_struct* block, int slot, const DIMENSION2* dim2) {
  std::string key = "TXT";
  // There is one key per text, but just the first is "TXT"; the others stay empty. The pointers
  // made below lead into the strings' own buffers, so neither vector may be resized until the last
  // add is done.
  std::vector<std::string> keys(static_cast<std::size_t>(dim2->ntext));
  if (!keys.empty()) keys[0] = key;
  std::vector<char*> key_ptrs(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) key_ptrs[i] = keys[i].data();
  Pmi_unicode_text unicode;
  for (int k = 0; k < dim2->ntext; ++k) {
    std::vector<std::string> lines = text_lines(dim2->text[k]);
    std::vector<char*> line_ptrs(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) line_ptrs[i] = lines[i].data();
    unicode.add(line_ptrs.data(), static_cast<int>(lines.size()), key_ptrs.data(), k, dim2->ntext);
  }
  if (dim2->ntext > 0) set_pmi_unicode_attr(block, slot, unicode.text.c_str());
}

void log_attribute_data(int index, const UF_PD_attribute_data_t* data) {
  log_info("INFO : Attr %d, Attr type %d, type name = '%s'\n", index, data->type, text_or_empty(data->type_name));
  log_info("INFO :      Attr name = '%s'\n", text_or_empty(data->title));
  for (int v = 0; v < data->num_values; ++v) {
    const UF_PD_value_item_t& item = data->values[v];
    log_info("INFO :      Attr %d title = '%s', type = %d\n", v, text_or_empty(item.title), item.value_type);
    switch (item.value_type) {
      case UF_PD_VALUE_INTEGER: log_info("INFO :      int value = %d\n", item.int_value); break;
      case UF_PD_VALUE_NUMBER: log_info("INFO :      num value = %f\n", item.real_value); break;
      case UF_PD_VALUE_STRING:
      case UF_PD_VALUE_URL: log_info("INFO :      value = '%s'\n", text_or_empty(item.string_value)); break;
      default: log_info("INFO :      unrecognised attr value type %d\n", item.value_type); break;
    }
  }
}

// Diagnostics of the object's smart relations; they change nothing.
void log_smart_relations(tag_t tag) {
  int count = 0;
  tag_t* list = nullptr;
  int status = UF_SO_ask_parents(tag, UF_SO_ASK_ALL_PARENTS, &count, &list);
  if (status == 0 && count > 0) {
    log_info("INFO : Smart type 158 object %d has %d parents\n", static_cast<int>(tag), count);
    for (int k = 0; k < count; ++k) {
      int t = 0, st = 0, l = 0, s = 0, c = 0, f = 0, w = 0;
      check_entity_displayable(list[k], &t, &st, &l, &s, &c, &f, &w);
      log_info("158 object %d parent %d, type %d,%d show %d\n", static_cast<int>(tag), static_cast<int>(list[k]), t,
               st, s);
    }
  } else {
    log_info("INFO : Smart type 158 object %d has no parents, irc %d\n", static_cast<int>(tag), status);
    // An object that is simply not smart is an ordinary case here, so that status is logged but
    // not reported as an NX error.
    if (status != 0 && status != UF_SO_NOT_A_SMART_OBJECT) report_uf_error("calling UF_SO_ask_parents", status);
  }
  UF_free(list);
  list = nullptr;
  count = 0;
  status = UF_SO_ask_children(tag, UF_SO_ASK_ALL_CHILDREN, &count, &list);
  if (status == 0 && count > 0) {
    log_info("INFO : Smart type 158 object %d has %d children\n", static_cast<int>(tag), count);
    for (int k = 0; k < count; ++k) {
      int t = 0, st = 0, l = 0, s = 0, c = 0, f = 0, w = 0;
      check_entity_displayable(list[k], &t, &st, &l, &s, &c, &f, &w);
      // A type of 0 means the displayable check gave no type for the child, so NX is asked for it
      // directly before the line is logged.
      if (t == 0) {
        UF_OBJ_ask_type_and_subtype(list[k], &t, &st);
        log_info("UF_OBJ_ask_type_and_subtype gives ptype %d, stype %d\n", t, st);
      }
      log_info("IFO : Smart type 158 object %d child %d, type %d,%d show %d\n", static_cast<int>(tag),
               static_cast<int>(list[k]), t, st, s);
    }
  } else {
    log_info("IFO : Smart type 158 object %d has no children, irc %d\n", static_cast<int>(tag), status);
  }
  UF_free(list);
  double scale = 0;
  status = UF_SO_ask_scale_of_xform(tag, &scale);
  if (status == 0)
    log_info("UF_SO_ask_scale_of_xform gives scale = %f\n", scale);
  else if (debugging())
    report_uf_error("UF_SO_ask_scale_of_xform", status);
}

// The matrix values of the object (rows X, Y and the normal): 0, or NX's
// status.
int object_matrix(tag_t tag, double matrix[9]) {
  tag_t m = NULL_TAG;
  int status = UF_CSYS_ask_matrix_of_object(tag, &m);
  // The values are read only after the matrix object was found. When that first query fails the
  // caller's array is left as it was, which lets the placement step preset an identity matrix and
  // go on with it.
  if (status == 0) status = UF_CSYS_ask_matrix_values(m, matrix);
  return status;
}

void rows_apply(const double m[9], const double p[3], double out[3]) {
  // The output is written while the input is still being read, so p and out must be different
  // arrays. With the rows of an annotation matrix this takes an absolute point into the annotation
  // frame; with the transposed matrix it takes it back.
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * p[0] + m[3 * r + 1] * p[1] + m[3 * r + 2] * p[2];
}

void transpose(const double m[9], double t[9]) {
  // The result must not be the input array: elements are overwritten before their mirror elements
  // are read.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[3 * c + r] = m[3 * r + c];
}

// A point taken into the plane of the record's first text (each coordinate
// the dot product with one column of its orient).
void into_text_plane(const Gco_char_block2* text, const double p[3], double out[3]) {
  // The orient of a text is stored as the transpose of the NX matrix, so its columns are that
  // matrix's rows. This therefore gives the same result as rows_apply with the untransposed
  // matrix. The text must not be null.
  for (int c = 0; c < 3; ++c) out[c] = text->orient[0][c] * p[0] + text->orient[1][c] * p[1] + text->orient[2][c] * p[2];
}

// The state of the object being read that the steps share.
struct Smart_read {
  tag_t tag = NULL_TAG;
  GCO_block_struct* block = nullptr;
  int slot = 0;
  // The record belongs to the slot once it is stored there; this is a second pointer to it. It is
  // fetched again with record_of after each step that is handed the block and may put another
  // record in the slot.
  DIMENSION2* dim2 = nullptr;
  // Cleared by any step that finds the object cannot become an entity. The reader still runs on to
  // its frees, and then empties the slot instead of counting it.
  bool entity = true;
  // Index of the first text the attributes produced, or -1 while there is none. Placement writes
  // its orientation and origin into that text.
  int main_text = -1;
  std::vector<tag_t> references;  // faces and edges, datums of the record
};

DIMENSION2* record_of(GCO_block_struct* block, int slot) {
  return static_cast<DIMENSION2*>(block->gco_data[slot].entity);
}

// Datum items of the references the associativity step does not give.
void keep_reference_datums(DIMENSION2* dim2, const std::vector<tag_t>& references, const std::vector<int>& types) {
  // The two vectors run in parallel: types[k] is the datum type of references[k]. A datum already
  // in the record is passed over, so the function can be called again after the associativity step
  // without making duplicates.
  for (std::size_t k = 0; k < references.size(); ++k) {
    const int id = static_cast<int>(references[k]);
    if (dim2_has_datum(dim2, id)) continue;
    if (!append_dim2_datum(dim2, {id, dim2->picture_number, types[k], 0})) {
      print_gco_error(GCO_NO_MEMORY, "RD_smart_pmi_UG");
      return;
    }
    dim2->associative = 'y';
  }
}

// The product attributes of a definition without an attribute block:
// each into a new record of dim_type 9 in the slot.  False when they
// cannot be read.
bool read_attributes_without_block(Smart_read& r, tag_t pd, UF_PD_attribute_data_t** last) {
  int count = 0;
  tag_t* attributes = nullptr;
  if (report_uf_error("UF_PD_ask_product_attributes", UF_PD_ask_product_attribues(pd, &count, &attributes)) != 0)
    return false;
  log_info("INFO : Product has %d attributes\n", count);
  bool read = false;
  for (int k = 0; k < count; ++k) {
    UF_PD_attribute_data_t* data = nullptr;
    if (report_uf_error("UF_PD_ask_product_attribue_data", UF_PD_ask_product_attribue_data(attributes[k], &data)) !=
            0 ||
        !data)
      continue;
    log_attribute_data(k, data);
    DIMENSION2* record = create_dimension2(1);
    // The new record is made before the old one is released, so a failed allocation leaves the
    // record of the previous attribute in the slot, and last still matches it.
    if (!record) {
      UF_free(data);
      continue;
    }
    record->record_type = GCO_DIMENSION2;
    record->dim_type = 9;
    record->sub_type = -1;
    // Each attribute's record takes the place of the one before.
    free_slot_record(r.block, r.slot);
    r.block->gco_data[r.slot].entity = record;
    r.dim2 = record;
    if (data->num_value_dats > 0) {
      char* copyright = nullptr;
      add_pmi_attribute_strings(record, data, data->type, &copyright);
      std::free(copyright);
    } else if (data->num_values > 0) {
      add_pmi_attribute_values(record, data);
    } else if (data->type == 0) {
      // An attribute of type 0 without any value still gets one text with an empty line, marked
      // with text type 11, so that the record has a text to carry the placement.
      Gco_char_block2* fake = append_pmi_lines_text(record, {""}, smart_pmi_text_size());
      if (fake) fake->text_type = 11;
    }
    if (record->ntext > 0) r.main_text = 0;
    read = true;
    // Only the data of the newest attribute stays alive, matching the record left in the slot. It
    // passes to the caller, which hands it to the builder step and frees it afterwards.
    UF_free(*last);
    *last = data;
  }
  UF_free(attributes);
  return read;
}

}  // namespace

// --- attribute strings --------------------------------------------------------

int add_enterprise_identification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::vector<std::string> lines;
  for_each_string(data, [&](int position, const char* string) {
    // Positions 0 to 3 each give lines of their own, one per string, in the order they are met.
    if (position <= 3) lines.emplace_back(string);
    else skip(string, position);
  });
  return lines_text(dim2, lines);
}

int add_part_identification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::string line;
  for_each_string(data, [&](int position, const char* string) {
    // The punctuation belongs to the string, so an empty string drops its brackets, comma or dash
    // too. "A", "B", "C", "D", "E" at positions 0 to 4 give "A (B) C, D - E"; without the second
    // the line is "A C, D - E".
    switch (position) {
      case 0: line += string; break;
      case 1: line.append(" (").append(string).append(")"); break;
      case 2: line.append(" ").append(string).append(","); break;
      case 3: line.append(" ").append(string); break;
      case 4: line.append(" - ").append(string); break;
      default: skip(string, position); break;
    }
  });
  std::vector<std::string> lines;
  if (!line.empty()) {
    log_info("INFO : Adding str '%s' to dimension2\n", line.c_str());
    lines.push_back(line);
  }
  return lines_text(dim2, lines);
}

int add_specification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::string first;
  std::vector<std::string> rest;
  for_each_string(data, [&](int position, const char* string) {
    // Positions 0 and 1 are joined into the first line, and positions 2 and 3 become lines of
    // their own after it. "A", "B", "C", "D" give the three lines "A (B)", "C" and "D".
    if (position == 0) first += string;
    else if (position == 1) first.append(" (").append(string).append(")");
    else if (position == 2 || position == 3) rest.emplace_back(string);
    else skip(string, position);
  });
  std::vector<std::string> lines;
  if (!first.empty()) {
    log_info("INFO : Adding str '%s' to dimension2\n", first.c_str());
    lines.push_back(first);
  }
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines_text(dim2, lines);
}

int add_general_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::vector<std::string> lines;
  for_each_string(data, [&](int position, const char* string) {
    if (position == 3) lines.emplace_back(string);
    else skip(string, position);
  });
  return lines_text(dim2, lines);
}

int add_specific_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::vector<std::string> lines;
  bool ended = false;
  for_each_string(data, [&](int position, const char* string) {
    // for_each_string cannot be stopped from inside the visitor, so this flag turns the remaining
    // calls into no-ops once a string has come out empty from the conversion. Lines collected
    // before that are kept.
    if (ended) return;
    if (position != 3) {
      skip(string, position);
      return;
    }
    const std::string plain = plain_note_text(string);
    if (plain.empty()) {
      ended = true;
      return;
    }
    lines.push_back(plain);
  });
  return lines_text(dim2, lines);
}

int add_balloon_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::string line;
  for_each_string(data, [&](int position, const char* string) {
    // Strings at position 4 are joined without a separator. Those at lower positions are passed
    // over without a message, later ones are logged.
    if (position == 4) line += string;
    else if (position > 4) log_info("INFO : Unrecognised attr string '%s' at pos %d\n", string, position);
  });
  if (!line.empty()) log_info("INFO :      Pos %d, string = '%s'\n", 4, line.c_str());
  // The list holds one line even when no string was found, so an empty balloon still asks for a
  // text, unlike the builders above, which then pass no lines.
  return lines_text(dim2, {line});
}

int add_locator_designator_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  // All three lines are passed on even when empty, so each part keeps its row. With "L", "a", "b",
  // "c", "d", "e" at positions 1 to 6 the rows are "L", "a  c  " and "b  d  e": the even positions
  // 2 and 4 fill the second row, and 3, 5 and 6 the third.
  std::vector<std::string> lines(3);
  for_each_string(data, [&](int position, const char* string) {
    switch (position) {
      case 1: lines[0] += string; break;
      case 2:
      case 4: lines[1].append(string).append("  "); break;
      case 3:
      case 5: lines[2].append(string).append("  "); break;
      case 6: lines[2] += string; break;
      default: break;
    }
  });
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (!lines[k].empty()) log_info("INFO :      Pos %d, string = '%s'\n", static_cast<int>(k), lines[k].c_str());
  return lines_text(dim2, lines);
}

int add_notice_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data, char** copyright) {
  if (!dim2 || !data) return -1;
  std::string line, notice;
  bool seen = false;
  // Only the first two value data are looked at: the first holds the displayed line, the second
  // the notice text. The loop is written out here, rather than through for_each_string, because it
  // also logs the title of each value data.
  for (int d = 0; d < data->num_value_dats && d <= 1; ++d) {
    const UF_PD_value_dat_t& dat = data->value_dats[d];
    log_info("INFO : attr_title [%d] = '%s'\n", d, text_or_empty(dat.title));
    for (int s = 0; s < dat.dat.num_strings; ++s) {
      const char* string = dat.dat.strings ? dat.dat.strings[s] : nullptr;
      if (!string || !string[0]) continue;
      log_info("INFO : attr_data.value_dats[%d].dat.strings[%d] = '%s'\n", d, s, string);
      // Set for strings of either value data. When only the second has any, the record still gets
      // one line, an empty one, and so has a text.
      seen = true;
      if (d == 0) {
        line += string;
      } else {
        log_info("INFO : skipping attr title '%s' string '%s' at pos %d\n", text_or_empty(dat.title), string, d);
        // Each string is preceded by a line break, so "A" and "B" give a notice that begins with a
        // break: "\nA\nB".
        notice += "\n";
        notice += string;
      }
    }
  }
  std::vector<std::string> lines;
  if (seen) {
    log_info("INFO : Adding str '%s' to dimension2\n", line.c_str());
    lines.push_back(line);
  }
  if (copyright) {
    *copyright = nullptr;
    // The copy is made with malloc and becomes the caller's, to be released with free. The pointer
    // stays null when there is no notice or the allocation fails, and the lines are added in both
    // cases.
    if (!notice.empty()) {
      *copyright = static_cast<char*>(std::malloc(notice.size() + 1));
      if (*copyright) std::memcpy(*copyright, notice.c_str(), notice.size() + 1);
    }
  }
  return lines_text(dim2, lines);
}

int add_every_string_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  std::vector<std::string> lines;
  for_each_string(data, [&](int, const char* string) { lines.emplace_back(string); });
  return lines_text(dim2, lines);
}

int add_pmi_attribute_strings(DIMENSION2* dim2, const UF_PD_attribute_data_t* data, int type, char** copyright) {
  // Cleared before the arguments are tested, so the caller can pass the pointer to free after any
  // outcome, also for the types that give no notice.
  if (copyright) *copyright = nullptr;
  if (!dim2 || !data) return -1;
  // The titles are logged here for types outside the range from export control to company
  // proprietary; add_notice_lines, which serves those types, logs its titles itself.
  if (type < UF_PD_EXPORT_CONTROL || type > UF_PD_COMPANY_PROPRIETARY) log_value_dats(data);
  switch (type) {
    case UF_PD_ENTERPRISE_IDENTIFICATION: return add_enterprise_identification_lines(dim2, data);
    case UF_PD_PART_IDENTIFICATION: return add_part_identification_lines(dim2, data);
    case UF_PD_MATERIAL_SPECIFICATION:
    case UF_PD_PROCESS_SPECIFICATION: return add_specification_lines(dim2, data);
    case UF_PD_GENERAL_NOTE: return add_general_note_lines(dim2, data);
    case UF_PD_SPECIFIC_NOTE: return add_specific_note_lines(dim2, data);
    case UF_PD_BALLOON: return add_balloon_note_lines(dim2, data);
    case UF_PD_LOCATOR_DESIGNATOR: return add_locator_designator_lines(dim2, data);
    case UF_PD_EXPORT_CONTROL:
    case UF_PD_GOVERNMENT_SECURITY:
    case UF_PD_COMPANY_PROPRIETARY: return add_notice_lines(dim2, data, copyright);
    default: return add_every_string_lines(dim2, data);
  }
}

int add_pmi_attribute_values(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  if (!dim2 || !data) return -1;
  const double size = smart_pmi_text_size();
  for (int v = 0; v < data->num_values; ++v) {
    const UF_PD_value_item_t& item = data->values[v];
    const char* word = "?";
    std::string value;
    switch (item.value_type) {
      case UF_PD_VALUE_INTEGER: word = "Integer", value = std::to_string(item.int_value); break;
      case UF_PD_VALUE_NUMBER: word = "Number", value = number_text(item.real_value); break;
      case UF_PD_VALUE_STRING: word = "String", value = std::string(text_or_empty(item.string_value)); break;
      case UF_PD_VALUE_LIST: word = "List", value = std::string(text_or_empty(item.string_value)); break;
      case UF_PD_VALUE_URL: word = "URL Note", value = std::string(text_or_empty(item.string_value)); break;
      default:
        log_error("ERROR: Unrecognised attr value type %d\n", item.value_type);
        value = std::string("?????");
        break;
    }
    std::string second = text_or_empty(item.title);
    second.append(": ").append(value);
    log_info("INFO :      Attr value %d type %d value = '%s'\n", v, item.value_type, word);
    log_info("INFO :      Attr value %d type %d value = '%s'\n", v, item.value_type, second.c_str());
    if (!append_pmi_lines_text(dim2, {std::string(word), second}, size)) return -1;
  }
  return 0;
}

int add_copyright_notice(HEntity_definition* slots, int slot, const char* text) {
  // A null or empty text is answered with -1 and a log line, before the slots are looked at.
  if (!text || !text[0]) {
    log_info("INFO : No Copyright text  set!!\n");
    return -1;
  }
  if (!slots || slot < 0 || !slots[slot].header) return -1;
  HEntity_definition& entity = slots[slot];
  std::string value = text;
  if (ATTRIBUTES* a = entity.attributes) {
    for (int k = 0; k < a->count; ++k) {
      const ATTRIBUTE_ITEM& item = a->items[k];
      if (item.code != copyright_code) continue;
      const char* current = item.value_type == 't' && item.nvalues > 0 && item.values[0].t ? item.values[0].t : "";
      log_info("INFO : Current Copyright text '%s'\n", current);
      // The current text points into the attribute item, so it is copied into value before
      // modify_attributes is called on the list. The loop ends right after that call, because the
      // item reference and the list being walked may no longer hold. The result is the earlier
      // notice, a blank line, then the new one, so notices of several PMIs gather in one
      // attribute.
      value = current;
      value.append("\n\n").append(text);
      modify_attributes(&entity.attributes, 'g', copyright_code);
      break;
    }
  }
  ATTRIBUTES* record =
      create_attributes(1900, 1, copyright_code, 'k', "ATTR_COPYRIGHT_NOTICE_TEXT", 't', 1, value.c_str());
  return add_and_free_attributes(slots, slot, record) == 0 ? 0 : -1;
}

int read_pmi_attribute_builder(tag_t tag, const UF_PD_attribute_data_t* data, GCO_block_struct* block, int* id) {
  if (!data) return 0;
  int status = 0;
  switch (data->type) {
    // This type does not say which builder applies, so the value type of the first value decides;
    // further values are not looked at. Without values the status stays 0.
    case UF_PD_NUMBER_OR_STRING:
      if (data->num_values > 0) {
        switch (data->values[0].value_type) {
          case UF_PD_VALUE_INTEGER: status = get_pmi_integer_note_data(tag, block, id); break;
          case UF_PD_VALUE_NUMBER: status = get_pmi_number_note_data(tag, block, id); break;
          case UF_PD_VALUE_STRING: status = get_pmi_string_note_data(tag, block, id); break;
          case UF_PD_VALUE_URL: status = get_pmi_url_note_data(tag, block, id); break;
          default: status = -1; break;
        }
      }
      break;
    // This case and the typed ones after it return at once. The test of the type name below is
    // reached just by the number-or-string type, type 0 and the coordinate note type.
    case UF_PD_STRING: return get_pmi_string_note_data(tag, block, id);
    case UF_PD_INTEGER: return get_pmi_integer_note_data(tag, block, id);
    case UF_PD_NUMBER: return get_pmi_number_note_data(tag, block, id);
    case UF_PD_ENTERPRISE_IDENTIFICATION: return get_pmi_enterprise_note_data(tag, block, id);
    case UF_PD_PART_IDENTIFICATION: return get_pmi_part_identification_note_data(tag, block, id);
    case UF_PD_MATERIAL_SPECIFICATION: return get_pmi_material_specification_note_data(tag, block, id);
    case UF_PD_PROCESS_SPECIFICATION: return get_pmi_process_specification_note_data(tag, block, id);
    case UF_PD_SURFACE_FINISH: return get_pmi_surface_finish_data(tag, block, id);
    case UF_PD_GENERAL_NOTE: return get_pmi_generic_note_data(tag, block, id);
    case UF_PD_SPECIFIC_NOTE: return get_pmi_specific_note_data(tag, block, id);
    case UF_PD_BALLOON: return get_pmi_balloon_note_data(tag, block, id);
    case UF_PD_LOCATOR_DESIGNATOR: return get_pmi_locator_designator_note_data(tag, block, id);
    case UF_PD_EXPORT_CONTROL: return get_pmi_export_control_note_data(tag, block, id);
    case UF_PD_GOVERNMENT_SECURITY: return get_pmi_government_security_note_data(tag, block, id);
    case UF_PD_COMPANY_PROPRIETARY: return get_pmi_company_proprietary_note_data(tag, block, id);
    case 0:
    case UF_PD_COORDINATE_NOTE: break;
    default: return -1;
  }
  // A coordinate note is known by its type name, whatever of the three remaining types it carries.
  // Its status replaces the one a value builder may have given above.
  if (data->type_name && std::strcmp(data->type_name, "Coordinate Note") == 0)
    status = get_pmi_coordinate_note_data(tag, block, id);
  return status;
}

// --- the object ------------------------------------------------------------------

int RD_smart_pmi_UG(tag_t tag, int subtype, int layer, GCO_block_struct* block, int* count, int top_part) {
  if (!block || !count || *count < 0) return 0;
  const int slot = *count;
  if (!reserve_gco_slots(block, slot, 1)) return 0;
  // Whatever the slot held from earlier use is released first, since later steps read the slot's
  // entity and header and create a header just where there is none.
  free_entity_data(block->gco_data, slot);
  int last_pcurve = slot;  // the last slot of the builder's leader pcurves
  Smart_read r;
  r.tag = tag;
  r.block = block;
  r.slot = slot;

  log_smart_relations(tag);

  // Preferences.
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  bool own_preferences =
      UF_DRF_ask_object_preferences(tag, mpi, mpr, radius, diameter) == 0;
  bool preferences = own_preferences;
  // An object without preferences of its own falls back to the general drafting preferences, and
  // only the failure of that second query is reported. Which of the two was used matters again
  // below, where it decides whether a leader is made from the extents box.
  if (!own_preferences)
    preferences = report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) == 0;
  // Without any preferences the size is -1; an arrow form of 6 or more in mpi[28] gives size 0;
  // otherwise it is the size in mpr[4].
  const double arrow_size = !preferences ? -1.0 : (mpi[28] >= 6 ? 0.0 : mpr[4]);
  const double stub_size = preferences ? mpr[8] : 0.0;
  {
    int t = 0, st = 0;
    UF_OBJ_ask_type_and_subtype(tag, &t, &st);
    log_info("INFO : Tag (smi_tag) %d is ptype %d, stype %d\n", static_cast<int>(tag), t, st);
  }

  // The product definition and its type.
  tag_t pd = NULL_TAG;
  const int pd_status = UF_PD_ask_product_definition_from_instance(tag, &pd);
  UF_PD_product_definition_data_t* pd_data = nullptr;
  UF_PD_attribute_data_t* last = nullptr;
  int standard = -1;
  int type = -1;
  if (pd_status != 0 || pd == NULL_TAG) {
    log_info("Error %d for pd from instance %d\n", pd_status, static_cast<int>(tag));
    // Without a product definition there is nothing to make a record from. The flag leads to the
    // common exit, which empties the slot and leaves the count where it was.
    r.entity = false;
  } else {
    log_info("INFO : PD tag %d from instance %d\n", static_cast<int>(pd), static_cast<int>(tag));
    int t = 0, st = 0;
    UF_OBJ_ask_type_and_subtype(pd, &t, &st);
    log_info("INFO : Tag (pd) %d is ptype %d, stype %d\n", static_cast<int>(pd), t, st);
    const int irc = report_uf_error("UF_PD_ask_product_definition_data", UF_PD_ask_product_definition_data(pd, &pd_data));
    log_info("irc for ask product def data %d\n", irc);
    const UF_PD_attribute_block_t* attributes = pd_data ? pd_data->attribute_block : nullptr;
    if (!attributes) {
      // This path fills the slot itself with one record per attribute, the last one staying. When
      // not one attribute could be read, the object is dropped.
      if (!read_attributes_without_block(r, pd, &last)) r.entity = false;
    } else {
      type = attributes->type;
      log_info("INFO : Attr Type = %d\n", type);
      log_info("     : Attr Group = '%s'\n", text_or_empty(attributes->group));
      log_info("     : Attr Name = '%s'\n", text_or_empty(attributes->name));
      log_info("     : Attr SymbolDisp = '%s'\n", text_or_empty(attributes->symbol_disp));
      if (type <= 0 || type > UF_PD_MAX_TYPE) {
        log_info("INFO : Product definition type %d not currently supported\n", type);
        r.entity = false;
      } else {
        r.dim2 = create_dimension2(1);
        if (!r.dim2) {
          r.entity = false;
        } else {
          r.dim2->record_type = GCO_DIMENSION2;
          // The slot takes the record at once, before any text is added. If a later attribute
          // fails, the common exit finds the record there and releases it with the slot.
          block->gco_data[slot].entity = r.dim2;
          r.dim2->dim_type = 9;
          r.dim2->sub_type = -1;
          if (type == UF_PD_SURFACE_FINISH) {
            r.dim2->dim_type = 14;
            const int kind = parse_surface_finish_symbol(attributes->symbol_disp, &standard);
            // The symbol name may not tell the standard, in which case the builder is asked. The
            // value chooses between the JIS, ANSI and general line builders when the attributes
            // are read.
            if (standard < 0) get_pmi_surface_finish_standard(tag, &standard);
            log_info("INFO : Dim roughness type = %d\n", kind);
            // A symbol that is not recognised is given sub-type 21 instead of -1.
            r.dim2->sub_type = kind == -1 ? 21 : kind;
          } else if (type == UF_PD_BALLOON) {
            r.dim2->dim_type = 13;
          } else if (type == UF_PD_LOCATOR_DESIGNATOR) {
            r.dim2->dim_type = 28;
            r.dim2->sub_type = -2;
          }
        }
      }
      // The product attributes.
      int n = 0;
      tag_t* list = nullptr;
      if (r.entity &&
          report_uf_error("UF_PD_ask_product_attributes", UF_PD_ask_product_attribues(pd, &n, &list)) == 0) {
        log_info("INFO : Product has %d attributes\n", n);
        for (int k = 0; k < n && r.entity; ++k) {
          UF_PD_attribute_data_t* data = nullptr;
          if (report_uf_error("UF_PD_ask_product_attribue_data", UF_PD_ask_product_attribue_data(list[k], &data)) !=
                  0 ||
              !data)
            continue;
          log_attribute_data(k, data);
          // The number of texts before this attribute is also the index of the first text it adds.
          // The first attribute that adds one fixes main_text there, and later attributes do not
          // move it.
          const int before = r.dim2->ntext;
          if (data->num_value_dats > 0) {
            if (r.dim2->dim_type == 14) {
              if (standard == 1) add_jis_surface_finish_lines(r.dim2, data);
              else if (standard == 2) add_ansi_surface_finish_lines(r.dim2, data);
              else add_surface_finish_lines(r.dim2, data);
            } else {
              char* copyright = nullptr;
              add_pmi_attribute_strings(r.dim2, data, type, &copyright);
              // The notice is kept once for the whole part, on slot 0, and only when the top part
              // is being read. The string is ours to free whether or not it was used.
              if (copyright && top_part) add_copyright_notice(block->gco_data, 0, copyright);
              std::free(copyright);
            }
          } else if (data->num_values > 0) {
            add_pmi_attribute_values(r.dim2, data);
          } else {
            log_error("ERROR: processing product definition tag %d (attr type %d) NO values\n", static_cast<int>(pd),
                      data->type);
            r.entity = false;
          }
          // The count covers all attributes so far, so the first attribute must produce a text or
          // the object is dropped. Once one text exists, a later attribute that adds none does no
          // harm. Clearing the flag also ends the loop.
          if (r.entity && r.dim2->ntext == 0) {
            log_error("ERROR: processing product definition tag %d (attr type %d)\n", static_cast<int>(pd),
                      data->type);
            r.entity = false;
          }
          if (r.main_text < 0 && r.dim2->ntext > before) r.main_text = before;
          // The previous data is released as the next one takes its place. The last one stays
          // alive past the loop because the builder step needs its type and values.
          UF_free(last);
          last = data;
        }
      }
      UF_free(list);
    }
    // Geometry references.
    std::vector<int> types;
    if (pd_data) {
      log_info("INFO : No of geometry references = %d\n", pd_data->num_geometry_references);
      for (int k = 0; k < pd_data->num_geometry_references; ++k) {
        const tag_t ref = pd_data->geometry_references[k];
        int t = 0, st = 0;
        UF_OBJ_ask_type_and_subtype(ref, &t, &st);
        log_info("     : ref %d (tag %d) is type (%d, %d)\n", k, static_cast<int>(ref), t, st);
        // Only faces and edges of solids are kept as references, with datum type 9 for a face and
        // 8 for an edge. Both vectors grow together, as keep_reference_datums reads them by the
        // same index.
        if (t == UF_solid_type && (st == UF_solid_face_subtype || st == UF_solid_edge_subtype)) {
          r.references.push_back(ref);
          types.push_back(st == UF_solid_face_subtype ? 9 : 8);
        }
      }
      if (r.entity && r.dim2) keep_reference_datums(r.dim2, r.references, types);
      if (const UF_PD_attribute_block_t* attributes = pd_data->attribute_block)
        for (int k = 0; k < attributes->num_texts; ++k) {
          log_info("INFO : PD Text Title = '%s'\n", text_or_empty(attributes->texts[k].title));
          log_info("PD Text String : '%s'\n", text_or_empty(attributes->texts[k].string));
        }
    }
    {
      // Placement.
      if (r.entity && r.dim2) {
        std::vector<int> reference_types = types;
        logical display_instance = false;
        report_uf_error("UF_DRF_is_pmi_display_instance", UF_DRF_is_pmi_display_instance(tag, &display_instance));
        log_info("INFO : Dim tag %d is ", static_cast<int>(tag));
        if (!display_instance) log_continue("NOT ");
        log_continue("a display instance\n");
        // The identity stands in when the object has no readable matrix. The text box is then not
        // asked for, so box stays false and no extents attribute is written.
        double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        bool box = false;
        double corners[8] = {};
        double origin_z = 0;
        if (object_matrix(tag, matrix) == 0) {
          log_info("Matrix values %f, %f, %f\n", matrix[0], matrix[1], matrix[2]);
          log_info("              %f, %f, %f\n", matrix[3], matrix[4], matrix[5]);
          log_info("              %f, %f, %f\n", matrix[6], matrix[7], matrix[8]);
          double upper_left[3] = {}, length = 0, height = 0;
          if (report_uf_error("calling UF_DRF_ask_annotation_text_box",
                              UF_DRF_ask_annotation_text_box(tag, upper_left, &length, &height)) == 0) {
            log_info("INFO : text box origin (%f %f %f), box_height = %f, box_length = %f\n", upper_left[0],
                     upper_left[1], upper_left[2], height, length);
            double p[3];
            rows_apply(matrix, upper_left, p);
            // The depth of the box along the normal is kept because the corners below store only x
            // and y. Turning them into a view needs the full point again.
            origin_z = p[2];
            const double x = p[0], y = p[1];
            // The order is bottom-left, bottom-right, top-left, top-right, each as x and y. The
            // given point is the upper left one, so the height is subtracted: x 10, y 20, length
            // 30 and height 5 give (10, 15), (40, 15), (10, 20), (40, 20).
            const double c[8] = {x, y - height, x + length, y - height, x, y, x + length, y};
            std::memcpy(corners, c, sizeof corners);
            box = true;
          }
        }
        // A PMI of a view with another orientation is read in the view's:
        // the object gets its own matrix back before this returns.
        std::optional<Annotation_matrix_hold> hold;
        double view_matrix[9] = {};
        bool reoriented = false;
        tag_t own_matrix = NULL_TAG;
        // The object's own matrix must be known before it is turned, or it could not be given
        // back. If it cannot be read, the PMI is read in its own orientation.
        if (run_settings.nx_reader.orient_pmi_in_view == 1 && display_instance &&
            UF_CSYS_ask_matrix_of_object(tag, &own_matrix) == 0) {
          log_info("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
          for (int row = 0; row < 3; ++row)
            log_info("%f %f %f\n", matrix[3 * row], matrix[3 * row + 1], matrix[3 * row + 2]);
          PMI_view_struct* views = nullptr;
          int nviews = 0;
          check_pmi_orient_in_views(tag, matrix, &views, &nviews);
          for (int v = 0; v < nviews; ++v)
            if (views[v].state == 0)
              log_info("INFO : annotation orient differs in view (%d of %d) tag %d '%s' \n", v + 1, nviews,
                       static_cast<int>(views[v].view_tag), views[v].view_name);
          // Only the first view in the list decides. When its orientation agrees with the
          // annotation the object is not turned, even if a later view was logged above as
          // differing.
          if (nviews > 0 && views[0].state == 0) {
            if (nviews >= 2) {
              log_info("INFO : PMI orient does not match view orient\n");
              log_info("        but PMI is displayed in %d views [NOT YET FULLY SUPPORTED]\n", nviews);
              log_info("  -- The PMI will be reoriented to that of the FIRST view only\n");
            }
            // The matrix is copied because the list of views is freed at the end of this block,
            // while the values are used again for the corners.
            std::memcpy(view_matrix, views[0].matrix, sizeof view_matrix);
            // The hold is set up before the turn is tried, so it is released further down even if
            // the turn fails. In that case reoriented stays false and the corners are left in the
            // annotation frame.
            hold.emplace(tag, own_matrix);
            if (hold->turn_to(view_matrix) == 0) {
              reoriented = true;
              log_info("INFO : Dim (Tag %d) re-oriented\n", static_cast<int>(tag));
            }
          }
          free_pmi_views(&views);
        }
        // Associativity; the references stay datums.
        dr_ug_dim2_associativity(tag, r.dim2);
        keep_reference_datums(r.dim2, r.references, reference_types);
        int nassoc = 0;
        UF_DRF_assoc_data_t* assoc = nullptr;
        bool arrow = false;
        double arrow_point[3] = {};
        if (report_uf_error("calling UF_DRF_ask_associativity_data", UF_DRF_ask_associativity_data(tag, &nassoc, &assoc)) ==
                0 &&
            nassoc > 0 && assoc) {
          log_info("INFO : num leaders = %d\n", nassoc);
          // The pick point of the first associativity serves as the arrow point. It is copied out
          // because the array is freed just below.
          std::memcpy(arrow_point, assoc[0].pick_point, sizeof arrow_point);
          arrow = true;
        }
        UF_free(assoc);
        Gco_char_block2* main = dim2_text_at(r.dim2, r.main_text);
        double own[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        tag_t m = NULL_TAG;
        // The matrix is asked for again rather than taken from the earlier one, since the object
        // may have been turned in between. This has to happen before the hold is released, or the
        // text would get the object's own orientation instead of the view's.
        int status = report_uf_error("calling UF_CSYS_ask_matrix_of_object", UF_CSYS_ask_matrix_of_object(tag, &m));
        if (status == 0) {
          status = UF_CSYS_ask_matrix_values(m, own);
          if (status != 0) log_info("Failure to read matrix values : ier = %d\n", status);
        }
        // Stored transposed: the columns of the orient become the X, Y and normal directions,
        // which is the layout into_text_plane reads.
        if (status == 0 && main) transpose(own, &main->orient[0][0]);
        if (arrow) {
          log_info("INFO : arrow pt (abs model) = %f %f %f\n", arrow_point[0], arrow_point[1], arrow_point[2]);
          if (const Gco_char_block2* first = dim2_text_at(r.dim2, 0)) {
            double p[3];
            into_text_plane(first, arrow_point, p);
            log_info("INFO : arrow pt (transformed) = %f %f %f\n", p[0], p[1], p[2]);
          }
        }
        if (box) {
          if (reoriented) {
            double mt[9];
            transpose(matrix, mt);
            log_info(" Dim_extents (re-oriented)\n");
            for (int c = 0; c < 4; ++c) {
              // Each corner gets its depth back, goes to absolute coordinates by the transposed
              // annotation matrix, and from there into the view frame. The third coordinate in the
              // view is not kept.
              const double p[3] = {corners[2 * c], corners[2 * c + 1], origin_z};
              double a[3], v[3];
              rows_apply(mt, p, a);
              rows_apply(view_matrix, a, v);
              corners[2 * c] = v[0];
              corners[2 * c + 1] = v[1];
            }
            bool flipped = false;
            // A view seen from another side can put the bottom row above the top one. The two rows
            // are then exchanged so the order bottom, top holds again: a bottom y of 20 and a top
            // y of 15 become 15 and 20.
            if (corners[1] > corners[5]) {
              for (int c = 0; c < 4; ++c) std::swap(corners[c], corners[c + 4]);
              flipped = true;
            }
            // The same for left and right: both points of each row change places when the right
            // one has the smaller x. The two tests together restore the order stated for the
            // extents box.
            if (corners[2] < corners[0]) {
              std::swap(corners[0], corners[2]);
              std::swap(corners[1], corners[3]);
              std::swap(corners[4], corners[6]);
              std::swap(corners[5], corners[7]);
              flipped = true;
            }
            if (flipped) log_info(" Dim_extents (flipped)\n");
          }
          block->gco_data[slot].entity = r.dim2;
          if (!block->gco_data[slot].header)
            block->gco_data[slot].header = create_entity_header(600, GCO_DIMENSION2, layer, 'm', 'y', 'y', 'n');
          // The slot counts from here on: the extents go only on a counted
          // entity.
          if (block->num_ents < slot + 1) block->num_ents = slot + 1;
          put_dim_extents_attr(block, slot, corners);
        }
        // The object keeps its own matrix; the view's matrix object goes.
        if (hold) hold->release();
        // Origin.
        double origin[3] = {};
        if (report_uf_error("calling UF_DRF_ask_origin", UF_DRF_ask_origin(tag, origin)) == 0) {
          log_info("UF_DRF_ask_origin returns %f, %f, %f\n", origin[0], origin[1], origin[2]);
          if (main) {
            const Gco_char_block2* first = dim2_text_at(r.dim2, 0);
            double p[3];
            // The origin is asked for after the object got its own matrix back, but it is
            // expressed in the orientation stored on the first text, which is the view's when the
            // object was turned. Without a main text it is only logged.
            into_text_plane(first, origin, p);
            main->origin = {p[0], p[1], p[2]};
          }
        }
        // Further diagnostics.
        if (debugging()) {
          int pmpi[100] = {};
          double pmpr[70] = {};
          report_uf_error("calling UF_DRF_ask_object_preferences:pd",
                          UF_DRF_ask_object_preferences(pd, pmpi, pmpr, radius, diameter));
        }
        int leaders = 0;
        if (report_uf_error("calling UF_GDT_ask_num_leaders:smi", UF_GDT_ask_num_leaders(tag, &leaders)) == 0)
          log_info("INFO : UF_GDT_ask_num_leaders (smi) = %d\n", leaders);
        logical inherited = false;
        report_uf_error("UF_DRF_is_inherited_pmi:smi", UF_DRF_is_inherited_pmi(tag, &inherited));

        // The builder's leaders and graphics, else a basic leader.
        block->gco_data[slot].entity = r.dim2;
        // The builder step below works on the block, so the slot has to be complete before it:
        // record, identifier, header, and counted in num_ents.
        block->gco_data[slot].he_id = static_cast<int>(tag);
        if (!block->gco_data[slot].header)
          block->gco_data[slot].header = create_entity_header(600, GCO_DIMENSION2, layer, 'm', 'y', 'y', 'n');
        if (block->num_ents < slot + 1) block->num_ents = slot + 1;
        // Goes in as the PMI's own slot and comes back as the last slot used when the builder adds
        // leader curves behind it. The status is not looked at; what counts is what is found in
        // the slot afterwards.
        int id = slot;
        read_pmi_attribute_builder(tag, last, block, &id);
        r.dim2 = record_of(block, slot);
        if (r.dim2 && arrow) {
          int leader_lines = 0;
          // Only the number of leader lines is wanted, so the other counts are passed as null. The
          // older leader is made just when the builder gave none, which keeps the PMI from getting
          // two.
          count_dim2_graphics_ug(r.dim2, &leader_lines, nullptr, nullptr, nullptr);
          if (leader_lines == 0) {
            log_info("INFO : No leaders created using OPENPP, using old method\n");
            int at = slot;
            const Gco_char_block2* first = dim2_text_at(r.dim2, r.main_text < 0 ? 0 : r.main_text);
            // Without a text box the leader is made from the arrow point alone. With a box, the
            // extents are used only if the object has no preferences of its own; an object that
            // has them, and a box, gets no leader here.
            if (!box) {
              create_basic_leader(r.dim2, arrow_point, stub_size, arrow_size, mpi[47], block, &at);
            } else if (!own_preferences && first) {
              const int side = arrow_point[0] > first->origin.x ? 2 : 1;
              create_basic_leader_using_extents(r.dim2, arrow_point, stub_size, arrow_size, mpi[47], side, corners,
                                                block, &at);
            }
            r.dim2 = record_of(block, slot);
          }
        }
        // The later of the two slots is kept, so that either exit below covers the leader curves
        // as well as the PMI itself.
        last_pcurve = id > slot ? id : slot;
      }
    }
  }
  // Released only now because the attribute block and the geometry references are read from this
  // data up to this point, and the last attribute data is used by the builder step.
  if (pd_data) UF_PD_free_product_definition_data(pd_data);
  UF_free(last);
  (void)subtype;

  HEntity_definition* slots = block->gco_data;
  auto no_entity = [&]() {
    // The leader curves go together with the PMI, since they have no use without it. The count
    // returns to the PMI's slot and num_ents is lowered to match. The return value is 0 as on
    // success, so a caller tells the difference by the unchanged count.
    for (int i = slot; i <= last_pcurve; ++i) empty_pmi_slot(block, i);
    *count = slot;
    if (block->num_ents > slot) block->num_ents = slot;
    return 0;
  };
  if (!r.entity || !record_of(block, slot)) return no_entity();
  // The annotation data must be readable.
  {
    // NX moves the cycle object on through this pointer, so a copy of the tag is passed and the
    // original stays usable. One call is enough: only its status decides whether the object is
    // kept, and the segment data is not used.
    tag_t cycle = tag;
    const int mask[4] = {1, 1, 1, 1};
    int cycle_flag = 0, ann_data[10] = {}, ann_type = 0, ann_form = 0, segments = 0;
    double origin[2] = {}, radius_angle = 0;
    const int status = UF_DRF_ask_ann_data(&cycle, mask, &cycle_flag, ann_data, &ann_type, &ann_form, &segments,
                                           origin, &radius_angle);
    if (status != 0) {
      report_uf_error("calling UF_DRF_ask_ann_data", status);
      return no_entity();
    }
    log_info("UF_DRF_ask_ann_data returns 0 : cycle %d\n", cycle_flag);
  }
  r.dim2 = record_of(block, slot);
  HEntity_definition& entity = slots[slot];
  if (!entity.header) entity.header = create_entity_header(600, GCO_DIMENSION2, layer, 'm', 'y', 'y', 'n');
  if (!entity.header) return no_entity();
  entity.he_id = static_cast<int>(tag);
  // The attributes are written last, when the texts and graphics are final and the slot has its
  // header and identifier.
  if (run_settings.pmi_attr) {
    put_smart_unicode_attr(block, slot, r.dim2);
    put_pmi_polyline_attrs(nullptr, block, slot);
  }
  if (run_settings.nx_reader.rddim_diags) print_dimension2(r.dim2);
  *count = last_pcurve + 1;
  // The count steps over the leader curves, not just the PMI. num_ents is only raised here, so
  // entities already counted further on stay counted.
  if (block->num_ents < *count) block->num_ents = *count;
  return 0;
}
