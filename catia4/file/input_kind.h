#pragma once
// The entry of the CATIA V4 read leg: what the input file is, the open of a
// model with its title and units, the title print and the end of a model
// read.

constexpr int CATIA_INPUT_UNREADABLE = 0;
constexpr int CATIA_INPUT_ASSEMBLY = 1;
constexpr int CATIA_INPUT_SESSION = 2;
constexpr int CATIA_INPUT_MODEL = -1;

// 1 assembly, 2 session, -1 model, 0 unreadable or not found.
int detect_catia_file_type(const char* path, int report);
// Opens the model selected by the "model" option (the title area is 81
// bytes and receives the model's title): 0, or -1 with the messages when
// `report` is on.
int open_catia_model(char* title, const char* path, const char* reserved, int report);
// Trims the 80-character title, converts an EBCDIC title to ASCII in place
// and prints it.
void print_catia_title(char* title);
// Resets the reader state and releases the per-model tables.
void finish_model_read(const char* path);

// Set to 1 by the warnings of a model open (cleared at each open).
extern int catia_read_warning_flag;

// Millimetres per model unit of the model opened last (1.0 before any).
double catia_model_units();
// Counts the opens of a model: a table taken from a model holds while this
// stays the count it was taken at.
unsigned catia_model_opening();
// The path of the model opened last ("" before any).
const char* catia_model_path();
