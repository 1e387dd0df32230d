#pragma once
// Reversal of curves and surfaces in place: a curve runs the other way over
// the same points, a surface has its (first) parameter direction turned.
// Derived evaluation data is mirrored where it can be, dropped otherwise.

struct CONIC;
struct FACE;
struct HEntity_definition;
struct PCURVE;
struct PLANE;
struct PSURFACE;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;

// Turns the conic's frame half a turn about its local x axis: columns 2 and
// 3 of orient, vertex.y, vertex.z and theta negated, the angles (-end,
// -start).
void reverse_conic(CONIC** conic);
// Reverses the order of the points of the first section.
void reverse_string(STRING** string);
// Reverses the poles.  Form 'n': with b the last knot, the knots become b
// minus the old knots in reverse order and the extents (b - end, b - start);
// the evaluation cache is mirrored the same way.  Forms 's' and 'z': a trim
// range is mirrored about the end of the uniform range (npoints - degree)
// and the cache is dropped.
void reverse_pcurve(PCURVE** curve);
// Reverses the CONIC, STRING or PCURVE record of a slot; other types are
// left alone.
void reverse_curve(HEntity_definition* slot);
// The same for a record of the type given.
void reverse_curve_record(void* record, int type);

// Negates a, b, c, d and vvec: the normal turns over, the frame stays
// right-handed.
void reverse_plane(PLANE* plane);
// Reverses u: the poles of every row in reverse order, form 'n' U knots
// mirrored about the last one; the cache is dropped.
void reverse_psurface(PSURFACE* surface);
// Reverses the generator curve and drops the cache.
void reverse_tcylinder(TCYLINDER* surface);
// Reverses the generator curve and the axis and drops the cache.
void reverse_srevolution(SREVOLUTION* surface);
// Reverses a PSURFACE, TCYLINDER, SREVOLUTION or PLANE in a slot; other
// types are left alone.
void reverse_surface(HEntity_definition* slot);

// Reverses a face: dirn and every use's direction negated, every edge curve
// reversed, the uses of each domain in reverse order.  0, or -1 for no
// face.
int flip_face_record(FACE* face);
