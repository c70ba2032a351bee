#pragma once
// Lossless transforms of a JPEG image on its quantised DCT coefficients: cut, flips,
// transposition and rotations by multiples of 90 degrees, optionally dropping the colour
// components. A block is 8 x 8 coefficients, (u, v) at row u and column v. Mirroring a
// block's content negates its odd columns (horizontal) or odd rows (vertical); transposing
// swaps u and v. Whole blocks move only inside the full iMCUs: an iMCU is 8 x the largest
// sampling factor pixels in each direction, and the partial iMCUs of the right and bottom
// edges cannot be mirrored, so a mirroring transform trims them from the output.
//
// The steps run in this order inside one guarded stretch of library calls: markers setup,
// header read, workspace request, coefficients read, critical parameters copied, parameters
// adjusted, coefficients of the answered arrays written, markers copied, transform
// executed, both finished. They hold nothing with a destructor, since a library error
// jumps over them.

#include "imaging/io/codecs/jpeg/JpegLib.h"

#include "imaging/io/codecs/jpeg/JpegFilter.h"

struct TRKJpegTransformInfo {
  TRKJpegTransform Transform;
  // Always on: edge blocks that cannot be transformed are dropped.
  bool Trim;
  bool ForceGrayscale;
  // Pixels.
  JDIMENSION CropX;
  JDIMENSION CropY;
  JDIMENSION CropWidth;
  JDIMENSION CropHeight;
  // Set by the workspace request.
  int NumComponents;
  // One block array per component, or nullptr for the transforms that need none.
  jvirt_barray_ptr* Workspace;
};

// Before the header is read: which markers the source keeps for copying.
void RKJpegCopyMarkersSetup(j_decompress_ptr Source, TRKJpegCopyMarkers CopyMarkers);
// After the header: the components to process and the workspace arrays.
void RKJpegTransformRequestWorkspace(j_decompress_ptr Source, TRKJpegTransformInfo& Info);
// Answers the arrays to write: the workspace when there is one, else the source's.
jvirt_barray_ptr* RKJpegTransformAdjustParameters(j_decompress_ptr Source, j_compress_ptr Dest,
                                                  jvirt_barray_ptr* SourceCoefficients, TRKJpegTransformInfo& Info);
// After the coefficients are set up for writing. A JFIF or Adobe marker is left out where
// the destination writes its own.
void RKJpegCopyMarkersExecute(j_decompress_ptr Source, j_compress_ptr Dest);
void RKJpegTransformExecute(j_decompress_ptr Source, j_compress_ptr Dest, jvirt_barray_ptr* SourceCoefficients,
                            const TRKJpegTransformInfo& Info);
