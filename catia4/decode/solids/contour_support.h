#pragma once
// The contour support record of a contour solid's history node (the kind-14
// sub-record of the node element) and its plane frame: the counts of loops
// and edges, the closed flag and the frame of the plane the contours lie in.
//
// The layout follows the node's code (the subtype of the node's entry):
// 4 prism, 6 pyramid, 8 pipe, 10 vase, 24 sweep.

// The frame of the contour plane: nine reals in three rows, row i =
// (origin component i, first axis component i, second axis component i),
// the layout that plane_from_vectors takes.
struct Contour_support {
  int flag = 0;         // closed flag: 1 for codes 4, 6 and 24, stored for 8 and 10
  int loops = 0;        // loop count: n for 4, 1 for 6, 10 and 24, 0 for 8
  int edges = 0;        // total edge count
  double frame[9] = {};  // native numbers
};

// The frame of the plane a x + b y + c z + d = 0 ((a, b, c) a unit normal):
// origin -d n, first axis perpendicular to n from its two larger
// components, second axis n x first axis.
void contour_plane_frame(double a, double b, double c, double d, double frame[9]);

// Decoders of the payload (without its header) of a kind-14 record of
// `bytes` bytes; each gives 0 or 1992 when the record is too short for what
// it reads (loop counts included).
int decode_contour_plane(const unsigned char* record, int bytes, Contour_support& out);     // code 4
int decode_contour_plane_6(const unsigned char* record, int bytes, Contour_support& out);   // code 6
int decode_contour_plane_10(const unsigned char* record, int bytes, Contour_support& out);  // code 10
int clear_contour_frame(const unsigned char* record, int bytes, Contour_support& out);      // code 8
// Code 24: the edge count at byte 42 and the frame of the face the contour
// lies on (the first face of the node's designation 13 at position 1): the
// origin and two axes of its base surface's kind-2 record, as native
// numbers.  When no face is designated or the surface has no such record
// the read fails with 1994 (no frame is made up).
int decode_contour_face_frame(int model, int element, const unsigned char* record, int bytes, Contour_support& out);

// Reads the node's kind-14 record and decodes it by the node's code.  Error
// 0; the record search's code (-5 no record, -9999 no memory ...); 1992 a
// short record; 1994 a sweep frame that cannot be found; 3032 a code that
// carries no contour.
void read_element_record(int model, int solid, int node, Contour_support& out, int& error);
// Decodes a node's kind-14 record by the subtype of its owner entry (4, 6,
// 8, 10 or 24, as above); 3032 for a subtype that carries no contour.
int decode_history_record(int model, int node, int subtype, const unsigned char* record, int bytes,
                          Contour_support& out);
