#pragma once
// The facetted solid of a CATIA V4 model as the writer writes it: a solid
// element (type 17, "*SOL" and its counter, the 24-byte header block) and
// right after it the polyhedral element (type 254) that holds the
// polyhedral value; the two entries link each other.
#include <vector>

#include "gco/model/gco_block.h"

struct FCETSOL;

// A header block and a big-endian polyhedral value turned into the
// mainframe forms in place: the stamp characters to EBCDIC, the six box
// floats to IBM short and every point and face normal to IBM long.  0, or
// WRITE_VALUE_REFUSED when a real has no IBM form.
int convert_polyhedral_to_ibm(std::vector<unsigned char>& header, std::vector<unsigned char>& value);

// The solid's data record: kind 32769, the identifier and the header block.
std::vector<unsigned char> build_solid_data_record(const std::vector<unsigned char>& identifier,
                                                   const std::vector<unsigned char>& header);
// The solid's 48-byte entry: type 17, the current layer and display state,
// both links to the polyhedral entry that follows it.  Its own entry
// position and the data position out.
std::vector<unsigned char> build_solid_entry(int record_units, int& entry_position, int& data_position);
// The polyhedral element's 48-byte entry: type 254, both links to the
// solid's entry.
std::vector<unsigned char> build_polyhedral_entry(int record_units, int solid_entry);

// The records of a packed mesh (`colours`: a byte per face, or empty):
// identifier, header block and value built, turned round and, for a
// mainframe model, converted; then the solid and polyhedral records and
// entries written.  0; 1 when a buffer cannot be had; POLYHEDRAL_EDGE_LIMIT
// for too many edges; a mesh of fewer than 4 vertices or 6 edges is
// refused (-1) with an error saying so; else the first failing code.  The
// solid element out.
int wr_fsolid_records_catia(std::vector<unsigned char>& mesh, const std::vector<unsigned char>& colours,
                            int& element);
// A FCETSOL packed (with facet colours when "facet_colour" is on) and
// written; "Error - limit on number of edges reached - model too big\n" for
// too many edges.
int wr_fsolid_element_catia(const FCETSOL& record, int& element);
// The category writer of a FCETSOL: on its layer, hidden when it is; a
// failure to hide is the result.
int wr_fsolid_catia(GCO_block_struct& block, int id, int& element);
