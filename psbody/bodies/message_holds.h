#pragma once
// Message holds: while a try that may be repeated runs, the progress
// output goes into a temporary file of its own; afterwards the caller
// commits the hold (its lines are appended to the output that was current
// before) or drops it (they vanish).  Holds nest and end in the reverse
// order of their beginning.  A hold that did not begin (no file could be
// made) keeps the output where it was, and ending it changes nothing, so
// that callers need not test the begin.

#include <cstdio>
#include <string>

struct Message_hold {
  std::FILE* saved = nullptr;  // the output current before the hold
  std::string name;            // the hold's file; empty when it did not begin or has ended
};

// Makes a new file "tstmp..." in the temporary directory and makes it the
// progress output, the output it replaces saved in the hold.  0, or -1
// when no file can be made (the output unchanged, the hold cleared).
int begin_message_hold(Message_hold* hold);

// Closes the hold's file; when that succeeds its lines are copied, in
// pieces of at most 254 characters, to the saved output and the file is
// removed.  The saved output becomes the progress output again and is
// flushed.  0.
int commit_message_hold(Message_hold* hold);

// Closes the hold's file and, when that succeeds, removes it; the saved
// output becomes the progress output again.  0.
int drop_message_hold(Message_hold* hold);

// While `inner` is the current hold begun inside `outer`: empties the
// outer hold's file (the stream the inner hold saved is closed and the file
// opened anew for writing), so that committing the inner hold writes into
// the emptied file.  Nothing happens when either hold did not begin.  0.
int clear_message_hold(Message_hold* inner, const Message_hold* outer);
