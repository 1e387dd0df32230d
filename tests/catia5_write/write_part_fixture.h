#pragma once
// A new part with the factories and containers the write leg's entity
// writers take, the write options at their defaults, the progress file
// open and the unit scale back at 1; and small GCO records for the
// entity writers' tests.
#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/geometry/wireframe.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

class Write_part_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A geometrical set of the alias under the main body.
  CATISpecObject_var new_set(const char* alias);
  // The features under the father (every level), in tree order.
  std::vector<CATISpecObject_var> features_under(const CATISpecObject_var& father, const char* type = nullptr);
  static std::string alias(const CATISpecObject_var& feature);
  // The entity driver's context for the slot of the block, on this part.
  Catia5_write_context driver_context(Test_block& block, int id);
  // The face writer's targets on this part, into the open body given
  // (also its geometry container) with its descendants.
  Face_targets face_targets(const CATISpecObject_var& open_body = CATISpecObject_var(),
                            CATIDescendants* descendants = nullptr);
  // The part read back through the read entry (every entity and layer)
  // into *read, under the file name given; with `mprops` the read leg
  // stores the mass properties it measures on each solid, with `smart` it
  // reads the bodies as their feature trees.
  void read_part_back(GCO_block_struct* read, const char* name, bool mprops = false, bool smart = false);

  CATDocument* document_ = nullptr;
  CATVar<CATIPrtContainer> container_;
  CATVar<CATIPrtPart> part_;
  CATISpecObject_var part_object_;
  CATVar<CATIDatumFactory> datums_;
  CATVar<CATIGSMFactory> gsm_;
  CATVar<CATIMechanicalRootFactory> roots_;
  Wire_targets targets_;
  catia5_write_args options_;
};

// The start of a test of the write entry: a fresh layer, a kernel session,
// no session kept by the leg, the warnings and errors switched on and the
// progress switches handed to the helper library.
void start_write_entry_test();

// A STRING of the points (3 per point), a POINT, a COMP_CRV of members.
void* string_of(const std::vector<double>& xyz);
void* point_at(double x, double y, double z);
void* comp_crv_of(const std::vector<int>& members, double tolerance);
