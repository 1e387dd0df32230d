#pragma once
// The chains of a start model copied into the model being written, after
// its start elements: the further elements of the model chain, the drafts
// with their views, the work space elements, the symbol chain, the chain
// of subtype 45, and the members of the set with the standards hung on it
// (whose records lend the model their display standards).  Each copy gets
// the next positions of the streams, its links into what was copied are
// rewritten, and it joins its element list so that the link pass rings it;
// a copy that cannot join its list fails its step.
#include <utility>
#include <vector>

// The six steps in order, each only after the one before succeeded: 0, or
// the first failing step's code plus 16000 (model chain), 13000 (work
// space), 10000 (symbols), 4000 (subtype 45) or 5000 (set chain).
int copy_start_model_chains();

// The steps (0, or the code of the first failing write or list).
int copy_model_chain();
int copy_draft_chains();
int copy_work_space_chain();
int copy_symbol_chain();
int copy_type45_chain();
int copy_set_chain();

// The symbol chain members copied (start, output positions).  The draft
// step fills the start model's draft names (start_model_draft_names).
const std::vector<std::pair<int, int>>& copied_symbol_pairs();
// Empties the symbol and set pairs and the draft names (a new session).
void reset_start_chains();
