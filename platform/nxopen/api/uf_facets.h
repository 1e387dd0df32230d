#pragma once
// Facet models of the work part: polygons of 3 to UF_FACET_MAX_VERTICES
// vertices (part units) with or without vertex normals, their adjacencies,
// kept in the part file.

#include "platform/nxopen/api/uf_types.h"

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

// Facetted models of bodies.  UF_FACET_facet_solid covers each face of a
// solid (or sheet) body with facets of up to max_facet_edges vertices, each
// with the face's unit normal at its vertices, and keeps the model with the
// body's part: the model's solid is the body, and with store_face_tags its
// faces are the body's faces in the kernel's order, face id k naming the
// k-th (UF_FACET_ask_solid_face_of_face_id).  Triangles of a face that
// lie in one plane are joined into convex polygons while the limit allows.
// A model made by UF_FACET_create_model keeps no solid and no faces: every
// facet's face id is UF_FACET_NULL_FACE_ID.  A model keeps its facets when
// its solid changes; a face or solid gone since answers NULL_TAG.
// Facet ids count from 0 in the order the facets were made.
constexpr int UF_FACET_NULL_FACE_ID = -1;
constexpr int UF_FACET_PARAMETERS_VERSION = -2;  // chosen: the mark of an initialised record

// The facet parameters (chosen fields; the record begins with its
// version mark and the vertex limit, UF_FACET_INIT_PARAMETERS sets both).
// The tolerances are the greatest distance of a facet from its face
// (part units of the body, above 0) and the greatest turn of the face's
// normal over a facet (radians, above 0, below pi).
struct UF_FACET_parameters_s {
  int version;                       // UF_FACET_PARAMETERS_VERSION
  int max_facet_edges;               // 3 to UF_FACET_MAX_VERTICES
  double surface_dist_tolerance;
  double surface_angular_tolerance;
  logical store_face_tags;           // keep the body's faces with the model
};
typedef UF_FACET_parameters_s UF_FACET_parameters_t;
typedef UF_FACET_parameters_s* UF_FACET_parameters_p_t;
inline void UF_FACET_INIT_PARAMETERS(UF_FACET_parameters_t* parameters) {
  *parameters = UF_FACET_parameters_t{UF_FACET_PARAMETERS_VERSION, 3, 0, 0, false};
}

// The session's default parameters (of a new session: triangles, 0.01
// and 15 degrees, no faces kept), asked into an initialised record and set
// from one (values out of range: UF_ERR_BAD_VALUE, the defaults unchanged).
int UF_FACET_ask_default_parameters(UF_FACET_parameters_t* parameters);
int UF_FACET_set_default_parameters(const UF_FACET_parameters_t* parameters);
// A new facetted model of a body of a loaded part, in that part.  A body
// the kernel cannot facet: UF_ERR_KERNEL, nothing made.
int UF_FACET_facet_solid(tag_t solid, const UF_FACET_parameters_t* parameters, tag_t* model);
// The model's solid (NULL_TAG for none or one gone); the models of a body,
// in the order they were made, handed out (null for none).
int UF_FACET_ask_solid_of_model(tag_t model, tag_t* solid);
int UF_FACET_ask_models_of_solid(tag_t solid, int* n_models, tag_t** models);
// The number of faces the model keeps, and of the facets of face id
// face_id (0 to that number less 1; others UF_ERR_BAD_VALUE).
int UF_FACET_ask_num_faces(tag_t model, int* n_faces);
int UF_FACET_ask_num_facets_in_face(tag_t model, int face_id, int* n_facets);
// The next facet after facet_id (UF_FACET_NULL_FACET_ID: the first; after
// the last: UF_FACET_NULL_FACET_ID), of the model or of one face id.
int UF_FACET_cycle_facets(tag_t model, int* facet_id);
int UF_FACET_cycle_facets_in_face(tag_t model, int face_id, int* facet_id);
// A facet's vertex count, its normals into a buffer of
// UF_FACET_MAX_VERTICES (those it was made with; for a facet made without
// normals, the unit normal of its plane at every vertex, its vertices
// running anticlockwise about it) and its face id.
int UF_FACET_ask_num_verts_in_facet(tag_t model, int facet_id, int* num_vertices);
int UF_FACET_ask_normals_of_facet(tag_t model, int facet_id, int* num_normals, double normals[][3]);
int UF_FACET_ask_face_id_of_facet(tag_t model, int facet_id, int* face_id);
// The body face of a face id (NULL_TAG once gone), and the face id of a
// body face (UF_FACET_NULL_FACE_ID for a face the model does not keep).
int UF_FACET_ask_solid_face_of_face_id(tag_t model, int face_id, tag_t* solid_face);
int UF_FACET_ask_face_id_of_solid_face(tag_t model, tag_t solid_face, int* face_id);
