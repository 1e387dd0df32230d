#pragma once
// Model-realm assorted-parts dimensions: a PMI DIMENSION2 that is not made
// associatively becomes an assorted-parts dimension (an assorted-parts
// drafting aid when it has no appearance) in the plane of its first text,
// its circular conics and straight pcurves projected into that plane and
// its facetted-solid graphics expanded into lines beforehand.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// 0 with the tag, or -1 (reported, the run's error status set).
int create_3d_non_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag);
// The dimension and drafting-aid text colour preferences from the colours
// of the dimension's texts, frames and graphics.
void set_assortpart_colours_ug(HEntity_definition* slots, int index);
// The visible facetted-solid graphics replaced by line graphics of their
// facets' edges (type 12 between consecutive vertices, 11 for the closing
// edge), invisible graphics dropped.  0; -1 for a dimension without text,
// left unchanged.
int expand_fsol_dim_graphics(HEntity_definition* slots, int count, int index);
// The model-realm arrow of a visible termination symbol: its NX arrowhead
// (-1 for one drawn as graphics) and its position and direction (radians);
// a triangle turned round with its tip moved back by its length.
int model_arrow_of(const Gco_dim2_term_symbol* symbol, double out[3]);
// The NX attributes of the entity's annotation names and its datums'
// step-entity names and kinds.
void assign_annotation_attributes_ug(HEntity_definition* slots, int count, int index, tag_t tag);
// The recorded PMI polyline attributes (codes 201002021 to 201002023)
// copied onto the object: the number assigned, -1 when value storage
// cannot be had.
int assign_pmi_attributes_ug(HEntity_definition* slots, int count, int index, tag_t tag);
