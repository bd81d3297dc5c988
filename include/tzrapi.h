/* The exported functions of the library. Every export uses the platform's WINAPI convention
   and an undecorated name. */
#ifndef TZRAPI_TZRAPI_H
#define TZRAPI_TZRAPI_H

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The module's entry point, called by the platform's loader. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

/* S_OK when no reference to any object or class factory of the module is outstanding. */
HRESULT WINAPI DllCanUnloadNow(void);
/* A class factory for one of the five creatable classes. */
HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object);
/* Registers and removes the class keys of the creatable classes. */
HRESULT WINAPI DllRegisterServer(void);
HRESULT WINAPI DllUnregisterServer(void);

/* Copies the resource version text, always terminated; returns the buffer. */
LPSTR WINAPI ZVGetResourceVersion(LPSTR buffer, DWORD length);
/* The short name of a creatable class ("Monitor", "TV Out", "Video In", "TZR", "Scheme");
   the class id is passed by value. */
HRESULT WINAPI ZVDisplayNameFromClassID(CLSID classId, LPSTR buffer, DWORD unused);

/* Result codes of ZVGetCMConfigInfo. */
#define ZV_CM_ANSWERED 1        /* the helper answered; the buffer holds its reply */
#define ZV_CM_REQUEST_FAILED 2  /* the request failed; the buffer is zero */
#define ZV_CM_NO_HELPER 3       /* the helper did not open; the buffer is untouched */
#define ZV_CM_NOT_AVAILABLE 4   /* NT line: not available; the buffer is untouched */
/* The 9x configuration manager's 216-byte record for the device the value names. */
WORD WINAPI ZVGetCMConfigInfo(DWORD value, LPVOID config);
/* Saves the desktop icon layout below HKEY_CURRENT_USER\keyPath (save nonzero) or puts the
   icons back at the positions stored there (save 0). A path of 260 characters or more, or an
   empty one, is refused. Returns 0. */
LONG WINAPI ZVSerializeDesktopIcons(LPCSTR keyPath, DWORD save);

/* The schemes of the current user. A walk starts with the cursor at 0 and yields, one per call,
   the "System Scheme" built from the hardware and then each stored scheme below
   HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes, loaded, each with one reference for the
   caller; after the last it returns E_UNEXPECTED. A null scheme pointer is the close call of a
   walk left before its end. */
struct ISchemeNode;
struct IDisplayPersist;
#define ZV_SCHEMES_KEY "Software\\Zorvane\\ZVAPI\\Schemes" /* below HKEY_CURRENT_USER */
#define ZV_SYSTEM_SCHEME_NAME "System Scheme"
#define ZV_SCHEME_NAME_FIELD 20 /* GetName's field: 19 characters and a terminator */
HRESULT WINAPI ZVEnumSchemes(struct ISchemeNode** scheme, ULONG_PTR* cursor);
/* The "System Scheme" alone; ZVGetSystemDeviceScheme passes the device-selection flags to each
   card's ReadHardware. */
HRESULT WINAPI ZVGetSystemScheme(struct ISchemeNode** scheme);
HRESULT WINAPI ZVGetSystemDeviceScheme(struct ISchemeNode** scheme, DWORD flags);
/* Makes the object of the class named by the "CLSID" value of HKEY_CURRENT_USER\keyPath and
   loads it from there (scheme, card, monitor, TV out, video in). The class id read goes to
   classId (which may be null) also when the class is not among them; neither out pointer is
   written when the key or its class id cannot be read. */
HRESULT WINAPI ZVGeneratePersistObjectFromPath(LPCSTR keyPath, struct IDisplayPersist** object,
                                               CLSID* classId);
/* Applies the stored object that "KEY" in section "LOCATION" of the profile file names; the
   file name is taken as it stands. The result of the object's Apply, or E_UNEXPECTED. */
HRESULT WINAPI ZVApplyZvsFile(LPCSTR fileName);

/* Result codes of ZVEnumerateCard. */
#define ZV_ENUM_CREATE_FAILED 0   /* 9x line: a card key could not be created */
#define ZV_ENUM_DONE 1            /* the dynamic card list holds one key per present card */
#define ZV_ENUM_NO_PRESENT_CARD 2 /* 9x line: no present device matches the card list */
#define ZV_ENUM_NO_CARD_LIST 3    /* the card list is missing or has no usable entry */
#define ZV_ENUM_OUT_OF_MEMORY 4   /* no memory for the records */
/* Rebuilds the dynamic card list "DynCardEnum" below the enumeration key from the card list
   "CardList" and the cards present in the machine. */
WORD WINAPI ZVEnumerateCard(void);
/* Writes the enumeration key, below HKEY_LOCAL_MACHINE, that holds both card lists; the buffer
   takes MAX_PATH bytes. */
void WINAPI ZVFetchEnumerateKey(LPSTR buffer);

#ifdef __cplusplus
}
#endif

#endif
