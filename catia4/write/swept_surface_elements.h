#pragma once
// Surfaces of revolution and tabulated cylinders in the CATIA V4 writer.
// The model has no element this writer makes for either, so a surface whose
// generator and axis (or directrix) could be written is not written at all,
// not even its generator: the writers check the surface and report it as
// not written, and the pass names it (kind and count) at its end.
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

// The category writers of the dispatch: the entity's layer selected, then
// the element call.
int wr_srev_catia(GCO_block_struct& block, int id, int& element);
int wr_tcyl_catia(GCO_block_struct& block, int id, int& element);
