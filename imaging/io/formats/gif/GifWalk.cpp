/*
 * Holds one walk record per thread, built on first use.
 */
#include "imaging/io/formats/gif/GifWalk.h"

TGifWalk& LastGifWalk() {
  thread_local TGifWalk walk;
  return walk;
}
