#pragma once
// Kernel bodies read into GCO entities for the NX reader: solid and sheet
// bodies become BREPSOL and OPENSOL entities with their faces, edges,
// vertices, surfaces and curves, a wire body curves and a minimum body a
// point.  The body's label is reported, the body checked (checksol) and
// merged (MERGEN) on request, its mass properties stored (mprops, as
// "MPROPS") and its density ("DENSITY"); faces that fail in a shell are
// read again alone, faces whose definition fails are removed.
//
// Entities are appended from *used on (the block's num_ents follows it);
// while the reader fills the slots, he_id holds the kernel identity of each
// entity (the body tag on the solid of a region).  Lengths are multiplied by
// the unit factor (run_settings.scale).

#include <vector>

#include "gco/model/gco_block.h"

// The definition name of the integer label the suite's own kernel writer
// gives a body (only reported).
constexpr const char VX_BODY_LABEL[] = "VX_BODY_LABEL";

// One kernel body: the result of its last region or shell read (0
// success), -1 when an enquiry about the body fails.  *merge_result is 1
// when MERGEN was not called, else MERGEN's code.
int rd_body_ps(int body, GCO_block_struct* block, int* used, int* merge_result);
// The kernel check of the body, its faults reported on the error channel
// and the run status set on a fault.
void check_ps_body(int body);
// One external shell with its voids, or one open shell, as one solid: -1
// when a shell's faces cannot be listed, else finish_read_brep's result (0
// when it is not run).  area, volume and centre are the region's mass
// properties in kernel units.
int rd_shells_to_brep(int body, const std::vector<int>& shells, int body_kind, GCO_block_struct* block, int* used,
                      double area, double volume, const double centre[3]);
// The faces of one shell, edges shared between them: -1 when the faces
// cannot be listed, else the sum of the failures of the faces that failed
// (each then read alone).  The faces read in place go to face_ids with their
// surface kinds.
int RD_shell(int shell, GCO_block_struct* block, int* used, std::vector<int>& face_ids, std::vector<int>& kinds);
// Every face of the shell as its own single-face OPENSOL: 0 when at least
// one was read (or skipped as a face without surface), -1 otherwise.
int RD_shell_faces(int shell, GCO_block_struct* block, int* used);
// One face as an OPENSOL of its own (with the faces its vertex loops split
// off): 0 / -1, the slots released on failure.
int rd_single_face(int face, GCO_block_struct* block, int* used);
