#pragma once
// The shape features of a part that act on the solid its body holds so
// far (dress-ups, patterns, mirrors, splits, solids of surfaces), the
// booleans between bodies, the selecting objects of B-rep cells, and the
// copy of one body's result into another.
//
// Each feature below is made by the part factory (CATIPrtFactory,
// caa_sketch.h), put last under the part's current body, not up to date;
// its update, in the body's order after the pads and pockets before it,
// computes its result through the kernel from the body's solid so far:
//   EdgeFillet   rounds its edges (BLENDS, constant radius)
//   Chamfer      chamfers its edges (BLENDS; mode 0 two lengths, mode 1 a
//                length and an angle in degrees, the second length the
//                first times its tangent).  Orientation 0 measures the
//                first length on each edge's reference face, the one of its
//                two faces that comes first among the solid so far's faces
//                (ours: the face the host determines is not documented;
//                on a pad the cap's before the sides'), orientation 1 on
//                the other face
//   Draft        turns its faces (TAPFAS) by the angle (degrees) about
//                their lines on the neutral plane (a plane, or a selected
//                planar face, as the mirror's plane may be), the pull direction
//                made unit (a parting element other than the neutral
//                plane is not computed)
//   Shell        hollows the solid (HOLLBY) with its faces open, the walls
//                of the inner thickness; with an outer thickness the
//                other faces moved out by it (OFFFAS) less the solid with
//                them moved in by the inner one (SUBBYS), the open faces
//                staying where they are
//   Thickness    moves its faces (OFFFAS) by the offset along their
//                normals
//   RectPattern  copies of the patterned pad, pocket, shaft, groove, rib
//                or slot's material, moved n1 x n2 times by the spacings along the
//                two directions (lines of the part), each united with or
//                taken from the solid as the patterned feature does
//   CircPattern  the same turned n times by the angular spacing (degrees)
//                about the axis line (one radial instance)
//   Mirror       the solid united with its mirror image in the plane
//   Split        the solid cut by the plane (SECTBY), or by the face of a
//                surface of one face or a selected face (SECTFE: the
//                face's surface where the face alone does not cut; a
//                datum of a whole sphere, a skin over the factory
//                sphere's limits, the kernel's sphere), the side the
//                normal points to kept (side 0) or the other (side 1); a
//                kept side of several pieces is not computed
//   ThickSurface the solid between the second offset against the surface's
//                normal and the first along it (a sheet result; -1 and 2
//                a thickness of 1 at 1 from it), united with the solid so
//                far
//   CloseSurface the solid the closed surface bounds, united with it
//   Rib, Slot    the profile sketch's one closed loop swept along the guide
//                (a profile of several loops: the largest loop's sweep
//                less the other loops' sweeps, as a ring's)
//                (a feature whose result's edges chain from a free end:
//                lines, circular arcs, other curves as B-curves; SWEEPC,
//                the section following the guide's frame, the whole guide
//                as B-curves when the section holds any; along one
//                straight line the profile's face swept by it, SWEENT,
//                its sides planes and cylinders as a pad's),
//                united with or taken from the solid
// Planes are the part's reference planes or features whose result holds
// a planar face; lines are features whose result holds a straight edge.
// A feature the kernel cannot compute, or whose selected cell is gone
// (consumed by a feature before it), fails its update with a CATError
// naming it; it keeps no result and stays not up to date.
//
// The edges and faces a dress-up takes are selecting objects: features of
// the type words "BRepEdge", "BRepFace" or "BRepVertex" (ours; without a
// father) made by featurizing a B-rep access (CATIFeaturize on a
// CATIBRepAccess).  Each names the feature whose result held the cell and
// the cell's persistent tag; the cell is looked for by its tag in the
// body's solid so far.  A result keeps the persistent tags of the cells it
// has unchanged from the solid before it (or from the feature's own
// result before the update): a cell is the same when a vertex is at the
// same point, an edge has the same ends and middle point, a face passes
// through the other's inner point with the same normal (within 1e-6 mm).
//
// The arguments are kept in the document:
//   <tag> operation l.. <feature> <the features it takes, in order>
//         t:<kind> i.. <the kind's integers> r.. <the kind's reals>
//         l.. <further elements>
// brep (a selecting object): l the holder; i the cell's persistent tag and
// dimension (0, 1, 2).  fillet: l the edges; i propagation, trim mode; r
// radius (a variable fillet then its radii: caa_feature_reading.h).  hole:
// caa_holes.h.  chamfer: l the edges; i propagation, mode, orientation, trim
// mode; r first length, second length or angle.  draft: l the neutral
// plane, the pulling plane or 0, the faces; i neutral mode, parting mode,
// pulling mode, mode; r the pull direction, the angle; the further
// elements (since version 11) the parting element, when given (a draft
// whose parting element lies apart from the neutral plane is not
// computed).  Other kinds have no further elements.  shell: l the
// faces; r inner, outer thickness.  thickness: l the faces; r the offset.
// rectpattern: l the patterned feature, the first and second direction;
// i the two direction flags, the two counts, the four settings' integers;
// r the two spacings and the setting.  circpattern: l the patterned
// feature, the axis, the point or 0; i the flag, radial and angular
// counts, the two settings, the two later flags and the last integer; r
// radial and angular spacing, the setting.  mirror: l the plane.  split:
// l the element; i the side.  rib, slot: l the profile sketch, the guide.  thicksurface: l the surface; i the
// orientation; r the first and second offset.  closesurface: l the
// surface.
//
// Booleans between bodies (CATIPrtBooleanFactory): the boolean feature
// ("Add", "Remove", "Intersect", "Assemble": caa_boolean.h) is put last
// under the target body, with the tool body moved under it as its child
// and the target's last shape step before it as its first operand; its
// update unites (Add, Assemble: UNIBYS), subtracts (SUBBYS) or intersects
// (INTBYS) the tool body's solid with the target's solid so far.

#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/features/caa_spec.h"

constexpr HRESULT CAA_E_CELL_GONE = -2147220915;  // a selected cell is no longer in the solid (ours)
constexpr HRESULT CAA_E_NOT_COMPUTED = -2147220914;  // the kernel cannot compute the feature (ours)

// The setting of a chamfer (answered by Chamfer features): orientation 0
// or 1 (E_INVALIDARG otherwise); a change leaves it to be updated.
class CATIChamfer : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIChamfer"; }
  HRESULT SetOrientation(int orientation);
  HRESULT GetOrientation(int& orientation);
};

// Booleans between two bodies of a part (answered by a part document).
// Each puts the boolean last under the target body (tool and target
// distinct bodies of this part, the tool not the main body nor holding
// the target, and in no boolean yet) and returns it, or null with a
// CATError (E_INVALIDARG, CAA_E_FOREIGN, CAA_E_LOCKED).
class CATIPrtBooleanFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtBooleanFactory"; }
  CATISpecObject_var CreateAdd(const CATISpecObject_var& tool, const CATISpecObject_var& target);
  CATISpecObject_var CreateRemove(const CATISpecObject_var& tool, const CATISpecObject_var& target);
  CATISpecObject_var CreateIntersect(const CATISpecObject_var& tool, const CATISpecObject_var& target);
  CATISpecObject_var CreateAssemble(const CATISpecObject_var& tool, const CATISpecObject_var& target);
};

// A body of a part (answered by bodies, "MechanicalTool").
class CATIMechanicalTool : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMechanicalTool"; }
  // The boolean that consumes the body (its father when that is a
  // boolean), or null.
  CATISpecObject_var GetOperation();
  // Takes the boolean that consumes this body out of its target body: the
  // body goes back under the part, last; the boolean goes with its row;
  // the target is left to be updated.  The option must be 0.  S_OK;
  // E_INVALIDARG for another feature or option, CAA_E_LOCKED.
  HRESULT RemoveOperation(const CATISpecObject_var& operation, int option);
};

// A copy of a body's result into another body of the part: a "Solid"
// feature put last under the target holding a copy of the source's solid
// (the result of its last shape step), with no link to it.
class CATMmrInterPartCopy {
 public:
  CATMmrInterPartCopy(const CATISpecObject_var& source, const CATISpecObject_var& target);
  // S_OK; E_INVALIDARG for a source or target that is no body of one
  // part, E_FAIL when the source has no solid, CAA_E_LOCKED.
  HRESULT Run();
  // The copy made by Run: S_OK, or E_FAIL before a successful Run.
  HRESULT GetResult(CATISpecObject_var& result);

 private:
  CATISpecObject_var source_, target_, result_;
};

// The layer's own, for reports: the arguments of a feature above as
// " kind=<kind> elements=<the features it takes by their aliases, a
// selecting object's with @<its cell's tag>> integers=<...> values=<...>",
// of a boolean as " tool=<body> operand=<first operand>"; false for
// another feature.
bool caa_dressup_arguments(const CATISpecObject_var& feature, std::string& text);
