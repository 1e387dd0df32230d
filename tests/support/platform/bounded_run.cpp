#include "tests/support/platform/bounded_run.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

void run_bounded(std::chrono::seconds limit, const std::string& what, const std::function<void()>& work) {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread worker([&work, &done] {
    work();
    done.set_value();
  });
  if (ended.wait_for(limit) == std::future_status::ready) {
    worker.join();
    return;
  }
  std::fprintf(stderr, "%s did not end within %lld s\n", what.c_str(), static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::_Exit(1);
}
