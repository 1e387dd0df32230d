#pragma once
// The electrical harness reader of CATIA V5 product documents: internal
// splices as splice dimensions of the GCO block, the attributes of the
// geometric bundles' segments and protections on the bundles' groups, the
// bundle segments' curves shown in the document, and the harness network
// written as the harness definition file (".hmd").  The product read
// calls them with the read options "read_esplice" and "read_electrical".
// Every entry works on the document the caller opened and keeps nothing
// between calls; a null document reads nothing.

#include <cstdio>

#include "catia5/helper_library/catia5_product.h"
#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/documents/caa_document.h"

// The internal splices of the document as DIMENSION2 entities of the
// splice kind (dim_type 25): position, diameter as value factor, the alias
// as tag, the element's attributes as texts.  A hidden splice is read only
// with `hidden`; `usage` is the entities' usage character; an existing id
// list grows by the new ids and `count` with it.
void VXC_RD_electrical_CATIA5(std::FILE* log, int flags, int verbose, int utf8, CATDocument*& document, int hidden,
                              int usage, GCO_block_struct* block, int& count, int*& ids);
// The attributes of each geometric bundle's segments and their protections,
// as text and double attributes of the last GROUP entity tagged with the
// bundle's alias.
void VXC_RD_electrical_attributes_CATIA5(std::FILE* log, int flags, int verbose, int utf8, CATDocument*& document,
                                         int hidden, int usage, GCO_block_struct* block, int& count, int*& ids);
// Sets the bundle segments' curves to shown in the document.
void VXC_RD_electrical_expose_geometry_CATIA5(std::FILE* log, int flags, CATDocument*& document, int hidden, int usage,
                                              GCO_block_struct* block, int& count, int*& ids);
// The harness network written as the harness definition file that read
// option 127 names.
void VXC_RD_electrical_network_CATIA5(std::FILE* log, catia5_read_args& args, CATDocument*& document, int hidden,
                                      int usage, GCO_block_struct* block, Catia5_product& tree, int& count, int*& ids);
