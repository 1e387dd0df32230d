#pragma once
// Terminator symbols and geometric components of version 4 annotations:
// symbols attached to the line and arc pieces they sit on, and the outlines
// that go with the text (value separator, arc symbol, tolerance lines,
// fraction bars) as graphics.
#include "catia4/decode/drafting/dim_v4_requests.h"
#include "gco/records/dimension2.h"

// Attaches the symbols of component `component` of `kind` that lie on the
// record's graphic `graphic`.  Each symbol is attached at most once in an
// annotation part: the marks are made by the first call and released by the
// call with graphic -1, which attaches nothing.
void dr_cat_dim_symbols_v4(int model, int part, int kind, int symbols, int component, int graphic,
                           DIMENSION2* record, int colour);

// Enters the part's geometric components as graphics of type 1.
void dr_cat_dim_geometry_v4(int model, int part, int components, DIMENSION2* record, int colour);

// Component i (from 1): the box component, the length component, the frame
// connectors and the symbol texts, in this order.  0 or 1994.
int read_geometric_component(int model, int part, int i, V4_geometric_component& c);

// What frame connector b (1 to r) of r asks for, from the primary and dual
// connector kinds g and s and the end lengths: the dual line (m 1) or the
// value line (0), the second value of a chamfer (n 1), the kind k and the
// end lengths kept.
struct Connector_request {
  int m = 1, n = 0, k = 0;
  double e1 = 0, e2 = 0;
};
Connector_request frame_connector_request(int b, int r, int g, int s, double e1, double e2);

// The GCO terminator type and sub type of a symbol type; -1 and -1 for a
// type outside 0 to 13.
void v4_symbol_gco_type(int symbol, int& type, int& sub_type);
