// Drawings, their member views and the objects of each view.
#include "nx/read/pmi/views/drawings.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/pmi/annotations/dimension_semantic.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "nx/read/pmi/views/drawing_objects.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_log.h"
#include "nx/read/services/entity_selection.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

bool starts_with(const char* text, const char* head) { return std::strncmp(text, head, std::strlen(head)) == 0; }

// Layer numbers serve directly as bit numbers, so 256 layers plus the extra bit 0 need 257 bits.
// The loop that clears layer bits runs up to UF_LAYER_MAX_LAYER and must stay below this count.
constexpr int kViewMaskBits = 257;  // layers 0 to 256
constexpr int kKanjiNoteType = 13;

// A mask of `bits` bits, every bit set (whole words, as the GCO library
// makes full masks).
std::vector<uint16_t> full_mask(int bits) { return std::vector<uint16_t>(static_cast<std::size_t>(mask_words(bits)), 0xffff); }

// Bit n in byte n / 8 at bit 7 - n % 8; byte 2k the low byte of word k.
void clear_mask_bit(std::vector<uint16_t>& mask, int n) {
  // Three traced layers: layer 1 is byte 0, shift 6, so word 0 loses 0x0040; layer 8 is byte 1,
  // shift 15, so word 0 loses 0x8000; layer 256 is byte 32, shift 7, so word 16 loses 0x0080.
  // There is no range check, so n must lie within the bits the mask was made for.
  const int byte = n / 8;
  const int shift = (byte % 2) * 8 + (7 - n % 8);
  mask[static_cast<std::size_t>(byte / 2)] &= static_cast<uint16_t>(~(1u << shift));
}

// The first slot of the type whose source id is the tag, or -1.
int slot_with_tag(const GCO_block_struct* block, int type, tag_t tag) {
  // Slots without a header are passed over, since their type cannot be read. Source ids are stored
  // as int, which is why the tag is narrowed before the comparison.
  for (int i = 0; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (s.header && s.header->entity_type == type && s.he_id == static_cast<int>(tag)) return i;
  }
  return -1;
}

// The unit factor that brings the drawing-parameter point into drawing
// units (units_code 2 millimetres, 1 inches).
double drawing_point_factor(int units_code) {
  // A factor applies only when model and drawing units pair up in one of two ways: model units
  // 25.4 with a millimetre drawing turns a coordinate 2 into 50.8, and model units 1.0 with an
  // inch drawing turns 50.8 into 2. Other pairs leave the point as it is. The comparisons are
  // exact, so model_units must hold precisely these values.
  const double model = nx_read_state.model_units;
  if (model == 25.4 && units_code == 2) return 25.4;
  if (model == 1.0 && units_code == 1) return 1 / 25.4;
  return 1.0;
}

int font_code(int font) { return font >= 0 && font <= 7 ? font : -1; }
// This code and the one from display_density answer different scales for the same NX width and
// cannot be swapped: widths 0, 1, 2 give 2, 4, 1 here and 1, 2, 3 there. This one goes into
// visibility items, the other into the VIEW entity.
int width_code(int width) { return width == 2 ? 1 : width == 1 ? 4 : 2; }
int display_density(int width) { return width == 1 ? 2 : width == 2 ? 3 : 1; }

void log_message_line(int status) { log_error("%s\n", uf_fail_text(status).c_str()); }

}  // namespace

Drawing_sheet drawing_sheet(const UF_DRAW_info_t& info) {
  // Both tables hold height before length and are indexed by size code minus one, so their row
  // order must follow the NX codes.
  static const double metric[5][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
  static const double english[8][2] = {{8.5, 11}, {11, 17}, {17, 22}, {22, 34},
                                       {34, 44},  {28, 40}, {28, 44}, {34, 56}};
  Drawing_sheet sheet;
  // size_state decides which member of info.size is read: the metric code, the english code or the
  // custom pair. Reading a member that does not belong to the state would give a meaningless size.
  if (info.size_state == 0) {
    sheet.units = "Millimetres";
    const int code = info.size.metric_size_code;
    if (code >= 1 && code <= 5) {
      char text[8];
      // Code 1 gives "A0" at 841 by 1189, and code 5 gives "A4" at 210 by 297.
      std::snprintf(text, sizeof text, "A%d", code - 1);
      sheet.code = text;
      sheet.height = metric[code - 1][0];
      sheet.length = metric[code - 1][1];
    } else {
      sheet.code = "User";
    }
  } else if (info.size_state == 1) {
    sheet.units = "Inches";
    const int code = info.size.english_size_code;
    if (code >= 1 && code <= 8) {
      // Adding 64 gives the ASCII letter: 1 becomes 'A' and 6 becomes 'F'. Codes 7 and 8 leave
      // that sequence, so their letters are spelled out.
      sheet.code = code <= 6 ? std::string(1, static_cast<char>(code + 64)) : code == 7 ? "H" : "J";
      sheet.height = english[code - 1][0];
      sheet.length = english[code - 1][1];
    } else {
      sheet.code = "User";
    }
  } else {
    // Only a custom size takes its units text from info.units; the two standard states imply
    // theirs.
    sheet.units = info.units == 1 ? "Millimetres" : "Inches";
    sheet.code = "User";
    sheet.height = info.size.custom_size[0];
    sheet.length = info.size.custom_size[1];
  }
  return sheet;
}

bool drop_view_dependent_object(tag_t object) {
  int status = 0;
  char name[UF_OBJ_NAME_LEN + 1] = {};
  int t = 0, s = 0;
  // Type and subtype feed only the log lines below; they never change the answer.
  UF_OBJ_ask_type_and_subtype(object, &t, &s);
  // Occurrences answer no view of their own: they are kept as of model
  // space.
  if (uc6409(object, &status, name) != 0) return false;
  if (t == UF_solid_type) log_debug("Body %d has view_dep = %d\n", static_cast<int>(object), status);
  if (status != 1) return false;
  // From here on the object is known to depend on a view. The view lookups below are reached only
  // when no drafting is read and the environment variable is unset; otherwise the object is
  // dropped without asking which view it belongs to.
  if (run_settings.draft_selection >= 1 || os_getenv("VX_NO_MODEL_VIEW_ENTS")) return true;
  tag_t view = NULL_TAG;
  int type = -1, subtype = 0;
  if (UF_VIEW_ask_tag_of_view_name(name, &view) != 0 || view == NULL_TAG) return true;
  if (UF_VIEW_ask_type(view, &type, &subtype) != 0 || type != UF_VIEW_MODEL_TYPE) {
    if (os_getenv("VXL_CODE_DEBUG"))
      log_debug("ignore view dep ent %d (type %d, %d), view type (%d) - not model realm\n", static_cast<int>(object), t,
                s, type);
    return true;
  }
  if (os_getenv("VX_ONLY_WORK_VIEW_ENTS")) {
    char work[UF_OBJ_NAME_LEN + 1] = {};
    // A work view that cannot be asked matches no view.
    if (uc6448(work) != 0) work[0] = '\0';
    log_debug("Entity %d, view dep in view '%s', work_view = '%s'\n", static_cast<int>(object), name, work);
    // The names are compared exactly, case included. The object's view name came from uc6409
    // above, so both sides are names as NX reports them.
    if (std::strcmp(name, work) != 0) {
      if (nx_read_state.vxl_debug)
        log_debug("<DEBUG> - ignoring ent %d (type %d, stype %d) - view dep in '%s' (work view = '%s')\n",
                  static_cast<int>(object), t, s, name, work);
      return true;
    }
  }
  return false;
}

static int read_drawings_of_part(GCO_block_struct* block);

// The dimensions and drafting aids read from the drawings, from slot
// `first` on: each datum names the NX object it was read from; it becomes
// the gco id of that object's entity.  A datum of an object the read gave
// no entity (a point made blanked for a dimension, say) is dropped, so the
// record names only entities of the block; one left with none is not
// associative.
static void datums_to_gco_ids(GCO_block_struct* block, int first) {
  // Starting at `first` keeps the pass to dimensions added by this read. It must run once per
  // dimension: afterwards he_id holds a slot index, and a second pass would take that index for an
  // NX tag and look it up again.
  for (int id = first; id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || !slot.entity || gco_slot_type(&slot) != GCO_DIMENSION2) continue;
    DIMENSION2* d = static_cast<DIMENSION2*>(slot.entity);
    if (!d->datum || d->ndatum < 1) continue;
    // Kept datums are moved down in place. As `kept` never exceeds k, no pointer is overwritten
    // before it has been looked at. With three datums of which the second finds no entity, the
    // third moves to index 1 and ndatum becomes 2; only the first ndatum entries count from then
    // on.
    int kept = 0;
    for (int k = 0; k < d->ndatum; ++k) {
      Gco_dim_datum* datum = d->datum[k];
      if (!datum) continue;
      if (datum->he_id != -1) {  // -1: a drawing position
        int target = -1;
        // The search covers the whole block, not just the new slots, because a datum may refer to
        // an entity that was there before the drawings were read. The first slot with the tag
        // wins, and the dimension itself is excluded.
        for (int s = 0; s < block->num_ents && target < 0; ++s)
          if (s != id && block->gco_data[s].header && block->gco_data[s].he_id == datum->he_id) target = s;
        if (target < 0) {
          log_debug("INFO : datum %d of gco id %d names no object read - dropped\n", datum->he_id, id);
          gco_free(datum);
          continue;
        }
        datum->he_id = target;
      }
      d->datum[kept++] = datum;
    }
    d->ndatum = kept;
    if (kept == 0) d->associative = 'n';
  }
}

// The slot count is noted before reading so that the datum pass knows where the new entities
// start. That pass waits until the last drawing is done, since a datum may name an object stored
// in a later slot, and it also runs after a failed read, because entities already counted stay in
// the block.
int read_drawings(GCO_block_struct* block) {
  const int first = block->num_ents;
  const int result = read_drawings_of_part(block);
  datums_to_gco_ids(block, first);
  return result;
}

static int read_drawings_of_part(GCO_block_struct* block) {
  const tag_t part = UF_PART_ask_display_part();
  // NULL_TAG starts the cycle, and NX hands back NULL_TAG after the last drawing, which ends the
  // loop.
  tag_t drawing = NULL_TAG;
  if (UF_OBJ_cycle_objs_in_part(part, UF_drawing_type, &drawing) != 0) {
    log_error("Error trying to obtain tag of first drawing\n");
    return -1;
  }
  int last = 0;
  while (drawing != NULL_TAG) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    last = UF_OBJ_ask_name(drawing, name);
    if (last != 0) log_error("Error %d trying to obtain drawing name\n", last);
    // Selection 2 takes each drawing, even one whose name query failed and left the name empty.
    // Selection 1 needs an exact match with draft_name. Another value reads none, and the result
    // is then the status of the last name query.
    const bool wanted = run_settings.draft_selection == 2 ||
                        (run_settings.draft_selection == 1 && run_settings.draft_name == name);
    if (wanted) {
      // A failed drawing does not stop the loop, and its status is replaced by that of the next
      // drawing: if the first fails and the second reads well, the result is 0.
      last = read_drawing(drawing, name, block);
      if (last != 0) log_error("Error trying to retrieve drawing \n");
    }
    // If the cycle itself fails here, reading just ends and the status so far is returned, whereas
    // a failure to get the first drawing returns -1.
    if (UF_OBJ_cycle_objs_in_part(part, UF_drawing_type, &drawing) != 0) break;
  }
  return last;
}

// The drawing is opened before its data is asked for. Its views go into the block first, then the
// DRAWING entity that lists them, then the objects on the sheet itself. A failing view ends the
// read before the DRAWING is made, while the entities counted up to then remain in the block.
int read_drawing(tag_t drawing, const char* drawing_name, GCO_block_struct* block) {
  const char* name = drawing_name ? drawing_name : "";
  if (int s = report_uf_error("UF_DRAW_open_drawing", UF_DRAW_open_drawing(drawing))) return s;
  UF_DRAW_info_t info{};
  if (int s = report_uf_error("UF_DRAW_ask_drawing_info", UF_DRAW_ask_drawing_info(drawing, &info))) {
    log_error("Error %d trying to obtain size of drawing %s\n", s, name);
    return s;
  }
  int count = 0;
  tag_t* views = nullptr;
  if (int s = report_uf_error("UF_DRAW_ask_views", UF_DRAW_ask_views(drawing, &count, &views))) {
    log_error("Error %d trying to obtain number of views in drawing %s\n", s, name);
    return s;
  }
  log_read("Drawing %d name is %s number of views %d\n", static_cast<int>(drawing), name, count);
  const Drawing_sheet sheet = drawing_sheet(info);
  log_read("Drawing is in %s, size code %s, size %.6g X %.6g\n", sheet.units.c_str(), sheet.code.c_str(),
           sheet.height, sheet.length);
  // The two numberings run opposite ways: NX units 1 (millimetres) becomes units_code 2, and other
  // values become 1 (inches).
  const int units_code = info.units == 1 ? 2 : 1;
  std::vector<int> view_ids;
  for (int i = 0; i < count; ++i) {
    char view_name[UF_OBJ_NAME_LEN + 1] = {};
    int s = UF_OBJ_ask_name(views[i], view_name);
    if (s != 0) {
      log_error("Error %d trying to obtain name of view %d\n", s, i);
    } else if ((s = read_draw_view(name, drawing, units_code, view_name, &views[i], block)) != 0) {
      log_error("Error %d processing view %d (%s)\n", s, static_cast<int>(views[i]), view_name);
    } else if ((s = read_view_dependent_objects(block, views[i], view_name, drawing, units_code)) != 0) {
      log_error("Error %d processing view dependent entities in view %d (%s)\n", s, static_cast<int>(views[i]),
                view_name);
    }
    // The array from UF_DRAW_ask_views must be released on this early exit as well as after the
    // loop.
    if (s != 0) {
      UF_free(views);
      return s;
    }
    // The tags are copied, so the list outlives the NX array. They are NX tags, not gco ids. As a
    // failing view returns above, the list holds exactly `count` entries once the loop is done.
    view_ids.push_back(static_cast<int>(views[i]));
  }
  UF_free(views);

  // The DRAWING, counted at once.
  if (!reserve_gco_slots(block, block->num_ents, 1)) return -1;
  const int at = block->num_ents;
  // The reference is taken only after the reserve call, since growing the block can move its
  // slots.
  HEntity_definition& slot = block->gco_data[at];
  const std::vector<uint16_t> mask = full_mask(16);
  slot.header = create_entity_header(600, GCO_DRAWING, 0, 'm', 'y', 'y', 'n');
  // The sheet size goes in as length, then height, the reverse of the order in the size tables.
  // The unit value is 1.0 for millimetres and 25.4 otherwise, and the same 16-bit full mask serves
  // both mask arguments.
  slot.entity = create_drawing(DRAWING_MODE_VALUES, name, static_cast<int>(drawing), info.units == 1 ? 1.0 : 25.4,
                               0.0, 0.0, sheet.length, sheet.height, info.drawing_scale, count,
                               view_ids.empty() ? nullptr : view_ids.data(), 16, mask.data(), 16, mask.data(), 0, 0);
  if (!slot.header || !slot.entity) {
    log_error("Error - unable to create the DRAWING entity for drawing %s\n", name);
    // num_ents has not moved yet, so clearing the slot leaves it uncounted and free for the next
    // entity.
    free_entity_data(block->gco_data, at);
    return -1;
  }
  slot.he_id = static_cast<int>(drawing);
  slot.tg_id = 0;
  block->num_ents = at + 1;

  // The drawing's own sheet.
  tag_t sheet_view = NULL_TAG;
  char sheet_name[UF_OBJ_NAME_LEN + 1] = {};
  // The sheet is addressed by the name of its own view. If either query fails, the name is built
  // as the drawing name followed by "@0", so a drawing SH1 is asked for as "SH1@0".
  if (report_uf_error("UF_DRAW_ask_view_of_drawing", UF_DRAW_ask_view_of_drawing(drawing, &sheet_view)) != 0 ||
      report_uf_error("UF_OBJ_ask_name of drawing view", UF_OBJ_ask_name(sheet_view, sheet_name)) != 0)
    std::snprintf(sheet_name, sizeof sheet_name, "%s@0", name);
  // NULL_TAG marks the sheet: its objects get realm 'd' and the drawing's tag, and the erased,
  // modified and mask steps are skipped. A failure here is returned although the DRAWING is
  // already counted.
  const int s = read_view_dependent_objects(block, NULL_TAG, sheet_name, drawing, units_code);
  if (s != 0)
    log_error("Error %d processing view dependent entities in view %d (%s)\n", s, static_cast<int>(sheet_view),
              sheet_name);
  return s;
}

int read_draw_view(const char* drawing_name, tag_t drawing, int units_code, const char* view_name, tag_t* view,
                   GCO_block_struct* block) {
  // A view that already has a VIEW entity is not read again, so the block holds one VIEW per tag
  // and tag lookups stay unambiguous.
  if (slot_with_tag(block, GCO_VIEW, *view) >= 0) return 0;
  // Failed display queries are logged and reading goes on with these defaults: zeroed settings
  // here, and background and crosshatch both on for a section view. Failures in layers, reference
  // point, borders, centre, scale, clipping or matrix below end the view instead, as its placement
  // depends on them.
  UF_DRAW_view_display_t display{};
  if (int s = UF_DRAW_ask_view_display(*view, &display)) {
    log_error("Error in reading Draw view settings- %d\n", s);
    log_message_line(s);
  }
  const bool section = starts_with(view_name, "SX@");
  UF_DRAW_sxview_display_t sx{true, true};
  if (section) {
    if (int s = UF_DRAW_ask_sxview_display(*view, &sx)) {
      log_error("Error in reading Section view settings- %d\n", s);
      log_message_line(s);
    }
  }
  if (diags()) {
    log_debug("\n");
    log_debug("DRAW VIEW %s SETTINGS:-\n", view_name);
    log_debug("-------------------------------------\n");
    log_debug("Hidden Line                = %d\n", display.hidden_line);
    log_debug("Hidden Line Colour         = %d\n", display.hidden_line_color);
    log_debug("Hidden Line Font           = %d\n", display.hidden_line_font);
    log_debug("Hidden Line Width          = %d\n", display.hidden_line_width);
    log_debug("Edge Hiding Edge           = %d\n", display.edge_hiding_edge);
    log_debug("Smooth Edges               = %d\n", display.smooth);
    log_debug("Tolerance                  = %f\n", display.tolerance);
    log_debug("Silhouettes                = %d\n", display.silhouettes);
    log_debug("UV hatch                   = %d\n", display.extracted_edges);
    log_debug("Smooth Edge Colour         = %d\n", display.smooth_edge_color);
    log_debug("Smooth Edge Font           = %d\n", display.smooth_edge_font);
    log_debug("Smooth Edge Width          = %d\n", display.smooth_edge_width);
    if (section) {
      log_debug("Section Background         = %d\n", sx.show_background ? 1 : 0);
      log_debug("Section Cross Hatch        = %d\n", sx.show_crosshatch ? 1 : 0);
    }
  }
  int mode = 0, flags[UF_LAYER_MAX_LAYER] = {};
  if (int s = uc6446(view_name, &mode, flags)) {
    log_error("Error %d trying to obtain layer visibility of view %s\n", s, view_name);
    return s;
  }
  double reference[2] = {}, borders[4] = {};
  if (int s = uc6483(drawing_name, view_name, reference)) {
    log_error("Error %d trying to obtain reference point of view %s\n", s, view_name);
    return s;
  }
  if (int s = uc6485(drawing_name, view_name, borders)) {
    log_error("Error %d trying to obtain borders for view %s\n", s, view_name);
    return s;
  }
  // view_scale from this call is only logged. The scale stored in the VIEW and used for its origin
  // comes from uc6442.
  double centre[3] = {}, view_scale = 0;
  if (int s = uc6430(view_name, centre, &view_scale)) {
    log_error("Error %d trying to obtain centre and scale for view %s\n", s, view_name);
    return s;
  }
  // The drawing parameters: the model point the view centres on the sheet
  // (its centre) and the scale it is drawn at.
  double scale = 0;
  if (int s = uc6442(view_name, &scale)) {
    log_error("Error %d in getting view %d (%s) drawing parameters\n", s, static_cast<int>(*view), view_name);
    return s;
  }
  int clip_status[2] = {};
  double clip[2] = {};
  if (int s = uc6436(view_name, clip_status, clip)) {
    log_error("Error %d trying to obtain clipping for view %s\n", s, view_name);
    return s;
  }
  double matrix[9];
  for (double& m : matrix) m = -9999.0;
  if (int s = uc6433(view_name, matrix)) {
    log_error("Error %d trying to obtain matrix for view %s\n", s, view_name);
    return s;
  }
  // A clip status of 1 means no plane on that side, so the limit is set far out at -1e20 or 1e20;
  // otherwise the clip distance is used as read.
  const double front = clip_status[0] == 1 ? -1e20 : clip[0];
  const double back = clip_status[1] == 1 ? 1e20 : clip[1];
  if (diags()) {
    log_debug("............View %d name is %s, reference point = %.6g , %.6g\n", static_cast<int>(*view), view_name,
              reference[0], reference[1]);
    log_debug("............Borders are: Left %.6g, Bottom %.6g, Right %.6g, Top %.6g\n", borders[0], borders[1],
              borders[2], borders[3]);
    log_debug("............Centre is: X %.6g, Y %.6g, Z %.6g, Scale % .6g\n", centre[0], centre[1], centre[2],
              view_scale);
    log_debug("............Clipping is: Front %.6g, Back %.6g\n", front, back);
    log_debug("............Matrix (Row 1) is:  %.6g,  %.6g,  %.6g\n", matrix[0], matrix[1], matrix[2]);
    log_debug("............Matrix (Row 2) is:  %.6g,  %.6g,  %.6g\n", matrix[3], matrix[4], matrix[5]);
    log_debug("............Matrix (Row 3) is:  %.6g,  %.6g,  %.6g\n", matrix[6], matrix[7], matrix[8]);
  }
  const double factor = drawing_point_factor(units_code);
  const double p[3] = {centre[0] * factor, centre[1] * factor, centre[2] * factor};
  // The origin is the sheet position where the model origin lands: the reference point less the
  // scaled, rotated centre. With reference (100, 50), scale 2, an identity matrix, factor 1 and
  // centre (10, 5, 0), it is (80, 40). The third matrix row is the viewing direction and plays no
  // part on the flat sheet.
  const double origin[2] = {reference[0] - scale * (p[0] * matrix[0] + p[1] * matrix[1] + p[2] * matrix[2]),
                            reference[1] - scale * (p[0] * matrix[3] + p[1] * matrix[4] + p[2] * matrix[5])};
  double degrees = 0;
  if (int s = UF_DRAW_ask_view_angle(*view, &degrees)) {
    log_error("Error in getting view angle- %d\n", s);
    log_message_line(s);
    // The angle is optional: a failed query leaves the view unrotated instead of failing it.
    degrees = 0;
  }
  if (diags()) log_debug("INFO : View Name %s : Angle = %f\n", view_name, degrees);
  // Rounding noise such as 1e-17 becomes a plain 0 in the stored matrix. The origin above was
  // worked out from the unrounded values.
  for (double& m : matrix)
    if (std::fabs(m) < 1e-9) m = 0;

  std::vector<uint16_t> layers = full_mask(kViewMaskBits);
  // Mode 0 leaves the layer mask full; otherwise the bit of each layer whose flag is 0 is cleared.
  // flags starts at layer 1, hence the index l - 1.
  if (mode != 0) {
    for (int l = 1; l <= UF_LAYER_MAX_LAYER; ++l)
      if (!flags[l - 1]) clear_mask_bit(layers, l);
    // No layer 0 has a flag, so bit 0 follows the flag of the highest layer.
    if (!flags[UF_LAYER_MAX_LAYER - 1]) clear_mask_bit(layers, 0);
  }
  const std::vector<uint16_t> entities = full_mask(kViewMaskBits);
  const int hidden_colour = display.hidden_line_color > 0 ? dr_ug_colour(display.hidden_line_color) : 0;
  const int smooth_colour = display.smooth_edge_color > 0 ? dr_ug_colour(display.smooth_edge_color) : 0;
  // Only detail views are told apart by name here. Section views start at 0 and become type 1 at
  // the end, when a matching section line mark exists.
  const int view_type = starts_with(view_name, "DETAIL@") ? 2 : 0;

  if (!reserve_gco_slots(block, block->num_ents, 1)) return -1;
  const int at = block->num_ents;
  HEntity_definition& slot = block->gco_data[at];
  slot.header = create_entity_header(600, GCO_VIEW, 0, 'm', 'y', 'y', 'n');
  // The scale is passed twice, and so is the origin. The angle is turned into radians, as atan(1)
  // / 45 is pi / 180: 90 degrees gives about 1.5708. Line fonts outside 0 to 7 become 1 here,
  // unlike in visibility items, where they become -1.
  slot.entity = create_view(
      VIEW_MODE_ALL, view_name, static_cast<int>(*view), static_cast<int>(drawing), borders[0], borders[1],
      borders[2], borders[3], front, back, scale, scale, origin[0], origin[1], static_cast<const double*>(matrix),
      kViewMaskBits, layers.data(), kViewMaskBits, entities.data(), 1, degrees * std::atan(1.0) / 45.0, origin[0],
      origin[1], display.hidden_line ? 1 : 0, hidden_colour,
      display.hidden_line_font >= 0 && display.hidden_line_font <= 7 ? display.hidden_line_font : 1,
      display_density(display.hidden_line_width), -1.0, display.smooth ? 1 : 0, smooth_colour,
      display.smooth_edge_font >= 0 && display.smooth_edge_font <= 7 ? display.smooth_edge_font : 1,
      display_density(display.smooth_edge_width), -1.0, display.silhouettes ? 1 : 0,
      section ? (sx.show_background ? 1 : 0) : 1, section ? (sx.show_crosshatch ? 1 : 0) : 1, view_type, -1, -1);
  if (!slot.header || !slot.entity) {
    log_error("Error - unable to create the VIEW entity for view %s\n", view_name);
    free_entity_data(block->gco_data, at);
    return -1;
  }
  slot.he_id = static_cast<int>(*view);
  slot.tg_id = 0;
  block->num_ents = at + 1;
  // A section view read after the section line that cuts it.
  for (const Section_view_mark& m : section_view_marks())
    if (m.view == *view) {
      // The mark overrides the type chosen from the name. Section line and parent are stored as NX
      // tags, not gco ids. The loop does not stop at a match, so with several marks for one view
      // the last one stands.
      VIEW* made = static_cast<VIEW*>(slot.entity);
      made->view_type = 1;
      made->section_line = static_cast<int>(m.line);
      made->parent_view = static_cast<int>(m.parent);
    }
  return 0;
}

namespace {

// The objects of a view of one kind, by name, in NX's order: 0 or the
// failing status.
int view_objects(const char* view_name, int kind, std::vector<tag_t>& out) {
  // The tag is both input and output: NULL_TAG asks for the first object, each call moves to the
  // next, and NULL_TAG coming back ends the list. On failure `out` keeps what was collected, so
  // callers that carry on must clear it.
  for (tag_t o = NULL_TAG;;) {
    if (int s = uc6457(view_name, kind, &o)) return s;
    if (o == NULL_TAG) return 0;
    out.push_back(o);
  }
}

}  // namespace

// The steps build the object list first, then put erasures and edits on entities already in the
// block, then read the listed objects, and last make the view's mask. Since the edits come before
// the reading, they reach only entities from the model or from views read earlier; new ones get
// their font and width while being read.
int read_view_dependent_objects(GCO_block_struct* block, tag_t view, const char* view_name, tag_t drawing,
                                int units_code) {
  if (diags()) {
    log_debug("\n ");
    log_debug("<DIAGS> - Processing View Dependent Objects in View %s\n\n", view_name);
  }
  std::vector<tag_t> dependent, sections, objects;
  try {
    if (int s = view_objects(view_name, UF_VIEW_DEPENDENT_OBJECTS, dependent)) {
      log_error("Error trying to obtain object for view %s\n", view_name);
      return s;
    }
    // The dependent list is used only to pick out section lines. Other dependent objects are read
    // only if NX also lists them as visible.
    for (tag_t o : dependent) {
      if (diags()) log_debug("<DIAGS> - object (%d) is View Dependent\n", static_cast<int>(o));
      int type = 0, subtype = 0;
      if (report_uf_error("calling UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(o, &type, &subtype)) !=
          0)
        continue;
      if (diags()) log_debug("<DIAGS> - type %d, subtype %d\n", type, subtype);
      if (type == UF_section_line_type) sections.push_back(o);
    }
  } catch (const std::bad_alloc&) {
    log_error("Error malloc'ing section_type_ids\n");
    log_screen("Error malloc'ing section_type_ids\n");
    return -1;
  }
  if (!sections.empty() && diags()) log_debug("<DIAGS> - No of section lines = %d\n", static_cast<int>(sections.size()));

  log_read("\n ");
  log_read("Processing Visible Objects in View %s\n\n", view_name);
  std::vector<tag_t> visible;
  if (int s = view_objects(view_name, UF_VIEW_VISIBLE_OBJECTS, visible)) {
    log_error("Error trying to obtain object for view %s\n", view_name);
    return s;
  }
  log_read("No of visible objects in view %s = %d\n", view_name, static_cast<int>(visible.size()));
  // Section lines go to the front, so they are read before the visible objects, whether or not NX
  // reports them as visible.
  for (tag_t o : sections) {
    if (diags()) log_debug("<DIAGS> - section id %d added\n", static_cast<int>(o));
    objects.push_back(o);
  }
  for (std::size_t k = 0; k < visible.size(); ++k) {
    // A section line NX also lists as visible is read once.
    bool listed = false;
    for (tag_t o : sections) listed = listed || o == visible[k];
    if (listed) continue;
    if (diags()) log_debug("Object (%d) %d is visible\n", static_cast<int>(k), static_cast<int>(visible[k]));
    objects.push_back(visible[k]);
  }

  log_read("\n ");
  log_read("Processing Erased Objects in View %s\n\n", view_name);
  std::vector<tag_t> erased;
  // The sheet has no erased list of its own. For a member view a failed query counts as nothing
  // erased and does not fail the view.
  if (view != NULL_TAG && view_objects(view_name, UF_VIEW_ERASED_OBJECTS, erased) != 0) erased.clear();
  for (tag_t o : erased) {
    if (diags()) log_debug("Object %d is erased\n", static_cast<int>(o));
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(o, &type, &subtype) != 0) {
      log_error("error getting object type for UG entity %d\n", static_cast<int>(o));
      continue;
    }
    if (type != UF_solid_type) continue;
    for (int i = 0; i < block->num_ents; ++i) {
      if (block->gco_data[i].he_id != static_cast<int>(o) || !block->gco_data[i].header) continue;
      const double whole[2] = {0, 1};
      // Erasure is written as an item over the full range 0 to 1 with font 0, meaning not drawn in
      // this view. The stored cells are view, 0, 0.0, 0, 1.0, 0, 2, -1.
      add_ent_vis_attr(block->gco_data, i, view, whole, 0, 0, -1);
      if (diags())
        log_debug("Erase object '%d' (gco id %d) from view %d\n", static_cast<int>(o), i, static_cast<int>(view));
      // Only the first entity of an erased body is marked, while the modified pass below marks
      // each entity that carries the tag.
      break;
    }
  }
  log_read("No of erased objects in view %s = %d\n", view_name, static_cast<int>(erased.size()));

  log_read("\n ");
  log_read("Processing Modified Objects in View %s\n\n", view_name);
  std::vector<tag_t> modified;
  if (view != NULL_TAG && view_objects(view_name, UF_VIEW_MODIFIED_OBJECTS, modified) != 0) modified.clear();
  for (tag_t o : modified) {
    if (diags()) log_debug("Object %d is modified\n", static_cast<int>(o));
    int count = 0;
    UF_VIEW_vde_data_t* edits = nullptr;
    if (report_uf_error("UF_VIEW_ask_vde_data", UF_VIEW_ask_vde_data(o, &count, &edits)) != 0) continue;
    for (int e = 0; e < count; ++e) {
      const UF_VIEW_vde_data_t& d = edits[e];
      // NX returns the object's edits for all the views it was edited in, so those of other views
      // are skipped here.
      if (d.view_tag != view) continue;
      if (diags()) {
        log_debug("index %d, view_tag = %d\n", e, static_cast<int>(d.view_tag));
        log_debug("Param range %f to %f\n", d.start_parameter, d.end_parameter);
        log_debug("color = %d, font = %d, width = %d\n", d.color, d.font, d.width);
      }
      const double range[2] = {d.start_parameter, d.end_parameter};
      for (int i = 0; i < block->num_ents; ++i)
        if (block->gco_data[i].he_id == static_cast<int>(o) && block->gco_data[i].header)
          add_ent_vis_attr(block->gco_data, i, view, range, d.font, d.width, d.color);
    }
    UF_free(edits);
  }
  log_read("No of modified objects in view %s = %d\n", view_name, static_cast<int>(modified.size()));

  log_read("\n ");
  log_read("Processing VISIBLE Objects in View %s\n\n", view_name);
  std::vector<tag_t> section_curves;
  for (tag_t o : objects) {
    if (diags()) log_debug("Processing object id = %d\n", static_cast<int>(o));
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(o, &type, &subtype) != 0) {
      log_error("error getting object type for UG entity %d\n", static_cast<int>(o));
      continue;
    }
    // Bodies get no entity of their own from a view; a view affects them only through the erased
    // and modified passes above.
    if (type == UF_solid_type) continue;
    int first = -1;
    for (int i = 0; i < block->num_ents && first < 0; ++i)
      if (block->gco_data[i].header && block->gco_data[i].he_id == static_cast<int>(o)) first = i;
    // An object is left out only if its first matching slot is a model entity of a fitting type.
    // One read earlier for another view has realm 'v' and is read again here, giving a separate
    // entity for this view.
    if (first >= 0 && block->gco_data[first].header->realm == 'm' &&
        ug_type_matches_gco(o, block->gco_data, first, type) == 1) {
      if (diags())
        log_debug("object %d, type %d, (gco id %d) already processed as model entity\n", static_cast<int>(o), type,
                  first);
      continue;
    }
    read_view_dependent_object(o, block, view, view_name, drawing, units_code, &section_curves);
  }
  // This waits until the loop is over, because a segment curve may be read after the section line
  // that lists it. Setting he_id to -1 leaves the entity in the block but stops later lookups from
  // finding it by its tag.
  for (tag_t c : section_curves)
    for (int i = 0; i < block->num_ents; ++i) {
      HEntity_definition& s = block->gco_data[i];
      if (s.header && s.header->entity_type == GCO_DIMENSION2 && s.he_id == static_cast<int>(c)) {
        s.he_id = -1;
        if (diags()) log_debug("GCO entity %d nullified as it is part of a section line\n", i);
      }
    }
  if (diags())
    log_debug("Total number of View Dependent objects in view %s = %d\n", view_name, static_cast<int>(objects.size()));
  // The sheet has no VIEW entity, so there is nothing to attach a mask to.
  if (view == NULL_TAG) return 0;
  const int view_id = slot_with_tag(block, GCO_VIEW, view);
  if (view_id < 0) {
    log_error("Error - unable to create view visibility mask for view `%s`\n", view_name);
    return 1;
  }
  // The mask is given the whole object list, including objects skipped above as model entities,
  // since those are visible in the view as well.
  if (int s = create_view_vis_attr(block->num_ents + 1, block->gco_data, view_id, view_name, objects.data(),
                                   static_cast<int>(objects.size()))) {
    log_error("Error %d trying to create visibility attribute for view %s\n", s, view_name);
    return s;
  }
  return 0;
}

// The entity is built in the slot at num_ents and counted only in the last step, so an earlier
// return leaves the count where it was for the next object. Because failures also return 0, one
// unreadable object does not end the view.
int read_view_dependent_object(tag_t object, GCO_block_struct* block, tag_t view, const char* view_name,
                               tag_t drawing, int units_code, std::vector<tag_t>* section_curves) {
  int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
  check_entity_displayable(object, &type, &subtype, &layer, &shown, &colour, &font, &width);
  if (diags())
    log_debug("UG tag %d Type %d Subtype %d View Dependent in View %s\n", static_cast<int>(object), type, subtype,
              view_name);
  // The mask check receives a copy of the type through a pointer, so the switch below still sees
  // the type NX reported.
  int checked = type;
  if (check_ent_mask_ug(object, &checked, layer, shown) == 0) return 0;
  if (!reserve_gco_slots(block, block->num_ents, 1)) return 0;
  const int at = block->num_ents;
  HEntity_definition* slot = &block->gco_data[at];
  // Dimensions, notes, drafting aids and section lines are all stored as DIMENSION2. Only the
  // curve reader is given `kind` to change.
  int kind = GCO_DIMENSION2;
  const char* name = nullptr;
  int result = -1;
  int index = at;
  switch (type) {
    case UF_point_type:
    case UF_line_type:
    case UF_circle_type:
    case UF_conic_type:
    case UF_spline_type: result = dr_ug_curve(type, object, slot, &kind, &name); break;
    case UF_pattern_type:
      // Patterns do not use the slot reserved here, so this returns without filling or counting
      // it.
      read_pattern_info(object, view_name, view, drawing, units_code);
      return 0;
    case kKanjiNoteType:
      name = "kanji note";
      result = read_kanji_note(object, colour != 0 ? dr_ug_colour(colour) : 0, slot);
      break;
    case UF_drafting_entity_type:
      // This layer gives a kanji note the type of a note: a note in the
      // kanji font whose text is in kanji codes is read as one; a note in
      // that font of other text (made in UTF-8) is a drafting aid.
      if (subtype == UF_draft_note_subtype &&
          (result = read_kanji_note(object, colour != 0 ? dr_ug_colour(colour) : 0, slot)) != UF_ERR_WRONG_CLASS &&
          result != UF_ERR_BAD_VALUE) {
        // Success ends up here, but so does a failure other than the two codes tested above. Such
        // a note is then discarded after the switch and not tried again as a drafting aid.
        name = "kanji note";
        break;
      }
      name = "drafting aid2";
      result = read_draft_aid_ug(object, subtype, block, &index);
      // The drafting aid reader gets the block itself and may grow it, which would leave the
      // earlier slot pointer stale, so it is taken again.
      slot = &block->gco_data[at];
      break;
    case UF_dimension_type:
      name = "dimension2";
      result = RD_dimension_semantic_UG(object, block->gco_data, &index);
      break;
    case UF_section_line_type:
      name = "section_line";
      result = read_section_line(object, block->gco_data, at, section_curves);
      break;
    default:
      if (diags()) log_error("Entity %d not processed into GCO data\n", static_cast<int>(object));
      return 0;
  }
  // A reader may have filled part of the slot before failing, so its data is freed before the slot
  // is reused. A zero result without an entity counts as a failure too.
  if (result != 0 || !slot->entity) {
    free_entity_data(block->gco_data, at);
    return 0;
  }
  const char realm = view == NULL_TAG ? 'd' : 'v';
  slot->header = create_entity_header(600, kind, layer, realm, 'y', shown ? 'y' : 'n', 'n');
  if (!slot->header) {
    free_entity_data(block->gco_data, at);
    return 0;
  }
  // realm_id is the NX tag of the drawing or view, not its gco id.
  slot->header->realm_id = static_cast<int>(view == NULL_TAG ? drawing : view);
  // NX colour 0 stands for no colour here: the rgb stays -1 and no colour attribute is added.
  const int rgb = colour != 0 ? dr_ug_colour(colour) : -1;
  if (rgb >= 0) add_colour_attribute(block->gco_data, at, 100, rgb);
  // Font 1 with width 0 is the default look and needs no item. Font 2 with width 1, for example,
  // stores font cell 2 and width cell 4. The colour cell stays -1, as the colour has its own
  // attribute above.
  if (font != 1 || width != 0) {
    const double whole[2] = {0, 1};
    add_ent_vis_attr(block->gco_data, at, view, whole, font, width, -1);
  }
  slot->he_id = static_cast<int>(object);
  slot->tg_id = 0;
  log_entity_processed(object, layer, name, at, rgb);
  block->num_ents = at + 1;
  return 0;
}

int add_ent_vis_attr(HEntity_definition* slots, int gco_id, tag_t view, const double range[2], int font, int width,
                     int colour) {
  GCO_VALUE cells[8];
  // Clearing first gives each byte of a cell a defined value, also where only its int member is
  // set below.
  std::memset(cells, 0, sizeof cells);
  cells[0].i = view == NULL_TAG ? -1 : static_cast<int>(view);
  cells[1].i = 0;
  cells[2].d = range[0];
  cells[3].i = 0;
  cells[4].d = range[1];
  cells[5].i = font_code(font);
  cells[6].i = width_code(width);
  // Callers pass an NX colour number and not an RGB value, because the conversion happens here;
  // converting beforehand would map the colour twice.
  cells[7].i = colour >= 0 ? dr_ug_colour(colour) : -1;
  ATTRIBUTE_ITEM item{};
  item.class_ = 'k';
  item.code = 2;
  std::strcpy(item.name, "ENT VIS ATTR");
  item.value_type = 'i';
  // The count must match the cells array. Cells 2 and 4 hold doubles although the item is typed
  // 'i', so whoever reads it has to know this layout.
  item.nvalues = 8;
  item.values = cells;
  HEntity_definition& slot = slots[gco_id];
  // The attribute record is created on first use. modify_attributes then gets the address of the
  // slot's pointer, so it can replace the record when it grows.
  if (!slot.attributes) slot.attributes = create_attributes(0);
  if (!slot.attributes || !modify_attributes(&slot.attributes, 'e', &item)) {
    log_error("Error in malloc/realloc for visiblity attributes\n");
    return -1;
  }
  return 0;
}
