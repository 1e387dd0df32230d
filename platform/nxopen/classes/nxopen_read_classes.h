#pragma once
// The object interface's classes that the NX read leg uses (namespace
// NXOpen, with nxopen_classes.h): datum planes, tracelines, annotations
// and the session's integer options.  NXObjectManager::Get hands out these
// classes for datum planes, tracelines and notes.  The fault table knows
// each member by its own name ("NXOpen::DatumPlane::Origin", ...).

#include <string>
#include <vector>

#include "platform/nxopen/classes/nxopen_classes.h"

namespace NXOpen {

struct Vector3d {
  double X, Y, Z;
};

// The display values of an object that the read leg asks.
class DisplayableObject : public NXObject {
 public:
  using NXObject::NXObject;
  int Color() const;
  int Layer() const;
  bool IsBlanked() const;
};

class DatumPlane : public DisplayableObject {
 public:
  using DisplayableObject::DisplayableObject;
  Point3d Origin() const;
  Vector3d Normal() const;
  // The four corners of the drawn square (nx_ask_datum_plane_corners).
  void GetCornerPoints(Point3d* c1, Point3d* c2, Point3d* c3, Point3d* c4) const;
};

class TraceLine : public DisplayableObject {
 public:
  using DisplayableObject::DisplayableObject;
  // The curve the traceline follows (its object).
  NXObject* Shape() const;
};

// An orientation.  A PMI region's plane is an xform object of its part
// (UF_xform_type; NXObjectManager::Get hands out this class for xforms),
// whose values are asked when wanted.  Another annotation keeps no
// separate plane object, so its plane is an object of no tag (NULL_TAG,
// chosen) that holds its matrix.
class Xform : public NXObject {
 public:
  explicit Xform(tag_t tag);
  Xform(tag_t tag, const double matrix[9]);
  // Rows X, Y and the normal.
  Matrix3x3 Orientation() const;

 private:
  bool object_ = false;
  double matrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

namespace Annotations {

class Annotation;

// One association of an annotation (UF_DRF_ask_associativity_data): its
// objects (null for none), the view they are picked in and the pick point.
class Associativity {
 public:
  Associativity(tag_t first, tag_t second, tag_t view, const double pick[3]);
  NXObject* FirstObject() const;
  NXObject* SecondObject() const;
  View* ObjectView() const;
  Point3d PickPoint() const;

 private:
  tag_t first_, second_, view_;
  Point3d pick_;
};

// The objects an annotation is associated with: those of its
// associativity records (UF_DRF_ask_associativity_data), first objects
// then second ones, each once, in record order.  Made for a PMI
// (Pmi::GetAssociatedObject), the objects the PMI is attached to.
class AssociatedObject {
 public:
  explicit AssociatedObject(tag_t annotation) : annotation_(annotation) {}
  std::vector<NXObject*> GetObjects() const;

 private:
  tag_t annotation_;
};

// The associative origin of an annotation (UF_DRF_ask_associative_origin).
struct AssociativeOriginData {
  int OriginType;
  View* AssociatedView;
  Annotation* OffsetAnnotation;
  int Alignment;
};

// Notes, labels, GD&T symbols, dimensions, assorted-parts aids, centrelines
// and drafting aids of the second kind.
class Annotation : public DisplayableObject {
 public:
  using DisplayableObject::DisplayableObject;
  Point3d AnnotationOrigin() const;
  // The annotation's plane: rows X, Y and the normal (the layer's
  // annotations lie in the absolute XY plane, or on their sheet, unless
  // given a matrix: UF_CSYS_edit_matrix_of_object).
  void GetAnnotationPlane(double matrix[9]) const;
  Xform* AnnotationPlane() const;
  // The modelling views that show it, in tag order.
  std::vector<View*> GetViews() const;
  bool HasAssociativeOrigin() const;
  // Throws what UF_DRF_ask_associative_origin gives for an annotation
  // without one.
  AssociativeOriginData GetAssociativeOrigin(Point3d* origin) const;
  int NumberOfAssociativities() const;
  // The association index from 1 (UF_ERR_BAD_VALUE outside 1 to the
  // number).
  Associativity* GetAssociativity(int index) const;
  // Its associated objects (one record per annotation, kept for the
  // session's life).
  AssociatedObject* GetAssociatedObject() const;
};

class Note : public Annotation {
 public:
  using Annotation::Annotation;
};

class Dimension : public Annotation {
 public:
  using Annotation::Annotation;
  bool ReferenceDimensionFlag() const;
  // The layer's dimensions keep no tolerance: 0, no tolerance (chosen).
  int ToleranceType() const;
};

}  // namespace Annotations

namespace Options {

class OptionsManager {
 public:
  // The integer value of a session option: "UG_viewFittingOption" the
  // customer default of that name (0 fit, 1 current, 2 saved); any other
  // name throws UF_ERR_BAD_VALUE.
  int GetIntValue(const std::string& name) const;
};

}  // namespace Options

// The session's options.
Options::OptionsManager* SessionOptions();

// The object interface's object of a datum plane, traceline or annotation
// (null for other kinds): for NXObjectManager::Get.
TaggedObject* nx_read_interface_object(tag_t tag, int kind);

}  // namespace NXOpen
