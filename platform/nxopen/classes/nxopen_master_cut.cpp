// The object interface's master cut and its builder (nxopen_master_cut.h).
#include "platform/nxopen/classes/nxopen_master_cut.h"

#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_section_cuts.h"

namespace NXOpen {

namespace {

using status::check;
using status::fail;

void enter(const char* member) { check(nx_enter(member)); }

// Recognises a master cut by whether its targets can be asked for, not by its feature name; the
// targets themselves are dropped.
bool is_master_cut(const Nx_part& part, int local) {
  std::vector<int> targets;
  return nx_master_cut_targets(part, local, targets) == 0;
}

// The master cut of the tag: its part and store tag, or the status.
int find_master_cut(tag_t tag, Nx_part*& part, int& local) {
  // A failed lookup returns its own status, so a dead tag is told apart from a live feature of
  // another sort. Use part and local only when the result is 0.
  if (int s = nx_find_kind(tag, nx_feature, part, local)) return s;
  return is_master_cut(*part, local) ? 0 : UF_ERR_WRONG_CLASS;
}

}  // namespace

// Does not throw for a tag that is no master cut: it falls back to a plain Feature. Repeated calls
// give the same object, since hand_out looks for one already made.
TaggedObject* nx_feature_interface_object(tag_t feature) {
  Nx_part* part;
  int local;
  if (find_master_cut(feature, part, local) == 0) return handed::hand_out<Features::MasterCut>(feature);
  return handed::hand_out<Features::Feature>(feature);
}

namespace Features {

Feature* FeatureCollection::FindObject(const std::string& name) {
  enter("NXOpen::Features::FeatureCollection::FindObject");
  Nx_part* part = nx_work();
  if (!part) fail(UF_ERR_NO_PART);
  // The first feature in order with exactly this name wins; when none matches, the call throws
  // instead of returning null.
  for (int f : nx_features_in_order(*part))
    if (nx_feature_name(*part, f) == name)
      return dynamic_cast<Feature*>(nx_feature_interface_object(nx_session_tag(*part, f)));
  fail(UF_ERR_BAD_VALUE);
}

MasterCutBuilder* FeatureCollection::CreateMasterCutBuilder(MasterCut* master_cut) {
  enter("NXOpen::Features::FeatureCollection::CreateMasterCutBuilder");
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  if (!nx_work()) fail(UF_ERR_NO_PART);
  if (!master_cut) fail(UF_ERR_NULL_ARGUMENT);
  Nx_part* part;
  int local;
  // The feature is looked up again by tag, because the object stays handed out after its feature
  // is deleted.
  check(find_master_cut(master_cut->Tag(), part, local));
  if (part != nx_work()) fail(UF_ERR_BAD_VALUE);
  return new MasterCutBuilder(master_cut->Tag());
}

bool MasterCutBuilder::Validate() {
  enter("NXOpen::Features::MasterCutBuilder::Validate");
  Nx_part* part;
  int local;
  // Every lookup failure becomes false here, while Commit and TargetComponents throw it.
  return find_master_cut(master_cut_, part, local) == 0;
}

NXObject* MasterCutBuilder::Commit() {
  enter("NXOpen::Features::MasterCutBuilder::Commit");
  Nx_part* part;
  int local;
  check(find_master_cut(master_cut_, part, local));
  return dynamic_cast<NXObject*>(nx_feature_interface_object(master_cut_));
}

std::vector<NXObject*> MasterCutBuilder::TargetComponents() {
  enter("NXOpen::Features::MasterCutBuilder::TargetComponents");
  Nx_part* part;
  int local;
  check(find_master_cut(master_cut_, part, local));
  std::vector<int> targets;
  check(nx_master_cut_targets(*part, local, targets));
  std::vector<NXObject*> out;
  // The targets are store tags, which mean something only within their part, so each is turned
  // into a session tag before an object is asked for.
  for (int t : targets) out.push_back(dynamic_cast<NXObject*>(NXObjectManager::Get(nx_session_tag(*part, t))));
  return out;
}

}  // namespace Features

}  // namespace NXOpen
