#pragma once
// The object interface's PMI classes (namespace NXOpen::Annotations, with
// nxopen_classes.h and nxopen_read_classes.h): the work part's PMI with
// their display instances and sequence numbers (PmiManager::Pmis, see
// uf_pmi.h), its PMI regions with the region builder that reads and makes
// them (PmiManager::PmiRegions), and the annotation manager's GD&T datums,
// feature control frames and component data (Part::Annotations).
//
// In this layer a datum (Datum) is a GD&T symbol that is a text of a
// display instance of a datum identifier, a feature control frame (Fcf) a
// GD&T symbol that is a text of a display instance of a frame
// (UF_GDT_set_instance_graphics); NXObjectManager::Get hands them out as
// those classes.  The line components of an annotation are the segments
// of its line items in the drafting plane (type 1), and for a display
// instance, or a text of one, the instance's frame lines (type 2, chosen).
// GD&T display instances, smart PMI objects and regions are annotations of
// the interface too (their annotation origin: an instance's origin, a
// region's annotation origin; a smart PMI object has none and throws
// UF_ERR_WRONG_CLASS).  Collections are taken afresh at each begin()
// (an iterator from an earlier begin() is no longer valid); the fault table knows each
// member by its own name ("NXOpen::Annotations::Pmi::GetDisplayInstances").

#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_centerline_classes.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"

namespace NXOpen {
namespace Annotations {

class Pmi : public NXObject {
 public:
  using NXObject::NXObject;
  // The annotations that show it: a GD&T object's display instances in
  // the order they were made, else the one object it was made for.
  std::vector<Annotation*> GetDisplayInstances() const;
  // The number NX shows beside it in the part navigator.
  int SequenceNumber() const;
  // The model objects it is attached to: for a GD&T object the faces of
  // its tolerance feature (of the feature that holds a frame or size
  // tolerance; a datum target has none; inherited PMI that of the
  // original, in the original's part), for a region its associated
  // objects, else those of the annotation it was made for (one record
  // per PMI, kept for the session's life).
  AssociatedObject* GetAssociatedObject() const;
};

// The work part's PMI in sequence-number order (those that show nothing,
// all their display instances deleted, left out).
class PmiCollection {
 public:
  using iterator = std::vector<Pmi*>::const_iterator;
  iterator begin();
  iterator end() const { return list_.end(); }

 private:
  std::vector<Pmi*> list_;
};

class Region : public Annotation {
 public:
  using Annotation::Annotation;
  // The curves of its boundary (the outer loop, then the hole loops) and
  // its hatch curves, as made.
  std::vector<NXObject*> GetBoundaryCurves() const;
  std::vector<NXObject*> GetHatchCurves() const;
  // The faces, edges and bodies it is associated with.
  std::vector<NXObject*> GetAssociatedObjects() const;
};

// Reads a region (its values at creation of the builder) or, built for
// no region, makes one at Commit.  Type: UF_PMI_REGION_RECTANGULAR to
// UF_PMI_REGION_ARBITRARY (uf_pmi.h).  Origin: the region's origin point,
// null when it has none.  The plane's rows X, Y and normal form a
// right-handed orthonormal matrix; the annotation origin is where the
// region's annotation sits (without an origin point, the reader's anchor).
// Curves are lines, arcs, conics and splines of the work part, associated
// objects its faces, edges and bodies, each once.  A commit that cannot be
// done throws and changes nothing.
class RegionBuilder : public Builder {
 public:
  explicit RegionBuilder(tag_t region);
  bool Validate() override;
  NXObject* Commit() override;
  int Type() const { return type_; }
  void SetType(int type) { type_ = type; }
  const Point3d* Origin() const { return has_origin_ ? &origin_ : nullptr; }
  void SetOrigin(const Point3d& origin) {
    origin_ = origin;
    has_origin_ = true;
  }
  void ClearOrigin() { has_origin_ = false; }
  Point3d AnnotationOrigin() const { return annotation_origin_; }
  void SetAnnotationOrigin(const Point3d& origin) { annotation_origin_ = origin; }
  Matrix3x3 Plane() const { return plane_; }
  void SetPlane(const Matrix3x3& plane) { plane_ = plane; }
  SelectTaggedObjectList* BoundaryCurves() { return &boundary_; }
  SelectTaggedObjectList* HatchCurves() { return &hatch_; }
  SelectTaggedObjectList* AssociatedObjects() { return &objects_; }

 private:
  tag_t region_;
  int type_ = 0;
  bool has_origin_ = false;
  Point3d origin_{0, 0, 0};
  Point3d annotation_origin_{0, 0, 0};
  Matrix3x3 plane_{1, 0, 0, 0, 1, 0, 0, 0, 1};
  SelectTaggedObjectList boundary_, hatch_, objects_;
};

// The work part's regions in tag order, and their builders.
class PmiRegionCollection {
 public:
  using iterator = std::vector<Region*>::const_iterator;
  iterator begin();
  iterator end() const { return list_.end(); }
  // A builder of the region (null: of a new one); the caller destroys it.
  RegionBuilder* CreateRegionBuilder(Region* region);

 private:
  std::vector<Region*> list_;
};

class Datum : public Annotation {
 public:
  using Annotation::Annotation;
  // The label of the datum identifier it shows.
  std::string Label() const;
};

class Fcf : public Annotation {
 public:
  using Annotation::Annotation;
};

// A GD&T symbol that is a text of a display instance of a datum target.
class DatumTarget : public Annotation {
 public:
  using Annotation::Annotation;
};

// The work part's datums and frames in tag order.
class DatumFeatureSymbolBuilder;
class DatumTargetBuilder;
class PmiCustomSymbolBuilder;
class PmiLineWeldBuilder;
class SmashCustomSymbolBuilder;
class DraftingNoteBuilder;
class FeatureControlFrameBuilder;

class GdtDatumCollection {
 public:
  using iterator = std::vector<Datum*>::const_iterator;
  iterator begin();
  iterator end() const { return list_.end(); }
  // A builder that reads the datum feature symbol (nxopen_pmi_builders.h).
  DatumFeatureSymbolBuilder* CreatePmiDatumFeatureSymbolBuilder(NXObject* datum);

 private:
  std::vector<Datum*> list_;
};

class FcfCollection {
 public:
  using iterator = std::vector<Fcf*>::const_iterator;
  iterator begin();
  iterator end() const { return list_.end(); }

 private:
  std::vector<Fcf*> list_;
};

enum { LineComponentTypeSegment = 1, LineComponentTypeFrame = 2 };  // chosen

class LineComponent {
 public:
  LineComponent(int type, const Point3d& start, const Point3d& end) : type_(type), start_(start), end_(end) {}
  int Type() const { return type_; }
  Point3d StartPoint() const { return start_; }
  Point3d EndPoint() const { return end_; }

 private:
  int type_;
  Point3d start_, end_;
};

// The components of an annotation as they were when it was made.
class ComponentData {
 public:
  explicit ComponentData(std::vector<LineComponent> lines) : lines_(std::move(lines)) {}
  std::vector<LineComponent*> GetLineComponents();

 private:
  std::vector<LineComponent> lines_;
};

class AnnotationManager {
 public:
  GdtDatumCollection* Datums() { return &datums_; }
  FcfCollection* Fcfs() { return &fcfs_; }
  // The display part's 3D centrelines, to make their builders.
  CenterlineCollection* Centerlines() { return &centerlines_; }
  // Kept for the session's life (the caller does not delete it).
  ComponentData* CreateComponentData(Annotation* annotation);
  // Builders that read a PMI note or label, a feature control frame and
  // a datum target (nxopen_pmi_builders.h).
  DraftingNoteBuilder* CreatePmiNoteBuilder(NXObject* note);
  FeatureControlFrameBuilder* CreatePmiFeatureControlFrameBuilder(NXObject* frame);
  DatumTargetBuilder* CreatePmiDatumTargetBuilder(NXObject* target);
  // Builders of custom symbols and line welds (nxopen_drafting_builders.h).
  PmiCustomSymbolBuilder* CreatePmiCustomSymbolBuilder(NXObject* symbol);
  SmashCustomSymbolBuilder* CreateSmashCustomSymbolBuilder();
  PmiLineWeldBuilder* CreatePmiLineWeldBuilder(NXObject* weld);

 private:
  GdtDatumCollection datums_;
  FcfCollection fcfs_;
  CenterlineCollection centerlines_;
};

}  // namespace Annotations

// The object interface's object of a PMI, display instance, smart PMI
// object, region or GD&T symbol (null for other kinds): for
// NXObjectManager::Get.
TaggedObject* nx_pmi_interface_object(tag_t tag, int kind);

// The tags of the objects a live PMI is attached to, each once (see
// Pmi::GetAssociatedObject); throws for a tag of no PMI.  For
// AssociatedObject::GetObjects.
std::vector<tag_t> nx_pmi_associated_tags(tag_t pmi);

}  // namespace NXOpen
