#pragma once
// Pipe elements of a CATIA V4 model (reader type 163): a series of sections,
// each a centre-line segment (line, conic, curve or bend) with a diameter,
// read into the centre-line curves and PRIMSOL pipe primitives around them;
// pipes of one group chained end to end into one primitive per chain and
// gathered into a pipeline DETAIL with one DITTO.
//
// The pipe data is the element's geometry data as dr_cat_data lays it out:
// the section count, a zero word, 32 bytes of header per section (type,
// colour index, geometry length in doublewords, segment element id, pipe
// group element id, layer, the diameter as a model double) and then each
// section's geometry block.  The composite record holds them as its part
// subtype (1 line, 2 conic, 3 curve, 4 a bend from two points), colour,
// length, element id, end element (the group), layer and range words (the
// diameter kept by the segment's end points).
#include <vector>

#include "gco/model/gco_block.h"

// A pipe section header.
struct Pipe_section {
  int type;
  int colour;
  int length;   // doublewords of geometry
  int segment;  // segment element id
  int group;    // pipe group element id, 0 none
  int layer;
  double diameter;
  int offset;   // first doubleword of the geometry block in the data
};

// The section headers of the data (n doublewords): false when the section
// count is not positive or the headers do not fit the data.  Geometry
// blocks are not checked here.
bool read_pipe_sections(const double* data, int n, std::vector<Pipe_section>& sections);

// Rewrites a bend record (at least 15 doublewords in the model's form: start
// point, reversed start tangent, end point, a second vector) in place into
// the circle record of dr_cat_arc.  0, or -1 for a degenerate bend.
int pipe_bend_to_arc(double* record);

// Every section of the pipe as a centre line (usage 'g', he_id 1) and a
// PRIMSOL pipe primitive at slot ngco on (ngco advances, the block grows as
// needed).  A colour above 0 overrides the sections' colours.  Returns 0, or
// -1 with status -1 when a section failed, the data is short (the entities
// made stay) or a centre line could not be read.
int read_pipe(int model, const double* data, int n, int element, int layer, int colour, GCO_block_struct& block,
              int& ngco, int& status);

// The pipe read by pipe group: each group's centre lines chained end to end,
// one PRIMSOL per chain, the primitives in a DETAIL with one DITTO.  Results
// as read_pipe.
int read_pipe_group(int model, const double* data, int n, int element, int layer, int colour,
                    GCO_block_struct& block, int& ngco, int& status);
