#pragma once
// Kernel bodies for the NX Open layer's tests: the cube, cylinder and
// torus of tests/support/kernel made in the session's kernel (metres), and
// transmit files of them as a file interface writes them (a part header,
// then the kernel's transmit text).

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

struct Nx_sample_body {
  const char* name;
  int faces;
  int edges;
  double volume;  // cubic metres, of the shape's formula
};

// The three samples: "cube", "cylinder", "torus".
const std::vector<Nx_sample_body>& nx_sample_bodies();
// Makes the named sample in the kernel: its kernel tag, or 0.
int nx_make_sample_body(const std::string& name);
// Writes the kernel body's transmit file: 0, or a failure code.
int nx_write_transmit_file(int kernel_body, const std::string& path);
// The volume (cubic metres) and area (square metres) of kernel bodies by
// MASSPR at a relative accuracy of 1e-9.
double nx_kernel_volume(int kernel_body);
double nx_kernel_area(int kernel_body);
