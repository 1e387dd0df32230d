#pragma once
// The file interface a program registers with the kernel, and the session
// the kernel runs through it.  Conventions as in kernel_session.h.
//
// The kernel does no file input or output of its own: every file it opens
// (journal, roll-back file, transmit files) and the arrays it hands out go
// through the program's table.  Each slot has the kernel's calling form:
// every argument by address, the status last (0 for success).
//
// Without a registered table the implicit standalone start of
// kernel_session.h stays.  With one, a routine works only between STAMOD
// and STOMOD (else KERNEL_NOT_STARTED).

// The program's table, slot by slot in the kernel's order.  Every slot must
// be set; the six foreign-geometry slots are never called (no entity of
// this kernel uses foreign geometry).
struct Kernel_frustrum {
  void (*fstart)(int* status) = nullptr;
  void (*fabort)(int* status) = nullptr;
  void (*fstop)(int* status) = nullptr;
  void (*fmallo)(const int* bytes, char** memory, int* status) = nullptr;
  void (*fmfree)(const int* bytes, char** memory, int* status) = nullptr;
  void (*gosgmt)(const int*, const int*, const int*, const int*, const double*, const int*, const int*,
                 int* status) = nullptr;
  void (*goopsg)(const int*, const int*, const int*, const int*, const double*, const int*, const int*,
                 int* status) = nullptr;
  void (*goclsg)(const int*, const int*, const int*, const int*, const double*, const int*, const int*,
                 int* status) = nullptr;
  void (*gopixl)(const int*, const double*, const int*, const int*, int* status) = nullptr;
  void (*gooppx)(const int*, const double*, const int*, const int*, int* status) = nullptr;
  void (*goclpx)(const int*, const double*, const int*, const int*, int* status) = nullptr;
  void (*ffoprd)(const int* guise, const int* format, const char* key, const int* key_length,
                 const int* skip_header, int* stream, int* status) = nullptr;
  void (*ffopwr)(const int* guise, const int* format, const char* key, const int* key_length,
                 const char* header, const int* header_length, int* stream, int* status) = nullptr;
  void (*ffclos)(const int* guise, const int* stream, const int* action, int* status) = nullptr;
  void (*ffread)(const int* guise, const int* stream, const int* max_count, char* buffer, int* count,
                 int* status) = nullptr;
  void (*ffwrit)(const int* guise, const int* stream, const int* count, const char* buffer,
                 int* status) = nullptr;
  void (*ffoprb)(const int* guise, const int* min_size, const int* max_size, int* granted, int* stream,
                 int* status) = nullptr;
  void (*ffseek)(const int* guise, const int* stream, const int* position, int* status) = nullptr;
  void (*fftell)(const int* guise, const int* stream, int* position, int* status) = nullptr;
  void (*fgcrcu)(int* status) = nullptr;
  void (*fgcrsu)(int* status) = nullptr;
  void (*fgevcu)(int* status) = nullptr;
  void (*fgevsu)(int* status) = nullptr;
  void (*fgprcu)(int* status) = nullptr;
  void (*fgprsu)(int* status) = nullptr;
};

// The guises and formats the kernel opens files with.
constexpr int KERNEL_GUISE_ROLLBACK = 1;
constexpr int KERNEL_GUISE_JOURNAL = 3;
constexpr int KERNEL_GUISE_TRANSMIT = 4;
constexpr int KERNEL_FORMAT_BINARY = 1;
constexpr int KERNEL_FORMAT_TEXT = 2;

// Registers the table (copied): KERNEL_NULL_ARGUMENT for none,
// KERNEL_BAD_VALUE when a slot is not set, KERNEL_SESSION_RUNNING between
// STAMOD and STOMOD.
int PK_SESSION_register_frustrum(const Kernel_frustrum* frustrum);

// Starts the modeller: journal 0 or 1 (1: the journal of name_length
// characters of name is opened through ffopwr, guise 3, text, and gets the
// name of every routine called, a line each); reserved must be 0; argument
// is the caller's word (kept, not used).  fstart is called, then a new
// session begins (that of kernel_session_start, in the setting of the
// session it replaces: an NX session started with kernel_session_start
// runs on through its interface) and *version is the
// kernel's version (KERNEL_VERSION).  KERNEL_NO_FRUSTRUM without a table,
// KERNEL_ALREADY_RUNNING (932) while a session runs (it goes on),
// KERNEL_FRUSTRUM_FAILED when fstart fails, KERNEL_JOURNAL_FAILED (27)
// when the journal cannot be opened (fstop is then called; nothing runs).
void STAMOD(const int* journal, const int* name_length, const char* name, const int* reserved,
            const int* argument, int* version, int* ifail);
// Stops the modeller: the journal and the roll-back file are closed, the
// arrays handed out are freed, fstop is called and every entity ends (its
// tag dead).  KERNEL_NOT_STARTED when no session runs through a table;
// KERNEL_FRUSTRUM_FAILED when a close or fstop failed (the session stops
// all the same).
void STOMOD(int* ifail);

// Aborts the running routine (level 2 only, else KERNEL_BAD_VALUE): it
// stops at its next record, undoes its change and fails with
// KERNEL_ABORTED.  Safe to call from a signal handler: it only sets a flag
// (the error handler is not told of KABORT's own failure).
void KABORT(const int* level, int* ifail);

// A statistic of the session (KERNEL_STATISTIC_...), as an integer (at most
// INT_MAX).
void OUSTAT(const int* statistic, int* value, int* ifail);

// The kernel's version, as STAMOD gives it and as the transmit version is
// counted (version x 10): 12.0.
constexpr int KERNEL_VERSION = 120;
