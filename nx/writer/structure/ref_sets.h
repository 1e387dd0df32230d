#pragma once
// Reference sets of the written parts and the instance attributes of an
// assembly: the solid and sheet bodies of a saved part join its model
// reference set (made, named as the customer default
// "Assemblies_ModelReferenceSet", when the part has none), and with
// "write_attrs" each component instance's attributes are copied to its
// part occurrence where the occurrence lacks them.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The last NX status; 1 when no model reference set exists and no default
// name is given.
int add_solids_to_model_ref_set(tag_t part);

// 1 when the body is a member of a reference set of that name, else 0.
int is_ref_set_member(tag_t body, const char* name);

// The reference sets that hold the object and their names (a feature is
// asked for its body); "None" alone when it is in none.  1.
int get_ref_set_names(tag_t object, std::vector<tag_t>& sets, std::vector<std::string>& names);

// Walks the assembly of the part from its root occurrence: 0 or the last
// status; nothing for a null part.
int copy_component_attributes(HEntity_definition* slots, int num_ents, tag_t part);

// The instance's attributes assigned to the occurrence where it has none of
// that title (null values are not copied): 0, -1 when they cannot be
// counted.
int copy_instance_attributes(tag_t instance, tag_t occurrence);
