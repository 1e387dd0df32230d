#pragma once
// Ditto elements (type 28) of the CATIA V4 writer: a placed instance of a
// detail workspace, also written for a group (an identity placement).  The
// element carries its identifier and the placement (twelve reals: the 3 x
// 3 matrix times the ditto's scale, then the translation, then eight words
// of all bits set) and its entry names the detail element by a plain link
// and raises that entry's linked-by count.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct DITTO;

// The identifier of a ditto: the name (at most 70 characters, as given)
// blank-padded to the next multiple of 8, or "*DIT" and the ditto counter;
// the counter advances either way.  In the output character set.
std::vector<unsigned char> ditto_identifier(const std::string& name);
// The placement's twelve values in the output form (128 bytes with the
// eight closing words): 0 or WRITE_VALUE_REFUSED.
int build_ditto_value(const double placement[12], unsigned char value[128]);
// The ditto's data record (identifier, value) and its entry (type 28, layer
// 255, one link to the detail element at `detail_entry`).
std::vector<unsigned char> build_ditto_data_record(const std::vector<unsigned char>& identifier,
                                                   const unsigned char value[128]);
std::vector<unsigned char> build_ditto_entry(int record_units, int detail_entry);
// The ditto element of a placement of the detail whose detail element
// stands at `detail_entry`; `name` its identifier (empty: counted).  0, or
// the first failing code (952 and 953 for the detail entry's link count,
// read and written); the element number out.
int wr_ditto_records_catia(const double placement[12], int detail_entry, const std::string& name, int& element);
// A DITTO's placement: its matrix times its scale, its translation.
void ditto_placement(const DITTO& ditto, double placement[12]);
// The ditto element of a DITTO (its placement as above) and the group
// element of a GROUP (identity placement, counted identifier).
int wr_ditto_element_catia(const DITTO& ditto, int detail_entry, const std::string& name, int& element);
int wr_group_element_catia(int detail_entry, int& element);

// The category writers: the ditto of a DITTO (its TAG, cut to 70
// characters, is its identifier) or the group element of a GROUP (counted
// identifier, identity placement), placing the detail workspace whose
// detail element stands at `detail_entry`; hidden when the entity is.  0,
// or the first failing code (a failure to hide is one); the element out.
int wr_ditto_catia(GCO_block_struct& block, int id, int detail_entry, int& element);
int wr_group_catia(GCO_block_struct& block, int id, int detail_entry, int& element);
