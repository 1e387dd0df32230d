#pragma once
// The write leg's status table per category of written entity (B-rep
// solids, open solids, faces of failed solids ...): one entry per entity
// written, with its gco id, a flag word of what happened and three counts,
// and the CATIA V5 names of the written entities.  The write entry prints
// its result tables from it and the part writer grades the part by it.
//
// Entries are numbered from 1; entry n lives at array index n - 1.  A
// table records whatever the progress channels say (only printing follows
// them); when growing its arrays fails it is locked: "Error: Out of memory
// for the table of written entities - its results are not kept\n" on the
// error channel, its arrays freed and its names emptied, and from then on
// every operation does nothing or gives 0.

#include "platform/caa/core/caa_string.h"

// The bits of an entry's flag word.
enum Entity_flag_bit : int {
  ENTITY_CREATED = 1,          // created in CATIA V5
  ENTITY_MPROPS_COMPARED = 2,  // mass properties compared
  ENTITY_VOLUME_OK = 4,        // volume within tolerance
  ENTITY_AREA_OK = 8,          // area within tolerance
  ENTITY_COG_OK = 16,          // centre of gravity within tolerance
  ENTITY_SURFACES_CHECKED = 32,
  ENTITY_SURFACES_OK = 64,
};

class wr_entity_flags {
 public:
  wr_entity_flags();
  ~wr_entity_flags();
  wr_entity_flags(const wr_entity_flags&) = delete;
  wr_entity_flags& operator=(const wr_entity_flags&) = delete;

  // Appends an entry of the gco id with zero flags and values: its number
  // (the new count), or 0 when locked or the arrays could not grow.
  int add_entry(int id);
  // Add the bit to entry n's flag word (1 <= n <= count).
  void set_flag_1(int n);
  void set_flag_2(int n);
  void set_flag_4(int n);
  void set_flag_8(int n);
  void set_flag_16(int n);
  void set_flag_32(int n);
  void set_flag_64(int n);
  // Store entry n's faces to produce, faces created, and the count of the
  // surface checks.
  void set_value_a(int n, int v);
  void set_value_b(int n, int v);
  void set_value_c(int n, int v);
  void add_name(const CATUnicodeString& name);

  // The stored value; 0 when locked or n is outside 1..count.
  int get_flags(int n) const;
  int get_id(int n) const;
  int get_value_a(int n) const;
  int get_value_b(int n) const;
  // 1 when not locked, n is in 1..count and the bit is clear; else 0.
  int lacks_flag_2(int n) const;
  int lacks_flag_4(int n) const;
  int lacks_flag_8(int n) const;
  int lacks_flag_16(int n) const;
  int lacks_flag_32(int n) const;
  int lacks_flag_64(int n) const;
  // The number of entries, 0 when locked.
  int count() const { return locked ? 0 : entry_count; }
  // Entries whose flag word is exactly 1, 31, 97 or 127 (created, and every
  // check that ran passed); 0 when locked.
  int count_successful() const;
  // The n-th name; empty when locked or n is outside 1..count.
  CATUnicodeString get_name(int n) const;

  int entry_count;  // number of entries
  int locked;       // 1: the table records nothing
  int* ids;         // gco id of each entry
  int* flags;       // flag word of each entry
  int* value_a;     // faces the entry was to produce
  int* value_b;     // faces actually created
  int* value_c;     // a count recorded with the surface checks
  CATListValCATUnicodeString names;

 private:
  bool in_range(int n) const { return !locked && n >= 1 && n <= entry_count; }
  void set_bit(int n, int bit);
  int lacks(int n, int bit) const;
};

// Makes the table empty: no entries, not locked, no arrays, no names.
void init_entity_flags(wr_entity_flags* table);
// Frees the five arrays and empties the name list (no entries); a locked
// table stays locked.
void free_entity_flag_arrays(wr_entity_flags* table);
