#pragma once
// GCO dimensions (DIMENSION2) in a CATIA V5 part.  Rendered ones (types 23
// "rendered text/sym" and 24 "rendered dim", or any type of sub-type 99)
// become a sketch of their graphics' lines and arcs in the plane of their
// first text, in the geometrical set "PMI Sketches" that the part's first
// one makes.  Text and datum-target annotations (types 9 and 12, not
// rendered) are 3D annotations on anchor points (wr_pmi_texts_CATIA5,
// part_annotations.h); every other type is warned "Warn: Dimension Type %d
// %s not processed\n" and fails (error flag -1).
#include <cstdio>
#include <string>

#include "catia5/write/geometry/sketch_writer.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/caa/features/caa_spec.h"

class CATDocument;
class CATIMechanicalRootFactory;
class CATIPrtPart;
class CATISketchFactory;
class catia5_write_args;

// The name of a dimension type: "undefined" (-1), "linear" (0) ...
// "locator_designator" (28), else "unknown".
const char* dimension_type_name(int dim_type);

// The sketch of a rendered dimension: its plane the first text's (origin
// the text's origin through its orientation, scaled; axes the orientation's
// first two columns), its elements the line and arc graphics about the
// text's origin, scaled, in the graphics' colours (other graphics and empty
// entries passed over).  False for a dimension without a text.
bool pmi_sketch_description(const DIMENSION2& dimension, double scale, sketch_def* sketch);

// Whether the dimension is a text or datum-target annotation (types 9 and
// 12, not rendered).
bool dimension_as_pmi_points(const DIMENSION2& dimension);

// What the dimension writers make their features with.
struct Pmi_targets {
  CATIPrtPart* part = nullptr;
  CATIMechanicalRootFactory* roots = nullptr;
  CATISketchFactory* sketches = nullptr;
};

// The sketch of a rendered dimension in the container "PMI Sketches",
// which is made (a geometrical set, or a body under "mech_body", first
// under the part's main body) while `container` is null and kept in it;
// the container becomes the part's in-work object.  The sketch, or null
// with *error_flag 1.  Without a main body: "Error: Cannot locate main
// tool body\n".
CATISpecObject_var wr_pmi_sketch_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                        const DIMENSION2& dimension, const Pmi_targets& targets,
                                        CATISpecObject_var& container, int* error_flag);

// One DIMENSION2 (the slot at the gco id): a rendered one as its sketch,
// aliased with the entity's data tag (when it has one) and given its
// display attributes; the sketch, or null.  Text and datum-target
// annotations are warned as other types are.  A rendered dimension without
// a text has no plane: "Warn: Dimension %d has no text to place its
// sketch\n" and *error_flag 1.  A slot that holds no
// dimension: "Warn: Dimension %d does not have correct type\n" and
// *error_flag -1.
CATISpecObject_var wr_dimension_CATIA5(std::FILE* progress, const catia5_write_args& options, int gco_id,
                                       GCO_block_struct* block, const Pmi_targets& targets,
                                       CATISpecObject_var& pmi_sketches, int* error_flag);

// A text or datum-target dimension (the slot at the gco id) as the 3D
// annotations of its texts; the annotation each text gives back (its
// last) is aliased with the entity's data tag (when it has one) and takes
// the entity's colour and layer; `points` is the "PMIPartPoints" set, kept
// once made.  The
// number of annotations made; *error_flag 1 when a text made none.
int wr_pmi_texts_CATIA5(std::FILE* progress, const catia5_write_args& options, int gco_id, GCO_block_struct* block,
                        CATDocument* document, CATISpecObject_var& points, int* error_flag);
