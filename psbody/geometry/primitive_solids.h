#pragma once
// Close, projection and offset primitives (PRIMSOL types 11, 13 and 12) as
// kernel solid bodies, each through a GCO B-rep of its own handed to the
// body builder (primitive_body.h); an offset of a tabulated cylinder or a
// surface of revolution is first tried as the kernel's sweep of its
// profile (swept_solids.h).  The temporary B-rep block is freed before
// the entry returns.

#include "gco/model/gco_block.h"

// The close primitive in slot `primitive`: a BREPSOL it names goes to the
// body builder as it is; a PSURFACE has its collapsed boundary spans
// spread ("Degenerate surface fixed for close solid\n" on the write
// channel, or "Error in processing degenerate surface for close solid\n"
// on the error channel, the build going on) and its closed B-rep made.  The
// body builder's result; -1 when the named entity is neither, or its B-rep
// cannot be built.
int create_close_solid(GCO_block_struct* block, int primitive, int* body);

// The projection primitive in slot `primitive`: its B-rep made, prepared
// for the kernel (a failed preparation is not fatal) and built.  The body
// builder's result; -1 when the B-rep cannot be built (the kernel is then
// not called).
int create_project_solid(GCO_block_struct* block, int primitive, int* body);

// The offset primitive in slot `primitive`: the kernel sweep of its
// profile when its psurface is a tabulated cylinder or a surface of
// revolution, else its offset B-rep (short edges and thin faces cleaned out
// where a psurface base is degenerate) built by the body builder; a face
// base whose body fails is built once more at a 20 times larger tolerance
// ("Offset face solid creation - retry with relaxed tolerance\n" on the
// information channel).  0; -1 when no offset B-rep could be built,
// otherwise the body builder's result.
int create_offset_face_solid(GCO_block_struct* block, int primitive, int* body);
