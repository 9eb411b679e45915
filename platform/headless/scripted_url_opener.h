#pragma once
// Link opening for tests and scripts: answers what was set per link prefix (the longest matching prefix
// wins, e.g. "mailto:" fails while "https:" succeeds) and records every link asked for.

#include <string>
#include <utility>
#include <vector>

#include "engine/services/url_opener.h"

namespace vx {

class ScriptedUrlOpener : public UrlOpener {
  public:
    struct Call {
        std::string link;
        bool opened = false;
    };

    // Links starting with `prefix` open (true) or fail (false) from now on.
    void setAnswer(std::string prefix, bool opens);
    // For links no prefix matches; true unless set otherwise.
    void setDefaultAnswer(bool opens) { defaultAnswer_ = opens; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  protected:
    bool launch(std::string_view link) override;

  private:
    std::vector<std::pair<std::string, bool>> answers_;
    bool defaultAnswer_ = true;
    std::vector<Call> calls_;
};

}  // namespace vx
