/*
 * Turns the members of a contour into GCO slots, one per curve, following nested contours as it
 * goes. The index walk yields the member ids first; each id is then looked up, its data fetched
 * and decoded into the next slot of the block. Both public readers share one recursive function
 * and differ in a flag that adds tags, colours and log lines. The contours now open sit in a
 * file-level list shared by all calls, so two walks must not run at the same time.
 */
#include "catia4/decode/geometry/contour_curves.h"

#include <algorithm>
#include <new>
#include <string>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/options/entity_masks.h"

namespace {

// The contours being read, outermost first.
std::vector<int> g_path;

const char* member_label(int type, int subtype) {
  switch (type) {
    case 2: return "line of ccv";
    case 3: return subtype == 2 ? "bspline curve of ccv" : "curve of ccv";
    case 20: return "arc of ccv";
    case 21: case 22: case 23: case 103: return "conic of ccv";
    default: return "unknown type";
  }
}

// Keeps g_path balanced on every return, error returns included. A contour leaves the path once it
// is read, so the same one may appear twice side by side; only nesting inside itself is refused.
struct Path_entry {
  explicit Path_entry(int contour) { g_path.push_back(contour); }
  ~Path_entry() { g_path.pop_back(); }
};

}  // namespace

void get_contour_members(int model, int contour, std::vector<int>& members, int& status) {
  (void)model;
  members.clear();
  int count = 0;
  read_geometry_count(contour, count, status);
  if (status != 0) return;
  const int start = entry_of_element(contour);
  if (start < 0) {
    status = 1992;
    return;
  }
  int cur = start;
  bool resolved = false;
  // The stored count bounds the walk, so a chain that loops without passing through start still
  // ends.
  for (int k = 0; k < count; ++k) {
    cur = get_element_word(cur, 11);
    if (cur < 0) {
      status = 1992;
      return;
    }
    if (cur == start) break;
    const int type = get_element_type(cur);
    int id = -1;
    // A failed owner lookup does not end the walk; the member just becomes -1 below.
    if (type == -8 || type == -9 || type == -10) {
      int error = 0;
      add_owner_element(cur, id, error);
      if (error != 0 || id <= 0) id = -1;
    } else if (type > 0) {
      id = element_id_of_entry(cur);
    }
    if (id > 0) resolved = true;
    // The -1 holds the place of an unresolved member, because the tag suffix counts positions:
    // members 7, -1, 9 are tagged "A" and "A#2".
    members.push_back(id > 0 ? id : -1);
  }
  status = resolved ? 0 : 1998;
}

namespace {

// The member walk of both readers.  Dressed: the contour as an entity of its
// own (processed lines, TAG and COLOUR per member, tg_id 0); plain: bare
// curves of another entity (tg_id -1, nothing added).
int read_members(int model, int contour, int layer, int colour, char usage, bool dressed, GCO_block_struct& block,
                 int& ngco) {
  if (std::find(g_path.begin(), g_path.end(), contour) != g_path.end()) {
    log_error("Error: contour curve %d holds itself - contour not read\n", contour);
    return -1;
  }
  const Path_entry on_path(contour);
  std::vector<int> members;
  int status = 0;
  get_contour_members(model, contour, members, status);
  if (status != 0) {
    log_error("Error: Processing contour curve\n");
    return -1;
  }
  const std::string ident = dressed ? trimmed_element_text(model, contour) : std::string();
  int capacity = 500;
  std::vector<double> buffer(static_cast<size_t>(capacity));
  for (size_t position = 0; position < members.size(); ++position) {
    const int member = members[position];
    if (member == -1) continue;
    Catia4_entity_info info{};
    const int error = entity_info(model, member, info);
    if (error != 0) {
      log_error("Error: in composite curve processing %d", error);
      log_continue("  curve %d\n", member);
      return -1;
    }
    // The nested contour is passed as the contour itself, so its curves take its id and text,
    // while layer, colour and the running slot number carry on.
    if (info.type == 24 || info.type == 212) {
      if (read_members(model, member, layer, colour, usage, dressed, block, ngco) != 0) return -1;
      continue;
    }
    if (info.size > capacity) {
      capacity = info.size;
      buffer.assign(static_cast<size_t>(capacity), 0.0);
    }
    // Goes in as the room in the buffer, set afresh for each member, and is handed on below as the
    // data length.
    int n = capacity, data_status = 0;
    dr_cat_data(model, member, n, buffer.data(), data_status);
    if (data_status != 0) {
      log_error("Error: in composite curve access %d", data_status);
      log_continue("  curve %d\n", member);
      return -1;
    }
    int subtype = info.stype;
    // Without this mask bit a subtype 2 curve is decoded as subtype 1; the log label still uses
    // the stored subtype.
    if (info.type == 3 && subtype == 2 && (entity_masks.classes[MASK_CURVE] & 2) == 0) subtype = 1;
    while (ngco >= block.n_alloc)
      if (increase_gco_block(&block, 16) != 0) {
        log_error("Error in memory allocation for contour read - insufficient memory\n");
        return -1;
      }
    // Taken only after the block has grown, since growing may move the slots.
    HEntity_definition& slot = block.gco_data[ngco];
    if (dr_cat_ent(model, member, buffer.data(), n, info.type, subtype, layer, usage, &slot) != 0) {
      log_error("Error: in curve read - catia id %d type %d\n", member, info.type);
      return -1;
    }
    slot.he_id = contour;
    slot.tg_id = dressed ? 0 : -1;
    if (block.num_ents <= ngco) block.num_ents = ngco + 1;
    if (!dressed) {
      ++ngco;
      continue;
    }
    log_read("%s catia id %d layer %d processed - gco id %d\n", member_label(info.type, info.stype), member, layer,
             ngco);
    if (!ident.empty()) {
      std::string tag = ident;
      if (position > 0) tag += '#' + std::to_string(position);
      add_tag_attribute(block.gco_data, ngco, tag.c_str());
    }
    // A fresh copy for each member, as get_cat_colour may change it.
    int packed = colour;
    get_cat_colour(model, packed);
    add_colour_attribute(block.gco_data, ngco, 100, packed);
    ++ngco;
  }
  return 0;
}

}  // namespace

int read_contour_curve(int model, int contour, int layer, int colour, char usage, GCO_block_struct& block,
                       int& ngco) {
  return read_members(model, contour, layer, colour, usage, true, block, ngco);
}

int read_composite_curve(int model, int composite, int layer, char usage, GCO_block_struct& block, int& ngco) {
  return read_members(model, composite, layer, 0, usage, false, block, ngco);
}
