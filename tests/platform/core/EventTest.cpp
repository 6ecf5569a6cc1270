/*
 * Subscribes member functions of local listeners to two file-scope events, raises them and
 * compares the log that the listeners share. The events outlive each test, so the fixture resets
 * all static state before and after it; otherwise a subscription could still point at a listener
 * that has gone out of scope. The handlers that add or remove others while a raise is running show
 * which list of handlers that raise works from.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace {

engine::Event<int> numberChanged;
// Built with true, the event starts with one handler that does nothing. It is included in Count,
// and ResetAll brings it back rather than leaving the event empty.
engine::Event<> withEmpty(true);

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnNumber(int n) { log->push_back(name + std::to_string(n)); }
    void AddSelfAgain(int) { numberChanged.Add(this, &Listener::OnNumber); }
    void RemoveOther(int) { numberChanged.Remove(other, &Listener::OnNumber); }
    Listener* other = nullptr;
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { engine::StaticState::ResetAll(); }
    void TearDown() override { engine::StaticState::ResetAll(); }
    std::vector<std::string> log;
};

TEST_F(EventTest, CallsHandlersInSubscriptionOrderAndRemovesOneDuplicate) {
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    numberChanged.Add(&a, &Listener::OnNumber);
    numberChanged.Add(&b, &Listener::OnNumber);
    numberChanged.Add(&a, &Listener::OnNumber);
    numberChanged.Raise(1);
    // With a, b, a subscribed, one Remove takes out the last matching entry: the next raise logs
    // a2 before b2, so the first a has kept its place.
    numberChanged.Remove(&a, &Listener::OnNumber);
    numberChanged.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1", "a2", "b2"}));
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectNextRaise) {
    Listener adder{&log, "x"};
    Listener victim{&log, "v"};
    Listener remover{&log, "r"};
    remover.other = &victim;
    numberChanged.Add(&adder, &Listener::AddSelfAgain);
    numberChanged.Add(&remover, &Listener::RemoveOther);
    numberChanged.Add(&victim, &Listener::OnNumber);
    numberChanged.Raise(1);  // victim still called, the added handler not yet
    EXPECT_EQ(log, (std::vector<std::string>{"v1"}));
    log.clear();
    // This raise reaches the OnNumber added during the first one, hence x2. AddSelfAgain adds yet
    // another now, but that one is not called yet, so there is a single x2.
    numberChanged.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x2"}));
}

TEST_F(EventTest, EmptyHandlerAndResetRestoreInitialState) {
    EXPECT_EQ(withEmpty.Count(), 1u);
    withEmpty.Raise();
    Listener a{&log, "a"};
    numberChanged.Add(&a, &Listener::OnNumber);
    engine::StaticState::ResetAll();
    numberChanged.Raise(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(withEmpty.Count(), 1u);
}

}  // namespace
