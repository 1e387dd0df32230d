#pragma once
// The entity listing of a GCO block: one table of counts per entity
// category on the screen and in the progress file (fixed columns, or
// vx_list elements in the XML form), optionally an HTML data report, and the
// per-solid breakdowns.  The same pass applies the entity colour override
// and gathers the surface-check points of faces.
//
// The table from "  List of gco entities :-" to its closing rule is read
// back by parent programs from a child's progress file: its layout is an
// interface.

#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

// Number of PSURFACE, TCYLINDER, SREVOLUTION, RSURFACE, BREPSOL, OPENSOL,
// FCETSOL (not those owned by a PMI annotation), PRIMSOL, CSGSOL,
// CYLINDER, CONE, SPHERE, TORUS and FCETSOL2 slots of the last listing.
// The NX writer reads it: non-zero means the part holds 3D data.
extern int surface_solid_count;

// The HTML data report: written by each listing when set (only the GCO to
// 3D PDF program sets it).  Empty by default.
extern std::string html_data_report_file;

// One entry of a breakdown list: the entity type and the slot index.
using Listed_solid = std::pair<int, int>;

// Lists the block.  A negative count means the read leg failed: the table
// is still written from what the block holds, with "  Error in reading
// model\n".  When every row is zero and the count is not negative the count
// becomes 0 ("No entities found").  After the table, with "analyse", the
// model analysis report of the block's solids (write_model_analysis, which
// may split the edges of sphere-like faces at their poles and so grow the
// block); with the simplify keywords, the face and edge simplification and,
// when it changed anything, the listing again.
void list_gco_entities(GCO_block_struct& block, int& count);

// The breakdown of BREPSOL or OPENSOL entities (type 26 or 27) of the
// list, in list order, at a listing level of 1 or more; vertex_count and
// edge_count are the block's numbers of VERTEX and EDGE slots.  Ids read
// from the records (faces, surfaces, edges, curves, vertices) outside the
// block or of the wrong type are left out.
void list_brep_solids(HEntity_definition* slots, int count, const std::vector<Listed_solid>& list,
                      int type, int level, int vertex_count, int edge_count);

// The breakdowns of facetted solids (type 28 or 47), primitive solids
// (type 29) and CSG solids (type 30).
void list_fsol_facets(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                      int level, int solid_count);
void list_fsol2_facets(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                       int level, int solid_count);
void list_primitive_solids(HEntity_definition* slots, const std::vector<Listed_solid>& list,
                           int type, int level);
void list_csg_solids(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                     int level);
