#pragma once
// The list files of the CATIA V5 legs from the command line; warnings go
// to standard error, the entries to standard output.
//
//   catia5_probe comma-list <file>          "<name>\t<mapped>\t<flag>" per
//                                           entry, then "count <n>"
//   catia5_probe name-list <list> [<file>]  "entry <text>" per entry, then
//                                           "count <n>" (no file: the
//                                           default of the list, if any)
//   catia5_probe pmi-map [<file>]           the same for the PMI attribute
//                                           map (no file: the default one)
//   catia5_probe param-filter [<file>]      the parameter filter file's log
//                                           lines on standard output
int probe_comma_list(int argc, char** argv);
int probe_name_list(int argc, char** argv);
int probe_pmi_map(int argc, char** argv);
int probe_param_filter(int argc, char** argv);
