// The JT parts of leaf details, of the own geometry of assembly nodes and
// of the block's top-level geometry, each filled by one walk of the part
// content writer over the GCO entities.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "jt/config/gco_config_options.h"
#include "jt/geometry/jt_brep_writers.h"
#include "jt/geometry/jt_facets.h"
#include "jt/geometry/jt_wireframe.h"
#include "jt/pmi/jt_pmi.h"
#include "platform/jt/jtk_shapes.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_part_script.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_fixup.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int run_part_made = 0;

enum { BLOCK_WALK = 0, NODE_WALK = 1, LEAF_WALK = 2 };

struct PartContentWriter;
JtkUnitHierarchy* pmi_holder(PartContentWriter& w);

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
  int wire_seen = 0, points_seen = 0, surfaces_grouped = 0, open_solids_grouped = 0;
  bool csg_made = false;  // the last CSG solid written into the node part gave bodies
  std::vector<char> face_vertices;  // by slot: a vertex an edge of a face ends at
  JtkPrim* primitive_shape = nullptr;
  JtkPointSet* point_set = nullptr;
  JtkPartTable* leaf_table = nullptr;
  std::vector<std::string>* leaf_names = nullptr;
  GCO_block_struct* block = nullptr;   // the block of a block walk
  GCO_block_struct* model = nullptr;   // the model the walk's entities belong to
  GCO_block_struct* given_model = nullptr;  // the model a detail walk was given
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
    wire_seen = points_seen = surfaces_grouped = open_solids_grouped = 0;
    primitive_shape = nullptr;
    point_set = nullptr;
    wire_part = point_part = nullptr;
    run_part_made = 0;
    mode = walk_mode;
    block = b;
    model = b ? b : given_model ? given_model : jt_translation().block;
    slots = s;
    detail = d;
    members = d >= 0 && s && s[d].entity ? static_cast<const DETAIL*>(s[d].entity)->num_ents : 0;
    if (jt_config.collapse_hierarchy == 3) collapse_region = JtkEntityFactory::createRegion(-1);
    if (run_settings.jt.brep_mode != 2 && node_brep &&
        regroup_split_faces(model, b ? model->num_ents : 0, b ? -1 : d, node_brep, node_id) == 1)
      written = 1;
  }

  // The content of one entity: its kind, then the part it goes into.
  void write_entity(int index, int version);

  void finish_collapse() {
    // The walk's captures become the model views of the node that holds
    // its PMI.
    if (model) write_model_views(pmi_holder(*this), model);
    if (collapse_seen && collapse_region && run_settings.jt.brep_mode != 2 && node_brep) {
      node_brep->addChild(collapse_region);
      written = 1;
    }
  }
};

int slot_type(const HEntity_definition* slots, int i) {
  return slots[i].header ? gco_dispatch_type(slots[i].header->entity_type) : 0;
}


// ---------------------------------------------------------------- part kinds

enum Part_kind {
  KIND_UNSUPPORTED = 0, KIND_BREP = 1, KIND_PRIM_SHAPE = 2, KIND_PRIMITIVE = 3, KIND_SURFACE = 4,
  KIND_OPEN_SOLID = 5, KIND_FACETTED = 6, KIND_FACETTED_NORMALS = 7, KIND_WIREFRAME = 8, KIND_POINTS = 9,
  KIND_DITTO = 10, KIND_SEEN = 11, KIND_DONE = 12, KIND_CSG = 13
};

bool separate_parts() { return jt_config.collapse_hierarchy == 0 || jt_config.collapse_hierarchy == 4; }
bool collapse_to_part() { return jt_config.collapse_hierarchy == 3; }
bool jt_brep_form() { return run_settings.jt.brep_mode != 2; }

bool is_free_surface(int type) {
  return (type >= GCO_PSURFACE && type <= GCO_RSURFACE) || (type >= GCO_CYLINDER && type <= GCO_TORUS);
}

int primitive_type(const HEntity_definition& slot) {
  const PRIMSOL* p = static_cast<const PRIMSOL*>(slot.entity);
  return p ? p->prim_type : 0;
}

// The TAG text of an entity: the first attribute named exactly "TAG" as
// text, in one buffer the next lookup overwrites.
std::string tag_text_buffer;
const std::string& read_tag_text(const HEntity_definition& slot) {
  tag_text_buffer.clear();
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && i < a->count; ++i)
    if (std::strcmp(a->items[i].name, "TAG") == 0) {
      tag_text_buffer = format_attribute_value(a->items[i]);
      break;
    }
  return tag_text_buffer;
}

// A separate part of the walk: the stem and counter form ("%s%d[%s]"), or
// the TAG text alone for solids, faces and skins under acis_input.
JtkPart* make_separate_part(PartContentWriter& w, const std::string& stem, int& counter, const std::string* tag,
                            bool acis_name, bool with_brep, int version) {
  std::string name;
  if (!tag) {
    name = stem + "_geom";
  } else if (acis_name && run_settings.jt.acis_input && !tag->empty()) {
    name = *tag;
  } else {
    name = stem + std::to_string(counter) + "[" + *tag + "]";
  }
  if (tag) ++counter;
  JtkPart* part = JtkEntityFactory::createPart(JtkString(name), version, -1);
  if (!part) {
    log_error("JT part %s could not be made (JT layer code %d)\n", name.c_str(), jtk_last_error());
    raise_jt_error();
    return nullptr;
  }
  part->setUnits(jt_current_unit_code);
  if (with_brep && jt_brep_form()) part->setBrep(JtkEntityFactory::createBrep(-1));
  if (!jt_brep_form()) JtkXTEntityFactory::setUnits(5);
  if (w.mode != BLOCK_WALK && w.detail >= 0 && w.slots[w.detail].attributes)
    read_attribute_map_file(w.model, w.detail, part);
  return part;
}

// The part made for an entity hung where the walk hangs its parts.
void attach_part(PartContentWriter& w, JtkPart* part, const char* kind_name) {
  run_part_made = 1;
  if (w.mode == LEAF_WALK) {
    if (w.leaf_table) w.leaf_table->add(part);
    const JtkString name = part->name();
    if (!name.isUTF8Encoded()) log_info("Name of %s Part is NOT UTF8 encoded \n", kind_name);
    if (w.leaf_names) w.leaf_names->push_back(name.str());
  } else {
    w.parent->addChild(part);
  }
}

JtkBrep* brep_of(JtkPart* part) {
  JtkBrep* brep = nullptr;
  if (part) part->getBrep(brep);
  return brep;
}

void add_region(JtkPart* part, JtkRegion* region) {
  JtkBrep* brep = brep_of(part);
  if (brep && region) brep->addChild(region);
}

// A primitive solid whose writer failed: named as not written.
void account_primitive_failed(int id, int status) {
  char reason[96];
  std::snprintf(reason, sizeof reason, "primitive solid not made (status %d)", status);
  account_not_written(id, reason);
}

// A B-rep solid, open solid, surface or primitive written as the node
// part's geometry: into the collapse region (toPart), else a new region
// kept as the walk's last, or kernel bodies of the node part.
void write_into_node(PartContentWriter& w, int type, int id, bool into_collapse) {
  GCO_block_struct* m = w.model;
  const int verbose = run_settings.jt.verbose;
  JtkRegion* target = into_collapse ? w.collapse_region : nullptr;
  JtkRegion* made = nullptr;
  int status = 0;
  if (type == GCO_BREPSOL || type == GCO_OPENSOL) {
    if (jt_brep_form()) {
      made = write_brep_solid_jt(m, id, &status, verbose, target, w.node_id);
    } else if (type == GCO_BREPSOL) {
      write_brep_solid_xt(m, id, &status, w.node_part, w.node_id);
    } else if (write_open_solid_xt(m, id, &status, w.node_part) == 0) {
      map_solid_topology_to_part(m, id, w.node_id);
    }
  } else if (type == GCO_PRIMSOL) {
    if (jt_brep_form())
      made = write_primitive_solid_jt(m, id, &status, verbose, w.node_id, target, w.node_part);
    else
      write_kernel_primitive_solid(m, id, &status, w.node_part);
    if (status != 0) account_primitive_failed(id, status);
  } else if (type == GCO_CSGSOL) {
    w.csg_made = write_csg_solid_xt(m, id, &status, w.node_part) > 0;
    if (into_collapse) return;
  } else if (jt_brep_form()) {
    made = write_surface_jt(m, id, &status, target, w.node_id);
  } else {
    write_surface_xt(m, id, &status, w.node_part);
  }
  if (!into_collapse) w.collapse_region = made;
}

// The walk's points: one set for the node part, or a part of their own
// (the detail's, or the block's as "<base>_point").
void write_walk_points(PartContentWriter& w) {
  int status = 0;
  const bool detail_walk = w.mode != BLOCK_WALK && w.detail >= 0;
  if (!separate_parts()) {
    w.point_set = detail_walk ? write_detail_point_set(w.model, w.detail)
                              : write_point_set(w.model, w.model->num_ents, &status);
  } else if (detail_walk) {
    w.point_part = write_point_part(w.model, w.detail, w.point_name.c_str(), &status);
  } else if ((w.point_part = JtkEntityFactory::createPart(JtkString(w.point_name), 0, -1))) {
    w.point_part->setUnits(jt_current_unit_code);
    if (JtkPointSet* set = write_point_set(w.model, w.model->num_ents, &status)) w.point_part->addPolyShape(set, 0);
    if (!jt_brep_form()) JtkXTEntityFactory::setUnits(5);
    read_attribute_map_file(w.model, -1, w.point_part);
  }
}

// The walk's curves: wires of the node B-rep or line strips of the node
// part, or a part of their own (the detail's, or the block's).
void write_walk_wireframe(PartContentWriter& w) {
  int status = 0;
  const bool detail_walk = w.mode != BLOCK_WALK && w.detail >= 0;
  const int detail = detail_walk ? w.detail : -1;
  if (!separate_parts()) {
    if (run_settings.jt.brep_wire)
      write_wires_to_brep(w.model, detail, w.model->num_ents, &status, w.node_brep);
    else
      write_line_strips_to_part(w.model, detail, w.model->num_ents, &status, w.node_part);
  } else if (detail_walk) {
    w.wire_part = write_detail_wireframe_part(w.model, w.detail, w.wire_name.c_str(), &status);
  } else {
    w.wire_part = write_wireframe_part(w.model, w.model->num_ents, w.wire_name.c_str(), &status);
  }
}

// The node that takes the walk's PMI and model views: the parent in block
// and node-geometry walks, the node part in a leaf-detail walk.
// The node that holds a walk's PMI and captures: a leaf's part; the root
// for the block's own walk, except where the root is not exported (a run
// that writes the part files and a structure document of them, PLM XML or
// the STEP bill of materials): there the top-level part, whose file the
// document names, holds them.
bool top_part_holds_pmi(const PartContentWriter& w) {
  return w.mode == BLOCK_WALK && w.node_part && (run_settings.jt.plmxml_only || run_settings.jt.write_stepbom);
}

JtkUnitHierarchy* pmi_holder(PartContentWriter& w) {
  return w.mode == LEAF_WALK || top_part_holds_pmi(w) ? static_cast<JtkUnitHierarchy*>(w.node_part)
                                                       : static_cast<JtkUnitHierarchy*>(w.parent);
}

// A PMI entity or capture made in the top-level part makes that part one
// to write.
void note_top_part_pmi(PartContentWriter& w, bool made) {
  if (made && top_part_holds_pmi(w)) w.written = 1;
}

int classify_gco_entity(PartContentWriter& w, GCO_block_struct* block, HEntity_definition* slots, int id) {
  if ((w.mode == BLOCK_WALK && !block) || !slots || id < 0 || slots[id].he_id < 0 || !slots[id].header)
    return KIND_DONE;
  const int type = slot_type(slots, id);
  const bool separate = separate_parts();
  const bool to_part = collapse_to_part();
  switch (type) {
    case GCO_POINT:
      if (w.points_seen) return KIND_SEEN;
      w.points_seen = 1;
      write_walk_points(w);
      return KIND_POINTS;
    case GCO_CONIC:
    case GCO_STRING:
    case GCO_PCURVE:
      if (w.wire_seen) return KIND_SEEN;
      w.wire_seen = 1;
      write_walk_wireframe(w);
      return KIND_WIREFRAME;
    case GCO_DRAWING: {
      const DRAWING* d = static_cast<const DRAWING*>(slots[id].entity);
      std::error_code error;
      if (d && d->name && *d->name && std::filesystem::is_regular_file(d->name, error)) {
        log_screen("  Drawing File saved: %s\n", d->name);
        w.drawing_saved = 1;
      }
      return KIND_DONE;
    }
    case GCO_ESPACE:
      note_top_part_pmi(w, write_pmi_entity_jt(pmi_holder(w), w.model, id) == 0);
      return KIND_DONE;
    case GCO_DIMENSION2:
      // A dimension that gives its node no PMI entity is named by the
      // PMI writer itself.
      note_top_part_pmi(w, write_pmi_entity_jt(pmi_holder(w), w.model, id) == 0);
      return KIND_DONE;
    case GCO_VIEW_3D:
      note_top_part_pmi(w, add_view_capture(pmi_holder(w), w.model, id) >= 0);
      return KIND_DONE;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      if (!separate) write_into_node(w, type, id, to_part);
      return type == GCO_BREPSOL ? KIND_BREP : KIND_OPEN_SOLID;
    case GCO_FCETSOL:
    case GCO_FCETSOL2:
      if (!separate) {
        int status = 0;
        if (type == GCO_FCETSOL) write_fcetsol(w.model, id, &status, w.node_part);
        else write_fcetsol2(w.model, id, &status, w.node_part);
      }
      return type == GCO_FCETSOL ? KIND_FACETTED : KIND_FACETTED_NORMALS;
    case GCO_PRIMSOL: {
      const int prim = primitive_type(slots[id]);
      if (run_settings.jt.primitives && (prim == 3 || prim == 4)) {
        w.primitive_shape = write_primitive_cylinder_set(w.model, id);
        return KIND_PRIM_SHAPE;
      }
      if (!separate) write_into_node(w, type, id, to_part);
      return KIND_PRIMITIVE;
    }
    case GCO_CSGSOL:
      if (!separate) write_into_node(w, type, id, to_part);
      return KIND_CSG;
    case GCO_DITTO:
      return KIND_DITTO;
    default:
      if (is_free_surface(type)) {
        if (!separate) write_into_node(w, type, id, to_part);
        return KIND_SURFACE;
      }
      return KIND_UNSUPPORTED;
  }
}

// The node part took the entity: written, and in JT B-rep form the walk's
// last region joins the node B-rep.
void node_brep_gets_region(PartContentWriter& w) {
  w.written = 1;
  if (jt_brep_form() && w.node_brep && w.collapse_region) w.node_brep->addChild(w.collapse_region);
}

// Under toPart the region is added at the end of the walk; kernel bodies
// went into the node part at once.
void collapse_into_node(PartContentWriter& w) {
  w.collapse_seen = 1;
  if (!jt_brep_form()) w.written = 1;
}

// The solid part of a B-rep solid, primitive, primitive shape or facetted
// solid (separate parts).
void write_solid_part(PartContentWriter& w, int kind, int id, int version) {
  GCO_block_struct* m = w.model;
  const std::string tag = read_tag_text(m->gco_data[id]);
  JtkPart* part = make_separate_part(w, w.sol_name, w.solids, &tag, true, kind == KIND_BREP || kind == KIND_PRIMITIVE,
                                     version);
  if (!part) return;
  if (kind == KIND_CSG) {
    int status = 0;
    if (write_csg_solid_xt(m, id, &status, part) > 0) attach_part(w, part, "Brep Solid");
    return;
  }
  int status = 0;
  const int verbose = run_settings.jt.verbose;
  if (kind == KIND_BREP) {
    if (jt_brep_form())
      add_region(part, write_brep_solid_jt(m, id, &status, verbose, nullptr, w.node_id));
    else
      write_brep_solid_xt(m, id, &status, part, w.node_id);
  } else if (kind == KIND_PRIMITIVE) {
    if (jt_brep_form())
      add_region(part, write_primitive_solid_jt(m, id, &status, verbose, w.node_id, nullptr, part));
    else
      write_kernel_primitive_solid(m, id, &status, part);
    if (status != 0) account_primitive_failed(id, status);
  } else if (kind == KIND_PRIM_SHAPE) {
    if (w.primitive_shape) part->addPrimShape(w.primitive_shape, 0);
  } else if (kind == KIND_FACETTED) {
    write_fcetsol(m, id, &status, part);
  } else {
    write_fcetsol2(m, id, &status, part);
  }
  attach_part(w, part, kind == KIND_PRIM_SHAPE ? "Primitive Solid" : kind >= KIND_FACETTED ? "Facetted Solid"
                                                                                           : "Brep Solid");
}

// The entities of the walk (the detail's members, or the block's
// standalone slots) of one kind of types.
std::vector<int> walk_entities(PartContentWriter& w, bool (*wanted)(int type)) {
  std::vector<int> ids;
  HEntity_definition* slots = w.model->gco_data;
  if (w.mode != BLOCK_WALK && w.detail >= 0) {
    const DETAIL* d = static_cast<const DETAIL*>(slots[w.detail].entity);
    for (int m = 0; d && m < d->num_ents; ++m) {
      const int id = d->member_ids[m];
      if (slots[id].he_id >= 0 && wanted(slot_type(slots, id))) ids.push_back(id);
    }
  } else {
    for (int i = 0; i < w.model->num_ents; ++i)
      if (slots[i].header && slots[i].header->usage == 'n' && slots[i].he_id >= 0 && wanted(slot_type(slots, i)))
        ids.push_back(i);
  }
  return ids;
}

bool is_open_solid(int type) { return type == GCO_OPENSOL; }

// A free surface or an open solid written into a separate part: true when
// something went into it.
bool write_into_part(PartContentWriter& w, int id, JtkPart* part, bool open_solid) {
  int status = 0;
  if (jt_brep_form()) {
    JtkRegion* region = open_solid ? write_brep_solid_jt(w.model, id, &status, run_settings.jt.verbose, nullptr, w.node_id)
                                   : write_surface_jt(w.model, id, &status, nullptr, w.node_id);
    add_region(part, region);
    return region != nullptr;
  }
  if (!open_solid) return write_surface_xt(w.model, id, &status, part) == 0;
  if (write_open_solid_xt(w.model, id, &status, part) != 0) return false;
  map_solid_topology_to_part(w.model, id, w.node_id);
  return true;
}

// Every surface of the walk in one part "<base>_SUR_geom", or every open
// solid in one part "<base>_FAC_geom" (each once a walk).
void write_grouped_part(PartContentWriter& w, int version, bool open_solids) {
  int& grouped = open_solids ? w.open_solids_grouped : w.surfaces_grouped;
  if (grouped) return;
  grouped = 1;
  JtkPart* part = open_solids ? make_separate_part(w, w.fac_name, w.faces, nullptr, false, true, version)
                              : make_separate_part(w, w.sur_name, w.surfaces, nullptr, false, true, version);
  if (!part) return;
  int done = 0;
  for (int id : walk_entities(w, open_solids ? is_open_solid : is_free_surface))
    done += write_into_part(w, id, part, open_solids);
  if (done > 0) attach_part(w, part, "Face or Skin");
}

// One surface, one part "<base>_SUR<n>[<TAG>]".
void write_surface_part(PartContentWriter& w, int id, int version) {
  const std::string tag = read_tag_text(w.model->gco_data[id]);
  JtkPart* part = make_separate_part(w, w.sur_name, w.surfaces, &tag, false, true, version);
  // A surface that gives no sheet leaves its part unhung.
  if (part && (write_into_part(w, id, part, false) || jt_brep_form())) attach_part(w, part, "Face or Skin");
}

// One open solid: in XT form one part of its sheets ("_FAC" for a solid of
// one face, else "_SKI"); in JT B-rep one part per shell.
void write_open_solid_parts(PartContentWriter& w, int id, int version) {
  GCO_block_struct* m = w.model;
  const std::string tag = read_tag_text(m->gco_data[id]);
  const BREPSOL* s = static_cast<const BREPSOL*>(m->gco_data[id].entity);
  if (!s) return;
  const int total = sum_counts(s->nfaces, s->nshells);
  if (!jt_brep_form()) {
    const bool one_face = s->nshells > 0 && total == 1;
    JtkPart* part = one_face ? make_separate_part(w, w.fac_name, w.faces, &tag, true, true, version)
                             : make_separate_part(w, w.ski_name, w.skins, &tag, true, true, version);
    if (part && write_into_part(w, id, part, true)) attach_part(w, part, "Face or Skin");
    return;
  }
  int first = -1, second = 0;
  if (get_colour_attribute(m->gco_data, id, &first, &second) != 0) first = -1, second = 0;
  int next = 0;
  for (int shell = 0; shell < s->nshells; ++shell) {
    JtkRegion* region = JtkEntityFactory::createRegion(-1);
    JtkShell* js = JtkEntityFactory::createShell(-1);
    if (!region || !js) return;
    region->addChild(js);
    const int n = s->nfaces[shell];
    for (int k = 0; k < n; ++k) {
      JtkFace* face = WR_Face_to_JT(m, s->faceid[next + k], first, second, w.node_id, run_settings.jt.verbose);
      if (face) js->addChild(face);
    }
    next += n;
    const std::string shell_tag = read_tag_text(m->gco_data[id]);
    JtkPart* part = n == 1 ? make_separate_part(w, w.fac_name, w.faces, &shell_tag, true, true, version)
                           : make_separate_part(w, w.ski_name, w.skins, &shell_tag, true, true, version);
    if (!part) return;
    add_region(part, region);
    attach_part(w, part, "Face or Skin");
  }
}

// The points of a set made with create_point_as_ref_point carry their gco
// ids as coordinates: each point becomes a PMI reference point of the
// part, and the set itself is not added.
int add_reference_points(JtkPart* part, JtkPointSet* set, GCO_block_struct* block) {
  int read = 0;
  for (int p = 0; set && p < set->numPrims(); ++p) {
    std::vector<float> vertices;
    if (set->getPrim(p, &vertices, nullptr, nullptr, nullptr) != Jtk_OK || vertices.empty()) continue;
    write_pmi_entity_jt(part, block, static_cast<int>(vertices[0]));
    ++read;
  }
  return read;
}

// Slots no part carries on their own: the design record, details (the
// tree's nodes), and edges of faces (a CSG solid's limit face, say) and
// the vertices such edges end at, which travel with their face.
bool travels_with_owner(PartContentWriter& w, const HEntity_definition* slots, int id) {
  switch (slot_type(slots, id)) {
    case GCO_DESIGN:
    case GCO_DETAIL:
      return true;
    case GCO_EDGE: {
      const EDGE* e = static_cast<const EDGE*>(slots[id].entity);
      return e && e->nface > 0;
    }
    case GCO_VERTEX: {
      const int count = w.model->num_ents;
      if (w.face_vertices.size() != static_cast<std::size_t>(count)) {
        w.face_vertices.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
          if (slot_type(slots, i) != GCO_EDGE || !slots[i].entity) continue;
          const EDGE* e = static_cast<const EDGE*>(slots[i].entity);
          for (int v : e->vertid)
            if (e->nface > 0 && v >= 0 && v < count) w.face_vertices[static_cast<std::size_t>(v)] = 1;
        }
      }
      return w.face_vertices[static_cast<std::size_t>(id)] != 0;
    }
    default:
      return false;
  }
}

int write_entity_by_kind(PartContentWriter& w, int kind, HEntity_definition* slots, int id, int version) {
  const int S = jt_config.collapse_hierarchy;
  const bool separate = separate_parts();
  switch (kind) {
    case KIND_UNSUPPORTED:
      if (progress_switches.debug) {
        log_debug("GCO Entity %d type ", id);
        log_gco_type_name(slots[id]);
        log_debug(" currently not supported\n");
      }
      // What no JT writer carries is named, not passed over under a debug
      // line alone.
      if (account_of_slots(slots) && !travels_with_owner(w, slots, id) && entity_listing_kind(slots, id)) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "GCO Entity %d type %d currently not supported by the JT writer", id,
                      slot_type(slots, id));
        account_not_written(id, reason);
      }
      break;
    case KIND_CSG:
      if (separate) write_solid_part(w, kind, id, version);
      else if (w.csg_made) w.written = 1;
      break;
    case KIND_BREP:
    case KIND_PRIMITIVE:
      if (separate) write_solid_part(w, kind, id, version);
      else if (collapse_to_part()) collapse_into_node(w);
      else node_brep_gets_region(w);
      break;
    case KIND_PRIM_SHAPE:
      if (separate) {
        write_solid_part(w, kind, id, version);
      } else if (w.primitive_shape) {
        w.node_part->addPrimShape(w.primitive_shape, 0);
        w.written = 1;
      }
      break;
    case KIND_SURFACE:
      if (S == 0) write_surface_part(w, id, version);
      else if (S == 4) write_grouped_part(w, version, false);
      else if (collapse_to_part()) collapse_into_node(w);
      else node_brep_gets_region(w);
      break;
    case KIND_OPEN_SOLID:
      if (S == 0) write_open_solid_parts(w, id, version);
      else if (S == 4) write_grouped_part(w, version, true);
      else if (collapse_to_part()) collapse_into_node(w);
      else node_brep_gets_region(w);
      break;
    case KIND_WIREFRAME:
      if (!separate) w.written = 1;
      else if (w.wire_part) attach_part(w, w.wire_part, "WF");
      break;
    case KIND_POINTS:
      if (!separate) {
        w.written = 1;
        if (w.point_set && run_settings.jt.create_point_as_ref) add_reference_points(w.node_part, w.point_set, w.model);
        else if (w.point_set) w.node_part->addPolyShape(w.point_set, 0);
      } else if (w.point_part) {
        attach_part(w, w.point_part, "Point");
      }
      break;
    case KIND_FACETTED:
    case KIND_FACETTED_NORMALS:
      if (separate) write_solid_part(w, kind, id, version);
      else w.written = 1;
      break;
    default:
      break;
  }
  return 0;
}

void PartContentWriter::write_entity(int index, int version) {
  if (!model) return;
  const int kind = classify_gco_entity(*this, block, slots, index);
  write_entity_by_kind(*this, kind, model->gco_data, index, version);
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
  w.given_model = block;
  if (PutPartScript* script = getPutPartScript(0); script && script->state == initialisedOK)
    find_node_source_file(script, block, detail, part_name.c_str());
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
