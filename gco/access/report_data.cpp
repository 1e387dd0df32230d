// The file information attributes of a model file.
#include "gco/access/report_data.h"

#include <climits>
#include <ctime>
#include <string>

#include "gco/model/attributes.h"
#include "gco/access/file_owner.h"
#include "platform/os/os_clock.h"
#include "platform/os/os_file.h"
#include "gco/access/attribute_access.h"

namespace {
constexpr int FILEOWNER = 33300000;
constexpr int FILESAVETIME = 33300001;
constexpr int FILENAME = 33300005;
constexpr int FILESIZE = 33300006;
constexpr int MTIME = 20010904;

// The MTIME item unless the entity has one: 0, or -1 when it cannot be
// added.
int add_mtime_once(HEntity_definition* slots, int index, std::time_t mtime) {
  if (first_attribute_item(slots, index, MTIME)) return 0;
  return add_mtime_attribute(slots, index, std::to_string(static_cast<long long>(mtime)).c_str()) == 0 ? 0 : -1;
}
}  // namespace

int addReportData(const char* model_file_name, HEntity_definition* slots, int index) {
  Os_file_info info{};
  // No slot count is passed, so `index` is checked just for being non-negative; the caller must
  // give a slot inside the table.
  if (!model_file_name || !slots || index < 0 || os_file_info(model_file_name, &info) != 0) return -1;

  // The result here is 0 even when the MTIME item is added by this very call; 1 is kept for a full
  // set of attributes.
  if (first_attribute_item(slots, index, FILEOWNER) || first_attribute_item(slots, index, FILESAVETIME))
    return add_mtime_once(slots, index, info.mtime);

  char owner[256];
  // An owner that cannot be found is no error. FILESAVETIME is then the attribute by which a later
  // call sees that the entity has been handled.
  if (get_file_owner(model_file_name, owner, sizeof owner, nullptr) == 1 &&
      add_gco_text_attribute(slots, index, FILEOWNER, "FILEOWNER", owner) != 0)
    return -1;
  std::tm local{};
  os_local_time(info.mtime, &local);
  std::string saved = os_asctime(local);
  saved.pop_back();  // the line end
  // The size is limited before it is narrowed: with a 32-bit int, a file of 3000000000 bytes is
  // stored as 2147483647.
  const int size = info.size > INT_MAX ? INT_MAX : static_cast<int>(info.size);
  // The chain stops at the first attribute that cannot be added; those added before it stay on the
  // entity.
  if (add_gco_text_attribute(slots, index, FILESAVETIME, "FILESAVETIME", saved.c_str()) != 0 ||
      add_gco_text_attribute(slots, index, FILENAME, "FILENAME", model_file_name) != 0 ||
      add_gco_int_attribute(slots, index, FILESIZE, "FILESIZE", 1, &size) != 0 ||
      add_mtime_once(slots, index, info.mtime) != 0)
    return -1;
  return 1;
}
