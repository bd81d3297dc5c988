// Host declarations of the virtual-memory calls: page-granular blocks reserved and committed
// by VirtualAlloc and given back by VirtualFree, with the platform's names and values.
#pragma once

#include "platform/host/kernel.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000

// PAGE_READONLY, PAGE_READWRITE and ERROR_INVALID_ADDRESS come from kernel.h.
#define PAGE_NOACCESS 0x01
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40

// Committed pages read as zero. A block is given back whole (MEM_RELEASE with size 0 at the
// address VirtualAlloc answered); pages of it may be decommitted and committed again.
TZR_HOST_API LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType,
                                        DWORD protect);
TZR_HOST_API BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
