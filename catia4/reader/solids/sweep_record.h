#pragma once
// The node record of a sweep (history type 23): its reference plane and
// axis system elements, the spine's closed flag and the profile and spine
// curves pushed onto value stacks of 4-byte element ids.

struct Sweep_record {
  int profile_stack = 0;  // value stack number, 0 when nothing was pushed
  int spine_stack = 0;
  int plane_indicator = 0;  // traced only
  int plane_word = 0;       // read and not used
  int spine_closed = 0;
  int reference = 0;  // element id of the reference plane
  int axis = 0;       // element id of the axis system
};

// Reads the node's record and fills the stacks: pointer 1 the reference
// plane, pointer 2 the axis system, then after the leading pointers the
// spine curves and the profile curves, pushed only when the node has
// pointers for all of them.  With VX_USE_END_FACE_FOR_SWEEP set the profile
// is the owners of the elements the end face (designation 13, position 1)
// names and the spine stays empty.  Every output is cleared first.  Error
// 0, the record walk's code, or a stack's code.
void get_sweep_record(int model, int node, Sweep_record& out, int& error);
