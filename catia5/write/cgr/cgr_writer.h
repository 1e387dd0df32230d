#pragma once
// A GCO block written as one CATIA V5 CGR file: every drawable model
// entity becomes a representation under one bag (B-rep and open solids
// face by face through the facetter, facetted solids, axis systems, groups
// of them), and the bag goes through the layer's CATWriteCgr.
//
// Colours are the entities' COLOUR attribute (packed RGB; 0x646464 when
// absent), drawn opaque or, for an "OPACITY" below 1, with the fixed
// transparency 179 of 255.  Coordinates are written in millimetres (the
// run's unit factor times the model values); normals as they are.

#include <cstdio>

#include "gco/model/gco_block.h"

class catia5_write_args;
class CAT3DRep;
struct ogl_fsurf;

// The colour of an entity without a COLOUR attribute.
constexpr int CGR_DEFAULT_COLOUR = 0x646464;

// Writes the block's drawable entities (usage 'n', model realm, not the
// DESIGN nor dittos) to the CGR file at `path`; the members of the groups
// it draws are drawn by their groups only, each once, in the first group
// that lists it ("Warn: Group gco id %d lists gco id %d, already drawn in
// a group\n" for a later one).  1 the file is written;
// 0 the layer's writer failed to write it (its result 1); 2 out of memory
// ("Error: Out of memory saving CGR\n"); 3 nothing drawable (unless
// "create_empty_file" asks for an empty file) or another failure of the
// writer.
int write_cgr_file(std::FILE* progress, catia5_write_args& options, const char* path, GCO_block_struct* block);

// The representation of slot `index`, or null in `rep` (the caller's, ended
// with Destroy): a facetted solid, an axis system, a B-rep or open solid
// (a bag of its face representations), a group (a bag of its members', or
// the single member's own).
void build_entity_rep(std::FILE* progress, catia5_write_args& options, GCO_block_struct* block, int index,
                      CAT3DRep*& rep);

// The surfacic representation of the facets of B-rep face `face` (the
// facet record's triangles) with its edges as polylines.
void write_face_rep(std::FILE* progress, GCO_block_struct* block, int face, const ogl_fsurf& facets, int colour,
                    double opacity, CAT3DRep*& rep);

// The surfacic representation of the facetted solid of slot `index`; with
// `cgr_origin` 1 its points are the vertices then their normals, one strip
// per facet.
void write_facet_solid_rep(std::FILE* progress, GCO_block_struct* block, int index, int colour, double opacity,
                           CAT3DRep*& rep, int cgr_origin);

// The axis representation of the axis system (ESPACE) of slot `index`.
void write_axis_rep(std::FILE* progress, GCO_block_struct* block, int index, CAT3DRep*& rep);

// The normals of a single strip of `count` vertices (three doubles each)
// from the vertices' neighbours, alternating with the strip's winding;
// three doubles per vertex into `normals`.
void strip_normals(const double* vertices, int count, double* normals);
