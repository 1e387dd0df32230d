#pragma once
// The product structure of a CATProduct into GCO structure.  The walk
// visits the children of each product in order: a part (a child without
// children) is read once per reference into a DETAIL of its entities, a
// sub-product once per reference into a DETAIL of its children's dittos,
// and every instance read is placed by a DITTO of that detail (its scale
// and the rotation and translation of its position relative to its
// parent).  The root level makes no DETAIL: its dittos stay at the top of
// the block.  The product tree (Catia5_product) remembers each reference
// read, by part number and file, so that a reference met again is placed
// by a new ditto on the first detail.
//
// Documents are only those the product's links name, as the layer opened
// them (a link's path relative to the product's folder, or absolute); no
// path is ever made from a part number or an instance name.  A child whose
// document is missing or could not be read (a broken link) is named on the
// error channel and in the run's account and marks a read error; it keeps
// an empty DETAIL and its ditto.
#include <cstdio>

#include "catia5/helper_library/catia5_product.h"
#include "catia5/options/read_args.h"
#include "catia5/read/structure/assembly_report.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"

// What every level of one walk shares.
struct Product_walk {
  std::FILE* progress = nullptr;
  catia5_read_args* args = nullptr;
  CATDocument* root_document = nullptr;
  GCO_block_struct* block = nullptr;
  double* local_scale = nullptr;
  int* no_data = nullptr;
  Catia5_product* root_node = nullptr;
  CATListValCATUnicodeString filter_list;
  assembly_report report;
  // 1 for an ordinary read and while a selected component is read; 0
  // while a component selection searches ("component", "components",
  // "subassy") and throughout a structure-only read; 2 once the one
  // component of "component" was read (nothing further is read).
  int selection_state = 1;
  // The storage name of the document the walk started from.
  CATUnicodeString top_name;
};

// One level: the gco id of the DETAIL made for the product (below the
// root), or -1 when none was made (always at the root).  A child that
// cannot be asked for its flexibility or its position is named as not
// placed and left out (no ditto); the level goes on with the next child.
int RD_product_CATIA5(Product_walk& walk, CATIProduct* product, CATListValCATBaseUnknown_var* children, int level,
                      int document_depth, const CATUnicodeString& file_name, CATUnicodeString product_name,
                      CATDocument* level_document, Catia5_product* node, int external,
                      const CATUnicodeString& instance_name);

// The knowledge parameters of a product's user property set onto the
// entity (with the print switch on); with `own_publisher`, a product
// without such a set gives its own published parameters.
void add_product_parameters(std::FILE* progress, catia5_read_args& args, CATIProduct* product,
                            GCO_block_struct* block, int gco_id, bool own_publisher);

// The identity of a child as the walk read it from its properties.
struct Child_identity {
  CATUnicodeString ref_name, match_name, instance_name, revision, definition, ref_description, nomenclature;
  int source = 0;
};

// The shape of a part node: its document read into the block and gathered
// into a DETAIL with the part's identity.  *id: the detail's gco id, or 0
// when none was made, or minus the detail of a CATIA V4 model read before
// for another node (placed again, not read).  A CATIA V4 model read here
// gives its file in *model_file (may be null), for the product tree.
// The representation is the one the walk settled on for the node (empty
// for "Default"): the walk hands it over rather than set the
// "representation" option, which stays the user's for every node.
void rd_shape_reps_CATIA5(Product_walk& walk, int external, int* id, CATIProduct* product, CATIProduct* reference,
                          Child_identity identity, const CATUnicodeString& representation,
                          CATUnicodeString* model_file = nullptr);
