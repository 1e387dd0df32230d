#pragma once
// The entity driver of the CATIA V5 write leg: one GCO entity into the part
// the leg has open, by its type, then its knowledge parameters, its hidden
// state and the created count; groups as nested containers of their
// members; the faces of a facetted solid one by one.
//
// Written here: points, curves and surfaces (isolated datums), faces
// (face_writer.h), open solids (open_brep_writer.h; one skin body under
// "single_skin"), composite curves, dimensions (catia5/write/pmi), closed
// solids, facetted solids (under VX_CATIA5_FSOLIDS, one not owned by PMI),
// axis systems (ESPACE, catia5/write/pmi/publications.h) and groups; under
// "publish" the joins of open solids and composite curves are published
// under their "PUBLISH" names by the part's product.  DESIGN, DITTO and EXPRESSION entities write nothing.  Any
// other entity, and one a setting leaves out (an open or closed solid
// under "assemble", a facetted solid without VX_CATIA5_FSOLIDS), is named on the error channel
// whatever "print_info" says, "Error: Unprocessed entity gco id %d type
// %s\n" (the setting after a colon), and fails (error flag 1).  Under
// "faces" or debug bit 256 points, curves, surfaces, composite curves and
// solids are skipped silently.  A CAA
// error a writer does not catch fails the entity (error flag 1) with
// "Error: While processing entity gco id %d type %s : %s\n".
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catia5/write/features/primitive_macro.h"
#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATBody;
class CATDocument;
class CATIDatumFactory;
class CATIGSMFactory;
class CATIMechanicalRootFactory;
class CATIPrtContainer;
class CATIPrtPart;
class catia5_write_args;
class wr_entity_flags;

// The write context: made once for the part by the write driver and
// passed down by the recursive writers (who change the gco id, the depth,
// the open body, the body list and the filter list as they say).
struct Catia5_write_context {
  std::FILE* progress = nullptr;
  catia5_write_args* options = nullptr;
  int gco_id = 0;
  int owner_id = 0;  // the solid a face of a failed solid belonged to (else the gco id)
  GCO_block_struct* block = nullptr;
  int depth = 0;  // group nesting: 0 from the write driver
  void* pass_through[3] = {nullptr, nullptr, nullptr};
  CATDocument* document = nullptr;
  CATIPrtPart* part = nullptr;
  CATIPrtContainer* part_container = nullptr;
  CATIDatumFactory* datum_factory = nullptr;
  CATGeoFactory_var geometry_factory;
  CATISpecObject* part_object = nullptr;
  CATIGSMFactory* gsm_factory = nullptr;
  CATISpecObject_var open_body;     // the current geometric container, or null
  CATISpecObject_var wire_body;     // the container of wireframe under "group_wire", or null
  CATISpecObject_var pmi_sketches;  // "PMI Sketches", once made
  CATISpecObject_var pmi_points;    // "PMIPartPoints", once made
  CATIMechanicalRootFactory* root_factory = nullptr;
  CATBaseUnknown* root_product = nullptr;
  std::vector<CATBody*>* body_list = nullptr;  // bodies collected for assembling faces
  void* pass_objects[2] = {nullptr, nullptr};
  int created_count = 0;
  int error_count = 0;
  int error_flag = 0;
  CATBaseUnknown* gsm_tool = nullptr;
  CATVar<CATIDescendants> failed_faces;  // the "Failed" set of the faces written so far, once made
  std::vector<std::string> attribute_filter;  // attributes kept out of the parameters
  // The created count by entity type (GCO_MAX_TYPE + 1 counters), or null.
  int* created_by_type = nullptr;
  wr_entity_flags* open_solids = nullptr;  // the table of written open solids, or null
  wr_entity_flags* solids = nullptr;       // the table of written closed solids, or null
  // The slots a group has written so far, one flag per slot of the block,
  // or null: a member is written once, into the first group that lists it.
  std::vector<char>* group_written = nullptr;
  // The run's account of a member the group writer wrote (gco id, type,
  // whether its writer made something, whether it failed, its first error
  // line), or null.
  std::function<void(int, int, bool, bool, const std::string&)> account_member;
  // The part writer of dittos written as operands (the macro path), or
  // none.
  Detail_part_writer detail_parts;
};

// The entity at the context's gco id.
void wr_open_bodies_and_solids_CATIA5(Catia5_write_context& context);
// A GROUP entity: its container (named by its data tag, else "Group <id>")
// and its members written into it in the order of its list (a nested
// group as a container inside its parent's), each member once: one the
// context's written flags mark already is passed over with a warning.
// Each member's outcome goes to the context's account.  Under
// "merge_skin" or "merge_solid" its open solids of one shell become the
// first one (the others retired from the group and the walk, he_id -1),
// which "merge_solid" then sews at 0.001.
void wr_group_CATIA5(Catia5_write_context& context);

// A facetted solid (FCETSOL) as the faces, planes, edges and vertices of
// a temporary block, each written by the entity write in index order under
// the walk's filter, with a filter list and a body list of their own; a
// member that fails adds 1 to the error count.
void wr_fsol_members_CATIA5(Catia5_write_context& context);

// The alias of the open body: VX_CATIA5_OPENBODIES, else
// VX_CATIAV5_OPENBODIES, else "OpenBodies".
const char* open_body_name();
// The container the write driver and groups make for entities outside any
// other: under the part's main body, aliased open_body_name(); null
// without a main body.
CATISpecObject_var make_open_body(Catia5_write_context& context);
// Whether the write driver's walk writes the slot: a live slot with a
// header, not the DESIGN (nor a DETAIL or a blank in the first slot),
// standalone unless debug bit 256 or "faces" is on; an entity in the first
// slot too.
bool walk_writes_slot(const catia5_write_args& options, GCO_block_struct* block, int id);
// The slots the groups the walk writes carry, one flag per slot of the
// block: their members and, through nested groups, the members' members.
// The walk leaves them to their groups.
std::vector<char> group_carried_slots(const catia5_write_args& options, GCO_block_struct* block);
