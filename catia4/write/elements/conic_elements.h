#pragma once
// Conic curve elements of the CATIA V4 writer: a GCO CONIC (circle or arc,
// ellipse, parabola, hyperbola) becomes a supporting plane element (the
// conic's plane: its centre and first two axes), a curve container element
// that carries the "*CRV" identifier, and a conic geometry element (type
// 248) of seven values in the plane's coordinates.  The element number of
// the conic is its container's.
#include <cstdint>
#include <functional>
#include <vector>

struct CONIC;

// The plane matrix of a conic (9 values, row by row: origin x, first axis
// x, second axis x, origin y ...): origin the centre orient x vertex, the
// axes the first two columns of orient.
void conic_plane_matrix(const CONIC& conic, double plane[9]);
// The "*CRV" identifier and the seven values of a conic's geometry element
// (eccentricity form, the centre in plane coordinates, size, rotation,
// start and end), each builder for its form whatever the record's type
// character: the values as numbers and in the output form, and the curve
// view ranges of the writer fitted to them.  0, or WRITE_VALUE_REFUSED
// (no identifier is then made).
int build_circle_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                        std::vector<unsigned char>& identifier);
int build_ellipse_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                         std::vector<unsigned char>& identifier);
int build_parabola_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                          std::vector<unsigned char>& identifier);
int build_hyperbola_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                           std::vector<unsigned char>& identifier);
// The values record of the geometry element: kind word 1 for a circle in
// either pass; 0x8001 in the free pass (pass 0) and 2 in the solid pass
// for the other forms; the view ranges (big-endian) as sub-record 44 when
// there are any.
std::vector<unsigned char> build_circle_data_record(const unsigned char encoded[56],
                                                    const std::vector<unsigned char>& views, int pass);
std::vector<unsigned char> build_conic_data_record(const unsigned char encoded[56],
                                                   const std::vector<unsigned char>& views, int pass);
// The 64-byte geometry entry (type 248; subtype 3 for a circle), linked to
// its container's entry (twice), to itself (twice) and to the supporting
// plane (`plane_link`: 0x18 and the plane's entry position).  The circle,
// parabola and hyperbola show 0x67 and colour 0 (0x7F in the solid pass);
// the ellipse takes the current show, pick and colour (the solid pass:
// colour 125).
std::vector<unsigned char> build_circle_entry(int record_units, int container, uint32_t plane_link, int pass);
std::vector<unsigned char> build_ellipse_entry(int record_units, int container, uint32_t plane_link, int pass);
std::vector<unsigned char> build_conic_entry(int record_units, int container, uint32_t plane_link, int pass);
// The elements of a conic of each form: the supporting plane, the container
// and the geometry element, and their copies in the solid work space in
// solid modes 2 and 3.  0, or the first failing code (the circle also
// prints "circle error %d" on standard output); the containers' data
// positions out (free pass, solid pass; 0 when not written).
int write_gco_circle(const CONIC& conic, int positions[2]);
int write_gco_ellipse(const CONIC& conic, int positions[2]);
int write_gco_parabola(const CONIC& conic, int positions[2]);
int write_gco_hyperbola(const CONIC& conic, int positions[2]);
// The conic's elements through the writer of its form; `hidden` makes the
// container not shown.  0, or the first failing code; the element number
// out.
int wr_arc_catia(const CONIC& conic, bool hidden, int& element);
int wr_ellipse_catia(const CONIC& conic, bool hidden, int& element);
int wr_parabola_catia(const CONIC& conic, bool hidden, int& element);
int wr_hyperbola_catia(const CONIC& conic, bool hidden, int& element);
// The supporting plane element of a plane matrix: 0 and its data
// position, or the builder's code + 1000 (record), + 2000 (entry), + 3000
// (record write), + 4000 (entry write); WRITE_VALUE_REFUSED for a value the
// model form cannot hold.
int write_conic_plane(const double plane[9], int& data_position);

// The per-view ranges of the curve being written, taken out of the writer
// state (which keeps none after), with their parameter pairs in the
// model's big-endian order: the sub-record 44 entries of its data records.
std::vector<unsigned char> take_curve_view_ranges();
// The data record of an element of one block of values: kind word 1, one
// sub-record of kind 2.
std::vector<unsigned char> build_values_record(const unsigned char* values, int units);
// The container of a curve element: its record (with the identifier, none
// in the solid pass) and its 48-byte entry linked to the geometry entry
// that follows it.
std::vector<unsigned char> build_container_record(const std::vector<unsigned char>* identifier);
std::vector<unsigned char> build_container_entry(int record_units, int pass);

// A curve element in each copy pass of the writer state: its container
// (the identifier in the free pass; hidden in the free copy when the solid
// mode writes a solid copy too), chained into list 1 (4 in the solid pass),
// then what `geometry` writes for it (copy 0 or 1, the pass, the
// container's entry position).  `positions` gets each copy's data position
// (0 for a copy not written).  0, or the first failure.
int write_container_copies(const std::vector<unsigned char>& identifier,
                           const std::function<int(int copy, int pass, int container)>& geometry,
                           int positions[2]);
