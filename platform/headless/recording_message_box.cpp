/*
 * Logs messages and questions in one list, in call order; a question is stored with the answer in
 * force at that moment.
 */
#include "platform/headless/recording_message_box.h"

namespace vx {

void RecordingMessageBox::display(std::string_view title, std::string_view text) {
    calls_.push_back({std::string(title), std::string(text), false, false});
}

bool RecordingMessageBox::ask(std::string_view title, std::string_view text) {
    calls_.push_back({std::string(title), std::string(text), true, answer_});
    return answer_;
}

}  // namespace vx
