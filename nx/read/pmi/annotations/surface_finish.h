#pragma once
// The surface finish symbol of a smart PMI object (a roughness dim2): its
// symbol kind and drafting standard from the product definition's symbol
// display string ("SymbolDisp"), the standard that NX Open gives when the
// string names none, and the symbol's seven text lines laid out from the
// product attribute's value data by the standard.  Also the text steps
// every smart PMI text shares.
//
// Standards are those of the GCO appearance: 0 ISO, 1 JIS, 2 ANSI, 4 DIN;
// -1 none.  Symbol kinds are two digits: the tens the modifier (1 none, 2
// "all", 3 "basic"), the units the symbol (1 plain or "std", 2 "mrr", 3
// "mrp"); -1 when the string gives none.

#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_types.h"

// The symbol kind of the display string: without "_surfin_" -1 (the
// standard untouched).  The word between the first ':' and the next '_'
// after it sets *standard when it is "iso", "jis", "ansi" or "din"; any
// other word, or no ':', leaves *standard as the caller set it.  The word
// after the first "_surfin_" gives the kind: exactly "basic" 31, "all" 21,
// "std" 11, "mrr" or "mrr_with_ra" 12, "mrp" or "mrp_with_ra" 13; else a
// word holding "mrr" gives 22 with "all" and 32 with "basic" (and -1
// otherwise, without looking for "mrp"), one holding "mrp" 23 with "all"
// and 33 with "basic"; anything else -1.  A null string gives -1.
int parse_surface_finish_symbol(const char* symbol, int* standard);

// The standard of the smart PMI object's surface finish builder in NX
// Open: builder standard 0 gives 2 (ANSI), 1 and 4 give 0 (ISO), 2 gives 1
// (JIS), 3 and 5 give 4 (DIN), any other -1.  *standard keeps its value
// when no answer comes (an NX Open exception is written to standard
// output).  0.
int get_pmi_surface_finish_standard(tag_t tag, int* standard);

// The seven-line text of the surface finish attribute appended to the
// record: each non-empty string goes to the line its position (the index
// of its value data) selects, strings of one position joined, a "/" put
// before a string on the lines so marked.  One layout per standard column:
// JIS (1), ANSI (2) and every other standard.  Non-empty lines are
// numbered from 1 in order; empty ones keep no characters and nline 1;
// nlines counts the non-empty, nstxt stays 7.  0, or -1 for a missing
// argument or without memory.
int add_jis_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_ansi_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);

// The character size of smart PMI texts: real drafting preference 44
// ("Draft Aid Text Size"), 3.5 when the preferences cannot be had
// (reported as "calling UF_DRF_ask_preferences").
double smart_pmi_text_size();

// A text of text_type 0 appended to the record, one sub-text per line
// (nline its number from 1, the line's bytes as characters, height and
// width the size, line and character spacing 1.0; an empty line keeps no
// characters), identity orient; nlines and nstxt the line count.  With
// count_empty off an empty line's sub-text stays uncounted (nline 1) and
// the others are numbered from 1 in order, nlines their count.  The text,
// or null without memory (nothing appended).
Gco_char_block2* append_pmi_lines_text(DIMENSION2* dim2, const std::vector<std::string>& lines, double size,
                                       bool count_empty = true);
