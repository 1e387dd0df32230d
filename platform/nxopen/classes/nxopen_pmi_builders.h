#pragma once
// The object interface's PMI builders that read PMI (namespace
// NXOpen::Annotations, with nxopen_pmi_classes.h): the seventeen builders
// of PMI attributes (PmiManager::PmiAttributes), made for smart PMI
// objects (uf_pd.h), and the builders of PMI notes and labels, feature
// control frames, datum feature symbols and datum targets
// (Part::Annotations), with their style and leader sub-builders.
//
// A builder answers the values of its object when it was made: the texts
// and values of the smart PMI object's product attributes, and what the
// object's builder values hold (uf_pmi_builders.h).  A builder made for an
// object of another kind throws UF_ERR_WRONG_CLASS, for no object
// UF_ERR_BAD_TAG (these builders make no new PMI).  A smart PMI object is
// of a builder's kind when one of its product attributes is (of type 1:
// by its first value item's type; a coordinate note: by the type name
// "Coordinate Note" on a type 0, 1 or 14).  NXObjectManager::Get hands out
// a smart PMI object as the class of its first product attribute.
//
// Commit answers the object; it changes the part only when a value was
// set on the builder (a coordinate note's decimal places), so a builder
// opened to read changes nothing.  The sub-builders and the leader items
// are the builder's and end with it.  The fault table knows each member
// by its own name ("NXOpen::Annotations::LeaderData::StubSize").

#include <memory>
#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_pmi_classes.h"

namespace NXOpen {

// A point of no tag (NULL_TAG, chosen) that holds its coordinates.
class Point : public DisplayableObject {
 public:
  explicit Point(const Point3d& at) : DisplayableObject(NULL_TAG), at_(at) {}
  Point3d Coordinates() const;

 private:
  Point3d at_;
};

// A selection: its object (null for none), view (null: the layer's
// selections are in no view) and point.
class SelectObject {
 public:
  SelectObject(TaggedObject* object, const Point3d& point) : object_(object), point_(point) {}
  virtual ~SelectObject() = default;
  void GetValue(TaggedObject** object, View** view, Point3d* point) const;

 private:
  TaggedObject* object_;
  Point3d point_;
};

class SelectDisplayableObject : public SelectObject {
 public:
  using SelectObject::SelectObject;
};

class SelectDisplayableObjectList {
 public:
  explicit SelectDisplayableObjectList(std::vector<std::unique_ptr<SelectObject>> items) : items_(std::move(items)) {}
  int Size() const;
  std::vector<SelectObject*> GetSelectObjectArray() const;

 private:
  std::vector<std::unique_ptr<SelectObject>> items_;
};

namespace Annotations {

class LetteringStyleBuilder {
 public:
  LetteringStyleBuilder(const double rgb[3], double size) : color_(NXColor::Rgb{rgb[0], rgb[1], rgb[2]}), size_(size) {}
  NXColor* GeneralTextColor();
  double GeneralTextSize() const;

 private:
  NXColor color_;
  double size_;
};

class DimensionStyleBuilder {
 public:
  explicit DimensionStyleBuilder(int precision) : precision_(precision) {}
  int ToleranceValuePrecision() const;

 private:
  int precision_;
};

class SymbolStyleBuilder {
 public:
  explicit SymbolStyleBuilder(double id_symbol_size) : size_(id_symbol_size) {}
  double IdSymbolSize() const;

 private:
  double size_;
};

class StyleBuilder {
 public:
  StyleBuilder(const double rgb[3], double text_size, int precision, double id_symbol_size)
      : lettering_(rgb, text_size), dimension_(precision), symbol_(id_symbol_size) {}
  LetteringStyleBuilder* LetteringStyle();
  DimensionStyleBuilder* DimensionStyle();
  SymbolStyleBuilder* SymbolStyle();

 private:
  LetteringStyleBuilder lettering_;
  DimensionStyleBuilder dimension_;
  SymbolStyleBuilder symbol_;
};

// One leader: where it points (LeaderData::Leader), its stub (side 0 left,
// 1 right), arrowhead (0 to 21), terminator type (0 plain, 1 all around,
// 2 plain without stub, 3 flag, 4 datum) and jogs.
class LeaderData {
 public:
  LeaderData(TaggedObject* object, const Point3d& point, double stub_size, int stub_side, int arrowhead,
             int terminator, const std::vector<double>& jogs);
  SelectDisplayableObject* Leader();
  double StubSize() const;
  int StubSide() const;
  int Arrowhead() const;
  int TerminatorType() const;
  SelectDisplayableObjectList* Jogs();

 private:
  SelectDisplayableObject leader_;
  double stub_size_;
  int stub_side_, arrowhead_, terminator_;
  SelectDisplayableObjectList jogs_;
};

class LeaderDataList {
 public:
  int Length() const;
  // The item of the index from 0 (UF_ERR_BAD_VALUE outside).
  LeaderData* FindItem(int index) const;
  void Append(std::unique_ptr<LeaderData> item) { items_.push_back(std::move(item)); }

 private:
  std::vector<std::unique_ptr<LeaderData>> items_;
};

class LeaderBuilder {
 public:
  LeaderDataList* Leaders();

 private:
  LeaderDataList leaders_;
};

// Where an annotation sits: its origin (UF_DRF_ask_origin).
class OriginBuilder {
 public:
  explicit OriginBuilder(tag_t annotation) : annotation_(annotation) {}
  Point3d Origin() const;

 private:
  tag_t annotation_;
};

// What every PMI builder of the layer shares: the object it reads, its
// style and leaders.
class PmiReadBuilder : public Builder {
 public:
  PmiReadBuilder(tag_t object, const char* kind);
  bool Validate() override;
  NXObject* Commit() override;
  StyleBuilder* Style();
  LeaderBuilder* Leader();

 protected:
  // The fault table's name of a member of this builder's class.
  std::string member(const char* name) const;
  tag_t object_;
  std::string kind_;
  std::unique_ptr<StyleBuilder> style_;
  LeaderBuilder leader_;
  bool changed_ = false;
};

// The PMI attribute objects (smart PMI objects by the kind of their first
// product attribute).
class PmiAttribute : public Annotation {
 public:
  using Annotation::Annotation;
};
#define NXOPEN_PMI_ATTRIBUTE_CLASS(name)    \
  class name : public PmiAttribute {        \
   public:                                  \
    using PmiAttribute::PmiAttribute;       \
  };
NXOPEN_PMI_ATTRIBUTE_CLASS(PmiString)
NXOPEN_PMI_ATTRIBUTE_CLASS(PmiInteger)
NXOPEN_PMI_ATTRIBUTE_CLASS(PmiNumber)
NXOPEN_PMI_ATTRIBUTE_CLASS(PmiUrlNote)
NXOPEN_PMI_ATTRIBUTE_CLASS(EnterpriseIdentification)
NXOPEN_PMI_ATTRIBUTE_CLASS(PartIdentification)
NXOPEN_PMI_ATTRIBUTE_CLASS(MaterialSpecification)
NXOPEN_PMI_ATTRIBUTE_CLASS(ProcessSpecification)
NXOPEN_PMI_ATTRIBUTE_CLASS(SurfaceFinish)
NXOPEN_PMI_ATTRIBUTE_CLASS(GeneralNote)
NXOPEN_PMI_ATTRIBUTE_CLASS(SpecificNote)
NXOPEN_PMI_ATTRIBUTE_CLASS(BalloonNote)
NXOPEN_PMI_ATTRIBUTE_CLASS(LocatorDesignator)
NXOPEN_PMI_ATTRIBUTE_CLASS(CoordinateNote)
NXOPEN_PMI_ATTRIBUTE_CLASS(ExportControl)
NXOPEN_PMI_ATTRIBUTE_CLASS(GovernmentSecurityInformation)
NXOPEN_PMI_ATTRIBUTE_CLASS(CompanyProprietaryInformation)
#undef NXOPEN_PMI_ATTRIBUTE_CLASS

// A PMI attribute's builder: its product attribute's title, its texts
// (the strings of its value data, in order, empty ones too) and origin.
class PmiAttributeBuilder : public PmiReadBuilder {
 public:
  PmiAttributeBuilder(tag_t object, const char* kind, int attribute);
  OriginBuilder* Origin();
  std::string Title() const;
  std::vector<std::string> Text() const;

 protected:
  // The attribute's first value item of the value type: its integer,
  // number or string (UF_ERR_BAD_VALUE when it has none).
  int integer_value(const char* name) const;
  double number_value(const char* name) const;
  std::string string_value(const char* name, int value_type) const;

 private:
  OriginBuilder origin_;
  std::string title_;
  std::vector<std::string> text_;
  struct Item {
    int type;
    int i;
    double r;
    std::string s;
  };
  std::vector<Item> items_;
};

class PmiStringBuilder : public PmiAttributeBuilder {
 public:
  using PmiAttributeBuilder::PmiAttributeBuilder;
  std::string StringValue() const;
};

class PmiIntegerBuilder : public PmiAttributeBuilder {
 public:
  using PmiAttributeBuilder::PmiAttributeBuilder;
  int IntegerValue() const;
};

class PmiNumberBuilder : public PmiAttributeBuilder {
 public:
  using PmiAttributeBuilder::PmiAttributeBuilder;
  double NumberValue() const;
};

class PmiUrlNoteBuilder : public PmiAttributeBuilder {
 public:
  using PmiAttributeBuilder::PmiAttributeBuilder;
  std::string Url() const;
};

#define NXOPEN_PMI_ATTRIBUTE_BUILDER(name)           \
  class name : public PmiAttributeBuilder {          \
   public:                                           \
    using PmiAttributeBuilder::PmiAttributeBuilder;  \
  };
NXOPEN_PMI_ATTRIBUTE_BUILDER(EnterpriseIdentificationBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(PartIdentificationBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(MaterialSpecificationBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(ProcessSpecificationBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(GeneralNoteBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(SpecificNoteBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(BalloonNoteBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(LocatorDesignatorBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(ExportControlBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(GovernmentSecurityInformationBuilder)
NXOPEN_PMI_ATTRIBUTE_BUILDER(CompanyProprietaryInformationBuilder)
#undef NXOPEN_PMI_ATTRIBUTE_BUILDER

// A surface finish: its standard (0 ANSI, 1 ISO, 2 JIS, 3 DIN, 4 ISO 2002,
// 5 DIN 2002), finish type, E text and tolerances.
class SurfaceFinishBuilder : public PmiAttributeBuilder {
 public:
  SurfaceFinishBuilder(tag_t object, const char* kind, int attribute);
  int Standard() const;
  int Finish() const;
  std::string E() const;
  int ToleranceType() const;
  double Tolerance() const;
  double LowerTolerance() const;

 private:
  int standard_, finish_, tolerance_type_;
  double tolerance_, lower_tolerance_;
  std::string e_;
};

// A coordinate note: its decimal places (SetDecimalPlace 0 to 6, kept by a
// Commit), its tracking point, and per component (x, y, z, i, j, k,
// label, level) its toggle, prefix and suffix.
class CoordinateNoteBuilder : public PmiAttributeBuilder {
 public:
  CoordinateNoteBuilder(tag_t object, const char* kind, int attribute);
  NXObject* Commit() override;
  int DecimalPlace() const;
  void SetDecimalPlace(int places);
  Point* TrackingPoint();
  bool ToggleX() const { return toggle(0, "ToggleX"); }
  bool ToggleY() const { return toggle(1, "ToggleY"); }
  bool ToggleZ() const { return toggle(2, "ToggleZ"); }
  bool ToggleI() const { return toggle(3, "ToggleI"); }
  bool ToggleJ() const { return toggle(4, "ToggleJ"); }
  bool ToggleK() const { return toggle(5, "ToggleK"); }
  bool ToggleLabel() const { return toggle(6, "ToggleLabel"); }
  bool ToggleLevel() const { return toggle(7, "ToggleLevel"); }
  std::string StringPrefixX() const { return prefix(0, "StringPrefixX"); }
  std::string StringPrefixY() const { return prefix(1, "StringPrefixY"); }
  std::string StringPrefixZ() const { return prefix(2, "StringPrefixZ"); }
  std::string StringPrefixI() const { return prefix(3, "StringPrefixI"); }
  std::string StringPrefixJ() const { return prefix(4, "StringPrefixJ"); }
  std::string StringPrefixK() const { return prefix(5, "StringPrefixK"); }
  std::string StringPrefixLabel() const { return prefix(6, "StringPrefixLabel"); }
  std::string StringPrefixLevel() const { return prefix(7, "StringPrefixLevel"); }
  std::string StringSuffixX() const { return suffix(0, "StringSuffixX"); }
  std::string StringSuffixY() const { return suffix(1, "StringSuffixY"); }
  std::string StringSuffixZ() const { return suffix(2, "StringSuffixZ"); }
  std::string StringSuffixI() const { return suffix(3, "StringSuffixI"); }
  std::string StringSuffixJ() const { return suffix(4, "StringSuffixJ"); }
  std::string StringSuffixK() const { return suffix(5, "StringSuffixK"); }
  std::string StringSuffixLabel() const { return suffix(6, "StringSuffixLabel"); }
  std::string StringSuffixLevel() const { return suffix(7, "StringSuffixLevel"); }

 private:
  bool toggle(int k, const char* name) const;
  std::string prefix(int k, const char* name) const;
  std::string suffix(int k, const char* name) const;
  int decimal_place_;
  bool toggles_[8];
  std::string prefixes_[8], suffixes_[8];
  Point tracking_;
};

// The builders of the work part's PMI attributes (the caller destroys
// each).
class PmiAttributeCollection {
 public:
  PmiStringBuilder* CreatePmiStringBuilder(NXObject* object);
  PmiIntegerBuilder* CreatePmiIntegerBuilder(NXObject* object);
  PmiNumberBuilder* CreatePmiNumberBuilder(NXObject* object);
  PmiUrlNoteBuilder* CreatePmiUrlNoteBuilder(NXObject* object);
  EnterpriseIdentificationBuilder* CreateEnterpriseIdentificationBuilder(NXObject* object);
  PartIdentificationBuilder* CreatePartIdentificationBuilder(NXObject* object);
  MaterialSpecificationBuilder* CreateMaterialSpecificationBuilder(NXObject* object);
  ProcessSpecificationBuilder* CreateProcessSpecificationBuilder(NXObject* object);
  SurfaceFinishBuilder* CreateSurfaceFinishBuilder(NXObject* object);
  GeneralNoteBuilder* CreateGeneralNoteBuilder(NXObject* object);
  SpecificNoteBuilder* CreateSpecificNoteBuilder(NXObject* object);
  BalloonNoteBuilder* CreateBalloonNoteBuilder(NXObject* object);
  LocatorDesignatorBuilder* CreateLocatorDesignatorBuilder(NXObject* object);
  CoordinateNoteBuilder* CreateCoordinateNoteBuilder(NXObject* object);
  ExportControlBuilder* CreateExportControlBuilder(NXObject* object);
  GovernmentSecurityInformationBuilder* CreateGovernmentSecurityInformationBuilder(NXObject* object);
  CompanyProprietaryInformationBuilder* CreateCompanyProprietaryInformationBuilder(NXObject* object);
};

// A PMI note or label (a note or label of the work part).
class DraftingNoteBuilder : public PmiReadBuilder {
 public:
  using PmiReadBuilder::PmiReadBuilder;
};

// A feature control frame (a GD&T symbol shown as a frame).
class FeatureControlFrameBuilder : public PmiReadBuilder {
 public:
  using PmiReadBuilder::PmiReadBuilder;
};

// A datum feature symbol (a GD&T symbol shown as a datum): its letter.
class DatumFeatureSymbolBuilder : public PmiReadBuilder {
 public:
  DatumFeatureSymbolBuilder(tag_t object, const char* kind, std::string letter)
      : PmiReadBuilder(object, kind), letter_(std::move(letter)) {}
  std::string Letter() const;

 private:
  std::string letter_;
};

// A datum target (a GD&T symbol shown as a target): whether it is drawn
// as an X.
class DatumTargetBuilder : public PmiReadBuilder {
 public:
  DatumTargetBuilder(tag_t object, const char* kind);
  bool DrawX() const;

 private:
  bool draw_x_;
};

}  // namespace Annotations

// The object interface's object of a smart PMI object: for
// NXObjectManager::Get.
TaggedObject* nx_pmi_attribute_object(tag_t tag);

}  // namespace NXOpen
