#pragma once
// catia5_probe fdt <document> <gco file> [read keywords]: the 3D annotation
// reader's entry on the document with the block of the gco file (what the
// body reader made of the part): its messages on standard error, then
// "annotations <n> leaked <k>" (the ids it gave back, the layer's handles
// it left held) and the annotation lines of the entities it added
// (tests/support/pmi_lines.h).  Exit 0, 1 when the document or the file
// cannot be read.
int probe_fdt(int argc, char** argv);
