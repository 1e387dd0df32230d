#pragma once
// The feature writers of the write leg: each PRIMSOL operand of a solid
// rebuilt as a CATIA V5 feature tree is handed, by its primitive type, to
// one writer that builds its feature in the part's current body.
//
// A creating writer is given the progress file, the write options, the
// CSG operation code of the step the primitive is an operand of (1 when
// it is written on its own), the PRIMSOL record, the GCO block and the
// part's factories; it sets the status word (0 first; 1 when no sketch was
// made, -1 when a contour could not be converted) and returns the feature
// it made last, null when it made none.  Lengths reach CATIA V5 times the
// unit factor (millimetres per model unit, the write's unit scale); angles
// pass as stored.  Operation 3 ("SUBTRACT") makes the removing feature
// (pocket, groove), any other code the adding one (pad, shaft); the pocket
// writer also removes for 103.
//
// Each writer updates its feature inside a guard: a CATError becomes the
// writer's line on the error channel ("Error: While updating <kind> : %s")
// and, for the writers that say so, "Info: Deactivating" and the feature
// deactivated; a success writes the creation line with the feature's
// alias to the info channel.  The feature stays in the part either way.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "catia5/utilities/feature_nodes.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATIDatumFactory;
class CATIDescendants;
class CATIGSMFactory;
class CATIMf3DAxisSystemFactory;
class CATIPrtFactory;
class CATISketchFactory;
class catia5_write_args;
struct PRIMSOL;

// The names the step log prints for CSG operation codes:
// catia5_csg_operation_name (catia5/utilities/feature_nodes.h).
// Whether the code makes a writer's removing feature (3).
inline bool csg_removes(int code) { return code == 3; }

// The part's factories a writer may need; any may be null (a writer
// without the one it needs makes nothing).  No axis-system factory is
// given to the operands of a CSG step: their sketches are never placed on
// an axis system of their own.
struct Feature_factories {
  CATIPrtFactory* part = nullptr;
  CATISketchFactory* sketches = nullptr;
  CATIMf3DAxisSystemFactory* axis_systems = nullptr;
  // The guides of pipes and sweeps: their datum curves, the geometric
  // factory their curves are made in, the shape-design factory that joins
  // them and the container the join goes in.
  CATIDatumFactory* datums = nullptr;
  CATGeoFactory_var geometry;
  CATIGSMFactory* gsm = nullptr;
  CATIDescendants* construction = nullptr;
};

// The millimetres per model unit of the write.
double feature_unit_factor();

// The update of a new feature inside the writers' guard.  `kind` names
// the feature in the failure line, `created` is the creation line's
// format with one %s for the alias; `deactivate` takes the feature out of
// the part's result after a failure.  1 when the update succeeded, 0 when
// it returned a negative result (nothing logged), -1 when a CATError was
// caught.  Any other exception passes on.
struct Update_lines {
  const char* failed;   // "Error: While updating ... : %s\n"
  const char* created;  // "Info: Created ... %s\n"
  bool deactivate = false;
};
int update_feature_guarded(const CATISpecObject_var& feature, const Update_lines& lines);

// A creating writer.
using Creating_writer = CATISpecObject_var (*)(std::FILE* progress, const catia5_write_args& options, int operation,
                                               const PRIMSOL& primitive, GCO_block_struct* block,
                                               const Feature_factories& factories, int& status);

// A writer that works on the part's targets and the feature in work: it
// is given the primitive's gco id and the handle (the feature the step
// before made, which a pattern copies and a dress-up's lookups climb
// from), puts what it made in it and sets the status word (0 when made;
// the dispatcher leaves the handle as it was given for any other word).
struct Primitive_solid_targets;
using Targets_writer = void (*)(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                                GCO_block_struct* block, const Primitive_solid_targets& targets,
                                CATISpecObject_var& current, int& status);

// One row of the table of writers by primitive type (0 to 31): the
// writer's name, the label of the creation log (null where the kind has
// none), and the writer (of one form or the other), null for a kind whose
// writer this leg does not have yet or that writes nothing.
struct Feature_writer_row {
  const char* writer;  // "" for a kind no writer serves
  const char* label;
  Creating_writer write;
  Targets_writer on_targets = nullptr;
};
const Feature_writer_row& feature_writer_row(int primitive_type);
