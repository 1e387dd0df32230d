#pragma once
// Stroking of the terminator symbols of a DIMENSION2 into plain graphics
// items (lines and full circles) for targets that cannot draw the symbols
// themselves.  Arrows and triangles are also lined up with the leader (or
// dimension line) that ends at them: their direction is corrected to point
// along it and the leader's end is moved to the symbol's base.
//
// Every item made has type 3 ("symbol"), form 0 (line) or 1 (arc, a full
// circle from 0 to 6.283), visible 'y' and the symbol's colour, line font,
// density and width.  Items are appended to the target's graphics; `igra`
// is the number of the target's items in place (the caller passes its
// ngraphics) and grows with every item added.  The symbols themselves are
// not changed.  When the target cannot grow, error 6 is reported with the
// stroker's name and the symbol adds nothing.

struct DIMENSION2;

// Strokes every symbol that graphics item k of the source lists: a symbol
// that already has graphics ("INFO : Symbol %d is already graphics (ngra =
// %d)\n") and one of a kind without a stroker ("INFO : Unsupported
// termination symbol %d type %d for stroking\n") add nothing.  Returns 0.
int stroke_dim2_symbol(DIMENSION2* target, int* igra, const DIMENSION2* source, int k);

// One stroker per symbol family, for symbol `symbol` of the source's
// term_symbols: 0, or -1 with an info message when the symbol is not of the
// family (or cannot be stroked).
int stroke_dim2_arrow(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);
int stroke_dim2_cross(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);
int stroke_dim2_circle(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);
int stroke_dim2_triangle(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);
int stroke_dim2_plus(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);
int stroke_dim2_square(DIMENSION2* target, int* igra, const DIMENSION2* source, int symbol);

// Nine lines across the head with apex `apex` and corners `c1`, `c2` (two
// doubles each): for k = 1 to 9 the line from c1 + (apex - c1) k / 10 to
// c2 + (apex - c2) k / 10, with the line attributes of the symbol.  0, or -1
// when the target cannot grow.
int stroke_dim2_fill(DIMENSION2* target, int* igra, const double apex[2], const double c1[2],
                     const double c2[2], const DIMENSION2* source, int symbol);
