#pragma once
// The part step of the CATIA V5 write leg: wr_3dxml_and_cgr_output names
// the file and opens, empties or makes the part document in the session
// (with "create_cgr" it writes the block as a CGR file instead, base.cgr or
// the first free base.N.cgr, and opens that as the document);
// wr_part_CATIA5 fills the open part with the block's entities through the
// entity driver, sets its part number, updates it, hides its reference
// planes, saves it and reports the file.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class CATBody;
class CATDocument;
class CATGeoFactory;
class CATIDatumFactory;
class CATPathElement;
class catia5_write_args;
class wr_entity_flags;

// What the part step receives, in the order its callers hand it over.
struct Catia5_part_step {
  std::FILE* progress = nullptr;
  const char* release = "";  // printed after "CATIA5 " in the status line
  catia5_write_args* options = nullptr;
  void* writer_values[2] = {nullptr, nullptr};  // passed through to the entity driver
  GCO_block_struct** block = nullptr;           // set to null when the step frees the block
  const char* part_name = nullptr;              // given by a product writer, else none
  const char* const* property_texts = nullptr;  // six texts or none
  ATTRIBUTES* detail_attributes = nullptr;      // none: those of the block's first slot
  const char* output_name = nullptr;
  wr_entity_flags* solids = nullptr;
  wr_entity_flags* open_solids = nullptr;
  wr_entity_flags* faces = nullptr;
  int power_copy = 0;                   // the saved part's power copy is instantiated at the destination
  CATPathElement* destination = nullptr;
  int* file_counter = nullptr;
  const char* reference_type = nullptr;
  // The document type to write instead of the options' output type (a
  // product's parts are CATParts when the output type is "3dxml"); null:
  // the options'.
  const char* document_type = nullptr;
  CATListValCATUnicodeString* cgr_names = nullptr;
  int* errors = nullptr;
  // For a block that copies slots of the run's block (a detail's members):
  // the run's slot of each of its slots (-1: none), on which the entity's
  // outcome is accounted.  Null: the block's own slots are the account's.
  const std::vector<int>* account_ids = nullptr;
  // The block's DETAIL slots the product structure wrote (through the
  // dittos placing them): passed over by the walk and accounted as
  // written.  Null: none.
  const std::vector<int>* placed_details = nullptr;
};

// The part step: the document written (a new reference the caller
// releases), or null.
CATDocument* wr_3dxml_and_cgr_output(Catia5_part_step& step);

// Fills and saves the open part: 1 written, 0 incomplete (an entity or
// solid failed, nothing was written, or the document is no part), 3 the
// save failed.
int wr_part_CATIA5(Catia5_part_step& step, CATDocument*& document, const char* part_name,
                   const std::string& file_name, const std::string& output_type);

// The face bodies the writers collected assembled into one body (their
// faces meeting at shared edges), made a surface datum of the part; the
// list emptied.  S_OK, or the failure (with its error line).
HRESULT wr_assemble_face_bodies(CATGeoFactory* factory, CATIDatumFactory* datums, std::vector<CATBody*>& bodies);
