/*
 * Keeps the application factory and the quit flag in function-local statics, made on first use, so
 * registering works even during static initialisation; requesting to quit only sets the flag,
 * which the caller must poll.
 */
#include "engine/app_registry.h"

namespace vx {
namespace {

AppFactory& registeredFactory() {
    static AppFactory factory;
    return factory;
}

bool& quitFlag() {
    static bool requested = false;
    return requested;
}

}  // namespace

void registerApplication(AppFactory factory) { registeredFactory() = std::move(factory); }

bool hasRegisteredApplication() { return bool(registeredFactory()); }

std::unique_ptr<Application> createRegisteredApplication() {
    // Calling an empty std::function would throw.
    if (!registeredFactory()) return nullptr;
    return registeredFactory()();
}

void requestQuit() { quitFlag() = true; }
bool quitRequested() { return quitFlag(); }
void clearQuitRequest() { quitFlag() = false; }

}  // namespace vx
