#pragma once
// The leaders of the layer's 3D annotations.
//
// A text made by the factory has one leader, from the point it was made
// on (the anchor's vertex) to its text: its standing leader, counted by the
// text's "TPSLeaders" but of no length, so held by nothing, until the text
// first moves; it is then a leader of its own from that point, attached
// wherever the text goes ("TPSLeaderStart" names it).  Leaders are
// features of type word "TPSLeader" under the annotation, each holding its
// points ("TPSLeaderPoints", x and y), its attachment point
// ("TPSLeaderAttach"; the annotation's position without one), its
// terminator symbol ("TPSLeaderSymbol", the host's number: -1 the
// caller's default until set, -999 none) and the number of the
// annotation's anchor point it starts from ("TPSLeaderAnchor", 0 until
// set).  A leader may have leaders of its own, features under it.  The
// leaders counted beyond the features held come first and are absent (a
// standing leader that never moved, and the leaders of documents made
// before leaders had points).
//
// Points are in the annotation plane's coordinates, those of the
// annotation's position (CATIDrwAnnotation).  The annotation's anchor points are points of
// its text box (CATIDrwAnnotationComponent's corners): by the host's
// number 1 .. 9 (top-left to bottom-right by columns), and its list of
// two, the ends of the box's base line (numbers 3 and 9).

#include <vector>

#include "platform/caa/core/caa_base.h"

class CATIDrwLeader;

// The leaders of an annotation, or of a leader.
class CATIDrwEltWithLeader : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwEltWithLeader"; }
  HRESULT GetNbLeader(int& count);
  // Leader `number` (from 1): S_OK; E_FAIL with a null leader for one
  // counted but absent; E_INVALIDARG outside the count.
  HRESULT GetLeader(int number, CATVar<CATIDrwLeader>& leader);
  // Removes the leader of that number (from 1): E_INVALIDARG for another.
  HRESULT RemoveLeader(int number);
  // The layer's own: a new last leader of the points (x, y pairs, at
  // least one point) attached at (x, y): S_OK; E_INVALIDARG for an odd count, no point or a
  // value not finite.
  HRESULT AddLeader(const std::vector<double>& points, double x, double y, CATVar<CATIDrwLeader>& leader);
  // The anchor points of the annotation's text box: the list (x, y pairs;
  // empty without a box or for a leader) and one by number (E_FAIL
  // without a box, E_INVALIDARG outside 1 .. 9).
  HRESULT GetAnchorPoints(std::vector<double>& points);
  HRESULT GetAnchorPoint(int number, double& x, double& y);
};

// One leader.  Getters answer S_OK or the handle's failure.
class CATIDrwLeader : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwLeader"; }
  HRESULT GetNbPoint(int& count);
  HRESULT GetPoints(std::vector<double>& points);
  HRESULT GetAttachPoint(double& x, double& y);
  HRESULT GetSymbol(int& symbol);
  // E_INVALIDARG below -999.
  HRESULT SetSymbol(int symbol);
  // The number of the annotation's anchor point set on the leader (0 until
  // set); the second query, the anchor of the list its attachment point
  // lies on (within 1e-6), or 0.
  HRESULT GetAnchorPoint(int& number);
  HRESULT GetAttachAnchorPoint(int& number);
  // E_INVALIDARG below 0.
  HRESULT SetAnchorPoint(int number);
};
