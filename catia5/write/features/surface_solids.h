#pragma once
// Solids of a surface: a close primitive (PRIMSOL type 11) closes its
// surface into a volume, an offset primitive (type 12) thickens it between
// its two offsets.  The surface is written first into the geometric set
// (points, curves and surfaces through the wireframe writer, a FACE
// through the face writer, an OPENSOL through the open B-rep writer), then
// the feature made where the body's sequence stood before it; once the
// feature is computed the surface is hidden.
//
// A surface of another type writes "Warn: Unprocessed entity for closed
// surface gco id %d type %s\n" (or "... for offset surface ...") and
// makes nothing: the status word 1, the solid failed.  So does a surface
// that cannot be written ("Error: While processing entity gco id %d type
// %s : %s\n" for a CATError; under "debug" bit 1 the slot's dump), and a
// feature whose update fails: "Error: While updating : %s\n" (the close
// deactivated), "Error: While updating offset surface instance : %s\n".
// A primitive naming the DESIGN writes nothing and says nothing (status 1).
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class catia5_write_args;
struct Primitive_solid_targets;

// Whether an entity of the type is written as a close or offset surface.
bool surface_solid_writes(int entity_type);

void wr_offset_closed_surface_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                                     GCO_block_struct* block, const Primitive_solid_targets& targets,
                                     CATISpecObject_var& current, int& status);
// The thick surface: its first offset times the unit factor, its second
// the negative of the second's.
void wr_offset_surface_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                              GCO_block_struct* block, const Primitive_solid_targets& targets,
                              CATISpecObject_var& current, int& status);
