#pragma once
// The element map of the CATIA V4 writer (setting "validate"): per GCO id
// the element numbers written for it, kept in one list ordered by GCO id
// that starts at entry 0 and runs both ways; the slot's tg_id then holds
// the map entry's index.  After the models are written a reverse index
// answers which GCO id made an element.  Without "validate" the map is not
// used: the tg_id is the element number itself.
#include "gco/model/gco_block.h"

// Empties the map and the reverse index.
void reset_element_map();

// Records an element for a GCO id: the element number in normal mode, else
// the index of the id's map entry.
int map_catia_tgid(int gco_id, int element);
// A new entry for the id with its first element; its index, -1 when none
// can be had ("Error in malloc ..." on standard output).
int new_map_entry(int gco_id, int element);
// Raises the use count of the entry's record with that element number, or
// adds one.
void add_map_element(int entry, int element);
// The entry of the id, or the last one passed before it would be; -1 when
// the map is empty.
int find_map_entry(int gco_id);
int find_map_index(int gco_id);
// Element k (from 0) of an entry, or -1.
int get_map_element(int index, int k);
int get_map_element_count(int index);
int get_first_map_element(int index);
// Replaces the first record of an element number in the id's entry: the
// entry's index (normal mode: the old number).
int replace_map_element(int gco_id, int old_number, int new_number);
// Builds the reverse index: every element record ordered by element number
// (equal numbers in the order they were added).
void build_reverse_index();
// The position of the first record of the element number in the reverse
// index, or -1.
int find_element_position(int element);
// The GCO id of the first record of the element number, or -1.
int find_element_gco_id(int element);
// The map dump of KYV_CHECK "DEBUG" ... "DEBUG_5" and its probes.
void print_element_map(const GCO_block_struct& block, const char* check);
