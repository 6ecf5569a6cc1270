/*
 * Plays a short spray of cubes whenever the game reports a bonus landing. Start builds a hidden
 * pool; the event leads through OnBonus to Burst, which places, aims and shows the pieces, and
 * Update then moves and shrinks them until End hides them again. The shared state is `age_`:
 * negative means idle, zero or more is the seconds since the burst began.
 */
#include "game/look/BonusBurst.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>

#include "game/flow/GameManager.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Time.h"
#include "platform/render/ColorRamp.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

using engine::Vector3;

void BonusBurst::Start() {
    // Static, so every instance's cubes share one mesh, made when the first one starts.
    static const auto cube = std::make_shared<const engine::MeshData>(engine::MakeBox());
    const glm::vec4 colors[] = {glm::vec4(engine::SrgbToLinear(tuning::kBonusBurstGold), 1.0f),
                                glm::vec4(engine::SrgbToLinear(tuning::kBonusBurstLight), 1.0f)};
    for (int i = 0; i < pieces; ++i) {
        engine::GameObject* object = engine::GameObject::Create("BonusPiece", &GetGameObject());
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = cube;
        renderer->SetColor("_Color", colors[i % 2]);
        object->SetActive(false);
        pieces_.push_back({object, Vector3(0.0f), Vector3(0.0f)});
    }
}

// Paired with OnDisable, so the event never calls a component that is disabled or destroyed.
void BonusBurst::OnEnable() {
    GameManager::PlayerStandOnMidPoint.Add(this, &BonusBurst::OnBonus);
}

void BonusBurst::OnDisable() {
    GameManager::PlayerStandOnMidPoint.Remove(this, &BonusBurst::OnBonus);
}

void BonusBurst::OnBonus() {
    if (const GameManager* game = GameManager::Instance()) {
        Burst(game->BonusPoint());
    }
}

void BonusBurst::Burst(const Vector3& point) {
    // Evenly round, each burst turned by the golden angle so that two in a row differ.
    const float turn = 2.39996f * static_cast<float>(bursts_++);
    const float count = static_cast<float>(std::max(1, static_cast<int>(pieces_.size())));
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        if (!piece.object) {
            continue;
        }
        const float angle = turn + glm::two_pi<float>() * static_cast<float>(i) / count;
        // With the default speeds, pieces 0, 3, 6 and so on leave at 5.13 outwards and 2.66 up;
        // the others leave at 3.04 (even) or 3.42 (odd) and 3.8 up.
        const bool fast = i % 3 == 0;
        const float out = speed * (fast ? 1.35f : 0.8f + 0.1f * static_cast<float>(i % 2));
        piece.velocity = {out * std::cos(angle), lift * (fast ? 0.7f : 1.0f), out * std::sin(angle)};
        // Degrees per second about each axis. The index varies it: about z, piece 0 turns at 180,
        // piece 6 not at all and piece 15 at -270.
        piece.spin = {360.0f + 40.0f * static_cast<float>(i), 240.0f, 180.0f - 30.0f * static_cast<float>(i)};
        engine::Transform& transform = piece.object->GetTransform();
        transform.SetPosition(point + Vector3(0.0f, size, 0.0f));
        transform.SetLocalEulerAngles(Vector3(0.0f, glm::degrees(angle), 0.0f));
        transform.SetLocalScale(Vector3(size));
        piece.object->SetActive(true);
    }
    // Sets Update going, and restarts the clock if a burst was still in flight.
    age_ = 0.0f;
}

void BonusBurst::Update() {
    if (age_ < 0.0f) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    age_ += dt;
    // Tested before the division below, so a lifetime of zero ends the burst instead of dividing
    // by zero.
    if (age_ >= lifetime) {
        End();
        return;
    }
    // Full size for the first third, then shrinking to nothing.
    const float left = 1.0f - age_ / lifetime;
    // With a lifetime of 0.6, at 0.2 s `left` is 2/3 and the scale still full; at 0.4 s it is 1/3
    // and the cubes are half size.
    const float scale = size * std::min(1.0f, left * 1.5f);
    for (Piece& piece : pieces_) {
        if (!piece.object) {
            continue;
        }
        piece.velocity.y -= gravity * dt;
        engine::Transform& transform = piece.object->GetTransform();
        transform.SetPosition(transform.Position() + piece.velocity * dt);
        transform.SetLocalEulerAngles(transform.LocalEulerAngles() + piece.spin * dt);
        transform.SetLocalScale(Vector3(scale));
    }
}

void BonusBurst::End() {
    age_ = -1.0f;
    for (Piece& piece : pieces_) {
        if (piece.object) {
            piece.object->SetActive(false);
        }
    }
}

int BonusBurst::Flying() const {
    int flying = 0;
    for (const Piece& piece : pieces_) {
        flying += piece.object && piece.object->ActiveSelf() ? 1 : 0;
    }
    return flying;
}
