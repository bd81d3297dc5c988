// Host declarations of the registry calls, with the platform's names, types and values.
// The store behind them belongs to the simulated machine.
#pragma once

#include "platform/host/types.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000006))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define SYNCHRONIZE 0x00100000L
#define MAXIMUM_ALLOWED 0x02000000L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

// Error codes only the registry calls give.
#ifndef ERROR_NOACCESS
#define ERROR_NOACCESS 998L
#endif
#ifndef ERROR_CHILD_MUST_BE_VOLATILE
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#endif

TZR_HOST_API LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
TZR_HOST_API LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access,
                                       PHKEY result);
TZR_HOST_API LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass,
                                         DWORD options, REGSAM access,
                                         LPSECURITY_ATTRIBUTES security, PHKEY result,
                                         LPDWORD disposition);
TZR_HOST_API LONG WINAPI RegCloseKey(HKEY key);
TZR_HOST_API LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved,
                                          LPDWORD type, LPBYTE data, LPDWORD dataSize);
TZR_HOST_API LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type,
                                        const BYTE* data, DWORD dataSize);
TZR_HOST_API LONG WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
TZR_HOST_API LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength,
                                       LPDWORD reserved, LPSTR keyClass, LPDWORD classLength,
                                       PFILETIME lastWrite);
TZR_HOST_API LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR valueName,
                                       LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                                       LPBYTE data, LPDWORD dataSize);
TZR_HOST_API LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength,
                                          LPDWORD reserved, LPDWORD subKeys,
                                          LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                          LPDWORD values, LPDWORD maxValueNameLength,
                                          LPDWORD maxValueLength, LPDWORD securityDescriptor,
                                          PFILETIME lastWrite);
TZR_HOST_API LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey);
TZR_HOST_API LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName);
