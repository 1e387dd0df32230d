#pragma once
// Pipes along chains of lines, circular arcs and B-curves.  Conventions as
// in kernel_session.h.

// One piece of a pipe's centre line: a line from start to end (kind 0),
// an arc (kind 1) about the centre anticlockwise about the unit normal
// from start to end (a whole circle when they meet), or a B-curve (kind 2)
// of the order (2 to 26) over its n_poles control points (x, y, z each),
// rational when weights (n_poles values above 0) is not null, with its
// n_poles + order knots (as CRBSPC), run from knots[order - 1] to
// knots[n_poles], its points there start and end (within 1e3 times the
// resolution).  A B-curve must be tangent-continuous: at each inner knot
// its direction goes on within 1e-6 radians, and so does the chain's where
// a B-curve meets the piece before or after it.  The arrays are read, not
// kept; centre and normal are not read for a B-curve.
struct Kernel_pipe_piece {
  int kind;
  double start[3];
  double end[3];
  double centre[3];
  double normal[3];
  int order;
  int n_poles;
  const double* poles;
  const double* weights;
  const double* knots;
};

// A solid pipe of the outer radius along the n pieces (each starting where
// the one before ends, within the resolution), hollowed to the inner radius
// when that is above 0: the disc (or ring) square to the centre line at its
// start swept along it by Open CASCADE's pipe builder.  Pieces that do not
// meet, radii at or below the resolution or an inner radius not below the
// outer one, B-curves of bad data or with a bend: KERNEL_BAD_VALUE; a pipe the builder cannot make:
// KERNEL_PIPE_FAILED.  Nothing is left of a failed call.
constexpr int KERNEL_PIPE_FAILED = 655;  // chosen
void PIPESW(const int* n, const Kernel_pipe_piece* pieces, const double* outer, const double* inner, int* body,
            int* ifail);

// A solid sweep of the closed polygon of the m points (a planar section)
// along the n pieces: with a binormal (a unit vector) the section keeps
// that binormal as it goes (the free-form sweep), without one (null) it
// follows the centre line's corrected Frenet frame.  Refusals as for
// PIPESW; a section of fewer than three points: KERNEL_BAD_VALUE.
void SWEEPW(const int* n, const Kernel_pipe_piece* pieces, const int* m, const double* points,
            const double* binormal, int* body, int* ifail);
// SWEEPW of a closed section of the m pieces (lines, arcs and B-curves, each
// starting where the one before ends, the last ending at the first's
// start, in one plane).  Refusals as for SWEEPW; a section that does not
// close: KERNEL_BAD_VALUE.
void SWEEPC(const int* n, const Kernel_pipe_piece* pieces, const int* m, const Kernel_pipe_piece* section,
            const double* binormal, int* body, int* ifail);
