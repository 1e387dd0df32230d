#pragma once
// The one read entry of the CATIA V5 leg: resets the reader state, adds
// the DESIGN entity with the file's attributes, sends CATIA V4 input to its
// reader, opens the session and the document, and reads the document by
// its type.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"

class CATDocument;

// Results: 0 the call ran to its end (also when nothing could be read), 2
// the document could not be opened, 4 the session could not be created
// (*no_data 1).
int VXC_get_CATIA5_gco_block(std::FILE* progress, const char* input_name, catia5_read_args& args,
                             const int* entity_masks, const int* layer_masks, int noshow, int component_mode,
                             const char* component_name, int structure_only, const char* progress_path, int smart,
                             GCO_block_struct* block, int* assembly_flag, double* unit_scale, int groups,
                             int assembly_script, int draft_selection, int* no_data, int own_session,
                             CATDocument* document);
