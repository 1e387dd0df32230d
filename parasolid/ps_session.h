#pragma once
// The kernel session of the GCO to Parasolid program: its start through
// the program's file interface, the transmit of a part that ends it, the
// assembly's mass properties, the closing report of a run and the signal
// handler that a kernel failure meets.

#include <string>

// The highest transmit version passed on to the kernel (version x 10):
// 269 in gcoxt27, 259 in gcoxt26, 239 in gcoxt24.  Set by the program's
// main; 269 unless set.
extern int ps_top_transmit_version;
// The program's name as its build gives it ("gcoxt27" for the highest
// transmit version 269, "gcoxt26", "gcoxt24"), named in the files' headers.
std::string ps_program_name();

// Starts the kernel: the file interface registered, the journal as
// VXC_PS_JOURNAL names it (none when unset), the composite-surface and
// roll-back settings, the signal handlers.  0, or -1 after the kernel's
// error on the error channel.
int open_ps_session(int* user_word);

// Transmits the part (the assembly's single body in its place when it holds
// one instance of one body) as a text transmit file under the name cut at
// a transmit ending; the file interface adds ".xmt_txt".  On success the
// kernel is stopped.  0, or the kernel's code of the transmit or the stop.
// Started by an NX writer for one solid with VXC_PS_CHECK_RECEIPT set to
// its run's name (and VXC_PS_SCRATCH_OUTPUT 1), the program leaves beside
// the file the receipt of the kernel's check for a body it found sound as
// it was written (kernel_check.h), which the writer reads instead of
// checking the body again.
int transmit_ps_part(const char* file_name, int assembly);

// The name the transmit files a part under: cut at its last '.' (after the
// last '/') when the text from there holds a transmit ending (".x_t",
// ".xmt_txt" ...).
std::string ps_transmit_key(const char* name);

// The file a text transmit of the name writes: the key, its last part in
// lower case, with ".xmt_txt" ("Out.x_t" gives "out.xmt_txt").
std::string ps_transmit_file_name(const char* name);

// The assembly's area, volume, centre and inertia on the info channel,
// in millimetres for a small model, else in metres.  Always 0.
int print_assembly_mass_properties(int assembly);

// The solid summary, the screen lines of a run with errors or a size stop,
// and the file status of the output (its version the psver value, else
// the build's kernel version).  The output name is the file written (the
// first of the parts filed).
void report_ps_write_outcome(const char* output_name, int instances, int last_result, int transmit_result,
                             int failed, int loop_end, int parts_filed);

// The handler for SIGSEGV, SIGINT, SIGILL and SIGFPE (installed again at
// every session start).  A fault ends the process with -999 (status 255)
// and leaves no output being written; the first interrupt aborts the
// running kernel routine (which fails, and its caller reports it) and lets
// the run go on; a second one ends the run as a fault does.
void install_ps_signal_handlers();
void on_ps_signal(int signal_number, int code);
// The interrupts seen so far in the process.
int ps_interrupts_seen();
