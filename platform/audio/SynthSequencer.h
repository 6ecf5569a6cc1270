#pragma once

#include <vector>

#include "platform/audio/SynthMixer.h"
#include "platform/audio/SynthNote.h"
#include "platform/audio/SynthVoice.h"

namespace engine {

/// Places notes on a beat grid at a tempo and renders them into a mix.
class SynthSequencer {
public:
    SynthSequencer(double beatsPerMinute, int sampleRate);

    /// Frequency in Hz of a MIDI note number (fractions give detuned pitches).
    static float MidiToHz(float midi);
    /// First frame of a beat, rounded to the nearest frame.
    long BeatToFrame(double beat) const;
    /// Duration of a number of beats in seconds.
    float BeatsToSeconds(double beats) const;
    /// Renders every note with the voice (held for its length) and adds it at gain and pan;
    /// equal notes are rendered once.
    void Play(SynthMixer& mixer, const SynthVoice& voice, const std::vector<SynthNote>& notes, float gain,
              float pan = 0.0f) const;

private:
    double secondsPerBeat_;
    int sampleRate_;
};

}  // namespace engine
