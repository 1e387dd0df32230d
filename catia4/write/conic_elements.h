#pragma once
// Conic curve elements of the CATIA V4 writer: a GCO CONIC (circle or arc,
// ellipse, parabola, hyperbola) becomes a supporting plane element (the
// conic's plane: its centre and first two axes), a curve container element
// that carries the "*CRV" identifier, and a conic geometry element (type
// 248) of seven values in the plane's coordinates.  The element number of
// the conic is its container's.
#include <vector>

struct CONIC;

// The plane matrix of a conic (9 values, row by row: origin x, first axis
// x, second axis x, origin y ...): origin the centre orient x vertex, the
// axes the first two columns of orient.
void conic_plane_matrix(const CONIC& conic, double plane[9]);
// The seven values of a conic's geometry element (eccentricity form, the
// centre in plane coordinates, size, rotation, start and end).
void conic_values(const CONIC& conic, double values[7]);

// The conic's elements; `hidden` makes the container not shown.  0, or
// the first failing code; the element number out.
int wr_arc_catia(const CONIC& conic, bool hidden, int& element);
int wr_ellipse_catia(const CONIC& conic, bool hidden, int& element);
int wr_parabola_catia(const CONIC& conic, bool hidden, int& element);
int wr_hyperbola_catia(const CONIC& conic, bool hidden, int& element);

// The supporting plane element of a plane matrix: 0 and its data
// position, or the builder's code + 1000 (record), + 2000 (entry), + 3000
// (record write), + 4000 (entry write); WRITE_VALUE_REFUSED for a value the
// model form cannot hold.
int write_conic_plane(const double plane[9], int& data_position);
// The data record of an element of one block of values: kind word 1, one
// sub-record of kind 2.
std::vector<unsigned char> build_values_record(const unsigned char* values, int units);
// The container of a curve element: its record (with the identifier, none
// in the solid pass) and its 48-byte entry linked to the geometry entry
// that follows it.
std::vector<unsigned char> build_container_record(const std::vector<unsigned char>* identifier);
std::vector<unsigned char> build_container_entry(int record_units, int pass);
