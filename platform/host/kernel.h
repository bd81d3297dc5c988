// Host declarations of the kernel calls: handles, mutexes, events, threads, files, file mappings,
// profile files, module file names and the version query.
#pragma once

#include "platform/host/types.h"

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
#define STILL_ACTIVE 0x00000103L

#define ERROR_INVALID_FUNCTION 1L
#define ERROR_WRITE_FAULT 29L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_DISK_FULL 112L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_MAPPED_ALIGNMENT 1132L

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

// The extended record, which the NT line also fills when dwOSVersionInfoSize says so.
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
#define VER_NT_WORKSTATION 0x0000001

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef INT_PTR(WINAPI* FARPROC)();

TZR_HOST_API DWORD WINAPI GetLastError();
TZR_HOST_API void WINAPI SetLastError(DWORD error);
TZR_HOST_API BOOL WINAPI CloseHandle(HANDLE handle);

TZR_HOST_API HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner,
                                        LPCSTR name);
TZR_HOST_API BOOL WINAPI ReleaseMutex(HANDLE mutex);
TZR_HOST_API DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Events; a name already carried by another kind of object fails with ERROR_INVALID_HANDLE.
TZR_HOST_API HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset,
                                        BOOL initialState, LPCSTR name);
TZR_HOST_API BOOL WINAPI SetEvent(HANDLE event);
TZR_HOST_API BOOL WINAPI ResetEvent(HANDLE event);

TZR_HOST_API HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                                        LPTHREAD_START_ROUTINE start, LPVOID parameter,
                                        DWORD flags, LPDWORD threadId);
TZR_HOST_API DWORD WINAPI GetCurrentThreadId();
TZR_HOST_API BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

TZR_HOST_API HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share,
                                       LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                       DWORD attributes, HANDLE templateFile);
// Sends an I/O-control request to a device opened by CreateFileA on "\\.\NAME".
TZR_HOST_API BOOL WINAPI DeviceIoControl(HANDLE device, DWORD code, LPVOID input, DWORD inputSize,
                                         LPVOID output, DWORD outputSize, LPDWORD returned,
                                         LPVOID overlapped);
TZR_HOST_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
TZR_HOST_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                                  LPVOID overlapped);
TZR_HOST_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                                   LPVOID overlapped);
TZR_HOST_API BOOL WINAPI DeleteFileA(LPCSTR name);
TZR_HOST_API HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security,
                                              DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                              LPCSTR name);
TZR_HOST_API LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh,
                                         DWORD offsetLow, SIZE_T size);
TZR_HOST_API BOOL WINAPI UnmapViewOfFile(LPCVOID view);

TZR_HOST_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback,
                                                   LPSTR buffer, DWORD size, LPCSTR fileName);
TZR_HOST_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text,
                                                    LPCSTR fileName);
TZR_HOST_API UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
TZR_HOST_API DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
TZR_HOST_API UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

TZR_HOST_API DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
TZR_HOST_API HMODULE WINAPI GetModuleHandleA(LPCSTR name);
// An exported symbol of the module itself (not of the libraries it depends on); a null module is
// the executable. Host modules have no ordinals, so a name below 0x10000 is never found.
TZR_HOST_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
TZR_HOST_API BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

// Time runs on the machine's virtual clock: Sleep moves it on, the tick counts read it.
TZR_HOST_API void WINAPI Sleep(DWORD milliseconds);
TZR_HOST_API DWORD WINAPI GetTickCount();
TZR_HOST_API DWORD WINAPI timeGetTime();
// Appends the text to the machine's debug output.
TZR_HOST_API void WINAPI OutputDebugStringA(LPCSTR text);
