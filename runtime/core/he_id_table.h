#pragma once
// The identity table of a run: for each solid, the source ids (he_id) of
// its faces and edges, with the ids handed out for later kernel entities
// made from the same source entity; the last id handed out; and the
// identity-id mode of the kernel body builders.  The JT writer builds the
// table and turns the mode on before it builds kernel bodies; every other
// program leaves the table empty and the mode off.  reset_run_state clears
// all of it.

#include <vector>

// The ids of one face or edge: its he_id, whether a kernel entity took it
// already, and the ids handed out for the later ones (room for `capacity`,
// starting at 10 and growing by 10).
struct He_id_record {
  int he_id = 0;
  int used = 0;
  int capacity = 0;
  int count = 0;
  std::vector<int> ids;
  int slot = -1;  // the face's or edge's gco id
};

// One solid: its he_id and the records of its faces and edges.
struct He_id_row {
  int he_id = 0;
  int nfaces = 0;
  int nedges = 0;
  std::vector<He_id_record> faces;
  std::vector<He_id_record> edges;
  int slot = -1;  // the solid's gco id; -1 for the row that ends the table
};

// The rows of the table; a row whose he_id is 0 or less ends it.
extern std::vector<He_id_row> he_id_table;
// The last id handed out: the builder of the table starts it at the
// largest he_id of its block (-1 for an empty block).
extern int last_unique_he_id;
// 1 while the kernel body builders run in identity-id mode, else 0.
extern int identity_id_mode;

// The two kernel attribute definitions of the identity attributes (the
// source id, and the JT entity property), 0 while there is none.
extern int ps_identity_attribute_tag;
extern int ps_jt_property_attribute_tag;

// Empties the table, the counter to -1, the mode off, both tags 0.
void reset_he_id_table();
