// Kernel bodies and transmit files for the NX Open layer's tests.
#include "tests/support/nxopen/nx_body_samples.h"

#include <cmath>
#include <cstdio>

#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

double measure(int body, bool volume) {
  const int one = 1, option = KERNEL_MASS_AREA_VOLUME;
  const double accuracy = 1 - 1e-9;
  int area = 0, vol = 0, centre = 0, inertia = 0, ifail = -1;
  MASSPR(&one, &body, &option, &accuracy, &area, &vol, &centre, &inertia, &ifail);
  if (ifail != 0) return -1;
  double value = -1;
  const int position = 1;
  int list = volume ? vol : area;
  GTRLLI(&list, &position, &one, &value, &ifail);
  for (int l : {area, vol}) DELENT(&l, &ifail);
  return value;
}

}  // namespace

const std::vector<Nx_sample_body>& nx_sample_bodies() {
  static const std::vector<Nx_sample_body> samples = {
      {"cube", 6, 12, 0.01 * 0.01 * 0.01},
      {"cylinder", 3, 2, M_PI * 0.005 * 0.005 * 0.02},
      {"torus", 1, 0, 2 * M_PI * M_PI * 0.02 * 0.005 * 0.005},
  };
  return samples;
}

int nx_make_sample_body(const std::string& name) {
  kernel_bodies::Made made;
  if (name == "cube") made = kernel_bodies::cube(0.01);
  else if (name == "cylinder") made = kernel_bodies::cylinder(0.005, 0.02);
  else if (name == "torus") made = kernel_bodies::torus(0.02, 0.005);
  else return 0;
  return made.ok() ? made.body : 0;
}

int nx_write_transmit_file(int kernel_body, const std::string& path) {
  std::string data;
  if (int code = kernel_transmit_text(kernel_body, &data)) return code;
  std::string text = "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n";
  text += "**PART1;\n";
  text += kernel_transmit_header_data();
  text += "\n**END_OF_HEADER*****************************************************************\n";
  text += data;
  return os_output_write_whole(path.c_str(), text.data(), text.size()) == OS_OK ? 0 : -1;
}

double nx_kernel_volume(int kernel_body) { return measure(kernel_body, true); }
double nx_kernel_area(int kernel_body) { return measure(kernel_body, false); }
