// The one platform header of the system. On the platform itself it brings in the SDK; on the
// host it brings in our own declarations of exactly the calls the system uses.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <mmsystem.h>
#include <ddraw.h>
#include <oleauto.h>
#include <mbstring.h>
#include <strmif.h>
#include <uuids.h>
#include <vfwmsgs.h>
#include <string.h>
// Data shared by every process that loads the module: a section of its own with the shared
// attribute. The variable must be initialised to land there.
#define TZR_SHARED_DATA __attribute__((section(".shared"), shared))
#else
#include "platform/host/types.h"
#include "platform/host/com.h"
#include "platform/host/ddraw.h"
#include "platform/host/display.h"
#include "platform/host/dshow.h"
#include "platform/host/kernel.h"
#include "platform/host/memory.h"
#include "platform/host/registry.h"
#include "platform/host/services.h"
#include "platform/host/text.h"
#include "platform/host/user.h"
// The host runs the module in one process only: shared data is plain data.
#define TZR_SHARED_DATA
#endif
