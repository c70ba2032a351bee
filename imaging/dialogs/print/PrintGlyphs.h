#pragma once
// The glyphs of the print forms' buttons: the nine placements (a page with the picture in
// its place) and, on the full-window preview's toolbar, printer setup and print.

class TBitmap;

// Index 0 .. 8: top left, top centre, top right, centre left, ... bottom right.
void RKLoadPlacementGlyph(TBitmap& Glyph, int Index);
void RKLoadPrintSetupGlyph(TBitmap& Glyph);
void RKLoadPrintGlyph(TBitmap& Glyph);
