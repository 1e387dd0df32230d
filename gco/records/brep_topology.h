#pragma once
// B-rep topology records: VERTEX (23), EDGE (24), FACE (25) and the solid
// record shared by BREPSOL (26) and OPENSOL (27).  The records refer to
// other entities only by gco id (0 or less: none); the only pointers they
// hold are to arrays and edge curves that they own.

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"

struct gco_stream;

struct VERTEX {
  int record_type;  // 23
  double org[3];    // position
  int solid;        // gco id of the owning solid
  int ncurves;      // edges meeting at the vertex
  int* edgelist;    // owned, ncurves gco ids of those edges
};

struct EDGE {
  int record_type;  // 24
  int curvid;       // gco id of the 3D curve (CONIC, STRING or PCURVE)
  int nface;        // faces using the edge: 0, 1 or 2
  int faceid[2];    // entries at or beyond nface are -1
  int vertid[2];    // start and end vertex
  int reserved[4];  // always 0
};

// The edge-use arrays edgeptr, direction and edgecurve are parallel and hold
// the uses of every domain one domain after the other; their length is the
// sum of nedges (at least one entry is allocated).
struct FACE {
  int record_type;     // 25
  int solid;           // gco id of the owning BREPSOL or OPENSOL
  int surfid;          // gco id of the surface the face lies on
  int ndom;            // number of domains (boundary loops)
  int* nedges;         // owned, edge uses per domain
  int* edgeptr;        // owned, EDGE id per use; 0 a use without edge geometry
  int* direction;      // owned, +1 along the edge, -1 against it
  PCURVE** edgecurve;  // owned, (u, v) curve per use; entries may be null
  int dirn;            // +1 face normal along the surface normal, -1 reversed
};

// One record for BREPSOL and OPENSOL; the header's type tells them apart.
struct BREPSOL {
  int record_type;  // always 26
  int complet;      // 0 closed solid; non-zero open shell or sheet body
  int nshells;
  int* nfaces;      // owned, faces per shell
  int* faceid;      // owned, face gco ids shell after shell (sum of nfaces)
};

// Full create modes.
constexpr int CREATE_VERTEX_FULL = 2300;
constexpr int CREATE_EDGE_FULL = 2200;
constexpr int CREATE_FACE_FULL = 2100;
constexpr int CREATE_BSOLID_FULL = 2400;

// The version int that opens a solid body in place of a record version.
constexpr int BREP_BODY_MARKER = 666999666;

// Create operations: modes 0 and -1 give the empty record, the full mode
// takes every value; any other mode reports error 2 and returns the record
// as initialised.  A failed allocation reports error 6 and gives null; a
// null array where the full mode needs one reports error 7 and gives null.
VERTEX* create_vertex(int mode, const double org[3] = nullptr, int solid = 0, int ncurves = 0,
                      const int* edgelist = nullptr);
EDGE* create_edge(int mode, int curvid = 0, int nface = 0, const int* faceid = nullptr,
                  const int* vertid = nullptr);
// Allocates nedges (ndom entries, at least one) unfilled, and the edge-use
// arrays (total entries, at least one): ids 0, directions +1, no curves.
FACE* create_face(int mode, int solid = 0, int surfid = 0, int ndom = 0, int total = 0,
                  int dirn = 1);
BREPSOL* create_bsolid(int mode, int complet = 0, int nshells = 0, const int* nfaces = nullptr,
                       const int* faceid = nullptr);

// Copies through the full create mode; error 1 and null for a missing record
// or one of another type.
VERTEX* copy_vertex(VERTEX** record);
EDGE* copy_edge(EDGE** record);
// A copy with its own edge curves; null when the copy cannot be made.
FACE* copy_face(FACE** record);

// Frees: release what the record owns, then the record, and null the
// pointer; a null record is left alone.  EDGE records are freed as planes.
void free_vertex(VERTEX** record);
void free_face(FACE** record);
void free_brep(BREPSOL** record);

// Dumps on the info channel; a null record prints nothing.
void print_vertex(const VERTEX* record);
void print_edge(const EDGE* record);
void print_face(const FACE* record);
void print_brep(const BREPSOL* record);

// Sum of the first `count` entries of a count array (0 for a null array or
// a count below 1).
int sum_counts(const int* counts, int count);

// Appends a target-system face tag to the face's FACE_SPLIT_LIST attribute;
// 0, 1 when the slot has no attributes record, -1 on failure.
int add_face_split_list(GCO_block_struct* block, int face_id, int tag);

// .gco body writers: write the record body, return the status word.
int put_vertex(gco_stream* stream, const VERTEX* record, int* status);
int put_edge(gco_stream* stream, const EDGE* record, int* status);
int put_face(gco_stream* stream, const FACE* record, int* status);
int put_brep(gco_stream* stream, const BREPSOL* record, int* status);

// .gco body readers: read the body and store the new record in *record;
// 0, the failed read's status, or -1.
int get_vertex(gco_stream* stream, void** record);
int get_edge(gco_stream* stream, void** record);
int get_face(gco_stream* stream, void** record);
int get_brep(gco_stream* stream, void** record);
