#pragma once
// NX facetted models read into facetted solids: an FCETSOL of the model's
// facets (`dr_ug_facet_model`) or, with `fsol2`, an FCETSOL2 built face by
// face from the model's solid with normals, face colours and the gco ids of
// the B-rep faces (`dr_ug_facet_body`); and the facet association between a
// facetted solid and the B-rep solid of its body, both ways.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// Kinds of the CGR text attribute the FCETSOL carries when its points are
// followed by their normals.
constexpr int CGR_FLAG_KEY = 46238;

// The point tolerance of the vertex matching: 1e-5 mm in the model unit.
double facet_point_tolerance();

// Fills slot *count of `slots` (capacity slots in all) with the FCETSOL of
// the model.  Each facet holds its unit normal and one loop of its vertex
// indices.  With `fsol_cgr` and triangles alone, the distinct points are
// followed by their normals (npts twice the distinct count) and the slot
// carries the text attribute 46238 "CGR_FLAG" "CGR".  The header, source id
// and count are left to the caller.  0, or -1 (reported, run status 1).
int dr_ug_facet_model(tag_t model, HEntity_definition* slots, int capacity, int* count);

// Fills slot *count with the FCETSOL2 of the model's solid, facetted again
// face by face (polygons allowed) with the faces kept; the faces of the
// solid's B-rep solid among the slots before *count give the facets their
// face values, else NX's face ids.  0, or -1.
int dr_ug_facet_body(tag_t model, HEntity_definition* slots, int capacity, int* count);

// Reads the model into the slot block->num_ents as the loop's option asks
// (FCETSOL2 with `fsol2`), finishes it as the entity of `tag` and puts the
// association attributes on it and on every B-rep slot of the model's
// solid.  The slot read, or -1 (the failed entity reported).
int read_facet_model_entity(tag_t model, GCO_block_struct* block);

// With `create_facet`, after the body's B-rep solid (slot brep) was read:
// each facetted model of the body already read by this call (from slot
// first on) is associated, the others are read and associated; a body
// without one gets one made.  0, or -1 when a model could not be read.
int read_body_facet_models(tag_t body, int brep, int first, GCO_block_struct* block);

// The B-rep solids associated with facetted solids of this call (from slot
// first on) invalidated, and facetted solids of usage 'g' given usage 'n'.
void drop_facetted_brep_solids(GCO_block_struct* block, int first);
