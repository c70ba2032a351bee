#pragma once
// The JPEG markers (APPn, COM and the like) that a JPEG reader kept and a JPEG writer
// writes back, each with its marker code.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"

class TRKMarkerList : public TObject {
 public:
  std::int32_t GetCount() const { return static_cast<std::int32_t>(markers_.size()); }
  BYTE GetMarkerType(std::int32_t Index) const;
  std::int32_t GetMarkerLength(std::int32_t Index) const;
  const void* GetMarkerData(std::int32_t Index) const;
  // Positioned at 0.
  TMemoryStream* GetMarkerStream(std::int32_t Index);
  std::int32_t IndexOf(BYTE Type) const;

  // Each stores a copy of Length bytes; a marker's bytes cannot exceed 65535.
  void AddMarker(BYTE Type, const void* Data, WORD Length);
  void InsertMarker(std::int32_t Index, const void* Data, BYTE Type, WORD Length);
  void SetMarker(std::int32_t Index, BYTE Type, const void* Data, WORD Length);
  void DeleteMarker(std::int32_t Index);
  void Clear();
  // Takes copies of every marker of Source; nullptr does nothing.
  void Assign(const TRKMarkerList* Source);

  // Byte 0 (version), int32 count, then per marker its type byte, int32 length and bytes;
  // little-endian.
  void SaveToStream(TStream& Stream) const;
  // Ignores the version. A stream that ends early, or a length that is negative, points
  // past the end or exceeds a marker's 65535 bytes, raises EReadError and leaves the list
  // and the stream's position unchanged.
  void LoadFromStream(TStream& Stream);

 private:
  struct Marker {
    BYTE type;
    std::unique_ptr<TMemoryStream> data;
  };
  static Marker MakeMarker(BYTE Type, const void* Data, std::int32_t Length);
  const Marker& At(std::int32_t Index) const;

  std::vector<Marker> markers_;
};
