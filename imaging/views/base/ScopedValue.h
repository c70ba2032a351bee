#pragma once
// Sets a value for as long as it lives and then puts the old one back, so that a flag or mode
// the view sets around a call is restored on every way out of it.

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& Target, T Value) : target_(Target), saved_(Target) { Target = Value; }
  ~ScopedValue() { target_ = saved_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T saved_;
};
