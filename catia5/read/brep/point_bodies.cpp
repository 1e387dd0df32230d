#include "catia5/read/brep/point_bodies.h"

#include <cstdlib>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"

namespace {

enum : int { arg_debug = 0, arg_print_info = 23, arg_read_utf8 = 107 };

}  // namespace

int rd_body_vertices_CATIA5(std::FILE* progress, catia5_read_args& args, void*, int layer,
                            const CATBaseUnknown_var& object, void*, CATIGeometricalElement* element, void*,
                            CATBody* body, int usage, GCO_block_struct* block, int* error) {
  if (error) *error = 0;
  if (!block || !body) return -1;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int utf8 = args.get_read_arg(arg_read_utf8);
  VXC_Update_Gco_block(1, block);
  std::vector<CATCell> vertices;
  if (FAILED(body->GetAllCells(vertices, 0))) return -1;
  CATVar<CATIAlias> alias_of(object);
  const CATUnicodeString alias = alias_of ? alias_of->GetAlias() : CATUnicodeString();
  CATVar<CATISpecObject> spec(object);
  const CATUnicodeString display = spec ? spec->GetDisplayName() : CATUnicodeString();
  // The object's visual properties, asked once for every point's colour
  // and symbol.
  CATVar<CATIVisProperties> vis;
  bool asked = false;
  const auto vis_of_object = [&] {
    if (!asked) vis = rd_vis_of_CATIA5(object.get()), asked = true;
    return vis.get();
  };
  int last = -1;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    CATMathPoint p;
    if (FAILED(vertices[i].GetPoint(p))) continue;
    if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
    if (!block->gco_data || block->num_ents >= block->n_alloc) break;
    double xyz[3];
    p.GetCoord(xyz);
    const int id = block->num_ents;
    HEntity_definition& slot = block->gco_data[id];
    slot.entity = create_point_at(xyz);
    if (!slot.entity) break;
    slot.header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', static_cast<char>(usage));
    slot.header->layer_number =
        static_cast<int>(rd_brep_layer_CATIA5(progress, debug, element, vertices[i], static_cast<unsigned>(layer)));
    slot.he_id = static_cast<int>(vertices[i].GetPersistentTag());
    slot.tg_id = -1;
    VXC_Increment_Gco_block_num_ents(block);
    add_colour_attribute(block->gco_data, id, 100,
                         static_cast<int>(rd_vis_point_colour_of_CATIA5(progress, debug, vis_of_object())));
    int sub_type = 0;
    if (const int symbol = rd_vis_symbol_type_of_CATIA5(debug, vis_of_object(), sub_type); symbol > 0) {
      VXC_add_integer_attribute(progress, print_info, block->gco_data, id, "SYMBOL_TYPE", symbol);
      VXC_add_integer_attribute(progress, print_info, block->gco_data, id, "SYMBOL_SUB_TYPE", sub_type);
    }
    if (reader_state.effective_groups)
      VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, id, "DISPLAY_NAME", display);
    CATUnicodeString name = alias;
    if (vertices.size() > 1) {
      char number[24];
      std::snprintf(number, sizeof number, ".%zu", i + 1);
      name.Append(CATUnicodeString(number));
    }
    if (char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, id, name); tag && utf8) std::free(tag);
    log_read_entity(progress, debug, print_info, "Point", vertices[i].GetPersistentTag(), id, slot);
    last = id;
  }
  return last;
}
