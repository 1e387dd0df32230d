#pragma once
// Plane elements (type 4) and axis system elements (type 8) of the CATIA V4
// writer.
#include <string>
#include <vector>

struct PLANE;
struct ESPACE;

// The 9 values of a plane (row by row: origin x, first axis x, second axis
// x, origin y ...).
void plane_values(const double origin[3], const double u[3], const double v[3], double values[9]);
// A plane element from its origin and axes: with its "*PLN" identifier, or
// without one (a supporting plane: subtype 24, chain list 0) when
// `no_identifier` is set; its copy in the solid work space in solid modes 2
// and 3.  0, or the first failing code; the data positions out.
int create_plane_element(const double origin[3], const double u[3], const double v[3], bool no_identifier,
                         int positions[2]);

// An axis system from an ESPACE (rows of its mapping: the x, y and z axes;
// its offset the origin): the z axis written is the unit cross product of
// x and y, reversed (and the element marked left-handed) when the stored z
// axis points against it.  0, or the first failing code (1002 for axes
// without a cross product).
int wr_axis_element_catia(const ESPACE& espace, int& element);
// The identifier of an axis system: its name, blank-padded to the next
// multiple of 8 above its length, or "*AXI" and the axis counter.
std::vector<unsigned char> axis_identifier(const char* name);
