// The JT parts of leaf details, of the own geometry of assembly nodes and
// of the block's top-level geometry, each filled by one walk of the part
// content writer over the GCO entities.
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int run_part_made = 0;

enum { BLOCK_WALK = 0, NODE_WALK = 1, LEAF_WALK = 2 };

// The state of one walk over GCO entities.
struct PartContentWriter {
  JtkAssembly* parent = nullptr;
  JtkPart* wire_part = nullptr;
  JtkPart* point_part = nullptr;
  JtkPart* node_part = nullptr;
  JtkPart* solid_part = nullptr;
  JtkPart* face_part = nullptr;
  JtkPart* surface_part = nullptr;
  JtkRegion* collapse_region = nullptr;
  JtkBrep* node_brep = nullptr;
  int node_id = -1;
  int written = 0, drawing_saved = 0, collapse_seen = 0;
  int mode = BLOCK_WALK;
  int detail = -1;
  int members = 0;
  int solids = 0, faces = 0, surfaces = 0, skins = 0;
  JtkPartTable* leaf_table = nullptr;
  std::vector<std::string>* leaf_names = nullptr;
  GCO_block_struct* block = nullptr;
  HEntity_definition* slots = nullptr;
  std::string base, wire_name, point_name, sol_name, fac_name, ski_name, sur_name;

  PartContentWriter(JtkAssembly* p, JtkPart* part, JtkBrep* brep) : parent(p), node_part(part), node_brep(brep) {
    const JtkString name = part->name();
    if (!name.isUTF8Encoded()) log_info("Name of Part is NOT UTF8 encoded \n");
    base = name.str().substr(0, name.str().find("_geom"));
    wire_name = base + "_wirefame";
    point_name = base + "_point";
    sol_name = base + "_SOL";
    fac_name = base + "_FAC";
    ski_name = base + "_SKI";
    sur_name = base + "_SUR";
    part->getId(node_id);
  }

  void start(int walk_mode, GCO_block_struct* b, HEntity_definition* s, int d) {
    written = drawing_saved = collapse_seen = 0;
    solids = faces = surfaces = skins = 0;
    run_part_made = 0;
    mode = walk_mode;
    block = b;
    slots = s;
    detail = d;
    members = d >= 0 && s && s[d].entity ? static_cast<const DETAIL*>(s[d].entity)->num_ents : 0;
    if (jt_config.collapse_hierarchy == 3) collapse_region = JtkEntityFactory::createRegion(-1);
  }

  // The content of one entity by its kind: no kind is written yet.
  void write_entity(int index, int version) {
    (void)version;
    const HEntity_definition& s = slots[index];
    const int type = s.header ? gco_dispatch_type(s.header->entity_type) : 0;
    if (type == GCO_DITTO) return;
    log_warning("Entity [%d] of type %s currently not supported\n", index, gco_type_name(type));
  }

  void finish_collapse() {
    if (collapse_seen && collapse_region && run_settings.jt.brep_mode != 2 && node_brep) {
      node_brep->addChild(collapse_region);
      written = 1;
    }
  }
};

int slot_type(const HEntity_definition* slots, int i) {
  return slots[i].header ? gco_dispatch_type(slots[i].header->entity_type) : 0;
}

void walk_members(PartContentWriter& w, HEntity_definition* slots, int detail, int version) {
  const DETAIL* d = static_cast<const DETAIL*>(slots[detail].entity);
  for (int m = 0; d && m < d->num_ents; ++m)
    if (slots[d->member_ids[m]].he_id >= 0) w.write_entity(d->member_ids[m], version);
}

int write_node_geometry(PartContentWriter& w, HEntity_definition* slots, int detail, int version) {
  w.start(NODE_WALK, nullptr, slots, detail);
  walk_members(w, slots, detail, version);
  w.finish_collapse();
  if (!w.written) return 0;
  w.parent->addChild(w.node_part);
  return 1;
}

int write_leaf_detail_geometry(PartContentWriter& w, HEntity_definition* slots, int detail, int version,
                               const std::string& part_name, JtkPartTable* table, std::vector<std::string>& names) {
  if (!slots) return 0;
  w.leaf_table = table;
  w.leaf_names = &names;
  w.start(LEAF_WALK, nullptr, slots, detail);
  walk_members(w, slots, detail, version);
  w.finish_collapse();
  const Jt_writer_settings& J = run_settings.jt;
  const int collapse = jt_config.collapse_hierarchy;
  const bool assy = J.assy_only || run_settings.struct_read;
  if (!w.written) {
    if (assy && (collapse == -1 || collapse == 1)) {
      // registered below
    } else if (assy || ((collapse == 0 || collapse == 4) && run_part_made == 1)) {
      return 1;
    } else {
      log_info("Adding Empty Geometry Node [%s], detail id = [%d]\n", part_name.c_str(), detail);
    }
  }
  if (table) table->add(w.node_part);
  names.push_back(w.node_part->name().str());
  return 1;
}

}  // namespace

int force_attribute_only_write(GCO_block_struct* block, JtkAssembly* parent, JtkPart* part, int version,
                               int force) {
  if (!block) return 0;
  JtkBrep* brep = nullptr;
  part->getBrep(brep);
  PartContentWriter w(parent, part, brep);
  w.start(BLOCK_WALK, block, block->gco_data, -1);
  if (run_settings.jt.create_point_sphere && make_point_spheres(block, block->num_ents, 0) != 0) ++jt_error_count;
  w.slots = block->gco_data;
  for (int i = 0; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (s.he_id < 0 || !s.header || s.header->realm != 'm' || s.header->usage != 'n') continue;
    w.write_entity(i, version);
  }
  w.finish_collapse();
  if (force) {
    if (!w.written) log_info("Forced JT write for attributes only \n");
    parent->addChild(part);
  } else if (w.written) {
    parent->addChild(part);
  }
  return w.drawing_saved ? 2 : 1;
}

int put_leaf_detail_raz(GCO_block_struct* block, int node_id, int detail, const std::string& part_name,
                        JtkAssembly* parent, JtkPartTable* leaf_table, std::vector<std::string>& leaf_names,
                        JtkPartTable* hybrid, int& result) {
  const JtkString parent_name = parent->name();
  if (!parent_name.isUTF8Encoded()) log_info("Name of node is NOT UTF8 encoded \n");
  log_debug("In put_leaf_detail_raz ...\n");
  log_debug("  processHybridAssemblies Flag = %d\n", run_settings.jt.hybrid_jt);
  HEntity_definition* slots = block->gco_data;
  const int version = get_mtime_value(slots, detail);
  result = 0;
  JtkBrep* brep = JtkEntityFactory::createBrep(-1);
  JtkPart* part = JtkEntityFactory::createPart(JtkString(part_name), version, node_id);
  if (!part) {
    log_error("JT part %s could not be made (JT layer code %d)\n", part_name.c_str(), jtk_last_error());
    ++jt_error_count;
    return result;
  }
  slots[node_id].tg_id = node_id;
  part->setUnits(jt_current_unit_code);
  part->setBrep(brep);
  if (slots[detail].attributes) {
    read_attribute_map_file(block, detail, part);
    set_leaf_jt_filename(slots, detail, part, hybrid);
    if (jt_translation().ug_shatter) make_external_part_reference(slots, detail, part);
  }
  add_product_structure_layer(part, part_name);
  JtkMaterial* material = nullptr;
  create_jt_material(slots, detail, material);
  if (material) part->addAttrib(material);
  PartContentWriter w(parent, part, brep);
  write_leaf_detail_geometry(w, slots, detail, version, part_name, leaf_table, leaf_names);
  if (run_settings.mprops) result = add_mass_properties_jt(part, block, detail);
  return result;
}

int create_jt_part_node(HEntity_definition* slots, int node_id, int detail, JtkAssembly* node, int& result) {
  if (!node->name().isUTF8Encoded()) log_info("Name of node is NOT UTF8 encoded \n");
  result = 0;
  read_attribute_map_file(jt_translation().block, detail, node);
  const int version = get_mtime_value(slots, detail);
  JtkBrep* brep = JtkEntityFactory::createBrep(-1);
  JtkPart* part = JtkEntityFactory::createPart(JtkString(node->name().str() + "_geom"), version, detail);
  if (!part) return 0;
  part->setId(node_id);
  slots[node_id].tg_id = node_id;
  part->setUnits(jt_current_unit_code);
  part->setBrep(brep);
  PartContentWriter w(node, part, brep);
  if (write_node_geometry(w, slots, detail, version) == 1) add_product_structure_layer(part, part->name().str());
  return 0;
}

int make_point_spheres(GCO_block_struct* block, int detail_or_count, int detail_flag) {
  if (!run_settings.jt.create_point_sphere) return 0;
  std::vector<int> points;
  if (detail_flag) {
    const DETAIL* d = static_cast<const DETAIL*>(block->gco_data[detail_or_count].entity);
    for (int m = 0; d && m < d->num_ents; ++m) {
      const int id = d->member_ids[m];
      if (block->gco_data[id].he_id >= 1 && slot_type(block->gco_data, id) == GCO_POINT) points.push_back(id);
    }
  } else {
    for (int i = 0; i < detail_or_count && i < block->num_ents; ++i) {
      const HEntity_definition& s = block->gco_data[i];
      if (s.header && s.header->usage == 'n' && s.he_id >= 1 && slot_type(block->gco_data, i) == GCO_POINT)
        points.push_back(i);
    }
  }
  for (const int p : points) {
    if (block->num_ents >= block->n_alloc && increase_gco_block(block, 1) != 0) {
      log_error("Error - no room for the sphere of point %d\n", p);
      return -1;
    }
    HEntity_definition* slots = block->gco_data;
    const POINT* point = static_cast<const POINT*>(slots[p].entity);
    const double centre[3] = {point->x, point->y, point->z};
    int first = 0, second = 0;
    const bool coloured = get_colour_attribute(slots, p, &first, &second) == 0;
    const int id = block->num_ents;
    HEntity_definition& s = slots[id];
    s.entity = create_sphere(CREATE_SPHERE_CENTRE, run_settings.jt.point_sphere_radius, centre);
    s.header = create_entity_header(600, GCO_SPHERE, 33, 'm', 'y', 'y', detail_flag ? 'g' : 'n');
    s.he_id = slots[p].he_id;
    block->num_ents = id + 1;
    if (coloured) add_colour_attribute(slots, id, first, second);
    if (detail_flag) {
      DETAIL* d = static_cast<DETAIL*>(slots[detail_or_count].entity);
      int* grown = static_cast<int*>(gco_realloc(d->member_ids, sizeof(int) * (d->num_ents + 1)));
      if (!grown) {
        log_error("Error - the sphere of point %d could not join detail %d\n", p, detail_or_count);
        return -1;
      }
      d->member_ids = grown;
      d->member_ids[d->num_ents++] = id;
    }
  }
  return 0;
}
