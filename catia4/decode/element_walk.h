#pragma once
// The element walk of every pass of the model read: the next element of a
// wanted reader type with its summary, and the test of the user's entity and
// layer masks.

// The cursor holds the last element found: 0 before the first call, -1
// after the last.  Returns 0, or the error of the walk or of entity_info
// (14: the element's size could not be taken).
int next_entity(int model, int& cursor, int& type, int& subtype, int& size, int& layer, int& show, int& colour,
                int& adjusted);

// The walk kept to the given reader types: the cursor (0 before the first
// call) steps to the next element of one of them, -1 after the last, and
// `type` is its reader type.  0, or the error of the walk.
int next_entity_type(int model, int& cursor, const int* types, int ntypes, int& type);

// The class switch of the element's type times the layer mask value of its
// layer (replaced, for a hidden element read on a given layer, by that
// layer); 0 when not wanted.  Layers outside 0 to 1024 are judged by the
// class alone.
int gcheck_mask_cat(int type, int subtype, int& layer, int show);
