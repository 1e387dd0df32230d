#pragma once
// Relimited edges and local solids: the type-36 elements through which the
// feature primitives of a smart solid name the faces they act on, the local
// solids (the solid as it stood after one history step) that hold those
// faces, and the resolution of a face designation into face elements.
//
// Element numbers are element ids (data pointers); a primitive is named by
// the byte address of its Index entry, as the relimited edge's pointer list
// names it.  Face lists are returned as vectors (empty for none).
#include <vector>

// One side of a pick.
struct face_designation {
  int designation_type = 0;
  int position = 0;   // 1-based
  int primitive = 0;  // Index entry byte address of the primitive
  int face_count = 0;
  std::vector<int> faces;  // face element ids
};

struct feature_pick {
  int pick_kind = 0;  // 2 bounded by two faces, 3 cut by trims
  int trim_count = 0;
  std::vector<face_designation> trims;
  face_designation first_side;
  face_designation second_side;
  std::vector<int> scratch;
};

// The designation of a relimited edge (element id): errors 1 (not of type
// 36 subtype 0), 2 (no kind-190 record), 3 (unknown layout), each with its
// message.
void get_relimited_edge(int element, int& designation_type, int& position, int& primitive, int& error);

// The faces (element ids) a designation names; empty with count 0 on every
// failure.  Errors: 2 no local solid, 4 no face list, 5 too few faces,
// 6 a pick beyond the candidates, 7 a chain of relimited edges that comes
// back to itself or runs deeper than 32, 10 too few transformation faces.
std::vector<int> get_designated_faces(int designation_type, int position, int primitive, int& count, int& error);

// The local solid (element id) carrying the faces of a primitive (element
// id), or with 0 of the history step being read; 0 when the current solid
// has no history tree or the primitive is not in it.
int find_local_solid(int primitive, int& other_local_solid, int& step_local_solid, int& kind);

// The faces (Index entry byte addresses) of a local solid with their
// positions; faces that no group lists take the largest position, so that a
// sorted list puts them last.  Errors 2 and 3 for a bad part (skipped).
std::vector<int> get_local_solid_faces(int local_solid, int sort, int& count, std::vector<int>& positions,
                                       int& error);

// The pick of a trimming relimited edge (the Index entry byte address of the
// element); null with error 1 (not type 36), 2 (no record), 3 (unknown
// form), 4 (form 251, no pick, no message) or when a functional edge of
// another sub-kind gives no pick (error 0).
feature_pick* get_trimming_edge(int allow_subkind6, int pointer, int& error);
void free_feature_pick(feature_pick*& pick);

// Fills one side of a pick: the designation and its faces; an error of the
// resolution is kept in `error` when that is still 0.  Traced at debug
// level 22.
void designate_side(face_designation& d, int type, int position, int primitive, int& error);

// The faces (element ids) of the local solid the step being read applies
// to: for the until code 36 the step's own local solid.
std::vector<int> get_current_local_solid_faces(int feature_code, int& count);

// An element query the model file cannot answer: error 0, answer untouched.
void set_zero_result(int model, int element, int& answer, int& error);

// The history step (from 0) and operand place (1 or 2) of the primitive the
// history reader is reading, with the step's other operand (a reference -k
// to the result of step k - 1 names the solid a feature acts on when no
// local solid is linked to that operand); a step below 0 when it reads none.
void set_history_step(int step, int place, int other_operand = 0);
