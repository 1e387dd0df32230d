#pragma once
// The geometry of a kernel body made from its topology table: each face's
// surface, each edge's curve and each vertex's point made from the GCO
// records and attached, with the identity and appearance attributes; and
// the relaxed attach checks of a run without kernel checking.

#include <vector>

#include "gco/model/gco_block.h"
#include "psbody/bodies/ps_identity.h"

struct Ps_topology;

// Under "nocheck" the kernel's checks of attached geometry are relaxed
// (interface parameter 12 on, 10 off) while the object lives, and the
// values read put back when it goes.
class Ps_relaxed_attach_checks {
 public:
  Ps_relaxed_attach_checks();
  ~Ps_relaxed_attach_checks();
  Ps_relaxed_attach_checks(const Ps_relaxed_attach_checks&) = delete;
  Ps_relaxed_attach_checks& operator=(const Ps_relaxed_attach_checks&) = delete;

 private:
  bool active_ = false;
  int p12_ = 0, p10_ = 0;
};

// The geometry made for a body, in creation order, and the topology it
// was attached to: what a failed build takes away again.
struct Ps_made_geometry {
  std::vector<int> geometry;
  std::vector<int> entities;
  // Detaches and deletes everything listed.
  void undo();
};

// What the body is called in the attachment messages: "solid" or
// "opensolid".
struct Ps_attach_context {
  GCO_block_struct* block = nullptr;
  int solid = 0;          // the caller's slot, for messages
  const char* owner = "solid";
  Ps_builder builder = Ps_builder::solid;
  int identity_row = -1;  // the solid's identity table row, or -1
  Ps_system_attributes system;
  Ps_made_geometry* made = nullptr;
  // A face surface refused by the kernel's checks (999) that is a psurface
  // is repaired and attached again: as a plane when it is planar, else
  // trimmed to its face's first domain in its closed directions.
  bool repair_refused_surfaces = false;
};

// The surface of the face made and attached to the face's tag (the sense
// by the surface kind and the face's dirn; a non-analytic surface of a
// reversed face reversed while it is made), then its attributes.  0, or -1
// after the error lines; *fault the attachment's failure code (999 for
// geometry the kernel's checks refuse).
int attach_ps_face_surface(const Ps_attach_context& c, int face, int tag, int* fault);
// The edge's curve made in forward sense and attached, then its identity.
// 0, or -1 after the error lines.
int attach_ps_edge_curve(const Ps_attach_context& c, int edge, int tag);
// The vertex's point made and attached, then its identity (solid builder).
// 0, or -1 after the error lines.
int attach_ps_vertex_point(const Ps_attach_context& c, int vertex, int tag);

// Every face of the table (in the solid's face order), edge and vertex
// given its geometry: 0, or -1 at the first that cannot be.
int attach_ps_body_geometry(const Ps_attach_context& c, int solid_in_block, const Ps_topology& topology);
