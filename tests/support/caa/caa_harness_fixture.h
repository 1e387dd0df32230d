#pragma once
// The electrical harness product of the CATIA V5 readers' tests, kept as
// tests/data/caa/harness/harness.CATProduct (GCV_WRITE_SAMPLES=1 writes it
// again).  Under the root "Harness" (each an instance of a reference of
// the same part number):
// - "Network1", a network;
// - "MB1", a multi-branchable of the branchable "Branchable1", which leads
//   to the bundle segments "W1", "W2", "W3" (shown) and "W4" (hidden);
//   "W1", "W2" and "W3" are instances of the parts w1.CATPart, w2.CATPart
//   and w3.CATPart saved beside the product, each with its line as
//   electrical curve: W1 from (0,0,0) to (50,0,0), W2 on to (100,0,0), W3
//   from (50,0,0) up to (50,0,40) with the plane of normal x as its
//   direction at its start; their extremities "W1_Start", "W1_End",
//   "W2_Start" ... (made last);
// - "Bundle1", a geometric bundle of the same four segments;
// - "Sleeve1", a protection (inner diameter 6, length 120) of "W1";
// - "Support1", a product that is no electrical object, W1's support 10 from
//   its start and 40 from its end;
// - "Conn1", a single connector of the bundle connection point "CnctPt1",
//   which leads to the segment extremity "W1_End";
// - "Splice1", an internal splice at (10, 20, 30) whose connection element
//   "SpliceCnx1" leads on to the element "SpliceElem1"; "Splice2", a hidden
//   splice at (1, 2, 3) of the connection element "SpliceCnx2" leading on
//   to "SpliceElem2"; "Splice3", a splice whose connection element
//   "SpliceCnx3" leads nowhere.
// Attributes, in this order: Elec_Diameter 0.004, Color "RED", Weight 12.5 on
// "SpliceElem1", "SpliceElem2", "W1", "W3" and "W4"; "W2" the same without
// Elec_Diameter; Elec_Offset "2.5mm" on "Splice1".
#include <string>

#include "platform/caa/core/caa_base.h"

// Builds and saves the product: S_OK, or the first failure.
HRESULT caa_build_harness_product(const std::string& file);
