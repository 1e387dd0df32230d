#pragma once
// A bundle segment with its shape: the part "<folder>/w1.CATPart" holds the
// points (0,0,0), (10,0,0) and (10,10,0), the join of the two lines through
// them (the segment's electrical curve, its direction at the middle point
// the plane through it of normal x) ; the product "<folder>/segment.CATProduct"
// holds the instance "W1" of that part, a bundle segment whose extremities
// are instances of "W1_Start" and "W1_End", supported by "S1" (another
// instance of the part) 4 from its first extremity and 16 from its second.
// Both are saved and left open.
#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/documents/caa_document.h"

struct Caa_segment_shape {
  CATDocument* part = nullptr;
  CATDocument* product = nullptr;
  CATIProduct_var segment, first, second, support;
  CATBaseUnknown_var curve, points[3], plane;
};

// S_OK, or the first failure.
HRESULT caa_build_segment_shape(const std::string& folder, Caa_segment_shape& shape);
// Removes and releases both documents.
void caa_close_segment_shape(Caa_segment_shape& shape);
