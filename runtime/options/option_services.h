#pragma once
// What the command line, the option table and the mask step call in other
// parts of a program.  These live in the read and write legs, which are
// built above the run-time library; a program's main registers the ones it
// links before it parses.  An entry left empty is skipped (the CATIA V4 mask
// routine instead counts as a file that cannot be read).

struct Option_services {
  // The CATIA V4 reader's mask-file routine: 1 when a file was read, 0 for
  // an empty name, -1 when the file cannot be opened.
  int (*read_catia4_mask_file)(const char* name) = nullptr;
  // The CATIA V4 reader's set-mask and tag-mask rows of the option table.
  void (*print_catia4_set_tag_masks)() = nullptr;
  // The JT writer's usage text ("-h", "-help", too few arguments).
  void (*print_jt_usage)(int argc, char** argv) = nullptr;
  // The JT writer's own configuration values, read right after the parser
  // has set its defaults.
  void (*read_jt_config_options)(int argc, char** argv) = nullptr;
  // The JT writer's words that no keyword table holds (its source-system
  // switches, overrides of configuration keys): 1 for a word alone, 2 for
  // a word and the value after it, 0 for none of them.
  int (*jt_argument_words)(const char* argument) = nullptr;
};
extern Option_services option_services;
