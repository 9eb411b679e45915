#pragma once
// Modal messages to the player: a notice, and a yes/no question (the exit dialog). Every call traces
// "box <title> | <text>". Main thread only; both calls return once the player has answered.

#include <string_view>

namespace vx {

class MessageBox {
  public:
    virtual ~MessageBox() = default;

    void show(std::string_view title, std::string_view text);
    // True for yes. When no box can be shown the answer is no.
    bool askYesNo(std::string_view title, std::string_view text);

  protected:
    virtual void display(std::string_view title, std::string_view text) = 0;
    virtual bool ask(std::string_view title, std::string_view text) = 0;
};

}  // namespace vx
