#pragma once
// Solid bodies cut and patched by sheets of any surface.  Conventions as
// in kernel_session.h; the routine names are this layer's own.
//
// SECTFA cuts each solid of the tag list bodies (distinct solids;
// KERNEL_WRONG_CLASS for other bodies, KERNEL_IN_USE for one placed in an
// assembly) by a face of a sheet body (KERNEL_WRONG_CLASS for a face of a
// solid) through BRepAlgoAPI_Splitter: *front is a new tag list of the
// pieces on the side the face's normal points to, *back of the others.
// The side of a piece is that of its point farthest from the face's
// surface (its vertices, the middles of its edges, its centre when it lies
// inside it), measured along the surface's normal at the nearest point; so
// a sphere's face puts what lies outside it in front.  A body the face does
// not cut goes whole to its side; of a body cut, the first piece on the
// side own_side names (1 front, 0 back), else the first piece, keeps its
// tag and attributes (and comes first in its list); the faces keep those
// of the faces they came from.
// The sheet is unchanged.  Refusals and failures as for the booleans
// (kernel_booleans.h); nothing is changed by a failed call.
void SECTFA(const int* bodies, const int* face, const int* own_side, int* front, int* back, int* ifail);
// SECTFE cuts as SECTFA, but a body the face alone does not cut (its
// boundary on the body's faces, or ending inside it) is cut by the face's
// whole surface: over the surface's own bounds, and as far as the body's
// box reaches in a direction the surface runs without end (a cone up to
// its apex on the face's side); the pieces' faces on that surface keep the
// attributes of the face.  A body the whole surface does not cut either
// goes whole to its side.
void SECTFE(const int* bodies, const int* face, const int* own_side, int* front, int* back, int* ifail);

// PATCBY patches the solid body with the sheet body (both as for the
// booleans; KERNEL_WRONG_CLASS when the first is no solid or the second no
// sheet), whose boundary lies on the solid's faces: the solid's material
// lies on the back of the sheet (against its faces' normals; with reverse
// 1 in front of it), so that the sheet replaces the faces it encloses,
// cutting material away or adding it.  Open CASCADE's BOPAlgo_MakerVolume
// builds every volume the solid's and the sheet's faces enclose; a volume
// bounded by both the sheet and the solid is kept when it lies on the
// material side, any other when it lies inside the solid; the kept volumes fused are the one result,
// which keeps the solid's tag and attributes (faces keep those of the faces
// they came from).  The sheet is unchanged.  KERNEL_NO_BOOLEAN, nothing
// changed, when the sheet encloses no volume with the solid (it lies apart
// or only touches); KERNEL_BOOLEAN_INVALID when the kept volumes are not
// one solid or Open CASCADE fails; otherwise as for the booleans.
void PATCBY(const int* body, const int* sheet, const int* reverse, int* ifail);
