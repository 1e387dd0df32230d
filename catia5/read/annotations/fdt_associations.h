#pragma once
// The geometry a 3D annotation tolerances: the chain from the annotation's
// toleranced features (TTRS) down to their reference elements (RGE) and
// the faces, edges and vertices these rest on, each matched to the entity
// the body reader made for it and recorded on the annotation's entity
// ("AT-TYPE", and in model-based mode a datum item); with "read_geometry"
// what the block lacks is read for it.  In model-based mode with
// "move_pmi" the entity then moves into the group or detail that holds all
// its solids.  The same chain without an entity (PMI id -1) reads the
// construction geometry of annotation sets.
//
// The steps alternate with the wrappers of fdt_association_wrappers.h:
// the associations step hands each TTRS of its list to the analysis
// wrapper, the TTRS step each component to the i-th TTRS wrapper (a TTRS)
// or the RGE wrapper (an RGE), the RGE step matches the cells.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

class catia5_read_args;
class CATCell;
class CATGeoFactory;
class VXC_Catia5_groups;

// The display attributes an association gives what it makes: show flag,
// layer, colour (red × 65536 + green × 256 + blue), opacity (256 none).
struct Fdt_display {
  int show = -1;
  unsigned int layer = 0xffffffffu;
  int colour = -1;
  unsigned int opacity = 256;
};

// The counters the chain keeps (no reader needs them).
enum Fdt_association_counter : int {
  fdt_composite_ttrs = 0,
  fdt_rge_ttrs = 1,
  fdt_rges = 2,
  fdt_faces = 3,
  fdt_edges = 4,
  fdt_vertices = 5,
};

// What travels down the chain unchanged: the PMI entity (-1 for
// construction geometry), the cell switches (vertices, edges, faces), the
// document level (1 part, 2 product: the surface reader's mode), the
// part's geometry factory, the groups made for the document and the
// document's first gco id; the counters, and the TTRSs being analysed on
// the way down (their document and tag), so that a TTRS holding itself is
// not entered again.
struct Fdt_association {
  std::FILE* progress = nullptr;
  catia5_read_args* args = nullptr;
  GCO_block_struct* block = nullptr;
  int pmi_id = -1;
  int switches[3] = {1, 1, 1};
  int level = 1;
  CATGeoFactory* factory = nullptr;
  VXC_Catia5_groups* groups = nullptr;
  int first_id = 0;
  int counters[6] = {0, 0, 0, 0, 0, 0};
  std::vector<std::pair<int, int>> path;
};

// The associations of `count` TTRSs of the list `source` (a
// CATListValCATBaseUnknown_var of CATITTRS), under the name (may be null:
// each TTRS's alias then) and display attributes; then, in model-based
// mode with "move_pmi" and a PMI entity, the move rule.
void VXC_RD_CATIA5_FDT_associations(Fdt_association& chain, unsigned int count, void* source, const char* name,
                                    Fdt_display display);
// One TTRS with its `count` components (a list, positions from 1): TTRSs
// when `composite`, else RGEs.  1 when every component was analysed.
int VXC_RD_CATIA5_FDT_AnalyseTTRS(Fdt_association& chain, const char* name, const Fdt_display& display,
                                  const char* class_text, void* ttrs, int count, void* components, int composite);
// One RGE of the TTRS (a handle) with its cells: each matched, recorded
// and, with "read_geometry", read when missing.  0.
int VXC_RD_CATIA5_FDT_AnalyseRGE(Fdt_association& chain, const char* name, Fdt_display display, void* ttrs,
                                 const std::vector<CATCell>& cells);

// ---------------------------------------------------------------- the matching

// The kinds of slot a persistent tag may find.
enum Fdt_slot_kind : int {
  fdt_vertex_slot = 0,   // VERTEX or POINT
  fdt_edge_slot = 1,     // EDGE
  fdt_face_slot = 2,     // FACE
  fdt_surface_slot = 3,  // a surface entity
};
// The first slot above the DESIGN (slot 0) of the kind whose he_id is the
// tag; -1 for none and for tag 0.
int fdt_cell_slot(const GCO_block_struct* block, unsigned int tag, int kind);

// What the host tells of one cell, and what the matching made of it.
struct Fdt_cell_values {
  int dimension = -1;
  unsigned int tag = 0;
  unsigned int point_tag = 0;    // a vertex's point's own tag (0: none)
  bool has_point = false;
  double point[3] = {0, 0, 0};
  unsigned int surface_tag = 0;  // a face's surface's tag (0: none)
};
struct Fdt_cell_match {
  int slot = -1;            // the entity found, -1 for none
  unsigned int tag = 0;     // the tag the entry names
  std::string entry;        // "VERTEX,%d", "EDGE,%d" or "FACE,%d"; empty: nothing to record
  int faces_on_surface = 0; // faces found on the face's surface
};
// The entity of a cell among those the block holds (a vertex by its own or
// its point's tag, an edge by its tag, a face by its tag or as the one
// face on its surface), as the RGE step records it; `lookups` 0 leaves
// vertices and edges unmatched (model-based mode and "read_geometry" off).
Fdt_cell_match fdt_match_cell(const GCO_block_struct* block, const Fdt_cell_values& cell, bool lookups);

// Whether a face of that box diagonal is too large to read (above
// 100000.0) unless "allow_large_faces": only its surface is read.
bool fdt_face_too_large(double diagonal);
// The surface (gco id) standing alone for such a face: usage 'n', hidden
// with "hide_large_faces", and with "udf_axis" a plane's axis system
// (ESPACE, tagged with the name) made: the ESPACE's gco id, or -1.
int fdt_keep_large_face_surface(Fdt_association& chain, int surface, const char* name);

// The move rule of the PMI entity `pmi_id` over its datum items: the gco
// id of the group or detail it moved into, or -1 (the reason written).
// The datum items are freed in either case.
int fdt_move_pmi(catia5_read_args& args, GCO_block_struct* block, int pmi_id, int first_id);
