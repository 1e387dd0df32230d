#pragma once
// Surfaces of revolution and tabulated cylinders in the CATIA V4 writer.
// The model has no element this writer makes for either, so a surface whose
// generator and axis (or directrix) could be written is not written at all,
// not even its generator: the writers check the surface and report it as
// not written, and the pass names it (kind and count) at its end.  Under a
// face the surface is written as a grid of polynomial patches fitted to it.
#include <vector>

#include "gco/model/gco_block.h"

struct SREVOLUTION;
struct TCYLINDER;

// A surface of revolution: a generator other than a CONIC, STRING or
// PCURVE ("Srev unsupported generator type %d\n" on the screen) or an axis
// other than a one-section line ("Srev unsupported axis definition nsegs
// %d nlocs %d\n") gives 0 with element 0; a surface that passes the checks
// WRITE_NOT_WRITTEN.  Nothing is written either way.
int create_srev_element(const SREVOLUTION& surface, int& element);
// A tabulated cylinder: the generator as for surfaces of revolution ("Tcyl
// unsupported generator type %d\n"), a directrix other than a one-section
// line ("Tcyl unsupported directrix definition nsegs %d nlocs %d\n") 0 with
// element 0; a directrix shorter than 1e-4 -1; else WRITE_NOT_WRITTEN.
int create_tcyl_element(const TCYLINDER& surface, int& element);

// The surface of a face on a tabulated cylinder or a surface of
// revolution, written as a surface element of polynomial patches: the
// surface over its parameter box (u along the generator, v along the
// directrix or the turn) cut into nu x nv equal patches, each
// interpolating the surface in its own parameters.  A face's (u, v) runs
// on the element's patch coordinates as (u - u0) nu / (u1 - u0) and
// (v - v0) nv / (v1 - v0).  The patches start from the pieces of the
// generator (its knot spans, string segments, quarter turns of a conic)
// and of the sweep (one along a directrix, quarter turns of the
// revolution), and are halved along a direction until the surface lies
// within 1e-4 mm of them between the interpolated points.
struct Swept_patch_grid {
  double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  int nu = 1, nv = 1;
  int degree_u = 1, degree_v = 1;
};
// The grid of a slot holding a TCYLINDER or SREVOLUTION and its patch
// coefficients ((x, y, z) triples, u^a v^b at b (degree_u + 1) + a, u
// patches outer): 0, or -1 for another kind, a generator, directrix or
// axis that cannot be evaluated, an empty parameter box or a surface that
// no grid of at most 32 patches a way fits.
int fit_swept_patch_grid(int type, const void* surface, Swept_patch_grid& grid, std::vector<double>& coefficients);
// The face surface element of a TCYLINDER or SREVOLUTION (its copy in the
// solid work space in solid modes 2 and 3): 0, -1 as for the fit, or a code
// of the element layer; the element number and the grid out.
int create_swept_face_surface(int type, const void* surface, int& element, Swept_patch_grid& grid);

// The category writers of the dispatch: the entity's layer selected, then
// the element call.
int wr_srev_catia(GCO_block_struct& block, int id, int& element);
int wr_tcyl_catia(GCO_block_struct& block, int id, int& element);
