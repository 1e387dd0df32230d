#include "nx/writer/drafting/views/drawings_ug.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gco/records/dimension2.h"
#include "model_ops/drawing_space.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

Nx_drafting_state nx_drafting;

namespace {

int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

void upper(std::string& s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Logs the NX status and NX's text of it as "Error code %d, %s\n".
void error_code(int status) { log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str()); }

// The "visible layers" and "visible ent types" debug lines of a view.
void log_visible_layers(HEntity_definition* slots, int gco_id, const int flags[256]) {
  log_debug("<DIAGS> - visible layers are :-\n    ");
  int n = 0;
  for (int l = 0; l < 256; ++l)
    if (flags[l]) {
      log_continue(" %d", l + 1);
      if (++n % 10 == 0) log_continue("\n    ");
    }
  log_continue("\n");
  log_debug("<DIAGS> - visible ent types are :-\n    ");
  for (int t = 0; t < 256; ++t)
    if (check_entity_visibility_type(slots, gco_id, t) == 0) log_continue(" %d", t);
  log_continue("\n");
}

}  // namespace

namespace {

int read_default_drafting_prefs() {
  Nx_drafting_state& d = nx_drafting;
  const int status = UF_DRF_ask_preferences(d.mpi, d.mpr, d.radius, d.diameter);
  if (status != 0) {
    log_error("Error in getting default drafting parameters \n");
    run_error_flag = 1;
    report_uf_error("UF_DRF_ask_preferences", status);
  }
  uf5523(d.legacy[0], d.legacy[1]);
  return status;
}

}  // namespace

void ask_default_drafting_prefs_ug() { read_default_drafting_prefs(); }

int set_default_drafting_parameters() { return read_default_drafting_prefs(); }

int find_slot_by_he_id(const HEntity_definition* slots, int count, int type, int he_id) {
  for (int id = 0; id < count; ++id)
    if (slots[id].he_id == he_id && slots[id].entity && type_of(slots[id]) == type) return id;
  return -1;
}

void layer_flags_of(HEntity_definition* slots, int gco_id, int flags[256]) {
  for (int l = 1; l <= 256; ++l) flags[l - 1] = is_layer_visible(slots, gco_id, l) == 1 ? 1 : 0;
}

std::string view_base_name(const char* gco_name, bool* member) {
  std::string name = gco_name ? gco_name : "";
  // Trailing blanks of the GCO name go before "_D" is appended.
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const std::size_t at = name.rfind('@');
  *member = at != std::string::npos && at >= 2 && at + 1 < name.size() &&
            name.find_first_not_of("0123456789", at + 1) == std::string::npos && name.compare(at - 2, 2, "_D") == 0;
  if (*member) name.resize(at);
  return name;
}

std::string view_modelling_name(const char* gco_name) {
  bool member = false;
  std::string name = view_base_name(gco_name, &member);
  if (member && name.size() >= 2) name.resize(name.size() - 2);
  sanitise_name(name);
  upper(name);
  return name;
}

std::string drawing_view_of(const DRAWING& drawing) {
  std::string name = drawing.name ? drawing.name : "";
  upper(name);
  name += "@0";
  return name;
}

int create_ug_drawing(HEntity_definition* slots, int count, int gco_id, tag_t& drawing_tag) {
  drawing_tag = NULL_TAG;
  DRAWING* d = static_cast<DRAWING*>(slots[gco_id].entity);
  if (nx_write.debug) {
    log_debug("layer mask count = %d\n", d->layer_mask_count);
    log_debug("gco drawing id = %d\n", gco_id);
  }
  if (nx_write.debug || run_settings.nx_writer.dim_diags) print_drawing(d);
  UF_DRAW_info_t info{};
  if (std::fabs(d->units - 1.0) < 1e-6) {
    info.units = 1;
  } else if (std::fabs(d->units - 25.4) < 1e-6) {
    info.units = 2;
  } else {
    log_error("Error - Drawing units are not handled by UG\n");
    run_error_flag = 1;
    return -1;
  }
  double height = d->extents.max_extent.y - d->extents.min_extent.y;
  double width = d->extents.max_extent.x - d->extents.min_extent.x;
  if (height == 0 || width == 0) {
    remove_empty_views(slots, count);
    // A drawing left with no view and no entity of its own has nothing to
    // size its sheet by (the refitted box is the unit box of nothing).
    bool content = false;
    for (int id = 0; id < count && !content; ++id) {
      const HEntity_definition& s = slots[id];
      if (s.he_id < 0 || !s.header || s.header->usage == 'g') continue;
      if (type_of(s) == GCO_VIEW && s.entity)
        content = static_cast<const VIEW*>(s.entity)->drawing_id == slots[gco_id].he_id;
      else
        content = s.header->realm == 'd' && s.header->realm_id == d->number;
    }
    height = content ? d->extents.max_extent.y - d->extents.min_extent.y : 0;
    width = content ? d->extents.max_extent.x - d->extents.min_extent.x : 0;
  }
  if (height != 0 && width != 0) {
    info.size_state = 2;
    info.size.custom_size[0] = height;
    info.size.custom_size[1] = width;
  } else if (info.units == 1) {
    info.size_state = 0;
    info.size.metric_size_code = 4;
  } else {
    info.size_state = 1;
    info.size.english_size_code = 2;
  }
  info.drawing_scale = 1.0;
  info.projection_angle = nx_write.default_projection != 0 ? nx_write.default_projection
                          : nx_write.seed_projection != 0  ? nx_write.seed_projection
                                                           : 1;
  std::string name = d->name ? d->name : "";
  sanitise_name(name);
  upper(name);
  if (d->name) std::memcpy(d->name, name.c_str(), name.size() + 1);  // never longer than before
  const int status = report_uf_error("UF_DRAW_create_drawing", UF_DRAW_create_drawing(name.c_str(), &info, &drawing_tag));
  if (status != 0) {
    log_error("Error - Cannot create UG drawing - return code %d\n", status);
    run_error_flag = 1;
    drawing_tag = NULL_TAG;
    return -1;
  }
  if (nx_write.debug) {
    tag_t current = NULL_TAG;
    UF_DRAW_ask_current_drawing(&current);
    UF_DRAW_info_t asked{};
    UF_DRAW_ask_drawing_info(current, &asked);
    log_debug("current dwg = '%d', (created dwg = '%d')\n", static_cast<int>(current), static_cast<int>(drawing_tag));
    log_debug("drawing_info.size_state = %d\n", asked.size_state);
    log_debug("drawing_info.size.custom_size[0] = %f\n", asked.size.custom_size[0]);
    log_debug("drawing_info.size.custom_size[1] = %f\n", asked.size.custom_size[1]);
    log_debug("drawing_info.drawing_scale = %f\n", asked.drawing_scale);
    log_debug("drawing_info.units = %d\n", asked.units);
    log_debug("drawing_info.projection_angle = %d\n", asked.projection_angle);
  }
  nx_drafting.view_name = drawing_view_of(*d);
  int flags[256];
  layer_flags_of(slots, gco_id, flags);
  if (nx_write.debug) {
    log_debug("<DIAGS> - (Drawing) View name is '%s'\n", nx_drafting.view_name.c_str());
    log_visible_layers(slots, gco_id, flags);
  }
  if (nx_write.qzd) {
    if (const char* p = os_getenv("VXL_PATTERN_LAYER")) {
      const int n = std::atoi(p);
      if (n >= 1 && n <= 256 && !flags[n - 1]) {
        flags[n - 1] = 1;
        log_debug("<INFO> - Warning - Pattern layer %d invisible in drawing has been made visible\n", n);
      }
    }
  }
  const int mask = uc6447(nx_drafting.view_name.c_str(), 2, flags);
  if (mask != 0) {
    log_error("Error %d in setting Layer visibility Mask for view %s \n", mask, nx_drafting.view_name.c_str());
    run_error_flag = 1;
    return mask;
  }
  return 0;
}

int set_work_view_settings(const char* view_name) {
  int s[6] = {};
  int status = uc6444(view_name, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
  if (status != 0) {
    log_error("Error in reading work view settings- %d\n", status);
    return status;
  }
  bool changed = false;
  if (const char* v = os_getenv("VXC_UG_VIEW_SETTINGS")) {
    const std::size_t n = std::strlen(v);
    for (std::size_t i = 0; i < n && i < 6; ++i) {
      const int value = v[i] - '0';
      const int high = i == 0 ? 6 : i == 5 ? 3 : 2;
      if (value >= 1 && value <= high && value != s[i]) {
        s[i] = value;
        changed = true;
      }
    }
  }
  const bool silhouette_off = os_getenv("VXC_UG_SILHOUETTE_OFF") != nullptr;
  if (silhouette_off) s[4] = 2;
  if (!changed && !silhouette_off) return 0;
  status = uc6445(view_name, s[0], s[1], s[2], s[3], s[4], s[5]);
  if (status != 0) {
    log_error("Error in setting work view settings- %d\n", status);
    return status;
  }
  status = uc6444(view_name, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
  if (status != 0) log_error("Error in reading new work view settings- %d\n", status);
  return status;
}

int create_ug_view(HEntity_definition* slots, int count, int gco_id, tag_t& view_tag) {
  view_tag = NULL_TAG;
  VIEW* v = static_cast<VIEW*>(slots[gco_id].entity);
  if (nx_write.debug) {
    log_debug("layer mask count = %d\n", v->layer_mask_count);
    log_debug("gco view id = %d\n", gco_id);
  }
  if (nx_write.debug || run_settings.nx_writer.dim_diags) print_view(v);
  if (v->view_type == 1 && create_section_view_ug(slots, count, gco_id, view_tag) == 0) return 0;
  v->view_type = 0;
  auto fail = [](const char* format, int status) {
    log_error(format, status);
    run_error_flag = 1;
    return -1;
  };
  char layout[31] = {}, work[31] = {};
  int status = uc6466(layout, work);
  if (status != 0) return fail("Error in reading layout and work view names- %d\n", status);
  log_write("Current work view name is %s\n", work);
  status = UF_DRAW_set_display_state(1);
  if (status != 0) return fail("Error in setting modelling mode- %d\n", status);
  bool member = false;
  std::string name = view_base_name(v->name, &member);
  if (!member) name += "_D";
  log_debug("DEBUG : converting view '%s'\n", name.c_str());
  sanitise_name(name);
  upper(name);
  log_debug("DEBUG : converted view '%s'\n", name.c_str());
  if (name.size() > 27) {
    log_info("INFO : view name '%s' too long\n", name.c_str());
    std::string shortened = name.substr(0, 13);
    shortened += name.substr(name.size() - 13);
    name = shortened;
    log_info("INFO : view name shortened to '%s'\n", name.c_str());
  }
  // The work view stays as it is and the new view is saved beside it (a
  // rename would carry the previous view, or "TFR-ISO", away).
  status = uc6450(work, name.c_str(), 1, 0);
  if (status != 0) return fail("Error in renaming drawing view - %d\n", status);
  const double axes[6] = {v->model_to_draw[0][0], v->model_to_draw[0][1], v->model_to_draw[0][2],
                          v->model_to_draw[1][0], v->model_to_draw[1][1], v->model_to_draw[1][2]};
  status = uc6434(name.c_str(), 4, NULL_TAG, axes);
  if (status != 0) return fail("Error in defining drawing view - %d\n", status);
  double centre[3] = {};
  double scale = 0;
  status = uc6430(name.c_str(), centre, &scale);
  if (status != 0) return fail("Error in reading drawing view scale and centre - %d\n", status);
  status = uc6431(name.c_str(), centre, scale);
  if (status != 0) return fail("Error in setting drawing view scale - %d\n", status);
  set_work_view_settings(name.c_str());
  status = uc6432(name.c_str(), 1);
  if (status != 0) {
    log_error("Error %d in auto max/min view - %s\n", status, name.c_str());
    run_error_flag = 1;
    return -1;
  }
  status = uc6450(name.c_str(), "", 0, 0);
  if (status != 0) return fail("Error in re-saving drawing view - %d\n", status);
  status = UF_VIEW_ask_tag_of_view_name(name.c_str(), &view_tag);
  if (status != 0) {
    log_error("Error in getting view tag for view %s\n", name.c_str());
    error_code(status);
    run_error_flag = 1;
    view_tag = NULL_TAG;
    return -1;
  }
  status = uc6449(name.c_str());
  if (status != 0) {
    log_error("Error %d in setting work view %d \n", status, gco_id);
    run_error_flag = 1;
    return -1;
  }
  int flags[256];
  layer_flags_of(slots, gco_id, flags);
  if (nx_write.debug) {
    log_debug("<DIAGS> - View name is '%s'\n", name.c_str());
    log_visible_layers(slots, gco_id, flags);
    log_debug("<INFO> - Setting Layer vis Mask on view '%s'\n", name.c_str());
  }
  status = uc6447(name.c_str(), 2, flags);
  if (status != 0) {
    log_error("Error %d in setting Layer visibility Mask for view %d \n", status, gco_id);
    run_error_flag = 1;
    return -1;
  }
  nx_drafting.view_name = name;
  return 0;
}

int create_section_view_ug(HEntity_definition* slots, int count, int gco_id, tag_t& view_tag) {
  view_tag = NULL_TAG;
  VIEW* v = static_cast<VIEW*>(slots[gco_id].entity);
  const int dwg = find_slot_by_he_id(slots, count, GCO_DRAWING, v->drawing_id);
  if (dwg < 0) {
    log_error("Error in finding drawing for view - %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  const int parent = find_slot_by_he_id(slots, count, GCO_VIEW, v->parent_view);
  if (parent < 0) {
    log_error("Error in finding parent view for section view - %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  int line = find_slot_by_he_id(slots, count, GCO_DIMENSION2, v->section_line);
  if (line >= 0 && static_cast<const DIMENSION2*>(slots[line].entity)->dim_type != 22) line = -1;
  if (line < 0) {
    log_error("Error in finding section line for section view - %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  const DIMENSION2* dim = static_cast<const DIMENSION2*>(slots[line].entity);
  if (dim->sub_type != 1) {
    log_warning("Warning - Only SIMPLE section views currently supported\n");
    log_warning("VIEW will be created as a NORMAL view\n");
    return -1;
  }
  double line_dir[3] = {}, arrow_dir[3] = {}, start[2] = {};
  bool have_line = false, have_arrow = false;
  for (int g = 0; g < dim->ngraphics && dim->graphics; ++g) {
    const Gco_dim_graphics* gr = dim->graphics[g];
    if (!gr) continue;
    if (gr->nsymbols <= 0) {
      const Gco_line2d& l = gr->dim_graphics.dim_line;
      line_dir[0] = l.end.x - l.start.x;
      line_dir[1] = l.end.y - l.start.y;
      line_dir[2] = 0;
      normalise_vector_or_zero(line_dir);
      start[0] = l.start.x;
      start[1] = l.start.y;
      have_line = true;
    } else if (gr->term_symbols) {
      const int s = gr->term_symbols[0];
      if (s >= 0 && s < dim->nsymbols && dim->term_symbols && dim->term_symbols[s]) {
        const double a = (dim->term_symbols[s]->angle - 180) * M_PI / 180;
        arrow_dir[0] = std::cos(a);
        arrow_dir[1] = std::sin(a);
        arrow_dir[2] = 0;
        have_arrow = true;
      }
    }
  }
  if (!have_line || !have_arrow) {
    log_error("Error in finding vectors for section view - %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  UF_DRF_object_t object;
  UF_DRF_init_object_structure(&object);
  object.object_assoc_type = 5;
  object.assoc_dwg_pos[0] = start[0];
  object.assoc_dwg_pos[1] = start[1];
  const DRAWING* d = static_cast<const DRAWING*>(slots[dwg].entity);
  double ref[2] = {v->model_origin.x - d->extents.min_extent.x, v->model_origin.y - d->extents.min_extent.y};
  int status = uc6494(d->name ? d->name : "");
  if (status != 0) {
    log_error("Error %d in retrieving drawing %s\n", status, d->name ? d->name : "");
    run_error_flag = 1;
    return -1;
  }
  tag_t drawing_tag = NULL_TAG;
  UF_DRAW_ask_current_drawing(&drawing_tag);
  status = UF_DRAW_create_simple_sxview(drawing_tag, v->scale.x, line_dir, arrow_dir,
                                        static_cast<tag_t>(slots[parent].tg_id), &object, ref, &view_tag);
  if (status != 0) {
    log_error("Error creating simple section view %s\n", v->name ? v->name : "");
    error_code(status);
    run_error_flag = 1;
    view_tag = NULL_TAG;
    return -1;
  }
  char name[UF_OBJ_NAME_LEN + 1] = {};
  if (UF_OBJ_ask_name(view_tag, name) != 0) log_error("Error asking simple section view %s name\n", v->name ? v->name : "");
  nx_drafting.view_name = name;
  double centre[3] = {};
  double scale = 0;
  status = uc6430(name, centre, &scale);
  if (status != 0) {
    log_error("Error %d trying to obtain centre and scale for view %s\n", status, name);
    return status;
  }
  const double model = run_settings.units;
  double f = scale;
  if ((model == 1 && d->units == 1) || (model == 25.4 && d->units == 25.4))
    f = 1;
  else if (model == 1 && d->units == 25.4)
    f = 1 / 25.4;
  else if (model == 25.4 && d->units == 1)
    f = 25.4;
  double p[3] = {centre[0] * f, centre[1] * f, centre[2] * f};
  double columns[9];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) columns[3 * c + r] = v->model_to_draw[r][c];
  rotate_point(p, columns);
  ref[0] += p[0] * v->scale.x;
  ref[1] += p[1] * v->scale.x;
  status = uc6484("", name, ref);
  if (status != 0) {
    log_error("Error setting simple section view %s ref pt\n", name);
    error_code(status);
    run_error_flag = 1;
    return -1;
  }
  set_draw_view_display(name, v->parms);
  UF_DRAW_sxview_display_t sx{};
  status = UF_DRAW_ask_sxview_display(view_tag, &sx);
  if (status != 0) {
    log_error("Error in reading Section view settings- %d\n", status);
    log_error("%s\n", uf_fail_text(status).c_str());
  } else {
    sx.show_background = v->parms && v->parms->section_background != 0;
    sx.show_crosshatch = v->parms && v->parms->section_xhatch != 0;
    status = UF_DRAW_set_sxview_display(view_tag, &sx);
    if (status != 0) {
      log_error("Error in setting Section view settings- %d\n", status);
      log_error("%s\n", uf_fail_text(status).c_str());
    }
  }
  slots[line].he_id = -1;
  if (v->draw_data == 1 && v->draw_angle != 0) {
    status = UF_DRAW_set_view_angle(view_tag, v->draw_angle * 180 / M_PI);
    if (status != 0) log_error("Error in setting Section view angle- %d\n", status);
    if (run_settings.nx_writer.dim_diags) log_debug("INFO : View Name %s : Angle = %f\n", name, v->draw_angle * 180 / M_PI);
  }
  return 0;
}

int add_view_to_drawing(HEntity_definition* slots, int count, int gco_id) {
  VIEW* v = static_cast<VIEW*>(slots[gco_id].entity);
  int status = UF_DRAW_set_display_state(2);
  if (status != 0) {
    report_uf_error("calling UF_DRAW_set_display_state", status);
    run_error_flag = 1;
    return -1;
  }
  auto fail = [] {
    run_error_flag = 1;
    return -1;
  };
  const int dwg = find_slot_by_he_id(slots, count, GCO_DRAWING, v->drawing_id);
  if (dwg < 0) {
    log_error("Error in finding drawing for view - %d\n", gco_id);
    return fail();
  }
  const DRAWING* d = static_cast<const DRAWING*>(slots[dwg].entity);
  const char* dname = d->name ? d->name : "";
  const std::string model_view = nx_drafting.view_name;
  double drawing_scale = 0;
  status = uc6442(model_view.c_str(), &drawing_scale);
  if (status != 0) {
    log_error("Error %d in getting view %d (%s) drawing parameters\n", status, gco_id, model_view.c_str());
    return fail();
  }
  status = uc6443(model_view.c_str(), v->scale.x);
  if (status != 0) {
    log_error("Error %d in scaling view %d (%s)\n", status, gco_id, model_view.c_str());
    return fail();
  }
  status = uc6494(dname);
  if (status != 0) {
    log_error("Error %d in retrieving drawing %s\n", status, dname);
    return fail();
  }
  const double ref[2] = {v->model_origin.x - d->extents.min_extent.x, v->model_origin.y - d->extents.min_extent.y};
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_status = 1;
  info.anchor_point = NULL_TAG;
  info.view_scale = v->scale.x;
  info.use_ref_pt = 1;
  info.inherit_boundary = 1;
  info.model_name = 1;
  tag_t drawing_tag = NULL_TAG;
  status = UF_DRAW_ask_current_drawing(&drawing_tag);
  if (status != 0) {
    log_error("Error %d- Cannot get tag of UG drawing - %s\n", status, uf_fail_text(status).c_str());
    return fail();
  }
  tag_t view_tag = NULL_TAG;
  status = UF_VIEW_ask_tag_of_view_name(model_view.c_str(), &view_tag);
  if (status != 0) {
    log_error("Error in getting view tag for view %s\n", model_view.c_str());
    error_code(status);
    return fail();
  }
  if (nx_write.debug) log_debug("<DEBUG> - View '%s' ref_pt = (%f %f)\n", model_view.c_str(), ref[0], ref[1]);
  status = UF_DRAW_import_view_nocheck(drawing_tag, view_tag, ref, &info);
  if (status != 0) {
    log_error("Error %d in adding view %s to drawing %s - %s\n", status, model_view.c_str(), dname,
              uf_fail_text(status).c_str());
    return fail();
  }
  ++nx_drafting.view_counter;
  char member[64];
  std::snprintf(member, sizeof member, "%s@%d", model_view.c_str(), nx_drafting.view_counter);
  nx_drafting.view_name = member;
  if (std::strlen(member) > 30)
    log_warning("<Warning> - Viewname %s is longer (%d) than max permitted (30)\n", member,
                static_cast<int>(std::strlen(member)));
  tag_t member_tag = NULL_TAG;
  status = UF_VIEW_ask_tag_of_view_name(member, &member_tag);
  const double rect[4] = {v->extents.min_extent.x - d->extents.min_extent.x, v->extents.min_extent.y - d->extents.min_extent.y,
                          v->extents.max_extent.x - d->extents.min_extent.x, v->extents.max_extent.y - d->extents.min_extent.y};
  if (status == 0) status = UF_DRAW_define_view_manual_rect(member_tag, rect);
  if (status != 0) {
    log_error("Error setting view %s, view_tag %d\n", member, static_cast<int>(member_tag));
    error_code(status);
    if (nx_write.debug) log_info("<INFO> - View extents (%f, %f) (%f, %f)\n", rect[0], rect[1], rect[2], rect[3]);
    return fail();
  }
  slots[gco_id].tg_id = static_cast<int>(member_tag);
  set_draw_view_display(member, v->parms);
  int flags[256];
  layer_flags_of(slots, gco_id, flags);
  status = uc6447(member, 2, flags);
  if (status != 0) {
    log_error("Error %d in setting Layer visibility Mask for view %d \n", status, gco_id);
    return fail();
  }
  int clip[2] = {};
  double distance[2] = {};
  if (report_uf_error("Failure to read clipping plane settings on view", uc6436(member, clip, distance)) == 0) {
    if (nx_write.debug) {
      log_debug("Front clip status = %d, Back = %d\n", clip[0], clip[1]);
      if (clip[0] > 1) log_debug("Front clip distance settings = %f\n", distance[0]);
      if (clip[1] > 1) log_debug(" Back clip distance settings = %f\n", distance[1]);
      print_view(v);
    }
    auto set_clipping = [&](const char* label) {
      int s = uc6437(member, clip, distance);
      if (s == 31) {
        log_info("<INFO> - front plane behind back plane - swapping & retrying\n");
        std::swap(distance[0], distance[1]);
        s = uc6437(member, clip, distance);
      }
      return report_uf_error(label, s);
    };
    if (clip[0] == 3 && clip[1] == 3) {
      if (v->zmin > distance[1] && distance[0] > v->zmax) {
        clip[0] = clip[1] = 2;
        distance[0] = v->zmax;
        distance[1] = v->zmin;
        if (report_uf_error("Failure to set view clipping planes", uc6437(member, clip, distance)) == 0) {
          log_info("<INFO> - view clipping planes set on view %s\n", member);
          log_info("<INFO> -   front = %f, back = %f\n", distance[0], distance[1]);
        }
      }
    } else if (clip[0] == 1 && clip[1] == 1) {
      if (v->zmax > 1e6 && v->zmin < -1e6) {
        clip[0] = clip[1] = 3;
        if (set_clipping("Failure to set auto view clipping planes") == 0)
          log_info("<INFO> - view clipping planes set to automatic on view %s\n", member);
      } else {
        clip[0] = clip[1] = 2;
        distance[0] = v->zmax;
        distance[1] = v->zmin;
        if (set_clipping("Failure to set view clipping planes") == 0) {
          log_info("<INFO> - view clipping planes set on view %s\n", member);
          log_info("<INFO> -   front = %f, back = %f\n", distance[0], distance[1]);
        }
      }
    }
  }
  status = UF_DRAW_set_display_state(1);
  if (status != 0) {
    report_uf_error("UF_DRAW_set_display_state", status);
    run_error_flag = 1;
  }
  return 0;
}

int set_draw_view_display(const char* view_name, const Gco_view_parms* parms) {
  const bool no_hlr = nx_write.qzd && os_getenv("VXL_NO_SET_VIEW_HLR") != nullptr;
  tag_t view = NULL_TAG;
  int status = UF_VIEW_ask_tag_of_view_name(view_name, &view);
  if (status != 0) {
    log_error("Error in getting Draw view tag- %d\n", status);
    log_error("%s\n", uf_fail_text(status).c_str());
    return status;
  }
  UF_DRAW_view_display_t rec{};
  status = UF_DRAW_ask_view_display(view, &rec);
  if (status != 0) {
    log_error("Error in reading Draw view settings- %d\n", status);
    log_error("%s\n", uf_fail_text(status).c_str());
    return status;
  }
  if (rec.hidden_line_thickness < 5 || rec.hidden_line_thickness > 13) rec.hidden_line_thickness = -1;
  if (rec.smooth_edge_thickness < 5 || rec.smooth_edge_thickness > 13) rec.smooth_edge_thickness = -1;
  if (run_settings.nx_writer.dim_diags) {
    log_debug("DRAW VIEW %s SETTINGS:-\n", view_name);
    log_debug("  hidden_line = %d\n  hidden_line_color = %d\n  hidden_line_font = %d\n  hidden_line_width = %d\n",
              rec.hidden_line, rec.hidden_line_color, rec.hidden_line_font, rec.hidden_line_width);
    log_debug("  smooth = %d\n  smooth_edge_color = %d\n  smooth_edge_font = %d\n  smooth_edge_width = %d\n", rec.smooth,
              rec.smooth_edge_color, rec.smooth_edge_font, rec.smooth_edge_width);
    log_debug("  silhouettes = %d\n", rec.silhouettes);
  }
  if (parms) {
    rec.hidden_line = parms->hidden_line == 0 ? 0 : parms->hidden_line == 1 ? 1 : no_hlr ? 0 : 1;
    if (parms->hidden_line_colour > 0) get_ug_colour(100, parms->hidden_line_colour, rec.hidden_line_color);
    if (parms->smooth_edge_colour > 0) get_ug_colour(100, parms->smooth_edge_colour, rec.smooth_edge_color);
    const int hf = parms->hidden_line_font;
    rec.hidden_line_font = hf == 0 ? 0 : (hf >= 2 && hf <= 7) ? hf : 1;
    const int sf = parms->smooth_edge_font;
    rec.smooth_edge_font = (sf >= 2 && sf <= 7) ? sf : sf == -1 ? 0 : 1;
    auto width_of = [](int density, double width) {
      if (density == 2) return 1;
      if (density == 3) return 2;
      if (density == 0) return width < 0.2 ? 2 : width < 0.5 ? 0 : 1;
      return 0;
    };
    rec.hidden_line_width = width_of(parms->hidden_line_density, parms->hidden_line_width);
    rec.smooth_edge_width = width_of(parms->smooth_edge_density, parms->smooth_edge_width);
    rec.smooth = parms->smooth_edges != 0 ? 1 : 0;
    rec.silhouettes = parms->silhouettes != 0 ? 1 : 0;
  }
  status = UF_DRAW_set_view_display(view, &rec);
  if (status != 0) {
    log_error("Error in Setting Draw view settings- %d\n", status);
    log_error("%s\n", uf_fail_text(status).c_str());
  }
  return status;
}
