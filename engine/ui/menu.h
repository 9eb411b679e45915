#pragma once
// Image menu items and the menu node that holds them. Items show their normal picture, the selected
// picture while selected, and the disabled picture (if any) while disabled. Input is left to the screen
// that owns them: items have no callbacks.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite_frame.h"

namespace vx {

class MenuItemImage : public Node {
  public:
    MenuItemImage(SpriteFrame normal, SpriteFrame selected,
                  std::optional<SpriteFrame> disabled = std::nullopt);
    // From image files (asset names); an empty selected name reuses the normal image.
    static std::shared_ptr<MenuItemImage> create(const std::string& normalImage,
                                                 const std::string& selectedImage = {},
                                                 const std::string& disabledImage = {});
    std::string className() const override { return "MenuItemImage"; }

    void setEnabled(bool e) { enabled_ = e; }
    void setSelected(bool s) { selected_ = s; }
    // The picture shown now.
    const SpriteFrame& currentFrame() const;
    const std::string& imageName() const { return currentFrame().name; }
    // Each of its pictures replaced by what `anew` gives for it (the same one to keep it), as when what
    // their names read has changed; the content size follows the normal picture.
    void showAgain(const std::function<SpriteFrame(const SpriteFrame&)>& anew);

    void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

  private:
    SpriteFrame normal_, selectedFrame_;
    std::optional<SpriteFrame> disabled_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Holds menu items; its own origin is its position (anchor and size play no part).
class Menu : public Node {
  public:
    Menu() { setAnchorPoint({0, 0}); }
    std::string className() const override { return "Menu"; }
};

}  // namespace vx
