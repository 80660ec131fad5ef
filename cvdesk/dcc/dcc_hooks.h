#pragma once
// What the command-station window reaches in other windows of cvdesk: the cab window and the three
// accessory windows. Each does nothing while unset; the program keeps them in its context, so they
// outlive the command-station window, which is made again after every close.

#include <functional>

#include "common/platform/vb.h"

class Fahrpult;

struct Zentrale_Hooks {
  // Makes a cab window for that locomotive address; cab_index is the number of cabs open before
  // it (its placement). Null when no cab is made.
  std::function<Fahrpult*(Integer cab_index, Integer adresse)> Create_Cab;
  // The turnout window, the extended-accessory window and the accessory-decoder configurator,
  // shown modeless without owner.
  std::function<void()> Show_Weichen;
  std::function<void()> Show_Weichen_ext;
  std::function<void()> Show_Weva_Konfig;
};
