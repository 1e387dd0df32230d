#pragma once
// Decoders of the polynomial curve and surface elements of a CATIA V4
// model: the element's geometry data (doublewords in the model's form) into
// one GCO PCURVE or PSURFACE.  Each returns 0 with the new record, or -1
// with no record for data that does not hold a whole chain or net.

// Space curve (reader types 3 and 203).
int read_curve_data(int model, int element, const double* data, int n, void** record);
// Drafting curve (reader type 89): x and y only.
int dr_cat_dcrv(const double* data, int n, void** record);
// Polynomial surface (reader type 5).
int read_surface_data(int model, int element, const double* data, int n, void** record);
// Face edge (reader type 12): a PCURVE in the parameter plane of the face's
// surface, (u, v, 0) poles.
int read_edge_data(const double* data, int n, void** record);
