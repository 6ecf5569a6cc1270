#pragma once

namespace engine {

/// A gentle 6 dB/octave filter: low-pass to soften, high-pass to thin out or remove rumble.
class SynthOnePole {
public:
    enum class Mode { LowPass, HighPass };

    SynthOnePole(Mode mode, float cutoffHz, int sampleRate);

    /// Filters one sample.
    float Process(float x) {
        low_ += coefficient_ * (x - low_);
        return mode_ == Mode::LowPass ? low_ : x - low_;
    }

private:
    Mode mode_;
    float coefficient_;
    float low_ = 0.0f;
};

}  // namespace engine
