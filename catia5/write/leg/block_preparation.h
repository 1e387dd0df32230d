#pragma once
// The changes the write entry makes to a block before it is written, so
// that CATIA V5 can take it.
#include "catia5/options/write_args.h"
#include "gco/model/gco_block.h"

// Free surfaces and the surface members of details as one-face open solids
// (convert_surface_to_open_solid with the "surface to face" option's mode;
// nothing when it is 0).  With "simplify" set, the NURBS surfaces are
// simplified first (as prepare_block_CATIA5 does, without its listing);
// with "convert_surfs" set, the block's surfaces of revolution and
// tabulated cylinders become parametric surfaces ("Error: Failed to convert
// srev or tcyl surface\n" when one fails) and the face curve lists are to
// be made again (makeface_curvelist 2).  Under debug bit 0x10000 the step
// lines go to the debug channel.  `units`: millimetres per model unit.  The
// number of errors counted.
int convert_surfaces_to_faces_CATIA5(catia5_write_args& options, GCO_block_struct* block, double units);

// The faces "check_face_info" and "check_face2_info" name, dumped
// ("\nDebug: Check face GCO_ID %d\n" and the face's structure at
// "check_face_tol").  The first pass takes every live face for
// check_face_info 0, else face N > 0; the second pass (after the
// preparation) face N >= 0 only (slot 0 is never a face).  A slot that is
// not a live FACE is passed over.
void check_face_info_CATIA5(const catia5_write_args& options, GCO_block_struct* block, bool first_pass);

// A facetted block written as a 3DXML product ("create_cgr" with
// output_product_type "3dxml"): every top-level entity but the DESIGN
// becomes subordinate; each GROUP becomes a DETAIL placed by a new DITTO
// (scale 1, identity, the group's he_id, visibility and tag), and the other
// entities (the facetted solids) the members of one new DETAIL named by the
// output's base name, placed likewise ("Info: Ditto %d Detail %d Solid %d
// %s\n" for each instance).  True when an instance was made (the block is
// then no longer written as one CGR file).
bool make_facetted_product_CATIA5(const catia5_write_args& options, GCO_block_struct* block, const char* output_name);

// Room for what the writers add: with n entities in a allocated slots,
// f = 5 below 1000 entities (else 1), g = 4 below a million slots (else 2)
// and c = 2 with the surface-to-face conversion on (else 1), a block with
// fewer than f g c n slots grows by 2 f c n ("Debug: ..." lines under debug
// bit 1).  When the slots cannot be had the block keeps its own ("Warn:
// Failed to increasing reserved memory by %d bytes\n", the growth in
// slots) and false is returned.
bool reserve_block_slots(const catia5_write_args& options, GCO_block_struct* block);

// "fac_to_fac L F1 F2" with L > 0: the distance report of the two faces
// (face_to_face_distance, L points, 0.0025) and its largest distance on
// standard output, or which of the two is not a face.
void face_to_face_analysis_CATIA5(const catia5_write_args& options, GCO_block_struct* block);

// Every live B-rep and open solid's face count (all shells) as its
// ORIG_FACE_COUNT, before any face is split.
void store_original_face_counts(const catia5_write_args& options, GCO_block_struct* block);

// Every live edge with one face that lists it twice in its loops made a
// seam of that face (two faces, the same one twice).  The number healed.
int heal_seam_edges(GCO_block_struct* block);

// Every live B-rep and open solid healed (fix_solid at the heal_solids
// tolerance t and t / 10), numbered from 1: "Healing Brep|Open Solid ..."
// with "Success" or "Failed" on standard output, "Healing Solid %5d gcoid
// %8d Success|Failed\n" on the info channel.
void heal_solids_CATIA5(const catia5_write_args& options, GCO_block_struct* block);

// The preparation of a block that is not written as one CGR file, in this
// order: the reservation, the surface-to-face conversion, the face-to-face
// analysis, the original face counts, with "heal_solids" the seams and the
// solids healed, the face fix-up (unless debug bit 0x4000), "convert_surfs
// 1" the surface fix-up (makeface_curvelist 2 from then on), "simplify" the
// simplification at simplify_tol / units, "convert_surfs 2" the surface
// fix-up, after either of these the fix-up again, then the second face
// checks.  Each step logs its failure and the next one runs; the bad faces
// and solids the fix-up finds are told in one warning ("Warn: the face
// fix-up found %d bad faces or solids\n"), the writers name what they
// cannot write.  The number of errors counted (the surface conversions').
int prepare_block_CATIA5(catia5_write_args& options, GCO_block_struct* block, double units);

// The number of sub-products of the block: with assy_product N naming a
// DETAIL, its member count; otherwise every top-level DITTO, except one
// whose DETAIL carries attribute code 21002 (an external part reference)
// without code 21003 when the block was not read from CATIA V5.  `solids`
// receives the number of B-rep and open solids.
int count_sub_products(const catia5_write_args& options, const GCO_block_struct* block, int* solids);

// Part per solid: every top-level B-rep or open solid becomes the only
// member of a new DETAIL placed by a new top-level DITTO (scale 1,
// identity), named by the solid's tag, else the output's base name, "_"
// and the solid's he_id ("Info: Ditto %d Detail %d Solid %d %s\n").  A
// DETAIL holding several such solids gives each a DETAIL of its own too,
// placed by a new DITTO that takes the solid's place among its members,
// named by the DETAIL's tag (else as above).  The number of top-level
// solids made sub-products; the block is listed after.
int make_part_per_solid(GCO_block_struct* block, const char* output_name);

// Whether the slot's attributes hold an item of that code.
bool has_attribute_code(const GCO_block_struct* block, int id, int code);
