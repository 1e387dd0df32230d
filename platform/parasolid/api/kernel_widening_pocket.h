#pragma once
// The tool of a rectangular pocket widening to its floor with rounded
// corners and a smaller floor round.  Conventions as in kernel_session.h.

// A new solid body: the pocket's tool, its top the rectangle lx x ly
// (lengths[0], lengths[1]) about `origin` square to `down`, lx along
// `along`; its floor lengths[2] down along `down`; its walls leaning out
// by -angle (radians, -pi/2 < angle < 0) as they go down; the leaning
// corner edges rounded by lengths[3] (a cylinder about the line where the
// walls moved in by it meet) and the floor's edges by lengths[4], above 0
// and below lengths[3].  The floor's round is an exact cylinder along the
// walls; about a corner it is the pipe of the floor radius about the
// ellipse on which the ball's centre runs (the cylinder shrunk by the
// floor radius cut by the plane that far above the floor), from the floor
// to the ball's contact line with the corner's cylinder, which the
// corner's face runs down to.  The pipe and the corner's face are B-surfaces
// fitted to 1e-10 of a twentieth of the pocket's largest length (the
// tool's volume then true to about 1e-11).  Refused, nothing made:
// KERNEL_BAD_VALUE for directions of no length or along one another and
// for sizes out of range (the rounds overlapping, the round about a corner
// reaching the top); KERNEL_BLEND_FAILED when Open CASCADE cannot sew the
// faces into one valid solid.
void WIDPOC(const double* origin, const double* down, const double* along, const double* lengths,
            const double* angle, int* solid, int* ifail);
