#pragma once
// A face that could not be made as a sheet carried over in a looser form.
// In the programs that write NX: a kernel assembly of the face's surface
// as a sheet body and each of its edges as a wire body of its own.  In the
// GCO to Parasolid programs: one sheet body made from the face's own
// topology, its 3D edge curves and vertex points attached as they are.
//
// Kernel lengths are model lengths divided by the run's kernel scale.

#include "gco/model/gco_block.h"

// The face in slot `face` carried over: 0 with the assembly's tag (NX:
// every failure but that of the assembly is reported, sets the run's error
// flag and is passed over) or the sheet body's tag; -1 otherwise (the
// GCO to Parasolid form: *tag 0, after the first failure).  A face of
// negative dirn has its surface reversed while the kernel surface is made
// and turned back before the return.
int create_face_surface_and_wires_ps(GCO_block_struct* block, int face, int* tag);

// Whether the running program writes NX (the assembly form).
bool ps_program_writes_nx();
