#pragma once
// Dimension, drawing, view, text and hatch records: DIMENSION, DIMENSION2,
// DRAWING, VIEW, ESPACE, VIEW_3D, TEXT and X_HATCH.
