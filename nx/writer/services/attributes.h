#pragma once
// GCO attributes written as NX attributes: the part attributes of the
// DESIGN entity or a DETAIL ("write_attrs", "write_attrs_all"), the user
// attributes of every written entity ("write_attrs_all"), the attributes
// filtered by the valid-attribute list and renamed by the attribute map
// (QZD mode), and the two marker attributes VX_BLANKED and VX_PT_ASSOC.
//
// Values become one string where an NX attribute holds one value: reals
// as "%f " each, integers as "%d " each, joined whole (the text is not
// cut).  An entity attribute of several real or integer values is written
// as such a string too (one value keeps its own type).

#include <string>

#include "gco/model/gco_block.h"
#include "runtime/core/search_paths.h"
#include "platform/nxopen/api/uf_types.h"

// The status of the last assignment (0 when none); count the attributes
// written.  gco id 0 names the DESIGN, any other a DETAIL.
int wr_part_attrs(HEntity_definition* slots, int gco_id, tag_t part, int& count);
// 0, or the status of an attribute NX refused (each such one named on
// the error channel: it is not written).
int wr_entity_attrs(HEntity_definition* slots, int gco_id, tag_t& tag);
// QZD mode with the valid-attribute list: the status of the last NX call.
int check_valid_attrs(HEntity_definition* slots, int gco_id, tag_t& tag);
// The null attribute VX_BLANKED: the status of the assignment.
int set_blanked_attribute(tag_t tag);
// 1 when the object carries the null attribute VX_PT_ASSOC, else 0.
int is_pt_assoc_dim(tag_t tag);

// The values of an attribute item as the one string of an NX attribute.
std::string attribute_values_text(const ATTRIBUTE_ITEM& item);
