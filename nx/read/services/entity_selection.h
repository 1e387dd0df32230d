#pragma once
// The entity-selection test of the NX read: entity-mask classes, the
// layer mask and the shown state of an object; and the layer mask taken
// from the display part.

#include "platform/nxopen/api/uf_types.h"

// 1 read, 0 skip, or the mask value that decides.  An object not shown is
// skipped unless hidden objects are read (the NOSHOW mask flag or
// read_blank) or it is a GD&T object (251).  The class of its NX type
// decides next (a flag other than 1 is returned); types 10, 63, 139, 158,
// 164, 197, 202 and 251 have no class; any other type is skipped.  A body
// (70) with the solids class off and the faces class on is accepted as
// faces: *type becomes 201.  Last the layer: for layers 1 to 1024 the
// layer mask entry (2 taken as 1), outside them 1.
int check_ent_mask_ug(tag_t tag, int* type, int layer, int shown);
// Layers 1 to 256 of the layer mask from the display part: 1 for a work,
// selectable or visible-only layer, else 0.
void set_part_layer_mask();
