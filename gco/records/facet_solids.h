#pragma once
// Facetted solid records: FCETSOL (28), a mesh of planar facets with one
// normal per facet, and FCETSOL2 (47), which adds a normal per point, a kind
// per facet and the grouping of facets by the B-rep face they came from.

#include "gco/model/gco_block.h"

struct gco_stream;

using Avector = double[3];

// A facet's loops lie one after the other in `loops`, each as its vertex
// count followed by that many indices into the solid's points.
struct Facet {
  double normal[3];
  int ndom;    // loops; stored negative by some readers, |ndom| counts them
  int* loops;  // owned
  int colour;  // packed RGB in the low 24 bits, a flag byte above
};

struct FCETSOL {
  int record_type;  // 28
  int npts;         // entries in points (positions and normals for CGR data)
  int nfac;
  Avector* points;  // owned, npts triples
  Facet* facets;    // owned, nfac facets
};

struct Facet2 {
  int type;    // 2 triangle strip, 3 triangle fan; -1 in a new facet
  int ndom;    // number of loops
  int face;    // gco id of the face the facet belongs to; -1 in a new facet
  int spare;   // carried unchanged; -1 in a new facet
  int* loops;  // owned, as in Facet
  int colour;  // as in Facet
};

struct Face_facets {
  int face;        // gco id of the face
  int nfacets;
  int* facet_ids;  // owned, indices into the solid's facets
};

struct FCETSOL2 {
  int record_type;  // 47
  int npts;
  int nfac;
  Avector* points;   // owned, npts positions
  Avector* normals;  // owned, npts normals parallel to points
  Facet2* facets;    // owned, nfac facets
  int nfaces;        // face groups
  Face_facets** ffac;  // owned; null when nfaces is 0
};

constexpr int CREATE_FSOL_FULL = 2851;
constexpr int CREATE_FSOL2_FULL = 2861;
constexpr int NEW_FACET_COLOUR = 0x1000000;

// The marker that opens a facetted solid body in place of a record version,
// and the older marker whose facets carry no colour.
constexpr int FSOL_BODY_MARKER = 666999667;
constexpr int FSOL_OLD_BODY_MARKER = 666999666;

// Number of ints that the first `ndom` loops of a loop list take (each loop
// its count and its indices); 0 for a null list or ndom below 1.
int facet_loop_length(const int* loops, int ndom);

// Create operations; the mode is compared as a 16-bit value.  The full mode
// allocates the point array (and normals) unset and the facets as new
// facets; modes 0 and -1 give counts 0 and no arrays; any other mode reports
// error 2 and returns the record with only record_type set.
FCETSOL* create_fsol(int mode, int npts = 0, int nfac = 0);
FCETSOL2* create_fsol2(int mode, int npts = 0, int nfac = 0);

// Deep copies; error 1 and null when the record is missing or a part of the
// copy cannot be made.
FCETSOL* copy_fsol(FCETSOL** record);
FCETSOL2* copy_fsol2(FCETSOL2** record);

// Release everything the record owns and the record, null the pointer;
// error 1 when the address itself is null.
void free_fsol(FCETSOL** record);
void free_fsol2(FCETSOL2** record);

// Dumps on the info channel.  print_fsol takes the slot, whose attributes
// say whether the points carry CGR normals.
void print_fsol(HEntity_definition* slot);
void print_fsol2(const FCETSOL2* record);

// .gco body writers and readers.
int put_fsol(gco_stream* stream, const FCETSOL* record, int* status);
int put_fsol2(gco_stream* stream, const FCETSOL2* record, int* status);
int get_fsol(gco_stream* stream, void** record);
int get_fsol2(gco_stream* stream, void** record);
