#pragma once
// The object interface's master cut of a section view (namespace
// NXOpen::Features, with nxopen_boolean_builders.h): the "MASTER_CUT(n)"
// feature of a section's cut (nx_section_cuts.h) and its builder, which
// answers the bodies the cut was made on.
//
// FeatureCollection::FindObject finds a feature of the work part by its
// feature name (UF_MODL_ask_feat_name); a master cut is handed out as
// MasterCut (NXObjectManager::Get too).  CreateMasterCutBuilder takes a
// master cut of the work part (null: UF_ERR_NULL_ARGUMENT; not live:
// UF_ERR_BAD_TAG; of another part: UF_ERR_BAD_VALUE; another feature
// handed as one: UF_ERR_WRONG_CLASS).  The builder only reads: its commit
// changes nothing and gives the master cut.  The fault table knows each
// member by its own name ("NXOpen::Features::MasterCutBuilder::TargetComponents").

#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_boolean_builders.h"

namespace NXOpen::Features {

class MasterCut : public Feature {
 public:
  using Feature::Feature;
};

class MasterCutBuilder : public Builder {
 public:
  explicit MasterCutBuilder(tag_t master_cut) : master_cut_(master_cut) {}
  // Whether its master cut is still there.
  bool Validate() override;
  NXObject* Commit() override;
  // The target bodies of the cut that are still there, in the cut's order.
  std::vector<NXObject*> TargetComponents();

 private:
  tag_t master_cut_;
};

}  // namespace NXOpen::Features

namespace NXOpen {
// A feature as the object interface hands it out (for NXObjectManager::Get).
TaggedObject* nx_feature_interface_object(tag_t feature);
}  // namespace NXOpen
