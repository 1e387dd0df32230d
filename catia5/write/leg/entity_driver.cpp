// The entity driver and the group writer.
#include "catia5/write/leg/entity_driver.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/assembled_brep_writer.h"
#include "catia5/write/brep/closed_brep_writer.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/brep/open_brep_writer.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/primitive_solids.h"
#include "catia5/write/features/solid_history.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/knowledge_parameters.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/wireframe.h"
#include "catia5/write/leg/read_structure.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/services/group_members.h"
#include "catia5/write/pmi/dimensions.h"
#include "catia5/write/pmi/publications.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "model_repair/facet_solid_brep.h"
#include "model_repair/sew_solid_faces.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_publication.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/error_capture.h"
#include "runtime/core/progress.h"

namespace {

constexpr int single_skin_slot = 72;  // "single_skin"

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

bool wire_type(int type) {
  switch (type) {
    case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE: case GCO_PSURFACE: case GCO_TCYLINDER:
    case GCO_SREVOLUTION: case GCO_RSURFACE: case GCO_PLANE: case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE:
    case GCO_TORUS: case GCO_CST:
      return true;
    default:
      return false;
  }
}

// The type of any slot, the first included (a temporary block's solid).
int type_of(GCO_block_struct* block, int id) {
  Slot_type_rules rules;
  rules.design = true;
  return gco_slot_type(block, id, rules);
}

bool hidden(const HEntity_definition& slot) { return slot.header && slot.header->visible == 'n'; }

Wire_targets wire_targets(const Catia5_write_context& c, CATIDescendants* descendants) {
  Wire_targets t;
  t.part = c.part;
  t.datums = c.datum_factory;
  t.geometry = c.geometry_factory;
  t.part_object = c.part_object;
  t.descendants = descendants;
  t.roots = c.root_factory;
  t.gsm = c.gsm_factory;
  t.container = c.part_container;
  return t;
}

void count(Catia5_write_context& c, int type) {
  ++c.created_count;
  if (c.created_by_type && type >= 0 && type <= GCO_MAX_TYPE) ++c.created_by_type[type];
}

void parameters_on(Catia5_write_context& c, CATBaseUnknown* target) {
  if (target && c.options->get_write_arg(write_slot::parameters))
    wr_relations_and_parameters_CATIA5(c.progress, *c.options, c.attribute_filter, c.gco_id, c.block, c.part_container,
                                       target);
}

void hide(Catia5_write_context& c, CATBaseUnknown* object) {
  if (object) wr_show_mode_CATIA5(c.progress, object, c.options->get_write_arg(write_slot::debug), 0);
}

// Under "publish", the join written for the entity published under its
// "PUBLISH" name by the part's product.
void publish(Catia5_write_context& c, const std::string& element) {
  if (!c.options->get_write_arg(write_slot::publish) || element.empty()) return;
  CATVar<CATIPrdObjectPublisher> publisher =
      c.root_product ? CATVar<CATIPrdObjectPublisher>(CATBaseUnknown_var(c.root_product)) : CATVar<CATIPrdObjectPublisher>();
  publish_entity_CATIA5(c.progress, *c.options, c.block, c.root_product, c.part_object, publisher.get(), element,
                        c.gco_id);
}

// A container (geometrical set, or body under "mech_body") of the alias
// under the father at the position, made the part's in-work object.
CATISpecObject_var new_container(Catia5_write_context& c, const CATISpecObject_var& father, const std::string& alias,
                                 int position) {
  if (!c.root_factory || !father) return CATISpecObject_var();
  CATISpecObject_var made;
  if (c.options->get_write_arg(write_slot::geometric_set)) {
    if (FAILED(c.root_factory->CreateGeometricalSet(CATUnicodeString(""), father, made, position)))
      made = CATISpecObject_var();
  } else {
    made = c.root_factory->CreatePRTTool(CATUnicodeString(""), father, position);
  }
  if (made && !alias.empty()) {
    if (CATVar<CATIAlias> a{CATBaseUnknown_var(made.get())}) a->SetAlias(CATUnicodeString(alias.c_str()));
  }
  if (made && c.part) c.part->SetCurrentFeature(made);
  return made;
}

const BREPSOL* single_shell_open_solid(GCO_block_struct* block, int id) {
  if (id < 1 || id >= block->num_ents || gco_slot_type(block, id) != GCO_OPENSOL || block->gco_data[id].he_id < 0)
    return nullptr;
  const auto* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  return solid && solid->nshells == 1 ? solid : nullptr;
}

// The group's open solids of one shell merged into the first one (their
// faces appended to its list, each retired from the group and the walk);
// under "merge_solid" the merged solid sewn, the result in its place.
void merge_group_members(Catia5_write_context& c, DETAIL* group) {
  GCO_block_struct* block = c.block;
  int candidate = -1;  // the position of the first open solid
  for (int i = 0; i < group->num_ents; ++i) {
    const int id = group->member_ids[i];
    const BREPSOL* solid = single_shell_open_solid(block, id);
    if (!solid) continue;
    if (candidate < 0) {
      candidate = i;
      continue;
    }
    auto* first = static_cast<BREPSOL*>(block->gco_data[group->member_ids[candidate]].entity);
    const int total = first->nfaces[0] + solid->nfaces[0];
    int* faces = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(total)));
    if (!faces) continue;
    std::copy(first->faceid, first->faceid + first->nfaces[0], faces);
    std::copy(solid->faceid, solid->faceid + solid->nfaces[0], faces + first->nfaces[0]);
    gco_free(first->faceid);
    first->faceid = faces;
    first->nfaces[0] = total;
    group->member_ids[i] = -1;
    block->gco_data[id].he_id = -1;
  }
  if (candidate < 0) return;
  // The list without the merged members.
  int kept = 0;
  for (int i = 0; i < group->num_ents; ++i) {
    if (group->member_ids[i] == -1 && i != candidate) continue;
    if (i == candidate) candidate = kept;
    group->member_ids[kept++] = group->member_ids[i];
  }
  group->num_ents = kept;
  if (c.options->get_write_arg(write_slot::merge) != 2) return;
  // The sewing makes at most as many bodies as it is given: one, in the
  // candidate's place (a candidate that falls apart stays as it was).
  int id = group->member_ids[candidate], count = 1;
  if (sew_solid_faces(block, &id, &count, 0.001) == 0 && count == 1) group->member_ids[candidate] = id;
}

// What the face and open-solid writers write with: the context's part,
// factories and open body.
Face_targets face_targets(const Catia5_write_context& c) {
  Face_targets t;
  t.part = c.part;
  t.datums = c.datum_factory;
  t.geometry = c.geometry_factory;
  t.geometry_container = c.open_body;
  t.gsm = c.gsm_factory;
  t.open_body = c.open_body;
  t.roots = c.root_factory;
  t.parameters = c.part_container;
  return t;
}

// A FACE as a surface datum of the open body (the skin's body joins the
// body list under "assemble"); a face the writer could not make whole
// fails the entity with the writer's status, its geometry in the one
// "Failed" set of the context.
void write_face(Catia5_write_context& c) {
  const catia5_write_args& options = *c.options;
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(c.open_body.get())};
  Face_targets t = face_targets(c);
  t.descendants = descendants.get();
  const Data_tag_part tag = data_tag_part(c.block, c.gco_id);
  const std::string name = tag.prefix[0] ? tag.text : "Face " + std::to_string(c.gco_id);
  CATISpecObject_var feature;
  CATBody* body = nullptr;
  CATSurface* surface = nullptr;
  Created_geometry_list made;
  int surface_check = 0, status = 0;
  wr_faces_CATIA5(c.progress, *c.options, 1, c.gco_id, 0, c.block, t, name, c.failed_faces, feature, body, &surface_check,
                  surface, &made, &status);
  if (status != 0) c.error_flag = status;
  if (!body && !feature) return;
  parameters_on(c, c.open_body.get());
  if (body && c.body_list && options.get_write_arg(write_slot::assemble) == 1) c.body_list->push_back(body);
  if (options.get_write_arg(write_slot::hide_entities) && hidden(c.block->gco_data[c.gco_id]))
    hide(c, c.open_body.get());
  count(c, GCO_FACE);
}

// An OPENSOL as its faces sewn into one surface in a container of its own;
// the result gets the parameters and the hidden state.
void write_open_solid(Catia5_write_context& c) {
  const catia5_write_args& options = *c.options;
  Face_targets t = face_targets(c);
  t.descendants = nullptr;
  wr_entity_flags own;
  CATISpecObject_var created;
  std::string name;
  int status = 0;
  wr_open_brep_CATIA5(c.progress, *c.options, c.gco_id, c.owner_id, c.block, t, created,
                      c.open_solids ? *c.open_solids : own, name, &status);
  if (status != 0) c.error_flag = status;
  if (!created) return;
  parameters_on(c, created.get());
  publish(c, name);
  count(c, GCO_OPENSOL);
  if (options.get_write_arg(write_slot::hide_entities) && hidden(c.block->gco_data[c.gco_id]))
    hide(c, created.get());
}

// An entity no row of the driver writes: named on the error channel
// whatever "print_info" says (with the setting that left it out, when one
// did), and failed, so that the part is incomplete.
void name_unwritten(Catia5_write_context& c, int type, const char* why) {
  if (why)
    log_error("Error: Unprocessed entity gco id %d type %s: %s\n", c.gco_id, gco_entity_type_name(type), why);
  else
    log_error("Error: Unprocessed entity gco id %d type %s\n", c.gco_id, gco_entity_type_name(type));
  c.error_flag = 1;
}

bool facetted_solids_on() { return std::getenv("VX_CATIA5_FSOLIDS") || std::getenv("VX_CATIAV5_FSOLIDS"); }

// A BREPSOL as one closed solid feature, or (`skin`) a BREPSOL or
// OPENSOL as one skin body, or under "assemble" either face by face.  A
// CAA error the writer does not catch fails the entity with its line.
void write_closed_solid(Catia5_write_context& c, int type, bool skin) {
  const catia5_write_args& options = *c.options;
  const int assemble = options.get_write_arg(write_slot::assemble);
  wr_entity_flags own;
  wr_entity_flags* table = type == GCO_OPENSOL ? c.open_solids : c.solids;
  CATISpecObject_var solid;
  CATBody* body = nullptr;
  int status = 0;
  try {
    CATXHContext frame;
    if (assemble != 0) {
      Face_targets t = face_targets(c);
      std::string name;
      body = WR_BREP_ASSEMBLE(c.progress, *c.options, c.gco_id, c.owner_id, c.block, t, table ? *table : own, solid,
                              name, &status);
    } else {
      const auto writer = skin ? wr_brep_skin_CATIA5 : WR_BREP;
      body = writer(c.progress, *c.options, c.gco_id, c.block, c.part, c.datum_factory, c.geometry_factory,
                    c.open_body, c.gsm_factory, c.root_factory, table ? *table : own, solid, &status);
    }
  } catch (CATError* error) {
    c.error_flag = 1;
    log_error("Error: While processing entity gco id %d type %s : %s\n", c.gco_id, gco_entity_type_name(type),
              error_text(error).c_str());
    return;
  }
  c.error_flag = status;
  if (!body && status != -1) return;
  if (c.error_flag == -1) c.error_flag = 0;  // written as its faces
  // An open solid's parameters and hiding go to the part.
  CATISpecObject* target = type == GCO_OPENSOL ? c.part_object : solid.get();
  parameters_on(c, target);
  if (options.get_write_arg(write_slot::hide_entities) && hidden(c.block->gco_data[c.gco_id])) hide(c, target);
  count(c, type);
}

// The factories of the part's document the primitive dispatcher and the
// solid history write operands with, and their targets.
struct Operand_factories {
  explicit Operand_factories(const Catia5_write_context& c)
      : document(c.document ? static_cast<CATBaseUnknown*>(c.document) : c.part_container),
        descendants(CATBaseUnknown_var(c.open_body.get())),
        part(CATBaseUnknown_var(document)),
        sketches(CATBaseUnknown_var(document)),
        axis_systems(CATBaseUnknown_var(document)),
        booleans(CATBaseUnknown_var(document)) {}
  Primitive_solid_targets targets(const Catia5_write_context& c, const CATISpecObject_var& body) const {
    Primitive_solid_targets t;
    t.part = c.part;
    t.roots = c.root_factory;
    t.parameters = c.part_container;
    t.datums = c.datum_factory;
    t.geometry = c.geometry_factory;
    t.part_factory = part.get();
    t.sketches = sketches.get();
    t.part_object = c.part_object;
    t.descendants = descendants.get();
    t.open_body = c.open_body;
    t.gsm = c.gsm_factory;
    t.body = body;
    t.axis_systems = axis_systems.get();
    t.detail_parts = c.detail_parts.write ? &c.detail_parts : nullptr;
    return t;
  }
  CATBaseUnknown* document;
  CATVar<CATIDescendants> descendants;
  CATVar<CATIPrtFactory> part;
  CATVar<CATISketchFactory> sketches;
  CATVar<CATIMf3DAxisSystemFactory> axis_systems;
  CATVar<CATIPrtBooleanFactory> booleans;
};

// A PRIMSOL in a body of its own under the part's main body, aliased by
// its data tag (else "PrimSolid <gco id>"), written by the primitive
// dispatcher as an operand that adds material.  A kind this leg has no
// writer for, and a writer that makes nothing without saying so, fail the
// entity with its name.
void write_primitive_solid(Catia5_write_context& c) {
  const auto* record = static_cast<const PRIMSOL*>(c.block->gco_data[c.gco_id].entity);
  const int kind = record ? record->prim_type : 0;
  const Feature_writer_row& row = feature_writer_row(kind);
  const char* label = primitive_label(kind);
  if (!row.write && !row.on_targets && kind != PSOL_PLANE) {
    const std::string why = std::string(label ? label : "primitive") + " of type " + std::to_string(kind) +
                            (row.writer[0] ? std::string(" waits for ") + row.writer : std::string(" has no writer"));
    name_unwritten(c, GCO_PRIMSOL, why.c_str());
    return;
  }
  const Data_tag_part tag = data_tag_part(c.block, c.gco_id);
  const std::string name = tag.prefix[0] ? tag.text : "PrimSolid " + std::to_string(c.gco_id);
  CATISpecObject_var main_body = c.part ? c.part->GetMainTool() : CATISpecObject_var();
  CATISpecObject_var body =
      c.root_factory && main_body ? c.root_factory->CreatePRTTool(CATUnicodeString(""), main_body) : CATISpecObject_var();
  if (!body) {
    name_unwritten(c, GCO_PRIMSOL, "no body could be made for it");
    return;
  }
  if (CATVar<CATIAlias> alias{CATBaseUnknown_var(body.get())}) alias->SetAlias(CATUnicodeString(name.c_str()));
  const CATISpecObject_var before = c.part->GetCurrentFeature();
  c.part->SetCurrentFeature(body);
  Operand_factories factories(c);
  Primitive_solid_targets t = factories.targets(c, body);
  CATISpecObject_var result;
  std::string made_label = label ? label : "";
  int status = 0;
  // Nothing is left of a primitive that made nothing: not its body, nor
  // what its writer made in it before giving up (a pad whose draft was
  // refused).
  const auto drop_unmade_body = [&] {
    if (before) c.part->SetCurrentFeature(before);
    CATVar<CATIDescendants> under{CATBaseUnknown_var(main_body.get())};
    if (!result && under) under->DeleteChild(body);
  };
  try {
    wr_primitive_solid_CATIA5(c.progress, *c.options, 1, c.gco_id, c.block, t, result, made_label, &c.error_flag,
                              &status);
  } catch (CATError*) {
    drop_unmade_body();
    throw;
  }
  drop_unmade_body();
  if (!result) {
    if (c.error_flag == 0) {
      const std::string why = made_label + " made no feature (status " + std::to_string(status) + ")";
      name_unwritten(c, GCO_PRIMSOL, why.c_str());
    }
    return;
  }
  if (c.error_flag == 0) count(c, GCO_PRIMSOL);
}

// A CSGSOL as its history of bodies, shape features and booleans; a
// history that cannot be written whole fails the entity with its reason,
// nothing of it left in the part.
void write_solid_history(Catia5_write_context& c) {
  Operand_factories factories(c);
  const CATISpecObject_var before = c.part ? c.part->GetCurrentFeature() : CATISpecObject_var();
  Primitive_solid_targets t = factories.targets(c, CATISpecObject_var());
  t.axis_systems = nullptr;
  Solid_history_outcome outcome;
  const auto restore = [&] {
    if (before && c.part) c.part->SetCurrentFeature(before);
  };
  CATISpecObject_var result;
  try {
    result = wr_solid_history_CATIA5(c.progress, *c.options, c.gco_id, c.block, t, factories.booleans.get(),
                                     &c.error_flag, &outcome, c.solids);
  } catch (CATError*) {
    restore();
    throw;
  }
  restore();
  if (!result || c.error_flag != 0) {
    if (c.error_flag == 0) c.error_flag = 1;
    const Data_tag_part tag = data_tag_part(c.block, c.gco_id);
    std::string why = outcome.why.empty() ? "its history made no solid" : "its history failed: " + outcome.why;
    if (tag.prefix[0]) why = std::string(tag.text) + ": " + why;
    name_unwritten(c, GCO_CSGSOL, why.c_str());
    return;
  }
  count(c, GCO_CSGSOL);
  if (c.options->get_write_arg(write_slot::hide_entities) && hidden(c.block->gco_data[c.gco_id]))
    hide(c, c.open_body.get());
}

// Returns false for an entity passed over on purpose (a kind that writes
// nothing of its own, one an option leaves out, a PMI facetted solid).
bool dispatch(Catia5_write_context& c, int type) {
  const catia5_write_args& options = *c.options;
  const int debug = options.get_write_arg(write_slot::debug);
  const bool faces = options.get_write_arg(write_slot::faces) != 0;
  HEntity_definition& slot = c.block->gco_data[c.gco_id];
  const bool hide_entities = options.get_write_arg(write_slot::hide_entities) != 0;
  if (wire_type(type)) {
    if (faces) return false;
    CATVar<CATIDescendants> descendants{CATBaseUnknown_var(c.open_body.get())};
    CATISpecObject_var created;
    CATBody* body = wr_gsm_points_CATIA5(c.progress, *c.options, c.gco_id, c.block,
                                         wire_targets(c, descendants.get()), c.wire_body ? c.wire_body : c.open_body,
                                         created, &c.error_flag);
    if (!body || !created) return true;
    parameters_on(c, created.get());
    count(c, type);
    const bool wireframe =
        type == GCO_POINT || type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE || type == GCO_CST;
    if ((hide_entities && hidden(slot)) || (options.get_write_arg(write_slot::hide_wireframe) && wireframe))
      hide(c, created.get());
    return true;
  }
  switch (type) {
    case GCO_COMP_CRV: {
      if ((debug & 256) || faces) return false;
      CATISpecObject_var created;
      std::string name;
      CATBody* body = wr_comp_curve_CATIA5(c.progress, *c.options, c.gco_id, c.block, wire_targets(c, nullptr),
                                           c.open_body, created, name, &c.error_flag);
      if (!body) return true;
      parameters_on(c, c.open_body.get());
      publish(c, name);
      count(c, type);
      // A hidden composite hides what it made, never the open body that
      // holds every other entity of the part.
      if (hide_entities && hidden(slot)) hide(c, created.get());
      return true;
    }
    case GCO_DIMENSION2: {
      if (slot.entity && dimension_as_pmi_points(*static_cast<const DIMENSION2*>(slot.entity))) {
        if (wr_pmi_texts_CATIA5(c.progress, options, c.gco_id, c.block, c.document, c.pmi_points, &c.error_flag) > 0)
          count(c, type);
        return true;
      }
      Pmi_targets targets;
      targets.part = c.part;
      targets.roots = c.root_factory;
      CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(c.part_container)};
      targets.sketches = sketches.get();
      const CATISpecObject_var made =
          wr_dimension_CATIA5(c.progress, options, c.gco_id, c.block, targets, c.pmi_sketches, &c.error_flag);
      if (made && c.error_flag == 0) count(c, type);
      return true;
    }
    case GCO_ESPACE: {
      const CATVar<CATIMf3DAxisSystemFactory> axes{
          CATBaseUnknown_var(c.document ? static_cast<CATBaseUnknown*>(c.document) : c.part_container)};
      const int made = wr_axis_system_CATIA5(c.progress, options, c.attribute_filter, c.gco_id, c.block, axes.get(),
                                             c.part_container);
      if (made == 1) {
        count(c, type);
      } else if (made == 0) {
        c.error_flag = 1;  // named by its update error
      } else {
        name_unwritten(c, type, "no axis system could be made for it");
      }
      return true;
    }
    case GCO_FACE:
      if (debug & 256) return false;
      write_face(c);
      return true;
    case GCO_OPENSOL:
      if ((debug & 256) || faces) return false;
      if (options.get_write_arg(single_skin_slot) == 0 && options.get_write_arg(write_slot::assemble) == 0) {
        write_open_solid(c);
        return true;
      }
      write_closed_solid(c, type, true);
      return true;
    case GCO_BREPSOL:
      if ((debug & 256) || faces) return false;
      write_closed_solid(c, type, false);
      return true;
    case GCO_FCETSOL:
      if (VXC_get_integer_attribute(c.block->gco_data, c.gco_id, "PARENT_PMI_ID") != -99999) return false;
      if (!facetted_solids_on()) {
        name_unwritten(c, type, "VX_CATIA5_FSOLIDS is not set");
        return true;
      }
      wr_fsol_members_CATIA5(c);
      // A member that failed fails the facetted solid.
      if (c.error_count != 0 && c.error_flag == 0) c.error_flag = 1;
      if (c.error_flag == 0) count(c, type);
      return true;
    case GCO_PRIMSOL:
      write_primitive_solid(c);
      return true;
    case GCO_CSGSOL:
      write_solid_history(c);
      return true;
    case GCO_GROUP:
      set_catia5_groups_written(true);
      wr_group_CATIA5(c);
      return false;  // its members are written and failed one by one
    case GCO_DESIGN:
    case GCO_DITTO:
    case GCO_EXPRESSION:
      return false;
    default:
      break;
  }
  if (faces || (debug & 256)) return false;
  name_unwritten(c, type, nullptr);
  return true;
}

}  // namespace

namespace {

// The walk's filter on any slot of a block (a temporary block's first slot
// included).
bool slot_is_written(const catia5_write_args& options, GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return false;
  const HEntity_definition& slot = block->gco_data[id];
  if (slot.he_id < 0 || !slot.header || type_of(block, id) == GCO_DESIGN) return false;
  return slot.header->usage == 'n' || (options.get_write_arg(write_slot::debug) & 256) ||
         options.get_write_arg(write_slot::faces);
}

}  // namespace

bool walk_writes_slot(const catia5_write_args& options, GCO_block_struct* block, int id) {
  // The first slot is the block's DESIGN, a detail part's DETAIL or a
  // blank, which the walk does not write; any other entity there is
  // written as it would be in any other slot.
  if (id == 0 && (type_of(block, 0) == GCO_DETAIL || type_of(block, 0) == GCO_UNKNOWN)) return false;
  return slot_is_written(options, block, id);
}

std::vector<char> group_carried_slots(const catia5_write_args& options, GCO_block_struct* block) {
  return slots_carried_by_groups(block, [&](int id) { return walk_writes_slot(options, block, id); });
}

namespace {

// Whether a group met inside a top-level group that made no container (a
// CATIA V5 read's group of the part) is that read's group of the part's
// main body: it carries the main body's own feature name as its display
// name.  Its members then go back into the main body, where the read found
// them, not into a new set of its name inside it, which the next read would
// nest inside the main body's group once more.
bool stands_for_main_body(const Catia5_write_context& c, int group_id, const CATISpecObject_var& main_body) {
  if (!main_body || c.open_body || c.depth < 1 || !filled_by_catia5_read(c.block)) return false;
  const CATUnicodeString display = VXC_get_text_attribute_CATUnicodeString(c.block->gco_data, group_id, "DISPLAY_NAME");
  return !display.IsNull() && display == main_body->GetName();
}

}  // namespace

const char* open_body_name() {
  const char* name = std::getenv("VX_CATIA5_OPENBODIES");
  if (!name) name = std::getenv("VX_CATIAV5_OPENBODIES");
  return name ? name : "OpenBodies";
}

CATISpecObject_var make_open_body(Catia5_write_context& c) {
  CATISpecObject_var main_body = c.part ? c.part->GetMainTool() : CATISpecObject_var();
  if (!main_body) return main_body;
  return new_container(c, main_body, open_body_name(), 0);
}

void wr_open_bodies_and_solids_CATIA5(Catia5_write_context& c) {
  if (!c.block || !c.block->gco_data || c.gco_id < 0 || c.gco_id >= c.block->num_ents || !c.options) return;
  const catia5_write_args& options = *c.options;
  if (options.get_write_arg(write_slot::time) >= 1) log_time_step(c.progress, 0, "LOOP ENTITY", c.gco_id);
  c.error_flag = 0;
  const int type = type_of(c.block, c.gco_id);
  const int created_before = c.created_count;
  try {
    CATXHContext frame;
    // A writer that made nothing and said nothing fails the entity.
    if (dispatch(c, type) && c.created_count == created_before && c.error_flag == 0) {
      log_error("Error: Nothing was written for gco id %d type %s\n", c.gco_id, gco_entity_type_name(type));
      c.error_flag = 1;
    }
  } catch (CATError* error) {
    c.error_flag = 1;
    log_error("Error: While processing entity gco id %d type %s : %s\n", c.gco_id, gco_entity_type_name(type),
              error_text(error).c_str());
    if (options.get_write_arg(write_slot::debug) & 1) {
      log_info("\nInfo: GCO_ID %d\n", c.gco_id);
      print_gco_data(&c.block->gco_data[c.gco_id]);
    }
    return;
  }
  if (type == GCO_OPENSOL && c.part && c.open_body) c.part->SetCurrentFeature(c.open_body);
  if (options.get_write_arg(write_slot::print_info) && c.progress) std::fflush(c.progress);
}

void wr_group_CATIA5(Catia5_write_context& c) {
  const catia5_write_args& options = *c.options;
  HEntity_definition& slot = c.block->gco_data[c.gco_id];
  auto* group = static_cast<DETAIL*>(slot.entity);
  if (!group) return;
  const int group_id = c.gco_id;
  if (c.group_written && group_id < static_cast<int>(c.group_written->size())) (*c.group_written)[group_id] = 1;
  CATISpecObject_var main_body = c.part ? c.part->GetMainTool() : CATISpecObject_var();
  // The name, and whether the container is hidden at the end.
  const Data_tag_part tag = data_tag_part(c.block, group_id);
  const std::string name = tag.prefix[0] ? tag.text : "Group " + std::to_string(group_id);
  const bool hide_at_end = options.get_write_arg(write_slot::hide_pmi) && name.find("_pmi") != std::string::npos;
  // The container.
  CATISpecObject_var container;
  auto need_main_body = [&] {
    if (!main_body) log_error("Error: Cannot locate main tool body\n");
    return main_body;
  };
  if (options.get_write_arg(write_slot::open_bodies) == 1) {
    container = c.open_body ? c.open_body : new_container(c, need_main_body(), "", 0);
  } else if (c.depth == 0) {
    if (c.block->read_leg == 0 || c.block->read_leg == 10) container = new_container(c, need_main_body(), name, 0);
  } else if (stands_for_main_body(c, group_id, main_body)) {
    // The main body itself, aliased with the group name as a set would be.
    container = main_body;
    if (CATVar<CATIAlias> a{CATBaseUnknown_var(container.get())}; a && a->GetAlias() != CATUnicodeString(name.c_str()))
      a->SetAlias(CATUnicodeString(name.c_str()));
    if (c.part) c.part->SetCurrentFeature(container);
  } else {
    container = new_container(c, c.open_body ? c.open_body : need_main_body(), name, 0);
  }
  if (container && (c.depth > 0 || options.get_write_arg(write_slot::open_bodies) != 1))
    wr_display_attributes_CATIA5(c.progress, options, container.get(), c.block, group_id);
  if (options.get_write_arg(write_slot::merge) != 0) merge_group_members(c, group);
  // The members.
  std::vector<CATBody*> bodies;
  for (int i = 0; i < group->num_ents; ++i) {
    const int member = group->member_ids[i];
    if (member < 0 || member >= c.block->num_ents) {
      log_warning("Warn: Group gco id %d contains invalid gco id %d at position %d\n", group_id, member, i);
      continue;
    }
    const int type = gco_slot_type(c.block, member);
    if (!container && type != GCO_GROUP && type != GCO_ESPACE && type != GCO_BREPSOL && type != GCO_DIMENSION2) {
      container = new_container(c, need_main_body(), open_body_name(), 0);
    }
    const HEntity_definition& m = c.block->gco_data[member];
    if (m.he_id < 0 || !m.header) continue;
    if (c.group_written && member < static_cast<int>(c.group_written->size())) {
      if ((*c.group_written)[member]) {
        log_warning("Warn: Group gco id %d lists gco id %d, already written in a group\n", group_id, member);
        continue;
      }
      (*c.group_written)[member] = 1;
    }
    Catia5_write_context inner = c;
    inner.gco_id = inner.owner_id = member;
    inner.depth = c.depth + 1;
    inner.open_body = container;
    inner.body_list = &bodies;
    inner.created_count = 0;
    inner.error_count = 0;
    if (c.account_member) begin_error_capture();
    wr_open_bodies_and_solids_CATIA5(inner);
    if (c.account_member)
      c.account_member(member, type, inner.created_count > 0, inner.error_flag != 0 || inner.error_count != 0,
                       end_error_capture());
    c.created_count += inner.created_count;
    c.error_count += inner.error_count;
    if (inner.error_flag != 0) ++c.error_count;
    c.pmi_sketches = inner.pmi_sketches;
    c.pmi_points = inner.pmi_points;
  }
  c.gco_id = group_id;
  if (hide_at_end) hide(c, container.get());
}

void wr_fsol_members_CATIA5(Catia5_write_context& c) {
  if (!c.block || !c.block->gco_data || c.gco_id < 1 || c.gco_id >= c.block->num_ents) return;
  HEntity_definition* slots = nullptr;
  int count = 0;
  if (facets_to_brep(&c.block->gco_data[c.gco_id], &slots, &count) != 0) return;
  // The solid made of the facets carries the facetted solid's attributes
  // (its name, colour and parameters), as its header carries its layer.
  if (ATTRIBUTES* own = c.block->gco_data[c.gco_id].attributes; own && count > 0)
    add_entity_attributes(slots, 0, own);
  GCO_block_struct faces{};
  faces.gco_data = slots;
  faces.num_ents = faces.n_alloc = count;
  faces.read_leg = c.block->read_leg;
  std::vector<CATBody*> bodies;
  for (int id = 0; id < count; ++id) {
    if (!slot_is_written(*c.options, &faces, id)) continue;
    Catia5_write_context member = c;
    member.block = &faces;
    member.gco_id = member.owner_id = id;
    member.attribute_filter.clear();
    member.body_list = &bodies;
    member.created_count = 0;
    member.error_count = 0;
    member.error_flag = 0;
    member.created_by_type = nullptr;
    wr_open_bodies_and_solids_CATIA5(member);
    c.created_count += member.created_count;
    c.error_count += member.error_count + (member.error_flag != 0 ? 1 : 0);
  }
  for (CATBody* body : bodies) delete body;
  free_gco_block(&faces);
}
