#pragma once
// Representation trees kept in a document's store (caa_cgr.cpp documents
// their lines), for the CGR files and the trees hung on features.  Inside
// the layer only.

#include "platform/caa/visualisation/caa_rep.h"
#include "platform/store/store.h"

// Adds the tree under a new tag (the feature it hangs on, or 0): the top's
// tag, or 0 (nothing added) when the tags are used up or the tree is too
// deep (10000 levels).
int caa_put_rep_tree(Store& store, const CATRep& tree, int feature);
// A new tree (the caller's) of the top representation at the tag, or null.
CATRep* caa_build_rep_tree(const Store& store, int top);
// The tag of the top representation hung on the feature, or 0.
int caa_hung_rep_tree(const Store& store, int feature);
// Removes the tree of the top at the tag, its primitives and levels.
void caa_erase_rep_tree(Store& store, int top);
