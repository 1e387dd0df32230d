#pragma once
// What annotations tolerance: toleranced features (TTRS) made of reference
// elements (RGE) that rest on cells of the part's bodies; and a set's
// construction geometry and threads.
//
// A TTRS is a feature of type word "TTRS" under its set, of a class
// (0 spherical, 1 cylindrical, 2 planar, 3 prismatic, 4 revolute,
// 5 complex, 6 unknown) and components: TTRSs (it is composite) or RGEs,
// never both.  An RGE is a feature "RGE" under its set whose topology is a
// list of cells named by their persistent tags: once the body holding them
// is replaced (its result made again) the cells are dead.  An annotation
// gives its TTRS list (CATITPSGeometryLink).  A TTRS that names itself
// among its components cannot be made here, but one that a damaged
// document holds is kept as it is and listed as it is.
//
// A set's construction geometry is its children of type word
// "TPSGeometry" in order (CATITPSGeometry: a type of the host's table,
// a status, two TTRS lists).  A thread is a construction item that was
// given its thread (CATITPSThread: diameter, position, start and end
// point, its TTRS, and lower and upper planes, features "TPSThreadPlane"
// under it answering CATITPSPlane: position, the four corner points and
// an angle).
//
// In the document: TTRS "TTRSClass", "TTRSComponents"; annotations
// "TPSTTRS"; construction items "TPSGeometryType", "TPSGeometryStatus",
// "TPSFirstTTRS", "TPSSecondTTRS"; threads "TPSThreadDiameter",
// "TPSThreadPoints" (position, start, end), "TPSThreadTTRS";
// planes "TPSPlanePoints" (position, left down, left up, right down, right
// up) and "TPSPlaneAngle".  An RGE's cells are one row (from version 21):
//   <tag> cell_link l1 <RGE feature> i.. <the cells' persistent tags>
// A load refuses a row that names no RGE, a second row of one RGE, or a
// tag that is no cell (face, edge or vertex) of the document's bodies; a
// save keeps the living cells only (a row left with none is not written:
// the RGE names no cell).
//
// Calls answer as those of caa_tps_captures.h; the fault table fires on
// each under its name ("CATITTRS::GetComponents").

#include <vector>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/geometry/caa_body.h"

class CATITTRS;
class CATIRGE;
class CATITPSGeometry;

// A toleranced feature.
class CATITTRS : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITTRS"; }
  HRESULT GetClass(int& ttrs_class);
  // 1 when it is made of TTRSs, else 0.
  HRESULT IsComposite(int& composite);
  // Its components appended to the list (positions from 1; CATITTRS or
  // CATIRGE each).
  HRESULT GetComponents(CATListValCATBaseUnknown_var& components);
  // One more component: a TTRS or an RGE of its set, of the kind of those
  // it has, not itself (E_INVALIDARG otherwise); S_FALSE when it has it.
  HRESULT AddComponent(const CATBaseUnknown_var& component);
};

// A reference element; its topology answers CATIRGETopology.
class CATIRGE : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRGE"; }
  // The number of cells it names.
  HRESULT GetCellCount(int& count);
};

class CATIRGETopology : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRGETopology"; }
  // Its cells in order: S_OK; CAA_E_DEAD when one is no longer a cell of
  // the document's bodies (the list holds those that are).  Inside an
  // error frame a fault of the fault table is raised as a CATError.
  HRESULT GetCells(std::vector<CATCell>& cells);
};

// An annotation's link to what it tolerances.
class CATITPSGeometryLink : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSGeometryLink"; }
  // Its TTRSs appended to the list (CATITTRS each), and one more (a TTRS
  // of its set: else E_INVALIDARG; S_FALSE when it has it).
  HRESULT GetTTRSs(CATListValCATBaseUnknown_var& list);
  HRESULT AddTTRS(const CATBaseUnknown_var& ttrs);
};

// A construction item.
class CATITPSGeometry : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSGeometry"; }
  HRESULT GetGeometryType(int& type);
  HRESULT GetStatus(int& status);
  // Its first or second TTRS list (which 1 or 2; else E_INVALIDARG).
  HRESULT GetTTRSs(int which, CATListValCATBaseUnknown_var& list);
  HRESULT AddTTRS(int which, const CATBaseUnknown_var& ttrs);
};

// A thread's plane.
class CATITPSPlane : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSPlane"; }
  HRESULT GetPosition(CATMathPoint& position);
  HRESULT GetLeftDownPoint(CATMathPoint& point);
  HRESULT GetLeftUpPoint(CATMathPoint& point);
  HRESULT GetRightDownPoint(CATMathPoint& point);
  HRESULT GetRightUpPoint(CATMathPoint& point);
  HRESULT GetAngle(double& angle);
};

// A thread.
class CATITPSThread : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSThread"; }
  HRESULT GetDiameter(double& diameter);
  HRESULT GetPosition(CATMathPoint& position);
  HRESULT GetStartPoint(CATMathPoint& point);
  HRESULT GetEndPoint(CATMathPoint& point);
  // Its TTRS (E_FAIL for none).
  HRESULT GetTTRS(CATBaseUnknown_var& ttrs);
  // Its lower and upper planes (E_FAIL for none).
  HRESULT GetLowerPlane(CATBaseUnknown_var& plane);
  HRESULT GetUpperPlane(CATBaseUnknown_var& plane);
  // Gives it a plane (which 0 lower, 1 upper; the upper after the lower;
  // once each: E_FAIL after): points position, left down, left up, right
  // down, right up; every value finite (else E_INVALIDARG).
  HRESULT SetPlane(int which, const CATMathPoint points[5], double angle);
};

// The layer's own (fixtures and writers), each on a set (CATITPSSet):
// a new TTRS of the class (0 .. 6) and name; a new RGE of the name on
// cells of the part's bodies (at least one; E_INVALIDARG for a cell of no
// body of the document); a new construction item of the type (a value of
// the host's table: 1 .. 5, 7 .. 11, 13 .. 17, 21, 23, 24, 100) and status
// (0 .. 10, 100, 4096, 8192); the thread of a construction item (once).
HRESULT caa_tps_create_ttrs(const CATBaseUnknown_var& set, const CATUnicodeString& name, int ttrs_class,
                            CATVar<CATITTRS>& ttrs);
HRESULT caa_tps_create_rge(const CATBaseUnknown_var& set, const CATUnicodeString& name,
                           const std::vector<CATCell>& cells, CATVar<CATIRGE>& rge);
HRESULT caa_tps_create_geometry(const CATBaseUnknown_var& set, const CATUnicodeString& name, int type, int status,
                                CATVar<CATITPSGeometry>& item);
HRESULT caa_tps_make_thread(const CATBaseUnknown_var& item, double diameter, const CATMathPoint& position,
                            const CATMathPoint& start, const CATMathPoint& end, const CATBaseUnknown_var& ttrs);
// A set's construction items in order (CATITPSGeometry each), and its TTRSs.
HRESULT caa_tps_construction_geometry(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& items);
HRESULT caa_tps_ttrs_of_set(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& ttrs);

// The class text of a TTRS class value, the host's texts of a construction
// type and status ("Unknown" for a value of none; the class "UnknownKO").
const char* caa_tps_ttrs_class_text(int ttrs_class);
const char* caa_tps_geometry_type_text(int type);
const char* caa_tps_geometry_status_text(int status);
