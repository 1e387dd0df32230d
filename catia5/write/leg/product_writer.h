#pragma once
// The product writer of the CATIA V5 write leg: a block with top-level
// instances becomes a root CATProduct (or one 3DXML archive) holding an
// instance per top-level DITTO, each placing the reference written for its
// DETAIL: a CATPart per detail and accumulated scale, a CATProduct (a
// document of its own in multiple mode, a component of the product being
// written in single mode) per sub-assembly, written once and reused by
// every later ditto of the same detail at the same scale.
//
// Instance positions: the 3x3 part of a ditto's transform is its matrix
// without the ditto's scale (the scale is carried by the written geometry,
// which is the detail scaled by the accumulated scale and, for a mirrored
// placement, point-mirrored), so the whole 3x3 part is placed as it is,
// turned by the mirror signs of parent and child; the translation is
// scaled by the parent's accumulated scale and the run's units.
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/utilities/detail_records.h"
#include "catia5/write/services/reference_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"

class catia5_write_args;
class wr_entity_flags;

// The writing context of one product write, shared by every detail call.
struct Catia5_product_write {
  std::FILE* progress = nullptr;
  const char* release = "";
  catia5_write_args* options = nullptr;
  GCO_block_struct* block = nullptr;
  const char* output_name = nullptr;  // the assembly name
  wr_entity_flags* solids = nullptr;
  wr_entity_flags* open_solids = nullptr;
  wr_entity_flags* faces = nullptr;
  int* file_counter = nullptr;
  CATListValCATUnicodeString* cgr_names = nullptr;
  int* errors = nullptr;
  Catia5_reference* references = nullptr;  // owned: freed by wr_product_CATIA5's caller
  // The references and documents made, held until the write ends (the
  // reference records point at the products).
  std::vector<CATBaseUnknown_var> held;
  int parts = 0;                           // parts and products made
  int save_failures = 0;                   // documents whose save failed
  // The instance map (a node per placed ditto, linked to the node of the
  // ditto placing its parent; owned: freed by wr_product_CATIA5) and the
  // part names that may carry assembly PMI (the pmi_mod_log list, read by
  // wr_product_CATIA5).
  Catia5_instance_node* instances = nullptr;
  Catia5_instance_index instance_index;  // the instance map's nodes by gco id
  std::vector<std::string> pmi_parts;
  // The details a ditto had written (a product made for it), at any depth:
  // the root's own part passes them over, their members being written.
  std::vector<int> placed_details;
};

// The position of one instance, as the twelve coefficients of a
// CATMathTransformation (its matrix row by row, the columns being the
// images of the axes, then the translation), from a ditto's transform
// (rows: the images of the axes, then the translation): mirror signs of
// the placing (parent) detail and of the placed one, the parent's
// accumulated scale and the run's units.
void instance_position(const double transform[12], int parent_mirror, int child_mirror, double parent_scale,
                       double units, double out[12]);

// Writes one DETAIL placed by ditto `ditto_id` at accumulated `scale` under
// `parent` (the reference product instances are made under).  `mode` is
// the CATProduct mode (0 multiple, 1 single, 2 map), set here per detail in
// map mode.  The product for the caller to place: in multiple mode a
// reference (the caller adds the instance), in single mode an instance
// already made under the parent; null when nothing was written.
// `reused`: an earlier ditto under the same parent had this detail
// written (a shape component written before then gets an instance of it,
// else a component of its own under this parent).
CATIProduct_var wr_detail_CATIA5(Catia5_product_write& c, int detail_id, int ditto_id, const double* transform,
                                 double scale, const CATIProduct_var& parent, int& mode,
                                 Catia5_reference*& reference, int parent_detail, int depth, bool reused = false);

// Whether a new product may be saved to the reference assembly path a
// detail names (REFASSYNAME, from the input): only inside the output's
// folder or the common folder (VX_CATIA5_COMMON_DIR, else
// VX_CATIAV5_COMMON_DIR), once ".." and links are resolved.
bool reference_assembly_save_allowed(const std::string& path, const char* output_name);

// The whole product: every top-level DITTO an instance of the root, the
// root's own top-level geometry a part of it, the root saved as a
// .CATProduct or, with output_product_type "3dxml", a .3dxml archive.
// With assy_product N naming a DETAIL, that detail's dittos are the root's
// instances.  The root document (the caller releases it), or null when it
// could not be made.  A failed save is an error line and raises the
// write-failure flag.
CATDocument* wr_product_CATIA5(Catia5_product_write& c);
