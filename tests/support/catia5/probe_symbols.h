#pragma once
// catia5_probe sub-commands of the symbol conversions:
//   utf8 <text>   the UTF-8 converter's result in lower-case hex
//   gco <text>    "count <n> code <c>" of the GCO converter

int probe_utf8(int argc, char** argv);
int probe_gco(int argc, char** argv);
