#pragma once
// Message boxes for tests and scripts: nothing is shown, every call is recorded and questions get the
// answer that was set (no, unless set otherwise).

#include <string>
#include <vector>

#include "engine/services/message_box.h"

namespace vx {

class RecordingMessageBox : public MessageBox {
  public:
    struct Call {
        std::string title;
        std::string text;
        bool question = false;  // askYesNo rather than show
        bool answer = false;    // what a question was answered
    };

    void setYesNoAnswer(bool yes) { answer_ = yes; }
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  protected:
    void display(std::string_view title, std::string_view text) override;
    bool ask(std::string_view title, std::string_view text) override;

  private:
    bool answer_ = false;
    std::vector<Call> calls_;
};

}  // namespace vx
