/*
 * Gets a line of text from the browser's window.prompt in an Emscripten build, blocking until it
 * is answered. In other builds Ask() gives nullopt at once.
 */
#include "platform/system/TextPrompt.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, BlockhopPromptText, (const char* question, const char* current), {
    var answer = window.prompt(UTF8ToString(question), UTF8ToString(current));
    return answer === null ? 0 : stringToNewUTF8(answer);
});
// clang-format on
#endif

namespace engine {

bool TextPrompt::Native() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

std::optional<std::string> TextPrompt::Ask(const std::string& question, const std::string& current) {
#ifdef __EMSCRIPTEN__
    char* answer = BlockhopPromptText(question.c_str(), current.c_str());
    // Null means cancelled; confirming an empty field gives "" instead.
    if (answer == nullptr) {
        return std::nullopt;
    }
    std::string text = answer;
    // stringToNewUTF8 allocated the answer with malloc, so it is released here, after the copy.
    free(answer);
    return text;
#else
    (void)question;
    (void)current;
    return std::nullopt;
#endif
}

}  // namespace engine
