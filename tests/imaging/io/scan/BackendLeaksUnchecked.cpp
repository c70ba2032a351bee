// SANE's test backend leaks the buffer of every page it is stopped in, and SANE unloads the
// backend before the process ends, so the leak checker finds those buffers in a module it
// can no longer name: no suppression can tell them from leaks of ours. The executables that
// stop pages therefore run without the leak check; the scan code's other tests keep it.

extern "C" int __lsan_is_turned_off() { return 1; }
