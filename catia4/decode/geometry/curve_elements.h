#pragma once
// Decoders of the polynomial curve and surface elements of a CATIA V4
// model: the element's geometry data (doublewords in the model's form) into
// one GCO PCURVE or PSURFACE.  Each returns 0 with the new record, or -1
// with no record for data that does not hold a whole chain or net.

// Space curve (reader types 3 and 203).
int read_curve_data(int model, int element, const double* data, int n, void** record);
// Drafting curve (reader type 89): x and y only.
int dr_cat_dcrv(const double* data, int n, void** record);
// The (u, v) curve of a face edge element (reader type 12) as a PCURVE in
// the parameter plane of its face's surface: a chain of power-form segments,
// each on a surface patch (u, v patch numbers from 1).  0, or -1.
int read_edge_data(const double* data, int n, void** record);
// Polynomial surface (reader type 5).
int read_surface_data(int model, int element, const double* data, int n, void** record);
// Face edge (reader type 12): a PCURVE in the parameter plane of the face's
// surface, (u, v, 0) poles.
int read_edge_data(const double* data, int n, void** record);

struct PCURVE;
// One point sequence of an element as a PCURVE: n (the half-word at
// header + 1) values per coordinate, x from doubleword u0, then y, then z,
// a segment of degree n - 1 used from t0 to t1 (partial when t0 > 0 or
// t1 < 1).  The new curve, or null when the sequence cannot be read or
// converted.
PCURVE* segment_to_pcurve(const double* data, int n_words, int header, int u0, double t0, double t1);
// The point sequence builder of composite curves: segment_to_pcurve.
PCURVE* build_point_sequence_pcurve(const double* data, int n_words, int header, int u0, double t0, double t1);
