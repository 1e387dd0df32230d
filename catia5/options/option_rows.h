#pragma once
// Rows of the CATIA V5 option reports that the read and write option
// classes share.

// Writes one option whose value is a text of any length through the options
// channel.  In an XML progress file: one row "| name | text |".  Otherwise
// the text is cut into pieces of 53 characters ((length + 53) / 53 pieces,
// so a length that is a multiple of 53 ends with an empty piece): the first
// piece beside the name, every further one on a continuation row.  A null
// value writes the name and an empty value column; a null name writes
// nothing.  The value is not changed.
void print_multiline_opts(const char* name, const char* value);
