// Host text calls: conversion between the ANSI code page (Windows-1252 on the host) or UTF-8
// and wide text, and the C runtime's multibyte helpers for the single-byte ANSI code page in
// the default "C" locale, where only the ASCII letters have a case.
#include "platform/host/text.h"

#include <cstring>
#include <string>

#include "platform/host/kernel.h"

namespace {

constexpr UINT kWindows1252 = 1252;

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves undefined map to the
// control characters of the same value, as the platform's table has them.
constexpr WCHAR kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

WCHAR WideFrom1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80] : static_cast<WCHAR>(byte);
}

// The byte for a character, or -1 when the code page has none.
int ByteFor1252(uint32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (static_cast<uint32_t>(kHigh1252[i]) == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

bool IsAnsi(UINT codePage) {
    return codePage == CP_ACP || codePage == kWindows1252;
}

// Decodes UTF-8 into code points; each byte of a malformed sequence becomes U+FFFD. Returns
// false on a malformed sequence when `strict`.
bool DecodeUtf8(const unsigned char* text, size_t length, bool strict, std::u32string* out) {
    size_t i = 0;
    while (i < length) {
        unsigned char lead = text[i];
        if (lead < 0x80) {
            out->push_back(lead);
            ++i;
            continue;
        }
        int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                    : lead >= 0xE0 && lead <= 0xEF ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                   : 0;
        uint32_t code = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra > 0 && i + static_cast<size_t>(extra) < length;
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = text[i + static_cast<size_t>(k)];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond the last plane are malformed too.
        if (valid && ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
                      code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            if (strict) {
                return false;
            }
            out->push_back(0xFFFD);
            i += 1;
            continue;
        }
        out->push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

void EncodeUtf8(uint32_t code, std::string* out) {
    if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD; // a lone surrogate has no encoding
    }
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The argument checks both conversions share.
bool ArgumentsValid(UINT codePage, const void* source, int sourceLength, const void* target,
                    int targetLength) {
    if (source == nullptr || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && target == nullptr) || (target != nullptr && source == target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!IsAnsi(codePage) && codePage != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER); // no other code page is installed
        return false;
    }
    return true;
}

// Hands a converted text to the caller: with a target length of 0 only the size needed; a
// target too short gets nothing.
template <class Text, class Unit> int Deliver(const Text& text, Unit* target, int targetLength) {
    if (targetLength == 0) {
        return static_cast<int>(text.size());
    }
    if (text.size() > static_cast<size_t>(targetLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        target[i] = static_cast<Unit>(text[i]);
    }
    return static_cast<int>(text.size());
}

} // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                               LPWSTR target, int targetLength) {
    if (!ArgumentsValid(codePage, source, sourceLength, target, targetLength)) {
        return 0;
    }
    DWORD allowed =
        codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : (MB_PRECOMPOSED | MB_ERR_INVALID_CHARS);
    if ((flags & ~allowed) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // Length -1 takes the text with its terminator, so the result is terminated too.
    size_t length =
        sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    std::u32string wide;
    if (IsAnsi(codePage)) {
        for (size_t i = 0; i < length; ++i) {
            wide.push_back(WideFrom1252(bytes[i]));
        }
    } else if (!DecodeUtf8(bytes, length, (flags & MB_ERR_INVALID_CHARS) != 0, &wide)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Characters beyond the first plane take two units, a surrogate pair.
    std::u16string units;
    for (char32_t code : wide) {
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return Deliver(units, target, targetLength);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                               LPSTR target, int targetLength, LPCSTR defaultChar,
                               LPBOOL usedDefault) {
    if (!ArgumentsValid(codePage, source, sourceLength, target, targetLength)) {
        return 0;
    }
    // UTF-8 has a byte sequence for every character: no default character applies to it.
    if (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefault != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = sourceLength == -1 ? std::char_traits<WCHAR>::length(source) + 1
                                       : static_cast<size_t>(sourceLength);
    std::string bytes;
    bool defaulted = false;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint32_t>(source[i]);
        // A high surrogate followed by a low one is one character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            uint32_t low = static_cast<uint32_t>(source[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (codePage == CP_UTF8) {
            EncodeUtf8(c, &bytes);
            continue;
        }
        int byte = ByteFor1252(c);
        if (byte < 0) {
            defaulted = true;
            byte = defaultChar != nullptr ? static_cast<unsigned char>(defaultChar[0]) : '?';
        }
        bytes.push_back(static_cast<char>(byte));
    }
    if (usedDefault != nullptr) {
        *usedDefault = defaulted ? TRUE : FALSE;
    }
    return Deliver(bytes, target, targetLength);
}

unsigned char* _mbsnbcpy(unsigned char* target, const unsigned char* source, size_t count) {
    // Copies at most count bytes; a shorter source is padded with zeros up to count, a longer
    // one is not terminated.
    size_t i = 0;
    for (; i < count && source[i] != 0; ++i) {
        target[i] = source[i];
    }
    for (; i < count; ++i) {
        target[i] = 0;
    }
    return target;
}

unsigned char* _mbsupr(unsigned char* text) {
    for (unsigned char* p = text; *p != 0; ++p) {
        *p = Upper(*p);
    }
    return text;
}

unsigned char* _mbslwr(unsigned char* text) {
    for (unsigned char* p = text; *p != 0; ++p) {
        *p = Lower(*p);
    }
    return text;
}

unsigned char* _mbsstr(const unsigned char* text, const unsigned char* sought) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(
        std::strstr(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(sought))));
}

unsigned char* _mbsinc(const unsigned char* position) {
    return const_cast<unsigned char*>(position + 1); // every character is one byte
}

int _stricmp(const char* a, const char* b) {
    return _strnicmp(a, b, static_cast<size_t>(-1));
}

int _strnicmp(const char* a, const char* b, size_t count) {
    // Both texts are compared as if lower-cased, byte by byte.
    for (size_t i = 0; i < count; ++i) {
        int left = Lower(static_cast<unsigned char>(a[i]));
        int right = Lower(static_cast<unsigned char>(b[i]));
        if (left != right || left == 0) {
            return left - right;
        }
    }
    return 0;
}
