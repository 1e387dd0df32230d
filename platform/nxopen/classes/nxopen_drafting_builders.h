#pragma once
// The object interface's builders of drafting aids that the PMI readers
// open (namespace NXOpen::Annotations, with nxopen_pmi_builders.h): a PMI
// custom symbol's builder and the builder that smashes custom symbols into
// their curves, and a PMI line weld's builder.
//
// In this layer a PMI custom symbol is a user-defined symbol
// (uf_drafting_symbols.h); NXObjectManager::Get hands one out as a
// PmiCustomSymbol.  Its builder answers its builder values
// (uf_pmi_builders.h).  Smashing it makes one line per pen stroke of its
// font, as it is drawn (in the plane of its anchor point, parallel to the
// XY plane), and deletes the symbol, all after a visible undo mark
// "Smash Custom Symbol" so that undoing that mark
// (Session::UndoLastNVisibleMarks) gives the part back as it was; a commit
// that cannot be done throws and changes nothing.
//
// The builders come from the annotation manager (Part::Annotations).
//
// A line weld is a label (the layer keeps no weld data of its own): its
// builder answers the label's builder values and its origin.  The fault
// table knows each member by its own name.

#include <vector>

#include "platform/nxopen/classes/nxopen_pmi_builders.h"

namespace NXOpen {
namespace Annotations {

class PmiCustomSymbol : public Annotation {
 public:
  using Annotation::Annotation;
};

class PmiCustomSymbolBuilder : public PmiReadBuilder {
 public:
  using PmiReadBuilder::PmiReadBuilder;
};

class SmashCustomSymbolBuilder : public Builder {
 public:
  // Whether every listed object is a custom symbol of the work part (and
  // there is one).
  bool Validate() override;
  // Smashes the listed symbols: the first line made (null when none).
  NXObject* Commit() override;
  SelectTaggedObjectList* CustomSymbols();
  // The objects the last commit made, in order.
  std::vector<NXObject*> GetCommittedObjects() const;

 private:
  SelectTaggedObjectList symbols_;
  std::vector<tag_t> made_;
};

// A line weld's origin: the object it sits on (null), no view, and its
// origin point.
class PmiLineWeldBuilder : public PmiReadBuilder {
 public:
  PmiLineWeldBuilder(tag_t object, const char* kind, const Point3d& origin)
      : PmiReadBuilder(object, kind), origin_(nullptr, origin) {}
  SelectDisplayableObject* Origin();

 private:
  SelectDisplayableObject origin_;
};

}  // namespace Annotations

// The object interface's object of a user-defined symbol: for
// NXObjectManager::Get.
TaggedObject* nx_custom_symbol_object(tag_t tag);

}  // namespace NXOpen
