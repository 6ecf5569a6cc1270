/*
 * Lays out, draws and routes presses for the UI trees under the active canvases. One walk, Build,
 * does the layout for all uses: it stamps each UiRect it reaches with its size and matrix,
 * collects press targets in draw order and, when drawing, fills the draw list. The overlay runs it
 * with the framebuffer's size before rendering, while pointer handling and animation run it
 * without drawing. Targets hold raw pointers, so they are used right after a walk and dropped at
 * the end of the frame.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiTweenPlayer.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

glm::mat3 Translation(Vector2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::mat3 ScaleMatrix(Vector2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// Positive angles turn counter-clockwise on the screen, whose y axis points down.
glm::mat3 Rotation(float degrees) {
    const float c = std::cos(degrees * kDegreesToRadians);
    const float s = std::sin(degrees * kDegreesToRadians);
    glm::mat3 m(1.0f);
    // glm matrices are stored by column: at 90 degrees the x axis becomes (0, -1), which points up
    // on a y-down screen.
    m[0] = glm::vec3(c, -s, 0.0f);
    m[1] = glm::vec3(s, c, 0.0f);
    return m;
}

// UiInstance colours are premultiplied: white at alpha 0.5 becomes (0.5, 0.5, 0.5, 0.5). Tints
// must be multiplied in before this step, or alpha would be applied wrongly.
Color Premultiplied(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Rectangles that do not meet give zero size, never a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Equal sort orders fall back to Sequence(), because std::sort does not keep the order of equal
// elements and canvases could otherwise swap places between frames.
bool RunsBefore(const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->Sequence() < b->Sequence();
}

}  // namespace

/// What the layout pass hands each child.
struct UiSystem::Node {
    // Canvas units of the current rectangle, origin at its top-left, to screen pixels.
    glm::mat3 toScreen{1.0f};
    Vector2 size{0.0f};
    // Product of the tints and alphas from the root down: a child at alpha 0.5 under a parent at
    // 0.5 draws at 0.25.
    Color tint{1.0f};
    // While false, `clip` is not looked at. The clip is in screen pixels, not canvas units.
    bool clipped = false;
    Rect clip;
};

// Connects the renderer's overlay calls to the system. It holds a plain reference and is
// registered by raw pointer, so DetachRenderer must take it off the renderer before destroying it.
class UiSystem::Overlay final : public RenderOverlay {
public:
    explicit Overlay(UiSystem& system) : system_(system) {}
    void DrawOverlay(glm::ivec2 size) override {
        if (system_.uiRenderer_) {
            // Laid out for the size of the target being drawn, which is passed in, rather than for
            // ScreenSize().
            system_.Build({static_cast<float>(size.x), static_cast<float>(size.y)}, true);
            system_.uiRenderer_->Draw(*system_.drawList_, size);
        }
    }
    void WarmUp(glm::ivec2 size, Stage stage) override {
        if (system_.uiRenderer_) {
            system_.uiRenderer_->WarmUp(size, stage);
        }
    }
    int ColdDraws() const override { return system_.uiRenderer_ ? system_.uiRenderer_->ColdDraws() : 0; }

private:
    UiSystem& system_;
};

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), drawList_(std::make_unique<UiDrawList>()) {
    runtime_.AddSystem(this);
}

UiSystem::~UiSystem() {
    // Goes first, while the overlay and the idle job that point back at this system can still be
    // withdrawn.
    DetachRenderer();
    runtime_.RemoveSystem(this);
}

// Replaces any earlier attachment. On failure the system stays detached, but layout and presses go
// on working, since neither needs the UI renderer.
bool UiSystem::AttachRenderer(Renderer& renderer) {
    DetachRenderer();
    uiRenderer_ = UiRenderer::Create();
    if (!uiRenderer_) {
        std::fprintf(stderr, "ui: drawing is off, the UI shader did not build\n");
        return false;
    }
    overlay_ = std::make_unique<Overlay>(*this);
    renderer_ = &renderer;
    renderer_->AddOverlay(overlay_.get());
    // Listed at the first step, when the scene is there.
    runtime_.Idle().Add(this, [this, listed = false]() mutable {
        // The work is spread over idle calls: the first only makes the list, and each later one
        // takes a single step and passes on its result. `listed` lives in the closure, hence the
        // mutable lambda.
        if (!listed) {
            prefill_.List(runtime_);
            listed = true;
            return true;
        }
        return prefill_.Step();
    });
    return true;
}

void UiSystem::DetachRenderer() {
    // The idle job captures `this`, so it has to be cancelled before the system goes. Calling this
    // while nothing is attached does no harm: the renderer is checked and resetting empty pointers
    // does nothing.
    runtime_.Idle().Cancel(this);
    if (renderer_ != nullptr) {
        renderer_->RemoveOverlay(overlay_.get());
    }
    renderer_ = nullptr;
    overlay_.reset();
    uiRenderer_.reset();
}

const UiDrawList& UiSystem::DrawList() const {
    return *drawList_;
}

int UiSystem::LastDrawCalls() const {
    return uiRenderer_ ? uiRenderer_->LastDrawCalls() : 0;
}

std::size_t UiSystem::PictureTextures() const {
    return uiRenderer_ ? uiRenderer_->PictureTextures() : 0;
}

Vector2 UiSystem::ScreenSize() const {
    return {static_cast<float>(runtime_.ScreenWidth()), static_cast<float>(runtime_.ScreenHeight())};
}

// Refreshes rectangles and press targets but leaves the draw list as the last drawing pass filled
// it.
void UiSystem::Layout() {
    Build(ScreenSize(), false);
}

const UiDrawList& UiSystem::BuildDrawList() {
    Build(ScreenSize(), true);
    return *drawList_;
}

// Runs the whole walk for a screen of the given pixel size. `draw` decides only whether instances
// are emitted; rectangles, tweens and targets are brought up to date either way.
void UiSystem::Build(Vector2 screen, bool draw) {
    ++pass_;
    drawing_ = draw;
    if (draw) {
        drawList_->Clear();
    }
    targets_.clear();
    canvases_.clear();
    for (Canvas* canvas : Canvas::Active()) {
        if (canvas->IsActiveAndEnabled()) {
            canvases_.push_back(canvas);
        }
    }
    // Lower canvases come first, so later ones draw over them and FindTarget, which searches
    // backwards, meets the upper ones first.
    std::sort(canvases_.begin(), canvases_.end(), RunsBefore);
    for (Canvas* canvas : canvases_) {
        const float scale = canvas->ScaleFor(screen);
        Node root;
        root.toScreen = ScaleMatrix({scale, scale});
        // The root is measured in canvas units: a 1080x1920 screen at scale 2 gives a root of
        // 540x960 and a matrix that doubles. The scale must not be zero.
        root.size = screen / scale;
        GameObject& object = canvas->GetGameObject();
        if (auto* rect = object.GetComponent<UiRect>()) {
            // A canvas root covers the screen whatever its anchors say, which is why Visit skips
            // the placement for it.
            rect->SetLaidOut(root.size, root.toScreen, pass_);
        }
        Visit(object, root, true);
    }
}

// Handles the object before its children, so a parent draws beneath them and its target is listed
// ahead of theirs. `parent` holds the frame, tint and clip that the object inherits.
void UiSystem::Visit(GameObject& object, const Node& parent, bool isCanvasRoot) {
    if (auto* tweens = object.GetComponent<UiTweenPlayer>(); tweens != nullptr && tweens->Enabled()) {
        // Comes before the rectangle is read, so that values set by a tween count in this same
        // pass.
        tweens->Apply();
    }
    // A copy, so changes reach this object's children but not its siblings. An object without a
    // UiRect hands its parent's frame on unchanged.
    Node node = parent;
    UiRect* rect = object.GetComponent<UiRect>();
    UiButton* button = object.GetComponent<UiButton>();
    if (button != nullptr && !button->Enabled()) {
        button = nullptr;
    }
    if (rect != nullptr && !isCanvasRoot) {
        const Vector2 boxMin = parent.size * rect->AnchorMin();
        const Vector2 boxMax = parent.size * rect->AnchorMax();
        // In a 400x200 parent, anchors (0,0) to (1,1) with Size() (-20,-20) give 380x180. The
        // clamp keeps a delta larger than the anchor box from producing a negative size.
        const Vector2 size = glm::max(boxMax - boxMin + rect->Size(), Vector2(0.0f));
        // The pivot fraction also picks the point within the anchor box: for a box of 400x200 and
        // pivot 0.5 that is (200,100), before position and offset are added. The offset moves the
        // object and its subtree without changing any size.
        const Vector2 pivotAt = boxMin + (boxMax - boxMin) * rect->Pivot() + rect->Position() + rect->offset;
        const Transform& transform = object.GetTransform();
        const Vector3 scale = transform.LocalScale();
        const float angle = transform.LocalEulerAngles().z;
        glm::mat3 local = Translation(pivotAt);
        if (angle != 0.0f) {
            local = local * Rotation(angle);
        }
        // The rightmost matrix acts first: the pivot moves to the origin, then scale and rotation
        // act about it, and the translation puts it in place. Another order would turn the object
        // about its corner.
        local = local * ScaleMatrix({scale.x, scale.y}) * Translation(-size * rect->Pivot());
        if (button != nullptr && button->IsPressed()) {
            const Vector2 centre = size * 0.5f;
            // Shrinks about the centre whatever the pivot is: at 0.94 a button 100 wide spans 3 to
            // 97. As part of the matrix, it also shrinks the children and the area that hit tests
            // use.
            local = local * Translation(centre) * ScaleMatrix({button->pressedScale, button->pressedScale}) *
                    Translation(-centre);
        }
        node.toScreen = parent.toScreen * local;
        node.size = size;
        rect->SetLaidOut(size, node.toScreen, pass_);
    }
    if (rect != nullptr) {
        node.tint.a *= std::clamp(rect->alpha, 0.0f, 1.0f);
    }
    if (button != nullptr) {
        if (!button->Interactable()) {
            // Only the look changes here. The button still becomes a target below, so a press on
            // it is taken instead of falling through.
            node.tint *= button->disabledTint;
        } else if (button->IsPressed()) {
            node.tint *= button->pressedTint;
        }
    }

    if (rect != nullptr) {
        auto* blocker = object.GetComponent<UiBlocker>();
        if (blocker != nullptr && !blocker->Enabled()) {
            blocker = nullptr;
        }
        // A subtree faded out entirely cannot be seen, so it cannot be pressed either.
        if ((button != nullptr || blocker != nullptr) && node.tint.a > 0.0f) {
            // Stores the clip inherited from above. This rectangle's own clip is set further down,
            // because it applies to the children only.
            targets_.push_back({rect, button, blocker, node.clipped, node.clip});
        }
        if (drawing_ && node.tint.a > 0.0f) {
            Emit(object, node);
        }
        if (rect->clipChildren) {
            // Reads the bounds SetLaidOut has just recorded, so a rotated rectangle clips to its
            // upright bounding box. Nested clips can only narrow.
            const Rect bounds = rect->ScreenRect();
            node.clip = node.clipped ? Intersect(node.clip, bounds) : bounds;
            node.clipped = true;
        }
    }

    for (Transform* child : object.GetTransform().Children()) {
        GameObject& childObject = child->GetGameObject();
        // A canvas further down is a root of its own.
        const auto* nested = childObject.GetComponent<Canvas>();
        // An enabled nested canvas is skipped here because Build visits it from its own root;
        // walking it twice would duplicate its instances and targets. Under a disabled canvas the
        // objects are treated as ordinary children.
        if (childObject.ActiveSelf() && childObject.IsAlive() && (nested == nullptr || !nested->Enabled())) {
            Visit(childObject, node, false);
        }
    }
}

void UiSystem::Emit(GameObject& object, const Node& node) {
    // The image goes in before the label, so text on the same object lies on top of its panel.
    if (auto* image = object.GetComponent<UiImage>(); image != nullptr && image->Enabled()) {
        EmitImage(*image, node);
    }
    if (auto* label = object.GetComponent<UiLabel>(); label != nullptr && label->Enabled()) {
        EmitLabel(*label, node);
    }
}

void UiSystem::EmitImage(const UiImage& image, const Node& node) {
    // An empty bar or timer draws nothing at all, not even its shadow or border.
    if (image.fillMethod != UiImage::FillMethod::None && image.fillAmount <= 0.0f) {
        return;
    }
    const glm::vec2 axisX(node.toScreen[0]);
    const glm::vec2 axisY(node.toScreen[1]);
    // Only the origin is transformed to pixels. The size stays in local units and the axes carry
    // scale and rotation, so corner radius and border width can stay in canvas units too.
    const auto place = [&](Vector2 localOrigin, Vector2 size, UiInstance& instance) {
        const glm::vec3 origin = node.toScreen * glm::vec3(localOrigin, 1.0f);
        instance.placement = {origin.x, origin.y, axisX.x, axisX.y};
        instance.extent = {axisY.x, axisY.y, size.x, size.y};
    };
    Vector2 origin(0.0f);
    Vector2 size = node.size;
    glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    const auto& picture = image.Picture();
    const bool hasPicture = picture && picture->width > 0 && picture->height > 0;
    if (hasPicture) {
        const Rect region = image.PictureRegion();
        const float w = static_cast<float>(picture->width);
        const float h = static_cast<float>(picture->height);
        // Pixels to fractions of the picture: a region at x 64, 32 wide, in a picture 128 wide
        // gives u from 0.5 to 0.75.
        uv = {region.x / w, region.y / h, (region.x + region.width) / w, (region.y + region.height) / h};
        if (image.preserveAspect && region.width > 0.0f && region.height > 0.0f && size.x > 0.0f &&
            size.y > 0.0f) {
            // The smaller ratio makes the whole region fit: 50x50 in a 200x100 rectangle gives
            // min(4, 2) = 2, so it is drawn 100x100 starting at (50, 0).
            const float fit = std::min(size.x / region.width, size.y / region.height);
            const Vector2 fitted(region.width * fit, region.height * fit);
            origin = (size - fitted) * 0.5f;
            size = fitted;
        }
    }
    UiInstance::Mode mode = hasPicture ? UiInstance::Picture : UiInstance::Shape;
    glm::vec4 fill(1.0f, 0.0f, 0.0f, 0.0f);
    if (image.fillMethod == UiImage::FillMethod::Horizontal) {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        // Quad and texture range shrink by the same amount, so a picture is cut off rather than
        // squeezed. At 0.25 a bar 200 wide becomes 50 wide and shows the first quarter of its
        // region; the origin stays, so it fills from the left.
        size.x *= amount;
        uv.z = uv.x + (uv.z - uv.x) * amount;
    } else if (image.fillMethod == UiImage::FillMethod::Radial) {
        // The quad keeps its full size; the second component tells the shader to apply the sector.
        fill = {std::clamp(image.fillAmount, 0.0f, 1.0f), 1.0f, 0.0f, 0.0f};
    }
    const Color tint = node.tint;
    // Added first so that it lies beneath. It is always a rounded rectangle without a texture,
    // even for a picture, and follows the fitted size and the fill.
    if (image.shadowSize > 0.0f && image.shadowColor.a > 0.0f) {
        UiInstance shadow;
        place(origin + image.shadowOffset, size, shadow);
        shadow.color = Premultiplied(image.shadowColor * tint);
        shadow.params = {image.cornerRadius, 0.0f, image.shadowSize, static_cast<float>(UiInstance::Shape)};
        shadow.fill = fill;
        drawList_->Add(shadow, {}, node.clipped, node.clip);
    }
    const Color color = image.color * tint;
    // A transparent fill may still carry a visible border, so both have to be invisible before the
    // quad is dropped.
    if (color.a <= 0.0f && !(image.borderWidth > 0.0f && image.borderColor.a > 0.0f)) {
        return;
    }
    UiInstance instance;
    place(origin, size, instance);
    instance.uv = uv;
    instance.color = Premultiplied(color);
    instance.color2 = Premultiplied(image.borderColor * tint);
    instance.params = {image.cornerRadius, image.borderWidth, 0.0f, static_cast<float>(mode)};
    instance.fill = fill;
    UiTextureSource texture;
    if (hasPicture) {
        texture.kind = UiTextureSource::Picture;
        // The list borrows the component, so it may be drawn only while the image is alive.
        texture.image = &image;
    }
    drawList_->Add(instance, texture, node.clipped, node.clip);
}

void UiSystem::EmitLabel(const UiLabel& label, const Node& node) {
    Font* font = Fonts::Find(label.font);
    if (font == nullptr || label.Text().empty() || label.fontSize <= 0.0f) {
        return;
    }
    // Wrapping and alignment depend on the laid-out width, so this must follow the placement in
    // Visit. An unchanged label reuses its cached layout.
    const TextLayout& layout = label.LayoutFor(node.size.x);
    if (layout.Glyphs().empty()) {
        return;
    }
    const float top = layout.AlignedTop(label.verticalAlign, node.size.y);
    const GlyphAtlas& atlas = Fonts::Atlas();
    const float atlasW = static_cast<float>(atlas.Width());
    const float atlasH = static_cast<float>(atlas.Height());
    // Canvas units to distance-field units: the field holds 0.5 at the edge and falls by
    // 0.5 over `kFieldSpread` field pixels, and the field has kFieldPixelsPerEm pixels per em.
    const float toField = static_cast<float>(Font::kFieldPixelsPerEm) / label.fontSize * 0.5f /
                          static_cast<float>(Font::kFieldSpread);
    // At a font size equal to kFieldPixelsPerEm, one canvas unit is 0.5 / kFieldSpread. The field
    // drops by 0.5 between the edge and the end of its spread, so the cap at 0.45 keeps the
    // outline within what it records.
    const float outline = std::clamp(label.outlineWidth * toField, 0.0f, 0.45f);
    const glm::vec2 axisX(node.toScreen[0]);
    const glm::vec2 axisY(node.toScreen[1]);
    // Adds one quad per glyph for a whole pass over the text. The shadow and the text itself are
    // two such passes, so no glyph's shadow falls over a neighbouring letter.
    const auto emit = [&](Vector2 shift, const Color& color, const Color& rimColor, float rim,
                          float softness) {
        const Color fill = Premultiplied(color * node.tint);
        const Color edge = Premultiplied(rimColor * node.tint);
        for (const PlacedGlyph& glyph : layout.Glyphs()) {
            UiInstance instance;
            const glm::vec3 origin =
                node.toScreen * glm::vec3(glyph.quad.x + shift.x, glyph.quad.y + top + shift.y, 1.0f);
            instance.placement = {origin.x, origin.y, axisX.x, axisX.y};
            instance.extent = {axisY.x, axisY.y, glyph.quad.width, glyph.quad.height};
            instance.uv = {glyph.atlas.x / atlasW, glyph.atlas.y / atlasH,
                           (glyph.atlas.x + glyph.atlas.width) / atlasW,
                           (glyph.atlas.y + glyph.atlas.height) / atlasH};
            instance.color = fill;
            instance.color2 = edge;
            instance.params = {rim, 0.0f, softness, static_cast<float>(UiInstance::Glyph)};
            // All glyphs name the same source, which lets neighbouring ones with the same clip
            // share a batch.
            drawList_->Add(instance, {UiTextureSource::Atlas, nullptr}, node.clipped, node.clip);
        }
    };
    if (label.shadowColor.a > 0.0f) {
        const float softness = std::clamp(label.shadowSoftness * toField, 0.0f, 0.45f);
        // Fill and rim share the shadow's colour, so the shadow is the glyph grown by the
        // outline's width, with a soft edge.
        emit(label.shadowOffset, label.shadowColor, label.shadowColor, outline, softness);
    }
    const bool outlined = outline > 0.0f && label.outlineColor.a > 0.0f;
    emit({0.0f, 0.0f}, label.color, label.outlineColor, outlined ? outline : 0.0f, 0.0f);
}

// Searches from the last drawn to the first, so the topmost target wins. With targets listed as
// game button, full-canvas blocker, dialog button, a press on the dialog button finds it, and a
// press elsewhere stops at the blocker. The result points into `targets_` and is good only until
// the next Build or EndOfFrame.
UiSystem::Target* UiSystem::FindTarget(Vector2 pixel) {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        // A part scrolled or cut out of view takes no press, and that goes for a full-canvas
        // blocker inside a clip as well.
        if (it->clipped && !it->clip.Contains(pixel)) {
            continue;
        }
        if (it->blocker != nullptr && it->blocker->fullCanvas) {
            return &*it;
        }
        if (it->rect->ContainsScreenPoint(pixel)) {
            return &*it;
        }
    }
    return nullptr;
}

// Lays out first, so the answer fits the tree as it is now. The object found may carry a blocker
// instead of a button.
GameObject* UiSystem::HitTest(Vector2 pixel) {
    Layout();
    Target* target = FindTarget(pixel);
    return target != nullptr ? &target->rect->GetGameObject() : nullptr;
}

// Returns true when the UI takes the event. A press picks the held button, and moves and the
// release then concern that button alone, with no new search.
bool UiSystem::PointerEvent(Runtime& runtime, const InputEvent& event) {
    (void)runtime;
    const Vector2 pixel{event.x, event.y};
    UiButton* held = pressed_.Get();
    // A button may be disabled while held; it is then released without a click.
    const bool heldLive = held != nullptr && held->IsActiveAndEnabled();
    switch (event.type) {
        case InputEvent::Type::PointerDown: {
            if (held != nullptr) {
                // A press that arrives before the last one was released drops the old button
                // without a click, so one button at most is held.
                held->SetPressed(false);
            }
            pressed_ = nullptr;
            // The tree may have changed since it was drawn (a scene load, a destroyed panel).
            Layout();
            Target* target = FindTarget(pixel);
            if (target == nullptr) {
                return false;
            }
            // On an object with both, a working button goes before the blocker. When the button is
            // not interactable, the blocker counts the press.
            if (target->button != nullptr && target->button->Interactable()) {
                pressed_ = target->button;
                target->button->SetPressed(true);
            } else if (target->blocker != nullptr) {
                target->blocker->CountBlocked();
            }
            return true;
        }
        case InputEvent::Type::PointerMove:
            if (heldLive) {
                // Sliding off ends the pressed look but keeps the button held, so sliding back on
                // presses it again.
                held->SetPressed(held->Interactable() && OverButton(*held, pixel));
            }
            return false;
        case InputEvent::Type::PointerUp:
            // Cleared before Click, whose listeners may destroy the button or load another scene.
            // `held` is not touched after that call for the same reason.
            pressed_ = nullptr;
            if (held != nullptr) {
                held->SetPressed(false);
                if (heldLive && held->Interactable() && OverButton(*held, pixel)) {
                    held->Click();
                }
            }
            return false;
        case InputEvent::Type::TapKey:
            // A key's tap presses no button, but what would take a press there (a modal, a button)
            // keeps it from the play area as it would a pointer's.
            Layout();
            return FindTarget(pixel) != nullptr;
        case InputEvent::Type::Back:
        case InputEvent::Type::BackUp:
        case InputEvent::Type::Text:
        case InputEvent::Type::EditKey:
            return false;
    }
    return false;
}

// Tests against the matrix of the last layout, without running a new one.
bool UiSystem::OverButton(const UiButton& button, Vector2 pixel) const {
    const auto* rect = button.GetGameObject().GetComponent<UiRect>();
    return rect != nullptr && rect->ContainsScreenPoint(pixel);
}

void UiSystem::Animate(Runtime& runtime, float dt) {
    (void)runtime;
    (void)dt;
    // Moves tweens and rectangles on even in frames where nothing is drawn.
    Layout();
}

void UiSystem::EndOfFrame(Runtime& runtime) {
    (void)runtime;
    // Objects destroyed this frame are freed next; their targets must not outlive them.
    targets_.clear();
    // These are raw pointers as well; the next Build collects both lists anew.
    canvases_.clear();
}

}  // namespace engine
