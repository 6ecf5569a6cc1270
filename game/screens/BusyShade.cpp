/*
 * Copies the blocker's active state to the shade every frame.
 */
#include "game/screens/BusyShade.h"

void BusyShade::Update() {
    const bool busy = blocker && blocker->ActiveSelf();
    if (shade && shade->ActiveSelf() != busy) {
        shade->SetActive(busy);
    }
}
