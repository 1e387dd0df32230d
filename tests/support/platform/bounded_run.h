#pragma once
// A guard for the tests of loops that must end: the work runs on a thread of
// its own and is waited for at most a given time.  A call that has not
// returned by then cannot be stopped, so the hang is named on stderr and the
// process ends with exit status 1: the test fails instead of stalling the
// run.

#include <chrono>
#include <functional>
#include <string>

void run_bounded(std::chrono::seconds limit, const std::string& what, const std::function<void()>& work);
