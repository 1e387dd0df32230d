#pragma once
// The bodies of the GCO entities that are not closed solids: a point as a
// minimum body, a curve as a wire body, a surface as a sheet body, a face
// as a face body (or a wire body of its edges with `create_wire`), and the
// colour and face-identifier attributes of kernel bodies.  Coordinates
// reach the kernel divided by the run's kernel-unit divisor.  Each writer
// returns 0 or -1 (the swept surface: its non-zero result) with the body
// tag out; a failure is reported with the gco id.

#include "gco/model/gco_block.h"

// A POINT as a minimum body, moved to the point unless it lies within 1e-7
// of the origin.
int create_minimum_body(GCO_block_struct* block, int id, int* body);
// A CONIC, STRING (bounded to 0 .. its length) or PCURVE as a wire body.
int create_wire_body_from_curve(GCO_block_struct* block, int id, int* body);
// A kernel real list of the values.  0 or -1.
int create_ps_real_list(const double* values, int count, int* list);
// A PSURFACE (not of form 'n'), CYLINDER, CONE, SPHERE or TORUS as a
// sheet body; a PLANE makes no body (0, body 0).
int create_sheet_body_from_surface(GCO_block_struct* block, int id, int* body);
// A TCYLINDER or SREVOLUTION: the kernel's own swept or spun surface as a
// sheet, else the entity is turned into a PSURFACE in its slot and made
// as a sheet of its patches.
int create_sheet_body_from_swept_surface(GCO_block_struct* block, int id, int* body);
// A FACE as a sheet body of its own topology; with `create_wire` a face
// the kernel refuses becomes a wire body of its edges.  *count is the
// number of bodies in `bodies` (0 or 1).
int create_face_body(GCO_block_struct* block, int id, int* bodies, int* count);

// The RGB colour of the entity (a COLOUR item of mode 100) on every face
// of the body as the kernel's colour attribute, each component / 255.
// 0 or a kernel failure code; the read's result when no colour applies.
int attach_body_colour(int body, GCO_block_struct* block, int id);
// The entity's he_id on every face of the body as the face-identifier
// attribute (only called with the entity-id switch on).
int attach_face_ids(int body, GCO_block_struct* block, int id);

// The kernel's check of a wire or sheet body made by these writers, with
// `check`: 0 when it finds nothing, else -1 after the faults are named
// with the writer's `what` ("Wire body creation", ...).
int check_made_body(int body, const char* what);

// MERGEN of a body with faces when `mergen` is on ("Entities merged via
// MERGEN on tag %d\n"; nothing to merge is silent, in a detail also code
// 10).  Wire and minimum bodies have no faces to merge and are left alone.
void merge_ps_body(int body, bool in_detail);
