#pragma once
// What the CATIA V5 write leg remembers of a run and the comma list files
// it reads.  The reference list of the details written is
// catia5/utilities/detail_records.h (the detail naming below the write leg
// fills it too); here the instance map and the comma list reader.
//
// The instance map: one node for every ditto that got a CATIA V5 product,
// each gco id at most once, in the order of creation, with a link to the
// node of the ditto that placed its parent.  The write entry makes it
// empty for a run and frees it with free_instance_map at the end.
//
// A writer that looks nodes up as it places every ditto keeps an index
// beside the map: the nodes by gco id and the last node, so that finding
// or appending a node costs the same however long the map is.  The index
// follows the map: nodes appended without it are taken in at its next use.

#include <unordered_map>

#include "platform/caa/core/caa_string.h"

class CATIProduct;

struct Catia5_instance_node {
  int gco_id;                   // gco id of a DITTO
  CATIProduct* product;         // not owned; the product placed for the ditto
  Catia5_instance_node* parent;  // the node of the ditto that placed the detail holding this one
  Catia5_instance_node* next;
};

// The index of one instance map (empty for an empty map).
struct Catia5_instance_index {
  std::unordered_map<int, Catia5_instance_node*> nodes;  // the first node of each gco id
  Catia5_instance_node* last = nullptr;                  // the last node taken in
};

// The node of the gco id; a new node (no product, no parent) appended when
// there is none.  Null only when a node cannot be made.  With an index the
// node is looked up in it, else the map is walked.
Catia5_instance_node* find_or_add_instance_node(int gco_id, Catia5_instance_node** map,
                                                Catia5_instance_index* index = nullptr);

// Links the child's node to the parent's node, appending a node of the
// parent gco id with the parent product when there is none (a child
// without a node is left alone).
void link_instance_parent(int child, int parent, CATIProduct* parent_product, Catia5_instance_node** map,
                          Catia5_instance_index* index = nullptr);

// Frees every node and nulls the map; its index, when given, is emptied.
void free_instance_map(Catia5_instance_node** map, Catia5_instance_index* index = nullptr);

// Reads a comma list file (one entry a line: name, mapped name and flag,
// a comma inside a field written "\,", a backslash "\\") into the three
// lists, one entry appended to each per line that is not a comment ('#'
// first).  A line is read whole; blanks at its end are removed, never its
// first character.  A line without a field comma is name and mapped name,
// flag 1; a name shorter than two characters is "NULL"; a line without a
// second field comma has the mapped name "NULL" and flag 1; the flag is 1
// when the third field (up to its comma, or the line's end) is exactly
// "1", else 0.  "Warn: Unable to open %s file %s\n" (kind, path) for a
// file that does not open.  The number of names afterwards.
int read_comma_list_file(const char* kind, const char* path, CATListValCATUnicodeString& names,
                         CATListValCATUnicodeString& mapped_names, CATListVal<int>& flags);
