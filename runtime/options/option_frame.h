#pragma once
// Progress-file services that the frame of the option table uses besides
// the channels: the XML section state, the system information line and
// fixed option rows.

#include "runtime/core/banner.h"
#include "runtime/core/progress_xml.h"

// Writes a fixed row (no conversions left in it) through the options
// channel as the row's own format, so that the XML form still sees its
// columns.
void option_line(const char* row);
