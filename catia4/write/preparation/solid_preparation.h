#pragma once
// The passes of the writer's preparation that turn B-rep solids into what
// CATIA V4 takes, each over every live slot of the block: B-rep solids as
// facetted solids (with "solidm"), planar solids as exact facetted solids
// (VX_PLANAR_SOLID_FIX), the faces of B-rep solids kept out of the model
// pass and cleared of faces without edges, and every surface as a
// psurface.  A pass counts each entity it fails on in *errors and goes on.

#include "gco/model/gco_block.h"

// Whether the first of the variables that is set holds exactly "ON" (no
// variable set: false).
bool first_set_variable_is_on(const char* const* names, int count);

// The solid facetting tolerance of a run whose "soltol" is not given, by
// its units factor U (millimetres per model unit): in inches 0.01 (within
// 0.1 of 25.4, else 0.25 / U); otherwise 0.25 (within 0.1 of 1, else
// 0.25 / U).
double default_solid_facet_tolerance(double units);
// The solid facetting tolerance and the maximum facetting tolerance of the
// run: "soltol" when given (else the default of the run's units), and
// "maxtol" when given with a positive value (else FACET_NO_MAXIMUM).
double solid_facet_tolerance();
double maximum_facet_tolerance();

// Every live BREPSOL as a facetted solid at the run's tolerances; the faces
// of a solid converted are marked deleted unless VXC_SOLID_FACE,
// VXC_SOLID_FACES, VX_SOLID_FACE or VX_SOLID_FACES (the first that is set)
// is "ON".  A solid that cannot be facetted stays as it was.  0.
int facet_solids_catia(GCO_block_struct* block, int* errors);

// With VXC_PLANAR_SOLID_FIX, VXC_FIX_PLANAR_SOLID, VX_PLANAR_SOLID_FIX or
// VX_FIX_PLANAR_SOLID (the first that is set) "ON": every live BREPSOL
// whose faces all lie on planes as a facetted solid at the run's
// tolerance, without maximum, its faces given usage 'g'.  0.
int fix_planar_solids_catia(GCO_block_struct* block, int* errors);

// The faces of every live BREPSOL get usage 'g'; a face without domains,
// or whose uses all lack an edge, leaves its solid's shell (the slot
// stays).  With debug level 11 the pass and each face it takes out are
// written on the debug channel.
void fix_solide_catia(GCO_block_struct* block);

// Every live surface as a psurface (surface_to_psurface_catia, tolerant);
// a slot whose conversion fails is marked deleted.  0.
int convert_surfaces_catia(GCO_block_struct* block, int* errors);

// The sewing check of the run ("sew_check"): every live BREPSOL and
// OPENSOL of the block as it stands goes through sew_solid_catia with the
// tolerance given after the keyword, or the model dimension times 1e-5
// when the keyword stands alone; the results are not used.  Without the
// keyword nothing is checked.  The number of solids checked.
int sew_check_catia(GCO_block_struct* block, double model_dimension);
