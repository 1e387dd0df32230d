#pragma once
// Small value types shared by the annotation records (TEXT, DIMENSION,
// DIMENSION2, X_HATCH) and the drawing records: 2D and 3D coordinates, a
// plane line and a line of GCO character codes.

struct Gco_xy {
  double x;
  double y;
};

struct Gco_xyz {
  double x;
  double y;
  double z;
};

// A straight line in the two coordinates of a view or annotation plane.
struct Gco_line2d {
  Gco_xy start;
  Gco_xy end;
};

// A circular arc in the same plane; angles in radians.
struct Gco_arc2d {
  Gco_xy origin;
  double radius;
  double start_angle;
  double end_angle;
};

// One line of GCO character codes (printable ASCII for 32 to 126, other
// codes are symbols of the GCO character set).
struct Gco_char_string {
  int nchars;
  int* gco_chars;  // owned, nchars codes
};

// A rectangle of a drawing or view, in drawing space.
struct Gco_extents2d {
  Gco_xy min_extent;
  Gco_xy max_extent;
};
