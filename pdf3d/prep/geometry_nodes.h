#pragma once
// Assembly geometry nodes and the names of product-tree nodes.  The PRC
// writer's product tree holds only instances and parts, so geometry that
// lies loose in the model, or beside the instances of an assembly part,
// is wrapped into new instance/part pairs; views that filter what they
// show get nodes of their own, so that a view can hide whole nodes.
//
// A node is a DITTO (identity placement, he_id 1, TAG the node's name)
// placing a DETAIL (usage 'g', he_id 1, the same TAG) of the wrapped
// entities.  The lists the writer reads afterwards are model.nodes.

#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

// Building blocks: each returns the new id, or -1 when the record or the
// slot cannot be made.
int create_ditto_node(GcoModel& model, const std::string& name);
int create_detail_node(GcoModel& model, const std::string& name);
void set_ditto_detail(GcoModel& model, int ditto, int detail);
// The detail's members replaced by the list, every member usage 'g'.
void set_detail_members(GcoModel& model, int detail, const std::vector<int>& members);
// The same with usage 'g' only on the dittos among them.
void set_view_detail_members(GcoModel& model, int detail, const std::vector<int>& members);
// One member more (usage 'g'); a detail id below 1 is refused (-1).
int append_detail_member(GcoModel& model, int detail, int id);
// A ditto and a detail of that name holding the members: the ditto's id.
int create_geometry_node(GcoModel& model, const std::string& name, const std::vector<int>& members);

// The preparation step: the root node of the loose geometry, the view
// nodes by views_geom_exploded, and a node per assembly part of the
// geometry beside its instances.  Returns 1.
int createAnyAssyGeomNodes(GcoModel& model);
// The nodes to hide in the view: its count.
int hide_geometry_components(const GcoModel& model, int view, std::vector<int>& list);

// The node's TAG, or "node-%d".
std::string node_display_name(const GcoModel& model, int id);
// The current part's name, or "3DGeom-%d".
std::string detail_display_name(const GcoModel& model);
std::string geometry_node_name(const GcoModel& model, int id);
// The DESIGN's FILENAME cut after its last separator; without one, none
// when allowed (false), else "Unknown".
bool design_file_name(const GcoModel& model, std::string& name, bool allow_none);
// The root's base name: the design file name, else the input file's stem.
bool root_node_base_name(const GcoModel& model, std::string& name);
// "<base>_assy_geom", or "root_assy_geom".
std::string root_node_name(const GcoModel& model);
int is_leaf_node(const GcoModel& model, int id);
int is_bom_leaf(const GcoModel& model, int id);
int count_detail_occurrences(const GcoModel& model, int detail);
// Whether the view has a visibility mask, and whether it shows the entity.
bool view_has_mask(const GcoModel& model, int view);
bool visible_in_view(const GcoModel& model, int view, int id);
