// File owner lookup through the operating-system layer.
#include "gco/access/file_owner.h"

#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"

int get_file_owner(const char* file_name, char* name, std::size_t size, const char* computer) {
  if (!file_name || !name || size == 0 || computer) return 0;
  return os_file_owner(file_name, name, size) == OS_OK ? 1 : 0;
}
