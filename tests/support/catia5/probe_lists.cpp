#include "tests/support/catia5/probe_lists.h"

#include <cstdio>

#include "catia5/utilities/list_files.h"
#include "catia5/write/services/reference_lists.h"
#include "runtime/core/progress.h"

namespace {

int print_entries(const CATListValCATUnicodeString& list, int size) {
  for (int i = 1; i <= list.Size(); ++i) std::printf("entry %s\n", list[i].CastToCharPtr());
  std::printf("count %d\n", size);
  return 0;
}

// Runs the reader with the progress channels on the stream.
template <class Read>
int with_progress(std::FILE* stream, Read read) {
  progress_switches.info = 1;
  progress_switches.warnings = 1;
  replace_progress_stream(stream);
  const int result = read();
  std::fflush(stream);
  replace_progress_stream(nullptr);
  return result;
}

}  // namespace

int probe_comma_list(int argc, char** argv) {
  if (argc != 1) return 2;
  CATListValCATUnicodeString names, mapped;
  CATListVal<int> flags;
  const int count =
      with_progress(stderr, [&] { return read_comma_list_file("Comma List", argv[0], names, mapped, flags); });
  for (int i = 1; i <= names.Size(); ++i)
    std::printf("%s\t%s\t%d\n", names[i].CastToCharPtr(), mapped[i].CastToCharPtr(), flags[i]);
  std::printf("count %d\n", count);
  return 0;
}

int probe_name_list(int argc, char** argv) {
  if (argc < 1 || argc > 2) return 2;
  CATListValCATUnicodeString list;
  const int size =
      with_progress(stderr, [&] { return read_attribute_filter_list(argv[0], argc == 2 ? argv[1] : nullptr, list); });
  return print_entries(list, size);
}

int probe_pmi_map(int argc, char** argv) {
  if (argc > 1) return 2;
  CATListValCATUnicodeString list;
  const int size = with_progress(stderr, [&] { return read_pmi_attr_map(argc == 1 ? argv[0] : "", list); });
  return print_entries(list, size);
}

int probe_param_filter(int argc, char** argv) {
  if (argc > 1) return 2;
  CATListValCATUnicodeString list;
  return with_progress(stdout, [&] {
    read_parameter_filter_list(argc == 1 ? argv[0] : nullptr, list);
    return 0;
  });
}
