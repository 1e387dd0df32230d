#pragma once
// The error summary of a write: its lines on the screen and the error
// channel, and the file status of the model.
void print_write_summary(const char* title, int element_count, int result, int signal, int errors, int failed);
