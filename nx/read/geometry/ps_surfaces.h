#pragma once
// Kernel surfaces read into GCO surface entities for the NX reader: a
// kernel surface in its own kind (rd_surface: PLANE, CYLINDER, CONE,
// SPHERE, TORUS or PSURFACE), and the surface of a face (rd_face_surface)
// as the PSURFACE the kernel makes of it, trimmed to the face or over a
// parameter box, or read directly where the kind and options say so.
//
// Each entity fills the block's slot *next (the block grown when full);
// *next is advanced only when the entity is complete.  Kernel lengths are
// metres, multiplied by the run's kernel scale (run_settings.scale); angles
// and parameters are kept.  Trace lines go to the read channel with the NX
// reader's read_diags switch.  Every failure is reported once and gives
// -1; a record half built in the slot is freed and the slot left empty.
// The kernel is only asked: the reader never starts, rolls back or stops it.

#include "gco/model/gco_block.h"

struct PSURFACE;

// A kernel surface by its kind; *sense receives the kernel's sense flag of
// the surface.  A PLANE or PSURFACE of a surface whose flag is 0 is
// reversed.
int rd_surface(int surface, GCO_block_struct* block, int* next, int* sense);
// The kinds, as rd_surface calls them with the values the kernel gives.
int rd_plane(int surface, const double point[3], const double normal[3], GCO_block_struct* block, int* next);
int rd_cylinder(int surface, const double point[3], const double axis[3], double radius, GCO_block_struct* block,
                int* next);
int rd_cone(int surface, const double point[3], const double axis[3], double radius, double angle,
            GCO_block_struct* block, int* next);
int rd_sphere(int surface, const double centre[3], double radius, GCO_block_struct* block, int* next);
int rd_torus(int surface, const double centre[3], const double axis[3], double major_radius, double minor_radius,
             GCO_block_struct* block, int* next);
int rd_bsurface(int surface, GCO_block_struct* block, int* next);

// The reference direction the reader gives a cylinder, cone or torus of
// the unit axis (unnormalised; the record's create operation squares it).
void ps_reference_direction(const double axis[3], double reference[3]);

// The surface of a face of the kernel kind (KERNEL_SURFACE_...): *direction
// is 1, or -1 when the directly read analytic surface runs against the
// face.  The PSURFACE made carries the attribute "PSSURFTYPE" with the kind.
int rd_face_surface(int face, int kind, GCO_block_struct* block, int* next, int* direction);

// A periodic direction opened in place: n poles per row (4 numbers each,
// rows of `rows`), degree p and knots k[0..n] (one period) become n + p
// poles per row and n + 2p + 1 knots.  The arrays have room for them.
void open_periodic_bsurface_u(double* poles, double* u_knots, int rows, int* per_row, int degree_u);
// The same across the rows: the first degree_v rows repeated after the
// last, the v knots continued; *rows grows by degree_v.
void open_periodic_bsurface_v(double* poles, double* v_knots, int* rows, int per_row, int degree_v);

// Extends a psurface of a sphere to its poles and collapses the
// degenerate sides there: 0, or -1 with the surface unchanged but for its
// cached degeneracy code.
int fix_sphere_psurface_poles(PSURFACE* psurface);
