#pragma once
// The lookup of a polyhedral surface node, which the close node shares:
// the element the node points at and the grid counts nu and nv of its node
// record (word 6).  This build does not read polyhedral surface nodes yet:
// every lookup fails (error -1, element 0, counts 0).
void read_split_surface_node(int model, int solid, int node, int& element, int& nu, int& nv, int& error);
