#pragma once
// The mass properties CATIA V4 stores with a solid, a volume or a face (the
// element's kind-13 sub-record).

// Fills the eleven reals 2 to 12 of the sub-record: [0] the volume (the
// area for a face), [1..3] the centre of gravity, [10] the surface area.
// error: 0; 1997 when the sub-record cannot be fetched (or the element has
// none); 2065 when it holds fewer than twelve reals.
void read_mass_properties(int model, int element, double values[11], int& error);
