#pragma once
// The construction geometry of annotation sets: TPS points, axes, planes,
// circles and cylinders resting on the part, and threads.  Each item's
// type says which cells of its TTRSs are read (vertices, edges, faces);
// the association chain reads them without an annotation (nothing is
// recorded or moved, "read_geometry" reads what the block lacks).  A
// thread ("create_thread") is drawn as three-quarter arcs of its radius in
// its lower and upper planes and halfway between, joined by two lines.
// In model-based mode what an item made joins the group of its set.

#include "catia5/read/annotations/fdt_associations.h"

// The cell switches (vertices, edges, faces) of a construction type; none
// for a type of no row.
void fdt_geometry_switches(int type, int switches[3]);

// One construction item (CATITPSGeometry) under its name and display
// attributes, with the chain's context (its PMI id is not used): the gco
// id of the group made for what it made, or -1.
int rd_catia5_fdt_tps_geometry(Fdt_association& context, const char* name, Fdt_display display, void* item);

// The arc of a thread in the plane through `origin` spanned by `a` and
// `b` (a the arc's start direction), of the radius, from 0 to 3π/2, at
// the next free slot: its gco id (its end points in `ends`, start then
// end), or -1 for a plane that spans nothing.
int fdt_thread_arc(GCO_block_struct* block, const double origin[3], const double a[3], const double b[3],
                   double radius, double ends[6]);
