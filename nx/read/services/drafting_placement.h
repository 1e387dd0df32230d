#pragma once
// What every reader of an NX object asks first: whether the object is shown
// and in which layer, colour, font and width (check_entity_displayable),
// and the packed RGB value of an NX colour number (dr_ug_colour); where a
// drafting object sits (its placement) and the walk over its annotation
// data.

#include "platform/nxopen/api/uf_types.h"

// Type and subtype of the object; for an object NX does not display, every
// other output 0 ("INFO : Component %d is blanked\n" for a component).
// Otherwise layer, shown (1 unless blanked), colour, font and line width;
// an unblanked object on a layer outside 1 to 256, or not alive, is not
// shown.  A component in either default colour of the session has colour 0.
void check_entity_displayable(tag_t tag, int* type, int* subtype, int* layer, int* shown, int* colour,
                              int* font, int* width);

// red x 65536 + green x 256 + blue, each of NX's components (0 to 1) times
// 255 truncated; -1 with "Error %d Asking Colour %d - %s\n" when NX cannot
// give the colour.
int dr_ug_colour(int colour);

struct DIMENSION2;

// The placement of a drafting object: its origin taken into the frame of
// its orientation matrix (nine values, rows X, Y and the normal; the
// identity when NX gives none).  An occurrence whose origin NX cannot give
// takes the translation of its transform plus the origin of its
// prototype's first text.  Failures are reported and leave (0, 0, 0) or
// the identity.
void ask_dim2_placement(tag_t tag, double origin[3], double matrix[9]);

// The annotation text reader and the maker of placement texts that the
// placement and the walk below hand their texts to (set by the text
// reader's own floor, above this one; see install_annotation_text_reader).
using Dim2_text_reader = int (*)(DIMENSION2* dim2, int kind, tag_t tag, const int ann_data[10], int nlines,
                                 int form, const double origin[3], double* value);
using Dim2_params_text_maker = int (*)(DIMENSION2* dim2, const double point[3], tag_t tag);
void set_dim2_text_readers(Dim2_text_reader reader, Dim2_params_text_maker params_maker);

// The segment readers that the walk below hands its line, arc and arrow
// items to (set by their own floor, above this one; see
// install_annotation_segment_readers): a line item (its data block, form,
// segment count and the object's integer preferences), an arc item (data
// block, segment count, the item's origin as centre and its radius) and an
// arrow item (its form as arrow type, its origin and angle, both
// preference arrays).
using Dim2_line_reader = int (*)(DIMENSION2* dim2, const int ann_data[10], int form, int nsegments,
                                 const int* mpi);
using Dim2_arc_reader = int (*)(DIMENSION2* dim2, const int ann_data[10], int nsegments, const double centre[2],
                                double radius, const int* mpi);
using Dim2_arrow_attacher = int (*)(DIMENSION2* dim2, int arrow_type, const double origin[2], double angle,
                                    const int* mpi, const double* mpr);
void set_dim2_segment_readers(Dim2_line_reader lines, Dim2_arc_reader arcs, Dim2_arrow_attacher arrows);

// The placement text of the dim2 (its first text, origin and orientation
// only) of the object's placement: the placement-text maker's result; -2
// and nothing made while no maker is set.
int dr_ug_dim2_placement(tag_t tag, DIMENSION2* dim2);

// The walk over the object's annotation data (UF_DRF_ask_ann_data with the
// search mask: lines, arcs, texts, arrows): kind 2 on the 3D path, kind 1
// on it when the object's origin lies off the drawing plane (|z| above
// 1e-5), else the drawing path.  *value is set to 0 and takes the value
// of a dimension's value text.  Under rddim_diags every item is listed.
// Text items go to the text reader (their origin at the plane's depth when
// the object's origin is known); line, arc and arrow items to the segment
// readers (with the preference arrays; none while no reader is set or the
// arrays are missing).
void dr_ug_dim2_ann_data(tag_t tag, int kind, DIMENSION2* dim2, const int search_mask[4], const int* mpi,
                         const double* mpr, double* value);
