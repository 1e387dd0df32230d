#pragma once
// The surface creators of the NX writer: a PSURFACE as an NX B-surface, an
// SREVOLUTION as a revolved sheet, a TCYLINDER as a tabulated sheet and a
// PLANE as an NX plane.  Each sets the out tag and returns 0 when it made
// the object; a failure is logged on the error channel and leaves nothing
// behind (a generator curve made for a sheet that fails is deleted).

#include <cstddef>

#include "platform/nxopen/api/uf_types.h"

struct HEntity_definition;
struct PLANE;
struct PSURFACE;
struct SREVOLUTION;
struct TCYLINDER;

// 0; -1 on an NX failure.
int create_ug_bsurface(const PSURFACE* psurface, tag_t* tag);
// 0; -99 for a PCURVE generator (nothing made: the caller converts the
// surface to a PSURFACE); -1 on any other failure.
int create_ug_revolved(SREVOLUTION* srevolution, tag_t* tag);
// 0; -1 on any failure; a PCURVE generator goes to
// create_ug_tabulated_pcurve.
int create_ug_tabulated(TCYLINDER* tcylinder, tag_t* tag);
// The TCYLINDER converted to a PSURFACE and written as a B-surface: 0, -1.
int create_ug_tabulated_pcurve(TCYLINDER* tcylinder, tag_t* tag);
// The plane through org, org + uvec and org + vvec: 0; -1 when NX gives no
// tag.
int create_ug_plane(const PLANE* plane, tag_t* tag);
// By the slot's type: 7 B-surface ("psurf"), 8 tabulated ("tcyl"), 9
// revolved ("srev"), 22 plane ("plane"); any other type names " " and
// gives -1.  The name buffer holds at least 6 bytes.
int create_ug_surface(HEntity_definition* slot, tag_t* tag, char* name, std::size_t name_size);
