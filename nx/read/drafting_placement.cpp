// Display state and colours of NX objects.
#include "nx/read/drafting_placement.h"

#include "nx/read/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_read.h"
#include "platform/nxopen/uf_session.h"
#include "runtime/core/progress.h"

void check_entity_displayable(tag_t tag, int* type, int* subtype, int* layer, int* shown, int* colour,
                              int* font, int* width) {
  *type = 0;
  *subtype = 0;
  UF_OBJ_ask_type_and_subtype(tag, type, subtype);
  int displayable = 0;
  const int status = report_uf_error("UF_OBJ_is_displayable", UF_OBJ_is_displayable(tag, &displayable));
  if (status != 0 || !displayable) {
    if (*type == 63) log_info("INFO : Component %d is blanked\n", static_cast<int>(tag));
    *layer = *shown = *colour = *font = *width = 0;
    return;
  }
  UF_OBJ_disp_props_t props{};
  if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(tag, &props)) != 0) {
    // Nothing to show it with: read as not shown on no layer.
    *layer = *shown = *colour = *font = *width = 0;
    return;
  }
  *layer = props.layer;
  *shown = 1 - props.blank_status;
  if (props.blank_status == UF_OBJ_NOT_BLANKED) {
    if (*layer < 1 || *layer > 256) {
      *shown = 0;
      log_debug("INFO : ignoring entity %d (type %d) on invalid layer %d\n", static_cast<int>(tag), *type, *layer);
    }
    const int alive = UF_OBJ_ask_status(tag);
    if (alive != UF_OBJ_ALIVE) {
      log_info("INFO : entity %d is not alive (status = %d)\n", static_cast<int>(tag), alive);
      *shown = 0;
    }
  }
  *colour = props.color;
  if (*type == 63 && (props.color == nx_read_state.default_colours[0] ||
                      props.color == nx_read_state.default_colours[1]))
    *colour = 0;
  *font = props.font;
  *width = props.line_width;
}

int dr_ug_colour(int colour) {
  char* name = nullptr;
  double rgb[3] = {0, 0, 0};
  const int status = UF_DISP_ask_color(colour, UF_DISP_rgb_model, &name, rgb);
  if (status != 0) {
    const std::string text = uf_fail_text(status, "Unable to obtain error message");
    log_error("Error %d Asking Colour %d - %s\n", status, colour, text.c_str());
    return -1;
  }
  UF_free(name);
  const int r = static_cast<int>(rgb[0] * 255), g = static_cast<int>(rgb[1] * 255),
            b = static_cast<int>(rgb[2] * 255);
  return r * 65536 + g * 256 + b;
}
