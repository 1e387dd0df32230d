// gcv_cvdat: a .gco file to a CATIA V4 model.
//   gcv_cvdat <gco file> <model file> <title> [keywords ...]
#include "catia4/write/leg/write_leg.h"
#include "frame/sequence/run_sequence.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) {
  Gco_file_input input;
  Gco_file_read read;
  Catia4_write write;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  return os_exit_status(run_translator(program_row(Translator_program::gco_to_catia4), argc, argv, legs));
}
