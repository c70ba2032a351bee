// The metafile player: both formats are read into one list of drawing steps, which QPainter
// plays onto a copy of the surface.

#include "platform/gfx/Metafile.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include "platform/gfx/QtImage.h"

// Named rather than anonymous: TMetafile::TRecords holds the steps, and a class with linkage
// may not hold members of a type without it.
namespace metafile_detail {

// A pen or brush as the records create them; Null draws nothing.
struct TPenSpec {
  bool Null = false;
  std::uint32_t Color = 0;  // 0x00BBGGRR
  std::int32_t Width = 0;   // logical units; 0 and 1 draw one pixel wide
};
struct TBrushSpec {
  bool Null = false;
  std::uint32_t Color = 0xFFFFFF;
};
using TObjectSpec = std::variant<TPenSpec, TBrushSpec>;

enum class TShape { Rectangle, Ellipse, Polygon, Polyline, Line };

// One step of the picture, in the state of mapping, pen and brush it is drawn in.
struct TStep {
  TShape Shape;
  std::vector<QPointF> Points;  // device units of the reference device
  TPenSpec Pen;
  TBrushSpec Brush;
  bool Winding = false;
  double PenScale = 1;  // logical to device, for the pen's width
};

// The mapping from logical to device units of the recording device.
struct TMapping {
  int Mode = 1;  // MM_TEXT
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  QPointF Map(double X, double Y) const {
    if (Mode != 8 && Mode != 7)  // MM_ANISOTROPIC, MM_ISOTROPIC
      return {X - WinOrgX + VpOrgX, Y - WinOrgY + VpOrgY};
    return {(X - WinOrgX) * VpExtX / WinExtX + VpOrgX, (Y - WinOrgY) * VpExtY / WinExtY + VpOrgY};
  }
  double Scale() const {
    return (Mode == 8 || Mode == 7) ? std::abs(VpExtX / WinExtX) : 1.0;
  }
};

struct TState {
  TMapping Mapping;
  TPenSpec Pen;
  TBrushSpec Brush;
  bool Winding = false;
  QPointF Current;
};

// Stock objects of GDI that pictures select without creating.
std::optional<TObjectSpec> StockObject(std::uint32_t Index) {
  switch (Index & 0x7FFFFFFF) {
    case 0: return TBrushSpec{false, 0xFFFFFF};  // WHITE_BRUSH
    case 1: return TBrushSpec{false, 0xC0C0C0};
    case 2: return TBrushSpec{false, 0x808080};
    case 3: return TBrushSpec{false, 0x404040};
    case 4: return TBrushSpec{false, 0x000000};
    case 5: return TBrushSpec{true, 0};          // NULL_BRUSH
    case 6: return TPenSpec{false, 0xFFFFFF, 0}; // WHITE_PEN
    case 7: return TPenSpec{false, 0x000000, 0};
    case 8: return TPenSpec{true, 0, 0};         // NULL_PEN
    default: return std::nullopt;
  }
}

// What both readers build: the steps and the state they are drawn in.
class TRecorder {
 public:
  std::vector<TStep> Steps;
  TState State;
  std::vector<TState> Saved;
  std::map<std::uint32_t, TObjectSpec> Objects;

  void Add(TShape Shape, std::vector<QPointF> Logical) {
    TStep s{Shape, {}, State.Pen, State.Brush, State.Winding, State.Mapping.Scale()};
    s.Points.reserve(Logical.size());
    for (const QPointF& p : Logical) s.Points.push_back(State.Mapping.Map(p.x(), p.y()));
    Steps.push_back(std::move(s));
  }
  bool Select(std::uint32_t Index) {
    std::optional<TObjectSpec> spec;
    if (Index & 0x80000000u) spec = StockObject(Index);
    else if (auto it = Objects.find(Index); it != Objects.end()) spec = it->second;
    if (!spec) return Index & 0x80000000u;  // unknown stock objects (fonts, palettes) change nothing
    if (const auto* pen = std::get_if<TPenSpec>(&*spec)) State.Pen = *pen;
    else State.Brush = std::get<TBrushSpec>(*spec);
    return true;
  }
  void Save() {
    if (Saved.size() < 1024) Saved.push_back(State);
  }
  void Restore(std::int32_t Relative) {
    // A negative count restores that many levels back; others restore the last.
    std::size_t levels = Relative < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(Relative)) : 1;
    while (levels-- > 0 && !Saved.empty()) {
      State = Saved.back();
      Saved.pop_back();
    }
  }
};

class TBytesReader {
 public:
  TBytesReader(const std::uint8_t* Data, std::size_t Size) : data_(Data), size_(Size) {}
  bool Has(std::size_t At, std::size_t Count) const { return At <= size_ && Count <= size_ - At; }
  std::uint32_t U32(std::size_t At) const {
    std::uint32_t v;
    std::memcpy(&v, data_ + At, 4);
    return v;
  }
  std::int32_t I32(std::size_t At) const { return static_cast<std::int32_t>(U32(At)); }
  std::uint16_t U16(std::size_t At) const {
    std::uint16_t v;
    std::memcpy(&v, data_ + At, 2);
    return v;
  }
  std::int16_t I16(std::size_t At) const { return static_cast<std::int16_t>(U16(At)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A picture larger than this is no line drawing.
constexpr std::size_t kMaxBytes = 64u << 20;
constexpr std::uint32_t kMaxObjects = 65535;

}  // namespace metafile_detail

struct TMetafile::TRecords {
  bool Enhanced = false;
  // The picture's frame: in device units of the recording device (Frame*), and its size in
  // inches (SizeInchesX/Y).
  double FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  double InchesX = 0, InchesY = 0;
  std::vector<metafile_detail::TStep> Steps;
};

namespace metafile_detail {

// Enhanced metafiles: the header's frame (0.01 mm) and reference device give the picture's
// place in device units.
std::unique_ptr<TMetafile::TRecords> ReadEnhanced(const TBytesReader& r, std::size_t Size) {
  if (!r.Has(0, 88) || r.U32(0) != 1 || r.U32(40) != 0x464D4520) return nullptr;  // EMR_HEADER, " EMF"
  auto out = std::make_unique<TMetafile::TRecords>();
  out->Enhanced = true;
  const double devW = r.I32(72), devH = r.I32(76), mmW = r.I32(80), mmH = r.I32(84);
  if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) return nullptr;
  const double frameL = r.I32(24), frameT = r.I32(28), frameR = r.I32(32), frameB = r.I32(36);
  // 0.01 mm to device units of the reference device.
  out->FrameLeft = frameL * devW / (mmW * 100);
  out->FrameTop = frameT * devH / (mmH * 100);
  out->FrameRight = frameR * devW / (mmW * 100);
  out->FrameBottom = frameB * devH / (mmH * 100);
  out->InchesX = (frameR - frameL) / 2540.0;
  out->InchesY = (frameB - frameT) / 2540.0;
  TRecorder rec;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    if (!r.Has(at, 8)) return nullptr;
    const std::uint32_t type = r.U32(at);
    const std::uint32_t size = r.U32(at + 4);
    if (size < 8 || size % 4 != 0 || !r.Has(at, size)) return nullptr;
    const std::size_t p = at + 8;
    const std::size_t n = size - 8;
    auto need = [&](std::size_t Bytes) { return n >= Bytes; };
    // Points of 16-bit (4 bytes) or 32-bit (8 bytes) coordinates after the bounds and count.
    auto polyline = [&](TShape Shape, std::size_t PointBytes) {
      if (!need(20)) return false;
      const std::uint32_t count = r.U32(p + 16);
      if (count > (n - 20) / PointBytes) return false;
      std::vector<QPointF> pts;
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = p + 20 + PointBytes * i;
        if (PointBytes == 4)
          pts.emplace_back(r.I16(at), r.I16(at + 2));
        else
          pts.emplace_back(r.I32(at), r.I32(at + 4));
      }
      rec.Add(Shape, std::move(pts));
      return true;
    };
    auto box = [&](TShape Shape) {
      if (!need(16)) return false;
      rec.Add(Shape, {QPointF(r.I32(p), r.I32(p + 4)), QPointF(r.I32(p + 8), r.I32(p + 12))});
      return true;
    };
    bool ok = true;
    switch (type) {
      case 1: break;                                   // the header, read above
      case 14: ended = true; break;                    // EMR_EOF
      case 3: ok = polyline(TShape::Polygon, 8); break; // EMR_POLYGON
      case 4: ok = polyline(TShape::Polyline, 8); break;
      case 86: ok = polyline(TShape::Polygon, 4); break;
      case 87: ok = polyline(TShape::Polyline, 4); break;
      case 42: ok = box(TShape::Ellipse); break;
      case 43: ok = box(TShape::Rectangle); break;
      case 9: case 10: case 11: case 12:               // window / viewport extent and origin
        if (!need(8)) { ok = false; break; }
        {
          const double x = r.I32(p), y = r.I32(p + 4);
          TMapping& m = rec.State.Mapping;
          if (type == 9 && x != 0 && y != 0) { m.WinExtX = x; m.WinExtY = y; }
          if (type == 10) { m.WinOrgX = x; m.WinOrgY = y; }
          if (type == 11 && x != 0 && y != 0) { m.VpExtX = x; m.VpExtY = y; }
          if (type == 12) { m.VpOrgX = x; m.VpOrgY = y; }
        }
        break;
      case 17:                                         // EMR_SETMAPMODE
        if (!need(4)) { ok = false; break; }
        rec.State.Mapping.Mode = r.I32(p);
        ok = rec.State.Mapping.Mode == 1 || rec.State.Mapping.Mode == 7 || rec.State.Mapping.Mode == 8;
        break;
      case 19:                                         // EMR_SETPOLYFILLMODE
        if (!need(4)) { ok = false; break; }
        rec.State.Winding = r.U32(p) == 2;
        break;
      case 27: case 54:                                // EMR_MOVETOEX, EMR_LINETO
        if (!need(8)) { ok = false; break; }
        if (type == 54) rec.Add(TShape::Line, {rec.State.Current, QPointF(r.I32(p), r.I32(p + 4))});
        rec.State.Current = QPointF(r.I32(p), r.I32(p + 4));
        break;
      case 33: rec.Save(); break;                      // EMR_SAVEDC
      case 34:                                         // EMR_RESTOREDC
        if (!need(4)) { ok = false; break; }
        rec.Restore(r.I32(p));
        break;
      case 37:                                         // EMR_SELECTOBJECT
        ok = need(4) && rec.Select(r.U32(p));
        break;
      case 38:                                         // EMR_CREATEPEN: index, style, width (x, y), colour
        if (!need(20) || r.U32(p) >= kMaxObjects) { ok = false; break; }
        rec.Objects[r.U32(p)] = TPenSpec{(r.U32(p + 4) & 0xF) == 5, r.U32(p + 16), r.I32(p + 8)};
        break;
      case 39:                                         // EMR_CREATEBRUSHINDIRECT: index, style, colour, hatch
        if (!need(16) || r.U32(p) >= kMaxObjects) { ok = false; break; }
        ok = r.U32(p + 4) == 0 || r.U32(p + 4) == 1;   // solid or hollow
        rec.Objects[r.U32(p)] = TBrushSpec{r.U32(p + 4) == 1, r.U32(p + 8)};
        break;
      case 40:                                         // EMR_DELETEOBJECT
        if (!need(4)) { ok = false; break; }
        rec.Objects.erase(r.U32(p));
        break;
      // Records that change nothing a line drawing shows.
      case 18: case 20: case 21: case 22: case 24: case 25: case 58: case 70: case 98: case 115:
        break;
      default: ok = false; break;
    }
    if (!ok) return nullptr;
    at += size;
    if (at >= Size && !ended) return nullptr;
  }
  out->Steps = std::move(rec.Steps);
  return out;
}

// Placeable metafiles: the first header gives the frame in logical units and their number
// per inch; the records follow the second header.
std::unique_ptr<TMetafile::TRecords> ReadPlaceable(const TBytesReader& r, std::size_t Size) {
  if (!r.Has(0, 40) || r.U32(0) != 0x9AC6CDD7) return nullptr;
  auto out = std::make_unique<TMetafile::TRecords>();
  const double left = r.I16(6), top = r.I16(8), right = r.I16(10), bottom = r.I16(12);
  const double inch = r.U16(14);
  if (inch <= 0) return nullptr;
  out->FrameLeft = left;
  out->FrameTop = top;
  out->FrameRight = right;
  out->FrameBottom = bottom;
  out->InchesX = (right - left) / inch;
  out->InchesY = (bottom - top) / inch;
  const std::size_t headerWords = r.U16(22 + 2);
  std::size_t at = 22 + headerWords * 2;
  TRecorder rec;
  // The records' window is mapped onto the frame; the window starts as the frame itself.
  {
    TMapping& m = rec.State.Mapping;
    m.Mode = 8;
    m.VpOrgX = m.WinOrgX = left;
    m.VpOrgY = m.WinOrgY = top;
    m.VpExtX = m.WinExtX = right - left != 0 ? right - left : 1;
    m.VpExtY = m.WinExtY = bottom - top != 0 ? bottom - top : 1;
  }
  // A new object takes the lowest free index of the table.
  auto create = [&](TObjectSpec Spec) {
    std::uint32_t index = 0;
    while (rec.Objects.count(index) != 0 && index < kMaxObjects) ++index;
    if (index >= kMaxObjects) return false;
    rec.Objects[index] = Spec;
    return true;
  };
  bool ended = false;
  while (!ended) {
    if (!r.Has(at, 6)) return nullptr;
    const std::uint64_t size = static_cast<std::uint64_t>(r.U32(at)) * 2;
    const std::uint16_t fn = r.U16(at + 4);
    if (size < 6 || !r.Has(at, size)) return nullptr;
    const std::size_t p = at + 6;
    const std::size_t n = size - 6;
    auto word = [&](std::size_t I) { return r.I16(p + 2 * I); };
    auto need = [&](std::size_t Words) { return n >= Words * 2; };
    auto poly = [&](TShape Shape) {
      if (!need(1)) return false;
      const auto count = static_cast<std::uint16_t>(word(0));
      if (count > (n - 2) / 4) return false;
      std::vector<QPointF> pts;
      for (std::size_t i = 0; i < count; ++i) pts.emplace_back(word(1 + 2 * i), word(2 + 2 * i));
      rec.Add(Shape, std::move(pts));
      return true;
    };
    TMapping& m = rec.State.Mapping;
    bool ok = true;
    switch (fn) {
      case 0x0000: ended = true; break;                                  // META_EOF
      case 0x020B: if ((ok = need(2))) { m.WinOrgY = word(0); m.WinOrgX = word(1); } break;
      case 0x020C:
        if ((ok = need(2)) && word(0) != 0 && word(1) != 0) { m.WinExtY = word(0); m.WinExtX = word(1); }
        break;
      // The frame takes the viewport's place: the viewport and mapping mode records of
      // the recording device change nothing.
      case 0x020D: case 0x020E: case 0x0103: break;
      case 0x0106: if ((ok = need(1))) rec.State.Winding = word(0) == 2; break;
      case 0x02FA:                                                       // META_CREATEPENINDIRECT
        ok = need(5) && create(TPenSpec{(word(0) & 0xF) == 5,
                                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(word(3))) |
                                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(word(4))) << 16,
                                        word(1)});
        break;
      case 0x02FC:                                                       // META_CREATEBRUSHINDIRECT
        ok = need(4) && (word(0) == 0 || word(0) == 1) &&
             create(TBrushSpec{word(0) == 1, static_cast<std::uint32_t>(static_cast<std::uint16_t>(word(1))) |
                                                  static_cast<std::uint32_t>(static_cast<std::uint16_t>(word(2))) << 16});
        break;
      case 0x012D: ok = need(1) && rec.Select(static_cast<std::uint16_t>(word(0))); break;
      case 0x01F0: if ((ok = need(1))) rec.Objects.erase(static_cast<std::uint16_t>(word(0))); break;
      case 0x041B: case 0x0418:                                          // RECTANGLE, ELLIPSE
        if ((ok = need(4)))
          rec.Add(fn == 0x041B ? TShape::Rectangle : TShape::Ellipse,
                  {QPointF(word(3), word(2)), QPointF(word(1), word(0))});
        break;
      case 0x0324: ok = poly(TShape::Polygon); break;
      case 0x0325: ok = poly(TShape::Polyline); break;
      case 0x0214: case 0x0213:                                          // MOVETO, LINETO
        if (!(ok = need(2))) break;
        if (fn == 0x0213) rec.Add(TShape::Line, {rec.State.Current, QPointF(word(1), word(0))});
        rec.State.Current = QPointF(word(1), word(0));
        break;
      case 0x001E: rec.Save(); break;
      case 0x0127: if ((ok = need(1))) rec.Restore(word(0)); break;
      // Records that change nothing a line drawing shows.
      case 0x0102: case 0x0104: case 0x0107: case 0x012E: case 0x0201: case 0x0209: break;
      default: ok = false; break;
    }
    if (!ok) return nullptr;
    at += size;
    if (at >= Size && !ended) return nullptr;
  }
  out->Steps = std::move(rec.Steps);
  return out;
}

QColor ColorOfRef(std::uint32_t ColorRef) {
  return QColor(static_cast<int>(ColorRef & 0xFF), static_cast<int>((ColorRef >> 8) & 0xFF),
                static_cast<int>((ColorRef >> 16) & 0xFF));
}

}  // namespace metafile_detail

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

bool TMetafile::LoadFromBytes(const std::vector<std::uint8_t>& Bytes) {
  records_.reset();
  if (Bytes.size() > metafile_detail::kMaxBytes) return false;
  const metafile_detail::TBytesReader r(Bytes.data(), Bytes.size());
  records_ = metafile_detail::ReadEnhanced(r, Bytes.size());
  if (!records_) records_ = metafile_detail::ReadPlaceable(r, Bytes.size());
  return records_ != nullptr;
}

bool TMetafile::Empty() const { return !records_; }
bool TMetafile::Enhanced() const { return records_ && records_->Enhanced; }

std::int32_t TMetafile::Width(std::int32_t DpiX) const {
  if (!records_) return 0;
  const double w = records_->InchesX * DpiX;
  return static_cast<std::int32_t>(std::clamp(w + 0.5, -2147483648.0, 2147483647.0));
}

std::int32_t TMetafile::Height(std::int32_t DpiY) const {
  if (!records_) return 0;
  const double h = records_->InchesY * DpiY;
  return static_cast<std::int32_t>(std::clamp(h + 0.5, -2147483648.0, 2147483647.0));
}

void TMetafile::Draw(const TDibSurface& Surface, int X, int Y, int W, int H) const {
  if (!records_ || !Surface.Valid() || Surface.BitCount != 24 || W <= 0 || H <= 0) return;
  const TRecords& rec = *records_;
  const double frameW = rec.FrameRight - rec.FrameLeft, frameH = rec.FrameBottom - rec.FrameTop;
  if (frameW == 0 || frameH == 0) return;
  QImage image = ImageOfSurface24(Surface);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double sx = W / frameW, sy = H / frameH;
    const QTransform toDest = QTransform::fromTranslate(-rec.FrameLeft, -rec.FrameTop) * QTransform::fromScale(sx, sy) *
                              QTransform::fromTranslate(X, Y);
    painter.setTransform(toDest);
    for (const metafile_detail::TStep& s : rec.Steps) {
      QPen pen = s.Pen.Null ? QPen(Qt::NoPen) : QPen(metafile_detail::ColorOfRef(s.Pen.Color));
      if (!s.Pen.Null) {
        const double width = s.Pen.Width * s.PenScale;
        if (width <= 1) pen.setCosmetic(true), pen.setWidth(1);
        else pen.setWidthF(width);
        pen.setJoinStyle(Qt::MiterJoin);
      }
      painter.setPen(pen);
      painter.setBrush(s.Brush.Null ? QBrush(Qt::NoBrush) : QBrush(metafile_detail::ColorOfRef(s.Brush.Color)));
      switch (s.Shape) {
        case metafile_detail::TShape::Rectangle:
        case metafile_detail::TShape::Ellipse: {
          const QRectF box = QRectF(s.Points[0], s.Points[1]).normalized();
          // GDI leaves out the right and bottom edges of a filled shape.
          const QRectF drawn(box.x(), box.y(), box.width() - 1 / sx, box.height() - 1 / sy);
          if (s.Shape == metafile_detail::TShape::Rectangle) painter.drawRect(drawn);
          else painter.drawEllipse(drawn);
          break;
        }
        case metafile_detail::TShape::Polygon:
          painter.drawPolygon(QPolygonF(QList<QPointF>(s.Points.begin(), s.Points.end())),
                              s.Winding ? Qt::WindingFill : Qt::OddEvenFill);
          break;
        case metafile_detail::TShape::Polyline:
        case metafile_detail::TShape::Line:
          painter.drawPolyline(QPolygonF(QList<QPointF>(s.Points.begin(), s.Points.end())));
          break;
      }
    }
  }
  StoreInSurface24(image, Surface);
}
