#pragma once
// Text and datum-target dimensions of an assembly as 3D text annotations
// in one written part of it: the part nominated by the dimension (the
// instance its attribute 8883 names, when that part may carry PMI) or the
// one the product writer found; for each sub-text a short line where the
// leader ends, carried from the assembly into the part along the path of
// instances, kept in the hidden set "PMIAssyPoints", an annotation on the
// line's first vertex, its leader and text properties as for part PMI, and
// the part saved.  With VXC_ADD_PMI_TO_PART set, the annotation's plane is
// carried into the part too (a plain part annotation).
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/features/caa_spec.h"

class CATDocument;
class CATIGSMFactory;
class CATIProduct;
class catia5_write_args;
struct Catia5_instance_node;
struct Catia5_reference;

// What the product writer hands the assembly PMI writer.
struct Assembly_pmi_targets {
  Catia5_reference* references = nullptr;        // the written details
  Catia5_instance_node* instances = nullptr;     // the instance map
  const std::vector<std::string>* pmi_parts = nullptr;  // part file names that may carry PMI
  Catia5_reference* found = nullptr;             // the part the product writer found, or null
  int found_ditto = -1;                          // its ditto, or -1
  int placing_ditto = -1;                        // the ditto placing the product being written
};

// One DIMENSION2 of the assembly.  "Error - Dimension %d does not have
// correct type\n" (direct) and -1 for another entity.  Types other than 9
// and 12 are warned "Warn: Dimension Type %d %s not processed\n" and fail
// (*error_flag -1, status 0).  Otherwise the part is nominated; with one,
// each text item is written ("Error - Dimension %d cannot find CATPart
// Name for PMI association\n" and -1 for none).  The status: 0 or -1.
int wr_assembly_pmi_CATIA5(std::FILE* progress, const catia5_write_args& options, CATDocument* root, int gco_id,
                           GCO_block_struct* block, const Assembly_pmi_targets& targets, int* error_flag);

// The part to carry the dimension: path (without extension), product and
// ditto; false without one ("Error - Dimension %d provides no related
// Instance Name for PMI association\n", direct, and *status -1).
bool nominate_pmi_part_CATIA5(std::FILE* progress, const catia5_write_args& options, int gco_id,
                              GCO_block_struct* block, const Assembly_pmi_targets& targets, std::string& path,
                              CATIProduct*& product, int& ditto, int* status);

// One text item of the dimension written into the nominated part: the last
// annotation made, or null.
CATISpecObject_var wr_assembly_pmi_in_part_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                                  CATDocument* root, GCO_block_struct* block,
                                                  const DIMENSION2& dimension, int nominated_ditto,
                                                  const Gco_char_block2& text, int text_index, int ntext,
                                                  Gco_dim_graphics** graphics, int ngraphics,
                                                  const std::string& part_path, Catia5_instance_node* instances,
                                                  CATIProduct* product, int placing_ditto);

// The line where the leader ends, in the part: from the leader end A
// (the first text's first sub-text origin, moved by (1.42 h, -0.9 h) for
// text 3 of several, or the first graphics item's end) carried down the
// ditto path, to A + (0.01, 0, 0); its points made of the length
// parameters "X", "Y" and "Z".  The result of the carrying: 0, 1 or 2.
int wr_pmi_anchor_line_CATIA5(GCO_block_struct* block, int path_length, const int* path, const double origin[3],
                              const double x_axis[3], const double y_axis[3], const double normal[3],
                              const DIMENSION2& dimension, Gco_dim_graphics** graphics, CATBaseUnknown* container,
                              CATIGSMFactory* gsm, int ntext, int text_index, CATISpecObject_var& line);

// The text of one sub-text of an assembly annotation: its codes 10 and 32
// to 177 (a negative code counted plus 256); a UTF-8 sub-text (font -2) its
// string.  UTF-8.
std::string assembly_pmi_text(const Gco_dim2_stxt& sub_text);

// The annotation on the line's first vertex in the plane (origin, x_axis,
// y_axis) with the sub-text's text: 0, or -1 after the messages of the
// part annotations.
int wr_assembly_pmi_annotation_CATIA5(const catia5_write_args& options, const CATISpecObject_var& line,
                                      const double origin[3], const double x_axis[3], const double y_axis[3],
                                      const Gco_dim2_stxt& sub_text, CATVar<CATITPSText>& annotation);
