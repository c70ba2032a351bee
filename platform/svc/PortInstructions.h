#pragma once
// The processor's port input and output instructions, as a program that executes them
// directly sees them: on the port backend PLATFORM_PORTS selects (see PortBackend.h).
// Where this process may not execute them (no I/O privilege, or an unknown backend),
// reads return all ones, as from an undriven bus, and writes have no effect, instead of
// the fault the processor would raise.

#include "platform/rtl/core/WinTypes.h"

BYTE PortInByte(WORD port);
WORD PortInWord(WORD port);
DWORD PortInDword(WORD port);
void PortOutByte(WORD port, BYTE value);
void PortOutWord(WORD port, WORD value);
void PortOutDword(WORD port, DWORD value);
