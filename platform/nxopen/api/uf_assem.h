#pragma once
// Assemblies: instances of parts in parts, the occurrences built from them
// when parts are loaded, reference sets, and the customer defaults.
//
// An instance (chosen type UF_instance_type) lives in its parent part and
// keeps the child's file name (relative to the parent's folder when the
// child lies in it or below), the reference set it shows (empty: the
// entire part), its name, origin, orthonormal matrix and layer.  Opening a
// part loads its children (each part file once); a child that does not
// load is reported in the load status with its status and the parent still
// opens.  Occurrences are the session's own objects, never saved: the root
// part occurrence of a part (type UF_component_type), a part occurrence
// per instance below it (nested), and under each part occurrence an object
// occurrence of each body of the child that its reference set shows (type
// and subtype of the body, its prototype).  Occurrence tags stay while the
// tree does.

#include <string>

#include "platform/nxopen/api/uf_assem_queries.h"
#include "platform/nxopen/api/uf_types.h"
#include "platform/nxopen/api/uf_undo.h"

enum {
  UF_component_type = 63,      // part occurrences
  UF_reference_set_type = 64,
  UF_instance_type = 171,      // chosen
  UF_occurrence_edit_type = 172  // chosen: the colour and blank a part keeps for an occurrence below it
};
enum { UF_reference_design_subtype = 0, UF_reference_design_model_subtype = 5 };
constexpr int UF_ASSEM_REF_SET_NAME_LEN = 30;

// Adds an instance of the part file to parent_part and loads the child when
// it is not loaded.  csys_matrix: the X and Y axes (orthonormal, else
// UF_ERR_NOT_ORTHONORMAL); layer -1 (the work layer), 0 (the child's
// layers) or 1 to 256.  A child that does not load fills error_status and
// gives its status (no instance); a child that is the parent or holds it:
// UF_ERR_IN_USE.
int UF_ASSEM_add_part_to_assembly(tag_t parent_part, const char* part_to_add, const char* refset_name,
                                  const char* instance_name, const double origin[3], const double csys_matrix[6],
                                  int layer, tag_t* instance, UF_PART_load_status_t* error_status);
// Removes an instance and the occurrences under it.
int UF_ASSEM_remove_instance(tag_t instance);
// The next instance of the part after `instance` (NULL_TAG: the first).
tag_t UF_ASSEM_cycle_inst_of_part(tag_t part, tag_t instance);
// Loads the child of an instance when it is not loaded.
int UF_ASSEM_ensure_child_loaded(tag_t instance, UF_PART_load_status_t* load_status);

tag_t UF_ASSEM_ask_root_part_occ(tag_t part);
// The part occurrence of an instance under parent_occurrence (NULL_TAG: the
// root part occurrence of the instance's part).
tag_t UF_ASSEM_ask_part_occ_of_inst(tag_t parent_occurrence, tag_t instance);
tag_t UF_ASSEM_ask_inst_of_part_occ(tag_t part_occurrence);
// The child part occurrences (handed out; null for none): their count.
int UF_ASSEM_ask_part_occ_children(tag_t part_occurrence, tag_t** children);
// The object of an object occurrence, or the part of a part occurrence.
tag_t UF_ASSEM_ask_prototype_of_occ(tag_t occurrence);
logical UF_ASSEM_is_occurrence(tag_t object);
// The next object occurrence of the part occurrence after `object`.
tag_t UF_ASSEM_cycle_ents_in_part_occ(tag_t part_occurrence, tag_t object);
// What a part occurrence instances: the child's file name, the reference
// set, the instance name, the origin and matrix (9 values, rows X, Y, Z) of
// the instance, and the whole transform to the root (4 x 4, rotation in the
// upper left, translation in the last column).
int UF_ASSEM_ask_component_data(tag_t part_occurrence, char part_name[257],
                                char refset_name[UF_ASSEM_REF_SET_NAME_LEN + 1],
                                char instance_name[UF_OBJ_NAME_LEN + 1], double origin[3], double csys_matrix[9],
                                double transform[4][4]);

// Reference sets of the work part: a set named as the customer default
// "Assemblies_ModelReferenceSet" is of subtype 5 (model), others 0.
// Members are bodies and other displayed objects of the part.
int UF_ASSEM_create_ref_set(const char* name, const double origin[3], const double matrix[9], const tag_t* members,
                            int count, tag_t* refset);
int UF_ASSEM_add_ref_set_members(tag_t refset, int count, const tag_t* members);
// The set's name, origin, matrix and members (handed out; null for none).
int UF_ASSEM_ask_ref_set_data(tag_t refset, char name[UF_ASSEM_REF_SET_NAME_LEN + 1], double origin[3],
                              double matrix[9], int* count, tag_t** members);
int UF_ASSEM_is_ref_set_member(tag_t object, logical* member);
// The sets an object belongs to (handed out; null for none).
int UF_ASSEM_ask_ref_sets(tag_t object, int* count, tag_t** refsets);

// The layer's own: what an instance holds (the child's file as kept, its
// reference set, name and origin) and its child's load status (0 loaded).
int nx_ask_instance(tag_t instance, std::string* file, std::string* refset, std::string* name, double origin[3],
                    int* load_status);

// A customer default by name (handed out): "Assemblies_ModelReferenceSet"
// is "MODEL", "UG_objectColor" the colour number new objects take by
// default ("7", chosen), "UG_viewFittingOption" "0" (0 fit, 1 current,
// 2 saved; chosen); any other name: UF_ERR_BAD_VALUE.  unit is not used.
int UF_get_customer_default(const char* name, int unit, char** value);

// The session's assembly options, sixteen ints in NX's order (fields 9,
// 10, 14 and 15 counted from 1 are those WAVE linking asks for).  A new
// session has load_components and load_fully 1, the others 0.
struct UF_ASSEM_options_s {
  int load_options;
  int parts_list;
  int update;
  int emphasize;
  int emphasize_color;
  int maintain_work_part;
  int load_latest;
  int load_components;
  int load_fully;          // 9
  int load_wave_data;      // 10
  int load_substitution;
  int use_partial_loading;
  int failure_action;
  int allow_interpart;     // 14
  int load_wave_parents;   // 15
  int apply_to_all_levels;
};
typedef UF_ASSEM_options_s UF_ASSEM_options_t;
int UF_ASSEM_ask_assem_options(UF_ASSEM_options_t* options);
// Every field 0 to 255.
int UF_ASSEM_set_assem_options(const UF_ASSEM_options_t* options);
// Sets the options from a load-options file of the layer's own text form:
// lines "<field> <integer>" with the field names above ('#' begins a
// comment line; fields not named keep their values): 0, 1 when the file
// does not exist, 2 when it is invalid (an unknown field, a bad number; the
// options then unchanged).
int UF_ASSEM_restore_load_options(const char* file_name);
