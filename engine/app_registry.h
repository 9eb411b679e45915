#pragma once
// Where the program finds the application to run. The game registers a factory from its initialisation
// entry; the program creates the application through it once the backend exists.

#include <functional>
#include <memory>

#include "engine/application.h"

namespace vx {

using AppFactory = std::function<std::unique_ptr<Application>()>;

// Replaces the registered factory (the last registration wins). Main thread only.
void registerApplication(AppFactory factory);
bool hasRegisteredApplication();
// A new application from the registered factory, or null when none is registered.
std::unique_ptr<Application> createRegisteredApplication();

// Asks the program to end after the current frame (e.g. the player confirmed the exit question).
// Main thread only.
void requestQuit();
bool quitRequested();
// Clears a quit request (for a fresh start in tests).
void clearQuitRequest();

}  // namespace vx
