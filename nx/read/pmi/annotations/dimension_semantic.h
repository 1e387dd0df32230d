#pragma once
// NX dimensions (object type 26) read by what they mean: a DIMENSION2 with
// the dimension's type and subtype, its appearance (standard, dual display,
// the value formats of the first and the dual value), its value and
// tolerances, and its lines, arcs, texts and arrows as NX's annotation data
// gives them.  Also the table of GCO types of NX dimension subtypes that
// the rendered reader shares.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_types.h"

// The GCO dimension type and semantic subtype of an NX dimension subtype
// (1 to 20): false for 19 and any value outside 1 to 20, which have none.
bool dim_type_of_nx_subtype(int nx_subtype, int* dim_type, int* sub_type);

// Reads the dimension of tag into the record of slots[*index] (the index
// is not advanced; the caller completes the slot).  0, or NX's status of
// UF_DRF_ask_dim_info (no entity, the run's error flag set).  A subtype
// outside the table gives type and subtype -1, an error line and the error
// flag; the entity is still made.
int RD_dimension_semantic_UG(tag_t tag, HEntity_definition* slots, const int* index);

// The appearance from the object's drafting preferences: ANSI, brackets
// round the dual value placed by integer preference 19 (1 below, 2 after,
// 3 above, 4 before; 5 no dual display; any other value as 5 with a
// warning), the first and dual value formats (allocated when absent).  The
// integer preferences are kept for get_dim2_value_format.  0.
int get_dim2_appearance(tag_t tag, Gco_dim2_appearance* appearance);

// The value format of the first (which 1) or the dual value (2) from the
// integer preferences get_dim2_appearance last asked: display form,
// precisions, angular format, decimal separator, trailing zeros, tolerance
// kind and place, and units ("MM" or "IN").  Unexpected values are
// replaced, each with a line on the warning channel.
void get_dim2_value_format(int which, Gco_dim2_value* value);

// The dimension information listed on the debug channel.
void list_dim_info(const UF_DRF_dim_info_t* info);
