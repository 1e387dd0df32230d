#pragma once
// The attributes a kernel body carries that the NX session attaches: the
// colour and translucency of faces, wire edges and minimum-body vertices,
// and the density of a body, read back for the GCO entities made of them.
// Messages go to the error channel with the kernel's code; every failure
// gives the reader's failure value (-1).

// The packed colour ((r * 256) + g) * 256 + b of the entity's colour
// attribute (each component 255 times the kernel's real, truncated), or
// -1 when the entity has none or it cannot be read.  With jt_read_diags the
// entity's four identification attributes are reported too.
int get_ps_colour(int entity);
// The entity's translucency (its first real), or -1 when it has none or it
// cannot be read.
double get_ps_translucency(int entity);
// The body's density converted to part units: kg/m^3 divided by f^2 (f
// the unit factor), or in an inch part times 2.205 / f^3.  0 with the
// value, or -1 after an error line (also when the session has no density
// definition).
int get_ps_density(int body, double* density);

// The packed colour of three reals in [0, 1] (the conversion above).
int pack_ps_colour(const double rgb[3]);
// The density conversion above, for the unit factor f and the part's
// millimetres per unit.
double convert_ps_density(double kernel_density, double unit_factor, double mm_per_unit);
