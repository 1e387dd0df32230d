#pragma once
// catia5_probe groups <part> <feature>...: one POINT per named feature,
// filed into its groups by the group reader, then "group <id> members
// <ids> tag <TAG>" per group entity of the block.  The progress text goes
// to standard error.
int probe_groups(int argc, char** argv);
