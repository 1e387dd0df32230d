#pragma once
// The drafting data of dimensions (kinds 50, 51, 52 and 73 of
// caa_tps_kinds.h): the dimension's type and its value, the value's texts,
// tolerances, formats and fake texts for the main value and the dual one.
//
// A dimension answers CATIDrwDimDimension, which gives its value as a
// handle (CATIDrwDimValue; an empty handle before the value is set); the
// value gives the tolerance of its main value (0) or dual value (1) as a
// handle (CATIDrwDimTolerance; empty without one), which answers
// CATIDrwDimToleranceAlphaNum for an alphanumeric tolerance (kind 2).
// The dimension gives its dimension line (CATIDrwDimLine) and its
// extension lines (CATIDrwDimExtensionLine) as handles too (empty until
// set), and answers CATITPSDimensionLimits once given limits.
// The values are attributes of the dimension's feature whose names begin
// "TPSDim".  Setters and getters answer as those of caa_tps_drafting.h;
// a `which` other than 0 (main) or 1 (dual) is E_INVALIDARG.

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_string.h"

struct Caa_dim_line_values;
struct Caa_ext_line_values;

// Whether a dimension of the kind (50 linear, 51 angular, 52 chamfer, 73
// non-semantic) may be of the host's dimension type: 50 the distances,
// lengths, radii and diameters (0 .. 3, 5 .. 13, 22), 51 the angles (4,
// 21), 52 the chamfer (14), 73 any of 0 .. 22.
bool caa_tps_dim_type_fits(int kind, int type);

class CATIDrwDimDimension : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimDimension"; }
  // The host's dimension type: 0 distance, 4 angle, 9 diameter ... 22.
  HRESULT GetDimType(int& type);
  // E_INVALIDARG outside 0 .. 22 or for a type of another kind
  // (caa_tps_dim_type_fits).
  HRESULT SetDimType(int type);
  // The value (CATIDrwDimValue): S_OK, or E_FAIL with an empty handle
  // before it is set.
  HRESULT GetValue(CATBaseUnknown_var& value);
  // Gives the dimension its value (once: E_FAIL after; E_INVALIDARG for
  // one not finite).
  HRESULT SetValue(double value);
  // The dimension line and the extension lines: S_OK, or E_FAIL with an
  // empty handle before they are set.
  HRESULT GetDimLine(CATBaseUnknown_var& line);
  HRESULT GetExtLines(CATBaseUnknown_var& lines);
  // The layer's own: gives the dimension its lines (each once: E_FAIL
  // after; E_INVALIDARG for a value not finite or a direction of length 0).
  HRESULT SetDimLine(const Caa_dim_line_values& values);
  HRESULT SetExtLines(const Caa_ext_line_values& values);
};

// The values of a dimension line, as the layer's builders give them.
struct Caa_dim_line_values {
  double angle = 0;
  int direction_kind = 0;
  double direction[3] = {1, 0, 0};
  int graphics_kind = 0;
  double graphics_value = 0;
  double leader_angle = 0, leader_length = 0;
  int leader_symbol = 0;
  int symbol_count = 2;
  int orientation = 0, orientation_reference = 0;
  double points[3][3] = {};
  bool has_fourth = false;
  double fourth[3] = {};
  double positioning = 0;  // for positioning kind 2
  int representation = 0;
  bool has_secondary = false;
  double secondary_value = 0;
  int secondary_flag = 0;
  int symbol_kind1 = 0, symbol_kind2 = 0, symbol_colour = 0;
  double symbol_value1 = 0, symbol_value2 = 0;
  int symbol_mode = 0;
  int symbols[2] = {0, 0};
  bool has_till_center = false;
  int till_center_mode = 0;
  bool has_end_point = false;
  double end_point[3] = {};
};

// A dimension line.  Every getter answers S_OK, E_FAIL for a value the
// line was not given (the fourth point, the secondary part, the
// till-center mode and the end point are optional), or the handle's
// failure.
class CATIDrwDimLine : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimLine"; }
  HRESULT GetAngle(double& angle);
  HRESULT GetDirection(int& kind, double direction[3]);
  HRESULT GetGraphicsParameters(int& kind, double& value);
  HRESULT GetLeaderAngle(double& angle);
  HRESULT GetLeaderLength(double& length);
  HRESULT GetLeaderSymbol(int& symbol);
  HRESULT GetNumberOfSymbols(int& count);
  HRESULT GetOrientation(int& orientation, int& reference);
  HRESULT GetPoints(double p1[3], double p2[3], double p3[3]);
  HRESULT GetFourthPoint(double p4[3]);
  // E_INVALIDARG for a positioning kind other than 2.
  HRESULT GetPositioningInfo(int& kind, double& value);
  HRESULT GetRepresentation(int& representation);
  HRESULT GetSecondaryPartInfos(double& value, int& flag);
  HRESULT GetSymbolGraphicsParameters(int& kind1, double& value1, int& kind2, double& value2);
  HRESULT GetSymbolColor(int& colour);
  HRESULT GetSymbolMode(int& mode);
  HRESULT GetSymbols(int& symbol1, int& symbol2);
  HRESULT GetTillCenterMode(int& mode, unsigned char flag);
  HRESULT GetEndPoint(double point[3]);
};

// The values of a dimension's extension lines.
struct Caa_ext_line_values {
  int kind = 0;
  double value = 0;
  double overrun[2] = {}, gap[2] = {};
  int flags[2] = {};
  double points[3][3] = {};
};

class CATIDrwDimExtensionLine : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimExtensionLine"; }
  HRESULT GetKind(int& kind, double& value);
  HRESULT GetOverrun(double& first, double& second);
  HRESULT GetGap(double& first, double& second);
  HRESULT GetFlags(int& first, int& second);
  HRESULT GetPoints(double p1[3], double p2[3], double p3[3]);
};

// The limits of a dimension {75A60FA2-4006-11D3-A92C-006094B99C4B}: two
// limits in the host's order and the mean between them.
class CATITPSDimensionLimits : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSDimensionLimits"; }
  HRESULT GetLimits(double& first, double& second);
  HRESULT GetMean(double& mean);
};

// The layer's own: gives a dimension its limits (the mean their middle):
// S_OK; E_INVALIDARG for no dimension or a value not finite; once only.
HRESULT caa_tps_set_limits(const CATBaseUnknown_var& dimension, double first, double second);

class CATIDrwDimValue : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimValue"; }
  HRESULT GetValue(double& value);
  // Whether the dual value is shown (0 until set).
  HRESULT IsDualDisplayed(int& shown);
  HRESULT SetDualDisplayed(int shown);
  // The four texts around the value and its two symbol texts (empty when
  // not set; E_FAIL without any).
  HRESULT GetTexts(int which, CATUnicodeString texts[4], CATUnicodeString symbols[2]);
  HRESULT SetTexts(int which, const CATUnicodeString texts[4], const CATUnicodeString symbols[2]);
  // The format: precision (above 0), style and unit (0 mm, 1 inch, 10
  // degree, 11 radian, 12 grade, 101 minute, 102 second).
  HRESULT GetFormat(int which, double& precision, int& style, int& unit);
  HRESULT SetFormat(int which, double precision, int style, int unit);
  // The tolerance (CATIDrwDimTolerance): S_OK, or E_FAIL with an empty
  // handle without one.
  HRESULT GetTolerance(int which, CATBaseUnknown_var& tolerance);
  // Kind 0 none, 1 numeric, 2 alphanumeric (its two texts), others
  // numeric; the two values in the host's order (upper, lower).
  HRESULT SetTolerance(int which, int kind, int second, double first_value, double second_value,
                       const CATUnicodeString& text, const CATUnicodeString& alpha_first = CATUnicodeString(),
                       const CATUnicodeString& alpha_second = CATUnicodeString());
  // The fake texts that replace the value: mode 0 none, 1 numeric, 2
  // alphanumeric, others as set (0 until set: S_OK).
  HRESULT GetFake(int& mode, CATUnicodeString& first, CATUnicodeString& second);
  HRESULT SetFake(int mode, const CATUnicodeString& first, const CATUnicodeString& second);
  // Where the value stands: orientation (0 horizontal, 1 vertical, 2 at an
  // angle) and its reference (0 screen, 1 view, 2 dimension line), its
  // position in the plane and its angle.
  HRESULT GetOrientation(int& orientation, int& reference);
  HRESULT GetPosition(double position[2]);
  HRESULT GetAngle(double& angle);
  HRESULT SetPlacing(int orientation, int reference, const double position[2], double angle);
};

class CATIDrwDimTolerance : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimTolerance"; }
  // Its kind, second integer, text and two values as set.
  HRESULT GetTolerance(int& kind, int& second, CATUnicodeString& text);
  HRESULT GetValues(double& first_value, double& second_value);
};

class CATIDrwDimToleranceAlphaNum : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwDimToleranceAlphaNum"; }
  // The two texts in the host's order ("H7", "g6").
  HRESULT GetTolTexts(CATUnicodeString& first, CATUnicodeString& second);
};
