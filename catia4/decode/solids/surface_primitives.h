#pragma once
// History nodes of CATIA V4 solids that make a solid of a surface-like
// element of the model: the offset node (history type 51) thickens a
// surface, face or skin between two distances, the close node (type 53)
// closes one into a solid.  The element is read into the block, its
// free-form surfaces tidied (poles snapped, and regenerated under
// "prim_surf"), placed by traspa and then trasfc, and a PRIMSOL of type 12
// (offset) or 11 (close) is appended on it; the node's gco id is the
// PRIMSOL's slot.  Entities made before a failure stay in their slots.
#include <vector>

#include "gco/model/gco_block.h"

// The offset node: the element it points at, the negated first offset
// (words 8-9) and the second offset (words 10-11) as native reals, and the
// grid counts of word 6 (its two signed 16-bit halves).  Error 0, the walk's code
// (1991, 1992, 1999), or 1992 for a node record too short for the offsets.
void read_offset_node(int model, int solid, int node, int& element, double& offset1, double& offset2, int& nu,
                      int& nv, int& error);

// Reader of history type 51.  Error 0; the lookup's code ("Error: reading
// offset data - solid %d\n"); the entity information's code ("Offset
// surface processing read error %d\n"); or -1 for a base that is not a
// surface, face or skin, cannot be read or cannot be placed.  The PRIMSOL
// names the surface, or the first face of the face's or skin's solid; under
// a mirroring trasfc both offsets change sign, and they are ordered so that
// the first is the smaller.
void read_offset_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                           std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& error);

// Reader of history type 53: the node looked up, then read_close_base.
// volume_flag is set to 0.  Error 0; the lookup's code ("ERROR  : reading
// close data - solid %d\n"); or that of read_close_base.
void read_close_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& volume_flag,
                          int& error);

// The close primitive on the element `element` with the grid counts nu and
// nv.  The PRIMSOL names the surface (which takes the element's TAG and
// COLOUR), or the solid of the face or skin.  Error 0; the entity
// information's code ("ERROR  : Close surface processing read error
// %d\n"); -19 for an element that is not a surface, face or skin (with
// "ERROR: Close of CATIA entity type %d not supported\n"); -15 for a face
// that cannot be read; -1 for a surface that cannot be read, a skin that
// reads to no solid with a face (with "Offset of CATIA skin entity not
// supported\n", the offset reader's line, and the contact line on the
// information channel) or a failed placing.
void read_close_base(int model, int solid, int element, int nu, int nv, const double trasfc[12],
                     const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                     int& error);
