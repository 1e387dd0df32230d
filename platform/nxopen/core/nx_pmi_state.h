#pragma once
// The PMI and PMI regions of a part as the object interface reads and
// makes them (nx_pmi_regions.cpp).  Not for callers.

#include <vector>

#include "platform/nxopen/core/nx_state.h"

// What a region holds (store tags of its part).
struct Nx_region_values {
  int type = 0;
  bool has_origin = false;
  double origin[3] = {0, 0, 0};
  double annotation_origin[3] = {0, 0, 0};
  double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows X, Y, normal
  std::vector<int> boundary, hatch, objects;
  // Its annotation plane: an xform of the part holding the annotation
  // origin and the plane's rows, made and deleted with the region (0 in
  // the values a builder gives, and in a region of an older part file
  // until its load makes one).
  int plane_object = 0;
};

// A region's values; false for a record that does not hold them.
bool nx_region_values(const Store_object& region, Nx_region_values& values);
// The values checked against the part (curves are lines, arcs, conics or
// splines; associated objects faces, edges or bodies; each once): 0 or
// the status.
int nx_check_region_values(const Nx_part& part, const Nx_region_values& values);
// A new region of the part (its PMI made with it) or the region's values
// replaced: 0 with its tag, or the status, nothing changed.
int nx_make_region(Nx_part& part, const Nx_region_values& values, tag_t* region);
int nx_change_region(Nx_part& part, int local, const Nx_region_values& values);
// UF_DRF_ask_origin of a region (entered under that name): its annotation
// origin, as for any annotation; 0 or the status.
int nx_region_origin(tag_t region, double origin[3]);
// The xform that is a region's annotation plane (store tag), 0 for none.
int nx_region_plane_object(const Store& store, int region);
// Gives every region of a loaded part that has no plane object one:
// 0, or UF_ERR_TAGS_USED_UP.
int nx_region_planes_complete(Nx_part& part);

// The part's PMI in sequence-number order (store tags), those that show
// nothing left out; a PMI's number; what it shows (its display
// instances); the PMI that shows an object (0 for none).
std::vector<int> nx_part_pmis(const Nx_part& part);
int nx_pmi_number(const Nx_part& part, int pmi);
std::vector<int> nx_pmi_display_instances(const Nx_part& part, int pmi);
int nx_pmi_of_display(const Nx_part& part, int local);
// The object a PMI was made for (a GD&T object or an annotation), 0 for
// none.
int nx_pmi_shown(const Nx_part& part, int pmi);
