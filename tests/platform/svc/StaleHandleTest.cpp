// Every kind of handle the layer gives out is refused once closed, with the API's own error,
// also after a new object of the same kind has taken its place in the handle table; and a
// handle of one kind is refused by the functions of another.

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "platform/comm/WinComm.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Palette.h"
#include "platform/rtl/core/WinError.h"
#include "platform/rtl/memory/GlobalMemory.h"
#include "platform/svc/FileApi.h"
#include "platform/svc/WinIoCtl.h"
#include "platform/svc/WinSvc.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/Controls.h"
#include "platform/winmm/Mmsystem.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

// One row of the table that both tests walk. They reach a handle through these callbacks alone, so
// a new kind is covered by adding a row, with no change to the tests.
struct HandleKind {
  const char* name;
  // Compared as text by the cross-kind test: rows with the same name share a closing function,
  // which rightly accepts the handles of both, so that pair is skipped.
  std::string_view closeFunction;
  std::function<void*()> open;  // null on failure
  std::function<bool(void*)> close;
  std::function<DWORD(void*)> use;  // the error of a call on the handle, 0 for none
  // What `use` must return for a closed handle. A live handle has to give something else, not
  // necessarily 0.
  DWORD staleError;
};

// The API call is the argument, so it has finished before GetLastError reads its error. On success
// the last error is not consulted, since it may be left over from an earlier call.
DWORD LastErrorUnless(BOOL ok) { return ok ? 0 : GetLastError(); }

// GDI functions report failure without an error code.
constexpr DWORD kGdiRefused = 1;

// Selects a bitmap into a fresh memory context and back out.
DWORD SelectBitmap(HGDIOBJ bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A null result means the handle was refused. Otherwise it is the context's previous bitmap,
  // which goes back in so that the tested one is not still selected when the context is deleted.
  HGDIOBJ stock = SelectObject(dc, bitmap);
  if (stock) SelectObject(dc, stock);
  DeleteDC(dc);
  return stock ? 0 : kGdiRefused;
}

HBITMAP NewBitmap() {
  BITMAPINFO info{};
  // A 40-byte header for 2 x 2 pixels, one plane, 24 bits per pixel; that depth needs no colour
  // table.
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

HPALETTE NewPalette() {
  // A single entry, so the palette row's `use` can ask for the entry count with a null buffer and
  // expect exactly 1.
  LOGPALETTE description{kLogPaletteVersion, 1, {{1, 2, 3, 0}}};
  return CreatePalette(&description);
}

HANDLE OpenFile(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Destroys the window behind a handle, as destroying its control does.
bool DestroyWindow(void* handle) {
  // A handle without a control gives null; deleting null does nothing, and the false result then
  // reports the refusal.
  TWinControl* control = FindWindowControl(static_cast<HWND>(handle));
  delete control;
  return control != nullptr;
}

// CreateFileA reports failure as INVALID_HANDLE_VALUE, while `open` promises null.
void* OrNull(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

class StaleHandleTest : public svc_test::SimulatedMachine {
 protected:
  // The driver has to run before the table's device row can open it, and the service manager row
  // looks up the same service by name.
  void SetUp() override {
    service_ = svc_test::InstallAndStartPortDriver();
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    // Stopping goes through the service handle, so it comes before the handle is closed.
    ControlService(service_, SERVICE_CONTROL_STOP, nullptr);
    CloseServiceHandle(service_);
  }

  // The initializer calls StatePath, which works because the base class, and with it the state
  // folder, is built before these members.
  rtl_test::ScopedEnv serial_{"PLATFORM_SERIAL", "log:" + StatePath("serial.log")};
  rtl_test::ScopedEnv wave_{"PLATFORM_WAVEOUT", std::string("null")};
  SC_HANDLE service_ = nullptr;
};

// The fields depend on each other: one channel of 16 bits makes 2 bytes per frame, and 48000
// frames a second make 96000 bytes a second.
const WAVEFORMATEX kMono16{WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};

// The callbacks run inside the tests, after the fixture has set up the environment and the driver;
// building the table opens nothing.
HandleKind kKinds[] = {
    {"port driver device", "CloseHandle", [] { return OrNull(OpenFile("\\\\.\\MARVEXIO")); },
     [](void* h) { return CloseHandle(h) != 0; },
     [](void* h) {
       DWORD returned = 0;
       BYTE record[48] = {};
       // The record is all zeros and serves as both input and output. The call need not succeed on
       // a live handle, as long as its error is not ERROR_INVALID_HANDLE.
       return LastErrorUnless(DeviceIoControl(h, CTL_CODE(0x8000, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS), record,
                                              sizeof record, record, sizeof record, &returned, nullptr));
     },
     ERROR_INVALID_HANDLE},
    {"serial port", "CloseHandle", [] { return OrNull(OpenFile("COM1")); }, [](void* h) { return CloseHandle(h) != 0; },
     [](void* h) { return LastErrorUnless(EscapeCommFunction(h, SETDTR)); }, ERROR_INVALID_HANDLE},
    {"wave-output device", "waveOutClose",
     [] {
       HWAVEOUT device = nullptr;
       waveOutOpen(&device, WAVE_MAPPER, &kMono16, 0, 0, CALLBACK_NULL);
       return static_cast<void*>(device);
     },
     [](void* h) { return waveOutClose(static_cast<HWAVEOUT>(h)) == MMSYSERR_NOERROR; },
     [](void* h) { return static_cast<DWORD>(waveOutReset(static_cast<HWAVEOUT>(h))); }, MMSYSERR_INVALHANDLE},
    {"service manager", "CloseServiceHandle", [] { return static_cast<void*>(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)); },
     [](void* h) { return CloseServiceHandle(static_cast<SC_HANDLE>(h)) != 0; },
     [](void* h) {
       SC_HANDLE service = OpenServiceA(static_cast<SC_HANDLE>(h), "MARVEXIO", SERVICE_ALL_ACCESS);
       // The error is read before the service is closed, so that closing cannot change it.
       const DWORD error = service ? 0 : GetLastError();
       if (service) CloseServiceHandle(service);
       return error;
     },
     ERROR_INVALID_HANDLE},
    {"global memory block", "GlobalFree", [] { return GlobalAlloc(GMEM_MOVEABLE, 16); },
     [](void* h) { return GlobalFree(h) == nullptr; },
     [](void* h) { return GlobalLock(h) != nullptr && GlobalUnlock(h) ? 0 : ERROR_INVALID_HANDLE; },
     ERROR_INVALID_HANDLE},
    {"bitmap", "DeleteObject", [] { return static_cast<void*>(NewBitmap()); },
     [](void* h) { return DeleteObject(static_cast<HGDIOBJ>(h)) != 0; },
     [](void* h) { return SelectBitmap(static_cast<HGDIOBJ>(h)); }, kGdiRefused},
    {"palette", "DeleteObject", [] { return static_cast<void*>(NewPalette()); },
     [](void* h) { return DeleteObject(static_cast<HGDIOBJ>(h)) != 0; },
     [](void* h) { return GetPaletteEntries(static_cast<HPALETTE>(h), 0, 0, nullptr) == 1 ? 0 : kGdiRefused; },
     kGdiRefused},
    {"memory device context", "DeleteDC", [] { return static_cast<void*>(CreateCompatibleDC(nullptr)); },
     [](void* h) { return DeleteDC(static_cast<HDC>(h)) != 0; },
     [](void* h) {
       const HDC dc = static_cast<HDC>(h);
       // The context is both source and target, so the result depends on this one handle.
       return BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY) ? 0 : kGdiRefused;
     },
     kGdiRefused},
    {"window", "DestroyWindow", [] { return static_cast<void*>((new TWinControl(nullptr, new QWidget))->Handle()); },
     DestroyWindow, [](void* h) { return LastErrorUnless(PostMessage(static_cast<HWND>(h), WM_USER, 0, 0)); },
     ERROR_INVALID_WINDOW_HANDLE},
};

// A failed ASSERT leaves the whole test, so the kinds after it in the table are not tried.
TEST_F(StaleHandleTest, AClosedHandleIsRefusedEvenAfterItsPlaceIsTaken) {
  for (const HandleKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    void* closed = kind.open();
    ASSERT_NE(closed, nullptr);
    EXPECT_NE(kind.use(closed), kind.staleError);
    ASSERT_TRUE(kind.close(closed));
    EXPECT_EQ(kind.use(closed), kind.staleError);
    EXPECT_FALSE(kind.close(closed));
    // Opened straight after the close, so that the successor can take the place just freed. Its
    // value must still differ, or the old handle could not be told from it.
    void* successor = kind.open();
    ASSERT_NE(successor, nullptr);
    EXPECT_NE(successor, closed);
    EXPECT_EQ(kind.use(closed), kind.staleError);
    EXPECT_FALSE(kind.close(closed));
    // The successor must have survived the attempt to close the old handle: a close that looked at
    // the place alone would have closed it instead.
    EXPECT_NE(kind.use(successor), kind.staleError);
    EXPECT_TRUE(kind.close(successor));
  }
}

TEST_F(StaleHandleTest, AHandleOfOneKindIsRefusedByTheFunctionsOfAnother) {
  void* opened[std::size(kKinds)] = {};
  // All kinds are open at once before any wrong close is tried, so each refusal concerns a handle
  // that is alive.
  for (std::size_t k = 0; k < std::size(kKinds); ++k) ASSERT_NE(opened[k] = kKinds[k].open(), nullptr) << kKinds[k].name;
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    for (std::size_t other = 0; other < std::size(kKinds); ++other) {
      // This also skips a kind paired with itself. Bitmap and palette share DeleteObject and are
      // skipped, while a bitmap given to DeleteDC must be refused.
      if (kKinds[k].closeFunction == kKinds[other].closeFunction) continue;
      EXPECT_FALSE(kKinds[other].close(opened[k])) << kKinds[k].name << " closed as " << kKinds[other].name;
    }
  }
  // The right close must still succeed, which shows that none of the refused closes released
  // anything.
  for (std::size_t k = 0; k < std::size(kKinds); ++k) EXPECT_TRUE(kKinds[k].close(opened[k])) << kKinds[k].name;
}

}  // namespace
