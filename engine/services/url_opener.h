#pragma once
// Hands a link (a web page, a mail draft) to the system. Every call traces "url <link> opened|failed".
// Main thread only.

#include <string_view>

namespace vx {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // True when the system accepted the link.
    bool open(std::string_view link);

  protected:
    virtual bool launch(std::string_view link) = 0;
};

}  // namespace vx
