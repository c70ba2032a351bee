#pragma once
// The single-image view: one raster shown at any zoom, scrolled by its bars, the wheel or
// code. Three kinds of coordinates meet here: client pixels of the control; zoomed pixels
// of the whole image drawn at the zoom, 0 at its top-left; bitmap pixels, rows from the
// top. The view origin (ViewX, ViewY) is the zoomed pixel shown at the painted area's
// left and top edge, and always the first zoomed pixel of a bitmap pixel, so that the
// lookup tables stay valid for any origin.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "imaging/model/support/ViewParams.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "imaging/processing/transitions/TransitionRenderers.h"
#include "imaging/views/base/RKView.h"
#include "imaging/views/single/AnimPoly.h"
#include "imaging/views/single/CoordTables.h"
#include "imaging/views/single/ViewBackground.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/Streams.h"

class TRKTransitionEffects;
class TRKLayer;
class TRastekIO;
class TRastekProc;
class TTimer;

// Change: 0 after a scroll, 1 after a zoom.
using TViewChangeEvent = std::function<void(TObject* Sender, std::int32_t Change)>;
// The handler may change the zoom about to be applied.
using TRKZoomEvent = std::function<void(TObject* Sender, double& NewZoom)>;

// Whether the coordinates handed to the selection operations are client or bitmap pixels.
enum TRKSelectionBase : std::uint8_t { rksbClientArea, rksbBitmap };
// A new selection replaces the old one or is added to it.
enum TRKSelOp : std::uint8_t { rkspReplace, rkspAdd };
enum TRKMagicWandMode : std::uint8_t { rkwInclusive, rkwExclusive, rkwGlobal };
// The selection's options, combined as bits.
enum TRKSelectionOption : std::uint8_t {
  rksoAnimated = 1,     // the outline marches
  rksoSizeable = 2,     // rectangles show grips and can be resized
  rksoMoveable = 4,     // the selection can be dragged
  rksoFilled = 8,       // the selected area is drawn inverted
  rksoCutBorders = 16,  // a moved selection is cut at the image edges instead of stopped
  rksoMarkOuter = 32,   // the area outside is lightened
  rksoCanScroll = 64    // the view scrolls while a selection is dragged
};
using TRKSelectionOptions = std::uint8_t;
// The box of a rectangle selection when a drag began, inclusive corners.
struct TRKSelectionDragStart {
  std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// The gestures the mouse may make, combined as bits.
enum TRKMouseInteractItems : std::uint8_t {
  miZoom = 1,               // left click zooms in, right click out
  miScroll = 2,             // left drag scrolls
  miSelect = 4,             // rectangles: drawn, resized by their grips, moved
  miSelectPolygon = 8,      // vertices clicked, closed by a double click
  miSelectCircle = 0x10,    // ellipses dragged from their centre
  miSelectZoom = 0x20,      // a dragged rectangle is zoomed into
  miSelectMagicWand = 0x40,
  miSelectLasso = 0x80      // a free polygon while the button is held
};
using TRKMouseInteract = std::uint8_t;
// Grip is -1 (none) or 0..7 as SelectResizeEx numbers them.
using TRKMouseInResizingGripEvent = std::function<void(TObject* Sender, std::int32_t Grip)>;
// The view's own cursors, loaded once for every view.
constexpr TCursor crRKZoomOut = 1778;
constexpr TCursor crRKZoomIn = 1779;
constexpr TCursor crRKCross = 1780;
constexpr TCursor crRKEraser = 1781;
constexpr TCursor crRKHand = 1782;       // while a scroll drag runs
constexpr TCursor crRKPen = 1783;
constexpr TCursor crRKCross1 = 1784;
constexpr TCursor crRKCross3 = 1785;     // the resting cursor
constexpr TCursor crRKMoveNWSE = 1786;   // grips 0 and 2
constexpr TCursor crRKMoveNS = 1787;     // grips 6 and 7
constexpr TCursor crRKMoveNESW = 1788;   // grips 1 and 3
constexpr TCursor crRKMoveWE = 1789;     // grips 4 and 5
constexpr TCursor crRKMove = 1790;       // over a selection that can be moved
constexpr TCursor crRKCross3Plus = 1791;
constexpr TCursor crRKCross3Minus = 1792;
constexpr TCursor crRKCross2 = 1793;
constexpr TCursor crRKCross2Plus = 1794;
constexpr TCursor crRKCross2Minus = 1795;
// Draws the view's cursors and hands them to the screen; once per process.
void LoadRastekViewCursors();

class TRastekView : public TRKView {
 public:
  explicit TRastekView(TComponent* Owner);
  ~TRastekView() override;

  // The base view's operations.
  void SetBackGround(TColor Color) override;
  TBitmap* GetFBitmap() override;
  TRKBitmap* GetRKBitmap() override { return raster_.get(); }
  TRKBitmap* GetAlphaChannel() override;
  bool GetHasAlphaChannel() override;
  void RemoveAlphaChannel(bool Merge) override;
  void LockPaint() override { ++PaintLock; }
  std::int32_t UnLockPaint() override;
  std::int32_t NPUnLockPaint() override;
  void ImageChange() override;
  // Lays out (zoom, limits, bars, tables) and repaints.
  void Update() override;
  void UpdateNoPaint();
  // Marks the client rectangle to be drawn anew without erasing it first.
  void UpdateRect(const TRect& Rect);

  // The image.
  void Clear();
  void Blank();
  bool GetIsEmpty();
  bool LegacyBitmap() const { return legacyBitmap_; }
  virtual void SetLegacyBitmap(bool Value);
  // Another view (its image, background and resolution), a framework bitmap (converted to
  // 24 bits unless 1 or 24), or null (Clear); anything else is ignored.
  virtual void Assign(TObject* Source);

  // Layout.
  virtual bool HasParentWindow() const;
  // 50 x 50 without a parent window.
  virtual std::int32_t GetClientWidth() const;
  virtual std::int32_t GetClientHeight() const;
  virtual void UpdateLimits();
  virtual void CalcPaintCoef();
  virtual void CreateCoordConvLUT();

  // Zoom, in per cent.
  void SetZoom(double Value);
  // The filter that draws the image at zooms other than 100 %. With DelayZoomFilter, the
  // first ZoomFilterDelayTicks steps of the outline timer after a zoom or a scroll draw
  // without it, and the filtered picture follows; a mouse gesture other than a scroll drag
  // draws without it from mouse-down to mouse-up.
  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  void SetZoomFilter(TResampleFilter Value);
  bool DelayZoomFilter = false;
  std::int32_t ZoomFilterDelayTicks = 4;
  // Steps of the outline timer after a zoom or a scroll without the selection's outline
  // (with DelayOutline).
  std::int32_t OutlineDelayTicks = 2;
  bool DelayOutline = true;
  std::int32_t FilterCountdown() const { return filterCountdown_; }
  std::int32_t OutlineCountdown() const { return outlineCountdown_; }
  virtual void SetZoomNoUpdate(double Value);
  void ZoomAt(std::int32_t X, std::int32_t Y, double Value);
  void Fit();
  void FitToWidth();
  void FitToHeight();
  double GetFitValue();
  double GetOptimalZoom(std::int32_t Width, std::int32_t Height, std::int32_t AvailWidth, std::int32_t AvailHeight,
                        bool Stretch, bool Shrink);
  std::int32_t GetIdealZoom();
  std::int32_t GetIdealComponentWidth();
  std::int32_t GetIdealComponentHeight();
  void CalcEdges(std::int32_t& EdgeX, std::int32_t& EdgeY);
  bool Center() const { return center_; }
  void SetCenter(bool Value);

  // The view origin, in zoomed pixels.
  void SetViewXY(std::int32_t X, std::int32_t Y);
  void SetViewX(std::int32_t X);
  void SetViewY(std::int32_t Y);
  void GetMaxViewXY(std::int32_t& MaxX, std::int32_t& MaxY);
  std::int32_t QuantizeViewX(std::int32_t X);
  std::int32_t QuantizeViewY(std::int32_t Y);
  void CenterImage();

  // Scroll bars.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  virtual void SetScrollBars(TScrollStyle Value);
  bool GetScrollBarsAlwaysVisible() const { return scrollBarsAlwaysVisible_; }
  void SetScrollBarsAlwaysVisible(bool Value);
  bool RequiresScrollBars();
  void HideHorizScrollBar();
  void HideVertScrollBar();

  // Client and bitmap coordinates; results outside the image are not clamped.
  std::int32_t XScr2Bmp(std::int32_t X);
  std::int32_t YScr2Bmp(std::int32_t Y);
  std::int32_t XBmp2Scr(std::int32_t X);
  std::int32_t YBmp2Scr(std::int32_t Y);

  virtual void ViewChange(std::int32_t Change);

  // Painting: the image and its background are rendered into a back buffer of the client
  // size, which is copied to the control; the selection outline is drawn over the control.
  void PaintRect(const TRect& Rect);
  // Renders the background, the image, the selection fill and the grid into a pf24bit or
  // pf32bit bitmap of the client size; only inside UpdRect (Right and Bottom included) when given.
  // RowTable, when given, holds the bitmap's row starts (rebuilt when it does not match).
  virtual void PaintToEx(TBitmap* Bitmap, TRenderRowPointers* RowTable, const TRect* UpdRect);
  TRKBackgroundStyle BackgroundStyle() const { return background_.Style; }
  void SetBackgroundStyle(TRKBackgroundStyle Value);
  std::int32_t ChessboardSize() const { return background_.ChessboardSize; }
  TRKFillPattern ChessboardPattern() const { return background_.ChessboardPattern; }
  // Stores both as given; a size of 0 or below paints squares of 1. No repaint.
  void SetChessboardStyle(std::int32_t Size, TRKFillPattern Pattern);
  TColor GradientEndColor() const { return background_.GradientEndColor; }
  void SetGradientEndColor(TColor Value);
  // A grid on the pixel edges at zooms of 400 % and above.
  bool DisplayGrid() const { return displayGrid_; }
  void SetDisplayGrid(bool Value);
  bool EnableAlphaChannel() const { return enableAlphaChannel_; }
  void SetEnableAlphaChannel(bool Value);
  TNotifyEvent OnPaint;
  // Draws the visible part of the image onto the canvas at (0, 0), ExtentX x ExtentY.
  void DrawTo(TCanvas* Canvas);
  // Makes Dest 24-bit; an image with an alpha channel is blended through it onto Dest's
  // pixels at (XDst, YDst).
  void CopyToBitmapWithAlpha(TBitmap* Dest, std::int32_t XDst, std::int32_t YDst);

  // Transitions from the picture shown at PrepareTransition to the one shown at
  // RunTransition; the view's painting is locked while one runs.
  bool GetTransitionRunning() const;
  void PrepareTransition();
  void RunTransition(TRKTransitionType Effect, std::int32_t Duration);

  // The selection as the processing component reads and stores it.
  TPoint* GetPolySelArray() { return selPoly_.Points.data(); }
  std::int32_t GetPolySelCount() const { return static_cast<std::int32_t>(selPoly_.Points.size()); }
  // (0, 0) outside the points.
  TPoint GetPolySel(std::int32_t Index) const;
  void SaveSelectionToStream(TStream& Stream);
  // False, with the view unchanged, for a stream of another image size or one that is
  // short or names impossible sizes or counts.
  bool LoadSelectionFromStream(TStream& Stream);
  void SaveSelection();
  bool RestoreSelection();

  // Selecting. Coordinates are client pixels or, with SelectionBase rksbBitmap, bitmap
  // pixels.
  virtual void Select(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TRKSelOp Op);
  // The rectangle outline alone, the mask untouched; Square makes it as tall as wide.
  void SelectEx(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TRKSelOp Op, bool Square);
  void SelectEllipse(std::int32_t CX, std::int32_t CY, std::int32_t Width, std::int32_t Height, TRKSelOp Op);
  void SelectMagicWand(std::int32_t X, std::int32_t Y, TRKSelOp Op);
  // A point of a free polygon or lasso; from the third point on the mask follows it.
  virtual void AddSelPoint(std::int32_t X, std::int32_t Y);
  void AddSelPointEx(std::int32_t X, std::int32_t Y);
  void AddSelBreak();
  // Fills the outline's polygons into the mask; an empty result ends the selection.
  virtual void EndSelect();
  void DeSelect();
  void InvertSelection();
  bool IsPointInsideSelection(std::int32_t X, std::int32_t Y);
  // The selection's box, corners included: the outline's while a gesture edits it, the
  // mask's otherwise (X1 the largest int32 when the mask is empty).
  std::int32_t GetSelX1();
  std::int32_t GetSelY1();
  std::int32_t GetSelX2();
  std::int32_t GetSelY2();
  void ShowSelectionEx(bool Redraw);
  void HideSelectionEx(bool Repaint);
  bool GetVisibleSelection() const { return selPoly_.Visible; }
  void SetVisibleSelection(bool Value);
  TRKSelectionOptions SelectionOptions() const { return selectionOptions_; }
  void SetSelectionOptions(TRKSelectionOptions Value);
  void SetSelColor1(TColor Value);
  void SetSelColor2(TColor Value);
  void SetSelectionGripStyle(TColor PenColor, TColor BrushColor, TBrushStyle BrushStyle, std::int32_t Size,
                             bool Extended);
  // Grips of a rectangle selection: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
  // corner; 4 left, 5 right, 6 top, 7 bottom side. X and Y are client pixels. Returns the
  // grip that follows the pointer next (it flips when dragged across the opposite side).
  std::int32_t SelectResizeEx(std::int32_t Grip, std::int32_t X, std::int32_t Y, bool Constrain);
  // Moves the selection by DX, DY bitmap pixels, cut by the image edges; DX and DY return
  // the move made.
  std::int32_t SelectMoveEx(std::int32_t Grip, std::int32_t& DX, std::int32_t& DY);
  void MoveSelection(std::int32_t DX, std::int32_t DY);
  // The selected pixels: copied into a bitmap of the mask's box, given an alpha value (all
  // pixels without a selection) or a colour; polygon areas copied in and out.
  void CopySelectionToBitmap(TBitmap* Dest);
  void CopySelectionToRKBitmap(TRKBitmap* Dest);
  // Dest a single-image view, a framework bitmap or an image control: it receives the
  // selected pixels, or the whole image without a selection.
  void AssignSelTo(TObject* Dest);
  void SetSelectedAreaAlpha(std::int32_t Alpha);
  void SetSelectedPixelsColor(TRGB Color);
  void SetAlphaRangePixelsColor(std::int32_t Min, std::int32_t Max, TRGB Color);
  void CopyFromPolygon(TBitmap* Source, const TPoint* Polygon, std::int32_t Count, const TPoint& Position);
  void CopyToPolygon(TBitmap* Dest, const TPoint* Polygon, std::int32_t Count, const TPoint& Position);
  // Draws every visible outline (and the grips) on the control; from the timer the
  // animated ones march a step first.
  void AniPolyFunc(TObject* Sender, bool Forced);
  // Outlines of the view's own beside the selection's, drawn and marched with it. The view
  // owns them; the selection's outline is the first of the list.
  TRKAnimPoly* AnimPolygonNew(TColor Color1, TColor Color2, bool Animated, bool Sizeable);
  void AnimPolygonDel(TRKAnimPoly* Poly);
  void AnimPolygonClear(TRKAnimPoly* Poly);
  void AnimPolygonAddPt(TRKAnimPoly* Poly, std::int32_t X, std::int32_t Y);
  void AnimPolygonAddPtEx(TRKAnimPoly* Poly, std::int32_t X, std::int32_t Y);
  void AnimPolygonAddBreak(TRKAnimPoly* Poly);
  void AnimPolygonRemoveLast(TRKAnimPoly* Poly);
  void AnimPolygonRemoveLastPoint(TRKAnimPoly* Poly);
  void AnimPolygonMove(TRKAnimPoly* Poly, std::int32_t DX, std::int32_t DY, std::int32_t Width, std::int32_t Height,
                       bool Cut);
  std::size_t AnimPolygonCount() const { return polygons_.size(); }
  TRKAnimPoly* AnimPolygon(std::size_t Index) const { return polygons_[Index]; }
  TRKAnimPoly* SelectionPolygon() { return &selPoly_; }
  TTimer* AnimationTimer() const { return animationTimer_; }
  // The selection's events, each fired (with the view as sender) only when assigned: a
  // change is about to begin, is under way, or has ended.
  TNotifyEvent OnBeforeSelectionChange;
  TNotifyEvent OnSelectionChanging;
  TNotifyEvent OnSelectionChange;
  void DoBeforeSelectionChange();
  void DoSelectionChanging();
  void DoSelectionChange();

  // Mouse and keyboard.
  TRKMouseInteract GetMouseInteract() const { return mouseInteract_; }
  virtual void SetMouseInteract(TRKMouseInteract Value);
  // Hit tests at client (X, Y): the grip of a rectangle selection (0..7) or -1; 0 over a
  // selection that can be moved, else -1.
  std::int32_t GetResizingGrip(std::int32_t X, std::int32_t Y, TShiftState Shift);
  std::int32_t GetMovingGrip(std::int32_t X, std::int32_t Y, TShiftState Shift);
  // One step of the scrolling while a drag is beyond the painted area: true when the view
  // moved. While the pointer stays beyond it, the auto-scroll timer repeats the step.
  bool MouseMoveScroll();
  virtual void SubMouseMoveScroll(std::int32_t DX, std::int32_t DY);
  TTimer* AutoScrollTimer() const { return autoScrollTimer_; }
  // Draws the rubber band of a polygon being clicked with an inverting pen; drawn twice it
  // is gone.
  void PolyDraw1();
  // The resting cursor; the temporary one is what the control shows now.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  void SetTempCursor(TCursor Value);
  TCursor TempCursor() const { return TCustomControl::Cursor(); }
  void SaveCursor(TCursor Value);
  void RestoreCursor();
  std::uint32_t GetDelayTimer() const;
  void SetDelayTimer(std::uint32_t Milliseconds);
  bool DoKeyDown(WORD& Key, TShiftState Shift) override;
  bool DoKeyUp(WORD& Key, TShiftState Shift) override;
  // Page keys, Home, End and the arrows: the view takes them (and runs its key-up step).
  bool WantSpecialKey(WORD Key, TShiftState Shift);
  // Zooms so that the selection fills the client area, and drops the selection.
  void ZoomSelection();
  bool ShiftAddsSelection = true;
  bool ForceAltKey = false;
  TNotifyEvent OnMouseInSel;
  TRKMouseInResizingGripEvent OnMouseInResizingGrip;

  // Layers: index 0 is the bottom one; the current layer's raster is the view's raster.
  std::int32_t GetLayersCount() const;
  // Raises EListError for an index outside the list.
  TRKLayer* GetLayer(std::int32_t Index) const;
  std::int32_t GetLayersCurrent() const { return layersCurrent_; }
  virtual void SetLayersCurrent(std::int32_t Index);
  std::int32_t LayersAdd();
  // Raises EListError for a place outside 0 .. the layer count.
  void LayersInsert(std::int32_t Index);
  void LayersRemove(std::int32_t Index);
  void LayersMove(std::int32_t CurIndex, std::int32_t NewIndex);
  // Brings every layer to the size of the largest, padding with Background, transparent.
  void LayersSync();
  // Index2 drawn over Index1 into one layer at the lower of the two indexes.
  void LayersMerge(std::int32_t Index1, std::int32_t Index2);

  // The view's own components, made on first use.
  TRastekIO* GetRastekIO();
  TRastekProc* GetRastekProc();
  virtual TRKProgressEvent GetOnProgress() const { return onProgress_; }
  virtual void SetOnProgress(TRKProgressEvent Handler);

  // Gesture state, kept by the mouse handling.
  bool PolygonInProgress = false;
  bool LassoInProgress = false;
  bool RectangleDrag = false;
  bool CircleDrag = false;
  std::int32_t ResizeGrip = -1;
  std::int32_t MoveGrip = -1;
  TRKSelectionDragStart SelectionDragStart;

  // Layout state, read by painting, the selection and the components.
  double Zoom = 100;
  std::int32_t ViewX = 0;
  std::int32_t ViewY = 0;
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  std::int32_t ExtentX = 0;
  std::int32_t ExtentY = 0;
  std::int32_t ZoomedWidth = 0;
  std::int32_t ZoomedHeight = 0;
  std::int32_t FirstCol = 0;
  std::int32_t FirstRow = 0;
  std::int32_t VisibleCols = 0;
  std::int32_t VisibleRows = 0;
  std::int32_t PaintWidth = 0;
  std::int32_t PaintHeight = 0;
  std::int32_t ImageWidth = 0;
  std::int32_t ImageHeight = 0;
  std::int32_t PaintLock = 0;
  double HScrollUnit = 1;
  double VScrollUnit = 1;
  double ScrollMaxMargin = 0.5;
  bool UpdateRepaints = true;
  bool AutoFit = false;
  bool AutoStretch = false;
  bool AutoShrink = false;
  TRKScrollBarParams HScrollBarParams;
  TRKScrollBarParams VScrollBarParams;
  TRKMouseWheelParams MouseWheelParams;

  TRKMask SelectionMask;
  bool HasSelection = false;
  TRKSelectionBase SelectionBase = rksbClientArea;
  TColor SelColor1 = clBlack;
  TColor SelColor2 = clWhite;
  TColor GripPenColor = clBlack;
  TColor GripBrushColor = clWhite;
  TBrushStyle GripBrushStyle = bsSolid;
  std::int32_t GripSize = 5;
  bool ExtendedGrips = true;
  std::int32_t AnimationPhase = 0;
  std::int32_t MagicWandTolerance = 15;
  bool MagicWandMaxFilter = false;
  TRKMagicWandMode MagicWandMode = rkwInclusive;

  TViewChangeEvent OnViewChange;
  TNotifyEvent OnImageChange;
  TRKZoomEvent OnZoomIn;
  TRKZoomEvent OnZoomOut;

 protected:
  void Paint() override;
  bool DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, std::int32_t X, std::int32_t Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FocusChanged(bool Focused) override;
  // An own component freed from outside is forgotten, and made again on its next use.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The visible windows into the tables: where the painted area starts, and how many
  // zoomed and bitmap pixels it spans.
  struct Windows {
    std::int32_t scrToBmp = 0;  // index of ScrToBmp at the origin
    std::int32_t scrLength = 0;
    std::int32_t bmpLength = 0;
  };
  struct TableKey {
    double zoom = -1;
    std::int32_t paintWidth = -1;
    std::int32_t paintHeight = -1;
    std::int32_t imageWidth = -1;
    std::int32_t imageHeight = -1;
  };

  void Layout();
  // After a zoom or a scroll: the unfiltered and the outline-free steps start.
  void StartDelays();
  // The filter the image is drawn with now.
  TResampleFilter PaintFilter() const;
  // One step of the two countdowns, after the outlines are drawn.
  void CountDown();
  // The back buffer must be rendered again, all of it.
  void MarkForRepaint();
  // What a frame draws, worked out once before its parts are rendered.
  struct FramePlan {
    std::vector<TRKLayer*> layers;  // the visible ones, bottom first; none when nothing is painted
    // The client-to-bitmap tables of the painted area. The renderer takes them by reference
    // as it could hand back tables it built; covering the area, they are only read, also
    // by several threads at once.
    TRenderLookup columns, rows;
    TResampleFilter filter = rfNone;
    bool background = true;
    // The lowest layer lets nothing of the background through where it lies.
    bool imageHidesBackground = false;
    // Every raster drawn can be read from several threads at once.
    bool threadSafe = false;
  };
  // Brings the layers to one size and lays the view out; false when nothing can be drawn.
  bool PlanFrame(const TBitmap& Bitmap, FramePlan& Plan);
  // UpdRect (Right and Bottom included) cut to the bitmap, or all of it.
  static TRect PaintArea(const TBitmap& Bitmap, const TRect* UpdRect);
  // The layers of the plan drawn over Area (Right and Bottom included).
  void RenderLayers(TBitmap& Bitmap, TRenderRowPointers& RowTable, FramePlan& Plan, const TRect& Area);
  void RenderBackground(TBitmap& Bitmap, const TRect* UpdRect, const FramePlan& Plan);
  // The area of the back buffer of a view without an image: its background alone.
  void PaintEmpty(const TRect& Area);
  void PaintSelection(TBitmap& Bitmap);
  void PaintGrid(TBitmap& Bitmap, const TRect& Area);
  void CopyToControl(const TDibSurface& Surface, const TRect& Rect);
  // The client-to-bitmap columns and rows of the painted area, as the renderer takes them.
  void VisibleLookups(TRenderLookup& Columns, TRenderLookup& Rows) const;
  // Converts a point given to a selection operation to bitmap pixels.
  void ToBitmap(std::int32_t& X, std::int32_t& Y);
  void StartSelection(TRKSelOp Op);
  void RepaintNow();
  // A gesture that edits the outline leaves the mask behind until it ends.
  void RebuildMaskAfterGesture();
  void RedrawAfterSelection();
  bool GestureEditsOutline() const;
  void DrawGrips(TCanvas& Canvas, const TRKAnimPoly& Poly);
  void DrawDashed(TCanvas& Canvas, const TRKAnimPoly& Poly);
  void UpdateAnimationTimer();
  void ApplyResizeConstraint(std::int32_t& Grip, std::int32_t& X, std::int32_t& Y);
  void ApplyAutoZoom();
  void PlaceFittedImage();
  void SetBars();
  void SetBar(int Bar, std::int32_t ClientSize, std::int32_t MaxView, std::int32_t View, double& Unit);
  bool ShowsBar(int Bar) const;
  void ScrollMessage(int Bar, TMessage& Message);
  std::int32_t ScrollTarget(int Bar, WORD Code, WORD Position);
  // The origin a line step reaches: when the step stays inside the first bitmap pixel (zoomed
  // wider than the step), the next pixel's first zoomed pixel.
  std::int32_t LineStepTarget(int Bar, std::int32_t From, std::int32_t Step);
  void SetViewAlong(int Bar, std::int32_t V);
  void FitAlong(int Bar);
  void RepaintAfterScroll();
  std::int32_t Quantize(const TRKAxisTables& Tables, const Windows& W, std::int32_t ZoomedSize, std::int32_t V);
  std::int32_t Scr2Bmp(const TRKAxisTables& Tables, const Windows& W, std::int32_t Offset, std::int32_t First,
                       std::int32_t V);
  std::int32_t Bmp2Scr(const TRKAxisTables& Tables, const Windows& W, std::int32_t Offset, std::int32_t View,
                       std::int32_t First, std::int32_t V);
  bool ZoomTooLarge(double Value) const;
  // Zoom and the exact factor every zoomed product is taken with.
  void StoreZoom(double Value);
  std::int32_t ZoomedSize(std::int32_t ImageSize) const;

  // Mouse gestures.
  struct Gesture {
    TPoint down;        // client, clamped to the painted area
    TPoint downOrigin;  // ViewX, ViewY at mouse-down
    TPoint last;
    TPoint rubberBand;
    std::int32_t polyCountAtDown = 0;
    bool buttonHeld = false;
    // The zoom filter at mouse-down, put back at mouse-up.
    std::optional<TResampleFilter> savedZoomFilter;
  };
  bool Captured() const;
  void ClampToPaintedArea(std::int32_t& X, std::int32_t& Y) const;
  void SnapToLastPoint(std::int32_t& X, std::int32_t& Y);
  bool AltHeld(TShiftState Shift) const { return (Shift & ssAlt) != 0 || ForceAltKey; }
  bool AddsSelection(TShiftState Shift) const { return (Shift & ssShift) != 0 && ShiftAddsSelection; }
  void BeginGesture(TShiftState Shift, std::int32_t X, std::int32_t Y);
  // A drag or a polygon edits the selection: the outline is drawn as it goes.
  bool EditingSelection() const {
    return PolygonInProgress || RectangleDrag || CircleDrag || ResizeGrip >= 0 || MoveGrip >= 0;
  }
  void DragGesture(TShiftState Shift, std::int32_t X0, std::int32_t Y0, std::int32_t X, std::int32_t Y);
  // Snaps (X, Y) to the polygon's last point when Alt asks for it.
  void HoverGesture(TShiftState Shift, std::int32_t& X, std::int32_t& Y);
  void EndGesture(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y, std::int32_t Xc,
                  std::int32_t Yc);
  void ClickZoom(TMouseButton Button, std::int32_t X, std::int32_t Y);
  void DragCircle(TShiftState Shift, std::int32_t X, std::int32_t Y);
  // The outline drawn during a drag is made the mask (added to it with Shift).
  void CommitOutline(TShiftState Shift);
  void CloseClickedPolygon(TShiftState Shift);
  void AutoScrollStep();
  Gesture gesture_;
  TRKMouseInteract mouseInteract_ = 0;
  TCursor cursor_ = crRKCross3;
  TCursor savedCursor_ = crRKCross3;
  TTimer* autoScrollTimer_ = nullptr;
  bool autoScrolling_ = false;

  // Layers; the current layer lends its raster (and framework bitmap) to the view.
  void WriteBackCurrentLayer();
  std::unique_ptr<TRKLayer> NewLayerLikeCurrent();
  std::vector<std::unique_ptr<TRKLayer>> layers_;
  std::int32_t layersCurrent_ = -1;

  TRastekIO* ownIO_ = nullptr;
  TRastekProc* ownProc_ = nullptr;
  TRKProgressEvent onProgress_;

  std::unique_ptr<TBitmap> frameworkBitmap_;
  std::unique_ptr<TRKBitmap> raster_;
  TRKAnimPoly selPoly_;
  // Every outline in drawing order, the selection's first; the others are owned here.
  std::vector<TRKAnimPoly*> polygons_{&selPoly_};
  std::vector<std::unique_ptr<TRKAnimPoly>> ownPolygons_;
  TTimer* animationTimer_ = nullptr;
  std::unique_ptr<TRKTransitionEffects> transition_;
  TRKSelectionOptions selectionOptions_ = rksoAnimated | rksoSizeable | rksoMoveable | rksoCanScroll;
  // The rectangle selection is being moved; its mask is rebuilt when the move ends.
  bool movingRectangle_ = false;
  std::vector<std::unique_ptr<TMemoryStream>> savedSelections_;
  TBitmap backBuffer_;
  TRenderRowPointers backRows_;
  bool backDirty_ = true;
  bool fullRepaint_ = true;
  TRKBackgroundParams background_;
  bool displayGrid_ = false;
  TResampleFilter zoomFilter_ = rfNone;
  std::int32_t filterCountdown_ = 0;
  std::int32_t outlineCountdown_ = 0;
  bool enableAlphaChannel_ = false;
  TRKAxisTables tablesX_;
  TRKAxisTables tablesY_;
  Windows windowX_;
  Windows windowY_;
  TableKey tableKey_;
  TExactRatio zoomFactor_{1};  // Zoom / 100
  std::int32_t lastImageWidth_ = 0;
  std::int32_t lastImageHeight_ = 0;
  TScrollStyle scrollBars_ = ssBoth;
  bool scrollBarsAlwaysVisible_ = false;
  bool legacyBitmap_ = true;
  bool center_ = true;
  bool updateNoPaint_ = false;
  // Set while Fit hides the bars: the client area they resize is laid out at the fitted zoom.
  bool fitHidesBars_ = false;
  // Set while Fit lays out the fitted zoom.
  bool fitLaysOut_ = false;
  // Bars that appear and vanish run the layout again from inside it; this bounds the depth.
  int layoutDepth_ = 0;
};
