#pragma once
// Services of the feature readers over the geometry a feature refers to:
// faces already read, B-reps given up, a newly read face stitched onto the
// faces read before it, the transform of a mirror set, datum planes read
// as GCO planes, and the leading features of a body an extract copies.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"

// The first FACE among the first count slots whose he_id is the kernel
// tag or its negative, else -1.
int find_face_entity(int kernel_tag, const GCO_block_struct* block, int count);
// Every face of the B-rep, its surface, and each EDGE of its loops with
// the edge's curve and vertices get he_id -1.
void invalidate_brep(GCO_block_struct* block, int next_id, int brep_id);
// 1 when the two EDGEs' end points are equal within 1e-6 in each
// coordinate, in the same or the reversed order; else 0.
int match_edge_vertices(const GCO_block_struct* block, int new_edge, int old_edge);
// The first FACE read from start on takes, for its edges that only it
// uses, the matching edges of the faces read between first_old and start;
// its orientation sign is reversed.  0, or -1 when it has no edges.
int reedge_attached_face(GCO_block_struct* block, int next_id, int first_old, int start);
// The 12 values (rotation rows, then translation) of the mirror in the
// plane of the mirror set, and the first PRIMSOL among the first count
// slots made by parent_feature (-1 none).  0; the transform is left as
// it was when the plane is of another kind or a query fails.
int ask_mirror_transform(tag_t mirror_set, tag_t parent_feature, double transform[12], int* parent_id,
                         const GCO_block_struct* block, int count);
// A PLANE record of the datum plane into the slot: 0 or -1.
int read_datum_plane_record(tag_t plane_feature, HEntity_definition* slot);
// The first datum plane parent of feat[pos] as a PLANE entity (a plane
// read before is reused): its id out (0 none).  0.
int read_parent_datum_plane(GCO_block_struct* block, int* next_id, int layer, int* count, int* plane_id,
                            const FEAT_STRUC* feat, int pos);
// The objects trimming the sheet of a trim feature (feat[pos]): a sheet
// feature outside the records when the trimming parents are of one body,
// the datum plane feature of each datum plane it refers to, and each
// plane.  *n of them in tags with their NX object types (205 a feature,
// 197 a datum plane, 46 a plane); both arrays sized by the number of
// parents, longer only when more are collected.  0, or the status of the
// feature's references query.
int collect_trim_objects(tag_t feature, int pos, const FEAT_STRUC* feat, int count, int* n, std::vector<tag_t>& tags,
                         std::vector<int>& types);
// The leading features of the list whose sequence numbers are below the
// limit (all when it is negative), their tags and names, put into list
// too: 0, -1 when there are none, or an NX status.
int collect_extract_features(int count, uf_list_p_t feature_list, const char* extract_name, int limit,
                             std::vector<tag_t>& tags, std::vector<std::string>& names, uf_list_p_t list);

// The kernel edge of an NX edge (a dead one replaced by its live one) read
// at *next_id, the new entities subordinate: 0 (also when the read
// failed), -1 not an edge or gone, -99 a smart container, or the status of
// the kernel tag query.  *edge_id the EDGE, 0 none.
int read_ref_edge_ps(tag_t edge, GCO_block_struct* block, int* next_id, int* edge_id);
// -99 for a smart face container (its faces are not asked of this
// session: none are added), else 0.
int add_container_faces(tag_t object, int* count, std::vector<tag_t>& tags, std::vector<std::string>& names);
// An NX face read at *next_id (sharing the edges read from start on when
// start is positive), or the FACE read
// before for its kernel face among the first capacity slots: 0 with
// *face_id, -1 not a face or gone, or the kernel tag query's status.  The
// new entities are subordinate; their he_ids negated when start < 0.
int read_feature_face_ps(tag_t* face, GCO_block_struct* block, int* next_id, int capacity, int* face_id, int start);
// The which-th (from 1) of the references whose parent string has the
// class: an NX face read through the kernel, or a datum plane as a PLANE
// (one read before is reused); *count grows for each, *entity_id and
// *found (1) say what was read.  0 or the last status when something was
// read, -1 otherwise.  A dead face is replaced in tags by its live one.
int read_ref_face_ps(GCO_block_struct* block, int* next_id, int capacity, int n, char** names, tag_t* tags,
                     int ref_class, int which, int* count, int* entity_id, int* found);
// A body a feature combines (a sew's) read through the kernel: its BREPSOL
// or OPENSOL subordinate, for a solid a volume PRIMSOL standing for it;
// either becomes feat[pos].gco_id.  The records whose bodies it takes in
// (target_ref_feats, tool_ref_feats, read before) are superseded.  0.
int read_ref_bodies(tag_t body, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                    int* next_id);
