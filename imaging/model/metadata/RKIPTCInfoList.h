#pragma once
// The IPTC IIM datasets of an image (a JPEG's APP13 block, a TIFF's tag 33723), with their
// own stream form and the standard IIM byte form, optionally wrapped in the Photoshop
// resource header that APP13 blocks use.

#include <cstdint>
#include <vector>

#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

struct TIPTCInfo {
  std::int32_t RecordNumber;
  std::int32_t DataSet;
  std::int32_t Length;  // bytes of the dataset's data
};
using PIPTCInfo = TIPTCInfo*;

class TRKIPTCInfoList : public TObject {
 public:
  std::int32_t GetCount() const { return static_cast<std::int32_t>(items_.size()); }

  std::int32_t GetRecordNumber(std::int32_t Index) const;
  void SetRecordNumber(std::int32_t Index, std::int32_t Value);
  std::int32_t GetDataSet(std::int32_t Index) const;
  void SetDataSet(std::int32_t Index, std::int32_t Value);
  // The data as a string; an empty string for an Index outside the list.
  AnsiString GetStrings(std::int32_t Index) const;
  void SetStrings(std::int32_t Index, const AnsiString& Value);
  const TIPTCInfo& GetInfo(std::int32_t Index) const;
  const std::uint8_t* GetBuffer(std::int32_t Index) const;

  std::int32_t AddStringItem(std::int32_t RecordNumber, std::int32_t DataSet, const AnsiString& Value);
  // A negative BufferLength adds nothing and returns -1.
  std::int32_t AddBufferItem(std::int32_t RecordNumber, std::int32_t DataSet, const void* Buffer,
                             std::int32_t BufferLength);
  void InsertStringItem(std::int32_t Index, std::int32_t RecordNumber, std::int32_t DataSet,
                        const AnsiString& Value);
  std::int32_t IndexOf(std::int32_t RecordNumber, std::int32_t DataSet) const;
  void DeleteItem(std::int32_t Index);
  void Clear();
  // Copies every dataset of Source; nullptr does nothing.
  void Assign(const TRKIPTCInfoList* Source);

  // int32 version 0, int32 count, then per dataset RecordNumber, DataSet, Length (int32)
  // and the data; little-endian.
  void SaveToStream(TStream& Stream) const;
  // Ignores the version. A stream that ends early or a length that is negative or points
  // past the end raises EReadError and leaves the list and the stream's position unchanged.
  void LoadFromStream(TStream& Stream);

  // The IIM form: a record-version dataset (or, with Photoshop, the 26-byte resource
  // header) and then every dataset but record 2, dataset 0; padded to an even length.
  // An empty list gives an empty buffer.
  std::vector<std::uint8_t> SaveToStandardBuffer(bool Photoshop) const;
  // Replaces the list with the datasets of an IIM buffer, stopping quietly at the first
  // malformed one; clears UserChanged.
  void LoadFromStandardBuffer(const void* Buffer, std::int32_t BufferLength);

  // Set by the editing operations: a JPEG saver rebuilds the APP13 marker only then.
  bool UserChanged = false;

 private:
  struct Dataset {
    TIPTCInfo info;
    std::vector<std::uint8_t> data;
  };
  static Dataset MakeDataset(std::int32_t RecordNumber, std::int32_t DataSet, const void* Buffer,
                             std::int32_t Length);
  Dataset& At(std::int32_t Index);
  const Dataset& At(std::int32_t Index) const;

  std::vector<Dataset> items_;
};
