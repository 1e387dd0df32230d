#pragma once
// Inside the CATIA V5 layer's geometry: the records of bodies built cell by
// cell (caa_builder.h), as a body object keeps them and as the builder
// works on them.
//
// A built body's object holds, besides the owner and the face colours, an
// empty kernel text, the tags (face, edge and vertex counts, the body's
// tag, the faces', edges' and vertices' tags each in the order of making,
// then the count and the tags of the volumes and the domains, in the
// order of making) and the records (ints):
//
//   1 <completed 0|1> <frozen 0|1> <cells> <domains> <body domains> <domain...>
//   per cell:   <dimension 0..3> <tag> <geometry tag or 0> <orientation +-1>
//               <start vertex> <end vertex> <domains> <domain...>
//   per domain: <kind 0 lump, 1 shell, 2 loop, 3 wire> <tag> <orientation +-1>
//               <location> <owner cell or -1> <low dimension> <uses>
//               per use: <cell> <orientation +-1> <side> <geometry tag or 0>
//
// Cells and domains are numbered from 0 in the order of making; a vertex
// -1 is none.  The links list every geometry tag the records name (a
// surface of a face, a curve of an edge, a point of a vertex, a P-curve
// of a use), each once; a vertex placed by an operator has the geometry
// -1 and its position alone.  The reals hold, cell by cell, an edge's
// range on its curve (low, high) and a vertex's position (x, y, z).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_state.h"

struct Cgm_use {
  int cell = -1;
  int orientation = 1;
  int side = 2;  // CATSideUnknown
  int geometry = 0;
};

struct Cgm_cell {
  int dim = 0;
  int tag = 0;
  int geometry = 0;
  int orientation = 1;
  int start = -1, end = -1;  // an edge's vertices
  double range[2] = {0, 0};  // an edge's on its curve
  double xyz[3] = {0, 0, 0};  // a vertex's
  std::vector<int> domains;  // a face's loops, a volume's shells
};

enum Cgm_kind { cgm_lump = 0, cgm_shell, cgm_loop, cgm_wire };

struct Cgm_domain {
  int kind = cgm_lump;
  int tag = 0;
  int orientation = 1;
  int location = 10;  // CATLocationUnknown
  int owner = -1;     // the face or volume it bounds
  int low = 0;
  std::vector<Cgm_use> uses;
};

struct Cgm_body {
  bool completed = false, frozen = false;
  std::vector<Cgm_cell> cells;
  std::vector<Cgm_domain> domains;
  std::vector<int> body_domains;
  // Derived: each face, edge and vertex's place among the body's cells
  // (faces, edges, vertices, each in the order of making; -1 for a
  // volume), the cell at each place, and each edge's face uses.
  std::vector<int> place, at_place;
  std::vector<std::vector<int>> edge_faces;
  std::string finding;  // of the last refused completion
  // Kept as cells and domains are added: the cell of each tag, the
  // counts of faces, edges and vertices, the highest tag.
  std::unordered_map<int, int> by_tag;
  int counts[3] = {0, 0, 0};
  int max_tag = 0;
  bool stale = true;  // the places and edge uses to derive again
  void add_cell(const Cgm_cell& c);
  void derive();
};

class CATCell;
class CATDomain;
class CATVolume;
// Handles and the topology of built bodies (caa_cgm_topology.cpp), for
// the queries of caa_topology.h.
struct Caa_cgm {
  static CATCell cell_handle(const Caa_ref& body, const Cgm_body& b, int cell);
  static CATDomain domain_handle(const Caa_ref& body, const Cgm_body& b, int domain);
  static const Caa_ref& body_of(const CATDomain& d);
  // The records of the body of a handle (derived), or null for a kernel
  // body.
  static std::shared_ptr<const Cgm_body> of(const Caa_ref& body);
  // The cell of a handle, or -1.
  static int cell_of(const Cgm_body& b, const CATCell& c);
  // The body's domains, its shells and volumes.
  static void layout(const Caa_ref& body, const Cgm_body& b, std::vector<CATDomain>& domains,
                     std::vector<CATDomain>& shells, std::vector<CATVolume>& volumes);
  static std::vector<CATDomain> loops(const Caa_ref& body, const Cgm_body& b, int face);
};

// A new, empty built body of the geometry factory: its object's tag, or 0
// with the failure raised.
int caa_cgm_insert_body(Caa_doc& doc, const char* routine, HRESULT* rc);
// The records of a built body (the body as it is being built, else as
// kept), or null for a kernel body or a gone one.
std::shared_ptr<const Cgm_body> caa_cgm_records(Caa_doc& doc, int object);
// The same from the store alone (a body object of a store being loaded).
bool caa_cgm_read(const Store_object& o, Cgm_body& out);
// Whether a body object is a built body's.
bool caa_cgm_is_built(const Store_object& o);
// Checks a built body's object of a store being loaded: 0 or -1.
int caa_cgm_validate(const Store& store, const Store_object& o);
// Forgets the working records of a body removed, or of every body of a
// document that goes (their kernel twins deleted).
void caa_cgm_forget(Caa_doc& doc, int object);
void caa_cgm_release(Caa_doc& doc);
// The next persistent tag above those of the bodies being built in the
// store (0 when none is).
int caa_cgm_tag_floor(const Store& store);

// Measures of built bodies from their geometry (caa_cgm_topology.cpp):
// S_OK, or E_FAIL when the geometry does not give them.
// An edge's length over its range.
HRESULT caa_cgm_edge_length(const Caa_ref& body, const Cgm_body& b, int edge, double& length);
// A face's unit normal (its surface's, turned by its orientation) at the
// surface's parameters.
HRESULT caa_cgm_face_normal(const Caa_ref& body, const Cgm_body& b, int face, double u, double v, double normal[3]);
// The box of a cell (a vertex's point, 33 points along an edge, a face's
// and a volume's edges): low x y z, high x y z; E_FAIL when empty.
HRESULT caa_cgm_cell_box(const Caa_ref& body, const Cgm_body& b, int cell, double box[6]);
// The (u, v) box of an edge's P-curve on a face (u low, v low, u high, v
// high).
HRESULT caa_cgm_uv_box(const Caa_ref& body, const Cgm_body& b, int edge, int face, double box[4]);
// The middle of a face's (u, v) box of P-curves.
HRESULT caa_cgm_center_param(const Caa_ref& body, const Cgm_body& b, int face, double uv[2]);
// The area, centre and inertia (of the area, unit density) of a completed
// sheet built cell by cell, no edge of more than two faces, every use of
// its faces' loops on a P-curve, integrated over each face's region of its
// surface's parameters (caa_cgm_measure.cpp): false when not offered.
bool caa_cgm_sheet_mass(Caa_doc& doc, const Cgm_body& b, double* area, double centre[3], double inertia[9]);
// The layer's findings on a built body: the links of its cells, every
// loop that does not close, every edge of more than two faces, the first
// fault of its geometry (caa_builder.cpp).
std::vector<std::string> caa_cgm_check(Caa_doc& doc, const Cgm_body& b);

// For the operators (caa_builder.cpp): an edge's range on its curve (low
// below high within the curve's largest limits), a vertex placed at a
// position without a point of the factory, and the records of a body
// being built replaced whole (cells and domains with tags the caller took
// from next_tag).  S_OK, or the failure raised.
HRESULT caa_cgm_edge_range(const CATCell& edge, double low, double high);
HRESULT caa_cgm_place_vertex(const CATCell& vertex, const double xyz[3]);
HRESULT caa_cgm_replace(const CATBody& body, const Cgm_body& records);
// A new persistent tag for a body being built, above every tag the
// document holds (0 for a body that is not).
int caa_cgm_next_tag(const CATBody& body);

// The kernel twin of a completed built body (its cells made through
// CRTOBY, its geometry the factory's as kernel geometry in the same
// lengths), made when first asked for in a kernel session and kept while
// the body stays as it is: the kernel body, with the kernel entity of each
// cell (0 for a volume) in *cells; 0 when the body is being built, holds
// a lump of points or domains of more than one kind (solid, sheet, wire),
// is non-manifold, or has geometry of a kind the twin does not take (it
// takes planes, cylinders, cones, spheres, tori, NURBS and derived
// surfaces; lines, circles, ellipses, NURBS curves and P-lines on planes;
// edge curves through the first member that traces a line or circle
// exactly (17 points within 1e-7 mm), else the first member it takes).
// A solid's face whose normal points into its matter (matter side left)
// is turned out in the twin, its loops run backwards.  The kernel's faces
// on closed surfaces have no seam: an edge a loop uses both ways is left
// out and the rest chained again into loops (a band's rims, none for a
// whole sphere or torus), and such a twin is kept only when the kernel's
// check finds nothing.
// A wire's twin holds for each wire a face and a loop of no geometry, as
// the kernel's wires do.  A skin (an open sheet of one face on a NURBS
// surface bounded by P-lines round its whole knot box) gets the kernel's
// sheet of the whole surface.
int caa_cgm_twin(Caa_doc& doc, int object, const std::vector<int>** cells);
// Ends the twin of a built body now (its kernel body deleted), when what
// needed it has taken what it needs; the next caa_cgm_twin makes it anew.
void caa_cgm_end_twin(Caa_doc& doc, int object);
// Makes the twin (caa_cgm_twin.cpp): the body, or 0.  With `traced` an
// edge of a P-curve alone on a surface other than a plane takes the line
// or circle the P-curve traces exactly, else a B-curve through its points
// within a hundredth of the resolution (cubic interpolation at up to 256
// equal steps of the edge's range); without, such an edge is not taken.
int caa_cgm_make_twin(Caa_doc& doc, const Cgm_body& b, std::vector<int>& entity_of_cell, bool traced = false);
// A kernel body of a completed built body for an operator that works on
// kernel bodies alone (the join): a new body made as its twin is but with
// `traced` on, which the caller deletes; 0 when none can be made.  The
// body's own twin is not touched.
int caa_cgm_traced_twin(Caa_doc& doc, int object);
