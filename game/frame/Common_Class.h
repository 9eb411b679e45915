#pragma once
// The guide popup over an experiment scene: the start page (title and introduction), the materials page,
// the numbered steps one at a time, and at the end the closing text with Menu and Replay. The scene
// creates a fresh one each time; it removes itself when closed.
//
// Each page is read aloud as it appears (after the sound of the tap or of the popup springing open), and
// the reading stops when the page changes or the popup goes; a tap on the page's text reads it again.

#include <string>
#include <vector>

#include "game/shell/screen.h"

namespace game {

class Common_Class : public Screen {
  public:
    Common_Class();
    std::string className() const override { return "Common_Class"; }
    bool init() override;

    void Create_Material();
    void Create_Step();
    void Create_Last_Popup();
    void Navigate();

    int pageIndex = 1;
    int shownStep = 1;
    int stepMode = 0;
    // The text key of the page shown ("start_1", "step_1_3", ...); empty once the popup is closing.
    std::string pageText;

    vx::Sprite* backdrop = nullptr;
    vx::Sprite* panel = nullptr;
    vx::Sprite* materialsLabel = nullptr;
    vx::Sprite* title = nullptr;
    vx::Sprite* introduction = nullptr;
    vx::Sprite* materialsList = nullptr;
    vx::Sprite* closingText = nullptr;
    std::vector<vx::Sprite*> stepLabels{nullptr};  // by step number
    std::vector<vx::Sprite*> stepTexts{nullptr};
    vx::Sprite* closeButton = nullptr;
    vx::Sprite* nextButton = nullptr;
    vx::Sprite* previousButton = nullptr;
    vx::Sprite* menuButton = nullptr;
    vx::Sprite* replayButton = nullptr;
    vx::Sprite* skipButton = nullptr;

    void onExit() override;

  private:
    void onTouchBegan(vx::Vec2 point) override;
    void onBackKey() override;
    // Reads the page `textKey` aloud `delay` seconds from now, silencing the page before it.
    void narrate(const std::string& textKey, double delay);
    void speakPage();
    // No reading any more: the popup is going.
    void silence();
    std::string stepText(int step) const;
    int stepCount() const;
    void showStep(int step, bool visible);
    void next();
    void previous();
    void close();
};

}  // namespace game
