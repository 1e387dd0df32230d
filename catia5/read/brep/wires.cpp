#include "catia5/read/brep/wires.h"

#include <cstdlib>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/edges.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/state/selection_marks.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/comp_crv_cst.h"
#include "model_repair/face_boundary_fixes.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_print_info = 23, arg_read_axis_line = 79, arg_read_utf8 = 107, arg_model_size = 170 };
constexpr int mask_ccrv = 31;

void name_entity(std::FILE* progress, int utf8, int print_info, GCO_block_struct* block, int id,
                 const CATUnicodeString& display_name, const CATUnicodeString& alias) {
  if (!alias.IsNull() && !(alias == display_name))
    VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, id, "ALIAS", alias);
  VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, id, "DISPLAY_NAME", display_name);
}

void tag_entity(int utf8, GCO_block_struct* block, int id, const CATUnicodeString& tag_name) {
  if (char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, id, tag_name); tag && utf8) std::free(tag);
}

}  // namespace

int RD_wire_CATIA5(std::FILE* progress, int, name_tag_list* selection_sets, surface_list* cache, catia5_read_args& args,
                   int colour, int edge_colour, int layer, int, const CATUnicodeString& display_name,
                   const CATUnicodeString& tag_name, const CATUnicodeString& alias, double tolerance, double angle,
                   char join_flag, CATGeoFactory* factory, CATIGeometricalElement* element, CATBaseUnknown* spec,
                   const CATDomain& wire, GCO_block_struct* block, int** ids, int* status) {
  if (status) *status = 0;
  if (ids) *ids = nullptr;
  if (!block) return 0;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int utf8 = args.get_read_arg(arg_read_utf8);
  const unsigned tag = wire.GetPersistentTag();
  const int uses = wire.GetNbCellUses();
  VXC_Update_Gco_block(5 * (uses > 0 ? uses : 1), block);
  if (print_info)
    wire.IsClosed() ? log_info("Info: Wire tag %d has %d Edge and is closed\n", static_cast<int>(tag), uses)
                    : log_info("Info: Wire tag %d has %d Edge and is open\n", static_cast<int>(tag), uses);
  bool infinite = false;
  if (args.get_read_arg(arg_read_axis_line) == 2) {
    CATMathBox box;
    if (SUCCEEDED(wire.GetBoundingBox(box)) && !box.IsEmpty()) {
      double x0, x1, y0, y1, z0, z1;
      box.GetLimits(x0, x1, y0, y1, z0, z1);
      const double low[3] = {x0, y0, z0}, high[3] = {x1, y1, z1};
      double diagonal = 0;
      util_distance_3d(low, high, &diagonal);
      infinite = diagonal > args.get_read_arg_double(arg_model_size);
      if (infinite) log_info("and is infinite\n");
    }
  }
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  std::vector<int> read;
  unsigned line_colour = static_cast<unsigned>(colour);
  bool coloured = false;
  // The edges of a hidden feature share its state: the feature was asked
  // for as it is (the body reader's choice), so only the hidden edges of a
  // shown one are passed over.
  // The feature's visual properties serve every edge; each cell's, its
  // show state and layer.
  const CATVar<CATIVisProperties> spec_vis = spec ? rd_vis_of_CATIA5(spec) : CATVar<CATIVisProperties>();
  const bool feature_shown = !spec || rd_vis_show_of_CATIA5(debug, spec_vis.get()) != 0;
  for (int k = 1; k <= uses; ++k) {
    CATCell cell;
    CATOrientation use = CATOrientationPositive;
    if (FAILED(wire.GetCellUse(k, cell, use)) || cell.GetDimension() != 1) continue;
    CATVar<CATIVisProperties> cell_vis;
    bool decoded = false;
    const auto vis_of_cell = [&] {
      if (!decoded) cell_vis = rd_brep_vis_of_CATIA5(element, cell), decoded = true;
      return cell_vis.get();
    };
    if (feature_shown && rd_vis_show_of_CATIA5(debug, vis_of_cell()) == 0) continue;
    if (print_info) log_info("Info: Edge %d\n", k);
    CATEdge edge(cell);
    int direction = 1, non_manifold = 0;
    PCURVE* curve_2d = nullptr;
    const int id = RD_edge_CATIA5(progress, args, selection_sets, cache, 0xffffffffu, edge_colour, factory, element,
                                  -1, -1, -1, nullptr, &edge, 'n', &tags, block, 1, &direction, &curve_2d,
                                  &non_manifold, status);
    if (id < 0) {
      log_error("Error: Reading edge\n");
      continue;
    }
    read.push_back(id);
    block->gco_data[id].header->layer_number =
        static_cast<int>(rd_vis_layer_of_CATIA5(vis_of_cell(), static_cast<unsigned>(layer)));
    line_colour = rd_vis_line_colour_of_CATIA5(progress, debug, spec_vis.get());
    coloured = true;
    add_colour_attribute(block->gco_data, id, 100, static_cast<int>(line_colour));
    if (const int font = rd_vis_line_type_of_CATIA5(debug, spec_vis.get()); font > 0)
      VXC_add_integer_attribute(progress, print_info, block->gco_data, id, "LINE_TYPE", font);
    if (const int width = rd_vis_line_width_of_CATIA5(debug, spec_vis.get()); width > 0)
      VXC_add_integer_attribute(progress, print_info, block->gco_data, id, "LINE_WIDTH", width);
  }
  const int n = static_cast<int>(read.size());
  if (n < 2 || !reader_state.entity_mask[mask_ccrv]) {
    for (int id : read) {
      name_entity(progress, utf8, print_info, block, id, display_name, alias);
      if (infinite) {
        const int edge = block->gco_data[id].tg_id;
        if (edge >= 0 && edge < block->num_ents && block->gco_data[edge].header &&
            block->gco_data[edge].header->entity_type == GCO_EDGE) {
          VXC_add_integer_attribute(progress, print_info, block->gco_data, edge, "INFINITE", 1);
          VXC_add_integer_attribute(progress, print_info, block->gco_data, id, "INFINITE", 1);
        }
      }
      tag_entity(utf8, block, id, tag_name);
      mark_selection_sets_CATIA5(progress, args, selection_sets, block, id, tag);
    }
  } else {
    std::vector<int> directions(read.size(), 1), continuity(read.size(), -1);
    if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
    COMP_CRV* chain = create_comp_crv(COMP_CRV_MODE_VALUES, n, read.data(), directions.data(), continuity.data(),
                                      wire.IsClosed(), tolerance);
    if (chain && block->num_ents < block->n_alloc) {
      const int id = block->num_ents;
      HEntity_definition& slot = block->gco_data[id];
      slot.entity = chain;
      slot.header = create_entity_header(600, GCO_COMP_CRV, layer, 'm', 'y', 'y', 'n');
      slot.he_id = static_cast<int>(tag);
      slot.tg_id = -1;
      name_entity(progress, utf8, print_info, block, id, display_name, alias);
      tag_entity(utf8, block, id, tag_name);
      log_read_entity(progress, debug, print_info, "Comp Crv", tag, id, slot);
      VXC_Increment_Gco_block_num_ents(block);
      mark_selection_sets_CATIA5(progress, args, selection_sets, block, id, tag);
      add_colour_attribute(block->gco_data, id, 100, static_cast<int>(coloured ? line_colour : static_cast<unsigned>(colour)));
      if (angle > 0) {
        if (join_flag) set_angle_tolerance(block->gco_data, id, angle);
        else set_dormant_angle_tolerance(block->gco_data, id, angle);
      }
      for (int member : read) block->gco_data[member].header->usage = 'g';
    }
  }
  free_id_bucket_lists(&tags);
  if (ids && n > 0) {
    *ids = static_cast<int*>(std::malloc(sizeof(int) * read.size()));
    if (*ids) std::copy(read.begin(), read.end(), *ids);
  }
  return n;
}
