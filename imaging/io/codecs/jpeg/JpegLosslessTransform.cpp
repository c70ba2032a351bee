/*
 * Rotates, mirrors, crops or greys a JPEG by moving its quantised coefficients from a decompressor
 * to a compressor, so no pixel is decoded and rounded again. The file entry point wraps the stream
 * one, which wraps the one that sets up both library objects and runs Transcode. Failure travels
 * as the Aborting flag, which the wrappers turn into a bool. The library calls in Transcode depend
 * on their order.
 */
#include <sys/stat.h>

#include <memory>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg/JpegWorkLimits.h"
#include "imaging/io/codecs/jpeg/JpegStreamManagers.h"
#include "imaging/io/codecs/jpeg/JpegTransform.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// Both library objects share one error manager. The source manager embeds a 64 KiB buffer, so the
// record goes on the heap.
struct Transcoding {
  jpeg_decompress_struct source{};
  jpeg_compress_struct dest{};
  TRKJpegErrorMgr err{};
  TRKJpegSourceMgr sourceManager{};
  TRKJpegDestMgr destManager{};
  TRKJpegMonitor monitor{};
  TRKJpegTransformInfo transform{};
};

void Transcode(Transcoding& t, TRKJpegCopyMarkers CopyMarkers, const TRect& CutRect) {
  JpegRun(t.err, [&] {
    // The library drops markers it was not told to save, so this comes before the header is read.
    RKJpegCopyMarkersSetup(&t.source, CopyMarkers);
    jpeg_read_header(&t.source, TRUE);
    t.transform.Trim = true;
    t.transform.CropX = static_cast<JDIMENSION>(CutRect.Left);
    t.transform.CropY = static_cast<JDIMENSION>(CutRect.Top);
    t.transform.CropWidth = static_cast<JDIMENSION>(CutRect.Right - CutRect.Left + 1);
    // Right and Bottom are inclusive: Left 10 and Right 19 give a width of 10.
    t.transform.CropHeight = static_cast<JDIMENSION>(CutRect.Bottom - CutRect.Top + 1);
    // jpeg_read_coefficients allocates all requested virtual arrays at once, so the workspace must
    // be requested before it.
    RKJpegTransformRequestWorkspace(&t.source, t.transform);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&t.source);
    jpeg_copy_critical_parameters(&t.source, &t.dest);
    jvirt_barray_ptr* written = RKJpegTransformAdjustParameters(&t.source, &t.dest, coefficients, t.transform);
    // This writes the file's opening and only remembers the arrays; their contents are read in
    // jpeg_finish_compress. Markers and the transform therefore fit in between.
    jpeg_write_coefficients(&t.dest, written);
    RKJpegCopyMarkersExecute(&t.source, &t.dest);
    RKJpegTransformExecute(&t.source, &t.dest, coefficients, t.transform);
    // Must precede jpeg_finish_decompress, which frees the source's image pool and with it the
    // arrays being written.
    jpeg_finish_compress(&t.dest);
    jpeg_finish_decompress(&t.source);
  });
}

// A cut needs a rectangle that starts inside the image's first quadrant and is not empty;
// the image's own size is checked once the header is read.
bool CutRectUsable(const TRect& r) { return r.Left >= 0 && r.Top >= 0 && r.Right >= r.Left && r.Bottom >= r.Top; }

// Compares device and inode, so two paths or hard links to one file match. A destination that does
// not exist yet counts as different.
bool SameFile(const AnsiString& a, const AnsiString& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void RKJpegLosslessTransform(TStream& Source, TStream& Dest, TProgressRec& Progress, std::int32_t Transform,
                             bool GrayScale, std::int32_t CopyMarkers, const TRect& CutRect) {
  bool* aborting = Progress.Aborting;
  const std::int32_t start = JpegTryStream(Source);
  if (start < 0 || (Transform == jtCut && !CutRectUsable(CutRect))) {
    *aborting = true;
    return;
  }
  Source.SetPosition(start);

  auto t = std::make_unique<Transcoding>();
  t->transform.Transform = static_cast<TRKJpegTransform>(Transform);
  t->transform.ForceGrayscale = GrayScale;
  JpegInitErrorMgr(t->err, aborting);
  // Creation can already report errors, so err is set first; it also clears the other fields, so
  // the stream managers are attached afterwards.
  t->source.err = &t->err.pub;
  t->dest.err = &t->err.pub;
  try {
    JpegRun(t->err, [&] {
      jpeg_create_decompress(&t->source);
      jpeg_create_compress(&t->dest);
    });
    JpegStreamSource(&t->source, t->sourceManager, Source, aborting);
    JpegStreamDestination(&t->dest, t->destManager, Dest, aborting);
    JpegLimitWork(&t->source, t->monitor, nullptr);
    if (!*aborting) Transcode(*t, static_cast<TRKJpegCopyMarkers>(CopyMarkers), CutRect);
  } catch (const std::exception&) {
    *aborting = true;
  }
  // Reached after success and failure alike. The records start zeroed, and the library skips one
  // whose memory manager was never made.
  jpeg_destroy_compress(&t->dest);
  jpeg_destroy_decompress(&t->source);
}

bool JpegLosslessTransformStream(TStream& Source, TStream& Dest, std::int32_t Transform, bool GrayScale,
                                 std::int32_t CopyMarkers, const TRect& CutRect) {
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  RKJpegLosslessTransform(Source, Dest, progress, Transform, GrayScale, CopyMarkers, CutRect);
  return !aborting;
}

bool JpegLosslessTransform(const AnsiString& SourceFile, const AnsiString& DestFile, std::int32_t Transform,
                           bool GrayScale, std::int32_t CopyMarkers, const TRect& CutRect) {
  // No share mode here tells a source that is also the output; transforming a file in place is not offered.
  if (SameFile(SourceFile, DestFile)) return false;
  try {
    TImageFileStream source(SourceFile);
    TSafeFileStream dest(DestFile);
    if (!JpegLosslessTransformStream(source, dest, Transform, GrayScale, CopyMarkers, CutRect)) return false;
    // Reached only when the whole transform succeeded; a failure returns without committing.
    dest.Commit();
  } catch (const EStreamError&) {
    return false;
  }
  return true;
}
