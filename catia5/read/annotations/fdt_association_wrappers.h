#pragma once
// The wrappers of the association chain (fdt_associations.h): each takes
// the handles it is given, obtains the next level from the host (an
// annotation's TTRS list, a TTRS of a list with its class, alias and
// display attributes, a TTRS's components, an RGE's cells), calls the
// chain's step back with it and releases what it obtained.  A TTRS already
// on the way down (a damaged document's TTRS that holds itself) is not
// entered again: it is named in a warning.  (The capture wrappers are
// fdt_captures.h's.)

#include "catia5/read/annotations/fdt_associations.h"
#include "catia5/read/annotations/fdt_reader.h"

// (VXC_RD_CATIA5_FDT_associations_wrapper, the component step's road into
// the chain, is declared with the walk wrappers in fdt_wrappers.h.)

// TTRS number `index` (from 0) of the list: with no name, or with the
// association trace, its alias becomes the name and its display attributes
// are read into `display`, where they stay for the TTRSs after it.
void VXC_RD_CATIA5_FDT_Analyse_wrapper(Fdt_association& chain, int index, void* ttrs_list, const char* name,
                                       Fdt_display& display);
// The TTRS's composite flag and components, then the TTRS step: E_FAIL
// (as an int) in every case.
int VXC_RD_CATIA5_FDT_AnalyseTTRS_wrapper(Fdt_association& chain, const char* name, Fdt_display display,
                                          const char* class_text, void* ttrs);
// Component `i` (from 1) of a composite TTRS: 0 for none, the TTRS
// wrapper's result for a TTRS, else the failed query's code.
int VXC_RD_CATIA5_FDT_AnalyseTTRS_ith_wrapper(Fdt_association& chain, const char* name, Fdt_display display, int i,
                                              void* components);
// Component `i` (from 1) of a TTRS of RGEs: its cells, then the RGE step
// (a host error on the way ends this RGE with 0).  0 without an RGE.
int VXC_RD_CATIA5_FDT_AnalyseRGE_wrapper(Fdt_association& chain, const char* name, Fdt_display display, void* ttrs,
                                         int i, void* components);

// The geometry factory of a part document (a handle), held by `held`;
// null for a document of no part.
void* fdt_document_factory(void* document, CATBaseUnknown_var& held);
