#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

/// Keeps the GL driver loaded for the whole test process, so the leak checker does not
/// blame the driver's own allocations on whichever test closed the last window.
class GlDriverKeptLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    }
};

inline ::testing::Environment* const kGlDriverKeptLoaded =
    ::testing::AddGlobalTestEnvironment(new GlDriverKeptLoaded);
