// The commands shared by both builds, each group added to the program's argument parser. A
// command's parse callback sets the action that runs once the machine is ready.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/zvctl/platform_session.h"

// version, classes, register, unregister: what needs no hardware.
void AddModuleCommands(CLI::App& app, PlatformSession::Action& action);
// modes: colour depths, resolutions, refresh rates and DirectDraw modes.
void AddModeCommands(CLI::App& app, PlatformSession::Action& action);
// devices, get, set, move, resize: the devices of the cards and their settings.
void AddDeviceCommands(CLI::App& app, PlatformSession::Action& action);
// show, schemes, save, apply, delete, match, write-file, apply-file, export, import.
void AddSchemeCommands(CLI::App& app, PlatformSession::Action& action);
// cards, cards enumerate: the cards, their properties and driver key; the card enumeration.
void AddCardCommands(CLI::App& app, PlatformSession::Action& action);
