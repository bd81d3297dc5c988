// ZVGetCMConfigInfo on simulated machines: the helper's record on the 9x line, a zero buffer
// when the request fails, the buffer untouched when the helper does not open or on the NT line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "include/tzrapi.h"
#include "sim/machine_builder.h"

namespace {

sim::ConfigManagerHelper::Record SampleRecord() {
    sim::ConfigManagerHelper::Record record{};
    for (size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<uint8_t>(i + 1);
    }
    return record;
}

TEST(CmConfigInfoSimTest, AnswersByPlatformLineAndHelper) {
    enum class Buffer { Record, Zero, Untouched };
    struct Case {
        const char* what;
        std::function<void(sim::MachineBuilder&)> layout;
        DWORD value;
        WORD result;
        Buffer buffer;
    } cases[] = {
        {"9x, the helper knows the device",
         [](sim::MachineBuilder& b) { b.Windows9x().PnpHelper().PnpRecord(7, SampleRecord()); }, 7,
         ZV_CM_ANSWERED, Buffer::Record},
        {"9x, the helper knows no such device",
         [](sim::MachineBuilder& b) { b.Windows9x().PnpHelper().PnpRecord(7, SampleRecord()); }, 8,
         ZV_CM_REQUEST_FAILED, Buffer::Zero},
        {"9x without the helper", [](sim::MachineBuilder& b) { b.Windows9x(); }, 7, ZV_CM_NO_HELPER,
         Buffer::Untouched},
        {"9x, a system directory longer than its buffer",
         [](sim::MachineBuilder& b) {
             b.Windows9x().SystemDirectory("C:\\" + std::string(130, 'S') + "\\" +
                                           std::string(130, 'T'));
             b.PnpHelper().PnpRecord(7, SampleRecord());
         },
         7, ZV_CM_NO_HELPER, Buffer::Untouched},
        {"NT 3 does not count as the NT line here",
         [](sim::MachineBuilder& b) { b.WindowsNt(3, 51, 1057); }, 7, ZV_CM_NO_HELPER,
         Buffer::Untouched},
        {"NT 4, even with a helper",
         [](sim::MachineBuilder& b) {
             b.WindowsNt(4, 0, 1381).PnpHelper().PnpRecord(7, SampleRecord());
         },
         7, ZV_CM_NOT_AVAILABLE, Buffer::Untouched},
        {"NT 5", [](sim::MachineBuilder& b) { b.WindowsNt(5, 1, 2600); }, 7, ZV_CM_NOT_AVAILABLE,
         Buffer::Untouched},
    };
    const sim::ConfigManagerHelper::Record expected = SampleRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder;
        c.layout(builder);
        builder.Install();
        // One byte past the record shows an overrun.
        unsigned char buffer[217];
        std::memset(buffer, 0xCC, sizeof buffer);
        EXPECT_EQ(ZVGetCMConfigInfo(c.value, buffer), c.result);
        for (size_t i = 0; i < 216; ++i) {
            unsigned char want = c.buffer == Buffer::Record ? expected[i]
                                 : c.buffer == Buffer::Zero ? 0
                                                            : 0xCC;
            ASSERT_EQ(buffer[i], want) << i;
        }
        EXPECT_EQ(buffer[216], 0xCC);
    }
}

TEST(CmConfigInfoSimTest, NullBufferIsRefusedWithoutAsking) {
    sim::MachineBuilder().Windows9x().PnpHelper().PnpRecord(7, SampleRecord()).Install();
    EXPECT_EQ(ZVGetCMConfigInfo(7, nullptr), ZV_CM_REQUEST_FAILED);
    EXPECT_EQ(sim::Machine::Current().Devices().Find("tzrpnp.vxd")->opens, 0u);
}

} // namespace
