#pragma once
// The arrangement objects of the CATIA V5 layer's products: runs, pathways
// and boxes, the space reservations of an arrangement design.  An
// arrangement object is a product (an instance, or the reference of its
// instances) that has an arrangement row: its type ("ArrRun", "ArrPathway",
// "ArrBox"), its section and the nodes of its centre line.  The product
// answers CATISpecObject with that type, and CATI3DGeoVisu: its
// representation is the tree hung on it (SetRep), else none.  A run or pathway with a section
// answers CATIArrSegmentsString: its segments run from node to node, in
// order, and each inner node turns the run, with a bend of its radius
// when the radius is above 0 (else a mitre).  A box, or a row without a
// section, has no segments string.
//
// What the layer computes from the nodes, for a segment from node P to
// node Q with the unit direction d, a turn of angle t at an inner node and
// its bend radius R: the tangent distance R tan(t / 2) from the node to
// each tangent point; the turn-limited centre line from tangent point to
// tangent point (the limited centre line runs from node to node); the arc
// centre at the tangent point plus R times the unit part of the next
// direction across d; the arc normal d x d' made unit (also the bend's
// axis); the angles 0 to t in radians.  A segment's plane has d as its
// first direction, the run's up vector made perpendicular to d as its
// normal and their cross product n x d as its second direction.
//
// Text form (documents/caa_document.cpp):
//   <tag> arrangement l:<the product> t:<type> i:<section kind> <section position> <colour or -1>
//                     r:<8 section measures> <up vector> <per node: x y z bend radius>
// The measures: diameter, inside diameter, height, width, inside height,
// inside width and the two corner radii.  Section kind -1 is no section;
// 0 none, 1 rectangle, 2 round, 3 flat oval, 4 radius corner, 5 double
// ridge.
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"

// What makes an arrangement object (ours).
struct Caa_reservation {
  CATUnicodeString type = CATUnicodeString("ArrRun");
  int section_kind = 2;     // -1 no section (no segments string)
  int section_position = 4; // 0 to 8, the middle centre is 4
  int colour = -1;          // 0xRRGGBB of its own, -1 none
  double measures[8] = {};  // diameter, inside diameter, height, width, inside height, inside width, corners
  double up[3] = {0, 0, 1};
  std::vector<double> nodes;  // x, y, z, bend radius per node
};

// A product document's arrangement services (ours).
class CATIArrDocServices : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIArrDocServices"; }
  // Makes the product an arrangement object: S_OK; E_INVALIDARG for a
  // type other than the three, a product of another document or one that
  // is one already, fewer than two nodes with a section, a section kind
  // outside -1 to 5, a position outside 0 to 8, a colour outside -1 to
  // 0xFFFFFF, a value that is not finite, a negative measure or bend
  // radius, two nodes at one point, an up vector along a segment or a bend
  // that does not fit between its neighbours' nodes; CAA_E_LOCKED for a
  // read-only document; CAA_E_DEAD.
  HRESULT MakeReservation(const CATIProduct_var& product, const Caa_reservation& data);
};

// The turn data of a segment: for its first (0) and its second (1) node.
struct CATArrTurnData {
  double arc_point[2][3] = {};  // the arc centres
  double radius[2] = {};
  double normal[3] = {};
  double axis[3] = {};
  double start_angle[2] = {};
  double end_angle[2] = {};
};

// Section kinds (CATRouSectionType).
enum CATRouSectionType { CATRouSectionNone = 0, CATRouSectionRectangle, CATRouSectionRound, CATRouSectionFlatOval,
                         CATRouSectionRadiusCorner, CATRouSectionDoubleRidge };

class CATIRouSection : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRouSection"; }
  // S_OK; CAA_E_DEAD.
  HRESULT GetSectionType(int& kind);
};
// Answered by round sections.
class CATIRouRoundSection : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRouRoundSection"; }
  HRESULT GetDiameter(double& value);
  HRESULT GetInsideDiameter(double& value);
};
// Answered by rectangle, flat oval and radius-corner sections.
class CATIRouRectSection : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRouRectSection"; }
  HRESULT GetHeight(double& value);
  HRESULT GetWidth(double& value);
  HRESULT GetInsideHeight(double& value);
  HRESULT GetInsideWidth(double& value);
};
// Answered by radius-corner sections.
class CATIRouRadiusCornerSection : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRouRadiusCornerSection"; }
  HRESULT GetRadiusCorner(double& first, double& second);
};

class CATIArrSegmentsString : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIArrSegmentsString"; }
  // A new list (the caller deletes it) of its segments in order, each
  // answering CATIArrSegment: S_OK; CAA_E_DEAD (null).
  HRESULT ListSegments(CATListValCATBaseUnknown_var*& list);
  // Its section (CATIRouSection): S_OK; CAA_E_DEAD.
  HRESULT GetSection(CATBaseUnknown_var& section);
  // The run's two end nodes (CATIArrNode): S_OK; CAA_E_DEAD.
  HRESULT GetEndNodes(CATBaseUnknown_var& first, CATBaseUnknown_var& second);
  // The length of its shortest segment: S_OK; CAA_E_DEAD.
  HRESULT GetMinimumLength(double& length);
};

class CATIArrSegment : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIArrSegment"; }
  // Its two nodes (CATIArrNode): S_OK; CAA_E_DEAD.
  HRESULT GetNodes(CATBaseUnknown_var& first, CATBaseUnknown_var& second);
  // Its plane: origin at its first node, the directions and the normal
  // as the header says: S_OK; CAA_E_DEAD.
  HRESULT GetPlane(CATMathPlane& plane, CATMathVector& normal);
  // From node to node: S_OK; CAA_E_DEAD.
  HRESULT GetCenterLine(double start[3], double end[3]);
  HRESULT GetLimitedCenterLine(double start[3], double end[3], double& length);
  // From tangent point to tangent point, with the turn data: S_OK;
  // CAA_E_DEAD.
  HRESULT GetTurnLimitedCenterLine(double start[3], double end[3], double& length, CATArrTurnData& turn);
  // The segment's place in the section, 0 to 8: S_OK; CAA_E_DEAD.
  HRESULT GetSectionPosition(int& position);
  // Whether its node (1 or 2) ends the run: 1 or 0; 0 for a dead handle
  // or another number.
  int IsEndNode(int which);
  // Its own colour: S_OK; E_FAIL when the object has none; CAA_E_DEAD.
  HRESULT GetColour(unsigned int& colour);
};

class CATIArrNode : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIArrNode"; }
  HRESULT GetPoint(double point[3]);
  HRESULT GetBendRadius(double& radius);
  // The bend rule: 1 (use the rule) for a bend radius above 0, else 0; no
  // mitres; diameter factor 0; the type "Bend" for a bend, else "".
  HRESULT GetBendRule(int& rule, int& mitres, double& diameter_factor, CATUnicodeString& type);
  // The turn angle in degrees and the status (1 the lines intersect, 8 the
  // bend fits): S_OK; E_FAIL for an end node; CAA_E_DEAD.
  HRESULT CalcAngle(double& degrees, int& status);
  // The two centre-line points at the node (the tangent points of a bend,
  // else the node twice) and the status (8 for a bend, else 1; 6 for an
  // end node): S_OK; CAA_E_DEAD.
  HRESULT GetCenterLinePoint(double first[3], double second[3], int& status);
  // 1 for an end node of the run, else 0 (and for a dead handle).
  int IsExtremity();
};
