#pragma once
// Decoder of the CATIA V4 constraint elements (reader type 14): constraint
// points with their vector and value constraints into one GCO CST.
//
// Data (doublewords in the model's form): half 1 the number of points N;
// from doubleword 1 N point groups, each a header doubleword (byte 1 the
// number of constraint items K, the low byte of half 2 the lock code), the
// point x, y, z and K items: a header doubleword whose half 0 is the
// constraint type, then a vector (types 1 to 4) or one value (type 5); an
// item of another type holds nothing.  Types 2 and 4 mark the inverse
// direction.

// 0 with the new CST, or -1 with no record when the data does not hold N
// whole groups or the record cannot be made.
int read_constraint_data(const double* data, int n, void** record);
