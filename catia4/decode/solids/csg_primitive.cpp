/*
 * Turns one solid-history node into entities of the GCO block by looking its type up in a table
 * and handing it to the matching reader. The node is read first, its two placements are converted
 * to native reals, and the table then decides whether the type can be read under the current
 * settings. The readers share the block and the running slot count, which moves on as entities are
 * appended. Afterwards one slot stands for the primitive, and the element text and colour are
 * attached to it. A failure ends the call before those attributes are added.
 */
#include "catia4/decode/solids/csg_primitive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia4/decode/brep/skin_read.h"
#include "catia4/decode/colours_axes.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/contour_primitives.h"
#include "catia4/decode/solids/feature_faces.h"
#include "catia4/decode/solids/feature_readers.h"
#include "catia4/decode/solids/import_primitive.h"
#include "catia4/decode/solids/isolated_solids.h"
#include "catia4/decode/solids/macro_primitive.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/decode/solids/project_primitive.h"
#include "catia4/decode/solids/surface_primitives.h"
#include "catia4/decode/solids/sweep_record.h"
#include "catia4/decode/solids/volume_primitives.h"
#include "catia4/file/numbers.h"
#include "gco/model/attributes.h"
#include "model_ops/entity_transforms.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The readers this version has.
enum class Reader { none, isolate, split_plane, cuboid, sphere, cylinder, cone, torus, prism, pyramid, pipe, vase, sweep,
                    limit_trim, skin, fillet, draft, chamfer, shell, thickness, transform, import, volume, polyhedral,
                    planar_face, offset, close, project, macro };

// A row may name a type that has no reader, so that the refusal can still print what the type is
// called.
struct Node_row {
  int type;
  const char* name;
  const char* debug;  // null: no line
  // True when the reader is used only with run_settings.smart switched on.
  bool smart;
  Reader reader;
};

// Types absent from this table are refused as unknown. Type 31 has a name but no reader, so it is
// refused whatever the smart setting; type 100 has a reader but no trace line.
constexpr Node_row kRows[] = {
    {0, "isolate", "<FEAT> : isolate\n", false, Reader::isolate},
    {1, "split plane", "<FEAT> : split plane\n", false, Reader::split_plane},
    {3, "skin", "<FEAT> : skin\n", true, Reader::skin},
    {9, "parallelepiped", "<FEAT> : parallelepiped\n", false, Reader::cuboid},
    {16, "sphere", "<FEAT> : sphere\n", false, Reader::sphere},
    {17, "cylinder", "<FEAT> : cyl\n", false, Reader::cylinder},
    {18, "cone", "<FEAT> : cone\n", false, Reader::cone},
    {19, "torus", "<FEAT> : torus\n", false, Reader::torus},
    {23, "sweep", "<FEAT> : sweep\n", true, Reader::sweep},
    {24, "prism", "<FEAT> : prism\n", false, Reader::prism},
    {25, "pyramid", "<FEAT> : pyramid\n", false, Reader::pyramid},
    {26, "fillet", "<FEAT> : fillet\n", true, Reader::fillet},
    {27, "draft", "<FEAT> : draft\n", true, Reader::draft},
    {28, "chamfer", "<FEAT> : chamfer\n", true, Reader::chamfer},
    {29, "shell", "<FEAT> : shell\n", true, Reader::shell},
    {31, "until", nullptr, true, Reader::none},
    {32, "pipe", "<FEAT> : pipe\n", false, Reader::pipe},
    {33, "thickness", "<FEAT> : thickness\n", true, Reader::thickness},
    {35, "transform", "<FEAT> : transform\n", true, Reader::transform},
    {36, "import", "<FEAT> : import\n", true, Reader::import},
    {40, "vase", "<FEAT> : vase\n", false, Reader::vase},
    {44, "limit trim", "<FEAT> : limit trim\n", true, Reader::limit_trim},
    {48, "volume", "<FEAT> : volume\n", false, Reader::volume},
    {49, "polyhedral surface/face", "<FEAT> : polyhedral surface\n", false, Reader::polyhedral},
    {50, "planar face", "<FEAT> : planar face\n", false, Reader::planar_face},
    {51, "offset", "<FEAT> : offset\n", false, Reader::offset},
    {52, "project", "<FEAT> : project\n", false, Reader::project},
    {53, "close", "<FEAT> : close\n", false, Reader::close},
    {100, "macro", nullptr, false, Reader::macro},
};

// Returns the first row with this type, so a second row for the same number would never be
// reached. Null means the type is not listed, and the caller must test for it.
const Node_row* row_of(int type) {
  for (const Node_row& r : kRows)
    if (r.type == type) return &r;
  return nullptr;
}

// The twelve values lie column by column, so each printed row steps through them by 3: the first
// row is t[0], t[3], t[6], t[9].
void log_placement(const char* name, const double t[12]) {
  log_debug("<FEAT> : %s \n", name);
  for (int j = 0; j < 3; ++j)
    log_continue("<FEAT> : %12.6f %12.6f %12.6f %12.6f \n", t[j], t[j + 3], t[j + 6], t[j + 9]);
}

}  // namespace

int read_csg_primitive(int model, int solid, int node, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& count, int& type, int& gco_id) {
  // The second macro value has no use in this version's ditto read.
  (void)macro_ditto;
  // Zero means no entity was made; a limit trim node, for instance, leaves it at that.
  gco_id = 0;
  int colour = 0, error = 0;
  double model_trasfc[12], model_traspa[12];
  read_solide_node(model, solid, node, type, colour, model_trasfc, model_traspa, error);
  // Code 3032 only gets a message of its own; like the other node errors it goes back to the
  // caller unchanged.
  if (error == 3032) {
    log_error("ERROR  : reading primitive - unsupported type %d - solid id %d\n", type, solid);
    return error;
  }
  if (error != 0) {
    log_error("ERROR  : %d reading primitive characteristics %d- solid id %d type\n", error, solid, type);
    return error;
  }
  double trasfc[12], traspa[12];
  // Both placements are still in file form. Converting them once here means that each reader given
  // a placement gets native numbers.
  for (int i = 0; i < 12; ++i) {
    trasfc[i] = file_real_to_native(&model_trasfc[i]);
    traspa[i] = file_real_to_native(&model_traspa[i]);
  }
  if (debug_at(21)) {
    log_debug("<FEAT> : prim type %2d col %d\n", type, colour);
    log_placement("trasfc", trasfc);
    log_placement("traspa", traspa);
  }
  const Node_row* row = row_of(type);
  const char* name = row != nullptr ? row->name : "unknown";
  Reader reader = row != nullptr ? row->reader : Reader::none;
  // With the option off a smart row loses its reader and takes the same refusal as an unlisted
  // type, but with its name in the message. A draft, type 27, is refused when smart is 0 and read
  // otherwise.
  if (row != nullptr && row->smart && run_settings.smart == 0) reader = Reader::none;
  if (debug_at(21)) {
    if (row == nullptr) log_debug("<FEAT> : unknown\n");
    else if (row->debug != nullptr) log_debug(own_text, row->debug);
  }
  if (reader == Reader::none) {
    log_error("ERROR  : Unsupported primitive type %d %s\n", type, name);
    return -1;
  }
  // Kept to tell afterwards whether the reader appended anything, and where its first entity went.
  const int before = count;
  bool sets_id = false;
  // One slot at count is reserved before the switch. The readers given only the slot array rely on
  // it, as they have no block to grow. Limit trim appends nothing, and isolate gets the whole
  // block. A failed reservation skips the switch and ends in the common error report as 1998.
  if (reader != Reader::isolate && reader != Reader::limit_trim && !reserve_gco_slots(&block, count, 1)) {
    error = 1998;
  } else {
    // Taken after the reservation, because growing the block may move its slot array.
    HEntity_definition* slots = block.gco_data;
    switch (reader) {
      case Reader::isolate:
        read_isolated_solid_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error);
        break;
      case Reader::split_plane:
        read_split_plane_primitive(model, solid, node, trasfc, traspa, slots, count, error);
        break;
      case Reader::cuboid: read_cuboid_primitive(model, solid, node, trasfc, slots, count, error); break;
      case Reader::sphere: read_sphere_primitive(model, solid, node, trasfc, slots, count, error); break;
      case Reader::cylinder: read_cylinder_primitive(model, solid, node, trasfc, slots, count, error); break;
      case Reader::cone: read_cone_primitive(model, solid, node, trasfc, slots, count, error); break;
      case Reader::torus: read_torus_primitive(model, solid, node, trasfc, slots, count, error); break;
      case Reader::prism:
        read_prism_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error);
        break;
      case Reader::pyramid:
        read_pyramid_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error);
        break;
      case Reader::pipe: read_pipe_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error); break;
      case Reader::vase: read_vase_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error); break;
      case Reader::sweep: read_sweep_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error); break;
      // No entity is made. Setting sets_id keeps gco_id at 0, so the node succeeds without a tag
      // or colour.
      case Reader::limit_trim: sets_id = true; break;
      case Reader::skin: {
        int skin = 0, skin_type = 0, check_mode = 0;
        check_skin_primitive(model, solid, node, skin, skin_type, check_mode, error);
        if (error != 0) break;
        // Skins of type 35 are refused before the skin reader runs, and return directly instead of
        // through the common error report.
        if (skin_type == 35) {
          log_error("ERROR  : Unsupported primitive type %d %s\n", type, name);
          return -1;
        }
        // ngco runs ahead of count while the skin is read. count and num_ents take it over even
        // when the reader reports an error, so slots already filled stay counted.
        int ngco = count;
        Face_mass_properties mprops;
        error = RD_skin_CATIA(model, skin, check_mode, colour, 0, skin_type, gco_ids, block, ngco, mprops);
        if (ngco > count) block.num_ents = ngco;
        const int first = count;
        count = std::max(count, ngco);
        if (error != 0) break;
        if (count > first) {
          // Out of the parent's frame, then into the primitive's.
          Gco_transform inverse, placed;
          std::memcpy(inverse, traspa, sizeof inverse);
          std::memcpy(placed, trasfc, sizeof placed);
          // The order matters: trasfc is applied to the result of traspa, and swapping the two
          // would in general put the skin elsewhere. If the first call fails the second is not
          // made.
          if (transform_entities(&block, first, count, inverse) != 0 ||
              transform_entities(&block, first, count, placed) != 0) {
            log_error("Error: placing skin primitive - solid %d\n", solid);
            return -1;
          }
          // A skin is known by its first entity, unlike the default choice after the switch, which
          // takes the last.
          gco_id = first;
        }
        sets_id = true;
        break;
      }
      case Reader::fillet:
        // The preset error makes read_fillet_primitive the default. With VX_CATIA_VAR_FILL unset
        // it runs every time; with it set, it runs only if the variable fillet reader left a
        // non-zero error.
        error = -99;
        if (std::getenv("VX_CATIA_VAR_FILL") != nullptr)
          read_variable_fillet_primitive(model, solid, node, block, count, error);
        if (error != 0) read_fillet_primitive(model, solid, node, gco_ids, block, count, error);
        break;
      case Reader::draft: read_draft_primitive(model, solid, node, gco_ids, block, count, error); break;
      case Reader::chamfer: read_chamfer_primitive(model, solid, node, gco_ids, block, count, error); break;
      case Reader::shell: read_shell_primitive(model, solid, node, gco_ids, block, count, error); break;
      case Reader::thickness: read_thickness_primitive(model, solid, node, gco_ids, block, count, error); break;
      case Reader::transform: read_transform_primitive(model, solid, node, trasfc, block, count, error); break;
      case Reader::volume: {
        int element = 0;
        // The node only leads to an element; the number found here is what create_volume_primitive
        // builds from, so a failure must stop before that call.
        read_volume_node(model, solid, node, element, error);
        if (error != 0) {
          log_error("Error: reading volume data - solid %d\n", solid);
          break;
        }
        create_volume_primitive(model, solid, element, trasfc, traspa, 1, gco_ids, block, count, error);
        break;
      }
      case Reader::import:
        read_import_primitive(model, solid, node, trasfc, traspa, 0, gco_ids, block, count, gco_id, error);
        // The reader fills in gco_id itself, so the default choice after the switch must not
        // overwrite it.
        sets_id = true;
        break;
      case Reader::polyhedral:
        read_split_surface_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, gco_id, error);
        sets_id = true;
        break;
      case Reader::planar_face:
        read_planar_face_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, gco_id, error);
        sets_id = true;
        break;
      case Reader::project:
        read_project_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error);
        break;
      case Reader::offset:
        read_offset_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, error);
        break;
      case Reader::close: {
        // Needed only for the call; the flag that comes back is not used here.
        int volume_flag = 0;
        read_close_primitive(model, solid, node, trasfc, traspa, gco_ids, block, count, volume_flag, error);
        break;
      }
      case Reader::macro:
        read_macro_primitive(model, node, solid, macro_context, gco_ids, block, count, gco_id, error);
        sets_id = true;
        break;
      case Reader::none: break;
    }
  }
  // One report serves the reservation and the readers. count may have moved by now, as the skin
  // case advances it before testing its error.
  if (error != 0) {
    log_error("ERROR  : Error reading primitive type %d %s\n", type, name);
    return error;
  }
  // A feature's PRIMSOL comes before the edges and faces it acts on.
  const bool feature = reader == Reader::fillet || reader == Reader::chamfer || reader == Reader::draft ||
                       reader == Reader::shell || reader == Reader::thickness;
  // With before at 40 and count at 47, a fillet gets id 40 while a cylinder gets 46. If nothing
  // was appended, the id is 0 in both cases.
  if (feature) gco_id = count > before ? before : 0;
  else if (!sets_id) gco_id = count > before ? count - 1 : 0;
  // Features log the id itself, the other types the last slot used, which need not be gco_id where
  // a reader chose its own.
  log_read("INFO : catia csol id %d - gco id %d - %s primitive processed\n", solid, feature ? gco_id : count - 1, name);
  // An id of 0 stands for no entity, so only ids above it get a tag and colour.
  if (gco_id > 0) {
    const std::string tag = trimmed_element_text(model, node);
    if (!tag.empty()) set_tag_attribute(block.gco_data, gco_id, tag.c_str());
    // get_cat_colour changes its argument in place, so it works on a copy of the colour read from
    // the node.
    int packed = colour;
    get_cat_colour(model, packed);
    add_colour_attribute(block.gco_data, gco_id, 100, packed);
  }
  return 0;
}
