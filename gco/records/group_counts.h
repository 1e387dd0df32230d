#pragma once
// Counts of the members of a group or detail by kind, for the detail summary
// of the entity listing.

#include <vector>

#include "gco/model/gco_block.h"

// One counter per kind, all 0 at the start, and the dittos' gco ids, newest
// first.
struct Group_kind_counts {
  int points;
  int strings;
  int lines;   // strings of one section of two points
  int conics;  // conics other than arcs
  int arcs;
  int curves;  // every conic and pcurve
  int psurfaces;
  int rsurfaces;
  int planes;
  int breps;
  int open_solids;
  int facetted_solids;
  int primitive_solids;
  int csg_solids;
  int faces;
  int edges;
  int vertices;
  int espaces;
  int revolutions;
  int tabulated_cylinders;
  int cones;
  int cylinders;
  int spheres;
  int tori;
  int texts;
  int other_annotations;
  int drawings;
  int views;
  int dimensions;
  int annotations;  // annotations in total
  int dittos;
  std::vector<int> ditto_ids;
};

// Adds the entity in slot `id` to the counts by its type; an empty slot, a
// negative id or a type without a counter adds nothing.
void count_group_entity_kinds(HEntity_definition* slots, int id, Group_kind_counts* counts);
