/*
 * Holds the single settings-and-state record, starting from its in-class defaults.
 */
#include "app/TtyParams.h"

TTtyParams Tty_Params;
