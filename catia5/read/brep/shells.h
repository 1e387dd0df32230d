#pragma once
// The shell reader of the CATIA V5 read leg: one shell of a body that is
// no closed volume into one GCO OPENSOL of its faces (surfaces read first,
// then the faces, sharing their edges through the shell's own tag map).
// A shell of one or three planes each larger than the large-face size
// (its box's diagonal) is no open solid: with "udf_axis" it becomes an
// ESPACE (origin the first plane's; for one plane its u, v and u x v, for
// three the u direction of each), otherwise nothing; its surfaces stay
// with usage 'n'.  When the part holds that ESPACE already (its name,
// origin and directions, read by the axis-system reader and claimed by no
// shell yet) the shell stands on it, naming it, and makes no second one.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "catia5/read/brep/faces.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"

class CATIGeometricalElement;

// The gco id of the OPENSOL (or of the ESPACE made in its place), or -1.
// A face whose surface or face cannot be read is omitted ("Error: %d
// faces omitted for Open Solid gco id %d\n"); a positive merging distance
// becomes the sewing tolerance, a positive angle the "ANGLE_TOLERANCE"
// (angle flag set) or "DORMANT_ANGLE_TOLERANCE"; with "validate_solid" an
// open solid whose faces cannot be split on their closed surfaces keeps
// he_id -1 and sets *error.
int RD_shell_CATIA5(std::FILE* progress, int convert_surfaces, surface_list* cache, CATBaseUnknown* spec,
                    const CATUnicodeString& owner_display_name, const CATUnicodeString& display_name,
                    const CATUnicodeString& alias, const CATUnicodeString& type, double merging_distance,
                    double angle, char angle_flag, catia5_read_args& args, int colour, int edge_colour,
                    const Catia5_face_colours& colours, int layer, int opacity, CATGeoFactory* factory,
                    CATIGeometricalElement* element, const CATDomain& shell, GCO_block_struct* block, int* error,
                    CATBody* body = nullptr);
