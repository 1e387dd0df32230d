#pragma once
// B-rep topology trees of bodies, and bodies made from them.
//
// A tree has a node per body, shell, face, loop, fin, edge and vertex of
// the body: the body (solid or sheet) over its shells, a shell over its
// faces, a face over its loops, a loop over its fins in order (or over its
// one vertex), a fin over its edge, an edge over its vertices (start, end;
// one for a closed edge, none for a ring).  An edge or vertex shared by
// several parents is one node reached from each.  Each child link has a
// sense: a fin's edge 1 when the fin runs along the edge, 0 against; every
// other link 1.  Faces, edges and vertices carry geometry (a surface with
// its sense, 1 when the face's normal is the surface's; a curve with its
// sense, 1 when the edge runs along it; a point).  A node's tag is the NX
// face or edge it shows (NULL_TAG for the other kinds and for nodes a
// caller makes); user_data is the caller's.
//
// Callers may build trees of their own nodes (allocated as they like) and
// mix in the layer's nodes; UF_BREP_release_topology frees the layer's
// nodes and the geometry it attached, and hands each other node to the
// caller's release function (none: they are left to the caller).

#include "platform/nxopen/api/uf_types.h"

enum UF_BREP_topology_type_e {
  UF_BREP_SOLID_TOPO = 1,
  UF_BREP_SHEET_TOPO = 2,
  UF_BREP_TRIMSURF_TOPO = 3,  // not made by this layer
  UF_BREP_SHELL_TOPO = 4,
  UF_BREP_FACE_TOPO = 5,
  UF_BREP_LOOP_TOPO = 6,
  UF_BREP_FIN_TOPO = 7,
  UF_BREP_EDGE_TOPO = 8,
  UF_BREP_VERTEX_TOPO = 9
};
typedef UF_BREP_topology_type_e UF_BREP_topology_type_t;

// The kinds of geometry (chosen).
enum { UF_BREP_NO_GEOMETRY = 0, UF_BREP_POINT_GEOM = 1, UF_BREP_CURVE_GEOM = 2, UF_BREP_SURFACE_GEOM = 3 };

// Statuses (chosen).
enum {
  UF_BREP_ERR_INVALID_TOPOLOGY = 650095,  // a tree that is no valid body (its kinds, children or geometry)
  UF_BREP_ERR_INVALID_BODY = 650096       // the kernel made no valid body of the tree (nothing is left)
};

// Geometry of a face, edge or vertex: its kind, the session kernel's
// geometry entity (a body made of the tree shares it) and its sense (faces
// and edges; 1 for a point).
struct UF_BREP_geometry_s {
  int type;
  int kernel_geometry;
  int sense;
};
typedef UF_BREP_geometry_s UF_BREP_geometry_t;

struct UF_BREP_topology_s;
struct UF_BREP_child_s {
  UF_BREP_topology_s* child;
  int sense;
};
typedef UF_BREP_child_s UF_BREP_child_t;

struct UF_BREP_topology_s {
  tag_t tag;
  UF_BREP_topology_type_t type;
  int num_children;
  UF_BREP_child_t* children;
  void* user_data;
  UF_BREP_geometry_t* geometry;  // attached by the layer (UF_BREP_attach_geometry), or null
};
typedef UF_BREP_topology_s UF_BREP_topology_t;
typedef UF_BREP_topology_t* UF_BREP_topology_p_t;

// The tree of a solid or sheet body (other bodies: UF_ERR_NOT_SUPPORTED).
int UF_BREP_ask_topology(tag_t body, UF_BREP_topology_t** topology);
// Frees every node reached from the root once: the layer's nodes and the
// geometry it attached; each other node goes to release_user (may be null).
int UF_BREP_release_topology(UF_BREP_topology_t* topology, void (*release_user)(UF_BREP_topology_t* node));
// The geometry of a face, edge or vertex node (UF_ERR_WRONG_CLASS for
// other kinds; UF_BREP_ERR_INVALID_TOPOLOGY for a node without geometry).
int UF_BREP_ask_geometry(const UF_BREP_topology_t* node, UF_BREP_geometry_t* geometry);
// Attaches a copy of the geometry to a node of the matching kind (a surface
// to a face, a curve to an edge, a point to a vertex; others:
// UF_ERR_WRONG_CLASS), replacing what it had.
int UF_BREP_attach_geometry(UF_BREP_topology_t* node, const UF_BREP_geometry_t* geometry);
// Empties geometry data that UF_BREP_ask_geometry filled.
int UF_BREP_free_geometry_data(UF_BREP_geometry_t* geometry);
// Makes a body of the work part from a tree whose root is a solid or sheet
// node (or a face node: a sheet of that face alone), in the kernel's
// CRTOBY and ATTGEO, checked by CHCKEN.  A tree that is no valid body:
// UF_BREP_ERR_INVALID_TOPOLOGY or UF_BREP_ERR_INVALID_BODY, and nothing is
// left in the kernel or the part.
int UF_BREP_make_body(const UF_BREP_topology_t* topology, tag_t* body);

// A new sheet body of the face's part copying the face (its surface and
// boundary), with the face's colour; the face's body stays as it was.
// mode 0 only (others: UF_ERR_BAD_VALUE); a tag that is no face:
// UF_ERR_WRONG_CLASS.
int UF_MODL_extract_face(tag_t face, int mode, tag_t* sheet_body);
// The persistent handle of an object: "<part file name>:<number in the
// part file>" (a part itself: number 0), the same in every session that
// loads the part file (handed out; UF_free).
int UF_TAG_ask_handle_of_tag(tag_t tag, char** handle);
