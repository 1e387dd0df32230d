#pragma once
// The object interface's boolean builder (namespace NXOpen::Features, with
// nxopen_classes.h): a union, subtraction or intersection of a target body
// by the tool bodies of a collector, whose rules select bodies as they are
// ("dumb" body rules of ScRuleFactory).
//
// A commit combines the target with each tool in turn (uf_features.h:
// UF_MODL_unite_bodies, UF_MODL_subtract_bodies, UF_MODL_intersect_bodies;
// the tools are used up) and gives the last feature made; its features are
// the builder's committed objects.  A commit that cannot be done throws
// and changes nothing.  The builder's tolerance is kept as given (above
// 0; the layer's booleans are exact).
//
// ScRuleFactory::CreateRuleBodyDumb takes whether sheet bodies are
// selected as well only in the NX 9 and 10 releases (nx_set_release); the
// NX 8.5 ones select solid bodies only, and the form with the flag throws
// UF_ERR_NOT_SUPPORTED there.  Rules and collectors are the session's
// (kept until it ends).  NXObjectManager::Get hands out bodies as Body and
// features as Features::Feature.  The fault table knows each member by its
// own name ("NXOpen::Features::BooleanBuilder::Commit").

#include <memory>
#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_read_classes.h"

namespace NXOpen {

class Body : public DisplayableObject {
 public:
  using DisplayableObject::DisplayableObject;
};

class SelectionIntentRule {
 public:
  virtual ~SelectionIntentRule() = default;
  // The bodies it selects (live ones, in its order).
  virtual std::vector<tag_t> Bodies() const = 0;
};

class BodyDumbRule : public SelectionIntentRule {
 public:
  BodyDumbRule(std::vector<tag_t> bodies, bool include_sheets) : bodies_(std::move(bodies)), sheets_(include_sheets) {}
  std::vector<tag_t> Bodies() const override;

 private:
  std::vector<tag_t> bodies_;
  bool sheets_;
};

class ScRuleFactory {
 public:
  BodyDumbRule* CreateRuleBodyDumb(const std::vector<Body*>& bodies);
  BodyDumbRule* CreateRuleBodyDumb(const std::vector<Body*>& bodies, bool include_sheet_bodies);
};

class ScCollector {
 public:
  // Replaces its rules (null ones are left out).
  void ReplaceRules(const std::vector<SelectionIntentRule*>& rules, bool create_rule_descriptors);
  // The bodies of its rules, each once.
  std::vector<Body*> GetObjects() const;

 private:
  std::vector<SelectionIntentRule*> rules_;
};

namespace Features {

class Feature : public NXObject {
 public:
  using NXObject::NXObject;
};

class BooleanBuilder : public Builder {
 public:
  enum BooleanType { BooleanTypeUnite = 0, BooleanTypeSubtract = 1, BooleanTypeIntersect = 2 };
  bool Validate() override;
  NXObject* Commit() override;
  BooleanType Operation() const;
  void SetOperation(BooleanType operation);
  double Tolerance() const;
  void SetTolerance(double tolerance);
  // The target: its one body.
  SelectTaggedObjectList* Targets();
  ScCollector* ToolBodyCollector();
  std::vector<NXObject*> GetCommittedObjects() const;

 private:
  int check() const;
  BooleanType operation_ = BooleanTypeUnite;
  double tolerance_ = 0.01;
  SelectTaggedObjectList targets_;
  ScCollector tools_;
  std::vector<tag_t> made_;
};

class MasterCut;
class MasterCutBuilder;

class FeatureCollection {
 public:
  // A builder of a new boolean (an existing one: UF_ERR_NOT_SUPPORTED).
  BooleanBuilder* CreateBooleanBuilder(Feature* boolean);
  // The work part's feature of the name ("BLOCK(1)"); none:
  // UF_ERR_BAD_VALUE (nxopen_master_cut.h).
  Feature* FindObject(const std::string& name);
  // The builder of a section view's master cut (nxopen_master_cut.h).
  MasterCutBuilder* CreateMasterCutBuilder(MasterCut* master_cut);
};

}  // namespace Features

// The session's rule factory.
ScRuleFactory* SessionScRuleFactory();

// The object interface's object of a body or feature: for
// NXObjectManager::Get.
TaggedObject* nx_body_interface_object(tag_t tag, bool feature);

}  // namespace NXOpen
