/*
 * Works the game's share screen by queued button presses and turns the outcome into one JSON line.
 * RunShare alternates one game frame with one step of ShareRunner, whose stages go from finding
 * the screen, through choosing the format and pressing share, to waiting. The outcome is read from
 * the shared alert and share sheet objects. A quit signal or the frame limit ends the loop without
 * an outcome and is reported through the same Fail path.
 */
#include "app/ShareRun.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/ScreenTour.h"
#include "game/screens/UIManager.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/system/QuitSignals.h"
#include "platform/ui/UiButton.h"

namespace {

// Export and upload run on threads of their own, so real time has to pass between frames.
constexpr int kMaxFrames = 30000;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminator take 7 of the 8 bytes; the value is below 0x20, so
            // four hex digits are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Null until a UIManager has its share UI active and its controller set; the runner then looks
// again after the next frame.
ShareUIController* ShownShareScreen(engine::Runtime& runtime) {
    for (engine::GameObject* object : runtime.SceneObjects()) {
        if (auto* manager = object->GetComponent<UIManager>()) {
            if (manager->shareUI && manager->shareUI->ActiveInHierarchy() && manager->shareUIController) {
                return manager->shareUIController.Get();
            }
        }
    }
    return nullptr;
}

class ShareRunner {
public:
    ShareRunner(engine::Runtime& runtime, const std::string& format) : runtime_(runtime), format_(format) {}

    /// One frame of the run; false once the outcome is in.
    bool Step() {
        switch (stage_) {
            case Stage::FindScreen:
                screen_ = ShownShareScreen(runtime_);
                if (screen_ != nullptr) {
                    stage_ = Stage::PickFormat;
                }
                return true;
            case Stage::PickFormat: {
                // Any format other than "png" is treated as GIF.
                const auto wanted = format_ == "png" ? ShareUIController::ImageFormat::PNG
                                                     : ShareUIController::ImageFormat::GIF;
                // The stage moves on only when the screen itself reports the wanted format. Until
                // then the press is queued again each frame, so a press that did not take is
                // simply repeated.
                if (screen_->ImageType == wanted) {
                    stage_ = Stage::PressShare;
                    return true;
                }
                const engine::Ref<engine::UiButton>& button =
                    wanted == ShareUIController::ImageFormat::PNG ? screen_->pngButton : screen_->gifButton;
                if (!button) {
                    return Fail("the share screen has no " + format_ + " button");
                }
                QueuePress(runtime_, button->GetGameObject());
                return true;
            }
            case Stage::PressShare: {
                engine::GameObject* button =
                    screen_->toolbar ? FindUnder(*screen_->toolbar, "ShareButton") : nullptr;
                if (button == nullptr) {
                    return Fail("the share screen has no share button");
                }
                // A press that is not accepted leaves the stage as it is, for another try next
                // frame. The count is read before another frame runs: if it is 2 here, a count of
                // 3 ends the wait, and earlier shares are not mistaken for this one.
                if (QueuePress(runtime_, *button)) {
                    shares_ = engine::DesktopShareSheet::Default().Count();
                    stage_ = Stage::Wait;
                }
                return true;
            }
            case Stage::Wait:
                // The alert is looked at before the sheet, so a frame that has both counts as a
                // failure.
                if (const auto* alert = engine::DesktopAlerts::Default().Showing()) {
                    return Fail(alert->message);
                }
                if (engine::DesktopShareSheet::Default().Count() > shares_) {
                    const auto& shared = engine::DesktopShareSheet::Default().Last();
                    if (!shared.error.empty()) {
                        return Fail(shared.error);
                    }
                    line_ = "{\"share\":" + Quoted(format_) + ",\"result\":\"shared\"";
                    // For a link the file comes from the screen's GIF path; the other kinds take
                    // the sheet's picture path.
                    if (shared.kind == engine::DesktopShareSheet::Kind::Link) {
                        line_ += ",\"url\":" + Quoted(shared.url) + ",\"file\":" + Quoted(screen_->GifPath());
                    } else if (shared.kind == engine::DesktopShareSheet::Kind::File) {
                        line_ += ",\"file\":" + Quoted(shared.picturePath) + ",\"uploaded\":false";
                    } else {
                        line_ += ",\"file\":" + Quoted(shared.picturePath);
                    }
                    line_ += "}";
                    ok_ = true;
                    return false;
                }
                return true;
        }
        return false;
    }

    // Returns false so that Step can hand it straight back as its end; ok_ keeps its initial
    // false.
    bool Fail(const std::string& error) {
        line_ = "{\"share\":" + Quoted(format_) + ",\"result\":\"failed\",\"error\":" + Quoted(error) + "}";
        return false;
    }

    const std::string& Line() const { return line_; }
    bool Ok() const { return ok_; }

private:
    enum class Stage { FindScreen, PickFormat, PressShare, Wait };

    engine::Runtime& runtime_;
    std::string format_;
    Stage stage_ = Stage::FindScreen;
    ShareUIController* screen_ = nullptr;
    int shares_ = 0;
    std::string line_;
    bool ok_ = false;
};

}  // namespace

bool RunShare(engine::Runtime& runtime, const std::string& format, std::ostream& out) {
    ShareRunner runner(runtime, format);
    engine::FixedClockDriver driver(runtime);
    bool running = true;
    for (int frame = 0; frame < kMaxFrames && running && engine::QuitSignals::Received() == 0; ++frame) {
        driver.RunFrame();
        running = runner.Step();
        if (running) {
            // With this sleep the 30000 frames last at least 30 seconds, however fast each one
            // runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // An outcome that arrived in the last frame has already cleared running, so it stands even if
    // a quit signal came during that frame.
    if (running) {
        runner.Fail(engine::QuitSignals::Received() != 0 ? "the game was asked to quit" : "no outcome came");
    }
    out << runner.Line() << std::endl;
    return runner.Ok();
}
