#pragma once
// catia5_probe shells <part> [words]: every shell of the part's result
// bodies through the shell reader (a volume's shells too), every wire
// through the wire reader, the point bodies and the part's axis systems,
// with the read options of the words; then the rows of probe read for
// every entity, "check <id> <r>" per open solid.  0, or 1 when the part
// cannot be opened.
int probe_shells(int argc, char** argv);
