#include "nx/writer/leg/write_leg.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "gco/access/attribute_access.h"
#include "gco/access/design_units.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "geometry/primitives/csg_untils.h"
#include "model_ops/block_scaling.h"
#include "model_ops/drawing_space.h"
#include "model_ops/face_simplification.h"
#include "nx/writer/drafting/objects/true_gdt_ug.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/views/model_views_ug.h"
#include "nx/writer/drafting/views/pmi_views_ug.h"
#include "nx/writer/drafting/views/view_edits_ug.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/features/csg_dittos.h"
#include "nx/writer/features/sketches_ug.h"
#include "nx/writer/geometry/bilinear_planes.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/detail_names.h"
#include "nx/writer/services/mapping_files.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/part_files.h"
#include "nx/writer/services/part_messages.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/valprops.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/solids/tess_output.h"
#include "nx/writer/structure/expressions_views.h"
#include "nx/writer/structure/finish_part.h"
#include "nx/writer/structure/geometry_nodes.h"
#include "nx/writer/structure/master_model.h"
#include "nx/writer/structure/ref_sets.h"
#include "nx/writer/structure/sub_parts.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "psbody/bodies/brep_solid_body.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"

namespace {

int slot_type(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

void max_errors_message(const char* pass) {
  if (nx_write.debug && nx_write.error_count >= nx_write.max_nerr)
    log_error("<ERROR-%s> - Max number of errors (%d) encountered - aborting\n", pass, nx_write.error_count);
}

// A category pass over [from, to): the writer of each slot that belongs to
// the category, under the cap; a failure is counted when the next slot is
// examined, and the last one after the pass.  The last result.
int category_pass(HEntity_definition* slots, int from, int to, const std::function<bool(int)>& belongs,
                  const std::function<int(int)>& write) {
  nx_write.entities_created = 0;
  int last = 0, final_result = 0;
  for (int id = from; id < to; ++id) {
    if (nx_write.error_count >= nx_write.max_nerr) break;
    if (last != 0) {
      ++nx_write.error_count;
      last = 0;
    }
    if (slots[id].he_id < 0 || !slots[id].header || !belongs(id)) continue;
    last = write(id);
    final_result = last;
    if (nx_write.run_ended) break;
  }
  if (last != 0) ++nx_write.error_count;
  return final_result;
}

int default_char_of(const char* value) {
  const std::size_t n = std::strlen(value);
  if (n == 1) return std::atoi(value);
  bool digits = n > 0;
  for (std::size_t i = 0; i < n; ++i) digits = digits && value[i] >= '0' && value[i] <= '9';
  if (digits) return std::atoi(value);
  return static_cast<unsigned char>(value[0]);
}

// QZD mode: the drawings' origin and frames; any mode: the text scale.
void prepare_drawings_and_texts(GCO_block_struct& block) {
  HEntity_definition* slots = block.gco_data;
  if (nx_write.qzd) {
    double ox = 0, oy = 0;
    const char* origin = os_getenv("VX_SET_DRAW_ORIGIN");
    if (origin) {
      const int n = std::sscanf(origin, "%lf %lf", &ox, &oy);
      if (n < 2) ox = oy = 0;
      if (nx_write.debug) log_debug("<INFO> - %d draw origin set (%f, %f)\n", n < 0 ? 0 : n, ox, oy);
    }
    reset_drawing_origin(&block, ox, oy);
    const char* adjust = os_getenv("VX_ADJUST_DRAW_FRAME");
    if (origin && adjust && std::fabs(ox) > 0.01 && std::fabs(oy) > 0.01) {
      const double f = std::atof(adjust);
      for (int id = 0; id < block.num_ents; ++id)
        if (slot_type(slots[id]) == GCO_DRAWING && slots[id].entity) {
          DRAWING* d = static_cast<DRAWING*>(slots[id].entity);
          d->extents.max_extent.x += f * ox;
          d->extents.max_extent.y += f * oy;
        }
    }
  }
  const char* text_scale = os_getenv("VX_SCALE_DIM_TEXT");
  char* end = nullptr;
  const double f = text_scale ? std::strtod(text_scale, &end) : 1.0;
  if (text_scale && (end == text_scale || *end != '\0' || !std::isfinite(f) || f <= 0)) {
    // A factor that is no positive number would lose every text's size.
    log_warning("Warning - VX_SCALE_DIM_TEXT '%s' is no positive number - texts not scaled\n", text_scale);
    text_scale = nullptr;
  }
  if (text_scale) {
    for (int id = 0; id < block.num_ents; ++id) {
      if (!slots[id].entity) continue;
      if (slot_type(slots[id]) == GCO_TEXT) {
        Gco_char_block* t = static_cast<Gco_char_block*>(slots[id].entity);
        t->params.height *= f;
        t->params.width *= f;
      } else if (slot_type(slots[id]) == GCO_DIMENSION2) {
        DIMENSION2* d = static_cast<DIMENSION2*>(slots[id].entity);
        for (int k = 0; k < d->ntext && d->text; ++k) {
          Gco_char_block2* t = d->text[k];
          for (int j = 0; t && j < t->nstxt && t->stxt; ++j)
            if (t->stxt[j]) {
              t->stxt[j]->params.height *= f;
              t->stxt[j]->params.width *= f;
            }
        }
      }
    }
  }
}

void read_environment(GCO_block_struct& block) {
  nx_write.debug = os_getenv("VXL_DEBUG") != nullptr;
  nx_write.default_projection = 1;
  nx_write.seed_projection = 0;
  if (const char* p = os_getenv("VX_DEF_PROJ_ANGLE")) {
    const int angle = std::atoi(p);
    nx_write.default_projection = angle == 1 ? 2 : angle == 3 ? 1 : 0;
  }
  prepare_drawings_and_texts(block);
  if (remap_layer_numbers(block.gco_data, block.num_ents, 1, 256) != 0)
    log_error("<INFO> - Error - attempting to map out-of-range layers\n");
  Nx_mapping_tables& maps = nx_write.maps;
  clear_mapping_tables(maps);
  if (os_getenv("VX_LAY_MAP_FILE")) read_layer_map(maps);
  if (os_getenv("VX_LAY_THICK_MAP_FILE")) read_layer_width_map(maps);
  if (nx_write.qzd) {
    if (os_getenv("VX_LAY_LFONT_MAP_FILE")) read_layer_font_map(maps);
    if (const char* aspect = os_getenv("VX_FONTID_ASPECT_MAPFILE")) read_aspect_table(aspect, maps);
  }
  nx_write.replacement_char = '$';
  if (const char* c = os_getenv("VX_DEFAULT_CHAR")) {
    nx_write.replacement_char = default_char_of(c);
    if (nx_write.debug)
      log_info("<INFO> - Any invalid char is mapped to '%c' '%d'\n", static_cast<char>(nx_write.replacement_char),
               nx_write.replacement_char);
  }
  if (nx_write.qzd) {
    if (os_getenv("VX_FONT_MAP_NAME") && os_getenv("VX_FONT_CHAR_MAP_FILE") && read_font_char_maps(maps) == 0)
      apply_font_char_maps(block, maps);
    if (const char* font = os_getenv("VX_ATTR_LINE_FONT")) {
      nx_write.attr_line_font = font;
      if (nx_write.debug) log_debug("<ATTR> - Entities with '%s' attribute will be created with this font\n", font);
    }
    if (const char* valid = os_getenv("VXCDATAPROP")) {
      if (read_valid_attr_list(valid, maps) != 0) {
        maps.valid_attr_list.clear();
        maps.valid_attrs_read = false;
      } else {
        if (const char* autoann = os_getenv("VXC_AUTOANN_ATTR_MAP")) {
          if (nx_write.debug) log_debug("<ATTR> - AUTOANN attr mapping table '%s'\n", autoann);
          read_attr_map(autoann, maps.autoann_map);
        }
        if (const char* attr = os_getenv("VXC_ATTR_MAP")) {
          if (nx_write.debug) log_debug("<ATTR> - ATTRIBUTE mapping table '%s'\n", attr);
          read_attr_map(attr, maps.attr_map);
        }
      }
    }
  }
}

void scale_to_millimetres(GCO_block_struct& block) {
  const double u = run_settings.units;
  if (std::fabs(u - 25.4) <= 0.001 || std::fabs(u - 1) <= 0.0001) return;
  log_info("INFO : Scaling GCO data to millimetres\n");
  const int errors = scale_gco_block(&block, u);
  if (errors != 0) {
    log_error("ERROR : %d Errors scaling GCO data to millimetres\n", errors);
    log_error("ERROR : The resultant part may have inconsistencies\n");
  }
  run_settings.units = 1;
}

void choose_dimension_colours() {
  struct Colour {
    const char* variable;
    const char* only;
    double rgb[3];
    int fallback;
  };
  Colour colours[3] = {
      {"VXL_DIM_ASSORT_RGBCOL", "<ERROR> -  only %d supplied (Assorted Part dims will be coloured green)\n", {0, 1, 0}, 2},
      {"VXL_DIM_ASSOC_RGBCOL", "<ERROR> -  only %d supplied (Assoc dims will be coloured yellow)\n", {1, 1, 0}, 6},
      {"VXL_DIM_PT_ASSOC_RGBCOL", "<ERROR> -  only %d supplied (Assoc dims will be coloured pink)\n",
       {1, 0.752941, 0.796078}, 9}};
  for (int k = 0; k < 3; ++k) {
    Colour& c = colours[k];
    if (const char* value = os_getenv(c.variable)) {
      double v[3];
      const int n = std::sscanf(value, "%lf %lf %lf", &v[0], &v[1], &v[2]);
      if (n == 3) {
        for (int i = 0; i < 3; ++i) c.rgb[i] = v[i] / 255;
      } else {
        log_error("<ERROR> - env '%s' requires 3 integers (0-255)\n", c.variable);
        log_error(c.only, n < 0 ? 0 : n);
      }
    }
    int id = 0;
    std::string name;
    if (find_closest_colour(c.rgb, id, name) == 0) {
      nx_write.dim_colour_ids[k] = id;
      if (k == 0) log_info("<INFO> - Assorted Part dims will be coloured '%s'\n", name.c_str());
      else if (!os_getenv("VX_RETAIN_DIM_COLOUR"))
        log_info(k == 1 ? "<INFO> - Associative dim colour is '%s', id %d\n" : "<INFO> - Pt Associative dim colour is '%s', id %d\n",
                 name.c_str(), id);
    } else {
      nx_write.dim_colour_ids[k] = c.fallback;
    }
  }
}

int save_top_part() {
  const int status = UF_PART_save();
  if (status != 0) {
    log_error("ERROR : Error %d in saving top level part in Unigraphics system\n", status);
    char message[133] = {};
    if (UF_get_fail_message(status, message) == 0 && message[0])
      log_error("ERROR : %s\n", message);
    else
      log_error("ERROR : Unable to obtain UF error message");
    run_error_flag = 1;
  }
  return status;
}

// The dimensions that hang on other entities (a relations record), which
// the dimension pass leaves: counted until their writer exists, but for
// those the GD&T step made an NX object of.
void count_related_dimensions(HEntity_definition* slots, int total) {
  for (int id = 0; id < total; ++id) {
    const HEntity_definition& s = slots[id];
    if (s.he_id < 0 || !s.header || s.header->usage == 'g' || !s.relations || s.tg_id > 0) continue;
    if (slot_type(s) == GCO_DIMENSION2) ++nx_write.no_creator_counts[GCO_DIMENSION2];
  }
}

// What the dimension pass writes: texts, cross-hatches and the dimensions
// without a relations record, but for the datum targets the GD&T step
// made with their datums.
bool dimension_pass_kind(const HEntity_definition& s) {
  const int type = slot_type(s);
  if (type == GCO_DIMENSION2 && s.entity && s.tg_id > 0 &&
      static_cast<const DIMENSION2*>(s.entity)->dim_type == 12)
    return false;
  return type == GCO_TEXT || type == GCO_X_HATCH ||
         ((type == GCO_DIMENSION || type == GCO_DIMENSION2) && !s.relations);
}

// The kinds the model and drawing-realm passes leave to the drawing, view
// and annotation passes.
bool drafting_kind(int type) {
  return type == GCO_TEXT || type == GCO_DIMENSION || type == GCO_DRAWING || type == GCO_VIEW ||
         type == GCO_DIMENSION2 || type == GCO_X_HATCH;
}

// The drawing pass, the view pass and the drawing-realm pass.
void write_drawings_and_views(const char* out, GCO_block_struct& block, int extra, std::vector<tag_t>& tags) {
  nx_drafting = Nx_drafting_state{};
  ask_default_drafting_prefs_ug();
  const int start = nx_write.start, end = nx_write.end;
  max_errors_message("DWGS");
  category_pass(
      block.gco_data, start, end, [&](int id) { return slot_type(block.gco_data[id]) == GCO_DRAWING; },
      [&](int id) { return process_entity(out, block.gco_data, block.num_ents + extra, id, 1.0, &tags); });
  create_drawing_views_ug(out, start, end, extra, 1.0, &tags, block);
  max_errors_message("DRAW");
  const int total = block.num_ents + extra;
  auto drawing_entity = [&](int id) {
    const HEntity_definition& s = block.gco_data[id];
    const int type = slot_type(s);
    return !drafting_kind(type) && type != GCO_DETAIL && s.header->realm == 'd';
  };
  category_pass(block.gco_data, 0, total, drawing_entity, [&](int id) {
    int drawing = -1;
    if (open_drawing_of_entity_ug(block.gco_data, total, id, drawing) != 0) return nx_write.qzd ? 0 : -1;
    const int result = process_entity(out, block.gco_data, total, id, 1.0, &tags);
    if (block.gco_data[id].tg_id > 0)
      wr_visattr_ug(static_cast<tag_t>(block.gco_data[id].tg_id), block, total, id, drawing);
    return result;
  });
}

// The VIEW_3D slots that have their NX view.
int model_views_made(const GCO_block_struct& block, int extra) {
  int made = 0;
  for (int id = 0; id < block.num_ents + extra; ++id)
    if (slot_type(block.gco_data[id]) == GCO_VIEW_3D && block.gco_data[id].tg_id > 0) ++made;
  return made;
}

// After the annotations: their visibility per view, and the temporary
// view of the model views deleted.
void finish_drawing_views(GCO_block_struct& block, int extra) {
  set_annotation_view_visibility_ug(nx_write.start, nx_write.end + extra, block);
  build_pmi_view_list(block, 0);
  set_pmi_view_layers_ug(block, 0);
  if (nx_drafting.dummy_view) {
    // The work view cannot be deleted: the default model view takes its
    // place first when the scratch view is the work view.
    tag_t work = NULL_TAG, dummy = NULL_TAG;
    if (UF_VIEW_ask_work_view(&work) == 0 && UF_VIEW_ask_tag_of_view_name("Dummy", &dummy) == 0 && work == dummy) {
      const char* view = os_getenv("VX_DEF_MODEL_VIEW");
      if (uc6449(view ? view : "TFR-ISO") != 0) uc6449("TFR-ISO");
    }
    const int status = uc6454("Dummy");
    if (status != 0) log_error("Error %d deleting Dummy view used in 3D view creation\n", status);
    nx_drafting.dummy_view = false;
  }
}

// "simplify": the faces' (u, v) edges simplified at the option's tolerance
// (0.01 mm in model units when none was given), then the edge curves and
// their tolerances; the entities listed again.
void simplify_for_nx(GCO_block_struct& block) {
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double given = run_settings.parasolid.simplify_tol;
  const double tol = given > 0 ? given : 0.01 / units;
  if (create_simplified_face_uv_edges(block.gco_data, block.num_ents, tol) != 0) {
    log_error("ERROR : Error simplifying solid for Unigraphics\n");
    return;
  }
  if (simplify_edge_curves_and_tols(&block, block.num_ents, 1e-7 / units) != 0)
    log_error("Error simplifying edges for Parasolid\n");
  log_info("INFO : Following simplification:-\n");
  log_screen("  Following simplification:-\n");
  int count = block.num_ents;
  list_gco_entities(block, count);
}

// The "leaf_geom" preparation: room for the extra dittos up front (unless
// VXL_NOALLOC), then the passes of the geometry-node processing while they
// change the structure.  0; -2 when the room cannot be had; -1 after a
// failed pass.
int leaf_geometry_passes(GCO_block_struct& block) {
  int dittos = 0;
  for (int id = nx_write.start; id < nx_write.end && id < block.num_ents; ++id)
    if (slot_type(block.gco_data[id]) == GCO_DITTO) ++dittos;
  if (block.num_ents + dittos > block.n_alloc) {
    log_warning("<WARNING> - additional memory may need to be allocated\n");
    log_warning("            to cater for 'leaf_geom' option processing\n");
    log_warning("   No of allocated entities = %d\n", block.n_alloc);
    log_warning("   No of actual    entities = %d\n", block.num_ents);
    log_warning("   No of dittos = %d\n", dittos);
    if (os_getenv("VXL_NOALLOC")) {
      log_warning("<WARNING> - VXL_NOALLOC set - no upfront memory allocated\n");
    } else {
      log_info("Attempting to allocate potential memory reqmts up front\n");
      const int wanted = block.num_ents + dittos;
      grow_gco_block(&block, wanted, 0, nullptr);
      if (block.n_alloc < wanted) {
        log_error("Fatal Error - Failure to allocate memory\n");
        log_error("Try 'setenv VXL_NOALLOC 1' and re-run\n");
        log_error("- this will only attempt to allocate memory\n");
        log_error("  if required\n");
        return -2;
      }
      log_info("Success - potential memory reqmts to support 'leaf_geom'\n");
      log_info("          acquired up front\n");
    }
  } else if (nx_write.debug) {
    log_debug("<DIAGS> - memory allocated should be sufficient to\n");
    log_debug("          cater for 'leaf_geom' option processing\n");
  }
  int max_loops = 1;
  if (const char* loops = os_getenv("VXL_LEAF_GEOM_MAXLOOP")) {
    max_loops = std::atoi(loops);
    log_info("Max loops for leaf geom processing set to %d\n", max_loops);
  }
  nx_modified_geom_nodes = 1;
  for (int pass = 0; pass < max_loops && nx_modified_geom_nodes; ++pass) {
    nx_modified_geom_nodes = 0;
    max_errors_message("LEAF_GEOM");
    nx_write.entities_created = 0;
    for (int id = nx_write.start; id < nx_write.end && nx_write.error_count < nx_write.max_nerr; ++id) {
      if (slot_type(block.gco_data[id]) != GCO_DITTO || !block.gco_data[id].entity) continue;
      if (nx_write.debug) {
        const DITTO* d = static_cast<const DITTO*>(block.gco_data[id].entity);
        log_debug("DittO found GCO id %d , detail %d , scale %g\n", id, d->detail_id, d->scale);
      }
      if (process_geometry_nodes(-1, id, block) != 0) {
        log_error("Error calling process_geometry_nodes \n");
        return -1;
      }
      nx_write.end = block.num_ents;
    }
    if (nx_write.debug) {
      log_debug("    <DIAGS> - modified_geom_nodes =  %d\n", nx_modified_geom_nodes);
      log_screen("    <DIAGS> - loop %d - modified_geom_nodes =  %d\n", pass + 1, nx_modified_geom_nodes);
    }
  }
  return 0;
}

// The CSG pass: a sub-part for each ditto a CSG solid of the written range
// uses as an operand.  0 or -1.
int write_macro_primitives(GCO_block_struct& block) {
  for (int id = nx_write.start; id < nx_write.end && id < block.num_ents; ++id) {
    if (slot_type(block.gco_data[id]) != GCO_CSGSOL || !block.gco_data[id].entity) continue;
    const CSGSOL* csg = static_cast<const CSGSOL*>(block.gco_data[id].entity);
    for (int op = 0; op < csg->noper; ++op)
      for (int k = 1; k <= 2; ++k) {
        const int operand = csg->oper[op][k];
        if (operand <= 0 || operand >= block.num_ents || slot_type(block.gco_data[operand]) != GCO_DITTO) continue;
        const DITTO* d = static_cast<const DITTO*>(block.gco_data[operand].entity);
        if (!d || d->detail_id < 0) continue;
        if (write_sub_part(block, operand, d->detail_id, d->transform, d->scale, 1) != 0) {
          log_error("ERROR : Error Creating Scaled Macro Primitive \n");
          return -1;
        }
        csg = static_cast<const CSGSOL*>(block.gco_data[id].entity);
      }
  }
  return 0;
}

// The sub-parts of the top-level dittos, each detail at each scale and
// mirror sense once, before the top part is opened: 0 or the first
// failure.
int write_scaled_details(GCO_block_struct& block) {
  for (int id = nx_write.start; id < nx_write.end && id < block.num_ents; ++id) {
    const HEntity_definition& s = block.gco_data[id];
    if (slot_type(s) != GCO_DITTO || s.he_id < 0 || !s.entity || s.header->usage != 'n') continue;
    const DITTO* ditto = static_cast<const DITTO*>(s.entity);
    if (nx_write.debug)
      log_debug("DITTO found GCO id %d , Detail %d , Scale %g\n", id, ditto->detail_id, ditto->scale);
    const int detail = ditto->detail_id;
    if (detail < 0 || detail >= block.num_ents || slot_type(block.gco_data[detail]) != GCO_DETAIL ||
        !block.gco_data[detail].entity)
      continue;
    int row = -1;
    if (find_attribute_index(block.gco_data, detail, 21002, &row) == 0 &&
        find_attribute_index(block.gco_data, detail, 21003, &row) != 0)
      continue;
    const double* matrix = ditto->transform;
    const double scale = ditto->scale;
    if (write_sub_part(block, id, detail, matrix, scale, 0) != 0) {
      log_error("ERROR : Error creating scaled detail \n");
      return -1;
    }
  }
  if (nx_write.debug) log_debug("Any DITTOs found in GCO data are now processed\n");
  return 0;
}

// The account of the kinds the dispatch has no creator for, once every
// pass has run: a detail is written as the NX part its dittos' components
// use (a drawing pattern marks its detail where it is made), a sketch by
// the sketch pass, an expression with "smart", a group as a multiple datum
// of the GD&T, a model view by the drafting passes; what no pass made is
// named.  Edges and vertices on their
// own are left as they are: they are the references of the features that
// use them.
void settle_account_of_other_kinds(const GCO_block_struct& block) {
  HEntity_definition* slots = block.gco_data;
  if (!account_of_slots(slots)) return;
  for (const Nx_subpart_entry& e : nx_subpart_list) account_written(e.detail);
  for (int id = nx_write.start; id < nx_write.end && id < block.num_ents; ++id) {
    if (!account_slot_pending(id)) continue;
    const int type = slot_type(slots[id]);
    char reason[160];
    switch (type) {
      case GCO_DETAIL:
        account_not_written(id, "no ditto places the detail in the NX part");
        break;
      case GCO_SKETCH:
        account_not_written(id, "sketch not made in the NX part");
        break;
      case GCO_VIEW_3D:
        account_not_written(id, "model view not made in the NX part");
        break;
      case GCO_EXPRESSION:
        account_not_written(id, run_settings.smart ? "expression not made in the NX part"
                                                   : "expressions are written to NX with the smart option only");
        break;
      case GCO_GROUP: case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE: case GCO_TORUS:
        ++nx_write.no_creator_counts[type];
        std::snprintf(reason, sizeof reason,
                      "Warning: GCO %s entities were not written: this version does not write them",
                      gco_type_name(type));
        account_not_written(id, reason);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int wr_gco_block_ug(const char* output, GCO_block_struct& block) {
  const int read_status = run_error_flag;
  reset_nx_write_state();
  // A cap of 0 is no cap, as in the other writers of the suite: a pass
  // capped at no error would write nothing at all.
  nx_write.max_nerr = run_settings.max_nerr > 0 ? run_settings.max_nerr : INT_MAX;
  nx_write.qzd = run_settings.qzd != 0;
  if (run_settings.surf_check) run_settings.non_assoc = 0;
  // The read leg's error status stands.
  run_error_flag = read_status;
  nx_write.subpart_error_count = 0;
  nx_write.read_leg = block.read_leg;
  if (run_settings.tess_output) return wr_tess_output(output, block);

  // The account is this block's; the parts kept before this write.
  const bool own_account = account_of_slots(block.gco_data);
  const int parts_kept_before = settled_part_files();
  const std::string top_file = nx_part_file_name(output ? output : "");
  open_feature_audit_file();
  read_environment(block);
  if (run_settings.nx_writer.plane_create == 1) psurfaces_to_planes(block, run_settings.units);
  scale_to_millimetres(block);
  if (run_settings.smart) {
    csg_transforms_to_dittos(block);
    if (run_settings.smart && run_settings.nx_writer.convert_untils)
      search_csg_untils(&block, run_settings.nx_writer.feat_diags);
  }

  int last_failing = 0;
  int close_status = 0;
  std::vector<tag_t> tags;
  const std::string out = output ? output : "";
  int logon_out = -1;
  bool top_open = false;
  // Whether the top part got its saves once filled, and the status of the
  // last: the part replaces its file only when that save succeeded.
  bool top_filled = false;
  int top_save_status = 0;
  if (ug_logon(logon_out) != 0) {
    log_screen(own_text, "  Error in logon to the Unigraphics system\n");
    log_error(own_text, "ERROR : Error in logon to the Unigraphics system\n");
    last_failing = -1;
  } else {
    if (run_settings.nx_writer.assy_close) set_assy_load_options();
    nx_write.top_part_name = out.size() >= 4 && out.compare(out.size() - 4, 4, ".prt") == 0 ? out.substr(0, out.size() - 4)
                                                                                           : out;
    nx_write.start = run_settings.from_id > -1 ? run_settings.from_id : 0;
    nx_write.end = run_settings.to_id > -1 && run_settings.to_id < block.num_ents ? run_settings.to_id + 1
                                                                                 : block.num_ents;
    run_settings.scale = 1000 / run_settings.units;
    make_detail_names_unique(block);
    reset_sub_parts();
    nx_write.open_solid_count = 0;
    if (run_settings.parasolid.simplify) simplify_for_nx(block);
    if (nx_write.debug) {
      log_debug("Processing DITTOs found in GCO data\n");
      log_debug("n_alloc = %d\n", block.n_alloc);
      log_debug("num_ents = %d\n", block.num_ents);
      log_time_stamp();
    }
    if (run_settings.nx_writer.leaf_geom) {
      const int leaf = leaf_geometry_passes(block);
      if (leaf == -2) {
        if (own_account) account_write_failed(("NX part " + top_file + " not written").c_str());
        return -1;
      }
      if (leaf != 0) last_failing = leaf;
    }
    if (last_failing == 0) {
      const int macros = write_macro_primitives(block);
      if (macros != 0) last_failing = macros;
    }
    if (last_failing == 0) {
      const int scaled = write_scaled_details(block);
      if (scaled != 0) last_failing = scaled;
    }
  }
  if (logon_out == 0 && last_failing == 0) {
    print_part_summary();
    log_info("INFO : Opening a top level part\n");
    log_info("INFO : ");
    log_time_stamp();
    const int units_code = std::fabs(run_settings.units - 25.4) <= 0.01 ? NX_UNITS_INCH : NX_UNITS_MM;
    nx_write.part_unit_factor = units_code == NX_UNITS_INCH ? 25.4 : 1.0;
    bool has_assembly = false;
    for (int id = nx_write.start; id < nx_write.end; ++id)
      if (slot_type(block.gco_data[id]) == GCO_DITTO && block.gco_data[id].he_id >= 0 &&
          block.gco_data[id].header->usage == 'n')
        has_assembly = true;
    if (open_top_part(out.c_str(), nx_write.qzd ? NX_PART_MASTER : NX_PART_PLAIN, units_code, has_assembly,
                      nx_write.part) != 0) {
      log_screen(own_text, "  Error in opening the top level part in Unigraphics system\n");
      log_error(own_text, "ERROR : Error in opening the top level part in Unigraphics system\n");
      last_failing = -1;
    } else {
      top_open = true;
    }
  }
  if (top_open) {
    HEntity_definition* slots = block.gco_data;
    set_colour_palette(slots, block.num_ents);
    start_solid_part();
    if (nx_write.qzd) choose_dimension_colours();
    if (run_settings.smart) {
      std::vector<int> ids;
      for (int id = nx_write.start; id < nx_write.end; ++id)
        if (slot_type(slots[id]) == GCO_EXPRESSION && slots[id].header->usage == 'n') ids.push_back(id);
      if (!ids.empty()) create_expressions(slots, block.num_ents, static_cast<int>(ids.size()), ids.data());
      // Each expression made holds its NX tag now (-1 when not made).
      for (int id : ids)
        if (slots[id].tg_id > 0 && account_of_slots(slots)) account_written(id);
    }
    if (run_settings.nx_writer.write_attrs && block.num_ents > 0) {
      int count = 0;
      wr_part_attrs(slots, 0, nx_write.part, count);
    }
    // Sketch pass: each sketch made on its plane with its geometry.
    for (int id = nx_write.start; id < nx_write.end; ++id)
      if (slot_type(slots[id]) == GCO_SKETCH && slots[id].he_id >= 0 && slots[id].header->usage == 'n') {
        const int made = wr_sketch_ug(slots, block.num_ents, id);
        if (!account_of_slots(slots)) continue;
        if (made == 0) {
          account_written(id);
        } else {
          char reason[96];
          std::snprintf(reason, sizeof reason, "sketch not made in the NX part (result %d)", made);
          account_not_written(id, reason);
        }
      }

    nx_write.error_count = 0;
    if (nx_write.debug && nx_write.max_nerr <= 0)
      log_error("<ERROR-EXTRA> - Max number of errors (%d) encountered - aborting\n", 0);
    max_errors_message("EXTRA");
    const int start = nx_write.start, end = nx_write.end;
    auto model_entity = [&](int id) {
      const ENTITY_HEADER& h = *slots[id].header;
      if (drafting_kind(slot_type(slots[id])) || slot_type(slots[id]) == GCO_EXPRESSION) return false;
      bool view_found = false;
      if (h.realm == 'v')
        for (int v = start; v < end && !view_found; ++v)
          view_found = slot_type(slots[v]) == GCO_VIEW && slots[v].entity &&
                       static_cast<const VIEW*>(slots[v].entity)->number == h.realm_id;
      if (h.realm != 'm' && !(h.realm == 'v' && view_found)) return false;
      return h.usage != 'g' && entity_mask_passes(slots[id]);
    };
    category_pass(slots, start, end, model_entity, [&](int id) {
      return process_entity(out.c_str(), block.gco_data, block.num_ents, id, 1.0, &tags);
    });
    const int created = nx_write.entities_created;
    int extra = 0;
    const int moved = move_annotations_to_drawings(out.c_str(), start, end, 1.0, &tags, extra, block);
    slots = block.gco_data;
    nx_write.extra_count = extra;
    nx_write.entities_created = created;
    if (moved != 0) last_failing = moved;
    if (!(moved != 0 && created == 0)) {
      if (set_iso_work_view() != 0) {
        log_error("ERROR : Error in defining the view in Unigraphics system\n");
        run_error_flag = 1;
      }
      // Drawings and their views, then the drawings' own geometry, then
      // the texts and dimensions.
      const int made_before_drawings = nx_write.objects_made;
      write_drawings_and_views(out.c_str(), block, extra, tags);
      slots = block.gco_data;
      // GD&T on the model faces; what cannot become GD&T is left to the
      // dimension pass as face datums.
      wr_true_GDT_UG(slots, block.num_ents + extra, nx_write.part);
      set_default_drafting_parameters();
      count_related_dimensions(slots, block.num_ents + extra);
      max_errors_message("DIMS");
      category_pass(
          slots, 0, block.num_ents + extra, [&](int id) { return dimension_pass_kind(slots[id]); },
          [&](int id) { return process_entity(out.c_str(), slots, block.num_ents + extra, id, 1.0, &tags); });
      if (nx_write.error_count >= nx_write.max_nerr)
        log_error("<ERROR-DITTO> - Max number of errors (%d) encountered - aborting\n", nx_write.error_count);
      // The part's objects for the end messages: the model pass's and what
      // the drawing and dimension passes made (a part of drawings or
      // dimensions alone holds data too).
      nx_write.entities_created = created + (nx_write.objects_made - made_before_drawings);
      // The font measuring mode ended the run: its table is its product,
      // the part is not saved.
      if (!nx_write.run_ended) {
        // The model views made at the finish are objects of the part too
        // (a part of model views alone holds data).
        const int views_before = model_views_made(block, extra);
        finish_drawing_views(block, extra);
        nx_write.entities_created += model_views_made(block, extra) - views_before;
        if (run_settings.smart) blank_datums_and_sketches();
        create_groups_from_set_attribute(block, block.num_ents);
        const int status = UF_MODL_set_distance_tolerance(nx_write.saved_distance_tolerance);
        if (status != 0) {
          log_error("ERROR : Error %d in setting distance tolerance in Unigraphics system\n", status);
          char message[133] = {};
          if (UF_get_fail_message(status, message) == 0 && message[0]) log_error("ERROR : %s\n", message);
          run_error_flag = 1;
        }
        save_top_part();
        if (nx_write.debug) log_info("INFO : checking refsets of solids in top level part after save\n");
        add_solids_to_model_ref_set(nx_write.part);
        top_filled = true;
        top_save_status = save_top_part();
        if (run_settings.nx_writer.write_attrs) {
          const int copied = copy_component_attributes(slots, block.num_ents, nx_write.part);
          if (copied != 0) last_failing = copied;
        }
        if (run_settings.mprops && block.num_ents > 0 && slot_type(slots[0]) == GCO_DESIGN)
          apply_detail_valprops(nx_write.part, slots, 0, block.num_ents);
        if (os_getenv("VX_MASTER_MODEL")) {
          int handled = 0;
          const int master = process_master_model(os_getenv("VX_ALL_DWGS_IN_1PART") != nullptr, handled);
          if (nx_write.debug) log_debug("Return code from process_master_model = %d\n", master);
        } else {
          update_out_of_date_drawings(nx_write.part);
          const char* view = os_getenv("VX_DEF_MODEL_VIEW");
          set_default_model_view(view ? view : "TFR-ISO");
          if (UF_PART_is_modified(nx_write.part) && top_save_status == 0)
            top_save_status = report_uf_error("UF_PART_save", UF_PART_save());
        }
      }
    }
  }
  if (top_open) settle_account_of_other_kinds(block);
  // The finish.  The copies made for shared views lie beyond num_ents,
  // where freeing the block does not reach: they go here.
  for (int k = 0; k < nx_write.extra_count; ++k) free_gco_entity(block.gco_data, block.num_ents + k);
  for (int k = 0; k < nx_write.extra_count; ++k)
    block.gco_data[block.num_ents + k] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  finish_solid_part();
  end_solid_children();
  if (nx_before_close_hook) nx_before_close_hook();
  close_status = UF_PART_close_all();
  // The status the closing report gives the top part: a top part whose
  // saves failed, or that never got them, leaves the earlier file as it
  // was, and one whose file could not be replaced is not written either.
  int part_status = close_status;
  bool top_kept = false;
  if (top_open) {
    const int settled = settle_part_file(out.c_str(), top_filled && top_save_status == 0);
    top_kept = top_filled && top_save_status == 0 && settled == 0;
    if (top_save_status != 0) {
      // A save that failed, the last one after the views among them.
      run_error_flag = 1;
      if (part_status == 0) part_status = top_save_status;
    }
    if (settled != 0) {
      run_error_flag = 1;
      if (part_status == 0) part_status = -1;
    }
  }
  discard_unsettled_parts();
  // A top part not kept: with no part file kept either nothing of the
  // input is written, else the parts kept are not placed by it.  (The font
  // measuring mode saves no part: its table is its product.)
  if (own_account && !top_kept && !nx_write.run_ended) {
    const std::string what = "NX part " + top_file + " not written";
    if (settled_part_files() == parts_kept_before) account_output_not_kept(what.c_str());
    else account_write_failed(what.c_str());
  }
  map_listed_solids_to_slots(&block);
  report_kinds_without_creator();
  // A leg that went to the finish from a failure ends with errors.
  if (last_failing != 0) run_error_flag = 1;
  nx_write.error_count += run_error_flag + nx_write.subpart_error_count;
  // Any counted failure makes the run end with errors.
  if (nx_write.error_count > 0) run_error_flag = 1;
  end_of_write_messages(out.c_str(), nx_write.entities_created, last_failing, part_status, nx_write.error_count);
  log_time_stamp();
  close_feature_audit_file();
  return close_status;
}

int Nx_write::write(const std::string& output, const std::string& title, GCO_block_struct& block) {
  (void)title;
  if (const double units = block_design_units(block); units > 0) run_settings.units = units;
  const int result = wr_gco_block_ug(output.c_str(), block);
  // The tessellated short cut's failure is a run with errors (exit 1).
  if (run_settings.tess_output && result != 0) {
    run_error_flag = 1;
    return 0;
  }
  return result;
}

std::string Nx_write::output_file(const std::string& output) const {
  if (!run_settings.tess_output) return nx_part_file_name(output);
  std::string base = output;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".prt") == 0) base.resize(base.size() - 4);
  return base + ".jt";
}

void Nx_write::keep_files_read() {
  keep_seed_parts();
  keep_mapping_files();
}

Gco_to_nx_legs::Gco_to_nx_legs() {
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  legs.pmi_pass = pmi_preparation_pass;
}
