#pragma once
// Standard output held off for a while: what the process writes to it in
// the meantime goes to the null device, and it is given back when the
// hold is released or its scope is left (by an exception too).  What was
// written before either end is flushed first, so that nothing changes
// side.  For a call that chatters on standard output while its real
// output goes elsewhere.

class Os_stdout_hold {
 public:
  // With hold false nothing is changed.  A hold that cannot be set up
  // (no descriptor to spare, no null device; the fault "os_stdout_hold")
  // leaves standard output as it is: held() then answers false.
  explicit Os_stdout_hold(bool hold = true);
  ~Os_stdout_hold();
  Os_stdout_hold(const Os_stdout_hold&) = delete;
  Os_stdout_hold& operator=(const Os_stdout_hold&) = delete;
  // True while standard output goes to the null device.
  bool held() const { return saved_ >= 0; }
  // Gives standard output back now (nothing when not held).
  void release();

 private:
  int saved_ = -1;  // the descriptor standard output had, while held
};
