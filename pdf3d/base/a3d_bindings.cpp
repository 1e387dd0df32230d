// The binding table of the 3D publishing library.
#include "pdf3d/base/a3d_bindings.h"

#include <dlfcn.h>

#include "platform/os/os_file.h"

namespace {

#define A3D_ENTRY_NAME(name, parameters) #name,
const char* const entry_names[] = {A3D_ENTRY_POINTS(A3D_ENTRY_NAME) A3D_TEST_ENTRY_POINTS(A3D_ENTRY_NAME)};
#undef A3D_ENTRY_NAME

constexpr int entry_count = static_cast<int>(sizeof entry_names / sizeof entry_names[0]);

}  // namespace

std::string a3d_library_path(const std::string& folder) {
  const std::string dir = folder.empty() ? "." : folder;
  return dir + (dir.back() == '/' ? "" : "/") + "libA3DLIBS.so";
}

bool a3d_load_library(const std::string& folder, A3d_library* library, std::string* error) {
  a3d_unload_library(library);
  const std::string path = a3d_library_path(folder);
  if (!os_file_is_regular(path.c_str())) {
    *error = "no library file " + path;
    return false;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    *error = reason ? reason : "the library did not load";
    return false;
  }
  library->module = module;
  A3d_entries& e = library->entries;
#define A3D_ENTRY_BIND(name, parameters) e.name = reinterpret_cast<name##_fn>(dlsym(module, #name));
  A3D_ENTRY_POINTS(A3D_ENTRY_BIND)
  A3D_TEST_ENTRY_POINTS(A3D_ENTRY_BIND)
#undef A3D_ENTRY_BIND
  return true;
}

void a3d_unload_library(A3d_library* library) {
  if (library->module) dlclose(library->module);
  library->module = nullptr;
  library->entries = A3d_entries{};
}

const char* const* a3d_entry_names(int* count) {
  *count = entry_count;
  return entry_names;
}

int a3d_bound_entries(const A3d_entries& entries) {
  int bound = 0;
#define A3D_ENTRY_COUNT(name, parameters) bound += entries.name ? 1 : 0;
  A3D_ENTRY_POINTS(A3D_ENTRY_COUNT)
  A3D_TEST_ENTRY_POINTS(A3D_ENTRY_COUNT)
#undef A3D_ENTRY_COUNT
  return bound;
}
