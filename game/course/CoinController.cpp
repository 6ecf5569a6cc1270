/*
 * Coroutines drive the coin through its transform, each advancing once per physics step. Bounce
 * and Up both write the height, so GoUp sets stop before starting Up, and Bounce then leaves at
 * its next step without writing. Rotate ignores stop, so the coin keeps turning as it rises.
 */
#include "game/course/CoinController.h"

#include <algorithm>

#include "game/progress/CoinManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"

void CoinController::Start() {
    StartRoutine(Bounce());
    StartRoutine(Rotate());
}

void CoinController::SetHeight(float y) {
    engine::Vector3 position = GetTransform().Position();
    position.y = y;
    GetTransform().SetPosition(position);
}

engine::Routine CoinController::Rotate() {
    for (;;) {
        co_await engine::WaitForFixedStep{};
        GetTransform().Rotate({0.0f, 2.0f, 0.0f});
    }
}

engine::Routine CoinController::Bounce() {
    for (;;) {
        // Read anew each cycle; the descent ends back at this height, so the next cycle starts
        // from it.
        const float base = GetTransform().Position().y;
        const float top = base + 0.5f;
        float t = 0.0f;
        while (t < 0.5f) {
            co_await engine::WaitForFixedStep{};
            if (stop) {
                co_return;
            }
            t += engine::Time::FixedDeltaTime();
            // The cap stops a step that overshoots half a second from lifting the coin past top: t
            // = 0.51 gives 1, not 1.02.
            SetHeight(base + (top - base) * std::min(t / 0.5f, 1.0f));
        }
        float r = 0.0f;
        while (r < 0.5f) {
            co_await engine::WaitForFixedStep{};
            if (stop) {
                co_return;
            }
            r += engine::Time::FixedDeltaTime();
            SetHeight(top + (base - top) * std::min(r / 0.5f, 1.0f));
        }
    }
}

void CoinController::GoUp() {
    stop = true;
    StartRoutine(Up());
}

engine::Routine CoinController::Up() {
    const float base = GetTransform().Position().y;
    const float top = base + 10.0f;
    float t = 0.0f;
    while (t < 0.5f) {
        co_await engine::WaitForFixedStep{};
        t += engine::Time::FixedDeltaTime();
        SetHeight(base + (top - base) * std::min(t / 0.5f, 1.0f));
    }
    engine::GameObject& coin = GetGameObject();
    // No co_await follows, so the parking below finishes in this same resumption.
    coin.SetActive(false);
    if (auto* collider = coin.GetComponent<engine::MeshCollider>()) {
        collider->SetEnabled(true);
    }
    GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    // Without a wallet the coin keeps its present parent.
    if (Quillo::CoinManager* wallet = Quillo::CoinManager::Instance()) {
        GetTransform().SetParent(&wallet->GetTransform(), true);
    }
}
