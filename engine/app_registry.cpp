#include "engine/app_registry.h"

namespace vx {
namespace {

AppFactory& registeredFactory() {
    static AppFactory factory;
    return factory;
}

}  // namespace

void registerApplication(AppFactory factory) { registeredFactory() = std::move(factory); }

bool hasRegisteredApplication() { return bool(registeredFactory()); }

std::unique_ptr<Application> createRegisteredApplication() {
    if (!registeredFactory()) return nullptr;
    return registeredFactory()();
}

}  // namespace vx
