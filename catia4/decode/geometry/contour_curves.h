#pragma once
// Contour curves of a CATIA V4 model (reader type 24): a chain of member
// curves, possibly nested contours, each member read into its own GCO
// entity named after the contour.
#include <vector>

#include "gco/model/gco_block.h"

// The member element ids of the contour, in order: the Index entries
// reached from the contour's own entry along pointer-list word 11, one per
// member; a continuation entry is given its owner element, an element
// entry is its own element; an entry that resolves to nothing gives -1.
// The walk ends early when it comes back to the contour.  Status 0, the
// member count's error (1997 none), 1992 a broken walk, or 1998 when no
// member resolves.
void get_contour_members(int model, int contour, std::vector<int>& members, int& status);

// Every member of the contour into the slots from ngco on (advanced; the
// block grows as needed), with the contour's layer, colour index and the
// usage given, he_id the contour and the TAG of the contour's identifier
// ("%s#%d" after the first member).  0, or -1 at the first member that
// fails (the members read before stay), or for a contour that holds itself.
int read_contour_curve(int model, int contour, int layer, int colour, char usage, GCO_block_struct& block,
                       int& ngco);

// The member curves of a composite curve as bare curves of another entity
// (a feature's edge): the same walk as read_contour_curve, nested
// composites followed, into the slots from ngco on with the layer and usage
// given, he_id the composite, tg_id -1, and no TAG, COLOUR or processed
// line.  0, or -1 as read_contour_curve (the members read before stay).
int read_composite_curve(int model, int composite, int layer, char usage, GCO_block_struct& block, int& ngco);
