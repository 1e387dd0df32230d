#pragma once
// catia5_probe sub-commands of the CATIA V5 front-end services.

// cfile <path> <mode>: the arguments of the configuration file, one a
// line; the status as exit code.
int probe_cfile(int argc, char** argv);
// companion <read|write> <program> <words...>: the companion line of the
// program over the words, run; the child's own output goes to standard
// output and its exit code is the probe's.
int probe_companion(int argc, char** argv);
// check <file>: the input file kind.
int probe_check(int argc, char** argv);
