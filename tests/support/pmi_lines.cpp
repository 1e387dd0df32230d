#include "tests/support/pmi_lines.h"

#include <cstdio>

#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"

namespace {

std::string number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// A sub-text's characters: UTF-8 bytes packed into the elements (font -2),
// else one character code an element.
std::string sub_text(const Gco_dim2_stxt& stxt) {
  std::string out;
  if (!stxt.string || !stxt.string->gco_chars || stxt.string->nchars <= 0) return out;
  if (stxt.params.font_id == -2) {
    const char* bytes = reinterpret_cast<const char*>(stxt.string->gco_chars);
    for (int i = 0; i < stxt.string->nchars && bytes[i]; ++i) out += bytes[i];
  } else {
    for (int i = 0; i < stxt.string->nchars; ++i) out += static_cast<char>(stxt.string->gco_chars[i] & 0xFF);
  }
  return out;
}

std::string values_of(const ATTRIBUTE_ITEM& item) {
  std::string out;
  if (item.code == 1) {
    if (item.nvalues < 2 || !item.values) return " -";
    const int bits = item.values[0].i;
    out += " " + std::to_string(bits);
    for (int b = 0; b < bits && item.values[1].mask; ++b)
      if (item.values[1].mask[b / 8] & (0x80 >> (b % 8))) out += " " + std::to_string(b);
    return out;
  }
  for (int v = 0; v < item.nvalues && item.values; ++v) {
    const GCO_VALUE& value = item.values[v];
    switch (item.value_type) {
      case 'i': out += " " + std::to_string(value.i); break;
      case 's': out += " " + std::to_string(value.s); break;
      case 'd': out += " " + number(value.d); break;
      case 'f': out += " " + number(value.f); break;
      case 'c': out += " " + std::to_string(static_cast<int>(value.c)); break;
      case 't': out += " " + c_quoted(value.t ? value.t : ""); break;
      default: out += " -";
    }
  }
  return out;
}

}  // namespace

std::string c_quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\%03o", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string pmi_lines(const GCO_block_struct& block) {
  std::string out;
  for (int id = 0; id < block.num_ents && block.gco_data; ++id) {
    const HEntity_definition& slot = block.gco_data[id];
    if (!slot.header) continue;
    const int type = slot.header->entity_type;
    std::string dim_type = "-", sub_type = "-", text;
    double at[3] = {0, 0, 0};
    if (type == GCO_DIMENSION2 && slot.entity) {
      const auto* record = static_cast<const DIMENSION2*>(slot.entity);
      dim_type = std::to_string(record->dim_type);
      sub_type = std::to_string(record->sub_type);
      if (record->ntext > 0 && record->text && record->text[0]) {
        const Gco_char_block2* first = record->text[0];
        at[0] = first->origin.x, at[1] = first->origin.y, at[2] = first->origin.z;
        for (int s = 0; s < first->nstxt && first->stxt; ++s) {
          if (!first->stxt[s]) continue;
          if (s > 0) text += '\n';
          text += sub_text(*first->stxt[s]);
        }
      }
    } else if (type == GCO_VIEW_3D && slot.entity) {
      const auto* record = static_cast<const VIEW_3D*>(slot.entity);
      for (int i = 0; i < 3; ++i) at[i] = record->origin[i];
      text = record->name ? record->name : "";
    } else if (type == GCO_ESPACE && slot.entity) {
      const auto* record = static_cast<const ESPACE*>(slot.entity);
      for (int i = 0; i < 3; ++i) at[i] = record->offset[i];
      text = record->name ? record->name : "";
    }
    if (type == GCO_DIMENSION2 || type == GCO_VIEW_3D || type == GCO_ESPACE) {
      out += "pmi " + std::to_string(id) + " " + gco_type_name(type) + " " + dim_type + " " + sub_type + " " +
             std::string(1, slot.header->visible) + " " + number(at[0]) + " " + number(at[1]) + " " + number(at[2]) +
             " " + c_quoted(text) + "\n";
    }
    if (!slot.attributes || !slot.attributes->items) continue;
    for (int a = 0; a < slot.attributes->count; ++a) {
      const ATTRIBUTE_ITEM& item = slot.attributes->items[a];
      out += "attr " + std::to_string(id) + " " + c_quoted(item.name) + values_of(item) + "\n";
    }
  }
  return out;
}
