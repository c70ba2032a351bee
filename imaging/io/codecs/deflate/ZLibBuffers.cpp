/*
 * Deflates and inflates whole memory buffers, strings and streams in zlib format. The buffer calls
 * work into a local vector that grows until zlib reports the end, then is trimmed and moved to the
 * caller; the string calls wrap them. The stream calls share one loop that passes fixed blocks
 * through zlib. Init and coding results go through CCheck or DCheck, so a failure raises, and a
 * guard set up after a successful init releases the zlib state.
 */
#include "imaging/io/codecs/deflate/ZLibBuffers.h"

#include <zlib.h>

#include <array>

#include "imaging/io/codecs/deflate/ZLibErrors.h"

namespace {

constexpr std::int32_t kGrowStep = 256;
constexpr std::int32_t kStreamBufferSize = 32768;

// Rounds up when the caller has added 255 first: 1000 + 255 = 1255 gives 1024. Without that,
// values below 256 give 0.
std::int32_t RoundDownToStep(std::int64_t n) { return static_cast<std::int32_t>(n / kGrowStep * kGrowStep); }

// Ends the zlib stream on every way out.
struct DeflateGuard {
  z_stream& z;
  ~DeflateGuard() { deflateEnd(&z); }
};
struct InflateGuard {
  z_stream& z;
  ~InflateGuard() { inflateEnd(&z); }
};

// Points the output at the part of the buffer after what was produced so far.
void AimOutput(z_stream& z, std::vector<std::uint8_t>& out) {
  // total_out is the offset of the first free byte. A resize may move the vector's memory, so this
  // must run again after each one, before the next zlib call.
  z.next_out = out.data() + z.total_out;
  z.avail_out = static_cast<uInt>(out.size() - z.total_out);
}

}  // namespace

int ZLevel(TZCompressionLevel Level) {
  switch (Level) {
    case zcNone: return Z_NO_COMPRESSION;
    case zcFastest: return Z_BEST_SPEED;
    case zcMax: return Z_BEST_COMPRESSION;
    default: return Z_DEFAULT_COMPRESSION;
  }
}

void ZCompress(const void* InBuf, std::int32_t InBytes, std::vector<std::uint8_t>& OutBuf, TZCompressionLevel Level) {
  // First guess of the room: input plus a tenth plus 12, rounded up to a multiple of 256, so 1000
  // bytes give 1112 and then 1280. The sum is taken in 64 bits.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(RoundDownToStep(std::int64_t{InBytes} + InBytes / 10 + 12 + 255)));
  z_stream z{};
  z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
  z.avail_in = static_cast<uInt>(InBytes);
  AimOutput(z, out);
  CCheck(deflateInit(&z, ZLevel(Level)));
  {
    DeflateGuard guard{z};
    while (CCheck(deflate(&z, Z_FINISH)) != Z_STREAM_END) {
      out.resize(out.size() + kGrowStep);
      AimOutput(z, out);
    }
  }
  // Handed over only after success, so a raise leaves OutBuf as it was.
  out.resize(z.total_out);
  OutBuf = std::move(out);
}

void ZDecompress(const void* InBuf, std::int32_t InBytes, std::vector<std::uint8_t>& OutBuf, std::int32_t OutEstimate) {
  // Empty input would round to a step of 0 and the buffer could not grow, hence the floor of 256.
  const std::int32_t step = std::max(RoundDownToStep(std::int64_t{InBytes} + 255), kGrowStep);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(OutEstimate > 0 ? OutEstimate : step));
  z_stream z{};
  z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
  z.avail_in = static_cast<uInt>(InBytes);
  AimOutput(z, out);
  DCheck(inflateInit(&z));
  {
    InflateGuard guard{z};
    // Input cut short raises: with room in the output but no input left, inflate returns
    // Z_BUF_ERROR.
    while (DCheck(inflate(&z, Z_NO_FLUSH)) != Z_STREAM_END) {
      out.resize(out.size() + static_cast<std::size_t>(step));
      AimOutput(z, out);
    }
  }
  out.resize(z.total_out);
  OutBuf = std::move(out);
}

std::string ZCompressStr(const std::string& S, TZCompressionLevel Level) {
  std::vector<std::uint8_t> out;
  ZCompress(S.data(), static_cast<std::int32_t>(S.size()), out, Level);
  return {out.begin(), out.end()};
}

std::string ZDecompressStr(const std::string& S) {
  std::vector<std::uint8_t> out;
  ZDecompress(S.data(), static_cast<std::int32_t>(S.size()), out);
  return {out.begin(), out.end()};
}

namespace {

// Runs one side of zlib over the streams: Step(z, flush) is deflate or inflate, Check the
// side's check. The loop feeds the whole input without flushing, then finishes.
template <typename StepFn, typename CheckFn>
void PumpStreams(z_stream& z, TStream& in, TStream& out, StepFn Step, CheckFn Check) {
  std::array<std::uint8_t, kStreamBufferSize> inBuf{};
  std::array<std::uint8_t, kStreamBufferSize> outBuf{};
  auto runOnce = [&](int flush) {
    z.next_out = outBuf.data();
    z.avail_out = kStreamBufferSize;
    const int code = Check(Step(&z, flush));
    // avail_out is the room left, so just the filled part is written.
    out.WriteBuffer(outBuf.data(), kStreamBufferSize - static_cast<std::int32_t>(z.avail_out));
    return code;
  };
  std::int32_t got = in.Read(inBuf.data(), kStreamBufferSize);
  bool ended = false;
  while (got > 0 && !ended) {
    z.next_in = inBuf.data();
    z.avail_in = static_cast<uInt>(got);
    do {
      ended = runOnce(Z_NO_FLUSH) == Z_STREAM_END;
    } while (!ended && (z.avail_in > 0 || z.avail_out == 0));
    if (!ended) got = in.Read(inBuf.data(), kStreamBufferSize);
  }
  while (!ended) ended = runOnce(Z_FINISH) == Z_STREAM_END;
}

}  // namespace

void ZCompressStream(TStream& InStream, TStream& OutStream, TZCompressionLevel Level) {
  z_stream z{};
  CCheck(deflateInit(&z, ZLevel(Level)));
  DeflateGuard guard{z};
  PumpStreams(z, InStream, OutStream, deflate, CCheck);
}

void ZDecompressStream(TStream& InStream, TStream& OutStream) {
  z_stream z{};
  DCheck(inflateInit(&z));
  InflateGuard guard{z};
  PumpStreams(z, InStream, OutStream, inflate, DCheck);
}
