#pragma once
// catia5_probe sub-commands of the CATIA V5 read options.

// read-args <words...>: "slot <n> <value>" for every slot that the words
// change from the defaults (doubles "%.16g", texts quoted, "none").
int probe_read_args(int argc, char** argv);
// read-test <word> [<next>]: the keyword test's answer.
int probe_read_test(int argc, char** argv);
// read-report [<words...>]: the option report of the defaults and the words.
int probe_read_report(int argc, char** argv);
// read-help [<query>]: the keyword help.
int probe_read_help(int argc, char** argv);
