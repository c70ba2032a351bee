/*
 * Carries device-independent bitmaps between global memory blocks and Qt's clipboard, where they
 * travel as BMP files. A thread opens the clipboard, becoming its holder, then empties, sets or
 * gets data, and closes it. The holder and the blocks handed out to readers sit in one shared
 * state under a mutex. Access to Qt's clipboard works only on the application's thread, so calls
 * that need it fail elsewhere.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/gfx/Dib.h"

namespace {

constexpr const char* kBmpMime = "image/bmp";
constexpr std::size_t kFileHeaderBytes = 14;

// The blocks in handedOut belong to the clipboard and stay valid until it is next emptied or
// closed.
struct ClipboardState {
  std::mutex lock;
  std::optional<std::thread::id> holder;
  std::vector<HGLOBAL> handedOut;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// The caller must hold the state's lock.
bool HeldHere(ClipboardState& s) { return s.holder && *s.holder == std::this_thread::get_id(); }

QClipboard* QtClipboard() {
  // Qt's clipboard belongs to the application's thread.
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

void FreeHandedOut(ClipboardState& s) {
  for (HGLOBAL block : s.handedOut) GlobalFree(block);
  s.handedOut.clear();
}

// Returns a new unlocked block that the caller owns, or null with nothing left allocated.
HGLOBAL BlockOf(const void* Bytes, std::size_t Count) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, Count);
  void* at = block ? GlobalLock(block) : nullptr;
  if (!at) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, Bytes, Count);
  GlobalUnlock(block);
  return block;
}

void PutLe32(QByteArray& Out, std::size_t At, std::uint32_t Value) {
  for (std::size_t i = 0; i < 4; ++i) Out[static_cast<qsizetype>(At + i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// A BMP file of the packed DIB: the file header says where the pixels begin, after the
// info header and the colour table or masks.
QByteArray BmpFileOf(const std::uint8_t* Dib, std::size_t Size) {
  QByteArray file(static_cast<qsizetype>(kFileHeaderBytes), '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(file, 2, static_cast<std::uint32_t>(kFileHeaderBytes + Size));
  // Falls back to the end of the file when the header is too short or its sizes don't fit the
  // data.
  std::uint32_t offBits = static_cast<std::uint32_t>(kFileHeaderBytes + Size);
  if (Size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, Dib, sizeof h);
    std::uint64_t colors = h.biClrUsed;
    // A zero biClrUsed means a full table at 8 bits or fewer: 256 entries for 8 bits.
    if (colors == 0 && h.biBitCount <= 8) colors = std::uint64_t{1} << h.biBitCount;
    // Three 4-byte masks follow a plain 40-byte header; larger headers hold the masks themselves.
    const std::uint64_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof h ? 12 : 0;
    // A 24-bit image without a table gives 14 + 40 = 54, an 8-bit one with a full table 54 + 1024
    // = 1078. The 64-bit sum keeps a huge biClrUsed from wrapping past the check below.
    const std::uint64_t at = kFileHeaderBytes + h.biSize + masks + 4 * colors;
    if (at <= kFileHeaderBytes + Size) offBits = static_cast<std::uint32_t>(at);
  }
  PutLe32(file, 10, offBits);
  file.append(reinterpret_cast<const char*>(Dib), static_cast<qsizetype>(Size));
  return file;
}

// The packed DIB inside a BMP file; empty when it is none.
QByteArray DibOfBmpFile(const QByteArray& File) {
  if (File.size() <= static_cast<qsizetype>(kFileHeaderBytes) || File[0] != 'B' || File[1] != 'M') return {};
  return File.mid(static_cast<qsizetype>(kFileHeaderBytes));
}

// A bottom-up 24-bit DIB of an image another program offered in its own type.
QByteArray DibOfImage(const QImage& Image) {
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0) return {};
  // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and occupy 12.
  const std::size_t rowLen = ((static_cast<std::size_t>(rgb.width()) * 24 + 31) / 32) * 4;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = rgb.width();
  h.biHeight = rgb.height();
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(rowLen * static_cast<std::size_t>(rgb.height()));
  // Filled with zeros, so the row padding needs no separate write.
  QByteArray dib(static_cast<qsizetype>(sizeof h + h.biSizeImage), '\0');
  std::memcpy(dib.data(), &h, sizeof h);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    // The first image row goes to the last row of the DIB, since a positive height means
    // bottom-up.
    auto* dst = reinterpret_cast<std::uint8_t*>(dib.data()) + sizeof h +
                rowLen * static_cast<std::size_t>(rgb.height() - 1 - y);
    for (int x = 0; x < rgb.width(); ++x) {
      // Qt's RGB888 stores red first, a DIB blue first.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return dib;
}

QByteArray ClipboardDib(QClipboard& Clipboard) {
  const QMimeData* data = Clipboard.mimeData();
  if (!data) return {};
  // BMP data is preferred because it returns the DIB without converting its pixels.
  if (data->hasFormat(kBmpMime)) return DibOfBmpFile(data->data(kBmpMime));
  if (data->hasImage()) return DibOfImage(qvariant_cast<QImage>(data->imageData()));
  return {};
}

}  // namespace

BOOL OpenClipboard(HWND /*Owner*/) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  // The holding thread may open the clipboard again. There is no count, so a single close ends its
  // hold.
  if (s.holder && *s.holder != std::this_thread::get_id()) return 0;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  s.holder = std::this_thread::get_id();
  return 1;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  if (!HeldHere(s)) return 0;
  // Blocks obtained from GetClipboardData become invalid here, so a reader must copy what it needs
  // before closing.
  FreeHandedOut(s);
  s.holder.reset();
  return 1;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  QClipboard* clipboard = QtClipboard();
  if (!HeldHere(s) || !clipboard) return 0;
  FreeHandedOut(s);
  clipboard->clear();
  return 1;
}

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  // The clipboard takes the block over; its bytes are copied into Qt's data at once.
  struct Release {
    HANDLE block;
    // Runs on every return, failures included, so the caller must neither use nor free the block
    // afterwards. The returned handle merely signals success.
    ~Release() {
      if (block) GlobalFree(block);
    }
  } release{Data};
  QClipboard* clipboard = QtClipboard();
  const std::size_t size = GlobalSize(Data);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(Data));
  if (!HeldHere(s) || !clipboard || Format != CF_DIB || !bytes || size == 0) {
    if (bytes) GlobalUnlock(Data);
    return nullptr;
  }
  auto mime = std::make_unique<QMimeData>();
  mime->setData(kBmpMime, BmpFileOf(bytes, size));
  GlobalUnlock(Data);
  // Qt takes ownership of the mime data, hence release.
  clipboard->setMimeData(mime.release());
  return Data;
}

HANDLE GetClipboardData(UINT Format) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  QClipboard* clipboard = QtClipboard();
  if (!HeldHere(s) || !clipboard || Format != CF_DIB) return nullptr;
  const QByteArray dib = ClipboardDib(*clipboard);
  if (dib.isEmpty()) return nullptr;
  HGLOBAL block = BlockOf(dib.constData(), static_cast<std::size_t>(dib.size()));
  // The block stays the clipboard's; the caller must not free it, or it would be freed twice.
  if (block) s.handedOut.push_back(block);
  return block;
}

// Needs no open clipboard and takes no lock, since it doesn't touch the shared state.
BOOL IsClipboardFormatAvailable(UINT Format) {
  QClipboard* clipboard = QtClipboard();
  if (!clipboard || Format != CF_DIB) return 0;
  const QMimeData* data = clipboard->mimeData();
  return data && (data->hasFormat(kBmpMime) || data->hasImage()) ? 1 : 0;
}
