/*
 * Turns a list of notes into additions to a mixer. The tempo and sample rate fixed at construction
 * convert beats to start frames and to seconds of gate, while note numbers become Hz for the
 * voice. Play renders each distinct pitch and length once per call.
 */
#include "platform/audio/SynthSequencer.h"

#include <cmath>
#include <map>
#include <utility>

namespace engine {

SynthSequencer::SynthSequencer(double beatsPerMinute, int sampleRate)
    : secondsPerBeat_(60.0 / beatsPerMinute), sampleRate_(sampleRate) {}

float SynthSequencer::MidiToHz(float midi) {
    // Note 69 is 440 Hz and 12 steps double it: 81 gives 880 Hz, 57 gives 220 Hz.
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

long SynthSequencer::BeatToFrame(double beat) const {
    return std::lround(beat * secondsPerBeat_ * static_cast<double>(sampleRate_));
}

float SynthSequencer::BeatsToSeconds(double beats) const {
    return static_cast<float>(beats * secondsPerBeat_);
}

void SynthSequencer::Play(SynthMixer& mixer, const SynthVoice& voice, const std::vector<SynthNote>& notes,
                          float gain, float pan) const {
    std::map<std::pair<int, double>, std::vector<float>> rendered;
    for (const SynthNote& note : notes) {
        // Velocity stays out of the key because it only scales the gain passed to Add.
        auto key = std::make_pair(note.midi, note.beats);
        auto found = rendered.find(key);
        if (found == rendered.end()) {
            found = rendered
                        .emplace(key, voice.Render(MidiToHz(static_cast<float>(note.midi)),
                                                   BeatsToSeconds(note.beats), sampleRate_))
                        .first;
        }
        mixer.Add(found->second, BeatToFrame(note.beat), gain * note.velocity, pan);
    }
}

}  // namespace engine
