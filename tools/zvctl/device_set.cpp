#include "tools/zvctl/device_set.h"

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/scheme_store.h"

Device DeviceSet::Hold(Held<IDisplayDevice> node, int card) {
    CLSID id{};
    if (node->GetClassID(&id) != S_OK) {
        throw CommandError::Failed("a device does not name its class");
    }
    std::optional<DeviceKind> kind = DeviceSettings::FromClassId(id);
    if (!kind) {
        throw CommandError::Failed("a device of an unknown class");
    }
    Device device{*kind, card, std::move(node), {}, {}};
    device.persist = device.node.Query<IDisplayPersist>(IID_IDisplayPersist);
    device.specific = device.node.Query<IUnknown>(DeviceSettings::InterfaceId(*kind));
    if (!device.persist || !device.specific) {
        throw CommandError::Failed(std::string("the ") + DeviceSettings::Name(*kind) +
                                   " lacks one of its interfaces");
    }
    return device;
}

std::vector<Device> DeviceSet::OfCard(IDisplayNode* card, int number) {
    // The children are gathered first: the card's one list cursor must not move under a walk.
    std::vector<Held<IDisplayDevice>> children;
    DWORD started = 0;
    for (;;) {
        Held<IDisplayDevice> child;
        if (card->EnumChildren(child.Out(), &started) != S_OK || !child) {
            break;
        }
        children.push_back(std::move(child));
    }
    std::vector<Device> devices;
    for (Held<IDisplayDevice>& child : children) {
        devices.push_back(Hold(std::move(child), number));
    }
    return devices;
}

std::vector<Device> DeviceSet::OfScheme(ISchemeNode* scheme) {
    std::vector<Held<IDisplayNode>> cards = SchemeStore::Cards(scheme);
    std::vector<Device> devices;
    for (size_t i = 0; i < cards.size(); ++i) {
        for (Device& device : OfCard(cards[i].Get(), static_cast<int>(i + 1))) {
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

std::vector<Device> DeviceSet::Present() {
    Held<ISchemeNode> scheme = SchemeStore::System();
    return OfScheme(scheme.Get());
}

Device& DeviceSet::Pick(std::vector<Device>& devices, const std::string& name, int card) {
    std::optional<DeviceKind> kind = DeviceSettings::FromName(name);
    std::string present;
    for (Device& device : devices) {
        if (kind && device.kind == *kind && device.card == card) {
            return device;
        }
        present += (present.empty() ? "" : ", ") + std::string(DeviceSettings::Name(device.kind)) +
                   " on card " + std::to_string(device.card);
    }
    throw CommandError::BadInput("no device \"" + name + "\" on card " + std::to_string(card) +
                                 " (present: " + (present.empty() ? "none" : present) + ")");
}
