#pragma once
// The surface-check summary ("<CHCK>" lines): the check points that the
// read leg stored on each face (FACET_POINT attributes, code 241103),
// gathered face by face during the entity listing and printed after it.
// Both operations work only while surface checking with diagnostics is on
// ("surf_check" with "surf_check_diags" or "surf_check_diags_all").

#include <vector>

#include "gco/model/gco_block.h"

struct Face_check_entry {
  int face_id;
  int face_he_id;
  char surface_type[9];  // eight characters and a NUL
  int point_count;
  double first[3];
  double second[3];
  double smallest;  // 1000000.0 until computed
};

struct Body_check_entry {
  int body_id;
  int body_he_id;
  double largest;
  int largest_index;  // -1 before printing
  std::vector<Face_check_entry> faces;
};

using Face_check_table = std::vector<Body_check_entry>;

// True when checking with diagnostics is on.
bool surface_check_diagnostics_on();

// Adds the FACE of slot `index` (ids out of range or of another type are
// refused with -1) to the table; 0, or the failure of the point collection,
// or -1 when checking with diagnostics is off.
int collect_face_check_points(HEntity_definition* slots, int count, int index,
                              Face_check_table& table);

// Writes the summary on the info channel; 0, or -1 when checking with
// diagnostics is off.
int print_surface_check_summary(Face_check_table& table);

// The FACET_POINT rows of a face: their count and their points (three
// numbers each); -1 and no points when the face holds none.
int collect_face_facet_points(HEntity_definition* slots, int slot_count, int face_id,
                              int* count, std::vector<double>& points);

// The smallest distance between two of the points and the first such pair
// in point order; 1000000 and no pair for fewer than two points.
int min_face_point_distance(int count, const double* points, double* distance, double pair[6]);
