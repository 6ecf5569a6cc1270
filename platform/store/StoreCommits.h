#pragma once

namespace engine {

/// Tells one listener of every transaction a store has committed to its file (the settings store and
/// the local game records): the browser build copies the data folder to lasting storage after each.
/// Main thread only.
class StoreCommits {
public:
    using Listener = void (*)();

    /// `listener` hears of every commit from now on; nullptr for none.
    static void Listen(Listener listener);
    /// Called by a store right after one or more of its writes were committed.
    static void Committed();
};

}  // namespace engine
