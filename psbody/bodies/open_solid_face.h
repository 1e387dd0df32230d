#pragma once
// One face of a separated solid made as a kernel sheet body of its own: the
// face's surface, its loops as trimmed SP curves (from the face's (u, v)
// curves or projected from its 3D edges), the sheet made by CRTSFA with
// retries at other tolerances and restarts from new curves, the optional
// check, then the face's colour, translucency and identity attributes and
// those of its edges matched back to the GCO edges.  The body builders sew
// the sheets afterwards.
//
// Kernel lengths are model lengths divided by the run's kernel scale.

#include "gco/model/gco_block.h"

struct PCURVE;

// The face in slot `face` as a sheet body: 0 with its tag in *body, or -1
// (*body is -1 first).  A STRING edge curve is replaced by its PCURVE in
// the block; in identity-id mode the face's and its edges' he_id may take
// unique values.  The face's record is left as it was.
int create_open_solid_face_ps(GCO_block_struct* block, int face, int* body);
// The same sheet under the name the CSG writer gives a one-face operand.
inline int create_face_sheet_body(GCO_block_struct* block, int face, int* body) {
  return create_open_solid_face_ps(block, face, body);
}

// Forgets the kernel environment decided by the first face of a run
// (standalone or NX), so that the next face decides it again.
void reset_open_solid_face_environment();

// A face's (u, v) curve on the kernel surface as a list of one SP curve:
// 0 with its count and list tag, or -1 (with a message unless ps_use2d is
// on).
int pcurve_to_ps_spcurve(int surface, const PCURVE* curve, int* count, int* list);
// The curve trimmed to its own parameter interval.  0 or -1.
int trim_ps_curve(int curve, int* trimmed);
// The first `count` curves of the tag list each trimmed, as a new list.
// 0 or -1.
int trim_ps_spcurve_list(int count, int list, int* trimmed);
// The curve types and trimmed-curve data of each loop of a list of loops,
// on the write channel.  0 or -1.
int dump_ps_domain_lists(int lists);
// One error line per fault of a sheet's check.  0.
int report_face_check_faults(int tokens, int entities, int positions, int count);
// The GCO edge of the face whose 3D curve runs between the same ends as
// the read-back curve (by curve: its ends within 0.001; by ends: the
// read-back edge's vertices within 0.01).  0 with its gco id, or -1 with
// *edge -1.
int match_ps_edge_by_curve(GCO_block_struct* block, int face, GCO_block_struct* readback, int curve, int* edge);
int match_ps_edge_by_ends(GCO_block_struct* block, int face, GCO_block_struct* readback, int readback_edge,
                          int* edge);
