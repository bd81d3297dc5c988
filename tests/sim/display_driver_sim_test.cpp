// The simulated display driver, reached as the system reaches it: a device context on a display
// name and the private escape with a 488-byte record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

using sim::EscapeRecord;

struct Escape {
    EscapeRecord record{};
    explicit Escape(uint32_t function, uint32_t unit = 0, uint32_t flags = sim::kFlagRead) {
        record.function = function;
        record.size = sim::kEscapeRecordSize;
        record.status = 0xFFFFFFFF;
        record.unit = unit;
        record.flags = flags;
    }
    template <class T> T& Payload() { return *reinterpret_cast<T*>(record.payload); }
    // Sends the record on a fresh context of the display name; the status.
    uint32_t Send(const char* name = "DISPLAY") {
        HDC dc = CreateDCA(name, nullptr, nullptr, nullptr);
        EXPECT_NE(dc, nullptr) << name;
        ExtEscape(dc, sim::kDriverEscape, sizeof record, reinterpret_cast<LPCSTR>(&record),
                  sizeof record, reinterpret_cast<LPSTR>(&record));
        DeleteDC(dc);
        return record.status;
    }
};

TEST(DisplayDriverSimTest, FamilyDriverAnswersIdentityAndAdapter) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    Escape identity(sim::kEscIdentity, sim::kUnitMonitor);
    ASSERT_EQ(identity.Send(), 0u);
    const auto& id = identity.Payload<sim::IdentityRecord>();
    EXPECT_EQ(id.width, 1024);
    EXPECT_EQ(id.height, 768);
    EXPECT_EQ(id.depth, 16);
    EXPECT_EQ(id.refresh, 60);
    EXPECT_EQ(std::string(id.driverKey),
              sim::Machine::Current().Displays().Display(1)->DriverKey());

    Escape adapter(sim::kEscAdapterRecord);
    ASSERT_EQ(adapter.Send("\\\\.\\Display1"), 0u);
    EXPECT_EQ(adapter.Payload<sim::AdapterRecord>().words[sim::kBoardTypeWord], 16u);
    EXPECT_STREQ(adapter.Payload<sim::AdapterRecord>().biosText, "ZV BIOS 3.20.07");
}

} // namespace
