#pragma once
// Children of one program started many times in a run without loading the
// program each time: the program is started once as a server, which waits
// for runs and makes each one a copy of itself (fork) taken before any of
// the program's own work, so that each run starts from the state the
// program has on entry to main, as a started program does, without the
// loading of its shared libraries again.  The copy for the next run is made
// as soon as a run has started, while it goes, and waits for its run; it
// goes when the server goes.  While it waits it maps the pages the first
// run that ended well had used (os_end_served_run notes them), so that its
// own run does not fault them in one by one.
//
// The parent hands over with each run its argument vector, its present
// environment and current folder, and its three standard streams; the run
// gets them as a started child would, with no other descriptor of either
// process open, no signal held back and the default actions of the stop
// signals.  Its process id is the child's id that os_wait_child and
// os_stop_child take (they wait for it and stop it through the server);
// its status is given as for a started child (a run that ends through
// os_end_served_run tells the server its status as it ends, and the parent
// has it while the system still takes the copy down; the server waits for
// the copy before the run after it).  A run that dies ends only itself:
// the server goes on with the next.  The server ends when the
// parent closes its side (os_end_served_programs, or the parent's end); a
// run still going then is killed.
//
// A program that does not serve (it ends without the greeting when started
// as a server, with no arguments: an older build, a stand-in), and a
// script, which is not started to find out, are started child by child as
// os_spawn_start starts them, for the rest of the run.

#include <string>
#include <vector>

// os_spawn_start through a server of argv[0]: the same arguments, result
// codes and fault table entry ("os_spawn_start").  A server that is gone
// since its last run is started again.
int os_spawn_start_served(const std::vector<std::string>& argv, int* child);

// Ends every server of this process (each waited for).
void os_end_served_programs();

// In a program's main, before anything else: false when the program was
// not started as a server (a plain run: nothing changed).  Started as a
// server, it serves; in each run's copy it returns true with the run's
// argument vector in `argv` (the environment, folder and streams already
// the parent's), for main to run as its own.  The server itself never
// returns: it ends the process when the parent closes its side.
bool os_take_served_run(std::vector<std::string>& argv);

// The end of a run that os_take_served_run gave: the C and C++ standard
// streams and every open C stream flushed, the run ends with `status` (as
// a return from main with it) without the exit-time destructors of the
// program and its libraries: they would free the memory of a copy that
// goes as a whole, and touch (copy) pages of the server that the run did
// not, which took a tenth of a small run's time.  A sanitizer build ends
// the run through the exit, destructors and leak check as before.  The
// first run of a server to end with status 0 notes the pages it has
// mapped, for the copies made ahead of the runs after it.
[[noreturn]] void os_end_served_run(int status);

// For os_wait_child and os_stop_child: true when `child` is a run of a
// server of this process still waited for, with *result its status as
// os_wait_child gives it once it has ended (stopped first with `stop`, a
// termination request and a kill after grace_ms milliseconds).
bool os_served_wait(int child, bool stop, int grace_ms, int* result);
