// Engines that place every class of the palette: every example engine, variants of the turbojet
// that use what the examples leave unused (an intercooler, deterioration and variable geometry, a
// booked fuel pump, water injection, cooling bleeds), and engines that hold the palette's classes
// the examples lack. The sweeps over the registry walk them.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/project/exampleproject.h"

namespace vyn::apptest {

// An engine of the sweep.
struct TEngine {
  std::string Name;
  std::function<TExampleProject()> Describe;
  std::string DesignCase;
  // The components the sweep drives; empty: all. An engine built to hold a class the examples
  // lack names that component alone: the rest of it the examples' sweep covers.
  std::vector<std::string> Subjects = {};
  // Whether the sweep drives the component named Comp.
  bool Sweeps(const std::string& Comp) const {
    return Subjects.empty() || std::find(Subjects.begin(), Subjects.end(), Comp) != Subjects.end();
  }
};

// The engines of the sweeps: every example, and the turbojet's variants, then the engines that hold
// the palette's classes the examples lack (each naming its subject).
std::vector<TEngine> Engines();
// The example turbojet under another name, with only the design point and a steady state case:
// all a sweep needs.
TExampleProject TurbojetVariant(const char* Name);
// The example turbojet with the booked fuel pump, water injection and cooling bleeds.
TExampleProject EquippedTurbojet();

}  // namespace vyn::apptest
