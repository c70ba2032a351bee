// Writes what the frequency-domain image makes of a PPM, for comparison with numpy:
//   ft_dump input.ppm grey|rgb out
// writes out.planes (the complex planes as stored: per row N reals then N imaginaries, 4-byte
// floats, red, green, blue or grey), out.inverse.ppm (the image back from the transform)
// and out.spectrum.ppm (the spectrum picture), and prints N, OffsetX and OffsetY.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/fft/FtImage.h"
#include "tests/support/ImageTools.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ft_dump input.ppm grey|rgb out\n");
    return 2;
  }
  const image_tools::RgbaImage img = image_tools::ReadNetpbm(argv[1]);
  if (img.width == 0) return 1;
  TRKBitmap source;
  image_tools::RasterFrom(img, source);
  TRKFtImage ft;
  const bool rgb = std::strcmp(argv[2], "rgb") == 0;
  ft.BuildFT(&source, rgb ? rkitRGB : rkitGrayscale);
  const std::string out = argv[3];
  std::ofstream planes(out + ".planes", std::ios::binary);
  const TRKComplexRefs at = ft.GetComplexImage(0, 0);
  const std::size_t floats = 2 * static_cast<std::size_t>(ft.ImageSize) * static_cast<std::size_t>(ft.ImageSize);
  for (const float* plane : {at.RedReal, at.GreenReal, at.BlueReal, at.GrayReal})
    if (plane) planes.write(reinterpret_cast<const char*>(plane), static_cast<std::streamsize>(floats * sizeof(float)));
  TRKBitmap picture;
  ft.BuildBitmap(&picture);
  image_tools::WritePpm(picture, out + ".inverse.ppm");
  ft.GetFTImage(&picture);
  image_tools::WritePpm(picture, out + ".spectrum.ppm");
  std::printf("%d %d %d\n", ft.ImageSize, ft.OffsetX, ft.OffsetY);
  return 0;
}
