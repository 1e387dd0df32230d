#pragma once
// The title-block attributes of a drawing part (QZD mode with the
// valid-attribute list in force): the equipment id and the drawing part's
// name put on a part as string attributes and gathered into a list, which
// is then written onto the drawing part, or reset on a part (every title
// but the part name and number blanked).

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

// One part attribute: a title of at most 150 characters and a value of at
// most 400 (longer texts are cut).
struct Nx_part_attr {
  std::string title;
  std::string value;
};
using Nx_part_attr_list = std::vector<Nx_part_attr>;

// The equipment id (a leading search-path folder taken off, '/' made '.',
// upper case) as QF_EXT_EQUIP_ID and DB_PART_NAME, the drawing part name
// as DB_PART_NUMBER and QF_CDF_DOC_NUMBER; each one assigned is added to
// the list (QF_CDF_DOC_NUMBER replaces an entry of its title).  The status
// of the last assignment.
int set_equip_id_attrs(tag_t part, const char* drawing_part_name, const char* equip_id, Nx_part_attr_list& list);
// The list as string attributes of the part; with reset every title but
// DB_PART_NAME and DB_PART_NUMBER gets " " and those two are left alone.
// The status of the last assignment, 0 for an empty list.
int set_part_attrs(tag_t part, const Nx_part_attr_list& list, bool reset);
// The AUTOANN notes among the tags (QZD mode with the valid-attribute
// list): their text lines become string attributes of the part under the
// titles the AUTOANN map gives (sequence and date values split, values
// shortened to their titles' lengths), each added to the list; the notes
// are deleted and taken out of the tags.  The last NX status, -1 when
// memory runs out.
int check_for_autoann_ent_props(tag_t part, std::vector<tag_t>& tags, Nx_part_attr_list& list);
// The id of equipment as the attributes take it.
std::string equip_id_attr_value(const std::string& equip_id);
