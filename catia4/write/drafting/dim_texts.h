#pragma once
// The texts of a DIMENSION2 written as drafting text elements of the
// current view: each sub-text cut into runs of one font, run after run
// along the text's base line and line pitch, each run's element amended
// with its height and width factors and its font number, and the frames
// and scores that the record gives no graphics for drawn as 2D lines.
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// Thickness index of a line density (0 specified, 1 normal, 2 heavy, 3
// thin): 3 keeping the width, 2 with width 0.2, 1 with 0.1, any other
// density 3 with 0.4.
int line_thickness_code(int density, double& width);

// The justification code of a sub-text: its horizontal part (1 left, 4
// centre, 7 right) plus its vertical part (2 bottom, 1 middle, 0 top); a
// character of neither kind keeps that part as it was, with an error line.
int text_justification_code(const Gco_char_block2& text, int& horizontal, int& vertical);

// Where the runs of one text go: the pen after the last run, the start of
// the pen's line and the line of the last run placed.
struct Text_pen {
  double pen[2];
  double line_start[2];
  bool first_run = true;
  int previous_line = 0;
};
// A pen at the text's origin, before its first run.
Text_pen start_text_pen(double x, double y);
// Places a run of line `nline` of a text of `nlines` lines at line pitch D
// square to the base direction (c, s), at `at`: the first run at the start
// of the top line (the origin is the bottom line's), a run of a later line
// at the start of the next line down, a run of the same line where the pen
// stands.  The pen moves there.  An absolute run (`at` given by the
// caller) is only noted.
void place_text_run(Text_pen& p, bool absolute, int nline, int nlines, double D, double c, double s,
                    double at[2]);

// The texts of the DIMENSION2 of a slot.  `graphics_written` holds one flag
// per graphics item of the record: the items of frames and scores that the
// texts leave out are set to 0.  Text sizes are sheet sizes: the view's
// `scale` leaves them as they are (the reader gives them so).  The
// sub-text origins of the record are normalised first, mirrored texts
// turned half round and characters no font holds made blanks in the
// record.  0, or the first failure (TEXT_ELEMENT_FAILED for an element
// not written or amended, else the failing operation's code); each is
// reported on the progress channels and the texts go on.
int wr_dim_text_catia(GCO_block_struct& block, int gco_id, std::vector<int>& graphics_written, double scale);
