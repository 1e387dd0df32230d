#include "catia4/write/elements/text_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

// The GCO code of each byte of the "DSUS" set.
const std::array<int, 256>& dsus_codes() {
  static const std::array<int, 256> codes = [] {
    std::array<int, 256> c{};
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    map_font_chars(FONT_MAP_CATIA_CHARSET, bytes, 256, 0, "DSUS", c.data());
    return c;
  }();
  return codes;
}

struct Text_source {
  int lines = 0;
  std::vector<const Gco_char_string*> line_strings;
  double origin[3] = {};
  double height = 0;
  double spacing = 0;
  double angle = 0;  // radians
  double orient[3][3] = {};
  bool dimension = false;
  bool centred = false;
  bool fixed = false;
  bool italic = false;
  std::string font = "CHR_DSUS";  // the font of the display block
  double thickness = 1;
  int colour = 0;                 // the text's own colour number, 0 none
};

// The text's own colour number (its COLOUR of the colour table), 0 none.
int own_colour(const HEntity_definition& slot) {
  int system = 0, value = 0;
  if (get_colour_attribute(const_cast<HEntity_definition*>(&slot), 0, &system, &value) != 0 || system != 1) return 0;
  return value >= 0 && value <= 125 ? value : 0;
}

bool source_of(const HEntity_definition& slot, Text_source& t) {
  if (slot.header == nullptr || slot.entity == nullptr) return false;
  if (slot.header->entity_type == GCO_TEXT) {
    const auto* text = static_cast<const Gco_char_block*>(slot.entity);
    t.lines = text->nlines;
    for (int i = 0; i < text->nlines; ++i) t.line_strings.push_back(text->string ? &text->string[i] : nullptr);
    t.origin[0] = text->origin.x;
    t.origin[1] = text->origin.y;
    t.origin[2] = text->origin.z;
    t.height = text->params.height;
    t.spacing = text->params.line_spacing;
    t.angle = text->params.base_angle;
    std::memcpy(t.orient, text->orient, sizeof t.orient);
    t.centred = text->params.justification == 'c';
    t.fixed = text->params.proportional == 'n';
    t.italic = text->params.slant != 0;
    return true;
  }
  if (slot.header->entity_type != GCO_DIMENSION2) return false;
  const auto* d = static_cast<const DIMENSION2*>(slot.entity);
  if (d->ntext < 1 || d->text == nullptr || d->text[0] == nullptr) return false;
  const Gco_char_block2* text = d->text[0];
  t.dimension = true;
  t.lines = text->stxt ? text->nstxt : 0;
  for (int i = 0; i < t.lines; ++i) t.line_strings.push_back(text->stxt[i] ? text->stxt[i]->string : nullptr);
  t.origin[0] = text->origin.x;
  t.origin[1] = text->origin.y;
  t.origin[2] = text->origin.z;
  const Gco_dim2_stxt* first = t.lines > 0 ? text->stxt[0] : nullptr;
  t.height = first ? first->params.height : 0;
  t.spacing = first ? first->params.line_spacing : 0;
  t.italic = first ? first->params.slant != 0 : false;
  if (first != nullptr) {
    const std::size_t n = strnlen(first->params.font_name, sizeof first->params.font_name);
    if (n > 0) t.font.assign(first->params.font_name, std::min<std::size_t>(n, 8));
    if (first->params.text_width >= 1) t.thickness = first->params.text_width;
  }
  t.colour = own_colour(slot);
  t.angle = text->params.base_angle;
  std::memcpy(t.orient, text->orient, sizeof t.orient);
  t.centred = text->params.justification == 'c';
  t.fixed = text->params.proportional == 'n';
  return true;
}

void apply(const double m[3][3], const double in[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
}

bool finite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Whether the base and up directions of the orientation (its first two
// columns) make a frame a model read can take the text in: a base direction
// of some length, and the up direction not along it.
bool text_frame_usable(const double m[3][3]) {
  double base[3] = {m[0][0], m[1][0], m[2][0]};
  const double up[3] = {m[0][1], m[1][1], m[2][1]};
  const double length = std::sqrt(base[0] * base[0] + base[1] * base[1] + base[2] * base[2]);
  if (!(length > 1e-9)) return false;
  for (double& b : base) b /= length;
  const double normal[3] = {base[1] * up[2] - base[2] * up[1], base[2] * up[0] - base[0] * up[2],
                            base[0] * up[1] - base[1] * up[0]};
  return std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]) > 1e-9;
}

// A whole number of 1 to 256 for a byte that holds it less one.
int byte_count(double value) {
  if (!(value >= 1)) return 1;
  return value >= 256 ? 256 : static_cast<int>(std::lround(value));
}

// The display block, as the model's readers take it: colour (0x80 in byte
// 4 for none; the text's own, else the element's), size and thickness
// (each less one), the centred, fixed and shown flags, italic, and the
// text's font, blank-padded to 8 characters.
void display_block(unsigned char b[16], bool shown, const Text_source& t) {
  const int colour = t.colour > 0 ? t.colour : writer_state().element_colour;
  std::memset(b, 0, 16);
  b[1] = static_cast<unsigned char>(colour > 0 ? colour - 1 : 0);
  b[2] = static_cast<unsigned char>(byte_count(t.height) - 1);
  b[3] = static_cast<unsigned char>(byte_count(t.thickness) - 1);
  b[4] = static_cast<unsigned char>((colour > 0 ? 0 : 0x80) | (t.centred ? 1 : 0));
  b[6] = static_cast<unsigned char>((shown ? 2 : 0) | (t.fixed ? 1 : 0));
  b[7] = t.italic ? 1 : 0;
  std::string font = t.font;
  font.resize(8, ' ');
  std::memcpy(b + 8, font.data(), 8);
}

}  // namespace

unsigned char dsus_character(int code) {
  const std::array<int, 256>& codes = dsus_codes();
  int found = -1;
  for (int i = 0; i < 256; ++i)
    if (codes[static_cast<std::size_t>(i)] == code) {
      found = i;
      if (i > 0) break;
    }
  return found < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(found);
}

int text_lines(const HEntity_definition& slot, bool shown, std::vector<Text_line>& lines) {
  lines.clear();
  Text_source t;
  if (!source_of(slot, t)) return 0;
  double position[3];
  apply(t.orient, t.origin, position);
  double direction[3] = {0, 0, 0};
  if (t.lines > 1) {
    const double local[3] = {std::sin(t.angle), -std::cos(t.angle), 0};
    apply(t.orient, local, direction);
    const double l = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (l > 0)
      for (double& d : direction) d /= l;
  }
  if (!finite3(position) || !finite3(direction)) {
    log_error("Error in wr_txt_catia,transform_array()\n");
    return WRITE_VALUE_REFUSED;
  }
  const bool angle_mode = text_angle_mode();
  // The elements that carry the orientation need a frame that reads back.
  if ((angle_mode || t.dimension) && t.lines > 0 && !text_frame_usable(t.orient)) {
    log_error("Error - text base direction is null or along its up direction: text not written\n");
    return WRITE_VALUE_REFUSED;
  }
  for (int i = 0; i < t.lines; ++i) {
    Text_line line;
    const Gco_char_string* s = t.line_strings[static_cast<std::size_t>(i)];
    if (s == nullptr || s->nchars <= 0 || s->gco_chars == nullptr) {
      log_warning("Warning text entity with %d characters%s not created\n", s ? s->nchars : 0,
                  s && s->nchars > 0 ? " but NULL pointer" : "");
      lines.push_back(std::move(line));
      continue;
    }
    for (int c = 0; c < s->nchars; ++c) line.chars.push_back(dsus_character(s->gco_chars[c]));
    Point_text& item = line.item;
    std::memset(&item, 0, sizeof item);
    item.length = static_cast<int>(line.chars.size());
    const double step = i * t.height * t.spacing;
    for (int k = 0; k < 3; ++k) item.values[k] = position[k] + direction[k] * step;
    item.size_code = 2;
    // A text of a DIMENSION2 (a 3D text as the model read makes it) always
    // carries its angle, frame and display block: without them its font,
    // size, thickness, colour and frame would be lost.
    item.angle_block = angle_mode || t.dimension;
    if (item.angle_block) {
      item.values[3] = std::round(t.angle * kDegrees);
      for (int r = 0; r < 3; ++r) {
        item.values[4 + r] = t.orient[r][0];
        item.values[7 + r] = t.orient[r][1];
      }
      if (angle_mode && t.lines == 1)
        item.size_code = t.height >= 1 && t.height < 256 ? static_cast<int>(t.height) : 60;
      display_block(item.attributes, shown, t);
    }
    lines.push_back(std::move(line));
  }
  for (Text_line& line : lines) line.item.chars = line.chars.empty() ? nullptr : line.chars.data();
  return 0;
}

int wr_txt_catia(const HEntity_definition& slot, bool shown, std::vector<int>& elements) {
  elements.clear();
  std::vector<Text_line> lines;
  const int rc = text_lines(slot, shown, lines);
  if (rc != 0) return rc;
  for (const Text_line& line : lines) {
    if (line.chars.empty()) {
      elements.push_back(0);
      continue;
    }
    int element = 0;
    const int w = write_point_element(line.item.values, &line.item, 1, element);
    if (w != 0) return w;
    elements.push_back(element);
  }
  return 0;
}
