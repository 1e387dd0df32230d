#include "catia5/read/state/reader_state.h"

Catia5_reader_state reader_state;

void reset_reader_state() { reader_state = Catia5_reader_state{}; }
