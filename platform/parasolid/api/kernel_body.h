#pragma once
// Walking the topology records of a body and the pieces of curve its edges
// run along.  Used inside the layer only.

#include <vector>

#include "platform/store/store.h"

// The first object of the type whose links name the tag (its owner), or 0.
int kernel_owner(const Store& store, int tag, int owner_type);
// The body a topology entity belongs to (itself for a body), or 0.
int kernel_body_of(const Store& store, int tag);

// The entities of a body, each once, in the order of its topology.
struct Kernel_body_parts {
  std::vector<int> shells, faces, loops, fins, edges, vertices;
};
Kernel_body_parts kernel_body_parts(const Store& store, int body);
// The same into the caller's lists, in place of what they held (their room
// is kept).
void kernel_body_parts(const Store& store, int body, Kernel_body_parts& parts);

// Lists of body parts lent to one holder at a time and kept, with their
// room, from one holder to the next, so that walks body by body do not
// take their lists anew each time; a holder while another holds them gets
// lists of its own.
class Kernel_parts_room {
 public:
  Kernel_parts_room();
  ~Kernel_parts_room();
  Kernel_parts_room(const Kernel_parts_room&) = delete;
  Kernel_parts_room& operator=(const Kernel_parts_room&) = delete;
  Kernel_body_parts& parts() { return *parts_; }

 private:
  Kernel_body_parts own_;
  Kernel_body_parts* parts_;
  bool lent_;
};

// The start and end vertex of a fin in its loop's direction (0 for a ring
// edge).
int kernel_fin_start(const Store& store, int fin);
int kernel_fin_end(const Store& store, int fin);

// The coordinates of a vertex's point: false when it has none.
bool kernel_vertex_point(const Store& store, int vertex, double point[3]);

// The piece of its curve an edge runs along, in the curve's direction
// [t0, t1], and the distances of its start and end vertex from the curve
// (0 where it has none): 0, KERNEL_NO_GEOMETRY without a curve,
// KERNEL_BAD_VALUE when the edge's sense sends it backwards along an open
// curve, or a failure code.
struct Kernel_edge_piece {
  double t0 = 0, t1 = 0;
  double start_gap = 0, end_gap = 0;
};
int kernel_edge_piece(const Store& store, int edge, Kernel_edge_piece* piece);

// Whether a face without a surface is the back of a face with one: a face
// of the same shell whose loops use the same edges, each the other way
// (SCRIBE makes a face and its back; the pair is one sheet face).
bool kernel_face_is_back(const Store& store, int face);

// Turns a face over: its sense flips and its loops run the other way (its
// fins turn, and the curves on them with them).
void kernel_turn_face(Store& store, int face);

// Erases a body with all its topology, the attributes on it and the
// geometry attached to it (fin curves included) that nothing else uses; or an assembly with its
// instances (not their parts).
void kernel_erase_body(Store& store, int tag);
