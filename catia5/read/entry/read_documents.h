#pragma once
// The readers of the document types, which the read entry dispatches to,
// and the passes over the whole block after the read.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "catia5/read/drawing/drawing_reader.h"
#include "catia5/read/structure/product_documents.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "gco/model/gco_block.h"

class CATDocument;

int rd_catpart_CATIA5(std::FILE* progress, catia5_read_args& args, CATDocument* document,
                      GCO_block_struct* block, double* scale, int* no_data);
int rd_catshape_CATIA5(std::FILE* progress, catia5_read_args& args, CATDocument* document,
                       GCO_block_struct* block, double* scale, int* no_data);
// The passes that need the opened document (the group mass properties and
// the capture-view masks of document_passes.h, before the explosion below),
// and those that run on every block at the end of a read: with
// "fixup_gco_block" the face and curve
// fix-up, whose bad faces and solids make the run's read errors (*no_data
// is left as the read set it); for a
// product read with "off_ditto" or the component mode 2 the explosion of
// the structure into plain entities (after the document and again at the
// end), which sets *assembly_flag to 0; between the two, with
// "simplify_solid", the NURBS faces simplified and fixed up again; last the split of bodies of several
// solids with "postprocess_body_structure".
void catia5_document_passes(std::FILE* progress, catia5_read_args& args, CATDocument* document,
                            GCO_block_struct* block, int* assembly_flag);
void catia5_final_passes(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int* no_data,
                         int* assembly_flag);
