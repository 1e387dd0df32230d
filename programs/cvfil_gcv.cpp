// cvfil_gcv: a CATIA V4 model to a .gco file.
//   cvfil_gcv <model file> <gco file> [keywords ...]
#include "catia4/decode/masks.h"
#include "catia4/read/read_leg.h"
#include "frame/sequence/run_sequence.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) {
  register_catia4_option_services();
  Catia4_input input;
  Catia4_read read;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  return os_exit_status(run_translator(program_row(Translator_program::catia4_to_gco), argc, argv, legs));
}
