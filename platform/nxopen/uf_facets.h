#pragma once
// Facet models of the work part: polygons of 3 to UF_FACET_MAX_VERTICES
// vertices (part units) with or without vertex normals, their adjacencies,
// kept in the part file.

#include "platform/nxopen/uf_types.h"

constexpr int UF_FACET_MAX_VERTICES = 100;  // chosen
constexpr int UF_FACET_NULL_FACET_ID = -1;

// A new empty model in the part (it must be the work part or another
// loaded part).
int UF_FACET_create_model(tag_t part, tag_t* model);
// Adds a facet of num_vertices vertices, normals null or one unit normal
// per vertex, adjacencies one per edge (vertex k to k + 1; -1 or the id of
// an existing facet; kept until UF_FACET_rebuild_adjacencies): its id, from
// 0 in the order added.  Refused after UF_FACET_model_edits_done
// (UF_ERR_IN_USE).
int UF_FACET_add_facet_to_model(tag_t model, int num_vertices, const double vertices[][3],
                                const double normals[][3], const int adjacent_facet_ids[], int* new_facet_id);
// Sets every facet edge's neighbour: the facet that has the same two
// vertices (exactly) the other way round, else -1.
int UF_FACET_rebuild_adjacencies(tag_t model);
// Ends the edits of the model.
int UF_FACET_model_edits_done(tag_t model);
int UF_FACET_ask_n_facets_in_model(tag_t model, int* n_facets);
// The vertices of a facet into a buffer of UF_FACET_MAX_VERTICES points.
int UF_FACET_ask_vertices_of_facet(tag_t model, int facet_id, int* num_vertices, double vertices[][3]);
// The neighbour across edge edge_index (0 to n - 1) of a facet, or -1.
int UF_FACET_ask_adjacent_facet(tag_t model, int facet_id, int edge_index, int* adjacent_facet_id);
