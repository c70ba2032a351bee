#pragma once
// libpng's read and write structures, destroyed on every way out, and the jump that its
// error callback takes back to the code that called it. libpng is C: nothing may unwind
// through it, so errors leave it by its own long jump, and errors of our callbacks are
// kept and raised again once libpng has returned.

#include <png.h>

#include <exception>

// Warnings change nothing in what is read or written: they are not passed on.
inline void IgnorePngWarning(png_structp, png_const_charp) {}

struct TPngReadHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~TPngReadHandles() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

struct TPngWriteHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~TPngWriteHandles() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

// Runs Work with libpng's error jump set; false when libpng jumped out. Work must create no
// object with a destructor that is alive while it calls libpng.
template <typename Work>
bool RunPngGuarded(png_structp png, Work&& work) {
  if (setjmp(png_jmpbuf(png))) return false;
  work();
  return true;
}

// The version string of the libpng in the process, which its create calls check.
inline const char* InstalledPngVersion() { return png_get_libpng_ver(nullptr); }
