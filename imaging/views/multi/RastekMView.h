#pragma once
// The multi-image view: a control holding an ordered list of images, each a record with a
// picture in the images store (nil until loaded), a scaled display copy in the display
// store, its cell in the grid and three captions. Pictures of images that carry a file name
// are loaded when their cells are painted: the selected image and images with an
// application ID at once on the interface thread, the others by a pool of background
// loaders that a dispatch thread starts from a queue of requests.
//
// Threads. The list operations, painting and the selection run on the interface thread.
// The dispatch thread and the loaders' worker threads touch the queue, the loader list,
// the records and the stores only while holding gThreadCS; so does the interface thread
// whenever it changes any of them. The interface thread never waits for a worker while
// holding the lock, and runs no user event and no file I/O under it. Requests and loaders
// name images by the record's stable Uid, never by index, so inserting or deleting images
// in between cannot deliver a picture to the wrong image.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "imaging/model/raster/VirtualDIBList.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/ViewParams.h"
#include "imaging/processing/geometry/ResampleFilters.h"
#include "imaging/processing/transitions/TransitionRenderers.h"
#include "imaging/views/base/RKMultiView.h"
#include "imaging/views/base/RKView.h"
#include "imaging/views/multi/ThumbnailFit.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/ui/controls/Picture.h"
#include "platform/ui/controls/ScrollBars.h"

class TIOParamsVals;
class TRastekIO;
class TRastekMIO;
class TRastekMView;
class TRKTransitionEffects;
class TTimer;
class TRKBaseBitmap;
class TRKBitmap;

enum TRKMTextPos : std::uint8_t { rkmtpTop, rkmtpBottom, rkmtpInfo };
enum TRKStoreType : std::uint8_t { rktNormal, rktThumb };
enum TRKMDisplayMode : std::uint8_t { mdGrid, mdSingle };
enum TRKMStyle : std::uint8_t { rkmsFlat, rkmsACD };
enum TRKSStyle : std::uint8_t { rkssAround, rkssACD };
enum TRKWallPaperStyle : std::uint8_t { rkwoNormal, rkwoStretch, rkwoTile };
enum TRKSeek : std::uint8_t { iskLeft, iskRight, iskUp, iskDown, iskFirst, iskLast, iskPagDown, iskPagUp };
// Sets of flags.
using TRKMMouseInteract = std::uint8_t;
constexpr TRKMMouseInteract mmiScroll = 1, mmiSelect = 2;
using TRKMKeyInteract = std::uint8_t;
constexpr TRKMKeyInteract mkiMoveSelected = 1;
using TRKMultiSelectionOptions = std::uint8_t;
constexpr TRKMultiSelectionOptions rkmoRegion = 1;

using TRKImageIDRequestEvent = std::function<void(TObject* Sender, std::int32_t ID, TBitmap*& Bitmap)>;
using TRKImageDrawEvent =
    std::function<void(TObject* Sender, std::int32_t idx, std::int32_t Left, std::int32_t Top, TCanvas* Canvas)>;
using TRKMProgressEvent = std::function<void(TObject* Sender, std::int32_t per, std::int32_t idx)>;
using TRKWrongImageEvent =
    std::function<void(TObject* Sender, TRKBitmap* OutBitmap, std::int32_t idx, bool& Handled)>;
using TViewChangeEvent = std::function<void(TObject* Sender, std::int32_t Change)>;
using TRKImageSelectEvent = std::function<void(TObject* Sender, std::int32_t idx)>;

// One caption of an image. Setting the caption of one that belongs to a multi-image view
// grows the view's gaps to make room for it.
class TRKMText : public TObject {
 public:
  TRKMText(TComponent* Owner, TRKMTextPos Position);

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& Value);

  TFont Font;
  TColor Background;
  TComponent* const Owner;
  const TRKMTextPos Position;

 private:
  AnsiString caption_;
};

// One image of the view. Uid names the record for as long as it lives; it is never
// reused, so a late answer for a deleted image finds no record.
struct TRKImageInfo {
  TRKImageInfo(TRastekMView* View, std::uint64_t Uid);
  ~TRKImageInfo();

  const std::uint64_t Uid;
  TRKVirtualImageInfo* Image = nullptr;
  TRKVirtualImageInfo* CacheImage = nullptr;
  std::int32_t X = 0, Y = 0, Row = 0, Col = 0;
  TColor Background;
  AnsiString FileName;  // empty: none
  std::int32_t ID = -1;
  std::int32_t DelayTime = 0;
  TRKMText TopText, BottomText, InfoText;
  // A background load found the file unreadable; the interface thread turns this into the
  // wrong-image picture the next time the picture is needed.
  bool LoadFailed = false;
};
using PRKImageInfo = TRKImageInfo*;

class TRastekMView : public TRKMultiView {
 public:
  explicit TRastekMView(TComponent* Owner);
  ~TRastekMView() override;

  // ---- The list. Interface thread only. ----
  void InsertImage(std::int32_t Index);
  void InsertImageEx(std::int32_t Index) override;
  std::int32_t AppendImage();
  bool DeleteImage(std::int32_t Index) override;
  bool DeleteImageNU(std::int32_t Index);
  void MoveImage(std::int32_t Index, std::int32_t NewIndex);
  void Clear();
  std::int32_t GetImageCount() const override { return static_cast<std::int32_t>(images_.size()); }
  // 0 none, 1 insert, 2 delete, 3 move: what the observer being called was called for.
  std::int32_t GetLastOp() const override { return LastOp; }
  std::int32_t GetLastOpIdx() const override { return LastOpIdx; }
  std::int32_t GetLastOpTarget() const override { return LastOpTarget; }

  // ---- Pictures. ----
  void SetRKBitmapEx(std::int32_t Index, TRKBaseBitmap* Bitmap) override;
  void SetRKBitmap(std::int32_t Index, TRKBaseBitmap* Bitmap);
  void SetImageEx(std::int32_t Index, TBitmap* Bitmap);
  void SetImage(std::int32_t Index, TBitmap* Bitmap);
  void SetImageRect(std::int32_t Index, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                    std::int32_t Y2);
  bool SetImageFromFile(std::int32_t Index, const AnsiString& FileName);
  bool SetImageFromStream(std::int32_t Index, TStream& Stream);
  TBitmap* GetBitmap(std::int32_t Index);
  void ReleaseBitmap(std::int32_t Index);
  void CopyToRKBitmap(std::int32_t Index, TRKBitmap* Bitmap) override;
  void PrepareSpaceFor(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t Count) override;
  bool HasPicture(std::int32_t Index) const override;

  // ---- Per-image attributes. Getters answer 0, -1, nil or "" out of range. ----
  std::int32_t GetImageWidth(std::int32_t Index);
  std::int32_t GetImageHeight(std::int32_t Index);
  std::int32_t GetImageBitCount(std::int32_t Index);
  std::int32_t GetImageOriginalWidth(std::int32_t Index);
  std::int32_t GetImageOriginalHeight(std::int32_t Index);
  void SetImageOriginalWidth(std::int32_t Index, std::int32_t Value);
  void SetImageOriginalHeight(std::int32_t Index, std::int32_t Value);
  std::int32_t GetImageX(std::int32_t Index) const;
  std::int32_t GetImageY(std::int32_t Index) const;
  std::int32_t GetImageRow(std::int32_t Index) const;
  std::int32_t GetImageCol(std::int32_t Index) const;
  void SetImageFileName(std::int32_t Index, const AnsiString& Name);
  AnsiString GetImageFileName(std::int32_t Index) const;
  void SetImageID(std::int32_t Index, std::int32_t Value);
  std::int32_t GetImageID(std::int32_t Index) const;
  void SetImageBackground(std::int32_t Index, TColor Color) override;
  TColor GetImageBackground(std::int32_t Index) const;
  void SetImageDelayTime(std::int32_t Index, std::int32_t Value) override;
  std::int32_t GetImageDelayTime(std::int32_t Index) const override;
  TRKMText* GetImageTopText(std::int32_t Index) const;
  TRKMText* GetImageBottomText(std::int32_t Index) const;
  TRKMText* GetImageInfoText(std::int32_t Index) const;
  // The parameter record of the image in the own multi-image I/O component; nil out of
  // range. A loader writes it when the picture arrives: read it while no load of the image
  // runs.
  TIOParamsVals* GetImageParams(std::int32_t Index) const;
  // The own multi-image I/O component, attached to the view; it lives as long as the view.
  TRastekMIO* GetRastekMIO() const { return ownMIO_; }

  void ClearImageCache(std::int32_t Index);
  void ClearCache();
  void SetImageCacheSize(std::int32_t Value);
  void SetEnableImageCaching(bool Value);
  void SetEnableResamplingOnMinor(bool Value);

  // ---- TRKView. ----
  void SetBackGround(TColor Color) override;
  TBitmap* GetFBitmap() override;
  TRKBitmap* GetAlphaChannel() override { return nullptr; }
  bool GetHasAlphaChannel() override { return false; }
  void RemoveAlphaChannel(bool) override {}
  void LockPaint() override;
  std::int32_t UnLockPaint() override;
  std::int32_t NPUnLockPaint() override;
  void CallBitmapChangeEvents() override;

  // ---- Loading. ----
  bool ObtainImageNow(std::int32_t Index);
  bool ObtainImageThreaded(std::int32_t Index);
  // Empties the queue, tells the running loaders to abort and waits up to one second for
  // them; what finishes later is freed by the dispatch thread and stores nothing.
  virtual void ClearThreadsAndRequests();
  virtual void DoWrongImage(TRKBitmap* Bitmap, std::int32_t Index);
  // Queued requests plus loaders not yet freed.
  std::int32_t GetPendingLoadCount() const;

  // ---- Layout and painting. ----
  void Update() override;
  void UpdateCoords();
  virtual void PaintTo(TCanvas* Canvas);
  void DrawImage(TCanvas* Canvas, PRKImageInfo Info, bool IsSelected, std::int32_t Index);
  bool IsVisible(std::int32_t Index) const;
  std::int32_t GetImageVisibility(std::int32_t Index) const;
  void UpdateImage(std::int32_t Index);
  std::int32_t GetMaximumViewX() const;
  std::int32_t GetMaximumViewY() const;
  void ViewChange(std::int32_t Change);
  bool PaletteChanged();

  // ---- Properties with setters. ----
  void SetThumbWidth(std::int32_t Value);
  void SetThumbHeight(std::int32_t Value);
  void SetHorizBorder(std::int32_t Value);
  void SetVertBorder(std::int32_t Value);
  void SetBottomGap(std::int32_t Value);
  void SetUpperGap(std::int32_t Value);
  void SetGridWidth(std::int32_t Value);
  void SetSelectionWidth(std::int32_t Value);
  void SetSelectionColor(TColor Value);
  void SetVisibleSelection(bool Value);
  void SetRemoveCorrupted(bool Value);
  void SetDrawImageBackground(bool Value);
  void SetStyle(TRKMStyle Value);
  void SetSelectionStyle(TRKSStyle Value);
  void SetEnableMultiSelect(bool Value);
  void SetThumbnailsBorderWidth(std::int32_t Value);
  void SetThumbnailsBorderColor(TColor Value);
  void SetWallPaperStyle(TRKWallPaperStyle Value);
  void SetWallPaper(TBitmap* Graphic);

  std::int32_t ThumbWidth = 100, ThumbHeight = 100;
  std::int32_t HorizBorder = 4, VertBorder = 4;
  std::int32_t BottomGap = 0, UpperGap = 0;
  std::int32_t GridWidth = 0;
  std::int32_t ViewX = 0, ViewY = 0;
  double HorizScale = 1.0, VertScale = 1.0;
  std::int32_t ExtentWidth = 0, ExtentHeight = 0;
  TScrollStyle ScrollBars = ssBoth;
  bool ScrollBarsAlwaysVisible = false;
  TRKStoreType StoreType = rktNormal;
  TRKMDisplayMode DisplayMode = mdGrid;
  bool RemoveCorrupted = false;
  bool DrawImageBackground = false;
  TResampleFilter ZoomFilter = rfFastLinear;
  TRKMStyle Style = rkmsACD;
  TRKSStyle SelectionStyle = rkssAround;
  TColor ThumbnailsBackground = clBtnFace;
  std::int32_t ThumbnailsBorderWidth = 0;
  TColor ThumbnailsBorderColor = clBtnFace;
  bool EnableResamplingOnMinor = true;
  bool EnableImageCaching = true;
  // The loaders take it, with the thumbnail settings, at every request.
  std::int32_t ThreadPoolSize = 5;
  TPicture WallPaper;
  TRKWallPaperStyle WallPaperStyle = rkwoNormal;
  bool VisibleSelection = true;
  std::int32_t SelectionWidth = 3;
  TColor SelectionColor = clRed;
  bool EnableMultiSelect = false;
  std::int32_t ImageCacheSize = 10;
  std::int32_t PaintLock = 0;
  TFont Font;
  std::int32_t LastOp = 0;
  std::int32_t LastOpIdx = 0;
  std::int32_t LastOpTarget = 0;

  TViewChangeEvent OnViewChange;
  TRKMProgressEvent OnDrawProgress;
  TRKWrongImageEvent OnWrongImage;
  TRKImageIDRequestEvent OnImageIDRequest;
  TRKImageDrawEvent OnImageDraw;
  TRKImageDrawEvent OnBeforeImageDraw;
  TRKProgressEvent OnIOProgress;

  // ---- Selection, hit tests, keyboard, mouse and scrolling (RastekMViewSelect.cpp,
  // RastekMViewInput.cpp). ----
  std::int32_t SelectedImage() const override { return selectedImage_; }
  // Ignored while playing. Unless a batch runs, repaints and fires OnImageSelect, also
  // when Index is out of range and nothing changed.
  void SetSelectedItem(std::int32_t Index) override;
  // The selection core, without repainting; ignored while playing and out of range.
  void SetSelectedItemNU(std::int32_t Index);
  void Deselect();
  void DeselectNU();
  void UnSelectImage(std::int32_t Index);
  // Between the two, every selection only appends to the multi-selection.
  void BeginSelectImages();
  void EndSelectImages();
  void SelectAll();
  // Whether Index is in the multi-selection (a single selection without multi-select is not).
  bool IsSelected(std::int32_t Index) const;
  const std::vector<std::int32_t>& MultiSelection() const { return multiSelection_; }
  // The N-th entry, -1 out of range.
  std::int32_t GetMultiSelectedImages(std::int32_t N) const;
  std::int32_t GetMultiSelectedImagesCount() const { return static_cast<std::int32_t>(multiSelection_.size()); }
  void MultiSelectSortList();
  void AddToMultiSelection(std::int32_t Index);
  void DeleteSelectedImages();
  void SelectAtPos(std::int32_t X, std::int32_t Y, TShiftState Shift);
  void SelectSeek(TRKSeek Seek);
  void CenterSelected();
  // The image whose cell holds the client point; -1 (or a negative index) for none.
  std::int32_t ImageAtPos(std::int32_t X, std::int32_t Y) const;
  // Col + Row x columns, without a range check.
  std::int32_t ImageAtGridPos(std::int32_t Row, std::int32_t Col) const;
  std::int32_t InsertingPoint(std::int32_t X, std::int32_t Y) const;
  // Columns per row of the grid; 0 or below puts every image in one row.
  std::int32_t ColumnsPerRow() const;
  // The origin, limited to 0 .. the maximum; they repaint and move the bars' positions.
  void SetViewX(std::int32_t Value);
  void SetViewY(std::int32_t Value);
  void SetViewXY(std::int32_t X, std::int32_t Y);
  void GetMaxViewXY(std::int32_t& X, std::int32_t& Y) const;
  void SetScrollBars(TScrollStyle Value);
  void SetScrollBarsAlwaysVisible(bool Value);
  bool GetScrollBarsAlwaysVisible() const { return ScrollBarsAlwaysVisible; }
  void SetMouseInteract(TRKMMouseInteract Value) { MouseInteract = Value; }
  void SetKeyInteract(TRKMKeyInteract Value) { KeyInteract = Value; }

  bool MultiSelecting = false;
  TRKMultiSelectionOptions MultiSelectionOptions = 0;
  TRKMMouseInteract MouseInteract = mmiSelect;
  TRKMKeyInteract KeyInteract = mkiMoveSelected;
  TRKScrollBarParams VScrollBarParams;
  TRKScrollBarParams HScrollBarParams;
  TRKImageSelectEvent OnImageSelect;

  // ---- Playing and transitions (RastekMViewPlay.cpp). ----
  // Starting saves the display mode and the selection and clears the selection; stopping,
  // by this call or at the end of a play without loop, restores both.
  void SetPlaying(bool Value);
  // Shows the current frame and arms the timer for the next one.
  void PlayFrame();
  // While playing, only recorded for when playing stops.
  void SetDisplayMode(TRKMDisplayMode Value);
  // With a transition effect chosen, animates the change from the frame shown now.
  void SetVisibleFrame(std::int32_t Index);
  bool GetTransitionRunning() const;
  void CenterFrame();
  TRKTransitionEffects& TransitionEffects() const { return *transitions_; }
  // Runs only between two play steps; its interval is the delay of the frame shown.
  TTimer* PlayTimer() const { return playTimer_; }

  bool Playing = false;
  bool PlayLoop = true;
  std::int32_t VisibleFrame = 0;
  TRKTransitionType TransitionEffect = rkttNone;
  std::int32_t TransitionDuration = 1000;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) override;
  bool DoKeyDown(WORD& Key, TShiftState Shift) override;
  void FocusChanged(bool Focused) override;

 private:
  class Loading;
  friend class Loading;
  friend struct TRKImageInfo;

  PRKImageInfo Record(std::int32_t Index) const;
  // Raises the framework's list-index error for an index outside the list.
  PRKImageInfo RecordChecked(std::int32_t Index) const;
  std::int32_t IndexOf(const TRKImageInfo* Info) const;
  // Null when the image has been deleted; gThreadCS held.
  PRKImageInfo FindUid(std::uint64_t Uid) const;
  // Copies what the loaders need of the view's settings to where they read it.
  void PublishThumbSettings();
  TRKThumbSettings ThumbSettings() const;
  void InsertRecord(std::int32_t Index, bool Select);
  void DropPicture(PRKImageInfo Info);
  void DropCacheImage(PRKImageInfo Info);
  // Stores Bitmap, reduced to a thumbnail where the store type asks for it, with the given
  // original size; gThreadCS held. The copy into the store looks at Stopped after each band
  // of rows: a stop leaves the image without a picture, not failed, and gives false.
  bool StorePicture(PRKImageInfo Info, TRKBaseBitmap* Bitmap, std::int32_t OriginalWidth,
                    std::int32_t OriginalHeight, const std::function<bool()>& Stopped);
  // The handed-out bitmap of the selected image goes back with its content copied in.
  void GiveBackBitmap();
  // Copies a load's parameters into the image's record in the own multi-image I/O
  // component, whose page and frame indexes stay the image's position; gThreadCS held.
  // False while a list change is being announced and the records may not be in step with
  // the images yet.
  bool TakeParams(PRKImageInfo Info, const TIOParamsVals& Params);
  // Announces a list change to the observers; the records are out of step meanwhile.
  void AnnounceListChange(std::int32_t Op, std::int32_t Index, std::int32_t Target);
  void NewStores();
  // Loads one picture on the interface thread through the own I/O component and stores it.
  bool LoadNow(std::int32_t Index, TStream* Stream, const AnsiString& FileName);
  void MakeWrongPictureForFailedLoad(std::int32_t Index);
  // Whether a background load found the image's file unreadable; takes gThreadCS.
  bool LoadFailedAt(std::int32_t Index) const;
  // The part of the view in which cells count as visible, as seen by the other threads.
  void PublishVisibleArea();
  // The display store keeps the copies of every cell on screen mapped besides its usual
  // few, so that a repaint finds them mapped. Under gThreadCS.
  void SetDisplayMappedLimit();
  bool IsVisibleRecord(const TRKImageInfo& Info) const;
  void SetUpScrollBar(int Bar, std::int32_t Client, std::int32_t MaxView, std::int32_t View, double& Scale);
  // Paints the cells that reach into Area (client coordinates) and the background around
  // them; all of the view when Area is null or a cell may draw outside its rings.
  void PaintArea(TCanvas* Canvas, const TRect* Area);
  // Whether the image's cell is drawn as selected.
  bool ShowsSelected(std::int32_t Index) const;
  // The cell with the rings its border and selection frame may draw around it, in client
  // coordinates.
  TRect CellBounds(const TRKImageInfo& Info, bool Selected) const;
  // Whether no cell draws outside its CellBounds, captions aside.
  bool CellsKeepToTheirRings();
  // With a wallpaper, the whole client area; otherwise Area in the background colour.
  void DrawBackground(TCanvas* Canvas, const TRect& Area);
  // Input and playing.
  // False for cells and borders that take no room, in which no point lies.
  bool CellsHaveSize() const;
  void InstallScrollHandlers();
  void ScrollMessage(int Bar, TMessage& Message);
  void SetBarPosition(int Bar);
  void CreatePlayback();
  void RestoreAfterPlaying();
  void StopPlaying() { SetPlaying(false); }
  // The content dragged with the mouse follows it.
  void DragContent(std::int32_t X, std::int32_t Y);

  std::vector<std::unique_ptr<TRKImageInfo>> images_;
  std::unordered_map<std::uint64_t, TRKImageInfo*> byUid_;
  std::uint64_t nextUid_ = 1;
  std::unique_ptr<TRKVirtualDIBList> store_;
  std::unique_ptr<TRKVirtualDIBList> displayStore_;
  HDRAWDIB drawDib_;
  TRastekIO* ownIO_;
  TRastekMIO* ownMIO_ = nullptr;
  // List changes being announced (guarded by gThreadCS).
  std::int32_t listChanging_ = 0;
  std::int32_t selectedImage_ = -1;
  std::vector<std::int32_t> multiSelection_;
  TBitmap* handedOut_ = nullptr;
  bool updating_ = false;
  bool destroying_ = false;
  // The control's extent and scroll origin as last published by the interface thread;
  // guarded by gThreadCS.
  struct VisibleArea {
    std::int32_t ViewX = 0, ViewY = 0, Width = 0, Height = 0, CellWidth = 0, CellHeight = 0;
  } visibleArea_;
  std::unique_ptr<Loading> loading_;
  // Selection and mouse state.
  bool keepOnToggle_ = false;
  bool batch_ = false;
  std::int32_t downX_ = 0, downY_ = 0, downViewX_ = 0, downViewY_ = 0;
  std::int32_t downImage_ = -1, imageUnderMouse_ = -1;
  bool dragSelected_ = false;
  // Playing state.
  TTimer* playTimer_ = nullptr;
  std::unique_ptr<TRKTransitionEffects> transitions_;
  bool playBusy_ = false;
  TRKMDisplayMode savedDisplayMode_ = mdGrid;
  std::int32_t savedSelection_ = 0;
};
