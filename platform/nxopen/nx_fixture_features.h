#pragma once
// Layer calls for tests and sample parts: features of kinds that NX makes
// but our writer never does, each with a real body through the kernel,
// so that the feature readers meet them as they come from NX.  Lengths in
// part units; every feature saves and opens with its part.
//
//   nx_create_brep         "BREP"        an imported kernel body (solid or sheet)
//                                        becomes a body of the work part with its
//                                        feature; no parents, no references
//   nx_create_sew          "SEW"         sheet bodies sewn into one body: the
//                                        target keeps its tag (a solid when the
//                                        sheets close), the tools are gone
//                                        ("Target Body" only, as a boolean)
//   nx_create_thru_curves  "THRU_CURVE"  a solid through two or more sections
//                                        (closed polygons of lines, corner k
//                                        of each joined to corner k of the
//                                        next by flat faces); reference
//                                        " Section  for THRU_CURVE" per line
//   nx_create_skin         "SKIN"        a closed polygon of lines swept along
//                                        a guide line that starts in its
//                                        plane; " Section  for SKIN" per line,
//                                        "guide String Object " for the guide
//   nx_create_flange       "FLANGE"      on a planar attachment face, a wall of
//                                        the thickness along one straight edge
//                                        of it, standing the length out of the
//                                        face, united with the body;
//                                        "Target Body" and "Attachment Face f
//                                        FLANGE" (text chosen: NX's texts
//                                        begin so)
// Refusals: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_BAD_TAG,
// UF_ERR_WRONG_CLASS (an object of another kind or part), UF_ERR_BAD_VALUE
// (sections that do not close, are not flat or differ in corners; a
// guide off the section's plane or along it; a face that is not planar or
// an edge not of it or not straight; a length not above 0; an expression's
// fault as for the other features), UF_MODL_ERR_NOT_EVALUATED (sections
// whose side faces would not be flat; sheets that do not sew into one
// body).  Nothing is changed by a refused call.

#include "platform/nxopen/uf_types.h"

int nx_create_brep(int kernel_body, tag_t* feature);
int nx_create_sew(tag_t target, int n_tools, const tag_t tools[], double tolerance, tag_t* feature);
int nx_create_thru_curves(int n_sections, const uf_list_p_t sections[], tag_t* feature);
int nx_create_skin(uf_list_p_t section, tag_t guide, tag_t* feature);
int nx_create_flange(tag_t face, tag_t edge, const char* length, const char* thickness, tag_t* feature);
