#pragma once
// The leaders of an NX drafting aid in the dim2 being built: the NX leader
// lines of its label or GD&T symbol information with the dot at a
// two-leader label's end, the terminator symbols of its arrows attached to
// the leader line they end, leaders cut where they run through a datum
// feature's frame, the basic leader of a drafting aid that has none, and
// the extents box of a dim2 measured from its render-text strokes.
//
// The preference arrays are the object's drafting preferences (100
// integers, 70 reals).  Used: integer 34 (1 allows the leader dot), 48
// (font of basic leaders), 53 to 55 (colour number, font and width of NX
// leader lines).

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_types.h"

struct Pmi_reorientation;

// One leader line (role 2, form 0) from point 2s to point 2s + 1 of the
// list's points (x, y of each; three values a point), in the colour of
// integer 53, font integer 54, density integer 55.  0, or -1 without
// memory or preferences.
int add_dim2_leader_segment(DIMENSION2* dim2, const double* points, int segment, const int* mpi);

// The dot (role 2, an arc of radius a third of the first sub-text's height,
// in its colour) where the two leader lines of a two-leader label meet:
// the later line's start when it lies within 0.001 of the earlier one's
// start or end, else its end.  0, or -1 without a first sub-text, unless
// exactly two leaders are counted, or without memory.
int add_leader_end_dot(DIMENSION2* dim2);

// The terminator symbol of an NX arrow (its terminator type and filled
// flag, its point, angle in radians and size) on the leader line, from
// graphics index `first` on, whose end lies nearest the point: among the
// lines along the arrow's angle (within 0.01) first, then among all, and
// only within 0.1 divided by the run's millimetres per unit.  0, or -1 for
// a terminator type without symbol, no line near enough, a line that has
// its symbol already ("INFO : Symbol already attached to leader %d\n") or
// no memory.
int attach_leader_symbol(DIMENSION2* dim2, int first, const double point[2], int nx_type, int filled, double angle,
                         double size);

// The NX leaders of a label or GD&T symbol information into the dim2: for
// each leader of 1 to 6 segment lists and attach type 0 to 6 its segments
// (with the leader dot of a lone two-list leader under integer 34), then,
// unless own_arrows is set, every arrow offered to attach_leader_symbol
// from graphics index first_graphic on.  With an active reorientation the
// symbols added for each leader, and at the end the leader lines added,
// are taken into the view.  0, or -1 for a missing argument.
int add_nx_leaders(DIMENSION2* dim2, const UF_DRF_label_info_t* info, int first_graphic, int own_arrows,
                   const int* mpi, const Pmi_reorientation* reorientation);

// Under the keyword check_leaders, for a datum feature (dim_type 11) with
// graphics and its extents box (eight values: corners bottom-left,
// bottom-right, top-left, top-right): every vertical leader line that
// crosses the box's bottom or top edge (each moved 0.01 into the box), and
// every horizontal one that crosses its left or right edge, collapses to
// its end point ("INFO : Overlapping leader with datum frame - deleted\n").
// The number of lines collapsed; 0 with nothing to do.
int check_datum_frame_leaders(DIMENSION2* dim2, const double extents[8]);

// Whether a drafting aid of the subtype may be given a basic leader (not
// centrelines, patterns, points or bolt circles).
bool drafting_aid_takes_basic_leader(int subtype);

// A basic leader from the associated point (taken into the frame of the
// first text) to the side of the extents box (side 1 left, else right),
// with a stub of the stub length (a roughness symbol's from its
// characters) and an arrow at the point (size below 0: half the first
// sub-text's height; none below 1e-6).  The slot of the block then holds
// the dim2 as its record (unless it holds another record).  0, or -1
// without a first sub-text or memory.
int create_basic_leader_using_extents(DIMENSION2* dim2, const double point[3], double stub, double arrow_size,
                                      int font, int side, const double extents[8], GCO_block_struct* block,
                                      int* slot);
// The same to the first text's origin when no extents are known.
int create_basic_leader(DIMENSION2* dim2, const double point[3], double stub, double arrow_size, int font,
                        GCO_block_struct* block, int* slot);

// The box of the annotation's text (get_ann_text_box) as the slot's
// dim-extents attribute: 0, or -1 for a slot whose record is no dim2 with
// texts or whose text has no box, else the attribute's result.
int put_dim2_text_extents(tag_t tag, GCO_block_struct* block, int slot);

// The basic-leader step of a drafting aid that is alive and no weld: the
// point of its first association record (after dr_ug_dim2_associativity,
// unless that left the datum count negative) when the dim2 counts no
// leaders; the extents from the reorientation (when active), else from the
// text box (put_dim2_text_extents), else `text_box` when given (null:
// unknown), a balloon taking the box of its last render-text circle; then
// create_basic_leader_using_extents or, without extents,
// create_basic_leader, unless the subtype takes none.  The preferences
// give the side (integer 1), the font (integer 48) and the stub (real 9).
// 0 when a leader was made, 1 when none was due, -1 on failure.
int dr_ug_dim2_basic_leader(tag_t tag, int subtype, DIMENSION2* dim2, GCO_block_struct* block, int* slot,
                            const int* mpi, const double* mpr, double arrow_size, const double* text_box,
                            const Pmi_reorientation* reorientation);

// The extents of the slot's dim2 from its render-text lines (role 12,
// form 0), stored as its dim-extents attribute: the attribute's result;
// -1 for a slot without a dim2 with texts, without graphics ("ERROR: no
// dim2 graphics - can't calc sim_extents\n") or without render-text
// lines (nothing stored).
int calc_dim2_sim_extents(GCO_block_struct* block, int slot);
