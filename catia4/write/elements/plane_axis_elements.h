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
// The plane's 9 values in the output form and, once they are held, its
// "*PLN" identifier (none when `no_identifier` is set): 0, or
// WRITE_VALUE_REFUSED.
int build_plane_values(bool no_identifier, const double origin[3], const double u[3], const double v[3],
                       unsigned char encoded[72], std::vector<unsigned char>& identifier);
// The plane's data record: the identifier, the values, and with an
// identifier the display block of "plane_ids" (the origin) and the writer's
// hidden-view list.  A plane without identifier has the values alone.
std::vector<unsigned char> build_plane_data_record(const std::vector<unsigned char>& identifier,
                                                   const unsigned char encoded[72], bool no_identifier);
// The plane's 40-byte entry: with an identifier the current show, pick,
// colour and thickness and the plane boundary's settings (subtype 1 shown,
// 0 not); without one subtype 24, 0x41 or 0x01, colour 0.
std::vector<unsigned char> build_plane_entry(int record_units, bool no_identifier);
// A plane element from its origin and axes: with its "*PLN" identifier, or
// without one (a supporting plane: subtype 24, chain list 0) when
// `no_identifier` is set; its copy in the solid work space in solid modes 2
// and 3.  0, or the first failing code; the data positions out.
int create_plane_element(const double origin[3], const double u[3], const double v[3], bool no_identifier,
                         int positions[2]);

// The elements of an axis system from its origin, x and y axes: the z axis
// is their unit cross product, reversed when `handedness` is 2 (a
// left-handed system: entry value 3, else 2).  0, or the first failing
// code (1002 for axes without a cross product); the element number out.
int wr_axis_records_catia(const double origin[3], const double x[3], const double y[3], int handedness,
                          const char* name, int& element);
// The data record of an axis system: its identifier (axis_identifier) and
// the x, y and z axes and the origin in the output form.  0, or
// WRITE_VALUE_REFUSED (no identifier is then made).
int build_axis_data_record(const double origin[3], const double x[3], const double y[3], const double z[3],
                           const char* name, std::vector<unsigned char>& record);
// The 40-byte entry of an axis system; `handedness` 2 right-handed, 3
// left-handed (byte 15: 0x20, 0x30).
std::vector<unsigned char> build_axis_entry(int record_units, int handedness);
// An axis system from an ESPACE (rows of its mapping: the x, y and z axes;
// its offset the origin): the z axis written is the unit cross product of
// x and y, reversed (and the element marked left-handed) when the stored z
// axis points against it.  0, or the first failing code (1002 for axes
// without a cross product, and with an error for an x or y direction
// shorter than 0.01, which a model read refuses).
int wr_axis_element_catia(const ESPACE& espace, int& element);
// The identifier of an axis system: its name, blank-padded to the next
// multiple of 8 above its length, or "*AXI" and the axis counter.
std::vector<unsigned char> axis_identifier(const char* name);
