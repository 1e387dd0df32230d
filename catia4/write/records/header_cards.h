#pragma once
// The 24 header cards of a CATIA V4 model (title, identification, dates,
// the Model block's length card and the 20 cards of the Model block with
// its counts, the positions of the standard elements, units and
// tolerances), built into the header stream when the model is closed, and
// the summary of the elements created that is printed with them.

// Builds cards 1 to 24 into the header stream: 0; 100 + n when card n
// cannot be built; 200 + n when it cannot be written.
int write_header_cards();
// Card 2, the model's name and kind ("CATIA   ", 7), and card 3, its
// creation and change stamps and the format marker: the start model's card
// with the stamps of this model when one is open.  0, or 201 for card 3
// when its text cannot be converted.
int build_model_header(unsigned char card[80]);
int build_model_header_dates(unsigned char card[80]);
// Builds card n (1 to 24) into 80 bytes: 0, or 201 for card 3 when its text
// cannot be converted.
int build_header_card(int n, unsigned char card[80]);
// The summary of the elements created ("Created :-"), on the write channel
// or as XML in the progress file.
void print_created_summary();
// True when cards 18 to 24 are copied from the start model: one is open,
// the model dimension was not given by "mdim", and its units are the
// model's.
bool header_tolerances_copied();
