// Display state and colours of NX objects.
#include "nx/read/services/drafting_placement.h"

#include <cmath>
#include <string>

#include "math/vectors.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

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

namespace {

bool debugging() { return nx_read_state.vxl_debug != 0; }

std::string fail_message(int status) {
  char message[133] = {};
  UF_get_fail_message(status, message);
  return message;
}

// The placement steps of both entries; `logged` adds the 3D path's debug
// lines.  True when the origin is known.
bool placement(tag_t tag, double origin[3], double matrix[9], bool logged) {
  origin[0] = origin[1] = origin[2] = 0;
  const int drf = UF_DRF_ask_origin(tag, origin);
  if (drf == 0 && logged && debugging())
    log_debug("INFO : UF_DRF_ask_origin gives = (%f %f %f)\n", origin[0], origin[1], origin[2]);
  tag_t prototype = NULL_TAG;
  int texts = 0;
  UF_DRF_draft_aid_text_info_t* text = nullptr;
  if (drf != 0) {
    if (UF_ASSEM_is_occurrence(tag)) prototype = UF_ASSEM_ask_prototype_of_occ(tag);
    else report_uf_error("UF_DRF_ask_origin", drf);
    if (prototype != NULL_TAG) {
      if (logged && debugging())
        log_debug("INFO : occurrence tag %d, proto tag %d\n", static_cast<int>(tag), static_cast<int>(prototype));
      int type = 0, subtype = 0;
      if (report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(prototype, &type, &subtype)) ==
              0 &&
          logged && debugging())
        log_debug("dim tag %d is type %d, subtype %d\n", static_cast<int>(prototype), type, subtype);
      if (report_uf_error("UF_DRF_ask_draft_aid_text_info",
                          UF_DRF_ask_draft_aid_text_info(prototype, &texts, &text)) != 0) {
        texts = 0;
        text = nullptr;
      }
      if (texts > 0 && logged && debugging())
        log_debug("INFO : draft aid origin = (%f %f %f)\n", text[0].origin[0], text[0].origin[1], text[0].origin[2]);
      double transform[4][4];
      if (report_uf_error("UF_ASSEM_ask_transform_of_occ", UF_ASSEM_ask_transform_of_occ(tag, transform)) == 0) {
        for (int k = 0; k < 3; ++k) origin[k] = transform[k][3];
        if (logged && debugging()) {
          log_debug(" UF_ASSEM_ask_transform_of_occ gives :-\n");
          for (const auto& row : transform) log_debug("%f %f %f %f\n", row[0], row[1], row[2], row[3]);
        }
      }
    } else {
      log_warning("Warning - Failure to obtain 3D drafting object origin for tag %d\n", static_cast<int>(tag));
    }
  }
  bool have_matrix = false;
  tag_t matrix_tag = NULL_TAG;
  const int ms = UF_CSYS_ask_matrix_of_object(tag, &matrix_tag);
  if (ms != 0 || matrix_tag == NULL_TAG) {
    log_warning("Warning - Failure to obtain 3D drafting object matrix tag for tag %d\n", static_cast<int>(tag));
    log_warning("%s\n", fail_message(ms).c_str());
  } else {
    const int vs = UF_CSYS_ask_matrix_values(matrix_tag, matrix);
    if (vs != 0) {
      log_warning("Warning - Failure to obtain 3D drafting object matrix for tag %d\n", static_cast<int>(tag));
      log_warning("%s\n", fail_message(vs).c_str());
    } else {
      have_matrix = true;
    }
  }
  if (!have_matrix) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) matrix[k] = identity[k];
  }
  if (logged && debugging()) {
    log_debug("rot_matrix for dim tag is\n");
    for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", matrix[3 * r], matrix[3 * r + 1], matrix[3 * r + 2]);
  }
  mat3_mul_point(matrix, origin, origin);
  if (prototype != NULL_TAG) {
    if (texts > 0)
      for (int k = 0; k < 3; ++k) origin[k] += text[0].origin[k];
    if (text) UF_DRF_free_text(texts, &text);
  }
  if (logged && debugging()) {
    log_debug("origin_drft for dim tag is\n");
    log_debug("%f %f %f\n", origin[0], origin[1], origin[2]);
  }
  return true;
}

}  // namespace

void ask_dim2_placement(tag_t tag, double origin[3], double matrix[9]) { placement(tag, origin, matrix, false); }

namespace {

Dim2_text_reader text_reader = nullptr;
Dim2_params_text_maker params_text_maker = nullptr;

}  // namespace

namespace {

Dim2_line_reader line_reader = nullptr;
Dim2_arc_reader arc_reader = nullptr;
Dim2_arrow_attacher arrow_attacher = nullptr;

}  // namespace

void set_dim2_segment_readers(Dim2_line_reader lines, Dim2_arc_reader arcs, Dim2_arrow_attacher arrows) {
  line_reader = lines;
  arc_reader = arcs;
  arrow_attacher = arrows;
}

void set_dim2_text_readers(Dim2_text_reader reader, Dim2_params_text_maker params_maker) {
  text_reader = reader;
  params_text_maker = params_maker;
}

int dr_ug_dim2_placement(tag_t tag, DIMENSION2* dim2) {
  double origin[3], matrix[9];
  placement(tag, origin, matrix, false);
  if (!params_text_maker) return -2;
  return params_text_maker(dim2, origin, tag);
}

void dr_ug_dim2_ann_data(tag_t tag, int kind, DIMENSION2* dim2, const int search_mask[4], const int* mpi,
                         const double* mpr, double* value) {
  bool three_d = kind == 2;
  if (kind == 1) {
    double o[3] = {0, 0, 0};
    if (UF_DRF_ask_origin(tag, o) == 0 && std::fabs(o[2]) > 1e-5) three_d = true;
  }
  double origin[3] = {0, 0, 0}, matrix[9];
  bool known = false;
  if (three_d) {
    known = placement(tag, origin, matrix, true);
  } else {
    int state = 0;
    report_uf_error("UF_DRAW_ask_display_state", UF_DRAW_ask_display_state(&state));
    if (debugging()) log_debug("<INFO> ; display state = '%d'\n", state);
    if (state == 1) {
      UF_DRF_dim_info_t* info = nullptr;
      if (report_uf_error("UF_DRF_ask_dim_info", UF_DRF_ask_dim_info(tag, &info)) == 0 && info) {
        for (int k = 0; k < 3; ++k) origin[k] = info->dim_origin[k];
        UF_DRF_free_dimension(&info);
        known = true;
      }
    }
  }
  if (value) *value = 0;
  const bool diags = run_settings.nx_reader.rddim_diags != 0;
  tag_t annotation = tag;
  int cycle = 0;
  double depth = 0;
  for (;;) {
    int data[10] = {}, type = 0, form = 0, segments = 0;
    double item_origin[2] = {0, 0}, radius_angle = 0;
    if (UF_DRF_ask_ann_data(&annotation, search_mask, &cycle, data, &type, &form, &segments, item_origin,
                            &radius_angle) != 0 ||
        cycle == 0)
      break;
    if (diags) {
      char label[32];
      if (cycle == 1) std::snprintf(label, sizeof label, "Dimension %d", static_cast<int>(tag));
      else std::snprintf(label, sizeof label, "%s", ".............");
      log_info("%s Part %d Type %d Modifier %d Nsegs %d\n", label, cycle, type, form, segments);
      log_info(".............Origin X = %.6g, Y = %.6g, Z = %.6g, Angle = %.6g\n", item_origin[0], item_origin[1],
               depth, radius_angle);
    }
    if (type == UF_DRF_ann_text && known) depth = origin[2];
    if (type == UF_DRF_ann_text && text_reader && dim2) {
      const double at[3] = {item_origin[0], item_origin[1], depth};
      text_reader(dim2, kind, tag, data, segments, form, at, value);
    }
    if (type == UF_DRF_ann_lines && line_reader && dim2 && mpi) line_reader(dim2, data, form, segments, mpi);
    if (type == UF_DRF_ann_arcs && arc_reader && dim2 && mpi)
      arc_reader(dim2, data, segments, item_origin, radius_angle, mpi);
    if (type == UF_DRF_ann_arrows && debugging()) {
      UF_DRF_arrow_info_t arrow{};
      if (report_uf_error("UF_DRF_ask_arrow_data", UF_DRF_ask_arrow_data(data, &arrow)) == 0) {
        log_debug("<INFO> - Arrow inst %d - type = %d, filled = %d\n", data[4], arrow.arrow_type, arrow.fill_flag);
        log_debug("<INFO> - origin = (%f %f), angle %f, include_angle = %f\n", arrow.arrow_origin[0],
                  arrow.arrow_origin[1], arrow.arrow_angle, arrow.arrow_include_angle);
        log_debug("<INFO> - height %f, length = %f\n", arrow.arrow_height, arrow.arrow_width);
      }
    }
    if (type == UF_DRF_ann_arrows && arrow_attacher && dim2 && mpi && mpr)
      arrow_attacher(dim2, form, item_origin, radius_angle, mpi, mpr);
  }
}
