/*
 * Receives a transmit file into a kernel session and hands back tags that later enquiries work on.
 * The file's text is checked first, then the session is started, the part received and its bodies
 * listed. The tags belong to the running session, so bodies and vertices must be read before
 * stop_kernel() ends it.
 */
#include "tests/parasolid_write/received_bodies.h"

#include <gtest/gtest.h>

#include "parasolid/ps_frustrum.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/transmit_checker.h"
#include "tests/support/platform/test_files.h"

int received_part(const std::string& path, std::string* reason) {
  // Every file received keeps the format's rules.
  EXPECT_EQ(transmit_checker::check(read_whole_file(path)), std::vector<std::string>{}) << path;
  kernel_session_start(KERNEL_STANDALONE);
  // The frustrum is registered before STAMOD, since the modeller does its file and memory work
  // through it.
  const Kernel_frustrum table = ps_frustrum_table();
  EXPECT_EQ(PK_SESSION_register_frustrum(&table), 0);
  const int journal = 0, length = 0, reserved = 0, word = 0;
  int version = 0, ifail = 0;
  STAMOD(&journal, &length, "", &reserved, &word, &version, &ifail);
  EXPECT_EQ(ifail, 0);
  // The key is the path less its 8-character ending: "run/out.xmt_txt" gives "run/out".
  const std::string key = path.substr(0, path.size() - std::string(".xmt_txt").size());
  int n = 0, part = 0;
  int* parts = nullptr;
  // A file that yields no part or several leaves part at 0, as a refused receive does.
  if (PK_PART_receive(key.c_str(), &n, &parts, reason) == 0 && n == 1) part = parts[0];
  if (parts) PK_MEMORY_free(parts);
  return part;
}

std::vector<int> bodies_of_part(int part) {
  std::vector<int> bodies;
  // Keeps the 0 of a failed receive away from the kernel enquiries.
  if (part == 0) return bodies;
  int types[3] = {}, n_types = 0, ifail = 0;
  const int max_types = 3;
  ENENTY(&part, &max_types, &n_types, types, &ifail);
  if (types[1] == KERNEL_CLASS_BODY) {
    bodies.push_back(part);
    return bodies;
  }
  int list = 0, count = 0;
  const int cls = KERNEL_CLASS_BODY;
  IDCOEN(&part, &cls, &list, &count, &ifail);
  for (int i = 0; i < count; ++i) {
    int tag = 0;
    // List positions count from 1, so i = 0 asks for position 1.
    const int position = i + 1, one = 1;
    GTTGLI(&list, &position, &one, &tag, &ifail);
    bodies.push_back(tag);
  }
  return bodies;
}

std::vector<int> received_bodies(const std::string& path, std::string* reason) {
  return bodies_of_part(received_part(path, reason));
}

void stop_kernel() {
  int ifail = 0;
  STOMOD(&ifail);
}

// Coincident vertices are not merged: two separate cubes give 16 points.
std::vector<std::array<double, 3>> vertices_of(const std::vector<int>& bodies) {
  std::vector<std::array<double, 3>> points;
  for (int body : bodies) {
    int list = 0, count = 0, ifail = 0;
    const int cls = KERNEL_CLASS_VERTEX, one = 1;
    IDCOEN(&body, &cls, &list, &count, &ifail);
    for (int i = 1; i <= count; ++i) {
      int vertex = 0, point = 0;
      GTTGLI(&list, &i, &one, &vertex, &ifail);
      IDPOFV(&vertex, &point, &ifail);
      std::array<double, 3> p{};
      OUTPOI(&point, p.data(), &ifail);
      points.push_back(p);
    }
  }
  return points;
}
