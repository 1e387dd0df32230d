#pragma once
// Progress-file services that the frame of the option table uses besides
// the channels: the XML section state and the system information line.

// XML section state of the progress file: 0 outside any section, 3 while
// the option table is written.
constexpr int XML_SECTION_NONE = 0;
constexpr int XML_SECTION_OPTIONS = 3;
extern int xml_section_state;

// Writes "\n" and "  System Information   : NT\n" through log_info when the
// progress file is open, otherwise through log_screen.
void print_system_info();

// Writes a fixed row (no conversions left in it) through the options
// channel as the row's own format, so that the XML form still sees its
// columns.
void option_line(const char* row);
