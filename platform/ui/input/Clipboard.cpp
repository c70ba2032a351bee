/*
 * Offers a handle-based clipboard on top of Qt's, mapping format numbers to mime types and
 * converting between global memory blocks and QMimeData. One shared state records the thread that
 * has the clipboard open, the blocks handed out and the registered names. A caller opens it, gets
 * data or empties and sets it, then closes it. Emptying, setting, getting and querying also need
 * the application's thread; opening and registering do not.
 */
#include "platform/ui/input/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Dib.h"
#include "platform/gfx/QtText.h"
#include "platform/rtl/text/CodePage.h"

namespace {

constexpr const char* kBmpMime = "image/bmp";
constexpr std::size_t kFileHeaderBytes = 14;

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipboardState {
  std::mutex lock;
  // Empty while the clipboard is closed. Ownership goes by thread, not by window.
  std::optional<std::thread::id> holder;
  // Blocks returned by GetClipboardData. They stay owned here, so callers must not free them.
  std::vector<HGLOBAL> handedOut;
  // Set by EmptyClipboard: what is put until the clipboard closes joins what is there.
  bool filling = false;
  // Append-only: a name's index is part of the format number already given out, so removing or
  // reordering entries would change what that number means.
  std::vector<std::string> registered;  // names of the formats kFirstRegisteredFormat + i
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// Call with s.lock held.
bool HeldHere(ClipboardState& s) { return s.holder && *s.holder == std::this_thread::get_id(); }

// Qt's own naming of a format known by name on other systems.
QString RegisteredMime(const std::string& Name) {
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QString::fromStdString(AnsiToUtf8(Name)));
}

// The mime type that carries a format; empty for a format not carried.
QString MimeOf(ClipboardState& s, UINT Format) {
  if (Format == CF_DIB) return QString::fromLatin1(kBmpMime);
  if (Format == CF_TEXT) return QStringLiteral("text/plain");
  // The first test keeps the subtraction from wrapping. With two names registered, 0xC001 finds
  // index 1 and 0xC002 is not carried.
  if (Format >= kFirstRegisteredFormat && Format - kFirstRegisteredFormat < s.registered.size()) {
    return RegisteredMime(s.registered[Format - kFirstRegisteredFormat]);
  }
  return {};
}

// Other programs end lines with LF alone; the code-page text ends them with CR LF.
std::string WithCrLf(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // An LF that already follows a CR is left alone: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (Text[i] == '\n' && (i == 0 || Text[i - 1] != '\r')) out += '\r';
    out += Text[i];
  }
  return out;
}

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

// Copies the bytes into a new block that the caller owns; null when allocating or locking fails.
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
  // Lowest byte first, whatever the host's order: 54 is written as 36 00 00 00 in hex.
  for (std::size_t i = 0; i < 4; ++i) Out[static_cast<qsizetype>(At + i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// A BMP file of the packed DIB: the file header says where the pixels begin, after the
// info header and the colour table or masks.
QByteArray BmpFileOf(const std::uint8_t* Dib, std::size_t Size) {
  QByteArray file(static_cast<qsizetype>(kFileHeaderBytes), '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(file, 2, static_cast<std::uint32_t>(kFileHeaderBytes + Size));
  // Stands when the info header is cut short or describes more colours than the data can hold: the
  // pixels are then said to begin at the end of the file.
  std::uint32_t offBits = static_cast<std::uint32_t>(kFileHeaderBytes + Size);
  if (Size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, Dib, sizeof h);
    std::uint64_t colors = h.biClrUsed;
    // A count of 0 means a full palette at 8 bits or fewer. An 8-bit DIB with a 40-byte header has
    // 256 entries of 4 bytes, so its pixels begin at 14 + 40 + 1024 = 1078.
    if (colors == 0 && h.biBitCount <= 8) colors = std::uint64_t{1} << h.biBitCount;
    // The three 4-byte masks follow only the plain info header; larger headers hold them inside
    // biSize.
    const std::uint64_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof h ? 12 : 0;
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
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  const std::size_t rowLen = ((static_cast<std::size_t>(rgb.width()) * 24 + 31) / 32) * 4;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = rgb.width();
  h.biHeight = rgb.height();
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(rowLen * static_cast<std::size_t>(rgb.height()));
  QByteArray dib(static_cast<qsizetype>(sizeof h + h.biSizeImage), '\0');
  std::memcpy(dib.data(), &h, sizeof h);
  // A positive biHeight means the bottom row comes first, so image row 0 is written last. Red and
  // blue swap places, as a DIB stores blue first.
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    auto* dst = reinterpret_cast<std::uint8_t*>(dib.data()) + sizeof h +
                rowLen * static_cast<std::size_t>(rgb.height() - 1 - y);
    for (int x = 0; x < rgb.width(); ++x) {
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
  // BMP data is preferred because it keeps its own bit depth and palette, while a converted image
  // comes out as 24-bit. Invalid BMP data gives an empty result, without trying the image.
  if (data->hasFormat(kBmpMime)) return DibOfBmpFile(data->data(kBmpMime));
  if (data->hasImage()) return DibOfImage(qvariant_cast<QImage>(data->imageData()));
  return {};
}

}  // namespace

BOOL OpenClipboard(HWND /*Owner*/) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  // The holding thread may open again, but opens are not counted: a single CloseClipboard ends
  // them all.
  if (s.holder && *s.holder != std::this_thread::get_id()) return 0;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  s.holder = std::this_thread::get_id();
  return 1;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  if (!HeldHere(s)) return 0;
  // Blocks obtained from GetClipboardData end here, so callers must copy what they need before
  // closing.
  FreeHandedOut(s);
  s.holder.reset();
  s.filling = false;
  return 1;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  QClipboard* clipboard = QtClipboard();
  if (!HeldHere(s) || !clipboard) return 0;
  FreeHandedOut(s);
  clipboard->clear();
  s.filling = true;
  return 1;
}

HANDLE SetClipboardData(UINT Format, HANDLE Data, int TextCodePage) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  // The clipboard takes the block over; its bytes are copied into Qt's data at once.
  struct Release {
    HANDLE block;
    // Runs on each return, failures included, so the caller gives up the block even when the
    // result is null.
    ~Release() {
      if (block) GlobalFree(block);
    }
  } release{Data};
  QClipboard* clipboard = QtClipboard();
  const std::size_t size = GlobalSize(Data);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(Data));
  const QString type = MimeOf(s, Format);
  if (!HeldHere(s) || !clipboard || type.isEmpty() || !bytes || size == 0) {
    if (bytes) GlobalUnlock(Data);
    return nullptr;
  }
  auto mime = std::make_unique<QMimeData>();
  const QMimeData* present = clipboard->mimeData();
  // setMimeData replaces the whole content, so formats already present are copied over first.
  // After EmptyClipboard, setting text and then a DIB leaves both; without it, the DIB alone
  // remains.
  if (s.filling && present) {
    for (const QString& kept : present->formats()) mime->setData(kept, present->data(kept));
  }
  if (Format == CF_DIB) {
    mime->setData(type, BmpFileOf(bytes, size));
  } else if (Format == CF_TEXT) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    // Stops at the first NUL or at the block's end, so the text need not be terminated.
    mime->setText(ToQString(std::string_view(text, strnlen(text, size)), TextCodePage));
  } else {
    mime->setData(type, QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)));
  }
  GlobalUnlock(Data);
  clipboard->setMimeData(mime.release());
  return Data;
}

HANDLE GetClipboardData(UINT Format, int TextCodePage) {
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  QClipboard* clipboard = QtClipboard();
  const QString type = MimeOf(s, Format);
  if (!HeldHere(s) || !clipboard || type.isEmpty()) return nullptr;
  QByteArray bytes;
  if (Format == CF_DIB) {
    bytes = ClipboardDib(*clipboard);
  } else if (const QMimeData* data = clipboard->mimeData(); !data) {
    return nullptr;
  } else if (Format == CF_TEXT) {
    if (!data->hasText()) return nullptr;
    // Empty text still yields a one-byte block holding the NUL, so it passes the emptiness check
    // below.
    const std::string text = WithCrLf(FromQString(data->text(), TextCodePage));
    bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size() + 1));  // with the NUL
  } else {
    bytes = data->data(type);
  }
  if (bytes.isEmpty()) return nullptr;
  HGLOBAL block = BlockOf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (block) s.handedOut.push_back(block);
  return block;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
  ClipboardState& s = State();
  QString type;
  {
    // The lock covers just the lookup of registered names; the clipboard need not be open for this
    // query.
    const std::lock_guard guard(s.lock);
    type = MimeOf(s, Format);
  }
  QClipboard* clipboard = QtClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || type.isEmpty()) return 0;
  if (Format == CF_DIB) return data->hasFormat(kBmpMime) || data->hasImage() ? 1 : 0;
  if (Format == CF_TEXT) return data->hasText() ? 1 : 0;
  return data->hasFormat(type) ? 1 : 0;
}

UINT RegisterClipboardFormat(const char* Name) {
  if (!Name || !*Name) return 0;
  ClipboardState& s = State();
  const std::lock_guard guard(s.lock);
  const auto sameName = [Name](const std::string& known) {
    return known.size() == std::strlen(Name) &&
           std::equal(known.begin(), known.end(), Name, [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // When no name matches, ignoring case, the index equals the list's size, which is the place the
  // new name then takes. Registering "Foo" first and "foo" later gives 0xC000 both times.
  const auto index = static_cast<UINT>(std::find_if(s.registered.begin(), s.registered.end(), sameName) -
                                       s.registered.begin());
  if (index == s.registered.size()) s.registered.emplace_back(Name);
  return kFirstRegisteredFormat + index;
}
