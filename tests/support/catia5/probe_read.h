#pragma once
// catia5_probe read <document> [words]: the CATIA V5 read entry as the
// batch programs call it (own session, the front ends' default masks), its
// progress text on standard error, then "result <r> no_data <n> entities
// <n>", "entity <id> <type> he_id <h> usage <u>" per entity and
// "attribute <id> "<name>" <value>" per attribute.
int probe_read(int argc, char** argv);
