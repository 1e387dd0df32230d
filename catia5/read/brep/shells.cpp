#include "catia5/read/brep/shells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/brep/volumes.h"
#include "catia5/read/geometry/surface_readers.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/access/solid_attributes.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "model_ops/transform.h"
#include "gco/records/psurface_plane.h"
#include "model_repair/face_boundary_fixes.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_mprops = 6,
  arg_validate_solid = 33,
  arg_large_faces = 94,
  arg_read_utf8 = 107,
  arg_udf_axis = 109,
  arg_opacity_zero = 120,
  arg_datum_size = 165,
  arg_large_face_size = 170,
};

constexpr int opacity_code = 99991006;

// A datum face: see-through by "opacity_zero", its parameter domain
// shrunk by the scale, and each of its four edges given a 3D curve on its
// surface (usage 'n').
void make_datum_face(std::FILE* progress, catia5_read_args& args, double scale, GCO_block_struct* block, int id) {
  FACE* face = static_cast<FACE*>(block->gco_data[id].entity);
  if (!face || face->ndom != 1 || face->nedges[0] != 4) return;
  const double o = args.get_read_arg_double(arg_opacity_zero);
  bool had = false;
  if (ATTRIBUTES* a = block->gco_data[id].attributes)
    for (int k = 0; k < a->count; ++k)
      if (a->items[k].code == opacity_code && a->items[k].value_type == 'd' && a->items[k].nvalues == 2) {
        a->items[k].values[1].d = o;
        had = true;
      }
  if (!had) add_material_colours(block->gco_data, id, 100, static_cast<unsigned int>(o * 255), opacity_code, o);
  scale_face_edge_curves(face, scale, scale);
  const int debug = args.get_read_arg(arg_debug), print_info = args.get_read_arg(arg_print_info);
  for (int k = 0; k < 4 && face->edgecurve; ++k) {
    if (!face->edgecurve[k]) continue;
    PCURVE* copy = copy_pcurve(&face->edgecurve[k]);
    if (!copy) continue;
    if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(5, block);
    int status = 0;
    create_surface_edge_curve(progress, debug, print_info, 'n', &copy, 0, face->surfid, 0, block, &status);
    if (copy) free_pcurve(&copy);
  }
}

bool large(const CATCell& face, double size) {
  CATMathBox box;
  if (FAILED(CATFaceTopo(face).GetBoundingBox(box)) || box.IsEmpty()) return false;
  double x0, x1, y0, y1, z0, z1;
  box.GetLimits(x0, x1, y0, y1, z0, z1);
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)) > size;
}

void name_solid(std::FILE* progress, int utf8, int print_info, GCO_block_struct* block, int id,
                const CATUnicodeString& owner, const CATUnicodeString& display, const CATUnicodeString& alias,
                bool alias_unless_owner) {
  if (!alias.IsNull() && !(alias_unless_owner && alias == owner))
    VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, id, "ALIAS", alias);
  VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, id, "DISPLAY_NAME", owner);
  if (char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, id, display); tag && utf8) std::free(tag);
}

// The part's own axis system that is the one a plane shell would make (the
// name, origin and directions of `made`): a part written from a read of
// the plane holds it already, and it is not made twice.  Only an axis
// system no shell has claimed yet (the axis-system reader names its record
// alone, a shell gives its data tag too); its id, or -1.
int part_axis_system_of(GCO_block_struct* block, const ESPACE& made) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-7 * (1.0 + std::fabs(a)); };
  const int from = reader_state.part_first_id > 1 ? reader_state.part_first_id : 1;
  if (!made.name) return -1;
  // The block's axis systems by name, read on from where the last call
  // stopped (the ids checked below in full, as they stand now).
  auto& index = reader_state.axis_systems_read;
  if (index.block != block || index.slots != block->gco_data || index.from != from || index.read > block->num_ents ||
      index.read < from) {
    index = {};
    index.block = block;
    index.slots = block->gco_data;
    index.from = index.read = from;
  }
  const auto take = [block, &index](int id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || !slot.entity) return false;
    const auto* space = static_cast<const ESPACE*>(slot.entity);
    if (slot.header->entity_type == GCO_ESPACE && space->name) {
      std::vector<int>& ids = index.by_name[space->name];
      ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    }
    return true;
  };
  std::erase_if(index.unsettled, take);
  for (; index.read < block->num_ents; ++index.read)
    if (!take(index.read)) index.unsettled.push_back(index.read);
  const auto named = index.by_name.find(made.name);
  if (named == index.by_name.end()) return -1;
  for (const int id : named->second) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_ESPACE || slot.header->usage != 'n') continue;
    const auto* space = static_cast<const ESPACE*>(slot.entity);
    if (!space || !space->name || std::strcmp(space->name, made.name) != 0) continue;
    bool same = true;
    for (int i = 0; i < 3 && same; ++i) {
      same = near(space->offset[i], made.offset[i]) && near(space->scale[i], made.scale[i]);
      for (int j = 0; j < 3 && same; ++j) same = near(space->mapping[i][j], made.mapping[i][j]);
    }
    if (!same) continue;
    char* tag = get_tag_attribute(block->gco_data, id);
    if (!tag) return id;
    gco_free(tag);
  }
  return -1;
}

}  // namespace

int RD_shell_CATIA5(std::FILE* progress, int convert_surfaces, surface_list* cache, CATBaseUnknown*,
                    const CATUnicodeString& owner_display_name, const CATUnicodeString& display_name,
                    const CATUnicodeString& alias, const CATUnicodeString& type, double merging_distance,
                    double angle, char angle_flag, catia5_read_args& args, int colour, int edge_colour,
                    const Catia5_face_colours& colours, int layer, int opacity, CATGeoFactory* factory,
                    CATIGeometricalElement* element, const CATDomain& shell, GCO_block_struct* block, int* error,
                    CATBody* body) {
  if (error) *error = 0;
  if (!block) return -1;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int utf8 = args.get_read_arg(arg_read_utf8);
  const int large_faces = args.get_read_arg(arg_large_faces);
  const double large_size = args.get_read_arg_double(arg_large_face_size);
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  const int count = shell.GetNbCellUses();
  VXC_Update_Gco_block(10 * (count > 0 ? count : 1), block);
  const unsigned tag = shell.GetPersistentTag();
  if (print_info)
    shell.IsClosed() ? log_info("Info: Shell tag %u has %d faces and is closed\n", tag, count)
                     : log_info("Info: Shell tag %u has %d faces and is open\n", tag, count);
  std::vector<CATCell> faces(static_cast<std::size_t>(count));
  std::vector<int> sides(static_cast<std::size_t>(count)), surfaces(static_cast<std::size_t>(count), -1);
  int omitted = 0;
  for (int k = 1; k <= count; ++k) {
    CATOrientation o;
    if (FAILED(shell.GetCellUse(k, faces[static_cast<std::size_t>(k - 1)], o))) continue;
    sides[static_cast<std::size_t>(k - 1)] = shell.GetCellSide(k);
    CATFace face(faces[static_cast<std::size_t>(k - 1)]);
    int status = 0;
    const int id =
        rd_surface_CATIA5(progress, args, nullptr, cache, convert_surfaces, factory, &face, 'g', &tags, block, &status);
    surfaces[static_cast<std::size_t>(k - 1)] = id;
    if (id < 0) {
      log_error("Error: Reading face surface. Face omitted\n");
      ++omitted;
    }
  }
  // The body's validation properties.
  if (args.get_read_arg(arg_mprops) && body) {
    CATSoftwareConfiguration* configuration = new CATSoftwareConfiguration;
    CATTopData data(configuration);
    if (CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(&data, body)) {
      double centre[3] = {0, 0, 0};
      mass->GetCenterOfGravity().GetCoord(centre);
      if (print_info) {
        log_info("Info: SHELL VALIDATION PROPERTIES\n");
        log_info("Info: Total volume      : %-15.8g mm**3\n", mass->GetVolume());
        log_info("Info: Wetted Area       : %-15.8g mm**2\n", mass->GetWetArea());
        log_info("Info: Centre of gravity : %-15.8g %-15.8g %-15.8g mm\n", centre[0], centre[1], centre[2]);
      }
      mass->Release();
    }
    configuration->Release();
  }
  // Shells of huge planes.
  if ((count == 1 || count == 3) && large_faces == 0 && omitted == 0) {
    bool planes = true;
    int huge = 0;
    for (int k = 0; k < count; ++k) {
      const int s = surfaces[static_cast<std::size_t>(k)];
      if (block->gco_data[s].header->entity_type != GCO_PLANE) planes = false;
      if (large(faces[static_cast<std::size_t>(k)], large_size)) {
        // The surface stands for the face from now on: it shows the
        // face's layer and colour.
        ENTITY_HEADER* header = block->gco_data[s].header;
        header->usage = 'n';
        header->layer_number = layer;
        int mode = 0, known = 0;
        if (get_colour_attribute(block->gco_data, s, &mode, &known) != 0)
          add_colour_attribute(block->gco_data, s, 100, colour);
        ++huge;
      }
    }
    if (huge == count) {
      // One plane standing for its shell keeps the shell's name, the axis
      // system made of it as well.
      if (count == 1)
        name_solid(progress, utf8, print_info, block, surfaces[0], owner_display_name, display_name, alias, true);
      int made = -1;
      if (planes && args.get_read_arg(arg_udf_axis)) {
        const PLANE* first = static_cast<const PLANE*>(block->gco_data[surfaces[0]].entity);
        double m[9];
        if (count == 1) {
          const double* u = first->uvec;
          const double* v = first->vvec;
          const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
          for (int i = 0; i < 3; ++i) m[i] = u[i], m[3 + i] = v[i], m[6 + i] = w[i];
        } else {
          for (int k = 0; k < 3; ++k) {
            const PLANE* p = static_cast<const PLANE*>(block->gco_data[surfaces[static_cast<std::size_t>(k)]].entity);
            for (int i = 0; i < 3; ++i) m[3 * k + i] = p->uvec[i];
          }
        }
        if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
        ESPACE* espace = create_espace(ESPACE_MODE_VALUES, display_name.ConvertToChar(), first->org[0],
                                       first->org[1], first->org[2], 1.0, 1.0, 1.0, static_cast<const double*>(m));
        if (const int held = espace ? part_axis_system_of(block, *espace) : -1; held > 0) {
          // The part holds it: it stands for the shell, under the shell's
          // names.
          free_espace(&espace);
          made = held;
          if (print_info) log_info("Info: Axis system gco id %d stands for the plane shell\n", made);
          name_solid(progress, utf8, print_info, block, made, owner_display_name, display_name, alias, true);
        } else if (espace) {
          made = block->num_ents;
          HEntity_definition& slot = block->gco_data[made];
          slot.entity = espace;
          slot.header = create_entity_header(600, GCO_ESPACE, 0, 'm', 'y', 'y', 'n');
          slot.he_id = made;
          slot.tg_id = -1;
          log_read_entity(progress, debug, print_info, "axis", 1, made, slot);
          VXC_Increment_Gco_block_num_ents(block);
          name_solid(progress, utf8, print_info, block, made, owner_display_name, display_name, alias, true);
        }
      }
      free_id_bucket_lists(&tags);
      return made;
    }
  }
  // A datum face: one huge plane read as a small face.
  double datum_scale = 1.0;
  if (count == 1 && large_faces == 2 && omitted == 0 && surfaces[0] > 0 &&
      block->gco_data[surfaces[0]].header->entity_type == GCO_PLANE && large(faces[0], large_size)) {
    const double s = factory ? factory->GetScale() : 1.0;
    if (s > 0) datum_scale = args.get_read_arg(arg_datum_size) / (2 * s);
  }
  // The open solid's slot, then its faces.
  if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
  const int solid = block->num_ents;
  block->gco_data[solid] = HEntity_definition{};
  VXC_Increment_Gco_block_num_ents(block);
  std::vector<int> read;
  for (int k = 0; k < count; ++k) {
    if (surfaces[static_cast<std::size_t>(k)] <= 0) continue;
    if (print_info) log_info("Info: Face %d ", k + 1);
    CATFace face(faces[static_cast<std::size_t>(k)]);
    int non_manifold = 0, status = 0;
    const int id = RD_face_CATIA5(progress, 1, nullptr, cache, args, colour, edge_colour, colours, layer, opacity,
                                  factory, element, solid, type, sides[static_cast<std::size_t>(k)], nullptr, &face,
                                  'g', &tags, block, &non_manifold, &status);
    if (id < 0) {
      log_error("Error: Reading face. Face omitted\n");
      ++omitted;
      continue;
    }
    read.push_back(id);
    if (datum_scale < 1) make_datum_face(progress, args, datum_scale, block, id);
  }
  if (read.empty()) {
    // Nothing read: the slot and whatever the faces left go back.
    roll_back_volume_entities(block, &tags, solid);
    free_id_bucket_lists(&tags);
    return -1;
  }
  free_id_bucket_lists(&tags);
  if (omitted > 0) {
    log_error("Error: %d faces omitted for Open Solid gco id %d\n", omitted, solid);
    reader_state.faces_omitted = 1;
  }
  const int n = static_cast<int>(read.size());
  HEntity_definition& slot = block->gco_data[solid];
  slot.entity = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &n, read.data());
  slot.header = create_entity_header(600, GCO_OPENSOL, 0, 'm', 'y', 'y', 'n');
  slot.header->layer_number = block->gco_data[read[0]].header->layer_number;
  slot.he_id = static_cast<int>(tag);
  slot.tg_id = -1;
  name_solid(progress, utf8, print_info, block, solid, owner_display_name, display_name, alias, false);
  log_read_entity(progress, debug, print_info, "Open", tag, solid, slot);
  add_colour_attribute(block->gco_data, solid, 100, colour);
  if (merging_distance > 0) add_sewing_tolerance_attribute(block->gco_data, solid, merging_distance);
  if (angle > 0) {
    if (angle_flag) set_angle_tolerance(block->gco_data, solid, angle);
    else set_dormant_angle_tolerance(block->gco_data, solid, angle);
  }
  if (args.get_read_arg(arg_validate_solid) && split_closed_face_surfaces(block, solid, 0) != 0) {
    if (progress) std::fprintf(progress, "Error: open solid %d is not acceptably defined\n", solid);
    if (error) *error = 1;
    slot.he_id = -1;
  }
  return solid;
}
