#pragma once
// Sets a flag for as long as it lives and then puts the old value back, so that a flag the
// view sets around a call is restored on every way out of it.

class ScopedFlag {
 public:
  ScopedFlag(bool& Flag, bool Value) : flag_(Flag), saved_(Flag) { Flag = Value; }
  ~ScopedFlag() { flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool saved_;
};
