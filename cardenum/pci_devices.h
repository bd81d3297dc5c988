// The PCI devices of the machine, from the PCI helper driver (NT line). Each call installs and
// starts the helper's service, asks its device "\\.\TZRPCI0", and stops and removes the service
// again on every path, so the service exists only during the call.
#pragma once

#include "cardenum/card_record.h"
#include "platform/win32.h"

// Without an array: the number of PCI devices. With one: fills at most `capacity` records (the
// vendor and device ids as "%04x" texts, every other field empty) and answers how many it
// filled; devices that came since the count was taken are left out. -1 on any failure.
int ListPciDevices(CardRecord* out = nullptr, DWORD capacity = 0);
