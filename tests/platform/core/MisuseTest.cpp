/*
 * Checks what the runtime does when it is called wrongly: it reports the mistake through the
 * current misuse handler and carries on with a harmless result. The parameterized test installs a
 * handler that collects messages, lets each case commit one misuse, then compares the single
 * report and the state left behind. The two plain tests cover the handlers themselves, one that
 * logs and one that aborts, and the return of the build's default handler when static state is
 * reset.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Misuse.h"
#include "tests/platform/core/CoreTestSupport.h"
#include "tests/support/StderrCapture.h"

namespace {

using engine::GameObject;
using engine::Runtime;

// Static because the handler is a plain function with no context argument to carry a list. It
// outlives each test, so tests that read it must clear it first.
std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

// Stores a string of its own, since the message arrives as a view that need not outlive the call.
void Record(std::string_view message, const char*, int) {
    Reports().emplace_back(message);
}

class Marker : public engine::ComponentOf<Marker> {};

// One misuse: `name` becomes the test's name and `reported` is a part of the message that must
// appear.
struct MisuseCase {
    const char* name;
    /// Commits the misuse; returns whether the runtime then holds what the safe answer promises.
    std::function<bool(Runtime&)> misuse;
    const char* reported;
};

class MisuseTest : public CoreTest, public ::testing::WithParamInterface<MisuseCase> {
protected:
    // CoreTest's constructor has already reset the static state, which puts the build's own
    // handler back, so Record can only be installed here, after it. CoreTest's destructor resets
    // again, so Record does not stay behind for later tests.
    MisuseTest() {
        Reports().clear();
        engine::SetMisuseHandler(Record);
    }
};

// The size check is an ASSERT because the next line reads the first report. The extra frames catch
// misuse that was only put off, such as a queued destruction or scene load that would report again
// at the end of a frame.
TEST_P(MisuseTest, IsReportedOnceWithItsNameAndTheCallDoesTheSafeThing) {
    EXPECT_TRUE(GetParam().misuse(runtime));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find(GetParam().reported), std::string::npos) << Reports()[0];
    driver.RunFrames(2);
    EXPECT_EQ(Reports().size(), 1u) << "nothing more comes of it in the next frames";
}

INSTANTIATE_TEST_SUITE_P(
    EngineEntryPoints, MisuseTest,
    ::testing::Values(
        MisuseCase{"ASecondTemplateUnderATakenName",
                   [](Runtime& runtime) {
                       // The second call must return the first template and never run its own
                       // builder.
                       GameObject* first =
                           runtime.Template("Block", [](GameObject& root) { root.AddComponent<Marker>(); });
                       bool secondBuilt = false;
                       GameObject* second =
                           runtime.Template("Block", [&](GameObject&) { secondBuilt = true; });
                       return second == first && !secondBuilt && runtime.FindTemplate("Block") == first;
                   },
                   "a second template named 'Block'"},
        MisuseCase{"InstantiatingADestroyedObject",
                   [](Runtime& runtime) {
                       // The destroyed original is still passed by reference, and the report
                       // quotes its name. The caller gets an object rather than null, but without
                       // the Marker, so nothing was copied from the original.
                       GameObject* original = runtime.CreateObject("Gone");
                       original->AddComponent<Marker>();
                       runtime.DestroyImmediate(original);
                       GameObject* copy = runtime.Instantiate(*original, {}, {});
                       return copy != nullptr && copy->GetComponent<Marker>() == nullptr;
                   },
                   "Instantiate of 'Gone', which is destroyed"},
        MisuseCase{"ALayerBeyondTheLayers",
                   [](Runtime& runtime) {
                       GameObject* object = runtime.CreateObject("Layered");
                       // A valid layer goes in first, so that keeping the old value can be told
                       // from falling back to another. The count is 32, which makes 31 the highest
                       // layer.
                       object->SetLayer(7);
                       object->SetLayer(engine::Layers::kCount);
                       return object->Layer() == 7;
                   },
                   "layer 32 is beyond the layers"},
        MisuseCase{"DefiningALayerBeyondTheLayers",
                   [](Runtime&) {
                       engine::Layers::Define(-1, "Nowhere");
                       return engine::Layers::NameToLayer("Nowhere") == -1;
                   },
                   "layer -1 is beyond the layers"},
        MisuseCase{"DestroyingATemplate",
                   [](Runtime& runtime) {
                       GameObject* block =
                           runtime.Template("Block", [](GameObject& root) { root.AddComponent<Marker>(); });
                       // Destroy normally acts at the end of the frame, so a step must pass before
                       // the template's survival means anything. Instantiating it then shows that
                       // its components survived too.
                       runtime.Destroy(block);
                       runtime.Step(1.0f / 30.0f);
                       return block->IsAlive() &&
                              runtime.Instantiate(*block, {}, {})->GetComponent<Marker>() != nullptr;
                   },
                   "destroying 'Block', part of a template"},
        MisuseCase{"DestroyingATemplateAtOnce",
                   [](Runtime& runtime) {
                       GameObject* block = runtime.Template("Block", [](GameObject&) {});
                       runtime.DestroyImmediate(block);
                       return block->IsAlive();
                   },
                   "destroying 'Block', part of a template"},
        MisuseCase{"LoadingAnUnknownScene",
                   [](Runtime& runtime) {
                       // A known scene is loaded first, so that there is something to lose: a
                       // failed LoadScene must leave its objects in place once the frame at whose
                       // end the switch would happen is over.
                       runtime.RegisterScene("Known", [](Runtime& into) { into.CreateObject("From Known"); });
                       runtime.LoadSceneNow("Known");
                       runtime.LoadScene("Unknown");
                       runtime.Step(1.0f / 30.0f);
                       return runtime.Find("From Known") != nullptr;
                   },
                   "no scene is registered as 'Unknown'"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MisuseHandlers, LoggingSaysEachPlaceOnceAndStoppingSaysItAndAborts) {
    engine::StaticState::ResetAll();
    engine::StderrCapture capture;
    for (int i = 0; i < 3; ++i) {
        engine::LogMisuseOnce("a layer beyond the layers", "Here.cpp", 10);
    }
    engine::LogMisuseOnce("another", "Here.cpp", 11);
    const std::string logged = capture.Finish();
    EXPECT_EQ(logged,
              "engine: misuse: a layer beyond the layers (Here.cpp:10)\n"
              "engine: misuse: another (Here.cpp:11)\n");
    EXPECT_DEATH(engine::StopOnMisuse("a second template", "There.cpp", 20),
                 "engine: misuse: a second template \\(There.cpp:20\\)");
}

// Record is installed only to be displaced: after the reset, a misuse must reach the build's
// handler and leave Reports empty. Which handler that is depends on the build, hence the two
// branches.
TEST(MisuseHandlers, TheBuildsOwnHandlerComesBackWithTheStaticState) {
    engine::SetMisuseHandler(Record);
    engine::StaticState::ResetAll();
    Reports().clear();
#if defined(NDEBUG) && !defined(BLOCKHOP_SANITIZED)
    engine::StderrCapture capture;
    ENGINE_MISUSE("released");
    ENGINE_MISUSE("released");
    EXPECT_NE(capture.Finish().find("engine: misuse: released"), std::string::npos) << "a release build logs";
#else
    EXPECT_DEATH(ENGINE_MISUSE("stopped"), "engine: misuse: stopped") << "a debug or sanitizer build stops";
#endif
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
