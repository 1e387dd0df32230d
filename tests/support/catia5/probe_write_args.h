#pragma once
// catia5_probe sub-commands of the CATIA V5 write options and the detail
// file names.  Each takes the words after its sub-command.
//
//   write-args <words...>    the options after the defaults and the words:
//                            "slot <n> <value>" per slot that differs from
//                            its default (floats "%.8g", doubles "%.16g",
//                            texts quoted), "switch <name> <value>" per
//                            progress switch the words changed
//   write-test <word> [<next>]
//                            the keyword test's answer
//   write-report [<words...>]
//                            the option rows after the defaults and the words
//   write-help [<topic>]     the help of the write keywords
//   detail-name <assembly path> <tag> <gco id> <scale> ...
//                            names one detail per triple with one list:
//                            "file <name>" each

#include <string>

#include "runtime/core/progress.h"

class catia5_write_args;

// The lines write-args prints: the slots that differ from the defaults, and
// the progress switches that differ from `before` (none when null).
std::string write_args_changes(const catia5_write_args& options, const Progress_switches* before);

int probe_write_args(int argc, char** argv);
int probe_write_test(int argc, char** argv);
int probe_write_report(int argc, char** argv);
int probe_write_help(int argc, char** argv);
int probe_detail_name(int argc, char** argv);
