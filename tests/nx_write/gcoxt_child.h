#pragma once
// The GCO to Parasolid program for in-process tests of the writers that
// start it: the real gcoxt27 of the build tree, or the stand-in fake_gcoxt
// doing what a plan file says (see tests/support/programs/fake_gcoxt.cpp).
// Each sets the variables for the scope of `env`; the writer's temporary
// files go to the folder `temp` (made when missing), the child's progress
// file beside it (temp + "_child.log").

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

inline void clear_gcoxt_options(Scoped_env& env) {
  for (const char* v : {"VX_INST", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO", "DEBUG_FIX_SOLID"})
    env.unset(v);
}

inline void use_real_gcoxt(Scoped_env& env, const std::string& temp) {
  std::filesystem::create_directories(temp);
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  env.set("VXC_TEMP_DIR", temp);
  env.set("VXC_PROG_FILE", temp + "_child.log");
  clear_gcoxt_options(env);
}

// The fake child as "gcoxt27" in temp_bin, its plan temp_plan: it records
// its arguments in temp_args, writes `progress` as its progress file,
// copies `transmit` (when given) as its transmit file and exits with
// `code`.
inline void use_fake_gcoxt(Scoped_env& env, const std::string& temp, const std::string& progress,
                           const std::string& transmit, int code) {
  std::filesystem::create_directories(temp);
  const std::filesystem::path bin = temp + "_bin";
  std::filesystem::create_directories(bin);
  std::filesystem::remove(bin / "gcoxt27");
  std::filesystem::create_symlink(FAKE_GCOXT_PATH, bin / "gcoxt27");
  std::ofstream(temp + "_progress.src") << progress;
  std::ofstream plan(temp + "_plan");
  plan << "args " << temp << "_args\nprogress " << temp << "_progress.src\n";
  if (!transmit.empty()) plan << "transmit " << transmit << "\n";
  plan << "exit " << code << "\n";
  env.set("VXC_LOAD_LIB", bin.string());
  env.set("VXC_TEMP_DIR", temp);
  env.set("VXC_PROG_FILE", temp + "_child.log");
  env.set("FAKE_GCOXT_PLAN", temp + "_plan");
  clear_gcoxt_options(env);
}
