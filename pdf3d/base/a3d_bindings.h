#pragma once
// The 3D publishing library loaded at run time: libA3DLIBS.so opened from
// a folder with dlopen and every entry point of a3d_api.h looked up by its
// exported name into a table kept for the run (the one table of gcv_3dpdf
// and of the test program a3d_probe).  An entry point the library lacks
// stays null (unbound) and is not called (a3d_calls.h).

#include <string>

#include "platform/a3d/a3d_api.h"

struct A3d_entries {
#define A3D_ENTRY_MEMBER(name, parameters) name##_fn name = nullptr;
  A3D_ENTRY_POINTS(A3D_ENTRY_MEMBER)
  A3D_TEST_ENTRY_POINTS(A3D_ENTRY_MEMBER)
#undef A3D_ENTRY_MEMBER
};

struct A3d_library {
  void* module = nullptr;  // the dlopen handle; null when not loaded
  A3d_entries entries;
};

// The library's file in its folder: "<folder>/libA3DLIBS.so" (the folder
// "" and "." both give "./libA3DLIBS.so").
std::string a3d_library_path(const std::string& folder);

// Loads the library of the folder and binds its entry points: true, or
// false with the loader's reason in *error (the table all null).
bool a3d_load_library(const std::string& folder, A3d_library* library, std::string* error);

// Unloads the library and clears the table.
void a3d_unload_library(A3d_library* library);

// The names of the table's entries, in its order, and how many are bound.
const char* const* a3d_entry_names(int* count);
int a3d_bound_entries(const A3d_entries& entries);
