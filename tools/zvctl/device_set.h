// The devices of the machine as the library finds them: the devices of the system scheme's
// cards, each held with its persistence and device-specific interfaces.
#pragma once

#include <string>
#include <vector>

#include "tools/zvctl/device_settings.h"
#include "tools/zvctl/held.h"

struct Device {
    DeviceKind kind;
    int card = 1; // numbered from 1 in the order the library lists the cards
    Held<IDisplayDevice> node;
    Held<IDisplayPersist> persist;
    Held<IUnknown> specific; // the interface DeviceSettings works on
};

class DeviceSet {
public:
    // The devices of the hardware present now, each read from it.
    static std::vector<Device> Present();
    // The devices of a scheme's cards, in their order.
    static std::vector<Device> OfScheme(ISchemeNode* scheme);
    // The devices of a card, in its order; its devices are held by reference.
    static std::vector<Device> OfCard(IDisplayNode* card, int number);

    // The device of that kind on that card, or a CommandError (bad input) naming what is there.
    static Device& Pick(std::vector<Device>& devices, const std::string& name, int card);
    // The device made for the interfaces of one device object.
    static Device Hold(Held<IDisplayDevice> node, int card);
};
