#pragma once
// catia5_probe fdt-kinds <part>: per annotation of the part's annotation
// sets, in order, "annotation <alias> tests <numbers>": the type test
// numbers of the annotation accessors that answer 1 for it, ascending.
// Exit 0, or 1 when the part cannot be opened.
int probe_fdt_kinds(int argc, char** argv);
