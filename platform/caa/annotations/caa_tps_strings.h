#pragma once
// The texts of annotations as runs of characters: a text's wrapping
// (CATIDrwText, texts), the symbols given to ranges of its characters
// (CATIDrwSubString with CATIDrwTextProperties, every annotation), and
// the one sub-text of a non-semantic datum (CATIDrwSimpleText, kind 75).
//
// A range is selected on the annotation (any of its CATIDrwSubString
// handles; kept for the session, not in the file); the text properties
// then read and set the symbol of the characters selected.  Symbols are
// kept as the attribute "TPSTextSymbols" (pairs of a position from 1 and
// a symbol), the wrapping as "TPSWrapMode" and "TPSWrapWidth".

#include <vector>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_string.h"

class CATIDrwText : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwText"; }
  // 0 off, 1 on, 2 automatic: S_OK, or CAA_S_STANDARD with 0 when never
  // set.
  HRESULT GetWrappingMode(int& mode);
  // E_FAIL (untouched) before it is set.
  HRESULT GetWrappingWidth(double& width);
  // E_INVALIDARG for a mode outside 0 .. 2 or a width not above 0.
  HRESULT SetWrapping(int mode, double width);
};

class CATIDrwSubString : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwSubString"; }
  // Drops the selection (ResetSelection the same).
  HRESULT Reset();
  HRESULT ResetSelection() { return Reset(); }
  // Selects the characters first .. last (from 1): E_INVALIDARG for first
  // below 1 or last below first; of a drawing text also for positions
  // outside its text or a mode other than 0 (a 3D text does not use it).
  HRESULT SetSelection(int first, int last, int mode);
  // The selection: E_FAIL without one.
  HRESULT GetSelection(int& first, int& last);
  // A drawing text's characters as wide characters (UTF-32, ended by a 0):
  // S_OK; E_NOINTERFACE for a 3D text.
  HRESULT GetWideText(std::vector<wchar_t>& text);
  // The symbol code of the character at the position: S_OK; S_FALSE (the
  // code untouched) for a character without a symbol.
  HRESULT GetSymbol(int position, int& symbol);
};

// The symbol of the characters selected: CATIDrwTextProperties::GetSymbol
// and SetSymbol (caa_tps_text.h).

class CATIDrwSimpleText : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwSimpleText"; }
  // Sub-text 1: the datum's label (E_FAIL before it is set); E_INVALIDARG
  // for another number.
  HRESULT GetSubString(int number, CATUnicodeString& text);
};
