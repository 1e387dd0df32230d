// The usage text of gcv_3dpdf, on standard output.
#include <cstdio>
#include <string>

#include "pdf3d/run/pdf_run.h"

void print_usage(bool full) {
  const std::string rule(80, '-');
  std::printf("%s\n", rule.c_str());
  const char* lines[] = {
      "Usage :",
      "",
      "gcv_3dpdf <mode> <mode args> [options] -h",
      "",
      "Where <mode args> are :",
      "",
      "\tmode=GCV_3DPDF      <gcv file> <output pdf> - publish is OFF",
      "                       - 3D model inserted in PDF",
      "\tmode=PUBLISH STD    <gcv file> <output pdf> - publish",
      "                      - using %VX_INST%\\data\\publish_3dpdf\\defaultTemplate.xml",
      "\tmode=PUBLISH <xml>  <gcv file> <output pdf> - publish",
      "                      - where <xml> is the TARGET template file",
      "\tmode=PUBLISH <list> <gcv file> <output pdf> - publish",
      "                      - where <list> is a a text file of TARGET templates",
      "\t-h            - show all options.",
  };
  for (const char* line : lines) std::printf("%s\n", line);
  if (full) {
    struct Mode_args {
      const char* mode;
      const char* args;
    };
    const Mode_args modes[] = {
        {"GCV_3DPDF", "<gcv file> <3dpdf file>"},
        {"GCV_3DPDF_REPORT", "<gcv file> <3dpdf file>"},
        {"TEMPLATE_DIR", "<Template Dir> <Template PDF> use_gcv file <pdf>"},
        {"GCV_U3D", "<gcv file> <u3d file>"},
        {"GCV_PRC", "<gcv file> <prc file>"},
        {"STEP_3DPDF", "<stp file> <3dpdf file>"},
        {"U3D_3DPDF", "<u3d file> <3dpdf file>"},
        {"PRC_3DPDF", "<prc file> <3dpdf file>"},
        {"MANIFEST_ALL", "<Template Dir> <Template File> <manifest file>"},
        {"MANIFEST_3D", "<Template Dir> <Template File> <manifest file>"},
        {"MANIFEST_2D", "<Template Dir> <Template File> <manifest file>"},
        {"MANIFEST_TXT", "<Template Dir> <Template File> <manifest file>"},
        {"MANIFEST_TBL", "<Template Dir> <Template File> <manifest file>"},
    };
    std::printf("\nAdditional Modes :\n");
    for (const Mode_args& m : modes) std::printf("\tmode=%-17s- %s\n", m.mode, m.args);
  }
  std::printf("%s\n", rule.c_str());
  std::fflush(stdout);
}
