#pragma once
// Links (the store page, the review mail) handed to the host: the static method
// `openLink(String link)` of the host class, which answers whether the system took the link (on Android,
// startActivity with ACTION_VIEW, or ACTION_SENDTO for a mailto: link). A host without the method, or one
// whose method throws, answers no. Game thread only.

#include <string>

#include "engine/services/url_opener.h"
#include "platform/jni/host_class.h"

namespace vx {

class JniUrlOpener final : public UrlOpener {
  public:
    explicit JniUrlOpener(std::string classPath = VX_HOST_CLASS_PATH) : classPath_(std::move(classPath)) {}

  protected:
    bool launch(std::string_view link) override;

  private:
    std::string classPath_;
};

}  // namespace vx
