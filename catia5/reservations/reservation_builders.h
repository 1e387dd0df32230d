#pragma once
// The builders of CATIA V5 space reservations (libcv5addin3.so): a run
// with a round section as pipe primitives along the centre line of its
// segments, with arcs at the bends; a run with a rectangular section as
// linear sweeps of the section rectangle, lengthened to mitre joints or cut
// by splice planes, and rotational sweeps at the bends.  In the B-rep mode
// the primitives are converted into checked B-rep solids with the
// reservation's colour and opacity, and the primitives leave the block.
//
// The builders take the settings as values (the reader reads them from its
// options and divides the tolerances by the model's unit scale).  Their
// "Error:" lines are written always, their "Info:" lines with verbose on.
#include <cstdio>

#include "gco/model/gco_block.h"

class CATIArrSegmentsString;

struct Reservation_settings {
  std::FILE* progress = nullptr;  // the lines' stream (none: no lines)
  int verbose = 0;
  int debug = 0;                  // bit 2 the builders' geometry lines, bit 4 planes, contours, angles
  int mode = 2;                   // 2 primitives, 3 or more B-rep
  int read_utf8 = 0;
  double opacity_zero = 0.0;
  double brep_tolerance = 1e-4;   // of the B-rep check
  double pipe_tolerance = 1e-4;   // of the pipes' centre curves
};

// The name of a section kind: "No", "Rectangle", "Round", "FlatOval",
// "RadiusCorner", "Double Ridge", else "Unknown".
const char* reservation_section_name(int kind);

// Withdraws the entity of slot `gco_id`: its record, attributes and
// relations freed, its header kept with entity type 0 (writers skip it),
// he_id and tg_id -999.  0, or -1 for a negative id or one outside the
// block.
int withdraw_gco_entity(GCO_block_struct* block, int gco_id);

// The pipes of a round run of the outer and inner radius (0: solid).  0,
// or 1 after any failure (the builder goes on with the next segment).
int create_reservation_pipes(const Reservation_settings& settings, unsigned int colour, unsigned int opacity,
                             double inner_radius, double outer_radius, CATIArrSegmentsString* string,
                             GCO_block_struct* block);

// The sweeps of a rectangular run of the width and height (the inside
// measures are not used).  0, or 1 after any failure.
int create_reservation_sweeps(const Reservation_settings& settings, unsigned int colour, unsigned int opacity,
                              double inside_width, double inside_height, double width, double height,
                              CATIArrSegmentsString* string, GCO_block_struct* block);
