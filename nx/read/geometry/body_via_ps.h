#pragma once
// NX bodies read through their kernel bodies: the body handed to the
// kernel body reader (rd_body_ps), then the new entities fitted to the NX
// side: their layer, the occurrence transform of a component body, NX tags
// of faces and edges in place of kernel tags, NX names as TAG attributes,
// NX attributes, colours and, on request, the features that made each
// face.  The NX body can first be regenerated from its own topology
// (regen_brep) and healed (heal_ug_read).
//
// All NX statuses are reported as "ERROR : %s - %s\n" with the call's
// name and NX's message; a failure sets the run status to 1.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_brep.h"
#include "platform/nxopen/api/uf_types.h"

// One NX body (an occurrence or a prototype) into the block from *used on:
// layer 0 takes the body's own, colour 0 the body's own display colour (a
// colour given is an NX colour number, packed by dr_ug_colour).  0; -1 on failure; or the status
// of a failed transform.  `aux` is passed through to the feature reader.
int rd_body_via_ps(tag_t body, int layer, GCO_block_struct* block, int* used, void* aux, int colour);
// Every face of the body extracted as a sheet and read through
// rd_body_via_ps with its own colour: 0 when every face was read, -1 when
// any face failed (the others are read) or the faces cannot be listed, -99
// for a body without faces.
int rd_body_faces_via_ps(tag_t body, int layer, GCO_block_struct* block, int* used, void* aux);
// A body of the same topology and geometry made from the body's own
// topology tree (regen_brep, solid bodies of type 70 subtype 0): 0 with
// *new_body, 1 when making it failed, an NX status when the topology
// cannot be asked; 0 with no new body when the option is off.
int regen_brep_body(tag_t body, tag_t* new_body);
// Copies the node (and what hangs below it) under the copied parent at
// child `index`, keeping shared nodes shared and the senses of the links;
// *copy the node's copy.
void copy_brep_topology(UF_BREP_topology_t* parent, UF_BREP_topology_t* node, int index,
                        UF_BREP_topology_t* copied_parent, UF_BREP_topology_t** copy);
// The body healed at 0.0095 mm in part units, its consistency reported
// before and after: the status of the final consistency query.
int heal_brep_body(tag_t body);
// The "FACE_FEATURE_ATTR" item (code 88888) of the face slot: the slots of
// the PRIMSOL entities read for the features that made the NX face.
// Gives back the face slot.
int add_face_feature_attr(int face_slot, tag_t face, int layer, GCO_block_struct* block, int* used, int colour,
                          void* aux);
