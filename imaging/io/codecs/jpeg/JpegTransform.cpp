/*
 * Rearranges JPEG coefficient blocks to turn, mirror or crop an image without decoding it. One
 * step requests workspace arrays from the decompressor, the next adjusts the destination's size,
 * sampling and tables, and the last fills the arrays the compressor will write. The workspace
 * request must come before the coefficients are read, and the execution after
 * jpeg_write_coefficients, which works out the destination's block counts. Mirroring is done only
 * within whole iMCUs, since a partial one at the edge cannot move to the opposite side.
 */
#include "imaging/io/codecs/jpeg/JpegTransform.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>

#include "imaging/io/codecs/jpeg/JpegErrors.h"

namespace {


j_common_ptr Common(j_decompress_ptr Info) { return reinterpret_cast<j_common_ptr>(Info); }

// Each transform is an optional transposition followed by mirroring of the result's rows, columns
// or both. Rotate90 is a transposition with its columns mirrored, which turns the image clockwise.
bool Transposes(TRKJpegTransform t) {
  return t == jtTranspose || t == jtTransverse || t == jtRotate90 || t == jtRotate270;
}
bool MirrorsRows(TRKJpegTransform t) {
  return t == jtVertFlip || t == jtTransverse || t == jtRotate180 || t == jtRotate270;
}
bool MirrorsColumns(TRKJpegTransform t) {
  return t == jtHorizFlip || t == jtTransverse || t == jtRotate90 || t == jtRotate180;
}

// The source's iMCU size in pixels.
JDIMENSION ImcuWidth(j_decompress_ptr Source) { return static_cast<JDIMENSION>(Source->max_h_samp_factor * DCTSIZE); }
JDIMENSION ImcuHeight(j_decompress_ptr Source) { return static_cast<JDIMENSION>(Source->max_v_samp_factor * DCTSIZE); }

// Rounds up to a multiple: 5 with multiple 2 gives 6.
JDIMENSION RoundUp(JDIMENSION n, int multiple) {
  const auto m = static_cast<JDIMENSION>(multiple);
  return (n + m - 1) / m * m;
}

// Whole iMCUs only, unless there is not even one.
JDIMENSION Trimmed(JDIMENSION Size, JDIMENSION Imcu) { return Size / Imcu != 0 ? Size / Imcu * Imcu : Size; }

void Transpose(j_compress_ptr Dest) {
  std::swap(Dest->image_width, Dest->image_height);
  for (int ci = 0; ci < Dest->num_components; ++ci) {
    jpeg_component_info& c = Dest->comp_info[ci];
    // A component sampled 2 x 1 becomes 1 x 2 once the axes are exchanged.
    std::swap(c.h_samp_factor, c.v_samp_factor);
  }
  // A coefficient that moves from row u, column v to row v, column u needs its own divisor there,
  // so the tables turn too. Entry 1 trades places with entry 8, and keeping j below i swaps each
  // pair just once.
  for (JQUANT_TBL* table : Dest->quant_tbl_ptrs) {
    if (table == nullptr) continue;
    for (int i = 0; i < DCTSIZE; ++i) {
      for (int j = 0; j < i; ++j) std::swap(table->quantval[i * DCTSIZE + j], table->quantval[j * DCTSIZE + i]);
    }
  }
}

// The grey image keeps the luminance blocks as they are, one to a pixel block: only a
// luminance sampled at least as densely as any other component has one.
void ForceGrayscale(j_compress_ptr Dest) {
  const bool ycc = Dest->jpeg_color_space == JCS_YCbCr && Dest->num_components == 3;
  const bool grey = Dest->jpeg_color_space == JCS_GRAYSCALE && Dest->num_components == 1;
  const jpeg_component_info* components = Dest->comp_info;
  const bool densestLuminance =
      std::all_of(components, components + Dest->num_components, [&](const jpeg_component_info& c) {
        return c.h_samp_factor <= components[0].h_samp_factor && c.v_samp_factor <= components[0].v_samp_factor;
      });
  if ((!ycc && !grey) || !densestLuminance) JpegFail(reinterpret_cast<j_common_ptr>(Dest), JERR_CONVERSION_NOTIMPL);
  // jpeg_set_colorspace resets the component to table 0 and 1 x 1 sampling. The table number is
  // put back because the coefficients are still quantised with the original table.
  const int table = Dest->comp_info[0].quant_tbl_no;
  jpeg_set_colorspace(Dest, JCS_GRAYSCALE);
  Dest->comp_info[0].quant_tbl_no = table;
}

// Output size along one axis of the cut: the iMCUs that cover Offset .. Offset + Length,
// never more than the image has whole, and never past the image's edge.
JDIMENSION CutSize(JDIMENSION Image, JDIMENSION Imcu, JDIMENSION Offset, JDIMENSION Length) {
  // With an iMCU of 16, offset 20 and length 30, (4 + 30 + 15) / 16 gives 3 iMCUs, so 48 pixels
  // from 16 to 63 cover the wanted 20 to 49.
  const JDIMENSION covering = ((Offset % Imcu) + Length + Imcu - 1) / Imcu;
  const JDIMENSION count = std::min(Image / Imcu, covering);
  // An image smaller than one iMCU along this axis is kept whole.
  if (count == 0) return Image;
  // The start is rounded down to an iMCU boundary. For an image of 60 in the same example, only 60
  // - 16 = 44 pixels remain.
  return std::min(count * Imcu, Image - Offset / Imcu * Imcu);
}

// Clamps the rectangle to the image, then sizes the output. The result can be larger than the
// request, because it begins and normally ends on iMCU boundaries.
void AdjustCut(j_decompress_ptr Source, j_compress_ptr Dest, TRKJpegTransformInfo& Info) {
  const JDIMENSION width = Source->image_width;
  const JDIMENSION height = Source->image_height;
  // A corner outside the image is refused here, which also keeps the unsigned subtractions below
  // from wrapping.
  if (Info.CropX >= width || Info.CropY >= height || Info.CropWidth == 0 || Info.CropHeight == 0) {
    JpegFail(Common(Source), JERR_BAD_CROP_SPEC);
  }
  Info.CropWidth = std::min(Info.CropWidth, width - Info.CropX);
  Info.CropHeight = std::min(Info.CropHeight, height - Info.CropY);
  Dest->image_width = CutSize(width, ImcuWidth(Source), Info.CropX, Info.CropWidth);
  Dest->image_height = CutSize(height, ImcuHeight(Source), Info.CropY, Info.CropHeight);
}

// The library may keep part of an array in a backing store, so a returned row is good only until
// the next access to the same array. Writable must be true for rows that are changed, or the
// changes may be lost.
JBLOCKROW Row(j_decompress_ptr Source, jvirt_barray_ptr Array, JDIMENSION Row, bool Writable) {
  return Source->mem->access_virt_barray(Common(Source), Array, Row, 1, Writable ? TRUE : FALSE)[0];
}

// Swaps blocks from both ends of each row towards the middle, so no workspace is needed. Blocks
// past the last whole iMCU stay where they are.
void MirrorInPlace(j_decompress_ptr Source, jvirt_barray_ptr* Coefficients, int Components) {
  const JDIMENSION imcus = Source->image_width / ImcuWidth(Source);
  for (int ci = 0; ci < Components; ++ci) {
    const jpeg_component_info& c = Source->comp_info[ci];
    const JDIMENSION full = imcus * static_cast<JDIMENSION>(c.h_samp_factor);
    for (JDIMENSION r = 0; r < c.height_in_blocks; ++r) {
      JBLOCKROW row = Row(Source, Coefficients[ci], r, true);
      // Five columns pair 0 with 4 and 1 with 3; column 2 pairs with itself, since its contents
      // still have to be mirrored. With no whole iMCU the loop does not run.
      for (JDIMENSION x = 0; x < (full + 1) / 2; ++x) {
        JCOEF* left = row[x];
        JCOEF* right = row[full - 1 - x];
        for (int k = 0; k < DCTSIZE2; ++k) {
          // Mirroring a block left to right negates its odd horizontal frequencies: k = 9 lies in
          // column 1 and changes sign, k = 8 lies in column 0 and does not.
          const int sign = (k % DCTSIZE) % 2 != 0 ? -1 : 1;
          const JCOEF a = left[k];
          left[k] = static_cast<JCOEF>(sign * right[k]);
          if (right != left) right[k] = static_cast<JCOEF>(sign * a);
        }
      }
    }
  }
}

// Blocks only change position in a cut, so they are copied unaltered into the workspace.
void CopyCut(j_decompress_ptr Source, j_compress_ptr Dest, jvirt_barray_ptr* From, const TRKJpegTransformInfo& Info) {
  for (int ci = 0; ci < Info.NumComponents; ++ci) {
    const jpeg_component_info& c = Source->comp_info[ci];
    const jpeg_component_info& d = Dest->comp_info[ci];
    // The origin is counted in whole iMCUs and then in this component's blocks: CropY 20 with an
    // iMCU height of 16 and a factor of 2 starts at block row 2.
    const JDIMENSION top = Info.CropY / ImcuHeight(Source) * static_cast<JDIMENSION>(c.v_samp_factor);
    const JDIMENSION left = Info.CropX / ImcuWidth(Source) * static_cast<JDIMENSION>(c.h_samp_factor);
    for (JDIMENSION r = 0; r < d.height_in_blocks; ++r) {
      JBLOCKROW to = Row(Source, Info.Workspace[ci], r, true);
      JBLOCKROW from = Row(Source, From[ci], r + top, false);
      std::memcpy(to, from + left, d.width_in_blocks * sizeof(JBLOCK));
    }
  }
}

// Every block of the destination from its source block, moved and mirrored as the
// transform asks; inside the full iMCUs only where an axis is mirrored.
void MoveBlocks(j_decompress_ptr Source, j_compress_ptr Dest, jvirt_barray_ptr* From, const TRKJpegTransformInfo& Info) {
  const bool transposed = Transposes(Info.Transform);
  const bool mirrorRows = MirrorsRows(Info.Transform);
  const bool mirrorColumns = MirrorsColumns(Info.Transform);
  const JDIMENSION imcuColumns = Source->image_width / ImcuWidth(Source);
  const JDIMENSION imcuRows = Source->image_height / ImcuHeight(Source);
  for (int ci = 0; ci < Info.NumComponents; ++ci) {
    const jpeg_component_info& c = Source->comp_info[ci];
    const jpeg_component_info& d = Dest->comp_info[ci];
    // For a 40 x 24 source with 16 x 16 iMCUs and factors of 2, the whole part is 4 x 2 blocks;
    // transposed, it is 2 wide and 4 high.
    const JDIMENSION fullSourceWidth = imcuColumns * static_cast<JDIMENSION>(c.h_samp_factor);
    const JDIMENSION fullSourceHeight = imcuRows * static_cast<JDIMENSION>(c.v_samp_factor);
    const JDIMENSION fullWidth = transposed ? fullSourceHeight : fullSourceWidth;
    const JDIMENSION fullHeight = transposed ? fullSourceWidth : fullSourceHeight;
    for (JDIMENSION r = 0; r < d.height_in_blocks; ++r) {
      JBLOCKROW to = Row(Source, Info.Workspace[ci], r, true);
      // Rows past the whole iMCUs are not flipped. With fullHeight 4, row 0 reads from 3 while row
      // 4 still reads from 4.
      const bool rowFlip = mirrorRows && r < fullHeight;
      const JDIMENSION sr = rowFlip ? fullHeight - 1 - r : r;
      JBLOCKROW fromRow = transposed ? nullptr : Row(Source, From[ci], sr, false);
      for (JDIMENSION x = 0; x < d.width_in_blocks; ++x) {
        const bool columnFlip = mirrorColumns && x < fullWidth;
        const JDIMENSION sx = columnFlip ? fullWidth - 1 - x : x;
        // When transposed, the destination column selects the source row, so a new row is fetched
        // for each block. The row held in to belongs to another array and stays valid.
        const JCOEF* s = transposed ? Row(Source, From[ci], sx, false)[sr] : fromRow[sx];
        JCOEF* t = to[x];
        for (int u = 0; u < DCTSIZE; ++u) {
          for (int v = 0; v < DCTSIZE; ++v) {
            const JCOEF value = transposed ? s[v * DCTSIZE + u] : s[u * DCTSIZE + v];
            // Each mirrored axis negates its odd frequencies, and two negations cancel: under a
            // half turn u = 1, v = 1 keeps its sign while u = 1, v = 0 changes it.
            const bool negate = (rowFlip && u % 2 != 0) != (columnFlip && v % 2 != 0);
            t[u * DCTSIZE + v] = negate ? static_cast<JCOEF>(-value) : value;
          }
        }
      }
    }
  }
}

}  // namespace

// What is not saved here cannot be copied later, since RKJpegCopyMarkersExecute walks the saved
// list. Comments are kept for every choice but jcCopyNone, application markers only for jcCopyAll.
void RKJpegCopyMarkersSetup(j_decompress_ptr Source, TRKJpegCopyMarkers CopyMarkers) {
  if (CopyMarkers == jcCopyNone) return;
  jpeg_save_markers(Source, kComMarker, kMarkerDataLimit);
  if (CopyMarkers != jcCopyAll) return;
  for (int m = JPEG_APP0; m <= JPEG_APP0 + 15; ++m) jpeg_save_markers(Source, m, kMarkerDataLimit);
}

void RKJpegTransformRequestWorkspace(j_decompress_ptr Source, TRKJpegTransformInfo& Info) {
  // Only the luminance is needed for a grey result. Other colour spaces keep their count here and
  // are turned down in ForceGrayscale.
  const bool toGrey = Info.ForceGrayscale && Source->jpeg_color_space == JCS_YCbCr && Source->num_components == 3;
  Info.NumComponents = toGrey ? 1 : Source->num_components;
  Info.Workspace = nullptr;
  // These two use the source's own arrays, unchanged or mirrored in place.
  if (Info.Transform == jtNone || Info.Transform == jtHorizFlip) return;
  const bool transposed = Transposes(Info.Transform);
  Info.Workspace = static_cast<jvirt_barray_ptr*>(Source->mem->alloc_small(
      Common(Source), JPOOL_IMAGE, sizeof(jvirt_barray_ptr) * static_cast<std::size_t>(Info.NumComponents)));
  for (int ci = 0; ci < Info.NumComponents; ++ci) {
    const jpeg_component_info& c = Source->comp_info[ci];
    // The compressor fetches a full sampling factor of block rows at a time, so 3 rows at factor 2
    // need an array of 4.
    const auto width = RoundUp(c.width_in_blocks, c.h_samp_factor);
    const auto height = RoundUp(c.height_in_blocks, c.v_samp_factor);
    Info.Workspace[ci] = Source->mem->request_virt_barray(
        Common(Source), JPOOL_IMAGE, TRUE, transposed ? height : width, transposed ? width : height,
        static_cast<JDIMENSION>(transposed ? c.h_samp_factor : c.v_samp_factor));
  }
}

// Returns the arrays the compressor is to read. For a workspace these are still unfilled;
// RKJpegTransformExecute supplies the blocks before compression finishes.
jvirt_barray_ptr* RKJpegTransformAdjustParameters(j_decompress_ptr Source, j_compress_ptr Dest,
                                                  jvirt_barray_ptr* SourceCoefficients, TRKJpegTransformInfo& Info) {
  if (Info.ForceGrayscale) ForceGrayscale(Dest);
  const JDIMENSION imcuWidth = ImcuWidth(Source);
  const JDIMENSION imcuHeight = ImcuHeight(Source);
  if (Info.Transform == jtCut) {
    AdjustCut(Source, Dest, Info);
    return Info.Workspace;
  }
  const bool transposed = Transposes(Info.Transform);
  if (transposed) Transpose(Dest);
  // Drops the partial iMCU on mirrored axes, where it would otherwise stay unmirrored at the edge.
  // Rotate90 of 100 x 50 with 16 x 16 iMCUs first becomes 50 x 100 and then 48 x 100.
  if (Info.Trim) {
    // After a transposition the destination's iMCU is the source's turned.
    const JDIMENSION w = transposed ? imcuHeight : imcuWidth;
    const JDIMENSION h = transposed ? imcuWidth : imcuHeight;
    if (MirrorsColumns(Info.Transform)) Dest->image_width = Trimmed(Dest->image_width, w);
    if (MirrorsRows(Info.Transform)) Dest->image_height = Trimmed(Dest->image_height, h);
  }
  return Info.Workspace != nullptr ? Info.Workspace : SourceCoefficients;
}

// Must run after the compressor has written its file header and before the image data, as markers
// belong between them.
void RKJpegCopyMarkersExecute(j_decompress_ptr Source, j_compress_ptr Dest) {
  for (jpeg_saved_marker_ptr m = Source->marker_list; m != nullptr; m = m->next) {
    // The five bytes compared include the zero that ends the JFIF name; the Adobe name has five
    // letters and no terminator is checked.
    const bool jfif = m->marker == JPEG_APP0 && m->data_length >= 5 && std::memcmp(m->data, "JFIF", 5) == 0;
    const bool adobe = m->marker == kAdobeMarker && m->data_length >= 5 && std::memcmp(m->data, "Adobe", 5) == 0;
    // The compressor writes these headers itself when the flags are set, so copying the saved ones
    // would duplicate them.
    if ((jfif && Dest->write_JFIF_header) || (adobe && Dest->write_Adobe_marker)) continue;
    jpeg_write_marker(Dest, m->marker, m->data, m->data_length);
  }
}

void RKJpegTransformExecute(j_decompress_ptr Source, j_compress_ptr Dest, jvirt_barray_ptr* SourceCoefficients,
                            const TRKJpegTransformInfo& Info) {
  switch (Info.Transform) {
    case jtNone: break;
    case jtHorizFlip: MirrorInPlace(Source, SourceCoefficients, Info.NumComponents); break;
    case jtCut: CopyCut(Source, Dest, SourceCoefficients, Info); break;
    // The remaining transforms share one routine that combines transposition and mirroring.
    default: MoveBlocks(Source, Dest, SourceCoefficients, Info); break;
  }
}
