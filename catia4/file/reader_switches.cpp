/*
 * Answers whether a named environment variable exists, from a snapshot while at least one holder
 * object lives and from the environment itself otherwise.
 */
#include "catia4/file/reader_switches.h"

#include <cstdlib>

namespace {

constexpr const char* kNames[] = {"VX_ZRM_FULL_DRA", "VX_ALLOW_CATIA_POL_ENT", "VX_CATIA4_CATIA5_FACES",
                                  "VX_CATIA5_CATIA4"};
constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);

bool g_held[kCount] = {};
int g_holds = 0;

bool from_environment(int k) { return std::getenv(kNames[k]) != nullptr; }

}  // namespace

bool catia4_switch_set(Catia4_switch which) {
  // The enumerator's value indexes kNames, so both lists must keep the same order.
  const int k = static_cast<int>(which);
  return g_holds > 0 ? g_held[k] : from_environment(k);
}

Held_reader_switches::Held_reader_switches() {
  if (g_holds++ == 0)
    for (int k = 0; k < kCount; ++k) g_held[k] = from_environment(k);
}

Held_reader_switches::~Held_reader_switches() { --g_holds; }
