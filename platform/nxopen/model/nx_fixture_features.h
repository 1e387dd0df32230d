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
//   nx_create_trim_sheet   "TRIM_SHT"    a sheet of flat convex polygon faces
//                                        cut by a datum plane (feature or
//                                        object), a plane or a flat sheet
//                                        body, keeping the side the plane's
//                                        normal points to (keep_front 1) or
//                                        the other (0); the sheet keeps its
//                                        tag; " Trim Face  from TRIM_SHT"
//                                        for the datum plane, plane or each
//                                        face of the tool sheet, whose
//                                        feature becomes a parent
//   nx_create_extrude      "EXTRUDE"     NX's extrude feature (as the dialog
//                                        makes it): a section of curves swept
//                                        between two limits along a direction,
//                                        with its taper angle, no offsets; answers
//                                        as an extrusion (its limits and taper
//                                        as expressions, UF_MODL_mswp_ask_extrude)
//                                        named "EXTRUDE(n)"; sign as for
//                                        UF_MODL_create_extrusion
//   nx_create_subdivide_face "SUBDIVIDE_FACE"  a flat convex polygon face of a
//                                        body of flat polygon faces cut by
//                                        lines projected onto it along its
//                                        normal (projection type 1; 2, along
//                                        a vector, is not made:
//                                        UF_ERR_NOT_SUPPORTED), each line
//                                        running right across the pieces it
//                                        cuts; the body keeps its volume and
//                                        its other faces their tags; the
//                                        face keeps its tag on one piece;
//                                        " Face  from SUBDIV" and " curve
//                                        from SUBDIV" per line; parameters
//                                        by UF_MODL_ask_subdiv_face_parms
// Trimmed and subdivided bodies keep their state before the feature, so
// that the feature suppresses in the session as the others do.
// Refusals: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_BAD_TAG,
// UF_ERR_WRONG_CLASS (an object of another kind or part), UF_ERR_BAD_VALUE
// (sections that do not close, are not flat or differ in corners; a
// guide off the section's plane or along it; a face that is not planar or
// an edge not of it or not straight; a length not above 0; an expression's
// fault as for the other features), UF_MODL_ERR_NOT_EVALUATED (sections
// whose side faces would not be flat; sheets that do not sew into one
// body; bodies of faces other than flat polygons of one loop of lines, or
// a face to cut that is not convex), UF_MODL_ERR_TOOL_OUTSIDE (a trim
// that cuts nothing), UF_MODL_ERR_NO_RESULT (one that leaves nothing).
// Nothing is changed by a refused call.

#include "platform/nxopen/api/uf_types.h"

int nx_create_brep(int kernel_body, tag_t* feature);
int nx_create_sew(tag_t target, int n_tools, const tag_t tools[], double tolerance, tag_t* feature);
int nx_create_thru_curves(int n_sections, const uf_list_p_t sections[], tag_t* feature);
int nx_create_skin(uf_list_p_t section, tag_t guide, tag_t* feature);
int nx_create_flange(tag_t face, tag_t edge, const char* length, const char* thickness, tag_t* feature);
int nx_create_trim_sheet(tag_t sheet, tag_t tool, int keep_front, tag_t* feature);
int nx_create_extrude(uf_list_p_t section, const char* taper, char* limits[2], const double direction[3], int sign,
                      tag_t* feature);
int nx_create_subdivide_face(const tag_t curves[], int count, tag_t face, int projection_type,
                             const double vector[3], tag_t* feature);
