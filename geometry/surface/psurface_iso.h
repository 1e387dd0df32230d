#pragma once
// Iso curves of psurfaces, knot insertion into pole grids, and the net of
// iso curves that the psurface point search samples.

struct PCURVE;
struct PSURFACE;
struct PSURFACE_CACHE;

// The PCURVE (form 'n') at one fixed parameter: direction 1 fixes u = t
// (the curve runs along v), any other direction fixes v = t.  With
// normalised 1, t is a fraction of the fixed direction's knot range.
// nsurface_iso_curve serves explicit knots (and any form through uniform
// ones): its poles are relative to the first, which becomes the origin
// offset.  bsurface_iso_curve serves forms 's' and 'z' and keeps the
// surface's origin and poles.  0, or -1 after a basis failure or when the
// curve cannot be created (out null).
int nsurface_iso_curve(const PSURFACE* psurface, int direction, double t, int normalised,
                       PCURVE** out);
int bsurface_iso_curve(const PSURFACE* psurface, int direction, double t, int normalised,
                       PCURVE** out);
// By form: 'n' to nsurface_iso_curve, 's' and 'z' to bsurface_iso_curve;
// -1 for another form.
int psurface_iso_curve(const PSURFACE* psurface, int direction, double t, int normalised,
                       PCURVE** out);

// Inserts t `times` into a grid of poles (three doubles each) stored row by
// row, each row holding `*along` poles along the insertion direction, with
// `degree` and the stored knots (*along + degree - 1).  The arrays have
// room for the added poles, weights and knots; *along grows by times.
// Rational grids are blended in homogeneous form.  Returns 0.
int insert_knot(double* poles, int* along, int across, int degree, double* knots, int rational,
                double* weights, double t, int times);
// Inserts t `times` into one B-spline curve of *count poles of `dimension`
// (1 to 3) doubles each, its knots (*count + degree - 1 stored) and, when
// rational, its weights (the poles weighted for the insertion); the arrays
// have room for the added poles, weights and knots and *count grows by
// times.  0, or -1 for another dimension.
int insert_bspline_knot(double* poles, int* count, int degree, double* knots, int rational, double* weights,
                        int dimension, double t, int times);
// The same for a grid whose along index varies slowest (each along
// position holds a block of `across` poles).
int insert_knot_in_blocks(double* poles, int across, int* along, int degree, double* knots,
                          int rational, double* weights, double t, int times);

// insert_knot along v of a pole grid stored row after row (ncols poles a
// row): t goes `times` into the v knots and *nrows grows by times.
int insert_knot_v(double* poles, int ncols, int* nrows, int degree, double* vknots, int rational,
                  double* weights, double t, int times);

// Builds the psurface's net of iso curves (its cache): the distinct knots of
// both directions, the sample parameters and the iso curves at every step-th
// sample (and the last).  An existing cache is dropped first.  0, or -1 with
// no cache left.
int build_psurface_iso_cache(PSURFACE* psurface);

// The boxes of the net's strips in direction `direction` (1: between
// neighbouring u parameters, else v), six doubles each (low corner, high
// corner), strip j lying between parameters j and j + 1 over the whole
// range of the other parameter: every point of the surface there lies
// inside its box.  Null when the net has none (a rational net with a weight
// that is not positive, fewer than two parameters).  The boxes are part of
// the net that build_psurface_iso_cache makes and go with it.
const double* psurface_iso_strip_boxes(const PSURFACE_CACHE* cache, int direction);
