// The frame that every load and save of the I/O component runs in.

#include <exception>

#include "imaging/io/component/AbortingSave.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/views/base/RKView.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

TRastekIO::TFilterProgress::TFilterProgress(TRastekIO& IO) : io_(IO) {
  Rec.Sender = &IO;
  Rec.Aborting = &filterAborting_;
  Rec.Stop = &IO.Aborting;
  Rec.OnProgress = [this](TObject* Sender, std::int32_t Percent) {
    if (io_.OnProgress) io_.OnProgress(Sender, Percent);
    // Read after the event, so that an abort the event's handler asks for stops the filter
    // at once rather than one report later.
    if (io_.Aborting) filterAborting_ = true;
  };
}

TRastekIO::TFilterProgress::~TFilterProgress() {
  if (filterAborting_) io_.Aborting = true;
}

void TRastekIO::StopForGood() {
  // In this order: a call's start that misses the stop clears Aborting before it is set.
  stoppedForGood_ = true;
  Aborting = true;
}

void TRastekIO::ClearAborting() {
  // In this order: a stop between the two is either seen here or sets Aborting after it.
  Aborting = false;
  if (stoppedForGood_) Aborting = true;
}

TRKBitmap* TRastekIO::PreparedRaster() {
  RewrapAttachedBitmap();
  return raster_;
}

void TRastekIO::TakeAlphaFromMask(std::unique_ptr<TRKMask> Mask) {
  if (Mask) raster_->AlphaFromMaskUnlessStopped(Mask.get(), [this] { return Aborting.load(); });
}

void TRastekIO::AfterRead(const AnsiString& FileName, std::int32_t FileType) {
  if (AutoAdjustDPI) AdjustDPI();
  IOParams->FileName = FileName;
  IOParams->FileType = FileType;
}

void TRastekIO::SetViewDpi() {
  if (view_) view_->SetDPI(IOParams->DpiX, IOParams->DpiY);
}

TRKBitmap& TRastekIO::WritableRaster(TRKBitmap& Raster, std::unique_ptr<TRKBitmap>& Copy) {
  if (Raster.PixelFormat == rk24RGB || Raster.PixelFormat == rk1g || Raster.PixelFormat == rknull) return Raster;
  // Converting the caller's own raster would drop what 24 bits cannot hold (the low byte
  // of 16-bit grey, the palette).
  Copy = std::make_unique<TRKBitmap>();
  Copy->Assign(&Raster);
  Copy->SetPixelFormat(rk24RGB);
  return *Copy;
}

void TRastekIO::RunLoadFrame(TStream& Stream, const AnsiString& FileName, const TLoadSteps& Steps,
                             const TLoadFilter& Filter) {
  {
    TFilterProgress progress(*this);
    raster_->RemoveAlphaChannel();
    try {
      std::unique_ptr<TRKMask> mask = Filter(Stream, *raster_, progress.Rec);
      // A stopped load is thrown away: copying a large mask would only delay the stop.
      if (!Aborting) TakeAlphaFromMask(std::move(mask));
    } catch (...) {
      // A read the system failed, or a file shorter than its own fields: the load failed,
      // and the caller is told why.
      *progress.Rec.Aborting = true;
      throw;
    }
  }
  AfterRead(FileName, Steps.FileType);
  if (Steps.SetViewDpi) SetViewDpi();
  Update();
}

void TRastekIO::LoadFileFrame(const AnsiString& FileName, const TLoadSteps& Steps, const TLoadFilter& Filter) {
  Aborting = true;
  TFinishWorkScope finish(*this);
  if (!PreparedRaster()) return;
  IOParams->ResetInfo();
  TImageFileStream file(FileName);
  ClearAborting();
  RunLoadFrame(file, FileName, Steps, Filter);
}

void TRastekIO::LoadStreamFrame(TStream& Stream, const TLoadSteps& Steps, const TLoadFilter& Filter) {
  if (!continuesDownload_) ClearAborting();
  TFinishWorkScope finish(*this);
  if (Aborting || !PreparedRaster()) return;
  IOParams->ResetInfo();
  RunLoadFrame(Stream, AnsiString(), Steps, Filter);
}

void TRastekIO::SaveFileFrame(const AnsiString& FileName, const TSaveFilter& Filter) {
  Aborting = true;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  TSafeFileStream file(FileName);
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap& written = WritableRaster(*raster, copy);
  CommitFileFrame(file, [&](TProgressRec& Progress) { Filter(file, written, Progress); });
}

void TRastekIO::CommitFileFrame(TSafeFileStream& File, const std::function<void(TProgressRec& Progress)>& Write) {
  ClearAborting();
  CommitUnlessAborting(File, Aborting, [&] {
    TFilterProgress progress(*this);
    Write(progress.Rec);
  });
}

void TRastekIO::SaveStreamFrame(TStream& Stream, const TSaveFilter& Filter) {
  ClearAborting();
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  std::unique_ptr<TRKBitmap> copy;
  TFilterProgress progress(*this);
  Filter(Stream, WritableRaster(*raster, copy), progress.Rec);
}
