#pragma once
// History nodes of CATIA V4 solids that stand for another element of the
// model: the volume node, whose B-rep solid is read, placed and wrapped in
// a PRIMSOL of type 14; the polyhedral surface and planar face nodes, whose
// surface, plane or one-face open solid is read and placed and stands for
// the node itself.
#include <vector>

#include "gco/model/gco_block.h"

// The node record of a node that points at another element (as volume,
// planar face, offset and close nodes do) and that element: word 10 of the
// Index entry whose segment holds the record names the element's entry,
// whose Data position gives `element`.  0, the node record walk's code
// (1991, 1992, 1999), 1992 no word 10, or 1999 no Data position.
int read_node_target(int node, std::vector<unsigned char>& record, int& element);

// The element a volume or planar face node points at (word 10 of the Index
// entry whose segment holds the node record, that entry's Data position):
// its Data pointer in `element`.  Error 0, the node record walk's code
// (1991, 1992, 1999), 1992 no word 10, 1999 no Data position, or 3032 when
// the element is not a plane, a face or a volume.
void read_volume_node(int model, int solid, int node, int& element, int& error);

// The element a polyhedral surface or close node points at (as above, of
// any type) and the two grid counts of node record word 6 (its first and
// second signed 16-bit half).  Error 0, the walk's code, 1992 no word 10 or a
// record too short for word 6, 1999 no Data position.
void read_split_surface_node(int model, int solid, int node, int& element, int& nu, int& nv, int& error);

// The volume element read by RD_volume_CATIA at slot `ngco` on (advanced),
// its solid given usage 'g' and, with `transform_flag` 1, placed by traspa
// and then trasfc (native reals, by columns) as a whole solid
// (transform_brep_solid: every entity it uses, also one an earlier read
// made, moved once); then a PRIMSOL of type 14 on it (he_id the solid id,
// the volume's layer).  Error 0, or -1 when the
// volume cannot be read or placed; what was made stays in its slots.
void create_volume_primitive(int model, int solid, int volume, const double trasfc[12], const double traspa[12],
                             int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                             int& error);

// A polyhedral surface node (history type 49): the surface or face element
// the node points at read at slot `ngco` on (advanced; a surface with usage
// 'n', its element table entry and he_id set) and placed by traspa and then
// trasfc; under a mirroring trasfc the surface is reversed, or the first
// face of the open solid turned over.  `node_gco_id` is the surface's slot
// or the OPENSOL's.  Error 0; the lookup's code ("Error: reading split
// surface data - solid %d\n"); the entity information's code ("Split
// surface processing read error %d\n"); -15 for a face that cannot be read
// (" Error - polyhedral face - read face failure\n"); -1 for an element
// that is neither a surface nor a face ("Split surface processing type
// error\n"), a surface that cannot be read, or a failed placing.  What was
// made stays in its slots.
void read_split_surface_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                  std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& node_gco_id,
                                  int& error);

// A planar face node (history type 50): the plane or face element the node
// points at read at slot `ngco` on (advanced) and placed by traspa and then
// trasfc; under a mirroring trasfc a plane is turned over, and so is the
// face of a one-face open solid.  `node_gco_id` is the PLANE's slot, or the
// slot of the OPENSOL of one face.  Error 0;
// the lookup's code (logged "Error: reading plane approximation data -
// solid %d\n"); the entity information's code; or -1 for an element that
// is neither a plane nor a face ("Plane approximation processing type
// error\n"), a face that cannot be read, or a failed read or placing.
void read_planar_face_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& node_gco_id,
                                int& error);
