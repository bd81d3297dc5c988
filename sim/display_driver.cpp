#include "sim/display_driver.h"

#include <algorithm>
#include <cstring>

#include "sim/registry_store.h"

namespace sim {
namespace {

constexpr int kQueryEscSupport = 8;

template <class T> T& PayloadAs(EscapeRecord& record) {
    static_assert(sizeof(T) <= kPayloadSize);
    return *reinterpret_cast<T*>(record.payload);
}

bool IsRead(const EscapeRecord& record) {
    return (record.flags & kFlagRead) != 0;
}

// A text field that holds a terminator within its size.
bool Terminated(const char* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

bool InRange(int32_t value, const AdjustRange& range) {
    if (value < range.minimum || value > range.maximum) {
        return false;
    }
    // A step of 0 or less puts no grid on the range.
    return range.step <= 0 || (static_cast<int64_t>(value) - range.minimum) % range.step == 0;
}

} // namespace

int AdjustValueSlot(uint32_t item) {
    static constexpr uint32_t kOrder[9] = {0x40, 0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x100, 0x80};
    for (int i = 0; i < 9; ++i) {
        if (kOrder[i] == item) {
            return i;
        }
    }
    return -1;
}

int AdjustRangeSlot(uint32_t item) {
    static constexpr uint32_t kOrder[7] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40};
    for (int i = 0; i < 7; ++i) {
        if (kOrder[i] == item) {
            return i;
        }
    }
    return -1;
}

DisplayDriver::DisplayDriver(DisplayLayout layout, std::string keyText, RegistryStore* registry)
    : layout_(std::move(layout)), keyText_(std::move(keyText)), registry_(registry),
      registryMode_(layout_.current) {}

void DisplayDriver::FailEscape(uint32_t function, uint32_t unit, uint32_t status) {
    faults_[{function, unit}] = status;
}

size_t DisplayDriver::RequestCount(uint32_t function) const {
    return static_cast<size_t>(
        std::count_if(requests_.begin(), requests_.end(), [function](const Request& request) {
            return request.record.function == function;
        }));
}

int DisplayDriver::Escape(int escape, int inputSize, const void* input, int outputSize,
                          void* output) {
    if (layout_.driver == DriverKind::None) {
        return 0;
    }
    if (escape == kQueryEscSupport) {
        if (input == nullptr || inputSize < 4) {
            return -1;
        }
        int32_t asked = 0;
        std::memcpy(&asked, input, sizeof asked);
        return asked == kDriverEscape || asked == kQueryEscSupport ? 1 : 0;
    }
    if (escape != kDriverEscape) {
        return 0;
    }
    if (input == nullptr || output == nullptr || inputSize < static_cast<int>(kEscapeRecordSize) ||
        outputSize < static_cast<int>(kEscapeRecordSize)) {
        return -1;
    }
    std::lock_guard<std::mutex> hold(lock_);
    EscapeRecord record;
    std::memcpy(&record, input, sizeof record);
    Request logged{record, 0};
    auto fault = faults_.find({record.function, record.unit});
    if (fault == faults_.end()) {
        fault = faults_.find({record.function, kAnyUnit});
    }
    record.status = fault != faults_.end() ? fault->second : Answer(record);
    logged.status = record.status;
    requests_.push_back(logged);
    std::memcpy(output, &record, sizeof record);
    return 1;
}

uint32_t DisplayDriver::Answer(EscapeRecord& record) {
    if (record.size != kEscapeRecordSize) {
        return kStatusBadRecord;
    }
    switch (record.function) {
    case kEscDriverInfo:
        if (!IsRead(record)) {
            return kStatusRefused;
        }
        std::memcpy(record.payload, layout_.driverInfo, sizeof layout_.driverInfo);
        return kStatusDone;
    case kEscIdentity:
        if (!IsRead(record)) {
            return kStatusRefused;
        }
        FillIdentity(PayloadAs<IdentityRecord>(record));
        return kStatusDone;
    case kEscAdapterRecord:
        if (!IsRead(record)) {
            return kStatusRefused;
        }
        PayloadAs<AdapterRecord>(record) = layout_.adapter;
        return kStatusDone;
    case kEscGlobalValue: {
        uint32_t value = 0;
        std::memcpy(&value, record.payload, sizeof value);
        globalValues_.push_back(value);
        return kStatusDone;
    }
    case kEscModeTest:
        return ModeTest(record);
    case kEscRegistryWrite:
        return RegistryWrite(record);
    case kEscVideoValue:
        return VideoValue(record);
    case kEscCapabilities:
    case kEscOutputState:
    case kEscGeometry:
    case kEscAdjust:
    case kEscModeProbe:
    case kEscTvCommand:
    case kEscLcdControl: {
        if (record.function == kEscAdjust && record.unit == kReservedUnit) {
            return layout_.driver == DriverKind::Family ? kFamilyStatus : kStatusDone;
        }
        auto unit = layout_.units.find(record.unit);
        if (unit == layout_.units.end()) {
            return kStatusNoUnit;
        }
        return AnswerUnit(record, unit->second);
    }
    default:
        return kStatusUnknown;
    }
}

uint32_t DisplayDriver::AnswerUnit(EscapeRecord& record, UnitLayout& unit) {
    switch (record.function) {
    case kEscCapabilities: {
        if (!IsRead(record)) {
            return kStatusRefused;
        }
        CapabilityBlock& block = PayloadAs<CapabilityBlock>(record);
        block = unit.capabilities;
        block.unit = static_cast<uint16_t>(record.unit);
        block.zero = 0;
        return kStatusDone;
    }
    case kEscOutputState: {
        uint32_t& word = PayloadAs<uint32_t>(record);
        if (IsRead(record)) {
            word = unit.outputState;
        } else {
            unit.outputState = word;
        }
        return kStatusDone;
    }
    case kEscAdjust:
        return Adjust(record, unit);
    case kEscGeometry:
        return Geometry(record, unit);
    case kEscModeProbe:
        return ModeProbe(record, unit);
    case kEscTvCommand: {
        if (record.unit != kUnitTv) {
            return kStatusNoUnit;
        }
        CommandRecord& command = PayloadAs<CommandRecord>(record);
        if (command.command == kCommandQuery) {
            command.first = unit.tvFirst;
            command.second = unit.tvSecond;
        }
        return kStatusDone;
    }
    case kEscLcdControl: {
        if (record.unit != kUnitFlatPanel) {
            return kStatusNoUnit;
        }
        CommandRecord& command = PayloadAs<CommandRecord>(record);
        lastLcdCommand_ = command.command;
        switch (command.command) {
        case kLcdForceOn:
            unit.outputState |= 1;
            return kStatusDone;
        case kLcdForceOff:
            unit.outputState &= ~1u;
            return kStatusDone;
        case kLcdSense:
            command.first = unit.panelSensed ? 1 : 0;
            return kStatusDone;
        default:
            return kStatusRefused;
        }
    }
    default:
        return kStatusUnknown;
    }
}

// Reads answer the whole record; a write changes the items of the mask, all or none: an item the
// unit does not have, or a value outside its range or off its step grid, refuses the request.
uint32_t DisplayDriver::Adjust(EscapeRecord& record, UnitLayout& unit) {
    AdjustRecord& sent = PayloadAs<AdjustRecord>(record);
    uint32_t mask = sent.mask;
    if (IsRead(record)) {
        sent = unit.adjust;
        sent.mask = mask;
        return kStatusDone;
    }
    if (mask == 0 || (mask & ~unit.adjustItems) != 0) {
        return kStatusRefused;
    }
    for (uint32_t item = 1; item <= 0x100; item <<= 1) {
        if (!(mask & item)) {
            continue;
        }
        int range = AdjustRangeSlot(item);
        if (range >= 0 && !InRange(sent.values[AdjustValueSlot(item)], unit.adjust.ranges[range])) {
            return kStatusRefused;
        }
    }
    for (uint32_t item = 1; item <= 0x100; item <<= 1) {
        if (mask & item) {
            int slot = AdjustValueSlot(item);
            unit.adjust.values[slot] = sent.values[slot];
        }
    }
    return kStatusDone;
}

// Position and size are each a pair of values with their limits; a write or test outside the
// limits is refused and changes nothing.
uint32_t DisplayDriver::Geometry(EscapeRecord& record, UnitLayout& unit) {
    GeometryRecord& sent = PayloadAs<GeometryRecord>(record);
    GeometryLayout& g = unit.geometry;
    struct Pair {
        int32_t *first, *second;         // in the record
        int32_t *heldFirst, *heldSecond; // in the driver
        int32_t minFirst, maxFirst, minSecond, maxSecond;
        bool Fits() const {
            return *first >= minFirst && *first <= maxFirst && *second >= minSecond &&
                   *second <= maxSecond;
        }
    };
    const Pair position{&sent.x, &sent.y, &g.x, &g.y, g.minX, g.maxX, g.minY, g.maxY};
    const Pair size{&sent.width, &sent.height, &g.width,    &g.height,
                    g.minWidth,  g.maxWidth,   g.minHeight, g.maxHeight};
    switch (sent.item) {
    case kGeometryPosition:
    case kGeometrySize: {
        const Pair& pair = sent.item == kGeometryPosition ? position : size;
        if (IsRead(record)) {
            *pair.first = *pair.heldFirst;
            *pair.second = *pair.heldSecond;
            return kStatusDone;
        }
        if (!pair.Fits()) {
            return kStatusRefused;
        }
        *pair.heldFirst = *pair.first;
        *pair.heldSecond = *pair.second;
        return kStatusDone;
    }
    case kGeometryCommand1:
    case kGeometryCommand2:
        return kStatusDone;
    case kGeometryTestPosition:
        return position.Fits() ? kStatusDone : kStatusRefused;
    case kGeometryTestSize:
        return size.Fits() ? kStatusDone : kStatusRefused;
    default:
        return kStatusRefused;
    }
}

bool DisplayDriver::RateFor(const DisplayMode& size, int32_t requested, int32_t* used) const {
    std::vector<int32_t> rates;
    for (const DisplayMode& mode : layout_.modes) {
        if (mode.SameSize(size)) {
            rates.push_back(mode.refresh);
        }
    }
    if (rates.empty()) {
        return false;
    }
    if (requested == 0 || requested == -1) {
        // The driver's choice: the current rate where the size offers it, else its highest.
        bool current =
            std::find(rates.begin(), rates.end(), layout_.current.refresh) != rates.end();
        *used = current ? layout_.current.refresh : *std::max_element(rates.begin(), rates.end());
        return true;
    }
    if (std::find(rates.begin(), rates.end(), requested) == rates.end()) {
        return false;
    }
    *used = requested;
    return true;
}

uint32_t DisplayDriver::ModeTest(EscapeRecord& record) {
    if (layout_.units.find(record.unit) == layout_.units.end()) {
        return kStatusNoUnit;
    }
    ModeTestRecord& test = PayloadAs<ModeTestRecord>(record);
    if (test.phase != kModeTestOnly && test.phase != kModeTestCommit) {
        return kStatusRefused;
    }
    DisplayMode size;
    size.width = test.width;
    size.height = test.height;
    size.depth = test.depth;
    int32_t used = 0;
    if (!RateFor(size, test.refresh, &used)) {
        return kStatusRefused;
    }
    test.refresh = used;
    if (test.phase == kModeTestCommit) {
        if (!layout_.current.SameSize(size)) {
            return kStatusRefused; // a rate is committed for the mode the display runs in
        }
        layout_.current.refresh = used;
    }
    return kStatusDone;
}

uint32_t DisplayDriver::ModeProbe(EscapeRecord& record, const UnitLayout& unit) {
    ModeProbeRecord& probe = PayloadAs<ModeProbeRecord>(record);
    bool listed =
        std::any_of(layout_.modes.begin(), layout_.modes.end(), [&probe](const DisplayMode& mode) {
            return mode.width == probe.width && mode.height == probe.height;
        });
    bool fits = (unit.probeMaxWidth == 0 || probe.width <= unit.probeMaxWidth) &&
                (unit.probeMaxHeight == 0 || probe.height <= unit.probeMaxHeight);
    probe.supported = listed && fits ? 1 : 0;
    return kStatusDone;
}

// Writes a 32-bit value into a subkey of the driver's own key. The key path stays below that key:
// empty names and "." or ".." are refused.
uint32_t DisplayDriver::RegistryWrite(EscapeRecord& record) {
    const RegistryWriteRecord& write = PayloadAs<RegistryWriteRecord>(record);
    if (write.tag != kRegistryWriteTag || write.type != 4 ||
        !Terminated(write.keyPath, sizeof write.keyPath) ||
        !Terminated(write.valueName, sizeof write.valueName) || registry_ == nullptr ||
        layout_.driverKey.empty()) {
        return kStatusBadRecord;
    }
    std::string path = write.keyPath;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") {
            return kStatusRefused;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::string full = "HKEY_LOCAL_MACHINE\\" + layout_.driverKey + "\\" + path;
    std::lock_guard<std::recursive_mutex> hold(registry_->Lock());
    std::shared_ptr<RegistryKey> key = registry_->Create(full);
    if (!key || RegistryStore::IsReadOnly(*key)) {
        return kStatusRefused;
    }
    std::vector<uint8_t> data(4);
    std::memcpy(data.data(), &write.value, 4);
    RegistryStore::PutValue(*key, write.valueName, 4, data);
    return kStatusDone;
}

uint32_t DisplayDriver::VideoValue(EscapeRecord& record) {
    VideoValueRecord& values = PayloadAs<VideoValueRecord>(record);
    if (record.unit != layout_.videoUnit) {
        return kStatusNoUnit;
    }
    for (const VideoTranslation& translation : layout_.videoTranslations) {
        if (translation.first == values.values[0] && translation.second == values.values[1]) {
            values.values[2] = translation.answer;
            return kStatusDone;
        }
    }
    return kStatusRefused;
}

void DisplayDriver::FillIdentity(IdentityRecord& identity) const {
    std::memset(&identity, 0, sizeof identity);
    identity.identityValue = layout_.identityValue;
    identity.width = static_cast<uint16_t>(layout_.current.width);
    identity.height = static_cast<uint16_t>(layout_.current.height);
    identity.depth = static_cast<uint8_t>(layout_.current.depth);
    identity.videoUnit = layout_.videoUnit;
    identity.refresh = layout_.current.refresh;
    std::strncpy(identity.driverKey, keyText_.c_str(), sizeof identity.driverKey - 1);
    identity.refreshKind = layout_.current.interlaced ? 2 : layout_.refreshKind;
}

int DisplayDriver::ChangeMode(const ModeRequest* request, uint32_t flags) {
    std::lock_guard<std::mutex> hold(lock_);
    ++modeChanges_;
    if (modeChangeFault_ != 0) {
        return modeChangeFault_;
    }
    // Flags the service documents but that change nothing here: full screen, global, set
    // primary, no reset, reset.
    constexpr uint32_t kIgnoredFlags = 0x4 | 0x8 | 0x10 | 0x10000000 | 0x40000000;
    if (flags & ~(kCdsUpdateRegistry | kCdsTest | kIgnoredFlags)) {
        return kDispChangeBadFlags;
    }
    if (request == nullptr) {
        if (!(flags & kCdsTest)) {
            layout_.current = registryMode_;
        }
        return kDispChangeSuccessful;
    }
    DisplayMode wanted = layout_.current;
    if (request->depth) {
        wanted.depth = request->mode.depth;
    }
    if (request->width) {
        wanted.width = request->mode.width;
    }
    if (request->height) {
        wanted.height = request->mode.height;
    }
    // An unlisted size has no rate. 0 and 1 ask for the hardware's default rate.
    int32_t asked = request->refresh && request->mode.refresh > 1 ? request->mode.refresh : 0;
    if (!RateFor(wanted, asked, &wanted.refresh)) {
        return kDispChangeBadMode;
    }
    wanted.interlaced = false;
    for (const DisplayMode& mode : layout_.modes) {
        if (mode.SameSize(wanted) && mode.refresh == wanted.refresh) {
            wanted.interlaced = mode.interlaced;
        }
    }
    if (flags & kCdsTest) {
        return kDispChangeSuccessful;
    }
    if (flags & kCdsUpdateRegistry) {
        registryMode_ = wanted;
    }
    if (layout_.depthChangeNeedsRestart && wanted.depth != layout_.current.depth) {
        return kDispChangeRestart;
    }
    layout_.current = wanted;
    return kDispChangeSuccessful;
}

} // namespace sim
