#pragma once
// The framework's date and time: days since 30 December 1899, the time of day as the
// fraction of a day, in local time.

using TDateTime = double;

// Today's local date (no time of day), read from the clock in use.
TDateTime Date();
