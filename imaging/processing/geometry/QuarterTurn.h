#pragma once
// Exact quarter turns of a raster into another: no pixel is blended, every pixel moves.

class TRKBitmap;

// Counter-clockwise as seen on the screen: source pixel (x, y) goes to (y, W - 1 - x).
// Dest becomes H x W of the source's pixel format and palette; every format is turned
// (1-bit rows bit by bit). An empty source leaves Dest unchanged.
void _Rot90Ex(TRKBitmap* Source, TRKBitmap* Dest);
// Clockwise: source pixel (x, y) goes to (H - 1 - y, x).
void _Rot90oEx(TRKBitmap* Source, TRKBitmap* Dest);
// Half a turn: pixel (x, y) goes to (W - 1 - x, H - 1 - y); Dest becomes W x H.
void RotateHalfTurn(TRKBitmap* Source, TRKBitmap* Dest);
