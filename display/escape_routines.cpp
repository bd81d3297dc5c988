#include "display/escape_routines.h"

#include <cstring>

namespace {

constexpr DWORD kCommandWithAnswer = 3;

// A request with everything but its header cleared; the status is preset to "no answer".
EscapeRecord Request(DWORD function, DWORD unit, DWORD flags) {
    EscapeRecord record;
    std::memset(&record, 0, sizeof record);
    record.function = function;
    record.size = kEscapeRecordSize;
    record.status = kEscNoAnswer;
    record.unit = unit;
    record.flags = flags;
    return record;
}

template <typename Payload> void PutPayload(EscapeRecord& record, const Payload& payload) {
    static_assert(sizeof(Payload) <= kPayloadSize);
    std::memcpy(record.payload, &payload, sizeof payload);
}

template <typename Payload> void TakePayload(const EscapeRecord& record, Payload* payload) {
    static_assert(sizeof(Payload) <= kPayloadSize);
    std::memcpy(payload, record.payload, sizeof *payload);
}

// Sends the record as input and output of the escape; the result is the status the driver left.
DWORD Send(HDC dc, EscapeRecord& record) {
    ExtEscape(dc, kDriverEscape, sizeof record, reinterpret_cast<LPCSTR>(&record), sizeof record,
              reinterpret_cast<LPSTR>(&record));
    return record.status;
}

bool IsRead(DWORD flags) {
    return (flags & kEscRead) != 0;
}

// A read of a whole payload record: copied back on status 0.
template <typename Payload> DWORD ReadRecord(HDC dc, DWORD function, DWORD unit, Payload* payload) {
    EscapeRecord record = Request(function, unit, kEscRead);
    DWORD status = Send(dc, record);
    if (status == 0) {
        TakePayload(record, payload);
    }
    return status;
}

// A request whose payload record goes out and, for a read, comes back on status 0.
template <typename Payload>
DWORD RecordIo(HDC dc, DWORD function, WORD unit, DWORD flags, Payload* payload) {
    EscapeRecord record = Request(function, unit, flags);
    PutPayload(record, *payload);
    DWORD status = Send(dc, record);
    if (status == 0 && IsRead(flags)) {
        TakePayload(record, payload);
    }
    return status;
}

// Copies text into a fixed field with its terminator; false when it does not fit.
template <size_t N> bool CopyField(char (&field)[N], LPCSTR text) {
    size_t length = std::strlen(text);
    if (length >= N) {
        return false;
    }
    std::memcpy(field, text, length + 1);
    return true;
}

// A command in an otherwise cleared record; the query command's answers (payload offsets 4 and
// 8, the second only when asked for) are -1 unless the driver performed it.
DWORD CommandIo(HDC dc, DWORD function, WORD unit, DWORD command, DWORD* a, DWORD* b) {
    CommandRecord payload{command, 0, 0};
    EscapeRecord record = Request(function, unit, kEscWrite);
    PutPayload(record, payload);
    DWORD status = Send(dc, record);
    if (command == kCommandWithAnswer) {
        TakePayload(record, &payload);
        *a = status == 0 ? payload.answerA : 0xFFFFFFFF;
        if (b != nullptr) {
            *b = status == 0 ? payload.answerB : 0xFFFFFFFF;
        }
    }
    return status;
}

} // namespace

CDeviceContext OpenDisplayContext(LPCSTR displayName) {
    return CDeviceContext(CreateDCA(displayName, nullptr, nullptr, nullptr));
}

DWORD QueryDriverInfo(HDC dc, DriverInfoRecord* info) {
    return ReadRecord(dc, EscDriverInfo, kUnitAdapter, info);
}

DWORD QueryIdentity(HDC dc, IdentityRecord* identity) {
    return ReadRecord(dc, EscIdentity, kUnitMonitor, identity);
}

DWORD QueryAdapterRecord(HDC dc, AdapterRecord* adapter) {
    return ReadRecord(dc, EscAdapterRecord, kUnitAdapter, adapter);
}

DWORD QueryCapabilities(HDC dc, WORD unit, CapabilityBlock* caps) {
    CapabilityBlock request = *caps;
    request.unit = unit;
    DWORD status = RecordIo(dc, EscCapabilities, unit, kEscRead, &request);
    if (status == 0) {
        *caps = request;
    }
    return status;
}

DWORD OutputStateIo(HDC dc, WORD unit, DWORD flags, DWORD* word) {
    DWORD payload = *word;
    DWORD status = RecordIo(dc, EscOutputState, unit, flags, &payload);
    if (status == 0 && IsRead(flags)) {
        *word = LOWORD(payload);
    }
    return status;
}

DWORD ModeTest(HDC dc, WORD unit, const ModeTestRecord& mode, bool commit, LONG* rate) {
    ModeTestRecord request = mode;
    request.phase = commit ? kModeTestCommit : kModeTestOnly;
    EscapeRecord record = Request(EscModeTest, unit, kEscRead);
    PutPayload(record, request);
    DWORD status = Send(dc, record);
    TakePayload(record, &request);
    *rate = request.refreshRate;
    return status;
}

DWORD VideoValueIo(HDC dc, DWORD value, VideoValueRecord* values) {
    EscapeRecord record = Request(EscVideoValue, value, kEscRead);
    PutPayload(record, *values);
    DWORD status = Send(dc, record);
    TakePayload(record, values);
    return status;
}

DWORD GeometryIo(HDC dc, WORD unit, DWORD flags, GeometryRecord* geometry) {
    return RecordIo(dc, EscGeometry, unit, flags, geometry);
}

DWORD AdjustIo(HDC dc, WORD unit, DWORD flags, AdjustmentRecord* adjust) {
    DWORD status = RecordIo(dc, EscAdjust, unit, flags, adjust);
    if (unit == kUnitReserved) {
        return status == kFamilyStatus ? 0 : kEscNoAnswer;
    }
    return status;
}

DWORD TvCommandIo(HDC dc, DWORD command, DWORD* a, DWORD* b) {
    return CommandIo(dc, EscTvCommand, kUnitTv, command, a, b);
}

DWORD LcdControlIo(HDC dc, DWORD command, DWORD* value) {
    return CommandIo(dc, EscLcdControl, kUnitFlatPanel, command, value, nullptr);
}

DWORD GlobalValueIo(HDC dc, DWORD value) {
    EscapeRecord record = Request(EscGlobalValue, kUnitAdapter, kEscCommit);
    PutPayload(record, value);
    return Send(dc, record);
}

DWORD ModeProbe(HDC dc, WORD unit, WORD width, WORD height, WORD rate, WORD depth, DWORD* answer) {
    ModeProbeRecord probe{width, height, rate, depth, 0};
    EscapeRecord record = Request(EscModeProbe, unit, 0);
    PutPayload(record, probe);
    DWORD status = Send(dc, record);
    if (status == 0) {
        TakePayload(record, &probe);
        *answer = probe.answer;
    }
    return status;
}

bool IsFamilyDriver(HDC dc) {
    DriverInfoRecord info;
    if (QueryDriverInfo(dc, &info) != 0) {
        return false;
    }
    AdjustmentRecord adjust{};
    return AdjustIo(dc, kUnitReserved, kEscRead, &adjust) == 0;
}

bool WriteRegistryThroughDriver(LPCSTR displayName, DWORD value, LPCSTR keyPath, LPCSTR valueName) {
    RegistryWriteRecord write{};
    write.tag = kRegistryWriteTag;
    if (!CopyField(write.keyPath, keyPath) || !CopyField(write.valueName, valueName)) {
        return false;
    }
    write.valueType = kRegistryWriteNumber;
    write.value = value;
    CDeviceContext dc = OpenDisplayContext(displayName);
    if (!dc.IsValid()) {
        return false;
    }
    EscapeRecord record = Request(EscRegistryWrite, 0, 0);
    PutPayload(record, write);
    return Send(dc.Get(), record) == 0;
}

bool ReadAdapterRecordByName(LPCSTR displayName, AdapterRecord* adapter) {
    CDeviceContext dc = OpenDisplayContext(displayName);
    return dc.IsValid() && QueryAdapterRecord(dc.Get(), adapter) == 0;
}
