#pragma once
// The representation trees of CATIA V5 visualisation data (a CGR file's
// tree) read into GCO facetted solids: the walk composes the placement
// matrices of the bags and passes colours down; every surfacic
// representation becomes one FCETSOL of all its faces, every custom
// representation (a list of graphic primitives) its faces, lines and
// markers as the scan-data option asks.  Entities are only appended to the
// block.  A leaf (a representation without children, such as the first
// level of a level-of-detail representation) gives its first curved pipe,
// else its first cylinder, as one FCETSOL.  With bit value 1 of "debug"
// the walk prints every representation it visits (rep_tree_dump.h).
//
// Colours are packed red * 65536 + green * 256 + blue; CGR_NO_COLOUR
// stands for none.

#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class CAT3DCurvedPipeGP;
class CAT3DCustomRep;
class CAT3DCylinderGP;
class CAT3DRep;
class CAT4x4Matrix;
class CATISpecObject;
class CATSurfacicRep;

constexpr unsigned int CGR_NO_COLOUR = 0xff000000u;

// Reads the CGR file at `path` (its tree placed by its top bag's matrix,
// in the representations' own colours) into facetted solids, polylines
// and points appended to the block: the tree's result (as
// rd_cgr_rep_tree_CATIA5's), or 1 for a file that is missing or cannot be
// read, which is named on the error channel and sets *no_data.
int rd_cgr_CATIA5(std::FILE* progress, catia5_read_args& args, const char* path, GCO_block_struct* block,
                  int* no_data);

// Reads the visualisation of a feature (the representation CATIA V5 shows
// for it) into facetted solids, polylines and points appended to the block,
// their names starting with the feature's alias, in `colour`
// (CGR_NO_COLOUR: the representation's own).  A feature without a
// representation reads nothing.  `result` is handed down untouched.
void VXC_RD_entity_as_cgr_CATIA5(std::FILE* progress, catia5_read_args& args, int reservation, unsigned int colour,
                                 CATISpecObject* object, GCO_block_struct* block, int* result);

// Reads the representation `rep` at `depth`, the `child`-th of its
// parent, placed by `matrix` (may be null) in the tree's top, in `colour`;
// `name` starts the names of the entities made.  The result: that of the
// last reader or nested walk called (1 when it made a pipe or cylinder
// solid, else 0).  `result` is handed down untouched.
int rd_cgr_rep_tree_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DRep* rep, int depth, int child,
                           const CAT4x4Matrix* matrix, int reservation, unsigned int colour, CATUnicodeString name,
                           GCO_block_struct* block, int* result);

// One surfacic representation as one FCETSOL (its faces' triangles, strips
// and fans as triangles, oriented by their normals), named name + "_D_" +
// depth + "_" + child + "_" + its face count, coloured by its most
// frequent face colour (the walk's colour, when it passed one).  0.
int rd_cgr_surfacic_rep_CATIA5(std::FILE* progress, catia5_read_args& args, CATSurfacicRep* rep, int depth,
                               int child, const CAT4x4Matrix* matrix, int reservation, unsigned int colour,
                               CATUnicodeString name, GCO_block_struct* block, int* result);

// One custom representation: each face primitive (with the reservation
// flag, or scan-data bit 1) one FCETSOL in the primitive's own colour,
// named (alias, else "Reservation" or "ScanMesh") + "_D_" + depth + "_" +
// child + "_" + its index, with CGR_FLAG under ZRM_FSOL_TYPE; without the
// flag, each line primitive (bit 2) STRING polylines or segments named
// the alias or "ScanLine", each marker primitive (bit 4) POINTs named the
// alias or "ScanPoint" with their symbol; lines and points placed by
// `matrix` as the faces are.  Every primitive is printed first.  A CATIA
// error ends the list ("Warn: Getting entity attributes : %s\n"), keeping
// what was made.  0.
int rd_cgr_custom_rep_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCustomRep* rep, int depth, int child,
                             const CAT4x4Matrix* matrix, int reservation, unsigned int colour, CATUnicodeString name,
                             GCO_block_struct* block, int* result);

// A curved pipe or a cylinder found in a leaf as one FCETSOL of its strips
// split into triangles (oriented by the mean of their vertices' normals),
// placed by `matrix`, in `colour` as handed down (CGR_NO_COLOUR stays so),
// named name + "_D_" + depth + "_" + child + "_1" (the primitive is one
// face).  1 when the solid was made, else 0 (a CATIA error: "Warn:
// Getting entity attributes : %s\n").
int rd_cgr_curved_pipe_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCurvedPipeGP* pipe, int depth,
                              int child, const CAT4x4Matrix* matrix, int reservation, unsigned int colour,
                              CATUnicodeString name, GCO_block_struct* block, int* result);
int rd_cgr_cylinder_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCylinderGP* cylinder, int depth,
                           int child, const CAT4x4Matrix* matrix, int reservation, unsigned int colour,
                           CATUnicodeString name, GCO_block_struct* block, int* result);
