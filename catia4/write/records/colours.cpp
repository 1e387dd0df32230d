/*
 * Turns the colours of a block into CATIA V4 colour numbers and copies layer filter masks between
 * records already in the data stream. The colour functions share one table, g_table, which is
 * filled on first use from the start model or from defaults and stays until reset_colour_table.
 * apply_face_colours drives the mapping in two passes, with map_colour choosing a method by colour
 * system and map_rgb_colour searching the table and perhaps extending it. Colours added there are
 * what get_table_colour later returns, so the table may be stored only after the mapping.
 */
#include "catia4/write/records/colours.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "catia4/decode/colours_axes.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/facet_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum class Table_state { not_loaded, from_start_model, defaults };

// Colours are fractions from 0 to 1, indexed by colour number. Row 0 is filled with the defaults,
// but get_table_colour and set_table_colour accept only 1 to 125.
struct Colour_table {
  Table_state state = Table_state::not_loaded;
  double rgb[126][3] = {};
  int codes[128] = {};
  // While colours are being stored, numbers 1 to in_use are taken and the next new colour gets
  // in_use + 1. The first one added is therefore 6, and loading a start model's table does not
  // change this.
  int in_use = 5;
  // The colours chosen for the RGB values met, while the table stays.
  std::unordered_map<int, int> chosen;
};
Colour_table g_table;

void fill_defaults() {
  for (int i = 0; i <= 125; ++i) default_colour_rgb(i, g_table.rgb[i][0], g_table.rgb[i][1], g_table.rgb[i][2]);
}

void ensure_loaded() {
  if (g_table.state == Table_state::not_loaded) load_start_colour_table();
}

bool storing_colours() { return run_settings.catia4_writer.colour_table != 0; }

// Cuts instead of rounding, so 0.5 gives 127.
int component(double fraction) { return static_cast<int>(fraction * 255); }

// The attribute's colour mapped in place; false when it does not map.
bool map_value(int system, int& value) { return map_colour(system, value) == 0; }

// The facet colours of a facetted solid: a colour below hex 1000000 by the
// solid's system; one of a second colour (hex 2000000 added) mapped without
// it and written as 256 less the number; the new-facet marker kept.
void map_facet_colours(FCETSOL* f, int system) {
  for (int k = 0; f != nullptr && f->facets != nullptr && k < f->nfac; ++k) {
    int& c = f->facets[k].colour;
    // Negative values, the marker itself and values between it and hex 2000000 pass through
    // unchanged.
    if (c >= 0 && c < NEW_FACET_COLOUR) {
      if (!map_value(system, c)) c = NEW_FACET_COLOUR;
    } else if (c >= 0x2000000) {
      int v = c - 0x2000000;
      // Second colours count down from 256: with system 0, hex 2000004 gives v = 4, which maps to
      // 15 and is stored as 241. Number 0 would give 256, so it gets the marker, as does a colour
      // that does not map.
      c = map_value(system, v) && v > 0 ? 256 - v : NEW_FACET_COLOUR;
    }
  }
}

// Any pointer on the way down may be null and is skipped. A colour that does not map becomes 0, so
// no value of the old system stays behind.
void map_dimension_colours(DIMENSION2* d, int system) {
  if (d == nullptr) return;
  for (int t = 0; d->text && t < d->ntext; ++t) {
    Gco_char_block2* text = d->text[t];
    for (int s = 0; text && text->stxt && s < text->nstxt; ++s)
      if (text->stxt[s] && !map_value(system, text->stxt[s]->params.colour)) text->stxt[s]->params.colour = 0;
  }
  for (int g = 0; d->graphics && g < d->ngraphics; ++g)
    if (d->graphics[g] && !map_value(system, d->graphics[g]->colour)) d->graphics[g]->colour = 0;
  for (int s = 0; d->term_symbols && s < d->nsymbols; ++s)
    if (d->term_symbols[s] && !map_value(system, d->term_symbols[s]->colour)) d->term_symbols[s]->colour = 0;
}

// Has to succeed before a slot's entity is cast to its type; it rejects ids out of range and slots
// without a header or an entity.
bool slot_of_type(const GCO_block_struct& block, int id, int type) {
  if (id < 0 || id >= block.num_ents) return false;
  const HEntity_definition& s = block.gco_data[id];
  return s.header != nullptr && s.entity != nullptr && s.header->entity_type == type;
}

// A slot without a colour, or with one of system 9, takes the solid's.
int take_solid_colour(GCO_block_struct& block, int id, int system, int value) {
  // The colour is set without a look at the present one; the caller decides which slots take it.
  // An id without a slot or header gives 0, so optional surfaces and curves add nothing to the
  // result.
  if (id < 0 || id >= block.num_ents || block.gco_data[id].header == nullptr) return 0;
  return set_colour_attribute(block.gco_data, id, system, value);
}

}  // namespace

void reset_colour_table() { g_table = Colour_table{}; }

int colours_in_use() { return g_table.in_use; }

void set_colour_code(int index, int code) {
  if (index >= 0 && index < 128) g_table.codes[index] = code & 0xFFFF;
}

int colour_code(int index) { return index >= 0 && index < 128 ? g_table.codes[index] : 0; }

// Gives the word, counted from 1, where the sub-record of type 17 begins, or 0 for none: one
// directly after the 16-byte head gives 16 / 4 + 1 = 5.
int find_colour_table_subrecord(const unsigned char* record, int record_bytes) {
  if (record == nullptr || record_bytes < 16) return 0;
  const int count = static_cast<int>(get_be16(record + 10));
  int at = 16;
  for (int i = 0; i < count && at + 8 <= record_bytes; ++i) {
    if (get_be16(record + at + 2) == 17) return at / 4 + 1;
    const uint32_t units = get_be32(record + at + 4);
    // A length of zero would keep the walk on the same sub-record.
    if (units < 1) return 0;
    at += 8 * static_cast<int>(units);
  }
  return 0;
}

void load_start_colour_table() {
  if (g_table.state != Table_state::not_loaded) return;
  fill_defaults();
  // Set before anything can fail, so each early return below leaves the usable defaults and later
  // calls do not try the load again.
  g_table.state = Table_state::defaults;
  if (!catia_model_is_open()) return;
  const unsigned char* card16 = get_start_part_card(16);
  if (card16 == nullptr) {
    if (debug_at(20)) log_debug("DEBUG Model record 16 not found in start part\n");
    return;
  }
  if (card16[12] != 1 || card16[13] != 1) {
    if (debug_at(20)) log_debug("DEBUG Colour table not stored in start part\n");
    return;
  }
  const std::vector<unsigned char> record = read_start_element_record(1);
  if (record.empty()) {
    if (debug_at(20)) log_debug("DEBUG misc1 record not found in start part\n");
    return;
  }
  const int word = find_colour_table_subrecord(record.data(), static_cast<int>(record.size()));
  // The byte behind the sub-record's 8-byte head: word 5 is byte 16, so the content starts at 24.
  // The test below then asks for 32 + 480 = 512 bytes, the whole table.
  const std::size_t content = 4 * static_cast<std::size_t>(word > 0 ? word - 1 : 0) + 8;
  if (word == 0 || content + 32 + 120 * 4 > record.size()) {
    if (debug_at(20)) log_debug("DEBUG Colour table not found in start part\n");
    return;
  }
  // The first eight pairs, 32 bytes, are passed over, and colours 1 to 5 keep their defaults. Pair
  // 8 is colour 6, matching the k - 2 in build_colour_table.
  for (int i = 6; i <= 125; ++i) {
    const unsigned char* item = record.data() + content + 32 + 4 * (i - 6);
    // The low four bits are red, the next four green, and the byte before holds blue: 0x007F gives
    // 15/15, 7/15 and 0.
    g_table.rgb[i][0] = (item[3] & 0x0F) / 15.0;
    g_table.rgb[i][1] = ((item[3] >> 4) & 0x0F) / 15.0;
    g_table.rgb[i][2] = item[2] / 15.0;
    const std::size_t code_at = 24 + 4 * static_cast<std::size_t>(i - 6);
    if (code_at + 2 <= record.size()) set_colour_code(i, static_cast<int>(get_be16(record.data() + code_at)));
  }
  g_table.state = Table_state::from_start_model;
}

void get_table_colour(int index, double& red, double& green, double& blue, int& status) {
  ensure_loaded();
  status = 0;
  if (index < 1 || index > 125) {
    status = 1;
    return;
  }
  red = g_table.rgb[index][0];
  green = g_table.rgb[index][1];
  blue = g_table.rgb[index][2];
}

void set_table_colour(int index, double red, double green, double blue, int& status) {
  ensure_loaded();
  status = 0;
  if (index < 1 || index > 125) {
    status = 466;
    return;
  }
  // The components are percentages, stored as fractions further down. The negated form also
  // refuses NaN, for which each comparison is false, and a refusal leaves the table unchanged.
  if (!(red >= 0 && red <= 100)) status = 459;
  else if (!(green >= 0 && green <= 100)) status = 460;
  else if (!(blue >= 0 && blue <= 100)) status = 461;
  if (status != 0) return;
  log_info("set col %d %f %f %f\n", index, red, green, blue);
  // A changed entry can alter which number is nearest to a value, so remembered choices no longer
  // hold.
  g_table.chosen.clear();
  g_table.rgb[index][0] = red / 100;
  g_table.rgb[index][1] = green / 100;
  g_table.rgb[index][2] = blue / 100;
}

int map_rgb_colour(int& colour) {
  ensure_loaded();
  const auto known = g_table.chosen.find(colour);
  // At debug level 20 the remembered choice is passed over, so that the search runs and logs its
  // comparisons.
  if (known != g_table.chosen.end() && !debug_at(20)) {
    colour = known->second;
    return 0;
  }
  const int wanted_value = colour;
  int wanted[3];
  split_rgb(colour, wanted);
  const int n = storing_colours() ? g_table.in_use : 125;
  int chosen = 0;
  // 195075 is 3 * 255 * 255, the largest squared distance possible. The comparison is strict, so a
  // table holding only the exact opposite, black against white, leaves chosen at 0.
  double best = 195075;
  bool close = false;
  for (int i = 1; i <= n; ++i) {
    const int t[3] = {static_cast<int>(std::lround(g_table.rgb[i][0] * 255)), component(g_table.rgb[i][1]),
                      component(g_table.rgb[i][2])};
    // The first entry within 8 in every component ends the search, even if a later one is nearer.
    // It also keeps almost equal colours from filling the table while colours are stored.
    if (std::abs(wanted[0] - t[0]) <= 8 && std::abs(wanted[1] - t[1]) <= 8 && std::abs(wanted[2] - t[2]) <= 8) {
      chosen = i;
      close = true;
      break;
    }
    const double d = static_cast<double>((wanted[0] - t[0]) * (wanted[0] - t[0]) + (wanted[1] - t[1]) * (wanted[1] - t[1]) +
                                         (wanted[2] - t[2]) * (wanted[2] - t[2]));
    if (d < best) {
      best = d;
      chosen = i;
    }
    if (debug_at(20))
      log_debug("DEBUG RGB %d %d %d to %d %d %d %f %d\n", wanted[0], wanted[1], wanted[2], t[0], t[1], t[2], d, chosen);
  }
  if (debug_at(20)) log_debug("DEBUG mapping RGB %d %d %d to colour id %d\n", wanted[0], wanted[1], wanted[2], chosen);
  // Only a colour without a close entry is added, and only while there is room; with 125 in use
  // the nearest one is taken instead. The components are passed as percentages, so 51 becomes 20.
  if (storing_colours() && !close && g_table.in_use < 125) {
    int status = 0;
    set_table_colour(g_table.in_use + 1, wanted[0] * 100.0 / 255, wanted[1] * 100.0 / 255, wanted[2] * 100.0 / 255,
                     status);
    if (status == 0) {
      // in_use grows only after the entry was accepted, so it never counts an unfilled one.
      chosen = ++g_table.in_use;
      // A colour added can be nearer to a value met before.
      g_table.chosen.clear();
    }
  }
  if (chosen == 0) return -1;
  g_table.chosen[wanted_value] = chosen;
  colour = chosen;
  return 0;
}

// The colour is replaced in place. With default_colour 1 every colour becomes 0, whatever its
// system.
int map_colour(int system, int& colour) {
  if (run_settings.catia4_writer.default_colour == 1) {
    colour = 0;
    return 0;
  }
  struct Pair {
    int from, to;
  };
  static constexpr Pair kSystem0[] = {{3, 1}, {4, 15}, {5, 2}, {6, 65}, {7, 3}, {8, 95}, {9, 5}, {10, 110}};
  static constexpr Pair kSystem5[] = {{1, 65}, {2, 3},   {3, 110}, {4, 2},   {5, 95}, {6, 5},  {7, 1},  {8, 42},
                                      {9, 28}, {10, 85}, {11, 80}, {12, 90}, {13, 30}, {14, 100}, {15, 15}};
  auto look_up = [&](const Pair* pairs, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (pairs[i].from == colour) {
        colour = pairs[i].to;
        return 0;
      }
    // A value missing from the table is changed to 1 although the result is -1, so a caller that
    // wants to keep the old value must copy it first.
    colour = 1;
    return -1;
  };
  switch (system) {
    case 0: return look_up(kSystem0, std::size(kSystem0));
    case 5: return look_up(kSystem5, std::size(kSystem5));
    case 9: {
      int rgb[3];
      split_rgb(colour, rgb);
      struct Named {
        int r, g, b, to;
      };
      static constexpr Named kNamed[] = {
          {255, 255, 255, 1}, {255, 255, 0, 5}, {255, 0, 0, 2}, {0, 255, 0, 3}, {0, 0, 255, 4}};
      // Only these five exact colours map; any other gives -1 with the value unchanged, and there
      // is no search for the nearest.
      for (const Named& n : kNamed)
        if (rgb[0] == n.r && rgb[1] == n.g && rgb[2] == n.b) {
          colour = n.to;
          return 0;
        }
      return -1;
    }
    case 100: return map_rgb_colour(colour);
    // System 1 also ends here. It is the system apply_face_colours writes, so a number already
    // mapped is not mapped a second time.
    default: return -1;
  }
}

// Results of set_colour_attribute are added up and do not stop the work. The second pass depends
// on the first, because it hands on the solid's colour as the first pass left it.
int apply_face_colours(GCO_block_struct& block, int count) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  int result = 0;
  // First pass: every colour to its colour number.
  for (int i = 0; i < count && i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (s.header == nullptr) continue;
    int system = 0, value = 0;
    if (get_colour_attribute(block.gco_data, i, &system, &value) != 0) continue;
    const int type = s.header->entity_type;
    if (type == GCO_FACE && s.entity != nullptr) {
      const FACE* face = static_cast<const FACE*>(s.entity);
      int solid_system = 0, solid_value = 0;
      // Such a value does not fit in three 8-bit components, so with face_colours on the solid's
      // colour and system are mapped in its place.
      if (value > 0xFFFFFF && w.face_colours &&
          get_colour_attribute(block.gco_data, face->solid, &solid_system, &solid_value) == 0) {
        system = solid_system;
        value = solid_value;
        if (debug_at(2)) log_debug("DEBUG: face %d set to solid colour\n", i);
      } else if (debug_at(2)) {
        log_debug("DEBUG: face %d colour %d\n", i, value);
      }
    }
    // default_colour 2 affects dittos only. An element whose own colour does not map keeps its
    // attribute, and the colours inside a dimension or facetted solid are then left alone too.
    if (type == GCO_DITTO && w.default_colour == 2) value = 0;
    else if (map_colour(system, value) != 0) continue;
    if (type == GCO_DIMENSION2) map_dimension_colours(static_cast<DIMENSION2*>(s.entity), system);
    if (type == GCO_FCETSOL) map_facet_colours(static_cast<FCETSOL*>(s.entity), system);
    result += set_colour_attribute(block.gco_data, i, 1, value);
  }
  // Second pass: the faces of solids, their surfaces and edge curves.
  for (int i = 0; i < count && i < block.num_ents; ++i) {
    if (!slot_of_type(block, i, GCO_BREPSOL) && !slot_of_type(block, i, GCO_OPENSOL)) continue;
    int a = 0, b = 0;
    if (get_colour_attribute(block.gco_data, i, &a, &b) != 0) continue;
    // The solid's value becomes 0 only after a and b were read, since its faces, surfaces and
    // curves still need them.
    if (w.face_colours) result += set_colour_attribute(block.gco_data, i, a, 0);
    const BREPSOL* solid = static_cast<const BREPSOL*>(block.gco_data[i].entity);
    int faces = 0;
    // faceid is one flat list over all shells: shells of 6 and 2 faces give 8 ids.
    for (int k = 0; solid->nfaces && k < solid->nshells; ++k) faces += solid->nfaces[k];
    for (int f = 0; solid->faceid && f < faces; ++f) {
      const int face_id = solid->faceid[f];
      if (!slot_of_type(block, face_id, GCO_FACE)) continue;
      int fa = 0, fb = 0;
      const bool has = get_colour_attribute(block.gco_data, face_id, &fa, &fb) == 0;
      // System 9 is still present only where the first pass could not map the colour, so such a
      // face counts as one without a colour.
      if (!has || fa == 9) {
        result += take_solid_colour(block, face_id, a, b);
        if (debug_at(2)) log_debug("DEBUG: face %d colour set to %d\n", face_id, b);
      } else if (w.face_colours) {
        if (debug_at(2)) log_debug("DEBUG: face %d colour %d\n", face_id, fb);
      } else {
        result += take_solid_colour(block, face_id, a, b);
        if (debug_at(2)) log_debug("DEBUG: face %d colour changed to %d\n", face_id, b);
      }
      const FACE* face = static_cast<const FACE*>(block.gco_data[face_id].entity);
      // The surface and the edge curves take the solid's colour even where the face kept its own.
      result += take_solid_colour(block, face->surfid, a, b);
      int uses = 0;
      for (int d = 0; face->nedges && d < face->ndom; ++d) uses += face->nedges[d];
      for (int u = 0; face->edgeptr && u < uses; ++u) {
        const int edge = face->edgeptr[u];
        if (!slot_of_type(block, edge, GCO_EDGE)) continue;
        result += take_solid_colour(block, static_cast<const EDGE*>(block.gco_data[edge].entity)->curvid, a, b);
      }
    }
  }
  return result;
}

// Copies the eight mask words from the sub-record of kind 2 in one record to that of kind 21 in
// another. Both arguments are data positions counted from 1 in units of 8 bytes. Status 901 to 903
// concerns the filter record and 904 to 906 the view.
void apply_layer_filter(int filter, int skip, int view, int& status) {
  status = 0;
  if (skip) return;
  uint32_t length = 0;
  // Two words make a unit, so position 3 starts at word 5. The length read next only shows that
  // the record can be reached.
  const int filter_word = 2 * filter - 1;
  if (filter < 1 || read_model_word(STREAM_DATA, filter_word + 1, length) != 0) {
    status = 901;
    return;
  }
  uint32_t head = 0;
  read_model_word(STREAM_DATA, filter_word + 2, head);
  uint32_t mask[8] = {};
  bool found = false;
  int word = filter_word + 4;
  for (uint32_t i = 0; i < (head & 0xFFFF) && !found; ++i) {
    uint32_t kind = 0, units = 0;
    // A length of zero counts as an error, because the walk could not move on from it.
    if (read_model_word(STREAM_DATA, word, kind) != 0 || read_model_word(STREAM_DATA, word + 1, units) != 0 ||
        units < 1) {
      status = 902;
      return;
    }
    if ((kind & 0xFFFF) == 2) {
      if (read_model_words(STREAM_DATA, word + 2, 8, mask) != 0) {
        status = 903;
        return;
      }
      found = true;
    }
    word += 2 * static_cast<int>(units);
  }
  // A filter record without a mask is no error: the status stays 0 and the view keeps its own
  // mask.
  if (!found) return;
  const int view_word = 2 * view - 1;
  if (view < 1 || read_model_word(STREAM_DATA, view_word + 1, length) != 0) {
    status = 904;
    return;
  }
  read_model_word(STREAM_DATA, view_word + 2, head);
  word = view_word + 4;
  for (uint32_t i = 0; i < (head & 0xFFFF); ++i) {
    uint32_t kind = 0, units = 0;
    if (read_model_word(STREAM_DATA, word, kind) != 0 || read_model_word(STREAM_DATA, word + 1, units) != 0 ||
        units < 1) {
      status = 905;
      return;
    }
    // Only the first sub-record of this kind gets the mask. A view without one leaves the loop
    // with status 0 and nothing written.
    if ((kind & 0xFFFF) == 21) {
      if (write_model_words(STREAM_DATA, word + 2, 8, mask) != 0) status = 906;
      return;
    }
    word += 2 * static_cast<int>(units);
  }
}

void apply_model_layer_filter(int kind, int layer) {
  (void)kind;
  int status = 0;
  apply_layer_filter(0, 1, 0, status);
  if (status != 0) log_error("ERROR %d Failed to apply layer filter %d\n", status, layer);
}
