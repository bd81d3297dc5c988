// Host declarations of the text calls: code-page conversion for the ANSI code page (Windows-1252
// on the host) and the multibyte copy, case and search helpers of the C runtime.
#pragma once

#include "platform/host/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

TZR_HOST_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source,
                                            int sourceLength, LPWSTR target, int targetLength);
TZR_HOST_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source,
                                            int sourceLength, LPSTR target, int targetLength,
                                            LPCSTR defaultChar, LPBOOL usedDefault);

// The C runtime's multibyte helpers (mbstring.h), for the single-byte ANSI code page.
TZR_HOST_API unsigned char* _mbsnbcpy(unsigned char* target, const unsigned char* source,
                                      size_t count);
TZR_HOST_API unsigned char* _mbsupr(unsigned char* text);
TZR_HOST_API unsigned char* _mbslwr(unsigned char* text);
TZR_HOST_API unsigned char* _mbsstr(const unsigned char* text, const unsigned char* sought);
TZR_HOST_API unsigned char* _mbsinc(const unsigned char* position);
TZR_HOST_API int _stricmp(const char* a, const char* b);
TZR_HOST_API int _strnicmp(const char* a, const char* b, size_t count);
