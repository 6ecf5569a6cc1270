#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeSystem.h"
#include "platform/ui/GlyphPrefill.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class Renderer;
class Runtime;
class UiBlocker;
class UiButton;
class UiDrawList;
class UiImage;
class UiLabel;
class UiRect;
class UiRenderer;

/// Lays out every canvas, routes the pointer to its widgets and draws them over the 3D frame.
/// Works without GL (layout, hit tests and clicks); draws once given a renderer. Add it after the
/// AnimatorSystem so tweens read this frame's animator states.
///
/// Input: every pointer event reaches the UI first. A press is hit-tested against the rectangles as
/// last drawn, front-most first (canvases by sort order, then reverse hierarchy order); a button or a
/// blocker takes it (unless faded out to alpha 0), and a taken press is claimed
/// (`Input::IsPressClaimed`) and reaches no collider. The pressed button keeps the pointer until
/// release and clicks when released over it.
class UiSystem : public RuntimeSystem {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Draws the canvases in `renderer`'s overlay pass (window frames and offscreen pictures) from now
    /// on, and renders ahead, in the runtime's idle work, the glyphs the scene's labels can show
    /// (`GlyphPrefill`). Needs the renderer's GL context current; false (and one log line) if the
    /// shader fails.
    bool AttachRenderer(Renderer& renderer);
    void DetachRenderer();

    /// Lays out every active canvas now, at the runtime's screen size.
    void Layout();
    /// The object whose button or blocker would take a press at `pixel`, or null.
    GameObject* HitTest(Vector2 pixel);
    /// The draw list of the last build (instances and batches), for tools and benchmarks.
    const UiDrawList& DrawList() const;
    /// Lays out and rebuilds the draw list now (the overlay pass does this every drawn frame).
    const UiDrawList& BuildDrawList();
    /// GL draw calls of the last drawn UI frame (0 without a renderer).
    int LastDrawCalls() const;
    /// Picture textures the renderer holds (0 without a renderer).
    std::size_t PictureTextures() const;

    bool PointerEvent(Runtime& runtime, const InputEvent& event) override;
    void Animate(Runtime& runtime, float dt) override;
    void EndOfFrame(Runtime& runtime) override;

private:
    class Overlay;
    struct Node;
    /// A press target as laid out, in draw order.
    struct Target {
        UiRect* rect;
        UiButton* button;
        UiBlocker* blocker;
        bool clipped;
        Rect clip;
    };

    Vector2 ScreenSize() const;
    void Build(Vector2 screen, bool draw);
    void Visit(GameObject& object, const Node& parent, bool isCanvasRoot);
    void Emit(GameObject& object, const Node& node);
    void EmitImage(const UiImage& image, const Node& node);
    void EmitLabel(const UiLabel& label, const Node& node);
    Target* FindTarget(Vector2 pixel);
    bool OverButton(const UiButton& button, Vector2 pixel) const;

    Runtime& runtime_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<UiRenderer> uiRenderer_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<UiDrawList> drawList_;
    Ref<UiButton> pressed_;
    std::vector<Canvas*> canvases_;
    std::vector<Target> targets_;
    GlyphPrefill prefill_;
    std::uint64_t pass_ = 0;
    bool drawing_ = false;
};

}  // namespace engine
