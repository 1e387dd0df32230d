#pragma once
// The gco ids that entity records hold, as the block operations that carry
// entities into another block see them: the id map from old to new ids, the
// carrying of a record by its type, and the rewriting of every id a carried
// record holds.  Used by the block copy, move and detail copy operations.

#include <functional>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

// The id map over the ids lo to hi of a source block: a mark per id, then
// the new id of every marked id.  Ids outside the range, negative ones
// included, are never looked up in the arrays.
class Id_map {
 public:
  Id_map(int lo, int hi);

  bool covers(int id) const { return id >= lo_ && id <= hi_; }
  void mark(int id) {
    if (covers(id)) marks_[id - lo_] = 1;
  }
  bool marked(int id) const { return covers(id) && marks_[id - lo_] != 0; }
  // Numbers the marked ids in ascending order from `first`; every other id
  // maps to -1.  Returns the number of marked ids.
  int number(int first);
  // The new id of a marked id; -1 for any other.
  int lookup(int id) const { return marked(id) ? new_ids_[id - lo_] : -1; }
  // A reference as the records hold it: a value below `none_below` names no
  // entity and stays as it is; any other is looked up.
  int map(int id, int none_below = 0) const { return id < none_below ? id : lookup(id); }
  int lo() const { return lo_; }
  int hi() const { return hi_; }

 private:
  int lo_;
  int hi_;
  std::vector<char> marks_;
  std::vector<int> new_ids_;
};

// What a gco id held in a record names, as the carrying operations follow
// it.
enum class Ref_role {
  plain,            // an entity taken as it is
  owner,            // the solid that owns a vertex or face
  back_face,        // a face that uses an edge
  edge,             // an edge, with its curve and vertices
  edge_use,         // an edge use of a face: the edge, negated for a reversed use
  face,             // a face, with its surface and edge uses
  surface,          // a face's surface
  face_or_surface,  // a surface, or a face with its surface and edge uses
  solid,            // a B-rep solid, with its faces
  curve,
  vertex,
  operand,          // a CSG operand: a primitive, a B-rep solid or a surface
  member,           // a member of a DETAIL or GROUP
  sketch_dimension  // a DIMENSION2 that a SKETCH lists
};

struct Ref_info {
  Ref_role role;
  int none_below;    // a value below this names no entity
  bool subordinate;  // the named entity becomes 'g' in a detail copy
  bool always;       // ... and in every copy
};

// Calls `visit` for every gco id that the record of `type` holds (the table
// of the block operations), with what the id names.
void for_each_reference(int type, void* record,
                        const std::function<void(int& id, const Ref_info& info)>& visit);

// One pass of carrying records into a target block.
struct Reference_pass {
  const Id_map* map = nullptr;
  HEntity_definition* target = nullptr;  // the target's slot array
  int target_count = 0;                  // slots of the target that may be referenced
  // Copying a detail: every entity a carried record references becomes
  // subordinate ('g'); otherwise only those the PRIMSOL rules name.
  bool detail = false;
  // New ids of the DIMENSION2 entities that carried SKETCH records list, in
  // the order met, each once.
  std::vector<int> sketch_dimensions;
};

// The types that the block copy and move can carry: 1 to 4, 6 to 10, 13 to
// 16, 22 to 42 and 44 to 47.
bool block_copy_supported(int type);

// A copy of a record for the block copy: VERTEX, EDGE, BREPSOL/OPENSOL,
// DETAIL, GROUP, DITTO and COMP_CRV are rebuilt through their create
// operations, CSGSOL through its copy, every other type through the copy
// dispatch.  Null for a null record; *failed is set when a record could not
// be copied.
void* carry_record_copy(int type, void* record, bool* failed);

// Rewrites every gco id that the record in target slot `new_id` holds
// through the pass's map, and marks the entities it references subordinate
// where the pass asks for it.  The record is the slot's entity; `type` its
// type.
void rewrite_references(int type, int new_id, Reference_pass& pass);

// After all records are carried: the datum ids of every DIMENSION2 listed by
// a carried SKETCH are rewritten through the map.
void rewrite_sketch_datums(Reference_pass& pass);

// The topology of faces and solids, followed as the carrying operations
// gather it: a face brings its surface and its edge uses, an edge use above
// 0 its edge with the edge's curve and vertices, one below 0 the edge alone,
// a solid its faces.  Ids of 0 or less name no entity; `mark` is called for
// every other id met.  With `strict`, a negative id met on the way marks the
// walk failed.
class Topology_follower {
 public:
  Topology_follower(HEntity_definition* slots, int count, std::function<void(int)> mark)
      : slots_(slots), count_(count), mark_(std::move(mark)) {}
  bool failed() const { return failed_; }
  void edge(int id, bool strict);
  void face(int id, bool strict);
  void solid_faces(int id, bool strict);

 private:
  bool usable(int id, bool strict);
  HEntity_definition* slots_;
  int count_;
  std::function<void(int)> mark_;
  bool failed_ = false;
};

// Marks the topology of the B-rep solid in slot `solid_id` for the block
// copy; only slots below `count` that have a header are marked.
void mark_face_ids(HEntity_definition* slots, int count, int solid_id, Id_map& map);

// The record of a slot when it has a header of that type and a record; null
// otherwise (also for an id outside 0 to count - 1).
void* typed_record(HEntity_definition* slots, int count, int id, int type);
