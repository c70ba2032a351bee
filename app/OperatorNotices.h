#pragma once
// Message boxes that report failures of the audio output during a transmission. They open
// from a message posted to the main window, never inside the timer's work: a box waiting for
// a click must hold up neither the schedule nor a keyed transmitter. Before a box opens, a
// transmission that has lost its output is ended, so PTT is off while the box waits.

#include "platform/rtl/text/CodePage.h"
#include "platform/ui/app/Messages.h"

constexpr UINT WM_TX_NOTICE = WM_APP + 0x1F7;

// Queues a box (one already waiting with the same text and caption is not queued twice) and
// posts WM_TX_NOTICE to the main window.
void PostNotice(const AnsiString& text, const AnsiString& caption);
// Forgets the boxes not yet shown (a new main window starts without any).
void DiscardNotices();
// The handler of WM_TX_NOTICE: shows the waiting boxes one after the other.
void ShowPostedNotices();
