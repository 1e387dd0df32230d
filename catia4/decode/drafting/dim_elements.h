#pragma once
// The record readers of version 3 dimension elements: display data,
// geometry of each kind, values, tolerances and the counts and lengths of
// the graphic tables.  Each reads the element's record afresh and clears its
// status on entry.

struct Dim_display {
  int standard = 0;      // 1 ANSI
  int frame = 0;         // always 0
  double precision[2] = {0, 0};
  int precision_kind = 0;
  double units[2] = {0, 0};
};
void cirdis(int model, int element, Dim_display& display, int& status);

// Point, dimension angle and projection angle (degrees) of a distance.
void cirddl(int model, int element, double point[2], double& angle, double& projection, int& status);
// Point, dimension angle (degrees) and radius of an angle dimension.
void cirdan(int model, int element, double point[2], double& angle, double& radius, int& status);
// Record kind (subtype - 80), circle flag, point, angle (degrees), the two
// lengths and the second angle (degrees) of a radius or diameter.
void cirdrd(int model, int element, int& kind, int& circle, double point[2], double& angle, double& first,
            double& second, double& second_angle, int& status);
// The element id of the i-th datum (from 1): the i-th kind-74 reference,
// or that element's first kind-122 reference when it has one.  5066 no such
// reference, 1994 an unreadable one.
void cirdie(int model, int element, int i, int& datum, int& status);
// Value i (from 1); angles in degrees.
void cirdiv(int model, int element, int i, double& value, int& status);
// Tolerances of value i (from 1); nothing read when none are stored.
void cirdit(int model, int element, int i, double& lower, double& upper, int& status);

struct Dim_table_sizes {
  int witness = 0, linear = 0, circular = 0, fourth = 0, symbols = 0, texts = 0;
  int lengths[6] = {0, 0, 0, 0, 0, 0};  // tbwit, tbldl, tbcdl, tbvdl, tbsmb, tbtxt in words
};
// Counts and lengths of the six graphic tables: status 0, 5064 a dimension
// kind not drawn, 5063 another header failure, 1994 the texts.
void cirdgl(int model, int element, Dim_table_sizes& sizes, int& status);
