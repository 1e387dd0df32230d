#pragma once
// Isolated solids of a CATIA V4 model: facetted solids stored whole in one
// element, of one body or of several bodies (one kind-2 sub-record each),
// read body by body into FCETSOL entities; as free elements of the model
// (RD_isol_CATIA) or as the isolate node of a solid history, where each
// body is placed by the node's placements and stands behind a PRIMSOL of
// type 15.
//
// The readers take the GCO block itself and grow it as they go, so that a
// solid of many bodies cannot run past its slots.
#include <vector>

#include "gco/model/gco_block.h"

// A body sub-record whose header lies at Data block word `word_address`:
// its point, face and edge counts and its faces walked by their lengths.
// Status 0 with `offset` (in words from the length word) the end of the
// body's data when it lies inside the sub-record; -1 otherwise.
void locate_body_data(int word_address, int& offset, int& status);

// The kind-2 sub-records of the element (record and continuations) that
// are bodies.  Status 0 or the walk's code (1991, 1992, 1999).
void count_solid_bodies(int model, int& element, int& count, int& status);
// The size in doublewords of body p (from 1): status 0, 4002 when the
// element has fewer than p bodies, or the walk's code.
void find_solid_body(int model, int element, int p, int& size, int& status);
// Body p's data laid out as the polyhedral decoder lays out a single body
// (loops of edge numbers and the edge table), without facet colours, into
// `buffer` of `size` doublewords (on return: the doublewords written).
// Status 0, 1889 invalid body data, 4002, 1992 a buffer too small, or the
// walk's code.
void read_solid_body_data(int model, int element, int p, int& size, double* buffer, int& status);

// An isolated solid element of the model into one FCETSOL per body at slot
// `ngco` on (advanced), each with its gco_ids entry (the last body's in the
// end), he_id, processed line, TAG and COLOUR.  0, the error of
// entity_info, or -1.  The DRAWING slots are those whose view masks follow
// the block when it grows.
int RD_isol_CATIA(int model, int element, GCO_block_struct& block, std::vector<int>& gco_ids, int& ngco,
                  const std::vector<int>& drawings = {});

// The isolate node of a solid history: the referenced element's bodies as
// FCETSOL entities (usage 'g', he_id and element table entry the
// element's), each placed by traspa and then trasfc (native reals) and
// followed by its PRIMSOL of type 15 (he_id the solid id).  Error word 0, a
// walk code, or -1; a placement that fails is reported (-1) and no PRIMSOL
// is made for that body.
void read_isolated_solid_primitive(int model, int solid, int node, const double trasfc[12],
                                   const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block,
                                   int& count, int& error);
void read_multi_body_isolated_solid(int model, int solid, int element, int bodies, const double trasfc[12],
                                    const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block,
                                    int& count, int& error);
