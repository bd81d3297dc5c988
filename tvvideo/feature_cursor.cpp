#include "tvvideo/feature_cursor.h"

HRESULT CFeatureCursor::Next(std::span<const CodeValue> candidates, DWORD offered, DWORD* code,
                             DWORD* count) {
    if (code == nullptr) {
        reported_ = 0;
        return E_UNEXPECTED;
    }
    if (count == nullptr) {
        return E_UNEXPECTED;
    }
    for (const CodeValue& candidate : candidates) {
        if ((offered & candidate.value) != 0 && (reported_ & candidate.value) == 0) {
            *code = candidate.code;
            reported_ |= candidate.value;
            ++*count;
            return S_OK;
        }
    }
    reported_ = 0;
    *count = 0;
    return E_UNEXPECTED;
}
