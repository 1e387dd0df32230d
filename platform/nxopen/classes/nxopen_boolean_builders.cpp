// The object interface's boolean builder (nxopen_boolean_builders.h).
#include "platform/nxopen/classes/nxopen_boolean_builders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/classes/nxopen_master_cut.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace NXOpen {

namespace {

using status::check;
using status::fail;

// Throws the status nx_enter gives for the member's name. The factory, collector and builder
// members below call it first, so a fault set for a member stops it before it changes its state.
void enter(const char* member) { check(nx_enter(member)); }

// The rules the factory made, kept until the session ends.
std::vector<std::unique_ptr<SelectionIntentRule>>& rules_made() {
  // The static vector owns the rules. Callers get raw pointers into it, and growing the vector
  // moves the unique_ptrs but not the rules they point to.
  static std::vector<std::unique_ptr<SelectionIntentRule>> rules;
  return rules;
}

// A live body of the work part: its store tag, the kernel's kind.
int body_kind(tag_t tag, bool* in_work = nullptr) {
  // Returns 0 for a tag that is no live body or whose kernel body is not recorded. in_work is
  // written only once the body is found, so after a 0 it may still hold the caller's value.
  Nx_part* part;
  int local;
  if (nx_find_kind(tag, nx_body, part, local)) return 0;
  if (in_work) *in_work = part == nx_work();
  auto kernel = part->kernel_of.find(local);
  return kernel == part->kernel_of.end() ? 0 : nx_body_kind(kernel->second);
}

// Checks each body first, so a null or dead one throws before a rule is added. The rule keeps
// tags, not Body pointers, and any part's body is accepted here; the work part test comes in
// BooleanBuilder::check.
BodyDumbRule* make_rule(const std::vector<Body*>& bodies, bool sheets) {
  std::vector<tag_t> tags;
  for (Body* b : bodies) {
    if (!b) fail(UF_ERR_NULL_ARGUMENT);
    Nx_part* part;
    int local;
    check(nx_find_kind(b->Tag(), nx_body, part, local));
    tags.push_back(b->Tag());
  }
  rules_made().push_back(std::make_unique<BodyDumbRule>(std::move(tags), sheets));
  return static_cast<BodyDumbRule*>(rules_made().back().get());
}

// The work part's features.
std::vector<tag_t> features_of_work() {
  std::vector<tag_t> out;
  Nx_part* part = nx_work();
  if (!part) return out;
  // A null tag asks the cycle for its first object; each call then puts the next one in f until it
  // gives null or an error.
  tag_t f = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part->tag, UF_feature_type, &f) == 0 && f != NULL_TAG) out.push_back(f);
  return out;
}

}  // namespace

}  // namespace NXOpen

// Destroys the rules, so pointers from CreateRuleBodyDumb, and the copies of them in a collector's
// rules_, must not be used after this.
void nx_boolean_rules_end() { NXOpen::rules_made().clear(); }

namespace NXOpen {

// Looks the bodies up anew at each call: one deleted or used up since the rule was made has kind 0
// and drops out without an error. Sheets pass only when the rule was made with its flag set.
std::vector<tag_t> BodyDumbRule::Bodies() const {
  std::vector<tag_t> out;
  for (tag_t t : bodies_) {
    const int kind = body_kind(t);
    if (kind == KERNEL_BODY_SOLID || (sheets_ && kind == KERNEL_BODY_SHEET)) out.push_back(t);
  }
  return out;
}

BodyDumbRule* ScRuleFactory::CreateRuleBodyDumb(const std::vector<Body*>& bodies) {
  enter("NXOpen::ScRuleFactory::CreateRuleBodyDumb");
  return make_rule(bodies, false);
}

BodyDumbRule* ScRuleFactory::CreateRuleBodyDumb(const std::vector<Body*>& bodies, bool include_sheet_bodies) {
  enter("NXOpen::ScRuleFactory::CreateRuleBodyDumb");
  // Compares the major release alone: 8 is refused, 9 and 10 pass.
  if (nx_session().read.version[0] < 9) fail(UF_ERR_NOT_SUPPORTED);
  return make_rule(bodies, include_sheet_bodies);
}

ScRuleFactory* SessionScRuleFactory() {
  static ScRuleFactory factory;
  return &factory;
}

// The collector borrows the rules and does not own them. The flag is accepted but has no effect.
void ScCollector::ReplaceRules(const std::vector<SelectionIntentRule*>& rules, bool) {
  enter("NXOpen::ScCollector::ReplaceRules");
  rules_.clear();
  for (SelectionIntentRule* r : rules)
    if (r) rules_.push_back(r);
}

// Merges by tag in order of first appearance: rules selecting tags 5, 7 and then 7, 9 give 5, 7,
// 9. The result follows the bodies' present state, so two calls can differ.
std::vector<Body*> ScCollector::GetObjects() const {
  enter("NXOpen::ScCollector::GetObjects");
  std::vector<tag_t> tags;
  for (const SelectionIntentRule* r : rules_)
    for (tag_t t : r->Bodies())
      if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
  std::vector<Body*> out;
  for (tag_t t : tags) out.push_back(dynamic_cast<Body*>(NXObjectManager::Get(t)));
  return out;
}

namespace Features {

BooleanBuilder::BooleanType BooleanBuilder::Operation() const {
  enter("NXOpen::Features::BooleanBuilder::Operation");
  return operation_;
}

void BooleanBuilder::SetOperation(BooleanType operation) {
  enter("NXOpen::Features::BooleanBuilder::SetOperation");
  // An enum variable can hold a cast value outside the three operations. Commit's switch has no
  // default, so such a value must be stopped here.
  if (operation < BooleanTypeUnite || operation > BooleanTypeIntersect) fail(UF_ERR_BAD_VALUE);
  operation_ = operation;
}

double BooleanBuilder::Tolerance() const {
  enter("NXOpen::Features::BooleanBuilder::Tolerance");
  return tolerance_;
}

void BooleanBuilder::SetTolerance(double tolerance) {
  enter("NXOpen::Features::BooleanBuilder::SetTolerance");
  // The finite test is needed for NaN, for which "tolerance <= 0" is false.
  if (!std::isfinite(tolerance) || tolerance <= 0) fail(UF_ERR_BAD_VALUE);
  tolerance_ = tolerance;
}

// The list is a member of the builder: the caller fills it in place, and the pointer is good only
// as long as the builder lives.
SelectTaggedObjectList* BooleanBuilder::Targets() {
  enter("NXOpen::Features::BooleanBuilder::Targets");
  return &targets_;
}

ScCollector* BooleanBuilder::ToolBodyCollector() {
  enter("NXOpen::Features::BooleanBuilder::ToolBodyCollector");
  return &tools_;
}

// 0 when a commit can be done, else the status it would give.
int BooleanBuilder::check() const {
  if (!nx_session().initialized) return UF_ERR_NOT_INITIALIZED;
  if (targets_.Tags().size() != 1) return UF_ERR_BAD_VALUE;
  bool in_work = false;
  const tag_t target = targets_.Tags()[0];
  const int kind = body_kind(target, &in_work);
  if (kind == 0) return UF_ERR_WRONG_CLASS;
  if (!in_work) return UF_ERR_BAD_VALUE;
  std::vector<tag_t> tools;
  for (Body* b : tools_.GetObjects()) tools.push_back(b->Tag());
  // The target may not be its own tool. The list is also empty when the selected bodies have been
  // used up, as after an earlier commit, so tools must be chosen again for the next one.
  if (tools.empty() || std::find(tools.begin(), tools.end(), target) != tools.end()) return UF_ERR_BAD_VALUE;
  for (tag_t t : tools) {
    body_kind(t, &in_work);
    if (!in_work) return UF_ERR_BAD_VALUE;
  }
  return 0;
}

bool BooleanBuilder::Validate() {
  enter("NXOpen::Features::BooleanBuilder::Validate");
  return check() == 0;
}

NXObject* BooleanBuilder::Commit() {
  enter("NXOpen::Features::BooleanBuilder::Commit");
  // The qualified name is needed: inside the class a plain check is the member function, which
  // hides status::check.
  status::check(check());
  const tag_t target = targets_.Tags()[0];
  std::vector<tag_t> tools;
  // The tags are taken before the loop because each boolean uses up its tool, and the collector
  // would then no longer give it.
  for (Body* b : tools_.GetObjects()) tools.push_back(b->Tag());
  // Each tool in turn; a failure gives back what was there.
  Session* session = Session::GetSession();
  const Session::UndoMarkId mark = session->SetUndoMark(Session::MarkVisibilityInvisible, "Boolean");
  std::vector<tag_t> made;
  // The booleans do not return their feature, so it is found by comparing the part's features
  // before and after each step.
  std::vector<tag_t> before = features_of_work();
  int failed = 0;
  for (tag_t tool : tools) {
    int n = 0;
    tag_t* results = nullptr;
    int s = 0;
    switch (operation_) {
      case BooleanTypeUnite: s = UF_MODL_unite_bodies(target, tool); break;
      case BooleanTypeSubtract: s = UF_MODL_subtract_bodies(target, tool, &n, &results); break;
      case BooleanTypeIntersect: s = UF_MODL_intersect_bodies(target, tool, &n, &results); break;
    }
    UF_free(results);
    // The status is kept and the loop left, so the undo below takes back the tools already
    // combined along with the failed one.
    if (s) {
      failed = s;
      break;
    }
    // The feature the boolean made: the part's feature that was not there.
    for (tag_t f : features_of_work())
      if (std::find(before.begin(), before.end(), f) == before.end()) made.push_back(f);
    // Taken again after each tool so that a feature is counted once: with A there at the start,
    // step one adds B and step two adds only C.
    before = features_of_work();
  }
  if (failed) {
    session->UndoToMark(mark, "Boolean");
    // The mark must go before fail, which throws. made_ is not yet assigned, so it still lists the
    // features of the last commit that succeeded.
    session->DeleteUndoMark(mark, "Boolean");
    fail(failed);
  }
  session->DeleteUndoMark(mark, "Boolean");
  made_ = made;
  return made_.empty() ? nullptr : dynamic_cast<NXObject*>(NXObjectManager::Get(made_.back()));
}

// Leaves out features that no longer exist, such as those undone since the commit.
std::vector<NXObject*> BooleanBuilder::GetCommittedObjects() const {
  enter("NXOpen::Features::BooleanBuilder::GetCommittedObjects");
  std::vector<NXObject*> out;
  Nx_part* part;
  int local;
  for (tag_t t : made_)
    if (nx_find(t, part, local) == 0) out.push_back(dynamic_cast<NXObject*>(NXObjectManager::Get(t)));
  return out;
}

// Null asks for a new boolean, the one case supported. The builder is made with new and belongs to
// the caller.
BooleanBuilder* FeatureCollection::CreateBooleanBuilder(Feature* boolean) {
  enter("NXOpen::Features::FeatureCollection::CreateBooleanBuilder");
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  if (!nx_work()) fail(UF_ERR_NO_PART);
  if (boolean) fail(UF_ERR_NOT_SUPPORTED);
  return new BooleanBuilder;
}

}  // namespace Features

// One collection serves every part. It has no fields; its builders act on the work part of the
// moment, not on the part it was asked from.
Features::FeatureCollection* BasePart::Features() {
  static Features::FeatureCollection collection;
  return &collection;
}

TaggedObject* nx_body_interface_object(tag_t tag, bool feature) {
  if (feature) return nx_feature_interface_object(tag);
  return handed::hand_out<Body>(tag);
}

}  // namespace NXOpen
