#pragma once
// The object interface of the NX Open layer (namespace NXOpen): the
// session and its displayed part, modelling views and the work view,
// layouts, cameras and their builder, lightweight sections, hiding
// components in the work view, the listing window and object details.
// Objects are the session's: a caller never deletes one, but destroys the
// builders it creates (Builder::Destroy).  A call that cannot be done
// throws NXException with the layer's status and its text, and changes
// nothing.  The fault table knows each member of the interface by its own
// name, "NXOpen::<class>::<member>" ("NXOpen::ModelingView::Origin"); a
// member that uses another counts a call of that one too.  Session,
// PartCollection::Display and SelectTaggedObjectList::Add hold no state
// of the session and are not in the table.
//
// A camera holds a camera position, a target position, a magnification
// and a field-of-view angle (degrees, above 0 and below 180; 30 unless set,
// chosen: the angle a perspective view takes, the view itself does not
// change with it); applied to a modelling view it sets the view's centre to
// the target, turns the view to look from the camera position at the
// target (its X axis kept as near as it goes) and gives it the
// magnification as its scale.  A lightweight section builder's commit
// makes the section and its modelling view: named as set, centred on the
// section origin, looking against the section normal, with the work
// view's settings.  The layout "L1" appears as an object of the part the
// first time the interface asks for it.  SyncViews is kept for the
// session, not in the part.
//
// The helpers of temporary files: uc4577 a fresh file name (no folder),
// uc4575 a path of a folder, a file type (0 none, 4 a listing ".lis",
// chosen; 100 a folder) and a name, uc4561 deleting the file of a path and type.

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

enum { UF_lightweight_section_type = 241 };  // chosen: no type the NX read loop visits (158 is PMI's)

int uc4577(char name[UF_OBJ_NAME_LEN + 1]);
int uc4575(const char* folder, int file_type, const char* name, char path[257]);
int uc4561(const char* path, int file_type);

namespace NXOpen {

struct Point3d {
  double X, Y, Z;
};

class NXException : public std::exception {
 public:
  NXException(int code, std::string text);
  int ErrorCode() const { return code_; }
  // Throws the exception of a status that is not 0.
  static void AssertErrorCode(int code);
  std::string askErrorText() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int code_;
  std::string text_;
};

class TaggedObject {
 public:
  explicit TaggedObject(tag_t tag) : tag_(tag) {}
  virtual ~TaggedObject() = default;
  tag_t Tag() const { return tag_; }

 private:
  tag_t tag_;
};

class NXObject : public TaggedObject {
 public:
  using TaggedObject::TaggedObject;
  // The object's name ("" for none).
  std::string Name() const;
};

struct Matrix3x3 {
  double Xx, Xy, Xz, Yx, Yy, Yz, Zx, Zy, Zz;
};

class View : public NXObject {
 public:
  using NXObject::NXObject;
  // What the view shows (UF_VIEW_ask_visible_objects), in tag order.
  std::vector<NXObject*> AskVisibleObjects();
  // The view's orientation (UF_VIEW_ask_rotation): rows X, Y and Z.
  Matrix3x3 Matrix() const;
};

class ModelingView : public View {
 public:
  using View::View;
  Point3d Origin() const;
  void SetOrigin(const Point3d& origin);
  double Scale() const;
  void SetScale(double scale);
  // Fits the view to what the part shows (uc6432 option 1).
  void Fit();
  // Only in the NX 9 and 10 releases (nx_set_release); the NX 8.5 ones
  // throw UF_ERR_NOT_SUPPORTED.
  bool SyncViews() const;
  void SetSyncViews(bool sync);
};

class Layout : public NXObject {
 public:
  using NXObject::NXObject;
  // Shows new_view in place of old_view (which the layout shows, or the
  // work view of the current layout, which then becomes new_view).
  void ReplaceView(View* old_view, View* new_view, bool adjust);
};

// Builders are the session's while they are open: those still open when
// the session ends (UF_terminate) are destroyed with it, and the caller's
// pointers to them are then no longer valid.
class Builder : public TaggedObject {
 public:
  Builder();
  ~Builder() override;
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  // Whether a commit would succeed.
  virtual bool Validate() = 0;
  // Makes or changes the object: it, or null when the builder makes none.
  virtual NXObject* Commit() = 0;
  void Destroy();
};

class Camera : public NXObject {
 public:
  using NXObject::NXObject;
  void ApplyToView(ModelingView* view);
};

class CameraBuilder : public Builder {
 public:
  explicit CameraBuilder(tag_t camera);
  bool Validate() override;
  NXObject* Commit() override;
  void SetMagnification(double magnification) { magnification_ = magnification; }
  void SetCameraPosition(const Point3d& position) { position_ = position; }
  void SetTargetPosition(const Point3d& target) { target_ = target; }
  // Degrees; a commit refuses an angle not above 0 and below 180.
  void SetFieldOfViewAngle(double degrees) { field_of_view_ = degrees; }
  double Magnification() const { return magnification_; }
  Point3d CameraPosition() const { return position_; }
  Point3d TargetPosition() const { return target_; }
  double FieldOfViewAngle() const { return field_of_view_; }

  static constexpr double default_field_of_view = 30;

 private:
  tag_t camera_;  // NULL_TAG: a new camera
  Point3d position_{0, 0, 1000};
  Point3d target_{0, 0, 0};
  double magnification_ = 1;
  double field_of_view_ = default_field_of_view;
};

class CameraCollection {
 public:
  // A builder of the camera (null: of a new one).
  CameraBuilder* CreateCameraBuilder(Camera* camera);
};

class LightweightSection : public NXObject {
 public:
  using NXObject::NXObject;
};

// A lightweight section is one plane, two parallel planes (the first
// plane and its copy at the plane thickness behind it, against the
// normal) or a box (three planes meeting at a corner, the box reaching
// from there the thickness of each plane against its normal); it clips
// (clip type 0) or, one plane, shows a slice (1) of the plane's thickness;
// its cut faces take the cap colour (red, green, blue, 0 to 1; chosen
// default 1, 0, 0).  Origin, normal and thickness are those of the active
// plane (1, 2 or 3; planes 2 and 3 only of a box).  A section of the older
// form is one plane that clips, of thickness 0, with the default colour.
// A commit refuses (UF_ERR_BAD_VALUE) a type, clip type, colour or
// thickness (0 or more) out of range, a slice of a type other than one
// plane, and a box whose three normals are not at right angles.
class LightweightSectionBuilder : public Builder {
 public:
  enum Type { TypeOnePlane = 0, TypeTwoParallelPlanes = 1, TypeBox = 2 };
  enum ClipType { ClipTypeClip = 0, ClipTypeSlice = 1 };
  explicit LightweightSectionBuilder(tag_t section);
  bool Validate() override;
  NXObject* Commit() override;
  void SetViewName(const std::string& name) { view_name_ = name; }
  void SetOrigin(const Point3d& origin) { planes_[active_].origin = origin; }
  void SetNormal(const Point3d& normal) { planes_[active_].normal = normal; }
  void SetPlaneThickness(double thickness) { planes_[active_].thickness = thickness; }
  Point3d Origin() const { return planes_[active_].origin; }
  Point3d Normal() const { return planes_[active_].normal; }
  double PlaneThickness() const { return planes_[active_].thickness; }
  // Plane 1 to 3 (others: UF_ERR_BAD_VALUE).
  void SetActivePlane(int plane);
  int ActivePlane() const { return active_ + 1; }
  void SetType(Type type) { type_ = type; }
  Type SectionType() const { return type_; }
  void SetClipType(ClipType clip) { clip_ = clip; }
  ClipType SectionClipType() const { return clip_; }
  void SetCapColor(const double rgb[3]) { std::copy(rgb, rgb + 3, cap_); }
  void CapColor(double rgb[3]) const { std::copy(cap_, cap_ + 3, rgb); }
  // The section's view after a commit (or of the section opened), else
  // null.
  ModelingView* View() const;
  // The section view's matrix, rows X, Y, Z.
  void RotationMatrix(double matrix[9]) const;
  // The section's curves: the outlines of its cut faces on the solid
  // bodies that its view shows, the work part's own and the object
  // occurrences of its components' bodies where they are placed (the
  // bodies are cut by a copy; what the section keeps lies behind each plane and, for a slice,
  // two planes and a box, ahead of the plane's copy at its thickness; a
  // plane of no thickness bounds its own side only).  Each asking makes
  // them anew as lines, arcs and ellipses of the work part (part units),
  // in the order of the bodies and their edges; the section keeps no
  // record of them: the caller deletes them, or sets an undo mark before
  // asking and undoes to it.  An edge of another kind of curve gives none.
  // A builder of a section not yet made has no view: UF_ERR_NO_VIEW.
  std::vector<NXObject*> GetSectionCurves();
  // The corners of a box section's box (eight: the corner where the three
  // planes meet first, then each combination of steps of the planes'
  // thicknesses against their normals, plane 1 the fastest); one or two
  // planes bound no box: none.
  std::vector<Point3d> GetBoundingBoxComponents() const;

 private:
  struct Plane {
    Point3d origin{0, 0, 0};
    Point3d normal{0, 0, 1};
    double thickness = 0;
  };
  // The reals the part keeps for the section; false when they are out of
  // range.
  bool kept_values(std::vector<double>& values) const;
  tag_t section_;
  std::string view_name_;
  Plane planes_[3] = {{}, {{0, 0, 0}, {1, 0, 0}, 0}, {{0, 0, 0}, {0, 1, 0}, 0}};
  int active_ = 0;
  Type type_ = TypeOnePlane;
  ClipType clip_ = ClipTypeClip;
  double cap_[3] = {1, 0, 0};
};

class LightweightSectionCollection {
 public:
  LightweightSection* FindObject(const std::string& name);
};

namespace Features {
class FeatureCollection;
}  // namespace Features

namespace Annotations {
class PmiCollection;
class PmiRegionCollection;
class AnnotationManager;
}  // namespace Annotations

namespace Annotations {
class PmiAttributeCollection;
}  // namespace Annotations

class PmiManager {
 public:
  // The builders of the work part's PMI attributes (nxopen_pmi_builders.h).
  Annotations::PmiAttributeCollection* PmiAttributes();
  // The work part's PMI and PMI regions (nxopen_pmi_classes.h).
  Annotations::PmiCollection* Pmis();
  Annotations::PmiRegionCollection* PmiRegions();
  LightweightSectionBuilder* CreateLightweightSectionBuilder(LightweightSection* section);
  LightweightSectionCollection* LightweightSections() { return &sections_; }

 private:
  LightweightSectionCollection sections_;
};

class SelectTaggedObjectList {
 public:
  bool Add(TaggedObject* object);
  void Clear() { tags_.clear(); }
  const std::vector<tag_t>& Tags() const { return tags_; }

 private:
  std::vector<tag_t> tags_;
};

namespace Assemblies {

class Component : public NXObject {
 public:
  using NXObject::NXObject;
};

class HideComponentBuilder : public Builder {
 public:
  bool Validate() override;
  // Hides the listed components in the displayed part's work view.
  NXObject* Commit() override;
  SelectTaggedObjectList* Components() { return &components_; }

 private:
  SelectTaggedObjectList components_;
};

class AssemblyManager {
 public:
  HideComponentBuilder* CreateHideComponentBuilder() { return new HideComponentBuilder; }
};

}  // namespace Assemblies

class ModelingViewCollection {
 public:
  ModelingView* WorkView();
  ModelingView* FindObject(const std::string& name);
};

class LayoutCollection {
 public:
  Layout* Current();
  Layout* FindObject(const std::string& name);
};

class BasePart : public NXObject {
 public:
  using NXObject::NXObject;
  ModelingViewCollection* ModelingViews() { return &views_; }
  LayoutCollection* Layouts() { return &layouts_; }
  Assemblies::AssemblyManager* AssemblyManager() { return &assembly_; }
  CameraCollection* Cameras() { return &cameras_; }
  NXOpen::PmiManager* PmiManager() { return &pmi_; }
  // The work part's datums, frames and component data (nxopen_pmi_classes.h).
  NXOpen::Annotations::AnnotationManager* Annotations();
  // The work part's features, to make their builders
  // (nxopen_boolean_builders.h).
  NXOpen::Features::FeatureCollection* Features();

 private:
  ModelingViewCollection views_;
  LayoutCollection layouts_;
  Assemblies::AssemblyManager assembly_;
  CameraCollection cameras_;
  NXOpen::PmiManager pmi_;
};

class Part : public BasePart {
 public:
  using BasePart::BasePart;
};

class PartCollection {
 public:
  // The displayed part (null when none).
  Part* Display();
};

class ListingWindow {
 public:
  enum DeviceType { DeviceTypeWindow = 0, DeviceTypeFile = 1 };
  // Where the listing goes: the window (name empty), or the file of the
  // name, written whole at each listing.
  void SelectDevice(DeviceType device, const std::string& file_name);
};

class Information {
 public:
  // Lists each object: "Name: <name>" (when named), "Type: <type>
  // <subtype>" and, for a view with a camera, "Camera: <camera's name>".
  // A lightweight section's view adds "Lightweight Section View <the
  // section's name, "-" for none>" and the block "SECTION VIEW INPUT
  // PARAMETERS" with the section's plane; a lightweight section lists its
  // plane alone.  The plane is the origin ("Start X = x", then "Y = y" and
  // "Z = z" on lines of their own) and the origin plus the unit normal
  // ("End X = ...", alike).  Numbers "%.17g".  A centreline that runs
  // between two ends lists them alike (uf_drafting_centerlines.h).
  void DisplayObjectsDetails(const std::vector<NXObject*>& objects);
};

class Session {
 public:
  // Undo marks (uf_undo.h): a name may be empty (an unnamed mark); with
  // mark 0 the latest mark of the name is meant.  UndoLastNVisibleMarks
  // undoes to the count-th visible mark from the last and ends it too.
  enum MarkVisibility { MarkVisibilityVisible = 0, MarkVisibilityInvisible = 1 };
  typedef int UndoMarkId;
  static Session* GetSession();
  UndoMarkId SetUndoMark(MarkVisibility visibility, const std::string& name);
  void UndoToMark(UndoMarkId mark, const std::string& name);
  void DeleteUndoMark(UndoMarkId mark, const std::string& name);
  void UndoLastNVisibleMarks(int count);
  PartCollection* Parts() { return &parts_; }
  NXOpen::ListingWindow* ListingWindow() { return &listing_; }
  NXOpen::Information* Information() { return &information_; }

 private:
  PartCollection parts_;
  NXOpen::ListingWindow listing_;
  NXOpen::Information information_;
};

class NXObjectManager {
 public:
  // The object of a live tag (throws for any other).
  static TaggedObject* Get(tag_t tag);
};

}  // namespace NXOpen

// The layer's own: how many builders are open in the session (made and
// neither destroyed nor ended with the session).
int nx_open_builder_count();
