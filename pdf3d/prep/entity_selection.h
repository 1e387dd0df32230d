#pragma once
// The entities the PRC writer takes part by part, or for the whole model:
// the members of a part of one type, the loose geometry of the model, the
// instances below an instance, the detail that owns an entity, the design
// entity and its read-leg code, and the model's extents.

#include <vector>

#include "pdf3d/prep/gco_model.h"

// At model level (part negative, or 0 with a slot 0 that is not a detail)
// every slot of the type and usage 'n' (a negative he_id is skipped with a
// debug line); at part level (a detail, or a ditto standing for its
// detail) every member of the type (a view with a negative he_id skipped
// while the views filter is active).  1 when something was appended.
int getNamedTypeIds(const GcoModel& model, std::vector<int>& list, int part, int type);
// The members of the current part (model.current_id: a detail, or a ditto
// standing for its detail) with he_id >= 0: BREPSOL and OPENSOL; FCETSOL
// and FCETSOL2 (1 when any); POINT; CONIC, STRING and PCURVE that are
// visible or with `invisible` on (the count appended).
int list_part_solids(const GcoModel& model, std::vector<int>& list);
int list_part_facetted_solids(const GcoModel& model, std::vector<int>& list);
int list_part_points(const GcoModel& model, std::vector<int>& list);
int list_part_wireframe(const GcoModel& model, std::vector<int>& list);
// Every PCURVE, CONIC and STRING of usage 'n' with he_id >= 0, visible or
// with `invisible` on: the count appended.
int list_model_wireframe(const GcoModel& model, std::vector<int>& list);
// The three values of the first attribute 241103 after position `after`
// (from the first with 0): 1, else 0.
int get_point_attribute(const GcoModel& model, int id, int after, double point[3]);
// The first DESIGN slot, or -1.
int find_design_entity(const GcoModel& model);
// 0 and the int attribute 30313 of the DESIGN entity; -1 without either.
int get_read_leg_code(const GcoModel& model, int* code);
// Loose geometry: usage 'n', he_id >= 0, not DESIGN, ESPACE, DETAIL, DITTO,
// DIMENSION2 or VIEW_3D.
bool is_loose_geometry(const GcoModel& model, int id);
int list_loose_geometry(const GcoModel& model, std::vector<int>& list);
// The ditto members of the ditto's part: 1 when any.
int list_child_dittos(const GcoModel& model, int ditto, std::vector<int>& list);
// The ditto and, depth first, every ditto below it not yet listed: the
// list's count.
int collect_ditto_closure(const GcoModel& model, int ditto, std::vector<int>& list);
// The first detail whose members hold the id, or -1.
int find_owning_detail(const GcoModel& model, int id);
// The box of the model-realm entities not of usage 'g' (block_extents),
// and of all model geometry (model_geometry_extents: found once and kept
// with the model, so geometry added later does not change it).
void block_extents(const GcoModel& model, double box[6]);
void model_geometry_extents(const GcoModel& model, double box[6]);
// Every entity of the run's account of a kind that the PRC and U3D models
// have no form for (sketches and their constraints and expressions,
// composite curves, texts, drafting dimensions, drawings and their views,
// cross hatches, CST) is named there as not written.  An
// expression that a sketch lists is named with its sketches.
void account_kinds_without_model_form(const GcoModel& model);
