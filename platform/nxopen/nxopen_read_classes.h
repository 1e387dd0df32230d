#pragma once
// The object interface's classes that the NX read leg uses (namespace
// NXOpen, with nxopen_classes.h): datum planes, tracelines, annotations
// and the session's integer options.  NXObjectManager::Get hands out these
// classes for datum planes, tracelines and notes.  The fault table knows
// each member by its own name ("NXOpen::DatumPlane::Origin", ...).

#include <string>

#include "platform/nxopen/nxopen_classes.h"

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

namespace Annotations {

class Annotation : public DisplayableObject {
 public:
  using DisplayableObject::DisplayableObject;
  Point3d AnnotationOrigin() const;
  // The annotation's plane: rows X, Y and the normal (a note lies in the
  // absolute XY plane).
  void GetAnnotationPlane(double matrix[9]) const;
  // No annotation of the layer has an associative origin or
  // associativities yet.
  bool HasAssociativeOrigin() const;
  int NumberOfAssociativities() const;
};

class Note : public Annotation {
 public:
  using Annotation::Annotation;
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

// The object interface's object of a datum plane, traceline or note (null
// for other kinds): for NXObjectManager::Get.
TaggedObject* nx_read_interface_object(tag_t tag, int kind);

}  // namespace NXOpen
