#pragma once
// Steps shared by the history nodes of CATIA V4 solids that stand on
// another element of the model (volume, polyhedral surface, planar face,
// offset, close and project nodes): the grid counts of the node record, the
// element read into the block, its faces, its free-form surfaces tidied and
// the whole placed by the node's two transforms.
#include <vector>

#include "catia4/file/entity_info.h"
#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

struct BREPSOL;

// The two grid counts of node record word 6 (its first and second signed
// 16-bit half); 0 each when the record is too short to hold the word.
void node_grid_counts(const std::vector<unsigned char>& record, int& nu, int& nv);

// The entity information of the element a node points at.  True, with
// error -1 (what fails after this is -1 unless said otherwise); false, with
// the information's code in error and `read_error` (a format taking that
// code) on the error channel, when it cannot be had.
bool pointed_element_info(int model, int element, const char* read_error, Catia4_entity_info& info, int& error);

// A plane or surface element read into slot ngco (advanced) with the usage
// given, its element table entry and he_id set; `slot` is that slot.  0;
// -1 when its data cannot be read or no slot can be made; -2 when its
// entity cannot be made.  Nothing is advanced on a failure.
int read_surface_element(int model, int element, const Catia4_entity_info& info, char usage,
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& slot);

// The face element read as an open solid of one face at slot ngco on
// (advanced); false when it cannot be read.
bool read_face_element(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& ngco);

// The skin element read as a B-rep solid at slot ngco on (advanced) and
// given usage 'g'.  False, with `refusal` and "Contact Vantrel Solutions
// for information\n" on the information channel, when no solid with a
// face could be made of it (an offset skin reads without faces).
bool read_skin_element(int model, int element, const Catia4_entity_info& info, const char* refusal,
                       std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco);

// The BREPSOL or OPENSOL of slot s, or null.
const BREPSOL* solid_at(const GCO_block_struct& block, int s);

// The faces of the solid in slot s, shell after shell; empty for a slot
// that holds no solid.
std::vector<int> faces_of(const GCO_block_struct& block, int s);

// The first face of the solid in slot s: its id, or 0 when it has none or
// that id names no FACE.
int first_face(const GCO_block_struct& block, int s);

// The surface of the FACE in slot f, or 0 when f holds no face.
int face_surface(const GCO_block_struct& block, int f);

// The free-form surface (PSURFACE) of slot `slot` tidied: its pole noise
// snapped away (0.0001) and, under "prim_surf", the surface regenerated
// through a grid of nu x nv cells (a surface that cannot be regenerated
// stays as snapped).  `line`, when given, announces it on the information
// channel with the slot.  Slots of other types are left alone, unannounced.
void tidy_surface(GCO_block_struct& block, int slot, int nu, int nv, const char* line);

// A node's placements as transforms: traspa, the parent's, applied first,
// and trasfc, the primitive's (native reals, by columns).
void node_transforms(const double trasfc[12], const double traspa[12], Gco_transform& parent,
                     Gco_transform& primitive);

// The B-rep solid of slot s placed as a whole (transform_brep_solid: every
// entity it uses moved once, also one an earlier read made) by traspa and
// then trasfc.  0 or -1.
int place_solid(GCO_block_struct& block, int s, const double trasfc[12], const double traspa[12]);

// The surface of slot s placed by traspa and then trasfc, by its type's own
// transform.  0 or -1.
int place_surface(GCO_block_struct& block, int s, const double trasfc[12], const double traspa[12]);
