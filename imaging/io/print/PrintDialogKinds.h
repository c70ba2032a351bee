#pragma once
// Which print form the I/O component opens, and the unit its lengths are typed in.

#include <cstdint>

// rkdtDialog: the print dialog; rkdtMaxi: the full-window print preview.
enum TRKDialogType : std::int32_t { rkdtDialog, rkdtMaxi };
// The selectable units let the user switch between inches and centimetres in the dialog,
// starting with the one named.
enum TRKDialogsMeasureUnit : std::int32_t { rkduInches, rkduCm, rkduSelectableDefInches, rkduSelectableDefCm };

constexpr bool IsCentimetres(TRKDialogsMeasureUnit Unit) { return Unit == rkduCm || Unit == rkduSelectableDefCm; }
