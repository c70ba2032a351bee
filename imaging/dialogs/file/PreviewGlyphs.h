#pragma once
// The glyphs of the open dialog's preview buttons, "IDB_PREVIEW" (a magnifier) and
// "IDB_PLAY" (a play triangle), and of the preview dialogs' lock: 16 x 16 pixels in 16-colour tones, drawn from ASCII
// pictures; the bottom-left pixel's colour is the transparent one.

class TBitmap;

void RKLoadPreviewGlyph(TBitmap& Glyph);
void RKLoadPlayGlyph(TBitmap& Glyph);
void RKLoadLockGlyph(TBitmap& Glyph);
