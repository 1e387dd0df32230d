#pragma once
// The facetted (polyhedral) solid of a CATIA V4 model as the writer builds
// it: the facetted solid record packed into a mesh buffer, the solid's
// 24-byte header block and the polyhedral value with its edge table.
//
// Mesh buffer (native order, least significant byte first; halves 16-bit,
// reals doubles): halves nv, nf, 0, 0; nv points of three doubles; per
// face, on an 8-byte boundary, halves L (loops, negative at the first face
// of a shell), 1, 0, 0, the normal (three doubles), per loop a half k and
// k 1-based vertex numbers, zero halves to a whole unit.
#include <cstddef>
#include <cstdint>
#include <vector>

struct FCETSOL;

// The result of a polyhedral value with more edges than its halves hold.
constexpr int POLYHEDRAL_EDGE_LIMIT = 32768;

// Appends to a mesh buffer at a running byte offset (the buffer grows when
// needed), least significant byte first.
void put_mesh_half(std::vector<unsigned char>& mesh, std::size_t& offset, int value);
void put_mesh_double(std::vector<unsigned char>& mesh, std::size_t& offset, double value);

// Bytes of the packed facetted solid: 8 + 24 points + per facet 32 + 8
// ceil(h / 4), h the halves of its loop lists.
std::size_t fsolid_record_size(const FCETSOL& record);
// Packs the record into a mesh buffer.  With facet colours one colour byte
// per facet goes to `colours` (0x80 for a facet without colour, else the
// low byte of its colour).  A facet starts a shell (negative loop count)
// when it is the first, when the record marks it so (negative ndom) and,
// with facet colours, when its colour byte is below 0x80.  Vertex numbers
// are stored counting from 1.
std::vector<unsigned char> pack_fsolid_record(const FCETSOL& record, bool facet_colour,
                                              std::vector<unsigned char>* colours);

// Faces of the mesh whose loop count is negative; 1 when there is none.
int count_mesh_shells(const std::vector<unsigned char>& mesh);

// One edge of the edge table: its start and end vertex and whether the
// opposite use lies in the same shell.
struct Mesh_edge {
  int start = 0;
  int end = 0;
  int same_shell = 0;
};
// The edges of the mesh's loops; every loop entry becomes the number
// (from 1) of the edge that ends at its vertex.
std::vector<Mesh_edge> build_mesh_edges(std::vector<unsigned char>& mesh);

// The box of the points as x min, x max, y min, y max, z min, z max, widened
// on each side by max(tol, 1e-6 |bound|): tol 4e-5 for an inch model
// (units within 0.1 of 25.4), else 0.001 / units; each bound narrowed to a
// single (0 below 2^-126).
void mesh_extents(const double* points, int npts, double units, float box[6]);

// The solid header block (24 bytes, big-endian): shells, 4, 1, 20480 and the
// creation stamp "%4d.%03d%02d.%02d.%02d" of the given local time.
std::vector<unsigned char> build_solid_header(const std::vector<unsigned char>& mesh, int year, int day_of_year,
                                              int hour, int minute, int second);

// The polyhedral value in native order, as whole 8-byte units: 0, or
// POLYHEDRAL_EDGE_LIMIT (nothing built) for more than 32767 edges.  The mesh
// buffer's loop entries become edge numbers and its shell marks positive.
// `colours` holds a byte per face or is empty (colour value 0).
int build_polyhedral_value(std::vector<unsigned char>& mesh, const std::vector<unsigned char>& colours,
                           double units, std::vector<unsigned char>& value);
// The colour half of a face with the colour byte c: 32767 + c, c folded to
// 256 - c above 128.
int facet_colour_value(int colour_byte);

// Reverses every field of a native polyhedral value to big-endian in place.
void swap_polyhedral_value(std::vector<unsigned char>& value);
