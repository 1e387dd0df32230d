#pragma once
// Dimension, drawing, view, text and hatch records: DIMENSION, DIMENSION2,
// DRAWING, VIEW, ESPACE, VIEW_3D, TEXT and X_HATCH.

#include "gco/records/dimension.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
