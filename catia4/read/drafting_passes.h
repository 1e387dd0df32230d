#pragma once
// The drafting passes of the model read: the drafts, read before any
// element so that their drawings and views exist, and the annotations, read
// after all other elements.
#include <vector>

#include "gco/model/gco_block.h"

// Reads every draft of the model (the ones the mask file wants) into the
// block behind its last slot; the drawings made are appended to `drawings`.
// Always 0: a draft that fails is counted and sets the read-error flag.
int read_cat_drafts(int model, GCO_block_struct& block, std::vector<int>& drawings);

// Reads the annotation elements (v3 dimensions and texts, v4 annotations,
// draw arrows, areas) of the current workspace that lie on the plane of a
// drawing or view of the block, or on none.  `limit` bounds the walk.
// 0, or -1 when the walk fails (the block keeps what was read).
int read_cat_annotations(int model, int limit, std::vector<int>& gco_ids, GCO_block_struct& block,
                         std::vector<int>& drawings);

// A point grid (85) or line grid (92) element of `size` doublewords into
// the block; logged as processed with the range of gco ids made, or as an
// entity error (the read-error flag set).  The element's gco_ids entry is
// its first entity.
void read_cat_grid(int model, int element, int type, int layer, int size, std::vector<int>& gco_ids,
                   GCO_block_struct& block, std::vector<int>& drawings);

// A draw ditto (90) or draw symbol (95) on the plane of a drawing or view of
// the block: its content exploded into the block, then moved from plane to
// model space (or put in the drawing realm on the drawing's own plane).
// Failures are logged as the element's error with the read-error flag and
// returned (0 also for an element on a plane without drawing or view).
int read_cat_draw_ditto(int model, int element, int type, int layer, int show, int colour, std::vector<int>& gco_ids,
                         GCO_block_struct& block, std::vector<int>& drawings);

// The symbol pass: every draw symbol occurrence of the current workspace
// that the element walk would take (unread, in the wanted sets, tags,
// layers and classes) exploded into the block; its gco_ids entry becomes
// the last slot made, so that no other walk reads it again.  With `flag` 0
// the occurrence's plane is made current first.  0, -1 when memory runs out
// or the walk fails, or the first error of an explosion (the others are
// still read).
int get_cat_symbols(int model, int flag, std::vector<int>& gco_ids, GCO_block_struct& block,
                    std::vector<int>& drawings);

// True for the draw geometry codes (draw points, lines, circles, conics and
// curves), read by the element walk as entities of their plane.
bool is_draw_geometry_type(int type);

// Puts the draw geometry entity of `slot` (the slot behind the block's last
// one) in its plane's realm: on the drawing's own plane realm 'd', else
// moved from plane to model coordinates and realm 'v'; realm_id the plane.
// 0, or -1 when the plane's transform cannot be had or fails (realm 'd').
int place_draw_entity(int model, GCO_block_struct& block, int slot, int plane);

// True for the reader types that the annotation pass reads.
bool is_annotation_type(int type);
