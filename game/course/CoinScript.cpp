/*
 * Raises PlayerHitCoin when a collider with the player's tag enters the trigger.
 */
#include "game/course/CoinScript.h"

void CoinScript::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other)) {
        PlayerHitCoin.Raise();
    }
}
