#pragma once
// The identity and appearance attributes of the kernel entities that the
// body builders make: the source id (he_id) of the GCO face, edge or vertex
// ("VXL/HE_ID", or "XT_ENTITY_ID" with "JT_ENTITY_PROP" in identity-id
// mode), and on faces the kernel's colour and translucency attributes; the
// ids made unique within a solid in identity-id mode; the trace line of
// every created kernel entity.
//
// The two definition tags and the identity table are run state
// (runtime/core/he_id_table.h).

#include "gco/model/gco_block.h"

// Makes the definitions of the identity and JT property attributes (the
// tags 0 where one cannot be had).  Always 0.
int define_ps_identity_attributes();
// The open-solid builder's lookup of "VXL/HE_ID" by name, once a run, when
// associativity is on and there is no identity definition yet.
void lookup_ps_he_id_attribute();

// The first row of the identity table of the solid's he_id, or -1.
int find_identity_table_row(int he_id);
// The he_id a kernel face (kind 25) or edge (kind 24) made from the source
// entity takes: the he_id itself the first time, a new id after.
int unique_he_id(int kind, int row, int he_id);

// The second real of the last visual attribute row of the kind (1 ambient,
// 2 diffuse, 3 specular, 4 emissive colour, 5 shininess, 6 opacity) of the
// entity: 0 with the value, or -1.
int get_visual_attribute_real(GCO_block_struct* block, int id, double* value, int kind);

// The trace line of a created kernel entity.
void log_ps_created_entity(int gco_id, int he_id, int tag, int fault, const char* kind);

// The kernel's colour and translucency definitions, looked up for a body.
struct Ps_system_attributes {
  int colour = 0;
  int translucency = 0;
};
Ps_system_attributes find_ps_system_attributes();

// The builders whose attachment rules differ.
enum class Ps_builder { solid, open_solid };

// Attaches to the kernel entity made from the GCO slot what its builder
// attaches: on faces colour, translucency and the identity (valued by
// unique_he_id when row is 0 or more, stored back into the slot's he_id),
// on edges the identity, on vertices (solid builder only) the identity and
// the JT property.  A failed attachment is reported and passed over.
void attach_ps_face_attributes(GCO_block_struct* block, int face, int tag, int row, Ps_builder builder,
                               const Ps_system_attributes& system);
void attach_ps_edge_attributes(GCO_block_struct* block, int edge, int tag, int row, Ps_builder builder);
void attach_ps_vertex_attributes(GCO_block_struct* block, int vertex, int tag, Ps_builder builder);
